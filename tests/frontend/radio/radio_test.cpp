// The radio: the playlist walk over .pls files, and what tuning, power and the knobs ask of
// the sound system.
#include "radio.h"
#include "stationplaylists.h"
#include "support/base_tempdir.h"

#include "prtenginecore.h"
#include "prtsoundsystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Runs a Radio and its StationPlaylists against two doubles, a sound system that records what it
// is asked and an engine core whose clock stands still until a test moves it. The fixture puts
// both into the globals before radio.Init and clears them again in TearDown. Tests write .pls and
// song files into a temporary directory, because the playlist walk depends on which entries exist
// on disk. They then press, tune or step the radio directly and compare the opened names, sample
// indices and volumes that reached the recorder.
class RecordingSound : public PRTSoundSystem
{
public:
    i32 OpenNetStream(const char* name, bool blocking) override
    {
        // Recorded before the result is decided, so a failed open still counts as an attempt.
        opened.push_back(name);
        EXPECT_FALSE(blocking);
        // An empty name is the one thing that fails here; a path is not looked up on disk.
        return name[0] ? RTNET_BUFFERING : RTNET_OPEN_FAILED;
    }
    i32 StopNetStream() override
    {
        ++stops;
        return stopState;
    }
    i32 UpdateNetStream(void**, void**) override
    {
        ++updates;
        return state;
    }
    // Both kinds of sample share one list, which keeps their order but not which call played them.
    void PlaySongSample(i32 index) override { samples.push_back(index); }
    void PlaySample(i32 index, i32, i32) override { samples.push_back(index); }
    void SetNetVolume2(f32 l, f32) override { net = l; }
    void SetFileVolume2(f32 l, f32) override { file = l; }
    void SetEffectsVolume2(f32 l, f32) override { effects = l; }
    void SetStreamVolume2(f32 l, f32) override { stream = l; }

    std::vector<std::string> opened;
    std::vector<i32> samples;
    int stops = 0;
    int updates = 0;
    i32 stopState = RTNET_IDLE;
    i32 state = RTNET_PLAYING;
    // -1 lies outside the 0 to 1 range of a volume, so a level that was not sent cannot pass for
    // silence.
    f32 net = -1, file = -1, effects = -1, stream = -1;
};

// Time for the radio: the tests set the frame number, the frame length and the milliseconds by
// hand, so timers and frame checks give the same result on every run.
class SteppedCore : public PRTEngineCore
{
public:
    u32 GetFrameCount() override { return frame; }
    f32 GetFrameTime() override { return frameSeconds; }
    u32 GetElapsedMs() override { return elapsedMs; }
    u32 frame = 0;
    f32 frameSeconds = 0.0f;
    u32 elapsedMs = 0;
};

class RadioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_soundSystem = &sound;
        g_engineCore = &core;
        radio.SetPlaylists(&playlists);
        radio.Init(nullptr, nullptr, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        // Cleared before the members are destroyed, so that nothing later reaches a dead double
        // through the globals.
        g_soundSystem = nullptr;
        g_engineCore = nullptr;
    }

    // A .pls with `count` entries; the names in `present` are made as files.
    std::string Playlist(const std::string& name, int count, const std::vector<int>& present,
                         const std::string& extra = "")
    {
        std::string text = "[playlist]\n";
        for (int i = 1; i <= count; ++i)
        {
            const std::string song = dir / ("song" + std::to_string(i) + ".ogg");
            text += "File" + std::to_string(i) + "=" + song + "\n";
            for (int p : present)
            {
                if (p == i)
                {
                    EXPECT_TRUE(dir.Write("song" + std::to_string(i) + ".ogg", "x"));
                }
            }
        }
        // The count follows the entries here and precedes them in net.pls below, so the reader may
        // not depend on the order of the keys.
        text += extra + "NumberOfEntries=" + std::to_string(count) + "\nVersion=2\n";
        EXPECT_TRUE(dir.Write(name, text));
        return dir / name;
    }
    std::string Song(int i) const { return dir / ("song" + std::to_string(i) + ".ogg"); }

    qxtest::TempDir dir;
    RecordingSound sound;
    SteppedCore core;
    StationPlaylists playlists;
    Radio radio;
};

