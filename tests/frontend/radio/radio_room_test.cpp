// The radio in the real game on the sample data: the room's radio is worked with the keys in
// its close-up, heard in the output the test pulls by the pass and its status line read back
// from the window.
#include "frontendapp.h"
#include "scene.h"

#include "../fixtures/scripted_room.h"
#include "support/base_tempdir.h"
#include "support/io_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using fetest::ScriptedApp;

constexpr u32 kRoomMoving = ROOM_FADING_IN | ROOM_LOOK_PAN | ROOM_TRANSIT | ROOM_FOCUS_MOVE |
                            ROOM_FADING_OUT | ROOM_RACK_TURNING | ROOM_SLIDING;

MenuRoomScreen* Room(ScriptedApp& app)
{
    return dynamic_cast<MenuRoomScreen*>(app.GetRoomScreen());
}

// Pixels of the status line's green in the band below the room where it is printed, and the
// mean column of them.
struct StatusInk
{
    int count = 0;
    double meanX = 0;
};

StatusInk ReadStatusInk()
{
    const std::vector<u8> rgba = fetest::ReadWindow();
    StatusInk ink;
    if (rgba.empty())
        return ink;
    double sumX = 0;
    for (int y = 400; y < 445; ++y)
    {
        for (int x = 0; x < 640; ++x)
        {
            const u8* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
            if (p[1] > 120 && p[0] < 90 && p[2] < 90)
            {
                ++ink.count;
                sumX += x;
            }
        }
    }
    ink.meanX = ink.count ? sumX / ink.count : 0;
    return ink;
}

class RadioRoom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fetest::CopySampleData(m_dir.path());
        // Station 3 has no playlist.
        std::filesystem::remove(m_dir / "qx/station3.pls");
    }

    void TearDown() override
    {
        PDXWSetApplicationMaker(nullptr);
        fetest::g_fastForward = false;
    }

    // What was heard between two marks, less its first 0.2 s, where the stream may still be
    // starting.
    std::vector<std::int16_t> Heard(std::size_t from, std::size_t to) const
    {
        return m_audio.Between(from + 31000 / 5 * 2, to);
    }

    qxtest::TempDir m_dir;
    qxtest::ScopedCurrentDir m_cwd{m_dir.path()};
    fetest::PassAudio m_audio;
};

TEST_F(RadioRoom, TheKeysTuneAndSwitchTheRadioAndAStationWithoutAPlaylistIsNotAvailable)
{
    enum Phase
    {
        TO_RADIO,
        STATION_1,
        STATION_2,
        OFF,
        STATION_3,
        DONE,
    };
    Phase phase = TO_RADIO;
    int phasePass = 0;
    std::vector<std::size_t> marks; // the output's size at the end of each phase
    StatusInk early, late;
    i32 stationAfterTuning = 0;

    fetest::RunInRoom(
        [&](ScriptedApp& app, fetest::Keys& keys)
        {
            MenuRoomScreen* room = Room(app);
            ++phasePass;
            auto next = [&](Phase p)
            {
                phase = p;
                phasePass = 0;
                marks.push_back(m_audio.Size());
            };
            const bool resting = (room->GetState() & kRoomMoving) == 0;
            switch (phase)
            {
            case TO_RADIO:
                // Right to the radio, Fire for its close-up.
                if (!resting || phasePass % 4 != 0)
                    break;
                if (room->GetFocus() != ROOM_ITEM_RADIO)
                    keys.Tap(SDL_SCANCODE_RIGHT);
                else if ((room->GetState() & ROOM_CLOSE_UP) == 0)
                    keys.Tap(SDL_SCANCODE_RETURN);
                else
                {
                    EXPECT_TRUE(room->GetRadio().IsOn()) << "on at the first entry";
                    phase = STATION_1;
                    phasePass = 0;
                    marks.push_back(m_audio.Size());
                }
                break;
            case STATION_1:
                if (phasePass == 60)
                {
                    // Up selects the tuner, Right tunes up.
                    keys.Tap(SDL_SCANCODE_UP);
                }
                if (phasePass == 62)
                    keys.Tap(SDL_SCANCODE_RIGHT);
                if (phasePass == 64)
                {
                    stationAfterTuning = room->GetRadio().Station();
                    next(STATION_2);
                }
                break;
            case STATION_2:
                if (phasePass == 60)
                {
                    keys.Tap(SDL_SCANCODE_RETURN); // power
                    next(OFF);
                }
                break;
            case OFF:
                if (phasePass == 3)
                {
                    EXPECT_FALSE(room->GetRadio().IsOn());
                }
                if (phasePass == 60)
                {
                    keys.Tap(SDL_SCANCODE_RIGHT); // tuning switches it on again
                    next(STATION_3);
                }
                break;
            case STATION_3:
                if (phasePass == 10)
                    early = ReadStatusInk();
                if (phasePass == 120)
                {
                    late = ReadStatusInk();
                    EXPECT_EQ(room->GetRadio().Station(), 3);
                    EXPECT_TRUE(room->GetRadio().IsOn());
                    next(DONE);
                    return true;
                }
                break;
            case DONE:
                return true;
            }
            return false;
        },
        6000);

    ASSERT_EQ(phase, DONE);
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(stationAfterTuning, 2);
    const std::vector<std::int16_t> station1 = Heard(marks[0], marks[1]);
    const std::vector<std::int16_t> station2 = Heard(marks[1], marks[2]);
    const std::vector<std::int16_t> off = Heard(marks[2], marks[3]);
    // The tuning's static first, then nothing: the last second.
    const std::vector<std::int16_t> station3 =
        m_audio.Between(std::max(marks[3], marks[4] - std::size_t(31000 * 2)), marks[4]);
    ASSERT_GT(off.size(), 10000u);
    ASSERT_GT(station3.size(), 10000u);
    const double rms1 = iotest::RmsLevel(station1, 0);
    const double rms2 = iotest::RmsLevel(station2, 0);
    EXPECT_GT(rms1, 0.02) << "station 1's music";
    EXPECT_GT(rms2, 0.02) << "station 2's music";
    EXPECT_EQ(iotest::PeakLevel(off, 0), 0.0);
    EXPECT_EQ(iotest::PeakLevel(station3, 0), 0.0);
    RecordProperty("rms_station_1", std::to_string(rms1));
    RecordProperty("rms_station_2", std::to_string(rms2));

    // "STATION IS NOT AVAILABLE." once the stream has stayed idle for 1.4 s, centred.
    EXPECT_EQ(early.count, 0);
    EXPECT_GT(late.count, 100);
    EXPECT_NEAR(late.meanX, 320.0, 30.0);
}

} // namespace
