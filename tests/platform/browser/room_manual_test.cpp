// The manual as the room runs it, on the sample data: the room's three fonts named by their
// textures, "/qx/data/browser.ini" through the engine's file hooks, a cartridge's manual page
// as make-carts writes it, opened from its package, laid out, and left with the exit button.
#include "cartmaker.h"
#include "gifwriter.h"
#include "ppackage.h"
#include "prtbrowser.h"
#include "prtenginecore.h"
#include "prtinputmanager.h"
#include "prtviewport.h"
#include "support/base_tempdir.h"
#include "support/frest_gif_palette.h"
#include "support/frest_package_builder.h"
#include "support/input_stub.h"
#include "support/runtime_fakes.h"
#include "system/pdxwfilehooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Takes the browser from font loading to exit against generated data. SetUp runs two generator
// tools that write into the temporary directory; the test then makes that directory current, so
// that engine paths resolve to the generated files. FontCore and FileHooks change engine globals
// while they live and must outlast the browser, which therefore sits in an inner block and goes
// first. The fake texture manager's live count follows the fonts and the page's picture to the
// end.
class FontCore : public PRTEngineCore
{
public:
    FontCore() : m_previous(g_engineCore) { g_engineCore = this; }
    ~FontCore() override { g_engineCore = m_previous; }
    PRTFont* CreateFont() override { return new PRTFont; }

private:
    PRTEngineCore* m_previous;
};

class ExitInput : public qxtest::InputStub
{
public:
    bool IsValidDevice(i32) override { return true; }
    u32 GetPressed(i32) override { return pressed; }
    // One shared bit is enough: with pressed 0x10, a mask of 0x30 reports true. The device number
    // is ignored, so every device seems to hold the same buttons.
    bool WasButtonPressed(i32, u32 mask) override { return (pressed & mask) != 0; }
    u32 pressed = 0;
};

// The engine's file hooks for the test's life, as the engine core installs them.
class FileHooks
{
public:
    FileHooks()
    {
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
        PFile::SetExistsHook(FileExistsHook);
    }
    ~FileHooks()
    {
        PFile::SetOpenCloseHooks(nullptr, nullptr);
        PFile::SetExistsHook(FileExistsDefault);
    }
};

// The named texture table's Find: the texture of that name in the font folder, with a
// reference for the caller.
u32 FindTexture(const char* name)
{
    PRTResource* object = nullptr;
    // The returned number is the result and the object is dropped. The joined path,
    // "/qx/fonts/twcent.rtt" for "twcent.rtt", is a temporary that lasts until Load returns.
    return g_textureManager->Load(("/qx/fonts/" + std::string(name)).c_str(), object);
}

class RoomManual : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* maker : {"make-fonts", "make-settings"})
        {
            // Both paths are quoted so that a space in either one does not split the shell
            // command.
            const std::string command = std::string("\"") + QX_BINARY_DIR + "/tools/datagen/" +
                                        maker + "\" \"" + run.path() + "\"";
            // A failure here also keeps gtest from running the test body, which would find no
            // data.
            ASSERT_EQ(std::system(command.c_str()), 0) << maker;
        }
        g_textLayout = PRTTextLayout{};
        g_textLayout.batchSize = 500;
    }
    void TearDown() override { g_textLayout = PRTTextLayout{}; }

    qxtest::TempDir run;
};

TEST_F(RoomManual, TheRoomsBrowserShowsACartridgesManualAndClosesWithExit)
{
    qxtest::ScopedCurrentDir here(run.path());
    FileHooks hooks;
    rttest::FakeTextureManager textures;
    FontCore core;

    datagen::CartRow row;
    row.stem = "c04";
    row.title = "Space Duel";
    const std::string html = datagen::CartManualHtml(row, 4);
    const std::vector<u8> picture =
        datagen::EncodeGif(64, 32, std::vector<u8>(64 * 32, 3), frest::TestPalette());
    std::vector<u8> image = frest::BuildPackage(
        {{"manual.htm", std::vector<u8>(html.begin(), html.end())}, {"m1.gif", picture}}, 0);
    // image is declared before package, so the bytes behind this pointer outlive the package.
    PPackage package;
    ASSERT_TRUE(package.OpenImage(image.data(), static_cast<u32>(image.size()), false));

    {
        // The room's set-up: its fonts by texture name, the settings, its layout fields.
        PRTBrowser browser(0, false);
        browser.SetTextureLookup(FindTexture);
        EXPECT_EQ(browser.LoadFontNamed(PString("/qx/fonts/twcent.rtf"), "twcent.rtt"), 0);
        EXPECT_EQ(browser.LoadFontNamed(PString("/qx/fonts/twcent_i.rtf"), "twcent_i.rtt"), 1);
        EXPECT_EQ(browser.LoadFontNamed(PString("/qx/fonts/twcent_b.rtf"), "twcent_b.rtt"), 2);
        ASSERT_TRUE(browser.LoadSettings());
        EXPECT_EQ(browser.FontCount(), 3) << "the settings name the room's fonts";
        ASSERT_EQ(browser.FontSets().size(), 1u);
        const u8* slots = browser.FontSets()[0].slots;
        // The values are the indices LoadFontNamed returned above: slot 1 holds 2 (twcent_b) and
        // slot 2 holds 1 (twcent_i).
        EXPECT_EQ((std::vector<u8>(slots, slots + 4)), (std::vector<u8>{0, 2, 1, 0}));
        EXPECT_EQ(std::vector<u32>(browser.Masks(), browser.Masks() + 6),
                  (std::vector<u32>{1, 2, 64, 0, 16, 16}));
        EXPECT_EQ(textures.Live(), 3u) << "one texture for each font";
        browser.m_margin = 30;
        // Matches the margin on a 640 by 480 viewport: 640 - 2 * 30 = 580 and 480 - 2 * 30 = 420.
        browser.m_rect = {30, 30, 580, 420};

        EXPECT_TRUE(browser.OpenFromPackage(&package, PString("manual.htm")));
        const PRTBrowserPage& page = browser.Page();
        ASSERT_EQ(page.Images().size(), 1u);
        EXPECT_EQ(page.Images()[0].loaded, 1);
        EXPECT_EQ(page.Images()[0].drawnWidth, 64);
        std::string shown;
        for (const PRTPageRun& r : page.Runs())
            if (r.kind == RTPAGE_RUN_TEXT && r.text)
                shown += r.text;
        // find and rfind agree when the title occurs once, and also when it is absent, as both
        // then give npos; a second occurrence makes them differ.
        EXPECT_EQ(shown.find("Space Duel"), shown.rfind("Space Duel")) << "the title is not shown";
        EXPECT_NE(shown.find("How to play"), std::string::npos);

        PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
        ExitInput input;
        EXPECT_TRUE(browser.Update(&viewport, &input));
        EXPECT_TRUE(browser.Update(&viewport, &input));
        EXPECT_GT(page.m_height, 200) << "laid out";
        EXPECT_GT(browser.Font(2)->QuadCount(), 0) << "the bold words";

        input.pressed = 0x10;
        EXPECT_TRUE(browser.Update(&viewport, &input));
        // Leaving takes a press and a release: the update that sees the press and the one that
        // sees the release still return true, and the next returns false.
        input.pressed = 0;
        EXPECT_TRUE(browser.Update(&viewport, &input));
        EXPECT_FALSE(browser.Update(&viewport, &input));
        EXPECT_EQ(textures.Live(), 3u) << "the picture's texture went with the page";
    }
    // The browser's destructor has run by now and given back the three font textures.
    EXPECT_EQ(textures.Live(), 0u);
}

} // namespace