TEST_F(RadioTest, ThePlaylistWalkTriesFourEntriesACallAndGoesOnWhereItStopped)
{
    // Entries 1 to 6 have no file. The first call tries 1 to 4 and gives up with an empty name and
    // the cursor at 4; the second tries 5 and 6 and finds 7; the third goes on at 8.
    ASSERT_TRUE(playlists.SetPlaylist(1, Playlist("a.pls", 10, {7, 8, 9, 10}).c_str()));
    EXPECT_STREQ(playlists.NextPlaylistEntry(1), "");
    EXPECT_EQ(playlists.Station(1)->entryCursor, 4);
    EXPECT_EQ(playlists.NextPlaylistEntry(1), Song(7));
    EXPECT_EQ(playlists.NextPlaylistEntry(1), Song(8));

    // Three entries without the second: the walk gives 1, skips 2 for 3, then wraps to 1 again.
    ASSERT_TRUE(playlists.SetPlaylist(2, Playlist("b.pls", 3, {1, 3}).c_str()));
    const std::vector<std::string> expected = {Song(1), Song(3), Song(1), Song(3)};
    std::vector<std::string> walked;
    for (int i = 0; i < 4; ++i)
        walked.push_back(playlists.NextPlaylistEntry(2));
    EXPECT_EQ(walked, expected);
}

TEST_F(RadioTest, StreamsAndMissingPlaylistsGiveNothingToPlay)
{
    ASSERT_TRUE(dir.Write("net.pls", "[playlist]\nnumberofentries=1\n"
                                     "File1=http://example.invalid/stream\n"));
    ASSERT_TRUE(playlists.SetPlaylist(3, (dir / "net.pls").c_str()));
    EXPECT_STREQ(playlists.NextPlaylistEntry(3), "");
    playlists.SetInternetStreams(true);
    EXPECT_STREQ(playlists.NextPlaylistEntry(3), "http://example.invalid/stream");

    // Setting a missing playlist succeeds; the lack shows when an entry is asked for.
    ASSERT_TRUE(playlists.SetPlaylist(4, (dir / "missing.pls").c_str()));
    EXPECT_STREQ(playlists.NextPlaylistEntry(4), "");
    // Stations run from 1 to 7, and a number on either side gives an empty name.
    EXPECT_STREQ(playlists.NextPlaylistEntry(0), "");
    EXPECT_STREQ(playlists.NextPlaylistEntry(8), "");
    EXPECT_FALSE(playlists.SetPlaylist(5, std::string(260, 'a').c_str()));

    // A station without a playlist is opened with an empty name, which fails quietly.
    radio.PowerOn();
    ASSERT_EQ(sound.opened.size(), 1u);
    EXPECT_EQ(sound.opened[0], "");
}

TEST_F(RadioTest, PlaylistEntriesWithBackslashesAndOtherCaseAreFound)
{
    ASSERT_TRUE(dir.Write("Music/Track.OGG", "x"));
    ASSERT_TRUE(dir.Write("c.pls", "[playlist]\nnumberofentries=1\nFile1=" + dir.path() +
                                       "\\music\\track.ogg\n"));
    ASSERT_TRUE(playlists.SetPlaylist(6, (dir / "c.pls").c_str()));
    // The entry comes back spelled as in the playlist, although the file on disk is
    // Music/Track.OGG; the mapping serves the lookup and leaves the name alone.
    EXPECT_EQ(std::string(playlists.NextPlaylistEntry(6)), dir.path() + "\\music\\track.ogg");
    // The playlist's own path is mapped the same way.
    ASSERT_TRUE(playlists.SetPlaylist(7, (dir.path() + "\\C.PLS").c_str()));
    EXPECT_EQ(std::string(playlists.NextPlaylistEntry(7)), dir.path() + "\\music\\track.ogg");
}

