// The cartridge table reader: a good file fills the rows and texts; a missing, short or damaged
// one leaves every row, field and text it cannot take at a default that is never null.
#include "cartridgetable.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Nine fields split by bars: file stem, title, label, flags, package folder, two commercial clips
// and their two titles. A dash stands for no value.
const char* const kGoodRow =
    "comet|Comet Orchard|c07.rtt|0x10|rpf2|.\\qx\\vis\\comet_ad.cm|-|Fizz Pops|-";

std::string File(const std::string& rows, const std::string& rest = "")
{
    return "# cartridges\n[CARTRIDGES]\n" + rows + rest;
}

// Shows a null pointer as text, which keeps it apart from an empty string and avoids building a
// std::string from null.
std::string Str(const char* text)
{
    return text ? text : "(null)";
}

// Row 0 as the reader left it, one text per field.
std::string RowZero()
{
    const CartridgeRecord& r = CartridgeTable[0];
    return Str(r.romName) + " " + Str(r.title) + " " + Str(r.labelName) + " " +
           std::to_string(r.flags) + " " + Str(r.packagePath) + " " + Str(r.commercialClip1) + " " +
           Str(r.commercialClip2) + " " + Str(CommercialTitleTable[0][0]) + " " +
           Str(CommercialTitleTable[0][1]);
}

// The names come from the row number. The two spaces after c00.bin enclose the empty title, while
// clips and commercial titles default to null.
const std::string kDefaultRowZero =
    "c00.bin  c00.rtt 0 /qx/rpf1/c00.rpf (null) (null) (null) (null)";

// Writes the text and reads it back through the real reader, whose result it returns. The write is
// checked with EXPECT because ASSERT cannot be used in a function that returns a value.
bool Load(const qxtest::TempDir& dir, const std::string& text)
{
    EXPECT_TRUE(dir.Write("cartridges.txt", text));
    return LoadCartridgeTable((dir / "cartridges.txt").c_str());
}

// Checks that the rows from the given one to the last hold their defaults, with names built from
// the row number in two digits: row 7 has c07.bin, c07.rtt and /qx/rpf1/c07.rpf.
void ExpectDefaultRows(int from)
{
    for (int i = from; i < CARTRIDGE_COUNT; ++i)
    {
        char stem[8];
        std::snprintf(stem, sizeof(stem), "c%02d", i);
        const CartridgeRecord& r = CartridgeTable[i];
        EXPECT_EQ(std::string(r.romName), std::string(stem) + ".bin") << i;
        EXPECT_EQ(std::string(r.labelName), std::string(stem) + ".rtt") << i;
        EXPECT_EQ(std::string(r.packagePath), "/qx/rpf1/" + std::string(stem) + ".rpf") << i;
        EXPECT_STREQ(r.title, "") << i;
        EXPECT_EQ(r.flags, 0u) << i;
        EXPECT_EQ(r.commercialClip1, nullptr) << i;
        EXPECT_EQ(r.commercialClip2, nullptr) << i;
    }
}

TEST(CartridgeTable, AGoodRowFillsEveryField)
{
    qxtest::TempDir dir;
    ASSERT_TRUE(Load(dir, File(std::string(kGoodRow) + "\n" +
                                   "pylon|Pylon Sprint|c01.rtt|1|rpf1|.\\qx\\vis\\p_1.cm|"
                                   ".\\qx\\vis\\P-2.cm|First Ad|Second Ad\n",
                               "[PATCHES]\nFirst Patch\nSecond Patch\n[INTRO]\n.\\qx\\vis\\a.cm\n"
                               ".\\qx\\vis\\b.cm\n.\\qx\\vis\\c.cm\n")));
    EXPECT_EQ(RowZero(), "comet.bin Comet Orchard c07.rtt 16 /qx/rpf2/comet.rpf "
                         ".\\qx\\vis\\comet_ad.cm (null) \"Fizz Pops\" (null)");
    EXPECT_STREQ(CartridgeTable[1].commercialClip2, ".\\qx\\vis\\P-2.cm");
    EXPECT_STREQ(CommercialTitleTable[1][1], "\"Second Ad\"");
    EXPECT_EQ(CartridgeTable[1].flags, CARTRIDGE_FLAG_PADDLES);
    // Entry 0 is not taken from the file: the first line of the section fills entry 1. An unfilled
    // patch title is a pair of quotation marks, not an empty string.
    EXPECT_STREQ(PatchTitleTable[0], "\"\"");
    EXPECT_STREQ(PatchTitleTable[1], "\"First Patch\"");
    EXPECT_STREQ(PatchTitleTable[2], "\"Second Patch\"");
    EXPECT_STREQ(PatchTitleTable[3], "\"\"");
    EXPECT_STREQ(IntroClipTable[2], ".\\qx\\vis\\c.cm");
    ExpectDefaultRows(2);
    // The row after the last is all zero.
    const CartridgeRecord& end = CartridgeTable[CARTRIDGE_COUNT];
    EXPECT_EQ(end.romName, nullptr);
    EXPECT_EQ(end.packagePath, nullptr);
    EXPECT_EQ(end.flags, 0u);
}

