// The browser's settings file and fonts: buttons, font sets, the font directory and the
// texture references that fonts take.
#include "browser_fixture.h"

#include <fstream>

namespace
{
using namespace browsertest;

// Loads small settings files and fonts into a browser and checks the button masks, paths, font
// sets and texture references that result. The tests write settings or font copies into files.dir,
// load them and read the outcome back through the browser's accessors. Slot 0 stands for the first
// font as well as for a failed load, so core.created, FontCount() and files.textures.Live() are
// used to tell what really happened. The texture test also hands the browser LookupSheet, which
// works on s_sheet and s_lookups, so both must be set before a font is loaded by name.
class BrowserSettings : public BrowserTest
{
protected:
    // A second font file, a copy of the test font under another name.
    std::string CopyFont(const std::string& name)
    {
        // The bytes are those of font.rtf, so the copy loads wherever the original does and
        // differs only in its file name, which is what LoadFont compares.
        files.dir.Write(name, files.dir.Read("font.rtf"));
        return files.dir / name;
    }
};

TEST_F(BrowserSettings, ButtonsAreNumbersOfActionBitsAndAbsentKeysKeepTheirMask)
{
    struct Case
    {
        const char* controller;
        u32 masks[6]; // up, down, click, url, exit, back
    };
    // A number n from 1 to 32 sets bit n - 1: click=7 gives 1 << 6 = 64 and up=32 gives the top
    // bit. Two actions may share a button, as exit and back do with 5.
    const Case cases[] = {
        {"up=1\ndown=2\nclick=7\nurl=3\nexit=5\nback=5\n", {1, 2, 64, 4, 16, 16}},
        {"up=32\ndown=0\n", {0x80000000u, 0, 0, 0, 0, 0}},
        // Numbers beyond the 32 action bits, and no number at all, give no button.
        {"up=33\ndown=-1\nclick=x\nurl=4000000000\n", {0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        files.dir.Write("b.ini", std::string("[CONTROLLER]\n") + c.controller);
        // Each case needs a fresh browser: an absent key keeps its mask, so a shared one would
        // carry click's 64 from the first case into the second.
        PRTBrowser browser(0, false);
        ASSERT_TRUE(browser.LoadSettings((files.dir / "b.ini").c_str())) << c.controller;
        EXPECT_EQ(std::vector<u32>(browser.Masks(), browser.Masks() + 6),
                  std::vector<u32>(c.masks, c.masks + 6))
            << c.controller;
    }
    // Here one browser reads two files in turn. The second has no up key, so the 1 << 2 = 4 from
    // the first stays beside the new mask for down.
    PRTBrowser browser(0, false);
    files.dir.Write("b.ini", "[CONTROLLER]\nup=3\n");
    ASSERT_TRUE(browser.LoadSettings((files.dir / "b.ini").c_str()));
    files.dir.Write("b.ini", "[CONTROLLER]\ndown=2\n");
    ASSERT_TRUE(browser.LoadSettings((files.dir / "b.ini").c_str()));
    EXPECT_EQ(browser.Masks()[0], 4u) << "an absent key keeps the mask";
    EXPECT_EQ(browser.Masks()[1], 2u);
}

TEST_F(BrowserSettings, WithoutSettingsTheBrowserHasNoFontsAndLeavesWithBack)
{
    PRTBrowser browser(0, false);
    EXPECT_FALSE(browser.LoadSettings((files.dir / "missing.ini").c_str()));
    EXPECT_EQ(browser.FontCount(), 0);
    EXPECT_TRUE(browser.FontSets().empty());
    // Index 4 is the exit mask. While it is 0, ExitMask() answers with the fallback, so a browser
    // without settings can still be left.
    EXPECT_EQ(browser.Masks()[4], 0u);
    EXPECT_EQ(browser.ExitMask(), PRTBrowser::FALLBACK_EXIT_MASK);

    PRTBrowser withExit(0, false);
    files.dir.Write("b.ini", "[CONTROLLER]\nexit=6\n");
    ASSERT_TRUE(withExit.LoadSettings((files.dir / "b.ini").c_str()));
    // exit=6 gives 1 << 5 = 0x20, which takes the fallback's place and is not added to it.
    EXPECT_EQ(withExit.ExitMask(), 0x20u);
}

TEST_F(BrowserSettings, PrefsAreStored)
{
    // The blanks around the equals sign of home must not end up in the value, and a comment line
    // may stand before the first section.
    files.dir.Write("b.ini", "# comment\n[PREFS]\nhome = file://qx/manual/index.htm\n"
                             "links=file://qx/links.htm\nfontpath=/qx/fonts\n");
    PRTBrowser browser(0, true);
    ASSERT_TRUE(browser.LoadSettings((files.dir / "b.ini").c_str()));
    EXPECT_STREQ(browser.Home().CStr(), "file://qx/manual/index.htm");
    EXPECT_STREQ(browser.FontDirectory().CStr(), "/qx/fonts");
}

TEST_F(BrowserSettings, FontSetsTakeAFontPerVariantAndAnAbsentKeyTheOneBefore)
{
    const std::string bold = CopyFont("Bold.rtf");
    const std::string extra = "bold=" + bold + "\nmonospaced=" + files.Path() + "\n";
    auto browser = Make(false, extra);
    ASSERT_EQ(browser->FontSets().size(), 1u);
    const PRTFontSet& set = browser->FontSets()[0];
    EXPECT_STREQ(set.face.CStr(), "Default");
    // base and monospaced name the same file; italic is absent and takes bold's.
    EXPECT_EQ((std::vector<u8>(set.slots, set.slots + 4)), (std::vector<u8>{0, 1, 1, 0}));
    EXPECT_EQ(browser->FontCount(), 2);
    // Three keys name two files, so two fonts are made; the repeated path takes slot 0 again.
    EXPECT_EQ(core.created, 2u);
    EXPECT_EQ(browser->Font(1)->m_colourShift, 2);
    // The font's name is its file name without the directory and the extension.
    EXPECT_STREQ(browser->Font(1)->GetName().CStr(), "Bold");
}

TEST_F(BrowserSettings, AFontIsLoadedOncePerFileNameInAnyCaseAndFailuresGiveSlotZero)
{
    PRTBrowser browser(0, false);
    const std::string upper = CopyFont("FONT.rtf");
    EXPECT_EQ(browser.LoadFont(PString(files.Path().c_str()), 0), 0);
    EXPECT_EQ(browser.LoadFont(PString(upper.c_str()), 0), 0) << "same name ignoring case";
    EXPECT_EQ(browser.FontCount(), 1);
    EXPECT_EQ(core.created, 1u);

    // The same bytes under a new name make a font of their own, in the next slot.
    EXPECT_EQ(browser.LoadFont(PString(CopyFont("other.rtf").c_str()), 0), 1);
    EXPECT_EQ(browser.LoadFont(PString((files.dir / "absent.rtf").c_str()), 0), 0);
    EXPECT_EQ(browser.LoadFont(PString(), 0), 0);
    EXPECT_EQ(browser.FontCount(), 2);
    // One each for font.rtf, other.rtf and absent.rtf. FONT.rtf matched a loaded font, and the
    // empty name was turned down before a font was made.
    EXPECT_EQ(core.created, 3u) << "the absent file's font was made and discarded";
}

TEST_F(BrowserSettings, TheFontDirectoryIsPutInFrontOfEveryFontNameAsItStands)
{
    CopyFont("italic.rtf");
    const std::string dir = files.dir.path();
    struct Case
    {
        std::string fontpath, name;
        bool loads;
    };
    // The two strings are joined unchanged: dir/it and alic.rtf give dir/italic.rtf, the copy made
    // above, while dir and font.rtf run together into a path that does not exist.
    const Case cases[] = {
        {dir + "/", "font.rtf", true},
        {dir + "/it", "alic.rtf", true},
        {"", dir + "/font.rtf", true},
        // No separator is added, and an absolute name is prefixed too.
        {dir, "font.rtf", false},
        {dir + "/", dir + "/font.rtf", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fontpath + " + " + c.name);
        files.dir.Write("b.ini",
                        "[PREFS]\nfontpath=" + c.fontpath + "\n[FONT]\nbase=" + c.name + "\n");
        PRTBrowser browser(0, false);
        // Loading the settings succeeds even when the font they name cannot be loaded, so only
        // FontCount() tells the cases apart.
        ASSERT_TRUE(browser.LoadSettings((files.dir / "b.ini").c_str()));
        EXPECT_EQ(browser.FontCount() > 0, c.loads);
    }
}

// At file scope because LookupSheet receives nothing but a name and has to find the path and the
// counter by itself.
std::string s_sheet;
int s_lookups = 0;

// The host's named texture table: a reference for every successful lookup.
u32 LookupSheet(const char* name)
{
    // Counted before the name is compared, so lookups that fail count too.
    ++s_lookups;
    PRTResource* object = nullptr;
    return std::string(name) == "sheet.rtt" ? g_textureManager->Load(s_sheet.c_str(), object) : 0;
}

TEST_F(BrowserSettings, AFontNamedByItsTextureKeepsTheLookedUpReference)
{
    s_sheet = files.Path("sheet.rtt");
    s_lookups = 0;
    {
        // The inner scope destroys the browser, and its fonts with it, before the last check of
        // Live().
        PRTBrowser browser(0, false);
        browser.SetTextureLookup(LookupSheet);
        const PString path(files.Path().c_str());
        EXPECT_EQ(browser.LoadFontNamed(path, "sheet.rtt"), 0);
        ASSERT_EQ(browser.FontCount(), 1);
        EXPECT_EQ(s_lookups, 1);
        EXPECT_EQ(files.textures.Live(), 1u) << "the font uses the looked-up texture";
        const u32 handle = browser.Font(0)->GetTextureHandle();
        EXPECT_NE(handle, 0u);
        // Already loaded: no further lookup and no further reference.
        EXPECT_EQ(browser.LoadFontNamed(path, "sheet.rtt"), 0);
        EXPECT_EQ(s_lookups, 1);
        // The single reference is the one the lookup took; the font holds it without adding
        // another.
        EXPECT_EQ(files.textures.Get(handle)->refCount, 1u);

        // A font that cannot be loaded gives its looked-up reference back.
        EXPECT_EQ(browser.LoadFontNamed(PString((files.dir / "absent.rtf").c_str()), "sheet.rtt"),
                  0);
        // The lookup ran although the font file is absent, so a reference was taken that has to be
        // released. If it were kept, Live() would not reach 0 after the scope.
        EXPECT_EQ(s_lookups, 2);
        EXPECT_EQ(files.textures.Live(), 1u);
        // An unknown texture name gives no texture: the font reads the one its file names.
        EXPECT_EQ(browser.LoadFontNamed(PString(CopyFont("other.rtf").c_str()), "none.rtt"), 1);
        EXPECT_EQ(files.textures.Live(), 2u);
    }
    EXPECT_EQ(files.textures.Live(), 0u) << "deleting the fonts releases their textures";
}

} // namespace
