/*
 * Runs the loader and the intro pass by pass against fake engine, texture and movie parts, with
 * their files in a temporary directory. Each Update is one pass and answers which screen comes
 * next, so the tests either collect the answers or count the passes spent in each intro state. For
 * the intro, Start writes an overlay script and sets the screen up, then Run steps intro and
 * overlays in turn until another screen is answered. Hooks, engine core, named textures and movie
 * player are globals, so the fixtures and fakes have to put them back.
 */
#include "introscreen.h"
#include "loaderscreen.h"

#include "cartridgetable.h"
#include "frontendapp.h"
#include "pfile.h"
#include "pmemorytracker.h"
#include "prtmovieplayer.h"
#include "prtoverlaymgr.h"
#include "prtresource.h"
#include "system/pdxwfilehooks.h"
#include "textureload.h"

#include "../fixtures/frontend_data.h"
#include "../fixtures/frontend_fakes.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <string>
#include <vector>

namespace
{

class Screens : public ::testing::Test
{
protected:
    void SetUp() override { PFile::SetOpenCloseHooks(FileOpenHook, nullptr); }
    void TearDown() override
    {
        // The named textures are global and outlive the test, so they are released here, before
        // the fixture's members and with them the fake texture manager are destroyed.
        g_namedTextures.ReleaseAll();
        PFile::SetOpenCloseHooks(nullptr, nullptr);
    }

    qxtest::TempDir m_dir;
    // Needs the path of m_dir, so it must stay declared after it; on destruction the old working
    // directory is restored before the temporary one goes.
    qxtest::ScopedCurrentDir m_cwd{m_dir.path()};
    fetest::FakeEngineCore m_core;
    rttest::FakeTextureManager m_textures;
};

TEST_F(Screens, LoaderReachesTheIntroOnItsFifthPassAndHandsOverThePropertiesText)
{
    const std::vector<u8> pro = {'"', 'A', '"', ' ', '"', 'B', '"', '\n'};
    ASSERT_TRUE(m_dir.MakeDir("qx/assets"));
    ASSERT_TRUE(
        fetest::WriteBytes(m_dir / "qx/assets/misc.ls1",
                           fetest::ListFile(frest::BuildPackage({{"cobalt.pro", pro}}, 0))));
    // The first round hides the assets by renaming their directory, the second renames it back, so
    // the order of the two values matters.
    for (bool withData : {false, true})
    {
        SCOPED_TRACE(withData);
        if (!withData)
            std::filesystem::rename(m_dir / "qx/assets", m_dir / "qx/hidden");
        else
            std::filesystem::rename(m_dir / "qx/hidden", m_dir / "qx/assets");
        LoaderScreen loader;
        ASSERT_TRUE(loader.Init(0));
        // The same answers are expected with and without data: missing files must not hold up the
        // way to the intro. The sixth pass shows that the loader keeps answering the intro once it
        // is done.
        const std::vector<i32> expected = {FRONTEND_LOADER, FRONTEND_LOADER, FRONTEND_LOADER,
                                           FRONTEND_LOADER, FRONTEND_INTRO,  FRONTEND_INTRO};
        std::vector<i32> got;
        for (size_t i = 0; i < expected.size(); ++i)
            got.push_back(loader.Update());
        EXPECT_EQ(got, expected);
        char* text = nullptr;
        u32 size = 0;
        loader.GetPropertiesText(&text, &size);
        if (withData)
        {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::vector<u8>(text, text + size), pro);
        }
        else
        {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(size, 0u);
        }
        // The caller owns the text it is handed and frees it through the tracker; in the round
        // without data the pointer is null.
        PMemoryTracker::Global().Free(text);
    }
}