TEST(CartridgeTable, AMissingFileLeavesTheDefaults)
{
    qxtest::TempDir dir;
    // A good file is loaded first, so the defaults found below must have been put back by the
    // failed load and are not just left from the start.
    ASSERT_TRUE(Load(dir, File(kGoodRow)));
    EXPECT_FALSE(LoadCartridgeTable((dir / "none.txt").c_str()));
    EXPECT_FALSE(LoadCartridgeTable(nullptr));
    EXPECT_EQ(RowZero(), kDefaultRowZero);
    ExpectDefaultRows(0);
    for (int i = 0; i < PATCH_TITLE_COUNT; ++i)
        EXPECT_STREQ(PatchTitleTable[i], "\"\"") << i;
    for (int i = 0; i < INTRO_CLIP_COUNT; ++i)
        EXPECT_STREQ(IntroClipTable[i], "") << i;
}

// A wrong number of fields costs the whole row, but a bad field costs only itself. The stem
// matters most, as the ROM name, the package path and a missing or refused label all depend on it:
// c07.gif falls back to comet.rtt. With the stem refused too, the label becomes c00.rtt. A stem
// may have 23 characters but not 24.
TEST(CartridgeTable, DamagedFieldsKeepTheirDefaults)
{
    // A title of 64 characters is already too long, both for a cartridge and for a commercial.
    const std::string longTitle(64, 't');
    struct Case
    {
        const char* what;
        std::string row;
        std::string expected;
    };
    const Case cases[] = {
        {"eight fields", "comet|Comet|c07.rtt|0|rpf1|-|-|-", kDefaultRowZero},
        {"ten fields", "comet|Comet|c07.rtt|0|rpf1|-|-|-|-|-", kDefaultRowZero},
        {"empty line of bars", "||||||||",
         "c00.bin  c00.rtt 0 /qx/rpf1/c00.rpf (null) (null) "
         "(null) (null)"},
        {"stem leaving its folder", "../../etc|Comet|c07.rtt|0|rpf1|-|-|-|-",
         "c00.bin Comet c07.rtt 0 /qx/rpf1/c00.rpf (null) (null) (null) (null)"},
        {"stem too long", std::string(24, 's') + "|Comet|-|0|rpf1|-|-|-|-",
         "c00.bin Comet c00.rtt 0 /qx/rpf1/c00.rpf (null) (null) (null) (null)"},
        {"longest stem", std::string(23, 's') + "|Comet|-|0|rpf1|-|-|-|-",
         std::string(23, 's') + ".bin Comet " + std::string(23, 's') + ".rtt 0 /qx/rpf1/" +
             std::string(23, 's') + ".rpf (null) (null) (null) (null)"},
        {"label of another kind", "comet|Comet|c07.gif|0|rpf1|-|-|-|-",
         "comet.bin Comet comet.rtt 0 /qx/rpf1/comet.rpf (null) (null) (null) (null)"},
        {"label with a folder", "comet|Comet|a/b.rtt|0|rpf1|-|-|-|-",
         "comet.bin Comet comet.rtt 0 /qx/rpf1/comet.rpf (null) (null) (null) (null)"},
        {"title too long", "comet|" + longTitle + "|c07.rtt|0|rpf1|-|-|-|-",
         "comet.bin  c07.rtt 0 /qx/rpf1/comet.rpf (null) (null) (null) (null)"},
        {"flags not a number", "comet|Comet|c07.rtt|16x|rpf1|-|-|-|-",
         "comet.bin Comet c07.rtt 0 /qx/rpf1/comet.rpf (null) (null) (null) (null)"},
        {"flags negative", "comet|Comet|c07.rtt|-1|rpf1|-|-|-|-",
         "comet.bin Comet c07.rtt 0 /qx/rpf1/comet.rpf (null) (null) (null) (null)"},
        {"flags beyond 32 bits", "comet|Comet|c07.rtt|0x100000000|rpf1|-|-|-|-",
         "comet.bin Comet c07.rtt 0 /qx/rpf1/comet.rpf (null) (null) (null) (null)"},
        {"unknown folder", "comet|Comet|c07.rtt|0|rpf9|-|-|-|-",
         "comet.bin Comet c07.rtt 0 /qx/rpf1/comet.rpf (null) (null) (null) (null)"},
        {"clips outside the clip folder",
         "comet|Comet|c07.rtt|0|rpf1|C:\\x.cm|.\\qx\\vis\\..\\..\\x.cm|A|B",
         "comet.bin Comet c07.rtt 0 /qx/rpf1/comet.rpf (null) (null) \"A\" \"B\""},
        {"clip of another kind", "comet|Comet|c07.rtt|0|rpf1|.\\qx\\vis\\x.avi|-|-|-",
         "comet.bin Comet c07.rtt 0 /qx/rpf1/comet.rpf (null) (null) (null) (null)"},
        {"commercial title too long", "comet|Comet|c07.rtt|0|rpf1|-|-|" + longTitle + "|-",
         "comet.bin Comet c07.rtt 0 /qx/rpf1/comet.rpf (null) (null) (null) (null)"},
    };
    qxtest::TempDir dir;
    for (const Case& c : cases)
    {
        // The good row comes second to show that a damaged line still uses up its own row: comet
        // has to land in row 1 and not move up into row 0.
        ASSERT_TRUE(Load(dir, File(c.row + "\n" + kGoodRow + "\n"))) << c.what;
        EXPECT_EQ(RowZero(), c.expected) << c.what;
        // The next row is read as usual.
        EXPECT_STREQ(CartridgeTable[1].romName, "comet.bin") << c.what;
        EXPECT_STREQ(CartridgeTable[1].packagePath, "/qx/rpf2/comet.rpf") << c.what;
    }
}

