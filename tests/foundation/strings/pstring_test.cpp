/*
 * Pins down the behaviour of PString: how empty text is represented, comparison, path splitting,
 * searching, formatting, in-place editing and where its storage comes from. An empty string holds
 * no buffer at all, so CStr(false) gives null while CStr(true) gives "". Many operations write
 * into an output string, which may be the source itself. Several results follow conventions that
 * callers have to know, such as inclusive end indexes and a comparison sign that differs from
 * strcmp.
 */
#include "ppagedallocator.h"
#include "pstring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Text(const PString& s)
{
    // Passing true turns a missing buffer into "", so std::string is not built from a null
    // pointer.
    return s.CStr(true);
}

TEST(PString, EmptyStringsHoldNoText)
{
    PString none;
    PString fromEmpty("");
    PString fromNull(nullptr);
    for (const PString* s : {&none, &fromEmpty, &fromNull})
    {
        EXPECT_EQ(s->CStr(false), nullptr);
        EXPECT_STREQ(s->CStr(true), "");
        EXPECT_EQ(s->Length(), 0);
        EXPECT_TRUE(s->IsEmpty());
    }
    PString sub;
    // A range whose first index lies after its last one yields the empty state, not a one-byte
    // buffer.
    PString("abcdef").Substring(sub, 3, 2);
    EXPECT_EQ(sub.CStr(false), nullptr);
}

TEST(PString, EmptyIsEqualToNothing)
{
    PString a, b;
    // An empty string is unequal even to another empty one, so test for emptiness with IsEmpty
    // rather than ==.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == PString("x"));
    EXPECT_TRUE(PString("x") == PString("x"));
    EXPECT_FALSE(PString("x") == PString("xy"));
}

TEST(PString, CompareTable)
{
    // The sign is not that of strcmp: where characters differ, a smaller self gives 1 ("abc"
    // against "abd"). Where one text is a prefix of the other, the longer self gives 1 ("abc"
    // against "ab"). An empty self gives 1 even against "", and a null other gives -1. The "\x80"
    // row shows characters compared as signed: -128 lies below 'a', hence 1.
    struct Case
    {
        const char* self;
        const char* other;
        int expected;
    };
    const Case cases[] = {
        {"abc", "abc", 0},   {"abc", "abd", 1}, {"abc", "abb", -1}, {"abc", "ab", 1},
        {"abc", "abcd", -1}, {"", "abc", 1},    {"", "", 1},        {"abc", nullptr, -1},
        {"\x80", "a", 1},    {"abc", "", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.self << " vs " << (c.other ? c.other : "null"));
        EXPECT_EQ(PString(c.self).Compare(c.other), c.expected);
    }
    EXPECT_EQ(PString("Hello").CompareNoCase("hELLO"), 0);
    EXPECT_EQ(PString("abc").CompareNoCase("ABD"), 1);
}

