// Private-profile reads and writes against files in a temporary directory.
#include <win32/winbase.h>

#include "support/base_tempdir.h"
#include "support/io_fifo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{

const char* const kSample = "; settings\r\n"
                            "[VideoMode]\r\n"
                            "  Width = 800  \r\n"
                            "height=600\r\n"
                            "width=1024\r\n"
                            "quoted=\"  spaced  \"\r\n"
                            "single='x'\r\n"
                            "bare\r\n"
                            "empty=\r\n"
                            "neg=-5\r\n"
                            "hex=0x1F\r\n"
                            "junk=12abc\r\n"
                            "[radio]\r\n"
                            "station1=.\\qx\\one.pls\r\n"
                            "[videomode]\r\n"
                            "width=1280\r\n";

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.Write("qxpc.ini", kSample)); }
    std::string File() const { return dir / "qxpc.ini"; }
    // The default dflt occurs nowhere in the sample, so getting it back means the lookup found
    // nothing. The check on n holds the rule that the returned count leaves out the terminator.
    std::string Get(const char* section, const char* key, const char* def = "dflt")
    {
        char buf[256];
        DWORD n = GetPrivateProfileStringA(section, key, def, buf, sizeof buf, File().c_str());
        EXPECT_EQ(n, std::string(buf).size());
        return buf;
    }
    qxtest::TempDir dir;
};

TEST_F(ProfileTest, ReadsStringsWithWindowsMatching)
{
    // Width has three candidates: 800, then 1024 lower in the same section, then 1280 in the
    // repeated section. Getting 800 shows that both searches stop at the first match.
    struct Case
    {
        const char* section;
        const char* key;
        const char* def;
        const char* want;
    } cases[] = {
        {"videomode", "width", "d", "800"},         // first section and first key win, trimmed
        {"VIDEOMODE", "HEIGHT", "d", "600"},        // names ignore case
        {"videomode", "quoted", "d", "  spaced  "}, // one pair of quotes removed
        {"videomode", "single", "d", "x"},
        {"videomode", "empty", "d", ""},          // present but empty is not the default
        {"videomode", "bare", "d", "d"},          // a line without "=" has no value
        {"videomode", "missing", "def  ", "def"}, // default loses trailing blanks
        {"videomode", "missing", nullptr, ""},
        {"nosuch", "width", "d", "d"},
        {"radio", "station1", "d", ".\\qx\\one.pls"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.key, c.def), c.want) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, ReadsIntegers)
{
    // Parsing stops at the first character that does not fit: 12abc gives 12, and text without a
    // leading number gives 0, not the default. An empty value does give the default. The return
    // type is unsigned, so -5 comes back as 4294967291.
    struct Case
    {
        const char* key;
        INT def;
        UINT want;
    } cases[] = {
        {"width", 7, 800},
        {"neg", 7, static_cast<UINT>(-5)},
        {"hex", 7, 31},
        {"junk", 7, 12},
        {"quoted", 7, 0},
        {"empty", 7, 7},
        {"missing", 20000, 20000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileIntA("videomode", c.key, c.def, File().c_str()), c.want)
            << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("radio", "x", 3, (dir / "absent.ini").c_str()), 3u);
}

TEST_F(ProfileTest, TruncatesAndListsNames)
{
    char buf[4];
    EXPECT_EQ(GetPrivateProfileStringA("videomode", "width", "", buf, sizeof buf, File().c_str()),
              3u);
    EXPECT_STREQ(buf, "800");
    // One byte too small for 600: two characters and the terminator fit, and the count is size -
    // 1.
    char two[3];
    EXPECT_EQ(GetPrivateProfileStringA("videomode", "height", "", two, sizeof two, File().c_str()),
              2u);
    EXPECT_STREQ(two, "60");

    char list[256];
    // A null section lists the section names, each ended by a zero byte, and a repeated section is
    // listed again: 10 + 6 + 10 = 26 bytes. The count leaves out the extra zero that closes the
    // list.
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, File().c_str());
    EXPECT_EQ(std::string(list, n), std::string("VideoMode\0radio\0videomode\0", 26));
    EXPECT_EQ(list[n], '\0');

    // A null key lists the keys of one section. Here n is 9, station1 and its zero, and the tenth
    // byte is the closing zero.
    n = GetPrivateProfileStringA("radio", nullptr, "", list, sizeof list, File().c_str());
    EXPECT_EQ(std::string(list, n + 1), std::string("station1\0\0", 10));

    char small[8]; // "VideoMode" does not fit: cut, two terminators, size - 2
    n = GetPrivateProfileStringA(nullptr, nullptr, "", small, sizeof small, File().c_str());
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(small, 8), std::string("VideoM\0\0", 8));
}