TEST(CartridgeTable, ShortAndLongFilesFillOnlyWhatTheyHold)
{
    qxtest::TempDir dir;
    // Only one row and no other section: the rest keep their defaults.
    ASSERT_TRUE(Load(dir, File(std::string(kGoodRow) + "\n")));
    ExpectDefaultRows(1);
    EXPECT_STREQ(PatchTitleTable[1], "\"\"");

    // More lines than rows, patches and clips: the extra ones are left out.
    std::string rows, patches, intro;
    // Row i gets the stem s and i, so the name in the last row shows that the rows were filled in
    // order and that the five extra lines were dropped.
    for (int i = 0; i < CARTRIDGE_COUNT + 5; ++i)
        rows += "s" + std::to_string(i) + "|T|c.rtt|0|rpf1|-|-|-|-\n";
    for (int i = 0; i < PATCH_TITLE_COUNT + 5; ++i)
        patches += "P" + std::to_string(i + 1) + "\n";
    for (int i = 0; i < INTRO_CLIP_COUNT + 2; ++i)
        intro += ".\\qx\\vis\\i" + std::to_string(i) + ".cm\n";
    ASSERT_TRUE(Load(dir, File(rows, "[PATCHES]\n" + patches + "[INTRO]\n" + intro)));
    EXPECT_STREQ(CartridgeTable[CARTRIDGE_COUNT - 1].romName, "s88.bin");
    // The extra lines must not spill into the row after the last, which has to stay zero.
    EXPECT_EQ(CartridgeTable[CARTRIDGE_COUNT].romName, nullptr);
    // Titles start at entry 1, so entry 42, the last one, holds P42. The clips start at entry 0,
    // so the third and last is i2.
    EXPECT_STREQ(PatchTitleTable[PATCH_TITLE_COUNT - 1], "\"P42\"");
    EXPECT_STREQ(IntroClipTable[INTRO_CLIP_COUNT - 1], ".\\qx\\vis\\i2.cm");

    // Damaged patch titles and intro clips keep theirs.
    ASSERT_TRUE(Load(
        dir, File("", "[PATCHES]\n" + std::string(64, 'p') + "\nGood\n[INTRO]\n..\\..\\x.cm\n")));
    // The refused title keeps its place in the count, so Good goes to entry 2 and not to entry 1.
    EXPECT_STREQ(PatchTitleTable[1], "\"\"");
    EXPECT_STREQ(PatchTitleTable[2], "\"Good\"");
    EXPECT_STREQ(IntroClipTable[0], "");
}

TEST(CartridgeTable, EachLoadStartsFromTheDefaults)
{
    qxtest::TempDir dir;
    ASSERT_TRUE(Load(dir, File(kGoodRow, "[PATCHES]\nOld\n[INTRO]\n.\\qx\\vis\\old.cm\n")));
    // No column of the file sets fullArt, so it is given a value by hand; the next load has to
    // clear it along with the fields that are read.
    CartridgeTable[0].fullArt = 7;
    ASSERT_TRUE(Load(dir, File("")));
    EXPECT_EQ(RowZero(), kDefaultRowZero);
    EXPECT_EQ(CartridgeTable[0].fullArt, 0u);
    EXPECT_STREQ(PatchTitleTable[1], "\"\"");
    EXPECT_STREQ(IntroClipTable[0], "");
}
} // namespace
