// Entity scripts: lines and tokens of valid and broken texts, the declaration count, loading
// through the file layer and the entity slots.
#include "prtentity.h"
#include "prtentityscript.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Copies one line's tokens into strings, which stay valid when the script is parsed again.
std::vector<std::string> Tokens(const PRTEntityScript& script, u32 line)
{
    std::vector<std::string> out;
    const char* const* tokens = script.LineTokens(line);
    for (u32 i = 0; i < script.LineTokenCount(line); ++i)
        out.emplace_back(tokens[i]);
    return out;
}

using Lines = std::vector<std::vector<std::string>>;

Lines AllLines(const PRTEntityScript& script)
{
    Lines lines;
    for (u32 i = 0; i < script.LineCount(); ++i)
        lines.push_back(Tokens(script, i));
    return lines;
}

TEST(EntityScript, LinesTokensAndDeclarations)
{
    const std::string longToken(300, 'a');
    // The lines column leaves out comments and lines made of separators. The declarations column
    // counts the exact word "entity" at any place in a line: "x entity entity" gives 2, while
    // "Entity" and "ENTITY" give none. In the long row, "t " takes 2 of the 255 characters and
    // leaves 253 for the a's. The rest, with the "b", is dropped, and the next line is read as
    // usual.
    const struct
    {
        const char* what;
        std::string text;
        Lines lines;
        u32 declarations;
    } rows[] = {
        {"declaration and a value line",
         "entity entityCamera // the camera\nposition 1 2 3\n",
         {{"entity", "entityCamera"}, {"position", "1", "2", "3"}},
         1},
        {"comments only", "// one\n   // two\n\n", {}, 0},
        {"every separator",
         "color(1,0.5;0)\tscale 2\n",
         {{"color", "1", "0.5", "0", "scale", "2"}},
         0},
        {"carriage returns and no final break", "a b\r\nc\r\nd", {{"a", "b"}, {"c"}, {"d"}}, 0},
        {"lines of separators only are skipped", " , ;\n()\nx\n", {{"x"}}, 0},
        {"the declaration word is case-sensitive",
         "Entity a\nx entity entity\nENTITY\n",
         {{"Entity", "a"}, {"x", "entity", "entity"}, {"ENTITY"}},
         2},
        {"a comment ends the line anywhere", "scale 1 2//3\n", {{"scale", "1", "2"}}, 0},
        {"a long line keeps 255 characters",
         "t " + longToken + " b\nnext 1\n",
         {{"t", std::string(253, 'a')}, {"next", "1"}},
         0},
    };
    for (const auto& row : rows)
    {
        PRTEntityScript script;
        // A size of 0 means that the text runs to its terminator. A text without any line still
        // parses successfully.
        ASSERT_TRUE(script.Parse(row.text.c_str(), 0)) << row.what;
        EXPECT_EQ(AllLines(script), row.lines) << row.what;
        EXPECT_EQ(script.DeclarationCount(), row.declarations) << row.what;
        // The script's total has to equal the sum over its lines, so dropped text must not be
        // counted.
        u32 tokens = 0;
        for (const auto& line : row.lines)
            tokens += static_cast<u32>(line.size());
        EXPECT_EQ(script.TokenCount(), tokens) << row.what;
    }
}

