// The engine core's file hooks against a table of paths in a temporary directory.
#include "system/pdxwfilehooks.h"

#include "support/base_tempdir.h"
#include "support/io_fifo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

// Checks how FileOpenHook and FileExistsHook turn engine paths into files on disk. The fixture
// gives each test a fresh small tree with one-letter contents, and the test makes it the current
// directory before it calls a hook. Opening goes through modes for reading, writing and appending,
// and a handle that comes back is a stdio FILE that the caller closes. The last test puts a FIFO
// where a data file should be and needs both hooks to refuse it without waiting.
class FileHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Write("qx/data/info.sga", "A"));
        ASSERT_TRUE(dir.Write("qx/Audio/QX_SFX.fsb", "B"));
        ASSERT_TRUE(dir.Write("qxpc.ini", "C"));
        ASSERT_TRUE(dir.MakeDir("qx/data/sub"));
        // The "/qx/data/" in front is 9 characters: 9 + 247 = 256 and 9 + 248 = 257.
        ASSERT_TRUE(dir.Write("qx/data/" + std::string(247, 'c'), "D")); // "/qx/data/..." is 256
        ASSERT_TRUE(dir.Write("qx/data/" + std::string(248, 'c'), "E")); // and 257 characters
    }

    // The contents read through the hook, or "null" when it opened nothing.
    static std::string ReadThrough(const char* name)
    {
        std::FILE* f = static_cast<std::FILE*>(FileOpenHook(name, 0));
        if (!f)
            return "null";
        char buf[16] = {};
        std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        return std::string(buf, n);
    }

    qxtest::TempDir dir;
};

TEST_F(FileHooksTest, MapsEnginePathsToFilesUnderTheCurrentDirectory)
{
    qxtest::ScopedCurrentDir cd(dir.path());
    // The table keeps pointers into these two strings, so they have to outlive it.
    const std::string at256 = "/qx/data/" + std::string(247, 'c');
    const std::string at257 = "/qx/data/" + std::string(248, 'c');
    struct Case
    {
        const char* name;
        const char* contents; // "null" when nothing opens
        bool exists;
    } cases[] = {
        {"/qx/data/info.sga", "A", true},
        {"/QX/DATA/Info.SGA", "A", true},
        {"./qxpc.ini", "C", true},
        {"qxpc.ini", "C", true},
        {".\\qx\\audio\\qx_sfx.fsb", "B", true},
        {"/qx/data/missing.ini", "null", false},
        {"/qx/data/sub", "null", false}, // only regular files
        {"/qx/data", "null", false},
        {at256.c_str(), "D", true},
        {at257.c_str(), "null", false}, // over-long: no attempt, though the file exists
        {"", "null", false},
        {nullptr, "null", false},
    };
    for (const Case& c : cases)
    {
        const char* label = c.name ? c.name : "(null)";
        EXPECT_EQ(ReadThrough(c.name), c.contents) << label;
        // In this table a name exists exactly when it opens; a folder does neither.
        EXPECT_EQ(FileExistsHook(c.name), c.exists) << label;
    }
}

TEST_F(FileHooksTest, WritesKeepTheOnDiskSpellingOfFolders)
{
    qxtest::ScopedCurrentDir cd(dir.path());
    struct Case
    {
        const char* name;
        u32 mode;
        const char* data;
        const char* file;
        const char* want;
    } cases[] = {
        {"/QX/DATA/new.bin", 1, "xy", "qx/data/new.bin", "xy"},
        {"/qx/data/INFO.sga", 3, "Z", "qx/data/info.sga", "AZ"}, // append to the existing file
        {"/qx/data/info.sga", 1, "W", "qx/data/info.sga", "W"},  // truncates
    };
    // The rows build on each other: info.sga starts as "A", mode 3 makes it "AZ", and mode 1 then
    // cuts it to "W".
    for (const Case& c : cases)
    {
        std::FILE* f = static_cast<std::FILE*>(FileOpenHook(c.name, c.mode));
        ASSERT_NE(f, nullptr) << c.name;
        std::fputs(c.data, f);
        std::fclose(f);
        // Read back under the on-disk spelling, so data written to a second folder named "QX/DATA"
        // would not be found.
        EXPECT_EQ(dir.Read(c.file), c.want) << c.name;
    }
    EXPECT_EQ(FileOpenHook("/qx/data/info.sga", 5), nullptr);
    // A missing folder is not created for a write.
    EXPECT_EQ(FileOpenHook("/nodir/new.bin", 1), nullptr);
}

// A data path naming a FIFO fails at once in every mode, whether or not something holds its
// other end, and the FIFO stays what it was.
TEST_F(FileHooksTest, FifoGivenAsDataFileFailsAtOnce)
{
    qxtest::ScopedCurrentDir cd(dir.path());
    const std::string fifo = dir / "qx/data/vis.ini";
    ASSERT_TRUE(iotest::MakeFifo(fifo));
    for (bool peer : {false, true})
    {
        // Without a peer, a blocking open of a FIFO for one direction waits for the other end.
        // Holding it with O_RDWR supplies both ends, so a plain open would succeed at once; the
        // hook must refuse in that case too.
        const int other = peer ? open(fifo.c_str(), O_RDWR | O_NONBLOCK) : -1;
        for (u32 mode = 0; mode < 5; ++mode)
        {
            PFileHandle handle = nullptr;
            EXPECT_TRUE(iotest::ReturnsWithoutWaiting(
                fifo, [&] { handle = FileOpenHook("/qx/data/vis.ini", mode); }))
                << "mode " << mode << (peer ? " with a peer" : "");
            EXPECT_EQ(handle, nullptr) << "mode " << mode;
        }
        // Starts as true so that a call that did not assign it cannot pass.
        bool exists = true;
        EXPECT_TRUE(iotest::ReturnsWithoutWaiting(
            fifo, [&] { exists = FileExistsHook("/qx/data/vis.ini"); }));
        EXPECT_FALSE(exists);
        if (other >= 0)
            close(other);
    }
    struct stat st;
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
