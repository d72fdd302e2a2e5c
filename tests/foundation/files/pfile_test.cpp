/*
 * Checks PFile over real files and over memory. File access goes through static hooks for open,
 * close, read, write, seek and existence; the fixture puts them back after each test, and a file
 * keeps the read function that was installed when it was opened. Memory streams come in two forms:
 * without a length they only follow a cursor, with one they clamp reads and writes and can report
 * their size and the bytes remaining.
 */
#include "pfile.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
class PFileTest : public testing::Test
{
protected:
    // The hooks are static, so one left installed would change the tests that run later. Null open
    // and close hooks select the built-in open and close.
    void TearDown() override
    {
        PFile::SetOpenCloseHooks(nullptr, nullptr);
        PFile::SetReadWriteHooks(FileReadDefault, FileWriteDefault);
        PFile::SetSeekHook(FileSeekDefault);
        PFile::SetExistsHook(FileExistsDefault);
    }
    std::string Path(const char* name) const { return m_dir / name; }
    // Reads through the standard library and not PFile, so that a fault in PFile cannot hide
    // itself.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void WriteFile(const std::string& path, const char* text, u32 mode)
    {
        PFile f;
        ASSERT_TRUE(f.Open(path.c_str(), mode));
        f.Write(text, static_cast<u32>(std::strlen(text)));
        EXPECT_TRUE(f.Close());
    }

    qxtest::TempDir m_dir;
};

TEST_F(PFileTest, ModesTruncateAndAppend)
{
    const std::string path = Path("modes.bin");
    struct Step
    {
        u32 mode;
        const char* text;
        const char* after;
    };
    // The steps run in order on one file, and each result depends on the one before: "+tail" is
    // appended to the "new" left by the second step. The W modes start from an empty file, the A
    // modes add at the end.
    const Step steps[] = {
        {PFile::MODE_WB, "first", "first"},      {PFile::MODE_WB, "new", "new"},
        {PFile::MODE_A, "+tail", "new+tail"},    {PFile::MODE_A_PLUS, "!", "new+tail!"},
        {PFile::MODE_WB_PLUS, "reset", "reset"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.mode);
        WriteFile(path, s.text, s.mode);
        EXPECT_EQ(Contents(path), s.after);
    }
    PFile f;
    ASSERT_TRUE(f.Open(path.c_str(), PFile::MODE_RB));
    // The sixth byte stays zero and ends the string for the comparison.
    char buffer[6] = {};
    f.Read(buffer, 5);
    EXPECT_STREQ(buffer, "reset");
    f.Close();
}

TEST_F(PFileTest, OpenFailuresAndClose)
{
    PFile f;
    EXPECT_FALSE(f.Open(Path("missing.bin").c_str(), PFile::MODE_RB));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Close());
    // An unknown mode number and a null name are both refused.
    EXPECT_FALSE(f.Open(Path("x.bin").c_str(), 9));
    EXPECT_FALSE(f.Open(nullptr, PFile::MODE_RB));
    // Operations on a closed file do nothing.
    char c = 'q';
    f.Read(&c, 1);
    f.Write(&c, 1);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(f.Seek(0, PFile::SEEK_CODE_SIZE), 0);
}

// Size and position queries return their value; codes that move return 0. The position goes from 3
// to 4 after a read, to 6 by the relative seek, to 7 after a read, to 8 from the end, and to 9
// after the last read.
TEST_F(PFileTest, SeekCodes)
{
    const std::string path = Path("seek.bin");
    WriteFile(path, "0123456789", PFile::MODE_WB);
    PFile f;
    ASSERT_TRUE(f.Open(path.c_str(), PFile::MODE_RB));
    char c = 0;
    EXPECT_EQ(f.Seek(3, PFile::SEEK_CODE_START), 0);
    EXPECT_EQ(f.Seek(0, PFile::SEEK_CODE_SIZE), 10);
    EXPECT_EQ(f.Seek(0, PFile::SEEK_CODE_POSITION), 3); // the size query keeps the position
    f.Read(&c, 1);
    EXPECT_EQ(c, '3');
    EXPECT_EQ(f.Seek(2, PFile::SEEK_CODE_CURRENT), 0);
    f.Read(&c, 1);
    EXPECT_EQ(c, '6');
    EXPECT_EQ(f.Seek(-2, PFile::SEEK_CODE_END), 0);
    f.Read(&c, 1);
    EXPECT_EQ(c, '8');
    // An unknown code returns 0 and leaves the position alone, as the next line shows.
    EXPECT_EQ(f.Seek(0, 99), 0);
    EXPECT_EQ(f.Seek(0, PFile::SEEK_CODE_POSITION), 9);
    f.Close();
}

