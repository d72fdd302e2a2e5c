// Laying a page out through the fonts: lines, link rectangles, pictures by alignment, rules,
// scrolling and what is recorded. The test font at style size 7 (32 pixels, scale 2) with the
// page's spacing 2: advances space 12, 'A' 24, 'B' 16, 'W' 44; glyph widths 8, 20, 12, 40;
// line step 32; a glyph cell reaches 24 above the pen and 8 below it. The page rectangle is
// (30, 30, 580, 420), so screen = rectangle corner + page position.
#include "prtbrowserpage.h"
#include "prtclist.h"
#include "prthtmlparser.h"
#include "prtviewport.h"
#include "runtime/font/font_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr PRTFontRect kRect = {30, 30, 580, 420};
constexpr i32 kMargin = 30;

class PageLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_textLayout = PRTTextLayout{};
        g_textLayout.batchSize = 500;
        ASSERT_TRUE(files.LoadInto(font, 512));
        font.m_layoutX = kRect.x;
        font.m_layoutY = kRect.y;
        font.m_layoutWidth = kRect.width;
        font.m_layoutHeight = kRect.height;
        slots[0] = &font;
        sets[0].face = "Default";
        parser.SetPage(&page);
    }
    void TearDown() override { g_textLayout = PRTTextLayout{}; }

    void Parse(const std::string& html)
    {
        const std::string text = "<basefont size=7>" + html;
        page.Begin(static_cast<i32>(2 * text.size()), slots, sets, 1);
        parser.Parse(text.c_str());
    }
    // Gives image i a picture as the browser's loader does.
    void Picture(u32 i, i32 width, i32 height, u32 handle = 77)
    {
        PRTPageImage& image = page.Images().at(i);
        image.loaded = 1;
        image.drawnWidth = width;
        image.drawnHeight = height;
        image.textureHandle = handle;
    }
    void Draw(bool relayout = true)
    {
        if (relayout)
            font.SetQuadCount(0);
        page.Draw(&viewport, kRect, kMargin, relayout);
    }
    const PRTSpriteQuad& Glyph(u32 i) const { return font.GetQuads()[i]; }
    std::vector<rttest::ExecCall> Recorded()
    {
        rttest::FakeExecutor executor{RTCL_OP_TEXTURE, RTCL_OP_ALPHA_BLEND, RTCL_OP_SPRITELIST,
                                      RTCL_OP_RENDER_STATE};
        executor.Run(viewport.GetCurrentList()->GetFirstOp());
        return executor.Calls();
    }

    fonttest::FontFiles files;
    PRTFont font;
    PRTFont* slots[PRTBrowserPage::FONT_SLOTS] = {};
    PRTFontSet sets[1];
    PRTBrowserPage page;
    PRTHtmlParser parser;
    PRTViewport viewport{640, 480, 32, 24, 0, 60, false};
};

struct Corners
{
    i32 x0, y0, x1, y1;
    bool operator==(const Corners&) const = default;
};

// Screen corners are 16-bit: above the screen's top they wrap.
Corners Of(const PRTSpriteQuad& q)
{
    return {static_cast<i16>(q.x0), static_cast<i16>(q.y0), static_cast<i16>(q.x1),
            static_cast<i16>(q.y1)};
}

std::ostream& operator<<(std::ostream& out, const Corners& c)
{
    return out << "(" << c.x0 << ", " << c.y0 << ")-(" << c.x1 << ", " << c.y1 << ")";
}

