// The generated movie clips: one played to its end through the movie layer under the name the
// room gives it, every clip opened by the decoder library the layer is built on, the clips the
// cartridge table names all present, and the table's clip names read safely.
#include "clip.h"
#include "cliptable.h"
#include "support/base_tempdir.h"

#include <dshow/dshow.h>
#include <win32/path.h>

#include <gtest/gtest.h>

extern "C"
{
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::string Sample(const std::string& relative)
{
    return std::string(QX_BINARY_DIR) + "/sample" + relative;
}

template <typename T> void Release(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

TEST(SampleClips, CreditsPlayToTheirEndThroughTheMovieLayer)
{
    qxtest::ScopedCurrentDir run(Sample(""));
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    IMediaControl* control = nullptr;
    IMediaEventEx* events = nullptr;
    EXPECT_EQ(graph->RenderFile(u".\\qx\\vis\\credits.cm", nullptr), S_OK);
    ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_EQ(graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events)), S_OK);
    EXPECT_EQ(control->Run(), S_OK);
    long code = 0;
    EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();
    Release(events);
    Release(control);
    Release(graph);
}

TEST(SampleClips, EveryClipHasPictureAndSoundOfTwoToFourSeconds)
{
    int clips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Sample("/qx/vis")))
    {
        ++clips;
        const std::string path = entry.path().string();
        AVFormatContext* format = nullptr;
        ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0) << path;
        EXPECT_GE(avformat_find_stream_info(format, nullptr), 0) << path;
        bool video = false, audio = false;
        for (unsigned i = 0; i < format->nb_streams; ++i)
        {
            video |= format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
            audio |= format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        }
        EXPECT_TRUE(video && audio) << path;
        const double seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
        EXPECT_TRUE(seconds >= 1.9 && seconds <= 4.2) << path << " lasts " << seconds;
        avformat_close_input(&format);
    }
    EXPECT_GE(clips, 1);
}

TEST(SampleClips, EveryClipTheCartridgeTableNamesExists)
{
    const std::string table = Sample("/qx/data/cartridges.txt");
    if (!std::filesystem::exists(table))
        GTEST_SKIP() << "no cartridge table in this build";
    const std::vector<datagen::ClipEntry> clips = datagen::ClipsOfCartridgeTable(table);
    // Three intro clips and the commercials of 17 rows, two of them with a second one.
    EXPECT_EQ(clips.size(), 3u + 17 + 2);
    for (const datagen::ClipEntry& clip : clips)
    {
        std::string file;
        EXPECT_EQ(compat::ResolvePath(Sample("/" + clip.file), file), compat::PathLookup::Found)
            << clip.file;
    }
}

TEST(FfmpegRunner, CountsTheCommandsThatFail)
{
    qxtest::TempDir dir;
    const datagen::FfmpegCommand good = {"-f",  "lavfi",         "-i", "sine=frequency=440", "-t",
                                         "0.1", dir / "good.wav"};
    const datagen::FfmpegCommand bad = {"-f", "lavfi", "-i", "nosuchsource", dir / "bad.wav"};
    EXPECT_EQ(datagen::RunFfmpeg({good, bad, good, bad, bad}, 2), 3);
    EXPECT_TRUE(std::filesystem::exists(dir / "good.wav"));
    EXPECT_EQ(datagen::RunFfmpeg({}, 4), 0);
}

TEST(ClipTable, NamesThatLeaveTheClipFolderAreLeftOut)
{
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        {".\\qx\\vis\\ad01.cm", "qx/vis/ad01.cm"},
        {"./QX/Vis/Ad_2.CM", "qx/vis/Ad_2.CM"},
        {"/qx/vis/a-3.cm", "qx/vis/a-3.cm"},
        {"plain.cm", "qx/vis/plain.cm"},
        {".\\qx\\vis\\..\\..\\evil.cm", ""},
        {".\\qx\\vis\\sub\\x.cm", ""},
        {"/tmp/x.cm", ""},
        {".\\qx\\vis\\clip.avi", ""},
        {".\\qx\\vis\\.cm", ""},
        {".\\qx\\vis\\a b.cm", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(datagen::ClipFile(c.name), c.file) << c.name;
}

TEST(ClipTable, ReadsIntroAndCommercialClipsOnceEach)
{
    qxtest::TempDir dir;
    ASSERT_TRUE(dir.Write("cartridges.txt",
                          "# a table\n"
                          "[CARTRIDGES]\n"
                          "c00|First|c00.rtt|0|rpf1|.\\qx\\vis\\a.cm|.\\qx\\vis\\b.cm|Buy one|-\n"
                          "c01|Second|c01.rtt|0|rpf1|-|-|-|-\n"
                          "c02|Short row|c02.rtt|0|rpf1|.\\qx\\vis\\short.cm\n"
                          "c03|Third|c03.rtt|0|rpf2|..\\evil.cm|.\\qx\\vis\\a.cm\n"
                          "[INTRO]\n"
                          ".\\qx\\vis\\i1.cm\n"
                          ".\\qx\\vis\\c01.cm\n"));
    const std::vector<datagen::ClipEntry> clips =
        datagen::ClipsOfCartridgeTable(dir / "cartridges.txt");
    std::vector<std::string> files, captions;
    for (const datagen::ClipEntry& c : clips)
        files.push_back(c.file), captions.push_back(c.caption);
    EXPECT_EQ(files, (std::vector<std::string>{"qx/vis/i1.cm", "qx/vis/c01.cm", "qx/vis/a.cm",
                                               "qx/vis/b.cm"}));
    // An intro clip named after a cartridge shows its title; a commercial its own title, else
    // the cartridge's.
    ASSERT_EQ(captions.size(), 4u);
    EXPECT_EQ(captions[0], "INTRO 1");
    EXPECT_EQ(captions[1], "Second");
    EXPECT_EQ(captions[2], "COMMERCIAL\nBuy one");
    EXPECT_EQ(captions[3], "COMMERCIAL\nFirst");
    EXPECT_TRUE(datagen::ClipsOfCartridgeTable(dir / "missing.txt").empty());
}

} // namespace
