// Runs the romrun tool on the assembled test programs and checks its lines and files.
#include "pnumeric.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
struct Result
{
    // The tool's exit code, or -1 when the pipe could not be opened or the process did not exit
    // normally.
    int status;
    std::vector<std::string> lines;
};

std::string Rom(const char* name)
{
    return std::string(QX_BINARY_DIR) + "/testroms/" + name + ".bin";
}

Result Romrun(const std::string& args)
{
    // The shell folds stderr into stdout, so error messages land in lines along with the normal
    // output.
    const std::string command =
        std::string(QX_BINARY_DIR) + "/tools/romrun/romrun " + args + " 2>&1";
    Result result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    // A line longer than the buffer arrives in pieces of up to 511 characters, each stored as its
    // own entry.
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
    {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        result.lines.push_back(text);
    }
    const int raw = pclose(pipe);
    // pclose returns a wait status, not the exit code, so it has to be unpacked before tests can
    // compare it with 1 or 2.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::vector<u8> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RomrunTool : public ::testing::Test
{
protected:
    qxtest::TempDir tmp;
    // Built from tmp, so it must stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path dir{tmp.path()};
};
} // namespace

TEST_F(RomrunTool, PrintsOneLinePerFrameWithTheFrameCrc)
{
    const Result r = Romrun(Rom("f8") + " --frames 3");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 3u);
    // The F8 program's frame: 96 rows of $44, 96 rows of $C4, 18 black rows of 160 bytes.
    std::vector<u8> frame(160 * 210, 0);
    std::fill(frame.begin(), frame.begin() + 96 * 160, 0x44);
    std::fill(frame.begin() + 96 * 160, frame.begin() + 192 * 160, 0xC4);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "frame 3 scanlines 262 crc %08x",
                  ~Crc32(160, 210, frame.data()));
    EXPECT_EQ(r.lines[2], expected);
    // The prefix is 22 characters long, up to the space before "crc", so frame 2's checksum is
    // left unchecked.
    EXPECT_EQ(r.lines[1].substr(0, 22), "frame 2 scanlines 262 ");
}

TEST_F(RomrunTool, WritesTheSoundAsWav)
{
    const std::filesystem::path wav = dir / "sound.wav";
    ASSERT_EQ(Romrun(Rom("sound") + " --frames 4 --wav " + wav.string()).status, 0);
    const std::vector<u8> bytes = ReadAll(wav);
    // A 44-byte header and 527 bytes of sound for each of the 4 frames: 2152 bytes.
    ASSERT_EQ(bytes.size(), 44u + 4 * 527);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    // The rate is stored little-endian at offset 24: 31000 is 0x7918, so the bytes are 18 79 00
    // 00.
    const u32 rate = bytes[24] | bytes[25] << 8 | bytes[26] << 16 | bytes[27] << 24;
    EXPECT_EQ(rate, 31000u);
    EXPECT_EQ(bytes[34], 8); // bits per sample
    // The last frame: channel 0 a square wave of 120 over channel 1 held at 64.
    for (size_t i = 44 + 3 * 527 + 1; i < bytes.size(); ++i)
    {
        // 64 is the held channel alone, and 184 is 64 + 120 while the square wave is high.
        EXPECT_TRUE(bytes[i] == 64 || bytes[i] == 184) << i;
        // The wave flips on every sample. The loop starts at 1626, the frame's second sample, so
        // that the one before it also belongs to the last frame.
        EXPECT_NE(bytes[i], bytes[i - 1]) << i;
    }
}

TEST_F(RomrunTool, WritesEveryKthFrameAsPng)
{
    ASSERT_EQ(Romrun(Rom("playfield") + " --frames 5 --png " + dir.string() + " --every 2").status,
              0);
    EXPECT_TRUE(std::filesystem::exists(dir / "frame000002.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "frame000004.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "frame000003.png"));
    const std::vector<u8> png = ReadAll(dir / "frame000004.png");
    // The signature takes 8 bytes, the chunk's length and type 8 more, then width and height 4
    // each, so offset 23 is the last one read below.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // Width and height in the header chunk.
    EXPECT_EQ(png[19], 160);
    // Both sizes are big-endian, so offsets 19 and 23 hold their low bytes, and 160 and 210 each
    // fit in one.
    EXPECT_EQ(png[23], 210);
}

TEST_F(RomrunTool, PropsAndTypeChooseTheScheme)
{
    // The F8 program run as a 4 KB cartridge shows only its first bank, which never draws.
    const Result asF8 = Romrun(Rom("f8") + " --frames 3");
    const Result as4K = Romrun(Rom("f8") + " --frames 3 --type 4K");
    ASSERT_EQ(as4K.status, 0);
    // Both lines are for frame 3, so they can differ only after the frame number.
    EXPECT_NE(asF8.lines[2], as4K.lines[2]);

    const std::filesystem::path props = dir / "props.pro";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before romrun opens it.
    std::ofstream(props) << "\"Cartridge.MD5\" \"0\"\n\"\"\n";
    // "0" is no MD5 digest and matches no image, so this only checks that a properties file is
    // accepted.
    EXPECT_EQ(Romrun(Rom("f8") + " --frames 1 --props " + props.string()).status, 0);
}

TEST_F(RomrunTool, FailuresExitWithAMessage)
{
    const Result missing = Romrun((dir / "none.bin").string());
    EXPECT_EQ(missing.status, 2);
    ASSERT_FALSE(missing.lines.empty());
    EXPECT_NE(missing.lines[0].find("cannot read image"), std::string::npos);

    const Result type = Romrun(Rom("f8") + " --type f8");
    EXPECT_EQ(type.status, 2);
    ASSERT_FALSE(type.lines.empty());
    EXPECT_NE(type.lines[0].find("no cartridge scheme"), std::string::npos);

    EXPECT_EQ(Romrun(Rom("f8") + " --press nothing@3").status, 1);
    // The count is refused at both ends. In the WAV case below, 8149843 * 527 is 4294967261 data
    // bytes, and the 36 header bytes that the RIFF size also counts push it past 4294967295. One
    // frame fewer would fit.
    EXPECT_EQ(Romrun(Rom("f8") + " --frames -2").status, 1);
    // More sound than a WAV header can count.
    EXPECT_EQ(Romrun(Rom("f8") + " --frames 8149843 --wav " + (dir / "long.wav").string()).status,
              1);
    // The accepted forms of --press, several after one option: a frame range, a named input with a
    // value, and a numbered one with a value. Without this, a tool that refused every --press
    // would pass.
    EXPECT_EQ(Romrun(Rom("f8") + " --press reset@2-4 p0-fire=1@1 24=500000@1").status, 0);
}