TEST_F(PageLayout, LinesFollowTheLineStepAndLinksGetTheRectanglesOfTheirText)
{
    Parse("AB<br><a href=b.htm>BA</a> W");
    Draw();
    // Line 1 at pen y 0: A, B; line 2 at 32: the link's B, A, then space and W.
    ASSERT_EQ(font.QuadCount(), 6);
    EXPECT_EQ(Of(Glyph(0)), (Corners{30, 6, 50, 38}));
    EXPECT_EQ(Of(Glyph(1)), (Corners{54, 6, 66, 38}));
    EXPECT_EQ(Of(Glyph(2)), (Corners{30, 38, 42, 70}));
    EXPECT_EQ(Of(Glyph(5)), (Corners{82, 38, 122, 70}));
    EXPECT_EQ(Glyph(2).colour[2], 255) << "the link colour";
    EXPECT_EQ(Glyph(5).colour[2], 0);
    EXPECT_EQ(page.m_height, 32);

    const PRTPageRun* link = nullptr;
    for (const PRTPageRun& run : page.Runs())
        if (run.link)
            link = &run;
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->link->hits.count, 1);
    const PRTFontRect& r = link->link->hits.rects[0];
    EXPECT_EQ((std::vector<i32>{r.x, r.y, r.width, r.height}), (std::vector<i32>{30, 38, 40, 32}));

    struct Point
    {
        i16 x, y;
        bool on;
    };
    const Point points[] = {{31, 39, true},  {69, 69, true},  {50, 50, true},  {30, 50, false},
                            {70, 50, false}, {50, 38, false}, {50, 70, false}, {100, 50, false}};
    for (const Point& p : points)
    {
        PString target;
        EXPECT_EQ(page.LinkAt(p.x, p.y, target), p.on) << p.x << "," << p.y;
        EXPECT_EQ(page.IsOverLink(p.x, p.y), p.on) << p.x << "," << p.y;
        if (p.on)
        {
            EXPECT_STREQ(target.CStr(), "b.htm");
        }
    }
}

TEST_F(PageLayout, PicturesArePlacedByTheirAlignmentAndMoveThePen)
{
    struct Case
    {
        const char* html;
        i32 height;        // of the 40-wide picture
        i32 x, y;          // where the picture is placed (page)
        Corners quad;      // its screen quad
        i32 v0, v1;        // its texel rows
        Corners nextGlyph; // the last glyph of the text after it
        i32 laidOutHeight;
    };
    const Case cases[] = {
        // Bottom (the default) at the page's start: the line continues right of the box, with
        // its pen at the picture's bottom.
        {"<img src=a.gif>A", 20, 0, 0, {30, 30, 70, 50}, 20, 0, {96, 26, 116, 58}, 20},
        // Centred text centres the picture, whatever its own alignment.
        {"<center><img src=a.gif align=top>",
         20,
         270,
         0,
         {300, 30, 340, 50},
         20,
         0,
         {0, 0, 0, 0},
         0},
        // Top on the second line: the picture's top at the line's top, the pen stays.
        {"A<br>AA<img src=a.gif align=top>B",
         20,
         48,
         8,
         {78, 38, 118, 58},
         20,
         1,
         {102, 38, 114, 70},
         32},
        // Partly above the rectangle: drawn from its top edge with the rows below.
        {"AA<img src=a.gif align=top>", 40, 48, -24, {78, 30, 118, 46}, 40, 24, {0, 0, 0, 0}, 0},
        {"A<br>A<img src=a.gif align=middle>B",
         20,
         24,
         8,
         {54, 38, 94, 58},
         20,
         1,
         {78, 24, 90, 56},
         18},
        {"A<br>A<img src=a.gif align=left>B",
         20,
         24,
         8,
         {54, 38, 94, 58},
         20,
         1,
         {78, 38, 90, 70},
         32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.html);
        g_textLayout = PRTTextLayout{};
        Parse(c.html);
        Picture(0, 40, c.height);
        Draw();
        const PRTPageImage& image = page.Images()[0];
        EXPECT_EQ(image.x, c.x);
        EXPECT_EQ(image.y, c.y);
        EXPECT_EQ(Of(image.quad), c.quad);
        EXPECT_EQ(image.quad.u0, 1);
        EXPECT_EQ(image.quad.u1, 40);
        EXPECT_EQ(image.quad.v0, c.v0);
        EXPECT_EQ(image.quad.v1, c.v1);
        if (c.nextGlyph.x1 != 0)
        {
            ASSERT_GT(font.QuadCount(), 0);
            EXPECT_EQ(Of(Glyph(font.QuadCount() - 1)), c.nextGlyph);
        }
        EXPECT_EQ(page.m_height, c.laidOutHeight);
        EXPECT_EQ(g_textLayout.wrap.active, 0) << "the wrap box ends with the draw";
    }
}