TEST_F(ProfileTest, NameListIsCutInsideBuffersOfEverySize)
{
    const std::string whole("VideoMode\0radio\0videomode\0", 26);
    // The list takes 26 bytes plus a closing zero, so 27 is the smallest size that holds it all.
    // At 26 the call keeps 24 bytes and two zeros, losing the last letter of videomode.
    for (DWORD size = 1; size <= whole.size() + 4; ++size)
    {
        // Heap buffer of the exact size, so that a write past it is seen.
        std::vector<char> buf(size, 'X');
        DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf.data(), size, File().c_str());
        SCOPED_TRACE(size);
        if (size > whole.size())
        {
            EXPECT_EQ(n, whole.size());
            EXPECT_EQ(std::string(buf.data(), n + 1), whole + '\0');
        }
        else if (size >= 2)
        {
            EXPECT_EQ(n, size - 2);
            EXPECT_EQ(std::string(buf.data(), n), whole.substr(0, n));
            // The buffer was filled with X, so these zeros can only come from the call.
            EXPECT_EQ(buf[size - 2], '\0');
            EXPECT_EQ(buf[size - 1], '\0');
        }
        else
        {
            // With one byte, size - 2 would wrap round in unsigned arithmetic, so this size needs
            // its own case.
            EXPECT_EQ(n, 0u);
            EXPECT_EQ(buf[0], '\0');
        }
    }
}

TEST_F(ProfileTest, WritesInPlaceAndAppends)
{
    std::string path = File();
    const char* f = path.c_str();
    // The four writes replace a value, add a key at the end of its section, add a section at the
    // end of the file, and delete a key with a null value. The replaced line keeps the file's
    // spelling, Width, but loses the blanks around name and value. Only the first width changes.
    EXPECT_TRUE(WritePrivateProfileStringA("VIDEOMODE", "WIDTH", "640", f));
    EXPECT_TRUE(WritePrivateProfileStringA("radio", "timeout", "5000", f));
    EXPECT_TRUE(WritePrivateProfileStringA("controllers", "autocenter", "1", f));
    EXPECT_TRUE(WritePrivateProfileStringA("videomode", "neg", nullptr, f));
    EXPECT_EQ(dir.Read("qxpc.ini"), "; settings\r\n"
                                    "[VideoMode]\r\n"
                                    "Width=640\r\n"
                                    "height=600\r\n"
                                    "width=1024\r\n"
                                    "quoted=\"  spaced  \"\r\n"
                                    "single='x'\r\n"
                                    "bare\r\n"
                                    "empty=\r\n"
                                    "hex=0x1F\r\n"
                                    "junk=12abc\r\n"
                                    "[radio]\r\n"
                                    "station1=.\\qx\\one.pls\r\n"
                                    "timeout=5000\r\n"
                                    "[videomode]\r\n"
                                    "width=1280\r\n"
                                    "[controllers]\r\n"
                                    "autocenter=1\r\n");
    // A null key removes the whole section. The width read afterwards shows that another section
    // survived.
    EXPECT_TRUE(WritePrivateProfileStringA("radio", nullptr, nullptr, f));
    EXPECT_EQ(Get("radio", "station1"), "dflt");
    EXPECT_EQ(Get("videomode", "width"), "640");
}

