// File attributes, folder search and the current directory against a temporary folder.
#include <win32/winbase.h>

#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Runs the Win32 file calls on real files in a temporary folder. The fixture builds a small Music
// folder with mixed-case names before each test, and some tests add files beside it. Search
// patterns go through Names, which runs one search from the first match to the close. Several
// paths use backslashes or another letter case on purpose, since the calls must still find the
// files.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The five bytes are the size that SearchGivesSizeAndKind expects.
        ASSERT_TRUE(dir.Write("Music/b.MP3", "12345"));
        ASSERT_TRUE(dir.Write("Music/A.txt", ""));
        ASSERT_TRUE(dir.Write("Music/c", ""));
        ASSERT_TRUE(dir.MakeDir("Music/sub"));
    }

    // Every name a search gives, in order; empty when it gives an invalid handle.
    std::vector<std::string> Names(const std::string& pattern)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data{};
        HANDLE search = FindFirstFileA(pattern.c_str(), &data);
        // A successful search pushes at least one name, so an empty result means that
        // FindFirstFileA itself failed.
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(data.cFileName);
        while (FindNextFileA(search, &data));
        EXPECT_FALSE(FindNextFileA(search, &data)); // stays at the end
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    qxtest::TempDir dir;
};

TEST_F(FilesTest, AttributesTellFoldersReadOnlyAndMissingFiles)
{
    ASSERT_TRUE(dir.Write("ro.ini", "x"));
    ASSERT_EQ(chmod((dir / "ro.ini").c_str(), 0444), 0);
    struct Case
    {
        std::string path;
        DWORD want;
    } cases[] = {
        {dir / "Music/A.txt", FILE_ATTRIBUTE_NORMAL},
        {dir / "music\\a.TXT", FILE_ATTRIBUTE_NORMAL}, // "\" and another case still find it
        {dir / "Music/sub", FILE_ATTRIBUTE_DIRECTORY},
        {dir / "ro.ini", FILE_ATTRIBUTE_READONLY},
        {dir / "missing.ini", INVALID_FILE_ATTRIBUTES},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), c.want) << c.path;
    EXPECT_EQ(GetFileAttributesA(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, ClearingReadOnlyLetsTheProfileWriterWriteAgain)
{
    const std::string file = dir / "qxpc.ini";
    ASSERT_TRUE(dir.Write("qxpc.ini", "[radio]\nstation1=a.pls\n"));
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_READONLY);
    // POSIX checks the folder, not the file, when a rename replaces a file, so a writer that works
    // by renaming must look at the file's mode to fail here.
    EXPECT_FALSE(WritePrivateProfileStringA("radio", "station1", "b.pls", file.c_str()));

    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(WritePrivateProfileStringA("radio", "station1", "b.pls", file.c_str()));
    EXPECT_FALSE(SetFileAttributesA((dir / "missing").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FilesTest, SearchMatchesLikeWindowsInUpperCaseOrder)
{
    const std::string music = dir / "Music";
    // The pattern *.* also returns c and sub, which have no dot, and *.*x* picks A.txt because an
    // x follows its dot. The last three rows want no handle: no match, no such folder, and no
    // pattern after the slash.
    struct Case
    {
        std::string pattern;
        std::vector<std::string> want;
    } cases[] = {
        {music + "\\*.*", {".", "..", "A.txt", "b.MP3", "c", "sub"}},
        {music + "/*", {".", "..", "A.txt", "b.MP3", "c", "sub"}},
        {music + "/*.mp3", {"b.MP3"}},
        {music + "/?.TXT", {"A.txt"}},
        {dir / "MUSIC\\*.*x*", {"A.txt"}},
        {music + "/*.ogg", {}},
        {dir / "nowhere/*.*", {}},
        {music + "/", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.pattern), c.want) << c.pattern;
}

TEST_F(FilesTest, SearchGivesSizeAndKind)
{
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA((dir / "Music/*.mp3").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    // Written just now: after 2020-01-01 (132223104000000000 ticks since 1601).
    const unsigned long long written =
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    // FILETIME counts 100 ns ticks, so the bound is 13222310400 seconds times 10000000.
    EXPECT_GT(written, 132223104000000000ull);
    FindClose(search);

    // Only sub starts with s, so the first result is the folder.
    search = FindFirstFileA((dir / "Music/s*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST_F(FilesTest, CurrentDirectoryFollowsTheLayerPathRules)
{
    qxtest::ScopedCurrentDir restore(dir.path());
    char real[PATH_MAX];
    // realpath removes symbolic links, which the temporary path may contain and the reported
    // current directory does not.
    ASSERT_NE(realpath((dir / "Music/sub").c_str(), real), nullptr);

    ASSERT_TRUE(SetCurrentDirectoryA("music\\SUB"));
    const std::string want = real;
    // A size of 0 asks for the room needed, terminator included: a 10-character path gives 11.
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    EXPECT_EQ(needed, want.size() + 1);
    std::vector<char> small(want.size());
    // One byte short, so the call reports the needed size again. On success it returns the length
    // without the terminator, which is smaller than the size passed.
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(small.size()), small.data()), needed);

    std::vector<char> buffer(needed);
    EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), want.size());
    EXPECT_EQ(std::string(buffer.data()), want);

    EXPECT_FALSE(SetCurrentDirectoryA("no-such-folder"));
    EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), want.size()); // unchanged
}

} // namespace