TEST(EntityScript, SizeOfTheCopy)
{
    PRTEntityScript script;
    const char* text = "position 1 2 3 4 5 6"; // 20 characters
    ASSERT_TRUE(script.Parse(text, 0));
    EXPECT_EQ(script.TextSize(), 20u);
    // Parsing again replaces the earlier text. The size of 5 cuts "ab cd ef" after "ab cd".
    ASSERT_TRUE(script.Parse("ab cd ef", 5));
    EXPECT_EQ(script.TextSize(), 5u);
    EXPECT_EQ(AllLines(script), (Lines{{"ab", "cd"}}));
    // A NUL inside the given size ends the text.
    const char withNul[] = "a b\0c d\n";
    // sizeof includes the closing NUL, so 1 comes off and 8 characters are offered. Reading stops
    // at the inner NUL, after "a b".
    ASSERT_TRUE(script.Parse(withNul, sizeof withNul - 1));
    EXPECT_EQ(AllLines(script), (Lines{{"a", "b"}}));
    // A null text fails and also discards the lines of the previous parse, as the next two checks
    // show.
    EXPECT_FALSE(script.Parse(nullptr, 4));
    EXPECT_EQ(script.LineCount(), 0u);
    EXPECT_EQ(script.LineTokens(0), nullptr);
}

TEST(EntityScript, LinesGoToAnEntity)
{
    PRTEntityScript script;
    // Brackets and commas are separators, so "(1, 2, 3)" gives the same tokens as "1 2 3". The
    // leading blanks make no token either.
    ASSERT_TRUE(script.Parse("entity entityStatic\n  position (1, 2, 3)\nscale 2 2 2\n", 0));
    Entity entity(0, 0);
    for (u32 i = 1; i < script.LineCount(); ++i)
        EXPECT_TRUE(entity.SetParam(0, nullptr, script.LineTokenCount(i), script.LineTokens(i)));
    EXPECT_EQ(entity.Position().z, 3.0f);
    EXPECT_EQ(entity.Scale().x, 2.0f);
}

TEST(EntityScript, LoadAndSlots)
{
    qxtest::TempDir dir;
    ASSERT_TRUE(dir.Write("two.ent", "entity entityCamera\nposition 0 0 1\nentity entityStatic\n"));
    ASSERT_TRUE(dir.Write("comments.ent", "// nothing here\n"));
    ASSERT_TRUE(dir.Write("empty.ent", ""));

    PRTEntityScript script;
    EXPECT_FALSE(script.Load(nullptr));
    EXPECT_FALSE(script.Load(""));
    EXPECT_FALSE(script.Load((dir / "missing.ent").c_str()));

    // Loading succeeds for a file of comments and for one of zero bytes. Without a declaration
    // there are no slots, and AddEntity then drops the entity.
    for (const char* name : {"comments.ent", "empty.ent"})
    {
        ASSERT_TRUE(script.Load((dir / name).c_str())) << name;
        EXPECT_EQ(script.LineCount(), 0u);
        EXPECT_EQ(script.SlotCount(), 0u);
        Entity lone(0, 0);
        script.AddEntity(&lone);
        EXPECT_EQ(script.SlotsUsed(), 0u) << "no slot to take";
    }

    ASSERT_TRUE(script.Load((dir / "two.ent").c_str()));
    EXPECT_EQ(script.LineCount(), 3u);
    EXPECT_EQ(script.DeclarationCount(), 2u);
    // One slot per declaration: the position line adds to the 3 lines but not to the slots.
    ASSERT_EQ(script.SlotCount(), 2u);
    Entity a(0, 0), b(1, 0), c(2, 0);
    script.AddEntity(&a);
    // Null takes no slot, so b lands in slot 1. With both slots filled, c is left out.
    script.AddEntity(nullptr);
    script.AddEntity(&b);
    script.AddEntity(&c);
    EXPECT_EQ(script.SlotsUsed(), 2u);
    EXPECT_EQ(script.Slot(0), &a);
    EXPECT_EQ(script.Slot(1), &b);
    EXPECT_EQ(script.Slot(2), nullptr);
    script.RemoveEntity(&a);
    // Removing leaves a hole: b stays at index 1 instead of moving down.
    EXPECT_EQ(script.Slot(0), nullptr);
    EXPECT_EQ(script.Slot(1), &b);
    script.ClearEntities();
    EXPECT_EQ(script.SlotsUsed(), 0u);
    EXPECT_EQ(script.Slot(1), nullptr);
}
} // namespace
