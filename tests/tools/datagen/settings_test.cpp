// The generated settings files read back the way the game reads them: the engine's ini reader
// with each file's comment marker and separators.
#include "pconfigfile.h"
#include "pstring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

std::string Sample(const std::string& relative)
{
    return std::string(QX_BINARY_DIR) + "/sample" + relative;
}

// The value of key in section, or "<missing>" when the section or key is absent.
std::string Value(const PConfigFile& ini, const char* section, const char* key)
{
    // index is only written by FindSection, and || stops at the first failure, so GetValue never
    // runs with a section that was not found.
    u32 index = 0;
    PString value;
    if (!ini.FindSection(PString(section), &index) || !ini.GetValue(index, PString(key), value))
        return "<missing>";
    // A key that is present with no value gives "", which stays distinct from the "<missing>" of
    // an absent one.
    return value.IsEmpty() ? "" : value.CStr();
}

// The maker's presence in the build tree stands for the fonts having been generated, so a build
// without it skips the font check instead of failing it.
bool FontsAreMade()
{
    return std::filesystem::exists(std::string(QX_BINARY_DIR) + "/tools/datagen/make-fonts");
}

class SettingsFile : public ::testing::Test
{
protected:
    void Load(const char* relative, const char* comment, const char* separators)
    {
        // ASSERT_TRUE returns from Load alone. After a failed load the calling test still runs its
        // own lookups.
        ASSERT_TRUE(m_ini.Load(Sample(relative).c_str(), comment, separators)) << relative;
    }
    // googletest builds a new fixture object for each test, so sections loaded by one test never
    // show up in another.
    PConfigFile m_ini;
};

TEST_F(SettingsFile, EveryGameplayModeHasItsSectionUnderItsOwnName)
{
    // Space and tab are left out of the separators here, unlike for the other settings files,
    // because a mode name such as MOTION BLUR has a space in it.
    Load("/qx/data/vis.ini", "//", "=\r\n");
    const char* modes[] = {"CLASSIC", "CUBE",        "RICOCHET",    "WHIRL",
                           "BUNGEE",  "TILT",        "MOTION BLUR", "FISHEYE",
                           "WARPED",  "ESCHER",      "STARFIELD",   "HYPERSPACE",
                           "VHOLD",   "MULTISCREEN", "PSYCHEDELIC", "CLOUDS"};
    // Together with the loop below, which finds 16 different names, this count rules out an extra
    // or repeated section.
    EXPECT_EQ(m_ini.SectionCount(), 16u);
    for (const char* mode : modes)
        EXPECT_EQ(Value(m_ini, mode, "name"), mode);
}

TEST_F(SettingsFile, ModesThatDivideOrHaveNoDefaultsGetUsableValues)
{
    Load("/qx/data/vis.ini", "//", "=\r\n");
    // The lens mesh divides by its segment counts; whirl has no built-in speeds; bungee
    // divides by its ramp time.
    EXPECT_EQ(Value(m_ini, "FISHEYE", "xSegments"), "16");
    EXPECT_EQ(Value(m_ini, "FISHEYE", "ySegments"), "16");
    for (const char* key : {"minSpeed", "maxSpeed", "maxTime"})
        EXPECT_NE(Value(m_ini, "WHIRL", key), "<missing>") << key;
    // atoi and atof give 0 for text that does not start with a number, so an absent key, read as
    // "<missing>", fails these lower bounds too.
    EXPECT_GE(std::atoi(Value(m_ini, "WHIRL", "maxTime").c_str()), 1);
    EXPECT_GT(std::atof(Value(m_ini, "BUNGEE", "maxTime").c_str()), 0.0);
    for (const char* mode : {"STARFIELD", "HYPERSPACE"})
    {
        EXPECT_EQ(Value(m_ini, mode, "numSystems"), "1") << mode;
        EXPECT_NE(Value(m_ini, mode, "sysTex0"), "<missing>") << mode;
    }
    EXPECT_NE(Value(m_ini, "CLOUDS", "texture"), "<missing>");
}