TEST_F(PFileTest, ExistsDefault)
{
    const std::string path = Path("here.txt");
    WriteFile(path, "x", PFile::MODE_WB);
    EXPECT_TRUE(g_fileExistsHook(path.c_str()));
    EXPECT_FALSE(g_fileExistsHook(Path("gone.txt").c_str()));
    EXPECT_FALSE(g_fileExistsHook(nullptr));
}

// The hooks are plain functions with no context argument, so what they record has to be static.
// Tests reset the counters they use before they start.
struct HookLog
{
    static inline int reads = 0;
    static inline std::string openedName;
    static inline u32 openedMode = 0;
    static inline int closes = 0;
};

// Counts the call and passes it on, so the data is still really read.
u32 CountingRead(u32 length, void* buffer, u32* error, PFileHandle handle)
{
    HookLog::reads++;
    return FileReadDefault(length, buffer, error, handle);
}

// Records the name and mode but opens an unnamed temporary file, so names that do not exist on
// disk can be used. RecordingClose must be installed with it to release the handle.
PFileHandle RecordingOpen(const char* name, u32 mode)
{
    HookLog::openedName = name;
    HookLog::openedMode = mode;
    return std::tmpfile();
}

void RecordingClose(PFileHandle handle)
{
    HookLog::closes++;
    std::fclose(static_cast<FILE*>(handle));
}

TEST_F(PFileTest, HooksAreCopiedAtOpen)
{
    const std::string path = Path("hooks.bin");
    WriteFile(path, "abcd", PFile::MODE_WB);
    HookLog::reads = 0;
    // Installed before Open and replaced right after it. The count can reach 1 only if the open
    // file holds its own copy of the hook.
    PFile::SetReadWriteHooks(CountingRead, FileWriteDefault);
    PFile f;
    ASSERT_TRUE(f.Open(path.c_str(), PFile::MODE_RB));
    PFile::SetReadWriteHooks(FileReadDefault, FileWriteDefault);
    char buffer[4];
    f.Read(buffer, 0);
    EXPECT_EQ(HookLog::reads, 0); // length 0 never reaches the read function
    f.Read(buffer, 2);
    EXPECT_EQ(HookLog::reads, 1); // the file keeps the function it was opened with
    f.Close();
}

TEST_F(PFileTest, OpenAndCloseHooksSeeTheNameUnchanged)
{
    HookLog::closes = 0;
    PFile::SetOpenCloseHooks(RecordingOpen, RecordingClose);
    PFile f;
    ASSERT_TRUE(f.Open("/qx/data/info.sga", PFile::MODE_WB_PLUS));
    EXPECT_EQ(HookLog::openedName, "/qx/data/info.sga");
    EXPECT_EQ(HookLog::openedMode, PFile::MODE_WB_PLUS);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(HookLog::closes, 1);
}

TEST_F(PFileTest, NoOpenHookPassesSlashNamesToTheBufferedOpen)
{
    PFile f;
    // An absolute path works as spelled.
    const std::string path = Path("abs.bin");
    WriteFile(path, "z", PFile::MODE_WB);
    // Makes sure the temporary path is absolute; otherwise the open below would not exercise a
    // name with a leading slash.
    ASSERT_EQ(path[0], '/');
    EXPECT_TRUE(f.Open(path.c_str(), PFile::MODE_RB));
    f.Close();
    EXPECT_FALSE(f.Open("/qx-fcore-no-such-root/file", PFile::MODE_RB));
}

TEST_F(PFileTest, DestructorClosesAnOpenFile)
{
    HookLog::closes = 0;
    PFile::SetOpenCloseHooks(RecordingOpen, RecordingClose);
    {
        // The inner block ends without a Close, so the single recorded close comes from the
        // destructor.
        PFile f;
        ASSERT_TRUE(f.Open("anything", PFile::MODE_WB));
    }
    EXPECT_EQ(HookLog::closes, 1);
}

TEST(PFileMemory, ReadAdvancesTheCursor)
{
    u8 data[] = {1, 2, 3, 4, 5, 6};
    PFile f;
    // A kind other than KIND_MEMORY is refused.
    EXPECT_FALSE(f.OpenMemory(3, PFile::DIRECTION_READ, data));
    ASSERT_TRUE(f.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, data));
    u8 out[3] = {};
    f.Read(out, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    // The cursor stands at 2 after the first read, so this one returns 3, 4, 5 and leaves it at 5.
    f.Read(out, 3);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 5);
    EXPECT_EQ(f.MemoryPosition(), 5u);
    // A read stream has no write function.
    f.Write(out, 1);
    EXPECT_EQ(data[5], 6);
    // No length was given, so the size query answers 0. The step back by one puts the cursor at 4,
    // where the value is 5.
    EXPECT_EQ(f.Seek(0, PFile::SEEK_CODE_SIZE), 0);
    EXPECT_EQ(f.Seek(-1, PFile::SEEK_CODE_CURRENT), 0);
    f.Read(out, 1);
    EXPECT_EQ(out[0], 5);
    EXPECT_TRUE(f.Close());
}

