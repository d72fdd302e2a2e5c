// The generated movie clips: one played to its end through the movie layer under the name the
// room gives it, every clip opened by the decoder library the layer is built on, the clips the
// cartridge table names all present, and the table's clip names read safely.
#include "cartridgetable.h"
#include "clip.h"
#include "cliptable.h"
#include "support/base_tempdir.h"

#include <dshow/dshow.h>
#include <win32/path.h>

#include <gtest/gtest.h>

// Checks the clips under the build tree's sample folder from three sides: one is played through a
// DirectShow filter graph, the files in the clip folder are probed with libavformat, and the paths
// in the game's tables are resolved from the run folder. The sample tree must be generated before
// these tests run. The last two tests need no samples: they give the datagen helpers small inputs
// of their own and compare what comes back.
extern "C"
{
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

// Joins without adding a separator, so a non-empty argument must begin with a slash; an empty one
// gives the sample root, which serves as the run folder.
std::string Sample(const std::string& relative)
{
    return std::string(QX_BINARY_DIR) + "/sample" + relative;
}

// Takes the pointer by reference so that the caller's copy becomes null; a second call then does
// nothing. One call gives up one reference.
template <typename T> void Release(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

TEST(SampleClips, CreditsPlayToTheirEndThroughTheMovieLayer)
{
    // The clip's path below starts with ".\", so the run folder must stay current while the graph
    // opens it.
    qxtest::ScopedCurrentDir run(Sample(""));
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    IMediaControl* control = nullptr;
    IMediaEventEx* events = nullptr;
    EXPECT_EQ(graph->RenderFile(u".\\qx\\vis\\credits.cm", nullptr), S_OK);
    // Each successful QueryInterface adds a reference to the graph, hence the three releases at
    // the end. These are ASSERTs because both pointers are used without a null check.
    ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_EQ(graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events)), S_OK);
    EXPECT_EQ(control->Run(), S_OK);
    long code = 0;
    // Waits at most 20,000 ms. S_OK says that the wait ended in time; the code then tells a clip
    // played to its end from one that was aborted.
    EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();
    Release(events);
    Release(control);
    Release(graph);
}

// The intro's clips are brief, so that the game reaches the room soon; the others last two to
// four seconds.
TEST(SampleClips, EveryClipHasPictureAndSoundOfItsLength)
{
    ASSERT_TRUE(LoadCartridgeTable(Sample("/qx/data/cartridges.txt").c_str()));
    std::set<std::string> intro;
    for (const char* clip : IntroClipTable)
    {
        const std::string name = clip;
        // Keeps what follows the last slash or backslash, to match the bare file names of the
        // folder listing: ".\qx\vis\a.cm" gives "a.cm". With no separator, npos + 1 wraps to 0 and
        // the whole name is kept.
        intro.insert(name.substr(name.find_last_of("\\/") + 1));
    }
    EXPECT_EQ(intro.size(), 3u);
    int clips = 0, introClips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Sample("/qx/vis")))
    {
        ++clips;
        const std::string path = entry.path().string();
        const bool isIntro = intro.count(entry.path().filename().string()) != 0;
        introClips += isIntro;
        AVFormatContext* format = nullptr;
        // Given a null context, the library allocates one and leaves it null on failure, so the
        // test has to stop here before the streams are read.
        ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0) << path;
        EXPECT_GE(avformat_find_stream_info(format, nullptr), 0) << path;
        bool video = false, audio = false;
        for (unsigned i = 0; i < format->nb_streams; ++i)
        {
            video |= format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
            audio |= format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        }
        EXPECT_TRUE(video && audio) << path;
        // The duration counts in units of 1/AV_TIME_BASE second, so 2,500,000 is 2.5 seconds.
        const double seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
        if (isIntro)
            EXPECT_TRUE(seconds >= 0.2 && seconds <= 1.0) << path << " lasts " << seconds;
        else
            EXPECT_TRUE(seconds >= 1.9 && seconds <= 4.2) << path << " lasts " << seconds;
        avformat_close_input(&format);
    }
    // A listed intro clip that is absent from the folder never comes up in the loop; this count
    // shows it.
    EXPECT_EQ(introClips, 3);
    EXPECT_GE(clips, 1);
}