TEST_F(PageLayout, APictureThatIsNotLoadedTakesNoRoom)
{
    Parse("A<br><img src=a.gif>B");
    Draw();
    // The picture's run lays out its space (12) and the literal space (12) before B.
    EXPECT_EQ(Of(Glyph(font.QuadCount() - 1)), (Corners{54, 38, 66, 70}));
    for (const rttest::ExecCall& call : Recorded())
        EXPECT_NE(call.opcode, RTCL_OP_TEXTURE);
}

TEST_F(PageLayout, RulesSitOnThePenAndTheTextGoesOnBelowThem)
{
    Parse("A<hr color=#102030><p>B");
    Draw();
    ASSERT_EQ(page.Rules().size(), 1u);
    // The rule's run takes the text position after "A", so both breaks that follow end the
    // text of "A" (two lines) and the second also the rule's own text (one more line).
    EXPECT_EQ(page.Rules()[0].y, 64);
    EXPECT_EQ(Of(Glyph(1)), (Corners{30, 105, 42, 137}));
    EXPECT_EQ(page.m_height, 64 + 3 + 32);
    const auto calls = Recorded();
    // Background then the rule, each an untextured rectangle.
    ASSERT_EQ(calls.size(), 8u);
    const PRTSpriteQuad* rule = reinterpret_cast<const PRTSpriteQuad*>(calls[6].words[2]);
    EXPECT_EQ(Of(*rule), (Corners{30, 94, 610, 97}));
    EXPECT_EQ((std::vector<u8>(rule->colour, rule->colour + 4)),
              (std::vector<u8>{0x10, 0x20, 0x30, 255}));
}

TEST_F(PageLayout, RecordsTheBackgroundPicturesAndRulesAgainWithoutRelayout)
{
    Parse("<body bgcolor=navy>A<br><img src=a.gif>B<hr>");
    Picture(0, 40, 20, 91);
    Draw();
    const u16 glyphs = font.QuadCount();
    for (bool relayout : {true, false})
    {
        SCOPED_TRACE(relayout);
        if (!relayout)
        {
            viewport.GetCurrentList()->Clear();
            Draw(false);
            EXPECT_EQ(font.QuadCount(), glyphs) << "the fonts keep the last layout's quads";
        }
        const auto calls = Recorded();
        ASSERT_EQ(calls.size(), 11u);
        // Background: untextured, grown by the margin, in the page's colour.
        EXPECT_EQ(calls[0].opcode, RTCL_OP_RENDER_STATE);
        EXPECT_EQ(calls[2].opcode, RTCL_OP_SPRITELIST);
        const auto* background = reinterpret_cast<const PRTSpriteQuad*>(calls[2].words[2]);
        EXPECT_EQ(Of(*background), (Corners{0, 0, 640, 480}));
        EXPECT_EQ((std::vector<u8>(background->colour, background->colour + 4)),
                  (std::vector<u8>{0, 0, 128, 128}));
        // The picture: opaque, its texture, its own quad.
        EXPECT_EQ(calls[4].opcode, RTCL_OP_ALPHA_BLEND);
        EXPECT_EQ(calls[4].words[2], 2u);
        EXPECT_EQ(calls[4].words[3], 1u);
        EXPECT_EQ(calls[5].opcode, RTCL_OP_TEXTURE);
        EXPECT_EQ(calls[5].words[2], 91u);
        EXPECT_EQ(calls[6].opcode, RTCL_OP_SPRITELIST);
        EXPECT_EQ(reinterpret_cast<const PRTSpriteQuad*>(calls[6].words[2]),
                  &page.Images()[0].quad);
        EXPECT_EQ(Of(page.Images()[0].quad), (Corners{30, 38, 70, 58}));
        // The rule.
        const auto* rule = reinterpret_cast<const PRTSpriteQuad*>(calls[9].words[2]);
        EXPECT_EQ(rule->y0, rule->y1 - 3);
    }
}

