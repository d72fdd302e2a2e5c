// The generated overlay scripts read back through the game's overlay manager: every name the
// screens start, the pictures, the open and closed rectangles and the intro's chain of logos.
#include "overlaymenu.h"
#include "pfile.h"
#include "prtoverlaymgr.h"
#include "prttexture.h"
#include "support/base_tempdir.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Game paths "/qx/..." open under the run folder, as the platform's file hooks make them.
class RunFolderFiles
{
public:
    explicit RunFolderFiles(const std::string& run)
    {
        s_run = run;
        PFile::SetOpenCloseHooks(Open, nullptr);
    }
    ~RunFolderFiles() { PFile::SetOpenCloseHooks(nullptr, nullptr); }

private:
    static PFileHandle Open(const char* name, u32 mode)
    {
        const std::string path = name[0] == '/' ? s_run + name : name;
        return std::fopen(path.c_str(), mode == PFile::MODE_RB ? "rb" : "wb");
    }
    static inline std::string s_run;
};

class GeneratedOverlays : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new qxtest::TempDir;
        s_made =
            datagen::MakeMenuOverlays(s_dir->path()) && datagen::MakeIntroOverlays(s_dir->path());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_made);
        mgr.Init(20, 20);
        mgr.Load("/qx/data/menu.ovl");
        mgr.Load("/qx/data/intro.ovl");
    }
    // Steps of 1/60 s until the overlay stops animating; false after `seconds`.
    bool Finish(const char* overlay, f32 seconds = 5)
    {
        const u32 id = mgr.Find(overlay)->id;
        for (int i = 0; i < seconds * 60; ++i)
        {
            mgr.Update(1.0f / 60);
            if (!mgr.IsAnimating(id))
                return true;
        }
        return false;
    }

    static inline qxtest::TempDir* s_dir = nullptr;
    static inline bool s_made = false;
    rttest::FakeTextureManager textures;
    RunFolderFiles files{s_dir->path()};
    PRTOverlayMgr mgr;
};

TEST_F(GeneratedOverlays, EveryOverlayAndAnimationTheScreensStartIsThere)
{
    const std::vector<std::string> comeAndGo = {
        "TheTeam",      "CheckHS",       "SelectGame",  "StartGame",
        "GameplayMode", "SoundOptions",  "ViewPatches", "ItemHelp",
        "MainHelp",     "GameHelp",      "QuitMessage", "BrowserHelp",
        "LoadSG",       "LoadSGWarning", "SaveSG",      "SaveSGWarning"};
    for (const std::string& name : comeAndGo)
    {
        EXPECT_GE(mgr.StartAnim(name.c_str(), "ComeIn"), 0) << name;
        EXPECT_GE(mgr.StartAnim(name.c_str(), "GoOut"), 0) << name;
    }
    EXPECT_GE(mgr.StartAnim("MainInput", "TransIn"), 0);
    EXPECT_GE(mgr.StartAnim("MainInput", "TransOut"), 0);
    for (const char* logo : {"VYLogo", "KVOLogo", "ZTRLogo"})
        EXPECT_GE(mgr.StartAnim(logo, "ComeIn"), 0) << logo;
    EXPECT_EQ(datagen::MenuOverlays().size(), comeAndGo.size() + 1);
    for (u32 id = 0; id < 20; ++id)
        EXPECT_TRUE(mgr.IsInRenderList(id) || mgr.IsAnimating(id)) << "all 20 slots in use";
}

// The room writes its status lines near the bottom of the screen (the radio's station at
// y 430, the gameplay mode's name at y 460); what stays up while the room is shown keeps above.
TEST_F(GeneratedOverlays, TheRoomsOverlaysLeaveItsStatusLinesFree)
{
    for (const char* name : {"TheTeam", "CheckHS", "SelectGame", "StartGame", "GameplayMode",
                             "SoundOptions", "ViewPatches", "ItemHelp", "MainInput"})
    {
        const bool strip = std::string(name) == "MainInput";
        ASSERT_GE(mgr.StartAnim(name, strip ? "TransIn" : "ComeIn"), 0) << name;
        ASSERT_TRUE(Finish(name)) << name;
        const PRTSpriteQuad& q = mgr.Find(name)->quad;
        EXPECT_LT(q.y1, 400) << name;
    }
}

// Close-ups whose subject reaches as high as the captions: the rack's front shelf (x 300 to
// 365) and the radio's volume knobs (x 180 to 340) on the 640 x 480 screen. The captions shown
// there keep to the side of them.
TEST_F(GeneratedOverlays, TheCaptionsOfACloseUpLeaveWhatItShowsInSight)
{
    const struct
    {
        const char* overlay;
        u16 from, to;
    } cases[] = {{"SelectGame", 300, 365}, {"ItemHelp", 300, 365}, {"SoundOptions", 180, 340}};
    for (const auto& c : cases)
    {
        ASSERT_GE(mgr.StartAnim(c.overlay, "ComeIn"), 0) << c.overlay;
        ASSERT_TRUE(Finish(c.overlay)) << c.overlay;
        const PRTSpriteQuad& q = mgr.Find(c.overlay)->quad;
        EXPECT_TRUE(q.x1 <= c.from || q.x0 >= c.to) << c.overlay << " " << q.x0 << " to " << q.x1;
    }
}

