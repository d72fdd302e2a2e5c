/*
 * Exercises the line readers for memory, files and text cursors, and the tag file reader.
 * ReadLineMemory and ReadLineFile return a length, with a negative value at the end, while
 * NextTextLine returns whether more text follows. Loops over them therefore differ: the first kind
 * stops before storing, the second stores the line and then stops. PTagFile reads tag=value pairs
 * or plain values and moves through its file line by line.
 */
#include <gtest/gtest.h>

#include "pfile.h"
#include "plinereader.h"
#include "ptagfile.h"
#include "support/base_tempdir.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> MemoryLines(const std::string& text, i32 size = 64)
{
    std::vector<std::string> out;
    const char* cursor = text.data();
    i32 remaining = static_cast<i32>(text.size());
    std::vector<char> buf(static_cast<size_t>(size));
    i32 n;
    // A blank line returns 0, so the loop may end only on a negative result.
    while ((n = ReadLineMemory(&cursor, buf.data(), size, &remaining)) >= 0)
    {
        EXPECT_EQ(n, static_cast<i32>(std::string(buf.data()).size()));
        out.push_back(buf.data());
        // A cap, so that a reader which fails to advance gives a failed test instead of an endless
        // loop.
        if (out.size() > 100)
            break;
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(LineReaders, MemoryLines)
{
    // A final line break does not produce an extra empty line, and a lone CR at the end is
    // dropped.
    const struct
    {
        std::string text;
        Lines lines;
    } cases[] = {
        {"ab", {"ab"}},   {"ab\ncd\n", {"ab", "cd"}}, {"ab\r\ncd", {"ab", "cd"}},
        {"ab\r", {"ab"}}, {"\n\nx", {"", "", "x"}},   {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryLines(c.text), c.lines) << c.text;
    // A line longer than the buffer comes in pieces of size - 1.
    EXPECT_EQ(MemoryLines("abcdefg", 4), (Lines{"abc", "def", "g"}));
    // The count is respected even when the text goes on.
    const std::string text = "first\nsecond";
    const char* cursor = text.data();
    // The text is longer than the three bytes allowed, so the reader stops at "fir" without
    // meeting a break or a terminator.
    i32 remaining = 3;
    char buf[16];
    EXPECT_EQ(ReadLineMemory(&cursor, buf, 16, &remaining), 3);
    EXPECT_STREQ(buf, "fir");
    EXPECT_EQ(ReadLineMemory(&cursor, buf, 16, &remaining), -1);
}

TEST(LineReaders, FileAndBoundedMemoryStreamLines)
{
    const std::string text = "one\r\ntwo\nthree\r";
    qxtest::TempDir dir;
    ASSERT_TRUE(dir.Write("lines.txt", text));
    const std::string path = dir / "lines.txt";
    PFile file;
    ASSERT_TRUE(file.Open(path.c_str(), PFile::MODE_RB));
    // The memory stream takes a writable pointer to this copy, which has to outlive the reads
    // below.
    std::string copy = text;
    PFile memory;
    ASSERT_TRUE(memory.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, copy.data(),
                                  static_cast<u32>(copy.size())));
    for (PFile* f : {&file, &memory})
    {
        char buf[32];
        Lines got;
        while (ReadLineFile(*f, buf, 32) >= 0)
            got.push_back(buf);
        EXPECT_EQ(got, (Lines{"one", "two", "three"}));
        f->Close();
    }
    char buf[8] = "x";
    // The file was closed in the loop above; reading it reports the end and also clears the old
    // content of the buffer.
    EXPECT_EQ(ReadLineFile(file, buf, 8), -1);
    EXPECT_STREQ(buf, "");
}

Lines TextLines(const char* text, const char* comment, bool skipBlanks, i32 size = 64)
{
    Lines out;
    const char* cursor = text;
    std::vector<char> buf(static_cast<size_t>(size));
    bool more = true;
    while (more && out.size() < 100)
    {
        more = NextTextLine(&cursor, buf.data(), size, comment, skipBlanks);
        // Stored before more is tested, because the call that returns false still delivers the
        // last line.
        out.push_back(buf.data());
    }
    return out;
}

TEST(LineReaders, NextTextLine)
{
    // With skipBlanks set, leading blanks and tabs go, but the blank before a comment stays,
    // giving "b ".
    EXPECT_EQ(TextLines("a\r\n  b # c\n\tlast", "#", true), (Lines{"a", "b ", "last"}));
    // Unlike ReadLineMemory, text after a final break counts as one more, empty line.
    EXPECT_EQ(TextLines("  a\n", nullptr, false), (Lines{"  a", ""}));
    EXPECT_EQ(TextLines("", nullptr, false), (Lines{""}));
    // The rest of an overlong line is thrown away: "def" never appears, where ReadLineMemory would
    // return it as the next piece.
    EXPECT_EQ(TextLines("abcdef\ngh", nullptr, false, 4), (Lines{"abc", "gh"}));
}

TEST(LineReaders, NextTextLineWithoutTextEndsTheLoop)
{
    char buf[8];
    const char* none = nullptr;
    // A missing text, cursor or buffer returns false, which is what ends a caller's loop.
    EXPECT_FALSE(NextTextLine(&none, buf, 8, nullptr, false));
    EXPECT_FALSE(NextTextLine(nullptr, buf, 8, nullptr, false));
    const char* text = "x";
    EXPECT_FALSE(NextTextLine(&text, nullptr, 8, nullptr, false));
}

TEST(PTagFileRead, ReadsTagsAndValues)
{
    qxtest::TempDir dir;
    ASSERT_TRUE(dir.Write("tags.txt", "// header comment\n\n  name  =hello world\r\ncount=3 // "
                                      "trailing\nbroken\n   plain value  \n"));
    const std::string path = dir / "tags.txt";
    PTagFile tags;
    ASSERT_TRUE(tags.Open(path.c_str()));
    PString tag, value;
    ASSERT_TRUE(tags.ReadTag(tag, value));
    EXPECT_STREQ(tag.CStr(), "name");
    EXPECT_STREQ(value.CStr(), "hello world");
    EXPECT_EQ(tags.LineNumber(), 3u);
    ASSERT_TRUE(tags.ReadTag(tag, value));
    EXPECT_STREQ(tag.CStr(), "count");
    // Cutting the comment leaves the blank before it in the value.
    EXPECT_STREQ(value.CStr(), "3 ");
    // A line without '=' fails but is consumed: its text becomes the tag, and the next read moves
    // on to the following line.
    EXPECT_FALSE(tags.ReadTag(tag, value));
    EXPECT_STREQ(tag.CStr(), "broken");
    EXPECT_STREQ(value.CStr(), "NOVALUE");
    ASSERT_TRUE(tags.ReadValue(value));
    EXPECT_STREQ(value.CStr(), "plain value");
    // At the end of the file both outputs receive placeholder texts, which tells this failure
    // apart from a line without a value.
    EXPECT_FALSE(tags.ReadTag(tag, value));
    EXPECT_STREQ(tag.CStr(), "NOTAG");
    EXPECT_STREQ(value.CStr(), "NOVALUE");
    EXPECT_FALSE(tags.ReadValue(value));
    tags.Close();
    EXPECT_FALSE(tags.Open((dir / "absent.txt").c_str()));
}
} // namespace