TEST_F(ProfileTest, CreatesFileOnFirstWriteAndRefusesLineBreaks)
{
    std::string path = dir / "new.ini";
    EXPECT_TRUE(WritePrivateProfileStringA("videomode", "width", "640", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("videomode", "height", "480", path.c_str()));
    EXPECT_EQ(dir.Read("new.ini"), "[videomode]\r\nwidth=640\r\nheight=480\r\n");

    // Written as given, each of these would change the structure of the file: the line break would
    // start a new section header, = would end the key at st, and ] would end the section name at
    // ra.
    EXPECT_FALSE(WritePrivateProfileStringA("radio", "station1", "a\n[videomode]", path.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("radio", "st=1", "a", path.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("ra]dio", "s", "a", path.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(dir.Read("new.ini"), "[videomode]\r\nwidth=640\r\nheight=480\r\n");
}

TEST_F(ProfileTest, KeepsUnixLineEndingsOfAnExistingFile)
{
    ASSERT_TRUE(dir.Write("unix.ini", "[a]\nx=1\n"));
    std::string path = dir / "unix.ini";
    // The added line follows the file's own line ending, while a newly created file gets CRLF.
    EXPECT_TRUE(WritePrivateProfileStringA("a", "y", "2", path.c_str()));
    EXPECT_EQ(dir.Read("unix.ini"), "[a]\nx=1\ny=2\n");
}

TEST_F(ProfileTest, FindsFileWithBackslashesAndOtherCase)
{
    ASSERT_TRUE(dir.Write("QX/Station1.PLS", "[playlist]\nNumberOfEntries=3\n"));
    qxtest::ScopedCurrentDir cd(dir.path());
    EXPECT_EQ(GetPrivateProfileIntA("playlist", "numberofentries", 0, ".\\qx\\station1.pls"), 3u);
}

TEST_F(ProfileTest, ReadOnlyFileIsNotWritten)
{
    ASSERT_EQ(chmod(File().c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileStringA("videomode", "width", "1", File().c_str()));
    EXPECT_EQ(dir.Read("qxpc.ini"), kSample);
}

// A settings path naming a FIFO reads as a missing file at once and is never replaced.
TEST_F(ProfileTest, FifoReadsAsMissingAtOnceAndIsNotWritten)
{
    const std::string fifo = dir / "fifo.ini";
    ASSERT_TRUE(iotest::MakeFifo(fifo));
    char buf[16] = {};
    DWORD n = 99;
    // Opening a FIFO for reading normally blocks until something opens it for writing, so each
    // call runs under a check that it comes back.
    EXPECT_TRUE(iotest::ReturnsWithoutWaiting(fifo,
                                              [&] {
                                                  n = GetPrivateProfileStringA(
                                                      "videomode", "width", "dflt", buf, sizeof buf,
                                                      fifo.c_str());
                                              }));
    EXPECT_EQ(std::string(buf, n), "dflt");
    UINT width = 0;
    EXPECT_TRUE(iotest::ReturnsWithoutWaiting(
        fifo, [&] { width = GetPrivateProfileIntA("videomode", "width", 7, fifo.c_str()); }));
    EXPECT_EQ(width, 7u);
    // Starts TRUE, so the check below holds only if the call ran and reported failure.
    BOOL wrote = TRUE;
    EXPECT_TRUE(iotest::ReturnsWithoutWaiting(
        fifo,
        [&] { wrote = WritePrivateProfileStringA("videomode", "width", "1", fifo.c_str()); }));
    EXPECT_FALSE(wrote);
    // A writer that replaced the path by renaming would leave a regular file here.
    struct stat st;
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ProfileTest, FileTooLargeToReadIsNotOverwritten)
{
    std::string big = "[videomode]\r\nwidth=640\r\n";
    // Adds 5 MiB of semicolons, one long comment line after a valid section. If the writer saved
    // from a partial read, the rest would be lost.
    big += std::string(5u << 20, ';');
    ASSERT_TRUE(dir.Write("big.ini", big));
    std::string path = dir / "big.ini";
    EXPECT_FALSE(WritePrivateProfileStringA("videomode", "width", "800", path.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("videomode", nullptr, nullptr, path.c_str()));
    // EXPECT_TRUE keeps a failure from printing both 5 MiB strings.
    EXPECT_TRUE(dir.Read("big.ini") == big);
}

TEST_F(ProfileTest, StructFormRoundTripsAndRejectsDamage)
{
    const BYTE guid[16] = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56,
                           0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xAB, 0xCD};
    std::string path = File();
    ASSERT_TRUE(WritePrivateProfileStructA("controllers", "playerone", guid, 16, path.c_str()));
    // Sixteen bytes become 32 hexadecimal digits plus two for a checksum, the low byte of their
    // sum: the bytes add up to 949, or 0x3B5, which leaves B5.
    EXPECT_EQ(Get("controllers", "playerone"), "7856341234127856010203040506ABCDB5");

    BYTE out[16] = {};
    EXPECT_TRUE(GetPrivateProfileStructA("CONTROLLERS", "PlayerOne", out, 16, path.c_str()));
    EXPECT_EQ(std::string(out, out + 16), std::string(guid, guid + 16));

    // Each row breaks one thing. Sixteen bytes need 32 + 2 = 34 digits, so leaving off the
    // checksum or asking for 15 bytes makes the length wrong.
    struct Case
    {
        const char* value;
        UINT size;
    } bad[] = {
        {"7856341234127856010203040506ABCDB6", 16}, // checksum off by one
        {"7856341234127856010203040506ABCD", 16},   // no checksum
        {"7856341234127856010203040506ABCDB5", 15}, // size differs
        {"7856341234127856010203040506ABCGB5", 16}, // not hexadecimal
    };
    for (const Case& c : bad)
    {
        ASSERT_TRUE(WritePrivateProfileStringA("controllers", "paddle", c.value, path.c_str()));
        BYTE keep[16];
        std::fill(std::begin(keep), std::end(keep), 0xEE);
        EXPECT_FALSE(GetPrivateProfileStructA("controllers", "paddle", keep, c.size, path.c_str()))
            << c.value;
        EXPECT_EQ(keep[0], 0xEE) << "a rejected value leaves the buffer alone";
    }
    // Lower-case digits are accepted, though the struct writer produces upper case.
    ASSERT_TRUE(WritePrivateProfileStringA("controllers", "paddle",
                                           "7856341234127856010203040506abcdb5", path.c_str()));
    EXPECT_TRUE(GetPrivateProfileStructA("controllers", "paddle", out, 16, path.c_str()));
}

} // namespace
