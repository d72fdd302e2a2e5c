// Golden pictures of the room, rendered headless over make-room's models with pictures made
// here: the fade from black, the back wall in its wallpaper part-way through the fade and at
// rest, and the television showing grey noise and then the taken cartridge's picture.
#include "frontend/room/room_fixture.h"
#include "pfile.h"
#include "prtfont.h"
#include "prtshadermanager.h"
#include "support/base_tempdir.h"
#include "support/render_headless_frame.h"
#include "system/pdxmodel.h"
#include "system/pdxwenginecore.h"
#include "system/pdxwfilehooks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
using qxtest::Rgb;

class RoomGolden : public qxtest::HeadlessFrame
{
protected:
    void SetUp() override
    {
        for (const char* maker : {"make-room", "make-fonts"})
        {
            const std::string tool = std::string(QX_BINARY_DIR) + "/tools/datagen/" + maker;
            if (!std::filesystem::exists(tool))
                GTEST_SKIP() << maker << " is not built";
            ASSERT_EQ(std::system(("\"" + tool + "\" \"" + run.path() + "\"").c_str()), 0);
        }
        cwd = std::make_unique<qxtest::ScopedCurrentDir>(run.path());
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
        PFile::SetExistsHook(FileExistsHook);
        HeadlessFrame::SetUp();
        PMatrix projection;
        projection.SetPerspective(1.57f, viewport->GetAspect(), 1.0f, 10000.0f);
        viewport->SetProjectionMatrix(&projection, true, false);
        g_modelManager = &models;
        shaders = std::make_unique<PRTShaderManager>();
        host = std::make_unique<roomtest::FakeHost>(engine.calls);
        // The room releases what it finds; the wallpaper has a colour of its own.
        for (const char* name : MenuRoomScreen::RoomTextureNames)
            host->textures[name] =
                Solid(std::string(name) == "wallpa01.rtt" ? WALLPAPER : 0xFFFFFFFF);
        room = std::make_unique<MenuRoomScreen>(host.get());
        room->SetInput(&input);
        room->SetDevice(viewport);
    }

    void TearDown() override
    {
        room.reset();
        for (u32 handle : art)
            textures.Release(handle);
        shaders.reset();
        g_modelManager = nullptr;
        HeadlessFrame::TearDown();
        PFile::SetOpenCloseHooks(nullptr, nullptr);
        PFile::SetExistsHook(FileExistsDefault);
        cwd.reset();
    }

    // A 64 x 64 picture (0xAARRGGBB) of one colour, or with its left half (columns 0-31) in
    // one and its right half in another; one reference for the room to release.
    u32 Solid(u32 colour, u32 right = 0)
    {
        PRTTexture* t = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 0, 64, 64, true);
        for (u32 i = 0; i < 64 * 64; ++i)
            std::memcpy(t->m_pixels + 4 * i, right != 0 && i % 64 >= 32 ? &right : &colour, 4);
        EXPECT_TRUE(t->LoadFile(nullptr));
        return t->handle;
    }

    // One pass of the main loop as the application runs it.
    void Frame()
    {
        Begin();
        room->Update();
        room->Render(viewport);
        Finish();
        input.Release();
    }

    static constexpr u32 WALLPAPER = 0xFF3080C0;

    qxtest::TempDir run;
    std::unique_ptr<qxtest::ScopedCurrentDir> cwd;
    PDXWModelManager models{PDXCreateModel};
    std::unique_ptr<PRTShaderManager> shaders;
    roomtest::EngineFakes engine;
    roomtest::FakeInput input;
    std::unique_ptr<roomtest::FakeHost> host;
    std::unique_ptr<MenuRoomScreen> room;
    // Pictures the test keeps, released after the room.
    std::vector<u32> art;
};

// Points of the back wall that nothing stands in front of while the camera is at (or within a
// few units of) the overview eye.
constexpr int WALL[][2] = {{250, 40}, {600, 150}, {200, 150}, {20, 250}};

Rgb Scaled(u32 colour, f32 kept)
{
    return {static_cast<int>(((colour >> 16) & 255) * kept + 0.5f),
            static_cast<int>(((colour >> 8) & 255) * kept + 0.5f),
            static_cast<int>((colour & 255) * kept + 0.5f)};
}