TEST_F(RadioTest, TuningWrapsOverTheSevenStationsAndPlaysStatic)
{
    // All seven playlists name the same song, so the opened list below counts the openings and
    // does not tell the stations apart.
    for (int s = 1; s <= 7; ++s)
        ASSERT_TRUE(
            playlists.SetPlaylist(s, Playlist("s" + std::to_string(s) + ".pls", 1, {1}).c_str()));
    core.elapsedMs = 3 * 1000 + 2; // static choice 2
    radio.Start();
    EXPECT_TRUE(sound.opened.empty()); // off until switched on
    // Tuning switches the radio on by itself; one step down from station 1 wraps to 7, whose face
    // number is one higher.
    radio.Tune(-1);
    EXPECT_TRUE(radio.IsOn());
    EXPECT_EQ(radio.Station(), 7);
    EXPECT_EQ(radio.FaceNumber(), 8);
    radio.Tune(+1);
    EXPECT_EQ(radio.Station(), 1);
    EXPECT_EQ(sound.samples, (std::vector<i32>{17, 17}));
    EXPECT_EQ(sound.opened, (std::vector<std::string>{Song(1), Song(1)}));

    // A stream that cannot be closed is not replaced.
    sound.stopState = RTNET_CLOSE_FAILED;
    radio.Tune(+1);
    EXPECT_EQ(sound.opened.size(), 2u);
}

TEST_F(RadioTest, PowerAndSettingsStartAndStopTheStream)
{
    radio.TogglePower();
    EXPECT_TRUE(radio.IsOn());
    EXPECT_EQ(sound.opened.size(), 1u);
    radio.TogglePower();
    EXPECT_FALSE(radio.IsOn());
    EXPECT_EQ(sound.opened.size(), 1u);
    // The toggles above may have stopped the stream already, so the check below asks for growth
    // from this count.
    const int stops = sound.stops;

    radio.SetSettings(1, 30, 40, 50);
    EXPECT_TRUE(radio.IsOn());
    EXPECT_EQ(sound.opened.size(), 2u);
    // Percentages become fractions: game 30 goes to the stream volume, music 40 to both net and
    // file, effects 50 to the effects.
    EXPECT_FLOAT_EQ(sound.stream, 0.30f);
    EXPECT_FLOAT_EQ(sound.net, 0.40f);
    EXPECT_FLOAT_EQ(sound.file, 0.40f);
    EXPECT_FLOAT_EQ(sound.effects, 0.50f);
    radio.SetSettings(1, 30, 40, 50); // on after on: nothing more
    EXPECT_EQ(sound.opened.size(), 2u);
    radio.SetSettings(0, 30, 40, 50);
    EXPECT_FALSE(radio.IsOn());
    EXPECT_GT(sound.stops, stops);

    i32 on, game, music, effects;
    EXPECT_TRUE(radio.GetSettings(&on, &game, &music, &effects));
    EXPECT_EQ((std::vector<i32>{on, game, music, effects}), (std::vector<i32>{0, 30, 40, 50}));
    radio.StepKnob(+1);
    radio.KnobUp();
    // False reports a change since the last reading, and the values are filled in all the same.
    // Reading uses the report up, so the next call gives true again.
    EXPECT_FALSE(radio.GetSettings(&on, &game, &music, &effects));
    EXPECT_EQ(game, 31);
    EXPECT_TRUE(radio.GetSettings(&on, &game, &music, &effects));
}

TEST_F(RadioTest, KnobSelectionStepsAndWraps)
{
    struct Case
    {
        std::vector<i32> steps;
        i32 selected;
    };
    // With nothing selected, a step down lands on the tuner and a step up on the game knob; from
    // there the order is game, music, effects.
    const Case cases[] = {
        {{-1}, Radio::KNOB_TUNER},           {{+1}, Radio::KNOB_GAME},
        {{-1, +1}, Radio::KNOB_GAME},        {{+1, -1}, Radio::KNOB_TUNER},
        {{+1, +1, +1}, Radio::KNOB_EFFECTS},
    };
    for (const Case& c : cases)
    {
        radio.ClearKnobSelection();
        for (i32 s : c.steps)
            radio.StepKnob(s);
        EXPECT_EQ(radio.SelectedKnob(), c.selected);
        for (i32 k = 0; k < Radio::KNOB_COUNT; ++k)
            EXPECT_FLOAT_EQ(radio.HighlightTarget(k), k == c.selected ? 1.0f : 0.45f) << k;
        EXPECT_EQ(radio.FaceHighlighted(), c.selected == Radio::KNOB_TUNER);
    }
}

