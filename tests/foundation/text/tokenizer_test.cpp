/*
 * Checks PTokenizer, which splits a line held in the caller's buffer, and the keyword table
 * lookup. A split returns the number of tokens, and Next then hands them out one at a time from
 * the same buffer until it returns null. Split treats its separator as one whole string, while
 * SplitAny treats each character as a separator and can keep quoted groups together.
 */
#include <gtest/gtest.h>

#include "pkeyword.h"
#include "ptokenizer.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Tokens(PTokenizer& t, char* line)
{
    std::vector<std::string> out;
    // Next needs the buffer that was split, and the tokens are copied so the result does not
    // depend on it.
    while (char* tok = t.Next(line))
        out.push_back(tok);
    return out;
}

using List = std::vector<std::string>;

TEST(PTokenizerSplit, SplitOnTheWholeSeparatorString)
{
    const struct
    {
        const char* line;
        const char* separator;
        bool firstOnly;
        i32 count;
        List tokens;
    } cases[] = {
        {"a b  c", " ", false, 3, {"a", "b", "c"}},
        {"key = value = more", " = ", true, 2, {"key", "value = more"}},
        {"x::y::z", "::", false, 3, {"x", "y", "z"}},
        {"x:y", "::", false, 1, {"x:y"}},
        {"  lead", " ", false, 1, {"lead"}},
    };
    for (const auto& c : cases)
    {
        // A fresh writable copy for each case, since the tokenizer takes a non-const line.
        std::string buf = c.line;
        PTokenizer t;
        EXPECT_EQ(t.Split(c.separator, buf.data(), c.firstOnly), c.count) << c.line;
        EXPECT_EQ(Tokens(t, buf.data()), c.tokens) << c.line;
    }
}

TEST(PTokenizerSplit, CommentsAndEmptyLines)
{
    PTokenizer t;
    // The comment mark stays set for the later splits in this test.
    t.SetComment("//");
    std::string a = "value 3 // the rest";
    EXPECT_EQ(t.Split(" ", a.data(), false), 2);
    EXPECT_EQ(Tokens(t, a.data()), (List{"value", "3"}));

    for (const char* empty : {"", "    ", "   // only a comment"})
    {
        std::string b = empty;
        EXPECT_EQ(t.Split(" ", b.data(), false), 0) << '"' << empty << '"';
        EXPECT_EQ(t.Next(b.data()), nullptr);
    }
    // Tabs are not blanks for the emptiness test.
    std::string tab = "\t";
    EXPECT_TRUE(t.StripComment(tab.data()));
    // A null line gives -1, which differs from the 0 of a line without tokens.
    EXPECT_EQ(t.Split(" ", nullptr, false), -1);
}

TEST(PTokenizerSplit, SplitAnyKeepsQuotedGroups)
{
    // The quotes string names the opening and the closing character. The opening one is dropped,
    // but with a bracket pair the closing one stays in the token: "1, 2)". Nested pairs are
    // counted, so the group in "f ((a b) c) d" ends at the outer bracket, and an unclosed group
    // runs to the end of the line.
    const struct
    {
        const char* line;
        const char* quotes;
        List tokens;
    } cases[] = {
        {"scale (1, 2) 3", "()", {"scale", "1, 2)", "3"}},
        {"f ((a b) c) d", "()", {"f", "(a b) c)", "d"}},
        {"say \"hello world\", ok", "\"\"", {"say", "hello world", "ok"}},
        {"a,b c", nullptr, {"a", "b", "c"}},
        {"open (never closed", "()", {"open", "never closed"}},
    };
    for (const auto& c : cases)
    {
        std::string buf = c.line;
        PTokenizer t;
        EXPECT_EQ(t.SplitAny(" ,", buf.data(), c.quotes), static_cast<i32>(c.tokens.size()))
            << c.line;
        EXPECT_EQ(Tokens(t, buf.data()), c.tokens) << c.line;
    }
}

TEST(PTokenizerSplit, ConstructSplitsAndCountsDown)
{
    std::string buf = "one two three";
    PTokenizer t(" ", buf.data());
    EXPECT_EQ(t.TokenCount(), 3);
    t.Next(buf.data());
    // TokenCount tells how many tokens are left, not how many were found.
    EXPECT_EQ(t.TokenCount(), 2);
    // Counts runs of non-zero bytes within the given 6, so the two adjacent zeros do not add an
    // empty token.
    EXPECT_EQ(PTokenizer::CountTokens("a\0\0b\0c", 6), 3);
}

TEST(PKeywordLookup, LookupByName)
{
    const PKeyword table[] = {{"texture", 3}, {"Blend", 7}, {"texture", 9}};
    u32 v = 99;
    EXPECT_TRUE(LookupKeyword(&v, "TEXTURE", table, 3, true));
    // With duplicate names the earlier entry wins, giving 3 and not 9.
    EXPECT_EQ(v, 3u);
    EXPECT_FALSE(LookupKeyword(&v, "TEXTURE", table, 3, false));
    // A failed lookup overwrites the output with 0, so a default placed there beforehand is lost.
    EXPECT_EQ(v, 0u);
    EXPECT_TRUE(LookupKeyword(&v, "Blend", table, 3, false));
    EXPECT_EQ(v, 7u);
    EXPECT_FALSE(LookupKeyword(&v, "blends", table, 3, true));
    EXPECT_FALSE(LookupKeyword(&v, nullptr, table, 3, true));
    EXPECT_FALSE(LookupKeyword(&v, "blend", nullptr, 3, true));

    // A name filling all 40 bytes without a terminator is compared within them.
    PKeyword full[1] = {};
    for (char& ch : full[0].name)
        ch = 'k';
    full[0].value = 5;
    EXPECT_TRUE(LookupKeyword(&v, std::string(40, 'K').c_str(), full, 1, true));
    // One character more than the field holds must not match on its first 40.
    EXPECT_FALSE(LookupKeyword(&v, std::string(41, 'k').c_str(), full, 1, true));
}
} // namespace
