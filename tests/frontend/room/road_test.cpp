// The main road through the real program on the generated sample data, driven by SDL key
// events through the engine's start-up and main loop: the loader and intro, the room at rest
// with static on the television, Enter to the rack, Down to pick, Enter for the box, Enter to
// take the cartridge, Enter at the television to play, Escape and Y back to the room, Q and Y
// to quit. At each point the room's state and the window's picture are checked.
#include "FrameSource.h"
#include "Machine.h"
#include "frontend/fixtures/scripted_app.h"
#include "frontend/fixtures/scripted_room.h"
#include "pfile.h"
#include "pmatrix.h"
#include "prtsoundsystem.h"
#include "scene.h"
#include "support/base_tempdir.h"
#include "system/pdxwenginecore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using fetest::Key;
using fetest::ScriptedApp;

constexpr u32 MOVING = ROOM_FADING_IN | ROOM_LOOK_PAN | ROOM_TRANSIT | ROOM_FOCUS_MOVE |
                       ROOM_FADING_OUT | ROOM_RACK_TURNING | ROOM_SLIDING;

struct Pixel
{
    int x, y;
};

// Where a point of the room lands in the 640 x 480 window for a camera at eye looking at
// target, through the application's projection (field of view 1.57, near 1).
Pixel Project(const PVec3& eye, const PVec3& target, const PVec3& point)
{
    PMatrix view;
    view.LookAt(eye, target, PVec3{0, 0, 1});
    PMatrix projection;
    projection.SetPerspective(1.57f, 640.0f / 480.0f, 1.0f, 10000.0f);
    PVec4 c;
    PMatrix::TransformVec4(c, PVec4{point.x, point.y, point.z, 1.0f}, view);
    const f32 x = c.x / -c.z * projection.m[0];
    const f32 y = c.y / -c.z * projection.m[5];
    return {static_cast<int>((x + 1.0f) * 320.0f), static_cast<int>((1.0f - y) * 240.0f)};
}

// Pixels inside the television's screen (the screen quad of the room's data, its middle
// half) for the camera given.
std::vector<Pixel> ScreenPixels(const PVec3& eye, const PVec3& target)
{
    std::vector<Pixel> pixels;
    for (f32 u = 0.3f; u < 0.71f; u += 0.1f)
        for (f32 v = 0.3f; v < 0.71f; v += 0.1f)
            pixels.push_back(
                Project(eye, target, PVec3{-260.0f + 420.0f * u, 148.0f, 40.0f + 300.0f * v}));
    return pixels;
}

struct Rgb
{
    int r, g, b;
};

Rgb At(const std::vector<u8>& rgba, Pixel p)
{
    const u8* c = &rgba[(static_cast<size_t>(p.y) * 640 + p.x) * 4];
    return {c[0], c[1], c[2]};
}

bool Grey(Rgb c)
{
    return std::abs(c.r - c.g) <= 4 && std::abs(c.g - c.b) <= 4;
}

class MainRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fetest::CopySampleData(m_dir.path());
        if (HasFatalFailure())
            return;
        m_cwd = std::make_unique<qxtest::ScopedCurrentDir>(m_dir.path());
    }

    void TearDown() override
    {
        PDXWSetApplicationMaker(nullptr);
        fetest::g_fastForward = false;
        // The engine core installs its file hooks for good; later tests open plain paths.
        PFile::SetOpenCloseHooks(nullptr, nullptr);
        PFile::SetExistsHook(FileExistsDefault);
        m_cwd.reset();
    }

    qxtest::TempDir m_dir;
    std::unique_ptr<qxtest::ScopedCurrentDir> m_cwd;
};

MenuRoomScreen* Room(ScriptedApp& app)
{
    return static_cast<MenuRoomScreen*>(app.GetRoomScreen());
}

// The room at rest: no fade, no camera move, no rack or slide under way.
bool AtRest(ScriptedApp& app)
{
    return app.GetState() == FRONTEND_ROOM && Room(app) != nullptr &&
           (Room(app)->GetState() & MOVING) == 0;
}