TEST_F(RoomGolden, TheRoomFadesInFromBlackOntoItsWallpaper)
{
    room->Init(0);
    Frame();
    // The first frame's fade level is 0.95 x 255, truncated: 242; what is drawn keeps 13/255.
    int brightest = 0;
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7)
        {
            const Rgb c = At(x, y);
            brightest = std::max({brightest, c.r, c.g, c.b});
        }
    EXPECT_LE(brightest, 255 * 13 / 255 + 1);

    // After 30 frames the level is 48 and the camera is within a few units of the overview.
    for (int i = 1; i < 30; ++i)
        Frame();
    EXPECT_EQ(room->GetFadeLevel(), 48);
    for (const auto& p : WALL)
        EXPECT_PRED3(qxtest::Near, At(p[0], p[1]), Scaled(WALLPAPER, (255 - 48) / 255.0f), 4)
            << p[0] << ", " << p[1];

    // At rest: the wallpaper under the shell's light (0.75 ambient on 1.0 of the room's
    // ambient saturates) and a white light map that leaves it as it is.
    for (int i = 0; i < 60; ++i)
        Frame();
    ASSERT_EQ(room->GetState() & roomtest::ROOM_MOVING, 0u);
    for (const auto& p : WALL)
        EXPECT_PRED3(qxtest::Near, At(p[0], p[1]), Scaled(WALLPAPER, 1.0f), 4)
            << p[0] << ", " << p[1];
}

TEST_F(RoomGolden, TheTelevisionShowsGreyNoiseThenTheTakenCartridgesPicture)
{
    art.push_back(Solid(0xFFFF0000, 0xFF0000FF));
    host->artOverride[{4, ROOM_ART_RED}] = art.back();
    host->modeName = "CLASSIC";
    // The application's menu font.
    std::unique_ptr<PRTFont> font(g_engineFactory.createFont());
    ASSERT_TRUE(font->LoadDefault(PString("/qx/fonts/ocr.rtf"), 2048));
    font->m_style.size = 20;
    font->m_style.red = 253;
    font->m_style.green = 190;
    font->m_style.blue = 0;
    room->SetFont(font.get());
    room->Init(0);
    for (int i = 0; i < 90; ++i)
        Frame();
    // The screen's middle in the overview.
    const int screen[][2] = {{330, 200}, {380, 240}, {340, 250}, {400, 200}, {360, 220}};
    std::set<int> levels;
    for (const auto& p : screen)
    {
        const Rgb c = At(p[0], p[1]);
        EXPECT_LE(std::abs(c.r - c.g), 3) << p[0] << ", " << p[1];
        EXPECT_LE(std::abs(c.g - c.b), 3) << p[0] << ", " << p[1];
        levels.insert(c.g);
    }
    EXPECT_GT(levels.size(), 1u) << "noise, not one grey";

    // To the rack, pick the top cartridge, open its box, take it: the camera turns to the
    // television, whose screen now shows the cartridge's picture, red on the left and blue on
    // the right as seen from the desk.
    input.Press(INPUT_FIRE);
    Frame();
    for (int i = 0; i < 60; ++i)
        Frame();
    input.Press(INPUT_DOWN);
    Frame();
    for (int i = 0; i < 30; ++i)
        Frame();
    input.Press(INPUT_FIRE);
    Frame();
    for (int i = 0; i < 60; ++i)
        Frame();
    input.Press(INPUT_FIRE);
    Frame();
    for (int i = 0; i < 100; ++i)
        Frame();
    ASSERT_TRUE(room->IsCartridgeChosen());
    ASSERT_EQ(room->GetFocus(), ROOM_ITEM_TV);
    int lastRed = -1, firstBlue = -1, reds = 0, blues = 0;
    for (int x = 150; x < 500; ++x)
    {
        const Rgb c = At(x, 220);
        if (c.r > 40 && c.g <= 2 && c.b <= 2)
        {
            lastRed = x;
            ++reds;
        }
        else if (c.b > 40 && c.g <= 2 && c.r <= 2)
        {
            if (firstBlue < 0)
                firstBlue = x;
            ++blues;
        }
    }
    EXPECT_GT(reds, 30);
    EXPECT_GT(blues, 30);
    EXPECT_LT(lastRed, firstBlue) << "the picture is mirrored";
    // The mode line in the font's amber near the bottom of the screen (no mode exists here,
    // so it reads "Mode: ").
    int amber = 0;
    for (int y = 435; y < 470; ++y)
        for (int x = 190; x < 450; ++x)
        {
            const Rgb c = At(x, y);
            amber += c.r > 150 && c.g > 90 && c.b < 80;
        }
    EXPECT_GT(amber, 40) << "no mode name";
    room.reset();
}
} // namespace