TEST(SampleClips, EveryClipTheGameLooksUpExists)
{
    // The clips as the game's table reader gives them, looked up from the run folder.
    ASSERT_TRUE(LoadCartridgeTable(Sample("/qx/data/cartridges.txt").c_str()));
    qxtest::ScopedCurrentDir run(Sample(""));
    std::vector<std::string> clips;
    int first = 0, second = 0;
    for (int row = 0; row < CARTRIDGE_COUNT; ++row)
    {
        // A null pointer marks a row without that clip. The comma keeps the push and the count in
        // one statement under the if.
        if (const char* clip = CartridgeTable[row].commercialClip1)
            clips.push_back(clip), ++first;
        if (const char* clip = CartridgeTable[row].commercialClip2)
            clips.push_back(clip), ++second;
    }
    for (const char* clip : IntroClipTable)
        clips.push_back(clip);
    // Fixed counts, because a reader that dropped clips would otherwise just leave fewer paths to
    // look up and still pass.
    EXPECT_EQ(first, 17);
    EXPECT_EQ(second, 2);
    for (const std::string& clip : clips)
    {
        std::string file;
        EXPECT_EQ(compat::ResolvePath(clip, file), compat::PathLookup::Found) << clip;
    }
    ResetCartridgeTable();
}

TEST(FfmpegRunner, CountsTheCommandsThatFail)
{
    qxtest::TempDir dir;
    const datagen::FfmpegCommand good = {"-f",  "lavfi",         "-i", "sine=frequency=440", "-t",
                                         "0.1", dir / "good.wav"};
    const datagen::FfmpegCommand bad = {"-f", "lavfi", "-i", "nosuchsource", dir / "bad.wav"};
    // Three of the five entries fail, and the repeated bad command counts each time.
    EXPECT_EQ(datagen::RunFfmpeg({good, bad, good, bad, bad}, 2), 3);
    EXPECT_TRUE(std::filesystem::exists(dir / "good.wav"));
    EXPECT_EQ(datagen::RunFfmpeg({}, 4), 0);
}

TEST(ClipTable, IntroClipsAndCommercialsEachOnceWithTheirCaptions)
{
    datagen::CartTable table;
    datagen::CartRow first;
    first.stem = "first";
    first.title = "First Game";
    first.clip1 = ".\\qx\\vis\\first_ad.cm";
    first.commercial1 = "First Flakes";
    first.clip2 = ".\\qx\\vis\\first_ad2.cm";
    datagen::CartRow second;
    second.stem = "second";
    second.title = "Second Game";
    // The same file as the first row's clip; it must come out once, with the caption the first row
    // gave it.
    second.clip1 = ".\\qx\\vis\\first_ad.cm";
    table.rows = {first, second};
    table.intro = {".\\qx\\vis\\second.cm", ".\\qx\\vis\\other.cm"};

    std::vector<std::string> files, captions;
    std::vector<bool> intro;
    for (const datagen::ClipEntry& c : datagen::ClipsOfCartTable(table))
    {
        files.push_back(c.file);
        captions.push_back(c.caption);
        intro.push_back(c.intro);
    }
    // Intro clips come first, then the commercials in row order, with the leading ".\" dropped and
    // backslashes turned into slashes.
    EXPECT_EQ(files, (std::vector<std::string>{"qx/vis/second.cm", "qx/vis/other.cm",
                                               "qx/vis/first_ad.cm", "qx/vis/first_ad2.cm"}));
    // The file second.cm matches a row's stem and takes its title; other.cm matches none and is
    // numbered by its place in the intro list. The second commercial has no product name set, so
    // its caption falls back to the row's title.
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Second Game", "INTRO 2", "COMMERCIAL\nFirst Flakes",
                                        "COMMERCIAL\nFirst Game"}));
    EXPECT_EQ(intro, (std::vector<bool>{true, true, false, false}));
}

} // namespace