TEST(PString, PathHelpersTable)
{
    // The last dot is looked for in the whole path, so "a/b.c/d" has the extension "c/d" and
    // strips to "a/b". A slash or dot at index 0 does not count as a separator, which leaves
    // "/top" and ".hidden" whole. Without a dot, Extension returns the full path, and without a
    // slash, Directory returns ".".
    struct Case
    {
        const char* path;
        const char* fileName;
        const char* directory;
        const char* stripped;
        const char* extension;
        const char* stem;
    };
    const Case cases[] = {
        {"/qx/data/vis.ini", "vis.ini", "/qx/data", "/qx/data/vis", "ini", "vis"},
        {"readme", "readme", ".", "readme", "readme", "readme"},
        {"/top", "/top", ".", "/top", "/top", "/top"},
        {".hidden", ".hidden", ".", ".hidden", ".hidden", ".hidden"},
        {"a/b.c/d", "d", "a/b.c", "a/b", "c/d", "d"},
        {"rom.bin", "rom.bin", ".", "rom", "bin", "rom"},
        {"dir/", "", "dir", "dir/", "dir/", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const PString path(c.path);
        // One output string serves all the helpers, so each call must replace what the previous
        // one left there.
        PString out;
        path.FileName(out);
        EXPECT_EQ(Text(out), c.fileName);
        path.Directory(out);
        EXPECT_EQ(Text(out), c.directory);
        path.StripExtension(out);
        EXPECT_EQ(Text(out), c.stripped);
        path.Extension(out);
        EXPECT_EQ(Text(out), c.extension);
        path.Stem(out);
        EXPECT_EQ(Text(out), c.stem);
    }
    PString empty, out("x");
    empty.Directory(out);
    EXPECT_EQ(Text(out), ".");
}

TEST(PString, PathHelpersMayWriteIntoThemselves)
{
    PString s("/qx/data/vis.ini");
    // Source and destination share one buffer here, so the helper must not lose the source text
    // before it has copied the part it needs.
    s.FileName(s);
    EXPECT_EQ(Text(s), "vis.ini");
    s.Stem(s);
    EXPECT_EQ(Text(s), "vis");
}

TEST(PString, SearchesTable)
{
    const PString s("a/b/c.d");
    // Indexes in "a/b/c.d": the slashes are at 1 and 3, the dot at 5, and the length is 7.
    EXPECT_EQ(s.FindChar('/'), 1);
    EXPECT_EQ(s.FindChar('/', 2), 3);
    EXPECT_EQ(s.FindChar('x'), -1);
    EXPECT_EQ(s.FindChar('a', 100), -1);
    EXPECT_EQ(s.Find("b/"), 2);
    EXPECT_EQ(s.Find("a", 7), -1);
    EXPECT_EQ(s.Find("zz"), -1);
    EXPECT_EQ(s.ReverseFindChar('/'), 3);
    // The reverse search starts at the given index and walks down, so from 2 it finds the slash at
    // 1.
    EXPECT_EQ(s.ReverseFindChar('/', 2), 1);
    EXPECT_EQ(s.ReverseFindChar('a'), -1); // index 0 is never examined
    EXPECT_EQ(s.ReverseFindChar('/', 0), -1);
    const PString empty;
    EXPECT_EQ(empty.FindChar('a'), -1);
    EXPECT_EQ(empty.Find("a"), -1);
    EXPECT_EQ(empty.ReverseFindChar('a'), -1);
}

TEST(PString, FormatIsBounded)
{
    PString s;
    s.Format("%d-%s", 42, "x");
    EXPECT_EQ(Text(s), "42-x");

    const std::string longText(10000, 'q');
    // The text would be 10004 characters long but is cut to FORMAT_BUFFER_SIZE - 1, leaving room
    // for the terminator. The comparison below expects the cut to fall inside the run of q's, so
    // none of "tail" survives.
    s.Format("%s%s", longText.c_str(), "tail");
    EXPECT_EQ(s.Length(), static_cast<i32>(PString::FORMAT_BUFFER_SIZE) - 1);
    EXPECT_EQ(Text(s), longText.substr(0, PString::FORMAT_BUFFER_SIZE - 1));

    // An empty result drops the old buffer, so the string is truly empty afterwards.
    s.Format("%s", "");
    EXPECT_EQ(s.CStr(false), nullptr);
}

TEST(PString, SelfAssignmentKeepsTheText)
{
    PString s("keep me");
    s.Assign(s);
    EXPECT_EQ(Text(s), "keep me");
    s.Assign(s.CStr());
    EXPECT_EQ(Text(s), "keep me");
    // The argument points into the string's own buffer: offset 5 of "keep me" is "me". The text
    // has to be moved or copied before that buffer is overwritten or released.
    s.Assign(s.CStr() + 5);
    EXPECT_EQ(Text(s), "me");
    s.AssignPath(s.CStr());
    EXPECT_EQ(Text(s), "me");
    s.Append(s);
    EXPECT_EQ(Text(s), "meme");
    // Appending its own characters must read the old length once, or the copy would chase its own
    // growing end.
    s.Append(s.CStr());
    EXPECT_EQ(Text(s), "memememe");
    PString& alias = s;
    s = alias;
    EXPECT_EQ(Text(s), "memememe");
}

TEST(PString, AssignReusesALongEnoughBuffer)
{
    PString s("a longer text");
    const char* before = s.CStr();
    s.Assign(PString("short"));
    // The same pointer shows that the shorter text was written into the existing buffer, so a
    // pointer taken from CStr earlier now sees the new text.
    EXPECT_EQ(s.CStr(), before);
    EXPECT_EQ(s.Length(), 5);
    s.Assign(PString("now a much longer text than before"));
    EXPECT_NE(s.CStr(), before);
    EXPECT_EQ(Text(s), "now a much longer text than before");
    // Assigning an empty string gives no text back, even though a buffer was held before.
    s.Assign(PString());
    EXPECT_EQ(s.CStr(false), nullptr);
}

TEST(PString, TextsComeFromTheStringPool)
{
    PPagedAllocator& pool = PString::Pool();
    // The pool is shared by the process, so the count is compared with its value at the start
    // rather than with a fixed number.
    const u32 before = pool.AllocCount();
    {
        PString a("pooled"), b(a), c(a, b);
        EXPECT_EQ(Text(c), "pooledpooled");
        // Three strings take three allocations: the copy b has its own text and does not share
        // that of a.
        EXPECT_EQ(pool.AllocCount(), before + 3);
    }
    char* joined = PString::Concat("ab", nullptr);
    EXPECT_STREQ(joined, "ab");
    // Concat returns raw pool text that the caller must hand back through ReleaseText. Two empty
    // inputs give null, which leaves nothing to release.
    PString::ReleaseText(joined);
    EXPECT_EQ(PString::Concat("", nullptr), nullptr);
}

TEST(PString, InPlaceEditsKeepTheLength)
{
    PString s("xxabcxx");
    // The return values differ: TrimRight gives the index of the last character kept (4 for
    // "xxabc"), TrimLeft the new length (3 for "abc"). Both give -1 when no text remains or there
    // was none.
    EXPECT_EQ(s.TrimRight('x'), 4);
    EXPECT_EQ(Text(s), "xxabc");
    EXPECT_EQ(s.TrimLeft('x'), 3);
    EXPECT_EQ(Text(s), "abc");
    EXPECT_EQ(s.TrimLeft('q'), 3);
    // InsertChar returns the index just after the inserted character; a position past the end is
    // clamped, so 99 appends at 4 and returns 5.
    EXPECT_EQ(s.InsertChar('-', 1), 2);
    EXPECT_EQ(Text(s), "a-bc");
    EXPECT_EQ(s.InsertChar('!', 99), 5);
    EXPECT_EQ(Text(s), "a-bc!");
    s.DeleteAt(1);
    s.DropLast();
    EXPECT_EQ(Text(s), "abc");
    EXPECT_EQ(s.Length(), 3);

    PString r("a.b.c.d");
    // The second argument is a start index, not a limit: the dot at 1 stays, those at 3 and 5 go,
    // and the result is the number removed.
    EXPECT_EQ(r.RemoveChar('.', 2), 2);
    EXPECT_EQ(Text(r), "a.bcd");
    EXPECT_EQ(r.Length(), 5);

    PString all("xxx");
    EXPECT_EQ(all.TrimRight('x'), -1);
    EXPECT_EQ(all.CStr(false), nullptr);
    PString none;
    EXPECT_EQ(none.TrimRight('x'), -1);
    EXPECT_EQ(none.TrimLeft('x'), -1);
    EXPECT_EQ(none.InsertChar('z', 0), 1);
    EXPECT_EQ(Text(none), "z");

    PString path("a\\b\\c");
    EXPECT_EQ(path.ToSlashes(), 2);
    EXPECT_EQ(Text(path), "a/b/c");
    EXPECT_EQ(path.ToBackslashes(), 2);
    PString mixed("MiXeD 1");
    mixed.ToUpper();
    EXPECT_EQ(Text(mixed), "MIXED 1");
    mixed.ToLower();
    EXPECT_EQ(Text(mixed), "mixed 1");
}

TEST(PString, QueriesTable)
{
    EXPECT_EQ(PString("123abc").ToInt(), 123);
    // A minus sign is not a digit, so conversion stops at once with 0.
    EXPECT_EQ(PString("-5").ToInt(), 0);
    EXPECT_EQ(PString().ToInt(), 0);
    EXPECT_TRUE(PString("/qx").IsAbsolute());
    EXPECT_TRUE(PString("c:x").IsAbsolute());
    EXPECT_FALSE(PString("qx/a").IsAbsolute());
    EXPECT_FALSE(PString().IsAbsolute());
    // Filled with z so that a missing terminator would show up in the string comparison.
    char out[8] = "zzzzzzz";
    EXPECT_EQ(PString("abc").CopyTo(out), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(PString().CopyTo(out), -1);
    // With an argument, Length measures that text and ignores the string's own.
    EXPECT_EQ(PString().Length("four"), 4);
}

TEST(PString, SubstringBounds)
{
    const PString s("abcdef");
    struct Case
    {
        int first, last;
        const char* expected;
    };
    // Both ends are inclusive. A last index equal to the length is still accepted, so {3, 6} gives
    // "def", but one past that, a negative first or a first at the length gives an empty result.
    const Case cases[] = {{0, 2, "abc"}, {2, 5, "cdef"}, {3, 6, "def"}, {4, 4, "e"},
                          {4, 3, ""},    {-1, 2, ""},    {2, 7, ""},    {6, 6, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        PString out("old");
        s.Substring(out, c.first, c.last);
        EXPECT_EQ(Text(out), c.expected);
        EXPECT_EQ(out.Length(), static_cast<i32>(std::string(c.expected).size()));
    }
}
} // namespace
