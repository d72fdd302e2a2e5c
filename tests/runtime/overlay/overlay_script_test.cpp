// The overlay script reader: fields, blocks, names, and damaged scripts that stop cleanly.
#include "prtoverlaymgr.h"
#include "support/base_tempdir.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

const char* const FULL = R"(// a comment line
overlay Panel
{
    texture /qx/overlays/panel.rtt
    shader ignored
    parent ignored
    uv 0 0 256 64
    size 256 64
    center 128 32
    position 320 240 // trailing comment
    scale 1 0.5
    color 255 128 0 200
}
overlayanim Panel ComeIn
{
    positionblend linear 0.5 0 0
    positionstart 320 -40
    positionfinal 320 240
    colorblend HERMITE 1 2 3
    colorstart 0 0 0 0
    colorfinal 255 255 255 255
    blendalpha
    scaleblend difference 4 0 0
    scalestart 0 0
    scalefinal 1 1
    atstart Other Go
    atfinal Other Stop
    remove
    stoprender
    delay 2
}
)";

TEST(OverlayScript, KeywordsFillTheOverlayAndItsAnimation)
{
    rttest::FakeTextureManager textures;
    PRTOverlayMgr mgr;
    mgr.Init(20, 20);
    mgr.Parse(FULL);
    const PRTOverlay* o = mgr.Find("panel");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->id, 0u);
    EXPECT_EQ(o->texture, 0u) << "the picture does not exist: handle 0";
    const f32 uv[4] = {0, 0, 256, 64};
    EXPECT_EQ(std::memcmp(o->uv, uv, sizeof uv), 0);
    EXPECT_EQ(o->size[0], 256.0f);
    EXPECT_EQ(o->centre[1], 32.0f);
    EXPECT_EQ(o->position[0], 320.0f);
    EXPECT_EQ(o->scale[1], 0.5f);
    EXPECT_EQ(o->colour[3], 200.0f);
    ASSERT_EQ(o->animCount, 1);
    const PRTOverlayAnim* a = o->anims[0];
    const u32 flags = RTOVERLAY_POSITION_LINEAR | RTOVERLAY_POSITIONSTART |
                      RTOVERLAY_POSITIONFINAL | RTOVERLAY_COLOR_HERMITE | RTOVERLAY_COLORSTART |
                      RTOVERLAY_COLORFINAL | RTOVERLAY_BLENDALPHA | RTOVERLAY_SCALE_DIFFERENCE |
                      RTOVERLAY_SCALESTART | RTOVERLAY_SCALEFINAL | RTOVERLAY_ATSTART |
                      RTOVERLAY_ATFINAL | RTOVERLAY_REMOVE | RTOVERLAY_STOPRENDER | RTOVERLAY_DELAY;
    EXPECT_EQ(a->flags, flags);
    ASSERT_NE(a->position, nullptr);
    EXPECT_EQ(a->position->k[0], 0.5f);
    EXPECT_EQ(a->position->k[4], -40.0f);
    EXPECT_EQ(a->position->k[8], 240.0f);
    EXPECT_EQ(a->colour->k[2], 3.0f);
    EXPECT_EQ(a->colour->k[10], 255.0f);
    EXPECT_EQ(a->scale->k[0], 4.0f);
    EXPECT_EQ(a->delay->k[0], 2.0f);
    EXPECT_STREQ(a->atStartOverlay.CStr(), "Other");
    EXPECT_STREQ(a->atFinalAnim.CStr(), "Stop");
    ASSERT_EQ(textures.Loaded().size(), 0u);
}