TEST(PFileMemory, WriteFillsTheBuffer)
{
    char buffer[8] = {};
    PFile f;
    ASSERT_TRUE(f.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_WRITE, buffer));
    f.Write("abc", 3);
    f.Write("de", 2);
    EXPECT_STREQ(buffer, "abcde");
    // A write stream has no read function, so the byte must keep its value.
    char out = 'q';
    f.Read(&out, 1);
    EXPECT_EQ(out, 'q');
    f.Close();
}

TEST(PFileMemory, BoundedStreamClampsReadsAndWrites)
{
    u8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    PFile f;
    ASSERT_TRUE(f.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, data, 5));
    u8 out[8];
    // The filler shows that the part of a read beyond the end is zeroed: the second read stores
    // the one byte left and clears the other three.
    std::memset(out, 0xEE, sizeof(out));
    f.Read(out, 4);
    f.Read(out + 4, 4); // only one byte is left
    const u8 expected[8] = {1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);
    EXPECT_EQ(f.MemoryPosition(), 5u);
    EXPECT_EQ(f.Seek(0, PFile::SEEK_CODE_SIZE), 5);
    EXPECT_EQ(f.Seek(2, PFile::SEEK_CODE_START), 0);
    EXPECT_EQ(f.Seek(0, PFile::SEEK_CODE_POSITION), 2);
    // From position 2 this would land on 12, past the limit of 5, so the seek fails.
    EXPECT_EQ(f.Seek(10, PFile::SEEK_CODE_CURRENT), -1);
    EXPECT_EQ(f.Seek(-1, PFile::SEEK_CODE_END), 0);
    f.Read(out, 1);
    EXPECT_EQ(out[0], 5);
    f.Close();

    // The sixth byte is a guard: only five of the eight bytes offered may be stored.
    u8 sink[6] = {0, 0, 0, 0, 0, 0x77};
    ASSERT_TRUE(f.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_WRITE, sink, 5));
    f.Write("abcdefgh", 8);
    EXPECT_EQ(std::memcmp(sink, "abcde", 5), 0);
    EXPECT_EQ(sink[5], 0x77);
    f.Close();
}

// A null buffer is accepted only with an explicit length of 0. Reads from it give zeros.
TEST(PFileMemory, ZeroLengthStream)
{
    PFile f;
    ASSERT_TRUE(f.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, nullptr, 0));
    u8 out[2] = {9, 9};
    f.Read(out, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(f.Seek(0, PFile::SEEK_CODE_SIZE), 0);
    f.Close();
    EXPECT_FALSE(f.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, nullptr, 4));
    EXPECT_FALSE(f.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, nullptr));
}
} // namespace

TEST(PFileMemory, RemainingBytesOfABoundedStream)
{
    u8 data[6] = {1, 2, 3, 4, 5, 6};
    PFile f;
    EXPECT_FALSE(f.IsBoundedMemory());
    EXPECT_EQ(f.MemoryRemaining(), 0u);

    ASSERT_TRUE(f.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, data, 6));
    EXPECT_TRUE(f.IsBoundedMemory());
    EXPECT_EQ(f.MemoryRemaining(), 6u);
    // Large enough for both 4-byte requests, though the second finds only two bytes left.
    u8 out[8];
    f.Read(out, 4);
    EXPECT_EQ(f.MemoryRemaining(), 2u);
    f.Read(out, 4); // clamped: nothing is left afterwards
    EXPECT_EQ(f.MemoryRemaining(), 0u);
    EXPECT_EQ(f.Seek(1, PFile::SEEK_CODE_START), 0);
    EXPECT_EQ(f.MemoryRemaining(), 5u);
    f.Close();
    EXPECT_EQ(f.MemoryRemaining(), 0u);

    // The unbounded form has no end to count to.
    ASSERT_TRUE(f.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, data));
    EXPECT_TRUE(f.IsMemory());
    EXPECT_FALSE(f.IsBoundedMemory());
    EXPECT_EQ(f.MemoryRemaining(), 0u);
}