TEST_F(PageLayout, ScrollLimitsFollowTheLaidOutHeight)
{
    page.m_viewHeight = 480;
    page.m_height = 300;
    page.ScrollDown();
    page.ScrollUp();
    EXPECT_EQ(page.m_scroll, 0) << "a page that fits does not scroll";

    page.m_height = 1000;
    std::vector<i32> down;
    for (int i = 0; i < 30; ++i)
    {
        page.ScrollDown();
        down.push_back(page.m_scroll);
    }
    EXPECT_EQ(down[0], 30);
    EXPECT_EQ(down[24], 750);
    EXPECT_EQ(down[25], 760) << "stops at the height less half the view";
    EXPECT_EQ(down.back(), 760);
    for (int i = 0; i < 30; ++i)
        page.ScrollUp();
    EXPECT_EQ(page.m_scroll, -50);
}

TEST_F(PageLayout, AScrolledLayoutMovesEverythingUpByTheScroll)
{
    std::string html = "<a href=top.htm>A</a><br>A<br>A<img src=a.gif align=top><hr><p>";
    for (int i = 0; i < 20; ++i)
        html += "W<br>";
    Parse(html);
    Picture(0, 40, 20);
    const auto linkTop = [&]
    {
        for (const PRTPageRun& run : page.Runs())
            if (run.link)
                return run.link->hits.rects[0].y;
        return -1000;
    };
    Draw();
    // Three lines; the two breaks after the picture end both its run's text and the space
    // after it (four lines), then the rule, its own break and 20 lines of W.
    const i32 height = 32 * 6 + 3 + 32 + 32 * 20;
    EXPECT_EQ(page.m_height, height);
    EXPECT_EQ(page.Images()[0].y, 64 - 24);
    EXPECT_EQ(page.Rules()[0].y, 32 * 6);
    EXPECT_EQ(linkTop(), 30 - 24);

    page.ScrollDown();
    Draw();
    EXPECT_EQ(page.m_scroll, 30);
    EXPECT_EQ(page.Images()[0].y, 64 - 24 - 30);
    EXPECT_EQ(page.Rules()[0].y, 32 * 6 - 30);
    EXPECT_EQ(linkTop(), 30 - 24 - 30);
    EXPECT_EQ(page.m_height, height) << "measured once per page";
}

TEST_F(PageLayout, ALayoutDoesNotDependOnTheOneBeforeIt)
{
    // The picture follows the page's first run: its line's ascent is that run's own.
    Parse("AA<img src=a.gif align=top>");
    Picture(0, 40, 40);
    Draw();
    EXPECT_EQ(page.Images()[0].y, -24);
    Draw();
    EXPECT_EQ(page.Images()[0].y, -24);
}

TEST_F(PageLayout, EachLayoutStartsOnALineOfItsOwn)
{
    Parse("<img src=a.gif>A");
    Picture(0, 40, 20);
    // Text before the page leaves its line open, with a taller step.
    font.m_style.size = 64;
    i32 x = 300, y = 400;
    font.Layout("W", x, y, nullptr);
    for (int scroll : {0, 30, 0})
    {
        SCOPED_TRACE(scroll);
        page.m_scroll = scroll;
        Draw();
        // The first line begins beside the picture, its pen at the picture's bottom.
        EXPECT_EQ(Of(Glyph(font.QuadCount() - 1)), (Corners{96, 26 - scroll, 116, 58 - scroll}));
    }
}

TEST_F(PageLayout, AListIndentsItsItemsAndTheIndentStaysSetAfterTheDraw)
{
    Parse("<ul><li>A</ul>");
    Draw();
    // The label takes the style of the run before it (no indent); the item's text starts at
    // the list's indent of 50.
    ASSERT_EQ(font.QuadCount(), 3);
    EXPECT_EQ(Glyph(0).x0, 30);
    EXPECT_EQ(Glyph(2).x0, 30 + 50);
    // The shared indent is left as the last run set it: other users set their own.
    EXPECT_EQ(g_textLayout.indentOn, 1);
    EXPECT_EQ(g_textLayout.indentX, 50);
}

TEST_F(PageLayout, WithoutFontsOnlyTheBackgroundIsRecorded)
{
    page.Begin(64, nullptr, nullptr, 0);
    parser.Parse("<hr>text");
    page.Draw(&viewport, kRect, kMargin, true);
    EXPECT_EQ(Recorded().size(), 4u);
    EXPECT_EQ(page.m_height, 0);
    page.Draw(nullptr, kRect, kMargin, true);
}

} // namespace