TEST_F(SettingsFile, WindowStyleNamesTheMenuFont)
{
    Load("/qx/data/wincfg.ini", "#", "= \t\r\n");
    EXPECT_EQ(Value(m_ini, "FONTS", "defaultFont"), "/qx/fonts/ocr.rtf");
    for (const char* section :
         {"WINDOW_COLOR", "BORDER", "TEXT_COLOR", "SELECT_COLOR", "DISABLED_COLOR"})
    {
        for (const char* key : {"r", "g", "b"})
        {
            const std::string value = Value(m_ini, section, key);
            // Stops before the conversion, where "<missing>" would turn into 0 and look like a
            // valid colour level.
            ASSERT_NE(value, "<missing>") << section << " " << key;
            const int n = std::atoi(value.c_str());
            // Comparing with the number written back rejects text that atoi would let through:
            // "064" gives 64, which prints as "64" and differs. "300" survives that comparison but
            // fails the range.
            EXPECT_TRUE(n >= 0 && n <= 255 && value == std::to_string(n)) << section << key;
        }
    }
}

TEST_F(SettingsFile, BrowserButtonsAreTheActionBitsOfItsKeys)
{
    Load("/qx/data/browser.ini", "#", "= \t\r\n");
    // Button n is the action bit 1 << (n - 1): Up 0x1, Down 0x2, Back 0x10, Fire 0x40.
    const struct
    {
        const char* key;
        unsigned bit;
    } buttons[] = {{"up", 0x1}, {"down", 0x2}, {"click", 0x40}, {"exit", 0x10}, {"back", 0x10}};
    // exit and back share bit 0x10, so both keys must hold the same button number, 5.
    for (const auto& b : buttons)
    {
        const int n = std::atoi(Value(m_ini, "CONTROLLER", b.key).c_str());
        // An absent key converts to 0. The test has to stop here, since the shift below would then
        // be by -1, which is undefined.
        ASSERT_GT(n, 0) << b.key;
        // For click, button 7 gives 1 << 6 = 0x40.
        EXPECT_EQ(1u << (n - 1), b.bit) << b.key;
    }
    // The room's font paths are absolute: a font folder would be put before them as it stands.
    EXPECT_EQ(Value(m_ini, "PREFS", "fontpath"), "<missing>");
    EXPECT_EQ(Value(m_ini, "PREFS", "urlFont"), "/qx/fonts/twcent.rtf");
    // rfind with position 0 can match only at the very start, so 0 means the path has this prefix.
    // "<missing>" gives npos and fails.
    for (const char* key : {"base", "bold", "italic", "monospaced"})
        EXPECT_EQ(Value(m_ini, "FONT", key).rfind("/qx/fonts/twcent", 0), 0u) << key;
}

TEST_F(SettingsFile, VideoModeIsTheDefaultModeInAWindow)
{
    Load("/qxpc.ini", "#", "= \t\r\n");
    EXPECT_EQ(Value(m_ini, "videomode", "fullscreen"), "0");
    EXPECT_EQ(Value(m_ini, "videomode", "width"), "640");
    EXPECT_EQ(Value(m_ini, "videomode", "height"), "480");
}

TEST(SettingsFiles, FontsTheyNameExistWhenTheFontsAreMade)
{
    if (!FontsAreMade())
        GTEST_SKIP() << "no font maker in this build";
    // These names are written out here, not read from the ini files, so a font renamed in
    // wincfg.ini or browser.ini must be changed here as well.
    for (const char* font : {"ocr", "twcent", "twcent_b", "twcent_i"})
        EXPECT_TRUE(std::filesystem::exists(Sample("/qx/fonts/") + font + ".rtf")) << font;
}

TEST(SettingsFiles, NoLineIsCutByTheReader)
{
    for (const char* file :
         {"/qxpc.ini", "/qx/data/wincfg.ini", "/qx/data/browser.ini", "/qx/data/vis.ini"})
    {
        std::ifstream in(Sample(file));
        ASSERT_TRUE(in) << file;
        std::string line;
        // getline drops the '\n' but keeps a '\r', which then counts towards the length. A line of
        // exactly kPieceLength characters already fails.
        while (std::getline(in, line))
            EXPECT_LT(line.size(), static_cast<size_t>(PConfigFile::kPieceLength)) << file;
    }
}

} // namespace