// Every sampled texel of the display window shows its frame byte's palette colour.
void ExpectTheFrameOnTheScreen(ScriptedApp& app, const std::vector<u8>& rgba)
{
    FrameSource* frames = app.Emulator().GetConsole()->frameSource;
    const u8* frame = frames->CurrentFrame();
    const u32* palette = frames->Palette();
    const i32* w = app.Emulator().GetDisplayWindow();
    const PRTSpriteQuad& q = app.GetPictureQuad();
    const double sx = (q.x1 - q.x0) / double(w[2] - w[0]);
    const double sy = (q.y1 - q.y0) / double(w[3] - w[1]);
    int wrong = 0, checked = 0;
    for (i32 v = w[1]; v < w[3]; v += 7)
        for (i32 u = w[0]; u < w[2]; u += 11)
        {
            const Pixel p{static_cast<int>(q.x0 + (u - w[0] + 0.5) * sx),
                          static_cast<int>(q.y0 + (v - w[1] + 0.5) * sy)};
            const u32 c = palette[frame[v * frames->Width() + u]];
            const Rgb got = At(rgba, p);
            ++checked;
            wrong += std::abs(got.r - fetest::FiveBits(c >> 16 & 0xFF)) > 8 ||
                     std::abs(got.g - fetest::FiveBits(c >> 8 & 0xFF)) > 8 ||
                     std::abs(got.b - fetest::FiveBits(c & 0xFF)) > 8;
        }
    EXPECT_EQ(wrong, 0) << "of " << checked << " texels";
}