TEST(OverlayScript, TexturesAreLoadedByNameAndNamesMatchInAnyCase)
{
    qxtest::TempDir dir;
    PRTTexture picture;
    picture.Create(RTTEXT_A8R8G8B8, 0, 8, 8, true);
    ASSERT_TRUE(picture.SaveFile((dir / "cap.rtt").c_str()));
    rttest::FakeTextureManager textures;
    PRTOverlayMgr mgr;
    mgr.Init(20, 20);
    const std::string script = "overlay mainhelp\n{\ntexture " + (dir / "cap.rtt") +
                               "\n}\noverlayanim MAINHELP comein\n{\n}\n";
    mgr.Parse(script.c_str());
    ASSERT_NE(mgr.Find("MainHelp"), nullptr);
    EXPECT_NE(mgr.Find("MainHelp")->texture, 0u);
    EXPECT_EQ(mgr.StartAnim("MainHelp", "ComeIn"), 0);
    EXPECT_EQ(mgr.StartAnim("MainHelp", "GoOut"), -1);
    EXPECT_EQ(mgr.StartAnim("Nobody", "ComeIn"), -1);
}

TEST(OverlayScript, ABadLineStopsTheLoadKeepingWhatCameBefore)
{
    const std::string sixteen = []
    {
        std::string s = "overlay a\n{\n}\n";
        for (int i = 0; i < 16; ++i)
            s += "overlayanim a n" + std::to_string(i) + "\n{\n}\n";
        return s;
    }();
    const struct
    {
        const char* what;
        std::string script;
        bool hasA, hasB;
        f32 scaleOfA;
    } cases[] = {
        {"well formed", "overlay a\n{\nscale 2 2\n}\noverlay b\n{\n}\n", true, true, 2},
        {"unknown keyword", "overlay a\n{\n}\nbogus 1\noverlay b\n{\n}\n", true, false, 0},
        {"token count", "overlay a\n{\nscale 2\n}\noverlay b\n{\n}\n", true, false, 0},
        {"brace on the header", "overlay a {\nscale 2 2\n}\noverlay b\n{\n}\n", false, false, 0},
        {"animation of no overlay", "overlayanim a go\n{\n}\noverlay b\n{\n}\n", false, false, 0},
        {"sixteenth animation", sixteen + "overlay b\n{\n}\n", true, false, 0},
        {"tab inside a line", "overlay a\n{\nscale\t2 2\n}\noverlay b\n{\n}\n", true, false, 0},
        {"last line without a line feed", "overlay a\n{\nscale 2 2", true, false, 0},
        {"closing brace without a line feed", "overlay a\n{\nscale 2 2\n}", true, false, 2},
        {"carriage returns and indents", "overlay a\r\n\t{\r\n  scale 2 2\r\n}\r\n", true, false,
         2},
        {"keywords of the other block", "overlay a\n{\ndelay 3\nscale 2 2\n}\n", true, false, 2},
        {"brace without a block", "}\n{\noverlay a\n{\n}\n", false, false, 0},
        {"header inside a block", "overlay a\n{\noverlay b\nscale 2 2\n}\n", true, false, 2},
        {"empty", "", false, false, 0},
    };
    for (const auto& c : cases)
    {
        PRTOverlayMgr mgr;
        mgr.Init(20, 20);
        mgr.Parse(c.script.c_str());
        const PRTOverlay* a = mgr.Find("a");
        EXPECT_EQ(a != nullptr, c.hasA) << c.what;
        EXPECT_EQ(mgr.Find("b") != nullptr, c.hasB) << c.what;
        if (a)
        {
            EXPECT_EQ(a->scale[0], c.scaleOfA) << c.what;
        }
    }
}

TEST(OverlayScript, AFullSlotTableRefusesTheNextOverlay)
{
    PRTOverlayMgr mgr;
    mgr.Init(2, 2);
    mgr.Parse("overlay a\n{\n}\noverlay b\n{\n}\noverlay c\n{\n}\noverlay d\n{\n}\n");
    EXPECT_NE(mgr.Find("a"), nullptr);
    EXPECT_NE(mgr.Find("b"), nullptr);
    EXPECT_EQ(mgr.Find("c"), nullptr);
    EXPECT_EQ(mgr.Find("d"), nullptr) << "the refused overlay's block stops the load";
    mgr.Remove("a");
    mgr.Parse("overlay c\n{\n}\n");
    ASSERT_NE(mgr.Find("c"), nullptr);
    EXPECT_EQ(mgr.Find("c")->id, 0u) << "the freed slot is found again";

    PRTOverlayMgr uninitialised;
    uninitialised.Parse("overlay a\n{\n}\n");
    EXPECT_EQ(uninitialised.Find("a"), nullptr);
    EXPECT_EQ(uninitialised.StartAnim("a", "b"), -1);
    uninitialised.Update(1.0f);
    uninitialised.Render(nullptr);
}