// Movie clips: each Play answers the next scripted result.
class FakeMoviePlayer : public PRTMoviePlayer
{
public:
    // Installs itself as the global player for its own lifetime. The old pointer is saved by the
    // initialiser before the body overwrites it, and the destructor puts it back.
    FakeMoviePlayer() : m_previous(g_moviePlayer) { g_moviePlayer = this; }
    ~FakeMoviePlayer() override { g_moviePlayer = m_previous; }
    i32 Play(const char*, i32, i32, i32, bool allowSkip) override
    {
        ++plays;
        EXPECT_TRUE(allowSkip);
        // Records the limiter as it is in the middle of Play, since a test could not see
        // afterwards that it had been off.
        limiterDuringPlay = static_cast<fetest::FakeEngineCore*>(g_engineCore)->limiterOn;
        return result;
    }
    int plays = 0;
    // Starts as true, so a false can only come from a Play that ran with the limiter off.
    bool limiterDuringPlay = true;
    i32 result = RTMOVIE_ENDED;

private:
    PRTMoviePlayer* m_previous;
};

// The intro with its overlays from this script; the passes each state lasted, in order.
class Intro : public Screens
{
protected:
    void Start(const std::string& script)
    {
        ASSERT_TRUE(m_dir.Write("qx/data/intro.ovl", script));
        // One test calls Start twice on the same objects, so the overlays and the intro have to
        // stand being initialised again after use.
        m_overlays.Init(20, 20);
        m_intro.SetOverlays(&m_overlays);
        ASSERT_TRUE(m_intro.Init(0));
    }

    // Runs passes until the intro gives another state (or the limit); the pass counts per
    // intro state, in order of appearance.
    std::vector<std::pair<u32, int>> Run(i32& result, int limit = 5000)
    {
        std::vector<std::pair<u32, int>> states;
        result = FRONTEND_INTRO;
        // When the limit runs out the result is still FRONTEND_INTRO, so the callers' check of the
        // result fails instead of the test hanging.
        for (int i = 0; i < limit && result == FRONTEND_INTRO; ++i)
        {
            // Read before Update, so a pass counts for the state it began in, and the pass that
            // leaves the intro still counts for the last one.
            const u32 state = m_intro.GetFlags();
            if (states.empty() || states.back().first != state)
                states.push_back({state, 0});
            ++states.back().second;
            result = m_intro.Update();
            // The overlays step by a fixed 1/60 second whatever frame time the engine reports.
            // That is how the tests below tell overlay time from wall time.
            m_overlays.Update(1.0f / 60.0f);
        }
        return states;
    }

    PRTOverlayMgr m_overlays;
    IntroScreen m_intro;
};

// One logo that fades in over a second and then, in GoOut, stops rendering.
const char* const kEndingLogo = R"(overlay VYLogo
{
size 64 64
center 32 32
position 320 240
scale 1 1
color 0 0 0 255
}
overlayanim VYLogo ComeIn
{
colorblend linear 1 0 0
colorstart 0 0 0 255
colorfinal 255 255 255 255
atfinal VYLogo GoOut
}
overlayanim VYLogo GoOut
{
colorblend linear 1 0 0
colorfinal 0 0 0 255
stoprender
}
)";

TEST_F(Intro, LogosThenTheClipThenTheLegalNoticeFadedInHeldAndOut)
{
    Start(kEndingLogo);
    FakeMoviePlayer movies;
    i32 result = 0;
    const auto states = Run(result);
    EXPECT_EQ(result, FRONTEND_ROOM);
    // Has to be an ASSERT: the loop below indexes order, which has six entries, by the number of
    // states.
    ASSERT_EQ(states.size(), 6u);
    const u32 order[] = {IntroScreen::STATE_LOGOS,    IntroScreen::STATE_CLIP,
                         IntroScreen::STATE_FADE_IN,  IntroScreen::STATE_HOLD,
                         IntroScreen::STATE_FADE_OUT, IntroScreen::STATE_RELEASE};
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(states[i].first, order[i]) << i;
    // About two seconds of logo at 60 passes a second (the overlay's own steps decide).
    EXPECT_NEAR(states[0].second, 122, 5);
    EXPECT_EQ(states[1].second, 1);
    // 20 % of the way each pass: above 0.96 after 15 passes, below 0.04 after 15 more.
    EXPECT_EQ(states[2].second, 15);
    EXPECT_NEAR(states[3].second, 300, 1); // five seconds
    EXPECT_EQ(states[4].second, 15);
    EXPECT_NEAR(states[5].second, 30, 1); // half a second
    EXPECT_FALSE(m_overlays.IsRendered("VYLogo"));
}