TEST_F(RadioTest, TheShownHighlightMovesHalfwayEachDrawingAndRestsAtOnceWhenCleared)
{
    radio.StepKnob(+1); // game
    // Each drawing halves the distance to 1: 0.45 + 0.275 = 0.725, then + 0.1375 and + 0.06875.
    const f32 expected[] = {0.725f, 0.8625f, 0.93125f};
    for (f32 game : expected)
    {
        radio.StepHighlights();
        EXPECT_FLOAT_EQ(radio.HighlightValue(Radio::KNOB_GAME), game);
        EXPECT_FLOAT_EQ(radio.HighlightValue(Radio::KNOB_MUSIC), 0.45f);
    }
    radio.StepKnob(+1); // music: the game knob goes back the same way
    radio.StepHighlights();
    // Halfway back from 0.93125 to 0.45.
    EXPECT_FLOAT_EQ(radio.HighlightValue(Radio::KNOB_GAME), 0.690625f);
    EXPECT_FLOAT_EQ(radio.HighlightValue(Radio::KNOB_MUSIC), 0.725f);
    radio.ClearKnobSelection();
    for (i32 k = 0; k < Radio::KNOB_COUNT; ++k)
        EXPECT_FLOAT_EQ(radio.HighlightValue(k), 0.45f) << k;
}

TEST_F(RadioTest, HoldingAKnobClicksAtMostEveryFifteenHundredths)
{
    core.frameSeconds = 0.04f;
    radio.StepKnob(+1);
    radio.StepKnob(+1); // music, 70
    // The volume moves by one on all ten passes, 70 to 60, while the click waits for its timer.
    for (int pass = 0; pass < 10; ++pass)
        radio.KnobDown();
    EXPECT_EQ(radio.Volume(Radio::KNOB_MUSIC), 60);
    EXPECT_FLOAT_EQ(sound.net, 0.60f);
    // Clicks on passes 1, 5 and 9: the timer falls 0.15, 0.11, 0.07, 0.03, -0.01.
    EXPECT_EQ(sound.samples, (std::vector<i32>{4, 4, 4}));

    // The music knob stays selected through SetSettings, so the next step down meets its lower end
    // at 0.
    radio.SetSettings(0, 100, 0, 52);
    radio.KnobDown();
    EXPECT_EQ(radio.Volume(Radio::KNOB_MUSIC), 0);
    radio.StepKnob(-1); // back to game, 100
    radio.KnobUp();
    EXPECT_EQ(radio.Volume(Radio::KNOB_GAME), 100);
}

TEST_F(RadioTest, AFinishedEntryIsFollowedOnTheNextThirtySecondFrame)
{
    ASSERT_TRUE(playlists.SetPlaylist(1, Playlist("a.pls", 2, {1, 2}).c_str()));
    radio.PowerOn();
    radio.Start();
    // PowerOn and Start have each opened an entry, so the playlist of two is used up and the next
    // one wraps to song 1.
    ASSERT_EQ(sound.opened.size(), 2u);
    sound.state = RTNET_IDLE;
    // The loop leaves the frame at 32, so the Update after it is the first that may poll the
    // stream.
    for (core.frame = 1; core.frame < 32; ++core.frame)
        radio.Update();
    EXPECT_EQ(sound.updates, 0);
    radio.Update();
    EXPECT_EQ(sound.updates, 1);
    EXPECT_EQ(sound.opened, (std::vector<std::string>{Song(1), Song(2), Song(1)}));

    sound.state = RTNET_PLAYING;
    // Another multiple of 32, but a stream that still plays is not replaced.
    core.frame = 64;
    radio.Update();
    EXPECT_EQ(sound.opened.size(), 3u);
}

} // namespace