TEST(OverlayScript, ValuesNoIntegerHoldsAndLongLinesDrawSafely)
{
    PRTOverlayMgr mgr;
    mgr.Init(20, 20);
    const std::string longName(300, 'n');
    const std::string script = "overlay q\n{\nsize nan 1e39\nposition -1e39 5\ncolor 300 -5 "
                               "nan 255.9\nscale 1 1\n}\noverlayanim q go\n{\n}\noverlay " +
                               longName + "\n{\n}\n";
    mgr.Parse(script.c_str());
    ASSERT_EQ(mgr.StartAnim("q", "go"), 0);
    mgr.Update(0.25f);
    const PRTSpriteQuad& quad = mgr.Find("q")->quad;
    EXPECT_EQ(quad.y0, 5);
    const u8 colour[4] = {255, 0, 0, 255};
    EXPECT_EQ(std::memcmp(quad.colour, colour, 4), 0) << "colours are held in the byte range";
    // The line reader keeps 255 characters: "overlay " and 247 of the name.
    EXPECT_NE(mgr.Find(longName.substr(0, 247).c_str()), nullptr);
}

TEST(OverlayScript, RandomlyDamagedScriptsLoadWithoutHarm)
{
    rttest::FakeTextureManager textures;
    const std::string pieces[] = {"overlay ",
                                  "overlayanim ",
                                  "a ",
                                  "b ",
                                  "go ",
                                  "{",
                                  "}",
                                  "\n",
                                  "scale 1 1",
                                  "positionblend linear 0 0 0",
                                  "color 1 2 3 4",
                                  "atfinal a go",
                                  "atstart b go",
                                  "delay 0",
                                  "stoprender",
                                  "colorblend difference 0 1 1",
                                  "uv 1 2 3 4",
                                  "\t",
                                  "//",
                                  "\r",
                                  std::string(1, '\0'),
                                  "\xff\xfe",
                                  "  "};
    std::mt19937 random(5489);
    for (int round = 0; round < 300; ++round)
    {
        std::string script;
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i)
            script += pieces[random() % std::size(pieces)];
        PRTOverlayMgr mgr;
        mgr.Init(4, 3);
        mgr.Parse(script.c_str());
        mgr.StartAnim("a", "go");
        mgr.StartAnim("b", "go");
        for (int step = 0; step < 4; ++step)
            mgr.Update(0.5f);
        mgr.Remove("a");
        mgr.Update(0.5f);
    }
}

TEST(OverlayScript, FilesAccumulateAndAMissingFileLoadsNothing)
{
    qxtest::TempDir dir;
    ASSERT_TRUE(dir.Write("one.ovl", "overlay a\n{\n}\n"));
    ASSERT_TRUE(dir.Write("two.ovl", "overlay b\n{\n}\noverlayanim a go\n{\n}\n"));
    PRTOverlayMgr mgr;
    mgr.Init(20, 20);
    mgr.Load((dir / "one.ovl").c_str());
    mgr.Load((dir / "two.ovl").c_str());
    mgr.Load((dir / "none.ovl").c_str());
    mgr.Load(nullptr);
    EXPECT_NE(mgr.Find("a"), nullptr);
    EXPECT_NE(mgr.Find("b"), nullptr);
    EXPECT_EQ(mgr.StartAnim("a", "go"), 0);
}

} // namespace
