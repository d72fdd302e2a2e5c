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
              (std::vector<u16>{320 - 128, 96 - 16, 320 + 128, 96 + 16}));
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

TEST_F(GeneratedOverlays, TheIntroLogosPlayInTurnAndAllLeaveTheRenderList)
{
    const char* logos[] = {"VYLogo", "KVOLogo", "ZTRLogo"};
    mgr.StartAnim("VYLogo", "ComeIn");
    std::vector<std::string> order;
    int passes = 0;
    auto anyRendered = [&]
    {
        bool any = false;
        for (const char* l : logos)
            any = any || mgr.IsRendered(l);
        return any;
    };
    while (anyRendered() && passes < 60 * 30)
    {
        for (const char* l : logos)
            if (mgr.IsRendered(l) && (order.empty() || order.back() != l))
                order.push_back(l);
        int shown = 0;
        for (const char* l : logos)
            shown += mgr.IsRendered(l);
        EXPECT_LE(shown, 2) << "at most the outgoing and the incoming logo";
        mgr.Update(1.0f / 60);
        ++passes;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"VYLogo", "KVOLogo", "ZTRLogo"}));
    EXPECT_FALSE(anyRendered()) << "the intro waits for this";
    EXPECT_GT(passes, 60 * 6);
    EXPECT_LT(passes, 60 * 12);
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