TEST_F(Intro, ALogoThatNeverEndsIsTakenOffAfterTheTimeLimit)
{
    // No stoprender anywhere: the logo would stay in the render list for ever.
    std::string endless = kEndingLogo;
    // Eleven characters are the word and its line break; the animation's closing brace stays, so
    // the script still parses.
    endless.erase(endless.find("stoprender\n"), 11);
    // The limit counts the overlays' own steps, so a slow machine waits as many passes.
    for (f32 frameTime : {1.0f / 60.0f, 1.0f / 15.0f})
    {
        SCOPED_TRACE(frameTime);
        m_core.frameTime = frameTime;
        Start(endless);
        FakeMoviePlayer movies;
        i32 result = 0;
        const auto states = Run(result);
        EXPECT_EQ(result, FRONTEND_ROOM);
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states[0].first, IntroScreen::STATE_LOGOS);
        // The limit is in seconds and the overlays make 60 steps a second, so the pass count is
        // the same at both frame times. Counting by the engine's frame time would end the second
        // round after a quarter of the passes.
        EXPECT_NEAR(states[0].second, IntroScreen::LOGO_TIME_LIMIT * 60, 2);
        EXPECT_FALSE(m_overlays.IsRendered("VYLogo"));
    }
}

TEST_F(Intro, ASlowMachineSeesALongLogoToItsEnd)
{
    // Sixteen seconds of logo, shown at 15 passes a second: a minute of wall time.
    std::string longLogo = kEndingLogo;
    // find gives the first match, which is the fade-in, and 23 is the length of the replaced text.
    // The fade-in then takes 15 seconds and the fade-out keeps its one.
    longLogo.replace(longLogo.find("colorblend linear 1 0 0"), 23, "colorblend linear 15 0 0");
    m_core.frameTime = 1.0f / 15.0f;
    Start(longLogo);
    FakeMoviePlayer movies;
    i32 result = 0;
    const auto states = Run(result);
    EXPECT_EQ(result, FRONTEND_ROOM);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0].first, IntroScreen::STATE_LOGOS);
    // 16 * 60 = 960 passes, which at 15 a second are 64 seconds of wall time. It also requires the
    // logo time limit to lie above 16 seconds.
    EXPECT_NEAR(states[0].second, 16 * 60, 5);
}

TEST_F(Intro, AQuitDuringTheClipEndsTheProgram)
{
    // Every entry gets a clip, so the intro has one to play whichever entry it uses.
    for (const char*& clip : IntroClipTable)
        clip = ".\\qx\\vis\\clip.cm";
    Start(kEndingLogo);
    FakeMoviePlayer movies;
    movies.result = RTMOVIE_QUIT;
    i32 result = 0;
    const auto states = Run(result);
    // The table is global, so it is reset before the checks and later tests find it unchanged.
    ResetCartridgeTable();
    EXPECT_EQ(result, FRONTEND_QUIT);
    // The quit ends the run in the clip state: the legal notice is not reached and no second clip
    // is tried.
    EXPECT_EQ(states.back().first, IntroScreen::STATE_CLIP);
    EXPECT_EQ(movies.plays, 1);
    EXPECT_FALSE(movies.limiterDuringPlay);
    // The limiter has to come back on after a quit as well, not only when a clip plays to its end.
    EXPECT_TRUE(m_core.limiterOn);
}

} // namespace