TEST_F(MainRoad, FromTheRackToAGameOnTheTelevisionAndBack)
{
    enum Phase
    {
        BOOT,
        OVERVIEW,
        RACK,
        PICKED,
        BOX,
        TELEVISION,
        PLAYING,
        QUESTION,
        BACK,
        QUIT,
        STUCK
    };
    Phase phase = BOOT;
    int phasePass = 0;
    std::vector<Phase> checked;
    bool clipSkipped = false;
    // A press: down in this pass, up in the next.
    SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
    auto press = [&](SDL_Scancode code)
    {
        Key(code, true);
        held = code;
    };
    auto next = [&](Phase p)
    {
        checked.push_back(phase);
        phase = p;
        phasePass = 0;
    };

    const std::function<bool(ScriptedApp&)> script = [&](ScriptedApp& app)
    {
        if (app.passes == 1)
            dynamic_cast<PDXWEngineCore*>(g_engineCore)
                ->SetClock(fetest::TestClock, fetest::TestSleep);
        if (held != SDL_SCANCODE_UNKNOWN)
        {
            Key(held, false);
            held = SDL_SCANCODE_UNKNOWN;
            return true;
        }
        ++phasePass;
        if (app.passes > 8000 && phase != STUCK)
        {
            ADD_FAILURE() << "stuck in phase " << phase << ", state " << app.GetState();
            fetest::CloseWindow();
            phase = STUCK;
        }
        MenuRoomScreen* room = Room(app);
        switch (phase)
        {
        case BOOT:
            if (fetest::ShowsIntroClip(app) && !clipSkipped)
            {
                Key(SDL_SCANCODE_ESCAPE, true);
                Key(SDL_SCANCODE_ESCAPE, false);
                clipSkipped = true;
            }
            if (app.GetState() == FRONTEND_ROOM && app.IsRoomEntered())
                next(OVERVIEW);
            break;
        case OVERVIEW:
            // The overview at rest, the rack focused; static on the television.
            if (AtRest(app) && phasePass > 2)
            {
                EXPECT_EQ(room->GetFocus(), ROOM_ITEM_RACK);
                const std::vector<u8> rgba = fetest::ReadWindow();
                EXPECT_FALSE(rgba.empty());
                int grey = 0;
                std::vector<int> levels;
                for (Pixel p : ScreenPixels(room->GetEye(), room->GetLookAt()))
                {
                    const Rgb c = At(rgba, p);
                    grey += Grey(c);
                    levels.push_back(c.g);
                }
                EXPECT_EQ(grey, 25) << "grey noise";
                EXPECT_NE(*std::min_element(levels.begin(), levels.end()),
                          *std::max_element(levels.begin(), levels.end()));
                press(SDL_SCANCODE_RETURN);
                next(RACK);
            }
            break;
        case RACK:
            if (AtRest(app))
            {
                EXPECT_NE(room->GetState() & ROOM_CLOSE_UP, 0u);
                EXPECT_EQ(room->GetFocus(), ROOM_ITEM_RACK);
                press(SDL_SCANCODE_DOWN);
                next(PICKED);
            }
            break;
        case PICKED:
            if (AtRest(app) && phasePass > 2)
            {
                EXPECT_NE(room->GetState() & ROOM_PICKED, 0u);
                EXPECT_EQ(room->GetPickedSlot(), 0);
                EXPECT_EQ(room->GetSelectedCartridge(), 4) << "shelf 0's top cartridge";
                press(SDL_SCANCODE_RETURN);
                next(BOX);
            }
            break;
        case BOX:
            if (room->GetViewer().GetState() == GameBoxViewer::STATE_OPEN &&
                (room->GetState() & ROOM_VIEWER_OPEN) != 0)
            {
                EXPECT_EQ(room->GetViewer().GetView(), GameBoxViewer::VIEW_CARTRIDGE);
                EXPECT_EQ(room->GetViewer().GetLoadedCartridge(), 4);
                EXPECT_TRUE(room->GetViewer().IsAvailable(GameBoxViewer::VIEW_COVER));
                EXPECT_TRUE(room->GetViewer().IsAvailable(GameBoxViewer::VIEW_BOX));
                press(SDL_SCANCODE_RETURN);
                next(TELEVISION);
            }
            break;
        case TELEVISION:
            // Taken: at the television, whose screen shows the cartridge's picture.
            if (room->IsCartridgeChosen() && AtRest(app) && phasePass > 2)
            {
                EXPECT_EQ(room->GetFocus(), ROOM_ITEM_TV);
                EXPECT_NE(room->GetState() & ROOM_ITEM_MODE, 0u);
                EXPECT_EQ(room->GetCurrentMode() != nullptr, true) << "CLASSIC";
                const std::vector<u8> rgba = fetest::ReadWindow();
                int coloured = 0;
                for (Pixel p : ScreenPixels(room->GetEye(), room->GetLookAt()))
                    coloured += !Grey(At(rgba, p));
                EXPECT_GT(coloured, 12) << "the picture, not the static";
                press(SDL_SCANCODE_RETURN);
                next(PLAYING);
            }
            break;
        case PLAYING:
            if (app.GetState() == FRONTEND_PLAYING && phasePass > 40)
            {
                ExpectTheFrameOnTheScreen(app, fetest::ReadWindow());
                EXPECT_EQ(app.GetGameplayMode(), room->GetCurrentMode());
                press(SDL_SCANCODE_ESCAPE);
                next(QUESTION);
            }
            break;
        case QUESTION:
            if (phasePass == 3)
            {
                EXPECT_NE(app.GetFlags() & FLAG_GAME_QUESTION, 0u);
                press(SDL_SCANCODE_Y);
                next(BACK);
            }
            break;
        case BACK:
            if (AtRest(app) && phasePass > 2)
            {
                EXPECT_EQ(room->GetFocus(), ROOM_ITEM_TV);
                EXPECT_TRUE(room->IsCartridgeChosen());
                press(SDL_SCANCODE_Q);
                next(QUIT);
            }
            break;
        case QUIT:
            if (phasePass == 3)
            {
                EXPECT_NE(app.GetFlags() & FLAG_QUIT_QUESTION, 0u);
                press(SDL_SCANCODE_Y);
            }
            break;
        case STUCK:
            break;
        }
        return true;
    };

    EXPECT_EQ(fetest::RunScripted(script), S_OK);
    EXPECT_EQ(phase, QUIT);
    EXPECT_EQ(checked, (std::vector<Phase>{BOOT, OVERVIEW, RACK, PICKED, BOX, TELEVISION, PLAYING,
                                           QUESTION, BACK}));
}
} // namespace
