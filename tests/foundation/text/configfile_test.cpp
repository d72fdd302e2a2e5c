/*
 * Checks PConfigFile, which turns ini-like text into numbered sections of cleaned lines and then
 * answers queries by section index, line index or key. Parse or Load comes first; FindSection then
 * maps a name to the index that the other calls take. Lines are kept whole and split by the
 * separator set when a token, number or value is asked for. The tests share one sample text, and
 * the separators passed to Parse vary.
 */
#include <gtest/gtest.h>

#include "pconfigfile.h"
#include "support/base_tempdir.h"

#include <string>

namespace
{
// Holds one case of each kind: a line before any header, trailing blanks with a CR, a repeated
// key, a key that is a prefix of another, a leading tab, an empty section, doubled brackets and a
// key without a value.
const char* kSettings = "width = 999\n"
                        "[videomode]\n"
                        "width = 640   \r\n"
                        "  height=480\n"
                        "fullscreen=1 # windowed is 0\n"
                        "width = 800\n"
                        "widthx = 3\n"
                        "\tdepth\t16\n"
                        "[empty]\n"
                        "# only a comment\n"
                        "[[x]]\n"
                        "numbers 1 -2 3.5 abc\n"
                        "novalue\n";

u32 Section(const PConfigFile& cfg, const char* name)
{
    // A marker that is no valid index here, so queries after a failed lookup find nothing instead
    // of reading section 0.
    u32 index = 12345;
    EXPECT_TRUE(cfg.FindSection(PString(name), &index)) << name;
    return index;
}

std::string Value(const PConfigFile& cfg, u32 section, const char* key)
{
    PString v("unchanged");
    // The marker text keeps a missing key apart from a key whose value is empty.
    if (!cfg.GetValue(section, PString(key), v))
        return "<none>";
    return v.CStr() ? v.CStr() : "";
}

TEST(PConfigFileParse, SectionsAndLines)
{
    PConfigFile cfg;
    ASSERT_TRUE(cfg.Parse(kSettings, "#", "= \t\r\n"));
    // The "width = 999" line stands before any header and opens no section of its own.
    EXPECT_EQ(cfg.SectionCount(), 3u);
    const u32 video = Section(cfg, "videomode");
    // The repeated width line counts too: duplicates are stored, not merged.
    EXPECT_EQ(cfg.LineCount(video), 6u);
    EXPECT_EQ(cfg.LineCount(Section(cfg, "empty")), 0u);
    // Doubled brackets are all removed from the name; index 2 follows the order of the headers.
    EXPECT_EQ(Section(cfg, "x"), 2u);
    EXPECT_FALSE(cfg.FindSection(PString(""), nullptr));
    // An index out of range reads as a section without lines.
    EXPECT_EQ(cfg.LineCount(99), 0u);

    PString line;
    ASSERT_TRUE(cfg.GetLine(video, 0, line));
    EXPECT_STREQ(line.CStr(), "width = 640");
    ASSERT_TRUE(cfg.GetLine(video, 1, line));
    EXPECT_STREQ(line.CStr(), "height=480");
    ASSERT_TRUE(cfg.GetLine(video, 5, line));
    EXPECT_STREQ(line.CStr(), "\tdepth\t16") << "tabs are kept";
    PString token;
    ASSERT_TRUE(cfg.GetFirstToken(video, 5, token));
    EXPECT_STREQ(token.CStr(), "depth") << "but a tab in the separators splits there";
    EXPECT_FALSE(cfg.GetLine(video, 6, line));
    // Room for five characters and the terminator, so "width = 640" is cut to "width".
    char small[6];
    ASSERT_TRUE(cfg.GetLine(video, 0, small, sizeof(small)));
    EXPECT_STREQ(small, "width");
}

TEST(PConfigFileParse, ValuesByKey)
{
    PConfigFile cfg;
    ASSERT_TRUE(cfg.Parse(kSettings, "#", "= \t\r\n"));
    const u32 video = Section(cfg, "videomode");
    const u32 x = Section(cfg, "x");
    // The first of two equal keys wins (640, not 800), and a key must match in full, so "wid"
    // finds nothing. "depth" fails because its stored line begins with a tab.
    const struct
    {
        u32 section;
        const char* key;
        const char* value;
    } cases[] = {
        {video, "width", "640"},    {video, "wid", "<none>"}, {video, "height", "480"},
        {video, "fullscreen", "1"}, {video, "widthx", "3"},   {video, "depth", "<none>"},
        {x, "novalue", "<none>"},   {x, "numbers", "1"},      {99, "width", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(cfg, c.section, c.key), c.value) << c.key;
    // A line with leading tab does not begin with the key; a key alone on its line needs more
    // text after it.
    PConfigFile tabs;
    ASSERT_TRUE(tabs.Parse("[s]\nkey\nkey\tvalue\n", "#", "= \t"));
    EXPECT_EQ(Value(tabs, 0, "key"), "value");
    PConfigFile noSeparators;
    // Without separators "key=1" cannot be split into key and value.
    ASSERT_TRUE(noSeparators.Parse("[s]\nkey=1\n", "#", ""));
    EXPECT_EQ(Value(noSeparators, 0, "key"), "<none>");
}

TEST(PConfigFileParse, NumbersAndTokens)
{
    PConfigFile cfg;
    ASSERT_TRUE(cfg.Parse(kSettings, "#", " "));
    const u32 x = Section(cfg, "x");
    i32 ints[6] = {7, 7, 7, 7, 7, 7};
    // Conversion starts at the key itself, so "numbers" becomes 0 and takes the first slot. The
    // limit of 3 leaves ints[3] untouched.
    EXPECT_EQ(cfg.GetInts(x, 0, ints, 3), 3u);
    EXPECT_EQ(ints[0], 0) << "the first token is converted too";
    EXPECT_EQ(ints[1], 1);
    EXPECT_EQ(ints[2], -2);
    EXPECT_EQ(ints[3], 7);
    double f[8];
    // Five tokens are converted, and the slots beyond them are set to zero, as f[5] shows for an
    // array that was never initialised.
    EXPECT_EQ(cfg.GetFloats(x, 0, f, 8), 5u);
    EXPECT_DOUBLE_EQ(f[3], 3.5);
    EXPECT_DOUBLE_EQ(f[5], 0.0);
    // A line that does not exist returns 0 but still clears the requested slots.
    EXPECT_EQ(cfg.GetInts(x, 9, ints, 2), 0u);
    EXPECT_EQ(ints[0], 0);

    PString tok;
    ASSERT_TRUE(cfg.GetFirstToken(x, 0, tok));
    EXPECT_STREQ(tok.CStr(), "numbers");
    ASSERT_TRUE(cfg.GetSecondToken(x, 0, tok));
    EXPECT_STREQ(tok.CStr(), "1");
    EXPECT_FALSE(cfg.GetSecondToken(x, 1, tok));
    char buf[4];
    ASSERT_TRUE(cfg.GetFirstToken(x, 0, buf, sizeof(buf)));
    EXPECT_STREQ(buf, "num");
}

TEST(PConfigFileParse, LongLinesAndOddEndings)
{
    // A 600-character line becomes pieces of at most 255; a lone CR at the very end goes.
    std::string text = "[s]\n" + std::string(600, 'a') + "\nlast\r";
    PConfigFile cfg;
    ASSERT_TRUE(cfg.Parse(text.c_str(), "#", " "));
    // 600 characters split into 255 + 255 + 90, and "last" makes the fourth line.
    ASSERT_EQ(cfg.LineCount(0), 4u);
    PString line;
    cfg.GetLine(0, 0, line);
    EXPECT_EQ(line.Length(), 255);
    cfg.GetLine(0, 2, line);
    EXPECT_EQ(line.Length(), 90);
    cfg.GetLine(0, 3, line);
    EXPECT_STREQ(line.CStr(), "last");
    // A failed Parse also discards the sections of the earlier one.
    EXPECT_FALSE(cfg.Parse(nullptr, "#", " "));
    EXPECT_EQ(cfg.SectionCount(), 0u);
}

TEST(PConfigFileParse, LoadsFromAFile)
{
    qxtest::TempDir dir;
    ASSERT_TRUE(dir.Write("config.ini", "[radio]\nstation1=a.pls\ntimeout = 30")); // no final break
    const std::string path = dir / "config.ini";
    // The constructor loads the file itself; a successful section lookup is the evidence that it
    // worked.
    PConfigFile cfg(path.c_str(), "#", "= \t\r\n");
    u32 radio = 0;
    ASSERT_TRUE(cfg.FindSection(PString("radio"), &radio));
    EXPECT_EQ(Value(cfg, radio, "timeout"), "30");
    EXPECT_FALSE(cfg.Load((dir / "absent.ini").c_str(), "#", "="));
}
} // namespace
