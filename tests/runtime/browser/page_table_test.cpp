// A table of manual pages, valid, damaged and hostile, each opened from a package and laid out
// by the browser: the layout facts the rules give (lines, positions, links), or a clean
// refusal that leaves an empty page. Sizes as in the page layout test: style size 7 is scale 2
// of the test font (line step 32, ascent 24, 'A' 24 and space 12 apart).
#include "browser_fixture.h"
#include "runtime/html/html_fixture.h"

#include <functional>

namespace
{
using namespace browsertest;

struct Facts
{
    const PRTBrowser& browser;
    const PRTBrowserPage& page;
    const PRTFont& font;

    const PRTFontHitRects* Link(u32 n = 0) const
    {
        for (const PRTPageRun& run : page.Runs())
            if (run.link && n-- == 0)
                return &run.link->hits;
        return nullptr;
    }
    const PRTSpriteQuad& Glyph(u32 i) const { return font.GetQuads()[i]; }
};

struct PageCase
{
    const char* name;
    std::function<std::string()> page;
    std::function<void(const Facts&)> check;
};

std::string Repeat(const std::string& s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

class PageTable : public BrowserTest
{
};

TEST_F(PageTable, EachPageIsLaidOutByTheRulesOrRefusedCleanly)
{
    const PageCase cases[] = {
        {"manual page",
         []
         {
             return std::string("<basefont size=7><h1>AB</h1><p>A <a href=b.htm>BB</a><ul><li>W"
                                "</ul><hr><p><img src=m1.gif>A");
         },
         [](const Facts& f)
         {
             // The heading's three breaks; "A " and the link; the item (the label without
             // the list's indent, W at 50) with two breaks; the rule, whose run has the item's
             // style, so its break returns the pen to the indent of 50; the picture there at
             // the next line's top, its pen at its bottom.
             const PRTFontHitRects* link = f.Link();
             ASSERT_NE(link, nullptr);
             ASSERT_EQ(link->count, 1);
             const PRTFontRect& r = link->rects[0];
             EXPECT_EQ((std::vector<i32>{r.x, r.y, r.width, r.height}),
                       (std::vector<i32>{30 + 36, 30 + 96 - 24, 32, 32}));
             EXPECT_EQ(f.page.Rules()[0].y, 192);
             EXPECT_EQ(f.page.Images()[0].x, 50);
             EXPECT_EQ(f.page.Images()[0].y, 227 - 24);
             EXPECT_EQ(f.page.m_height, 227 - 24 + 20);
             EXPECT_EQ(f.Glyph(8).x0, 30 + 50) << "the item's W";
         }},
        {"unclosed tags", [] { return std::string("<basefont size=7><b><i><u><a href=x>AB"); },
         [](const Facts& f)
         {
             EXPECT_EQ(f.font.QuadCount(), 2);
             EXPECT_EQ(f.Link(), nullptr) << "the link never ended";
             EXPECT_EQ(f.page.m_height, 0);
         }},
        {"cut off inside a tag", [] { return std::string("<basefont size=7>AB<br>A<a hr"); },
         [](const Facts& f)
         {
             EXPECT_EQ(f.font.QuadCount(), 3);
             EXPECT_EQ(f.page.m_height, 32);
         }},
        {"empty entry", [] { return std::string(); },
         [](const Facts& f)
         {
             EXPECT_EQ(f.page.Runs().size(), 1u) << "refused: nothing from the old page";
             EXPECT_EQ(f.font.QuadCount(), 0);
         }},
        {"1 MB of text", [] { return "<basefont size=7>" + Repeat("word ", 1 << 18); },
         [](const Facts& f)
         {
             // Unmapped letters show the space (8 wide, 12 apart): 60 pixels a word, and a
             // line ends at the space whose next word would pass 570, so nine words a line.
             const i32 lines = ((1 << 18) + 8) / 9;
             EXPECT_EQ(f.page.m_height, (lines - 1) * 32);
             EXPECT_LE(f.font.QuadCount(), f.font.GetQuadCapacity() - 1);
         }},
        {"huge entity", [] { return "<basefont size=7>&" + std::string(1 << 20, 'x') + "<b>AB"; },
         [](const Facts& f)
         {
             ASSERT_EQ(f.font.QuadCount(), 2);
             EXPECT_EQ(f.Glyph(0).x0, 30);
         }},
        {"deep lists", [] { return "<basefont size=7>" + Repeat("<ul>", 100000) + "<li>A"; },
         [](const Facts& f)
         {
             // The label at the page's edge, the item at the wrapped indent of 64.
             ASSERT_EQ(f.font.QuadCount(), 3);
             EXPECT_EQ(f.Glyph(0).x0, 30);
             EXPECT_EQ(f.Glyph(2).x0, 30 + 64);
         }},
        {"a link over more than eight lines",
         [] {
             return "<basefont size=7><a href=long.htm>" + Repeat("AAAAAAAAAAAAAAAA ", 40) + "</a>";
         },
         [](const Facts& f)
         {
             ASSERT_NE(f.Link(), nullptr);
             EXPECT_EQ(f.Link()->count, PRTFontHitRects::MAX) << "the first eight lines";
             EXPECT_EQ(f.Link()->rects[7].y - f.Link()->rects[0].y, 7 * 32);
         }},
        {"many links", [] { return "<basefont size=7>" + Repeat("<a href=x.htm>A</a> ", 300); },
         [](const Facts& f)
         {
             for (u32 n = 0; n < 300; ++n)
             {
                 ASSERT_NE(f.Link(n), nullptr) << n;
                 EXPECT_LE(f.Link(n)->count, 1) << n;
             }
             PString target;
             EXPECT_TRUE(f.page.LinkAt(31, 10, target));
         }},
        {"binary noise", [] { return htmltest::Noise(99, 1 << 16); },
         [](const Facts& f)
         {
             EXPECT_LE(f.font.QuadCount(), f.font.GetQuadCapacity() - 1);
             for (u32 n = 0; f.Link(n); ++n)
                 EXPECT_LE(f.Link(n)->count, PRTFontHitRects::MAX);
         }},
    };
    for (const PageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_textLayout = PRTTextLayout{};
        g_textLayout.batchSize = 500;
        MemoryPackage pack({{"manual.htm", Bytes(c.page())}, {"m1.gif", Gif(40, 20)}});
        auto browser = Make(false);
        ASSERT_TRUE(browser->OpenFromPackage(&pack.package, PString("manual.htm")));
        EXPECT_EQ(browser->RequestedState(), PRTBrowser::STATE_BROWSE);
        browser->Update(&viewport, &input);
        browser->Update(&viewport, &input);
        ASSERT_EQ(browser->State(), PRTBrowser::STATE_BROWSE);
        c.check({*browser, browser->Page(), *browser->Font(0)});
    }
}

} // namespace