// The room's manual page ends at y 450 (its rectangle 30, 30, 580 x 420); the manual's help
// is a strip below it, over the page's margin only.
TEST_F(GeneratedOverlays, TheManualsHelpCoversNoneOfThePage)
{
    ASSERT_GE(mgr.StartAnim("BrowserHelp", "ComeIn"), 0);
    ASSERT_TRUE(Finish("BrowserHelp"));
    const PRTSpriteQuad& q = mgr.Find("BrowserHelp")->quad;
    EXPECT_GE(q.y0, 450);
    EXPECT_LE(q.y0, 452) << "the strip shows its frame and text on the screen";
    EXPECT_EQ(q.x1 - q.x0, 512);
}

TEST_F(GeneratedOverlays, PicturesLoadAtTheSizeOfTheirRectangles)
{
    for (const datagen::MenuOverlay& o : datagen::MenuOverlays())
    {
        const PRTOverlay* overlay = mgr.Find(o.name);
        ASSERT_NE(overlay, nullptr) << o.name;
        const auto* picture = dynamic_cast<PRTTexture*>(textures.Get(overlay->texture));
        ASSERT_NE(picture, nullptr) << o.name;
        EXPECT_EQ(f32(1u << picture->GetLog2Width()), overlay->uv[2]) << o.name;
        EXPECT_EQ(f32(1u << picture->GetLog2Height()), overlay->uv[3]) << o.name;
        EXPECT_EQ(overlay->size[0], overlay->uv[2]) << o.name;
        EXPECT_EQ(overlay->colour[3], 255.0f) << o.name;
    }
}

TEST_F(GeneratedOverlays, CaptionsOpenToTheirRectangleAndCloseOffTheRenderList)
{
    ASSERT_EQ(mgr.StartAnim("SelectGame", "ComeIn"), mgr.Find("SelectGame")->id);
    ASSERT_TRUE(Finish("SelectGame"));
    EXPECT_TRUE(mgr.IsRendered("SelectGame"));
    const PRTSpriteQuad& q = mgr.Find("SelectGame")->quad;
    EXPECT_EQ((std::vector<u16>{q.x0, q.y0, q.x1, q.y1}),
              (std::vector<u16>{512 - 128, 96 - 16, 512 + 128, 96 + 16}));
    mgr.StartAnim("SelectGame", "GoOut");
    ASSERT_TRUE(Finish("SelectGame"));
    EXPECT_FALSE(mgr.IsRendered("SelectGame"));

    mgr.StartAnim("MainInput", "TransIn");
    ASSERT_TRUE(Finish("MainInput"));
    EXPECT_TRUE(mgr.IsRendered("MainInput"));
    EXPECT_LE(mgr.Find("MainInput")->quad.y1, 480) << "on the screen";
    mgr.StartAnim("MainInput", "TransOut");
    ASSERT_TRUE(Finish("MainInput"));
    EXPECT_FALSE(mgr.IsRendered("MainInput"));
    EXPECT_GE(mgr.Find("MainInput")->quad.y0, 480) << "below the screen";
}

// The first logo starts the others: they show together, one above the other on the screen,
// and all leave the render list soon, so that the intro reaches the room quickly.
TEST_F(GeneratedOverlays, TheIntroLogosShowTogetherAndAllLeaveTheRenderListWithinASecond)
{
    const char* logos[] = {"VYLogo", "KVOLogo", "ZTRLogo"};
    mgr.StartAnim("VYLogo", "ComeIn");
    int passes = 0, together = 0;
    auto rendered = [&]
    {
        int n = 0;
        for (const char* l : logos)
            n += mgr.IsRendered(l);
        return n;
    };
    while (rendered() > 0 && passes < 60 * 30)
    {
        mgr.Update(1.0f / 60);
        ++passes;
        if (rendered() == 3 && together++ == 10)
        {
            u16 previousBottom = 0;
            for (const char* l : logos)
            {
                const PRTSpriteQuad& q = mgr.Find(l)->quad;
                EXPECT_GE(q.y0, previousBottom) << l << " lies below the one before";
                EXPECT_LE(q.y1, 480) << l;
                EXPECT_GT(mgr.Find(l)->colour[0], 0.0f) << l << " is fading in";
                previousBottom = q.y1;
            }
        }
    }
    EXPECT_GT(together, 10);
    EXPECT_EQ(rendered(), 0) << "the intro waits for this";
    EXPECT_GE(passes, 60 / 3);
    EXPECT_LE(passes, 60);
}

TEST_F(GeneratedOverlays, ScriptsKeepToTheReadersLines)
{
    for (const char* file : {"/qx/data/menu.ovl", "/qx/data/intro.ovl"})
    {
        const std::string text = s_dir->Read(std::string(file).substr(1));
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_EQ(text.back(), '\n') << file << ": the last line is ended";
        EXPECT_EQ(text.find('\t'), std::string::npos) << file;
        size_t start = 0;
        while (start < text.size())
        {
            const size_t end = text.find('\n', start);
            EXPECT_LT(end - start, 256u) << file;
            start = end + 1;
        }
    }
}

} // namespace
