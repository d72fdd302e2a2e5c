// Measuring, line layout, word wrap, alignment, clipping, quads and the flush of the font.
// Advances in the test font with spacing 4: space 8, 'A' 14, 'B' 10, 'W' 24; line step 16.
#include "font_fixture.h"
#include "prtclist.h"
#include "prtviewport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace fonttest;

// Each test gets a freshly loaded font and a reset g_textLayout. That global holds the line under
// construction and is shared by the fonts, so leftovers of one test would otherwise show up in the
// next.
class FontLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_textLayout = PRTTextLayout{};
        ASSERT_TRUE(files.LoadInto(font, 64));
    }
    void TearDown() override { g_textLayout = PRTTextLayout{}; }

    // Lays the text out at (x, y), flushes the lines and answers the pen.
    std::pair<i32, i32> Lay(const char* text, i32 x = 0, i32 y = 20)
    {
        // Layout takes the pen by reference and moves it. The parameters are copies, so the
        // caller's values stay as they were and the moved pen is returned.
        font.Layout(text, x, y, nullptr);
        // Without the flush the last line would still be waiting as runs and have no quads.
        PRTFont::FlushLines();
        return {x, y};
    }
    const PRTSpriteQuad& Quad(u32 i) const { return font.GetQuads()[i]; }
    // Read as signed, so that a quad left of or above the origin compares as a negative number,
    // such as -22 in the clipping test.
    i16 X0(u32 i) const { return static_cast<i16>(Quad(i).x0); }
    i16 Y0(u32 i) const { return static_cast<i16>(Quad(i).y0); }

    // Declared before the font and so destroyed after it: the texture manager in files is still
    // there when the font goes.
    FontFiles files;
    PRTFont font;
};

TEST_F(FontLayout, QuadsFollowThePenWithTheGlyphCells)
{
    // The layout origin is added to the quads but not to the pen. A at pen 10 starts at 110, and
    // the baseline is at 50 + 20 = 70. The quad is as wide as the glyph, 10, while the next one
    // starts a full advance of 14 further on, at 124.
    font.m_layoutX = 100;
    font.m_layoutY = 50;
    font.m_style.red = 200;
    font.m_style.green = 101;
    font.m_style.blue = 3;
    font.m_colourShift = 1;
    const auto pen = Lay("AB", 10, 20);
    EXPECT_EQ(pen.first, 10 + 14 + 10);
    ASSERT_EQ(font.QuadCount(), 2);
    const PRTSpriteQuad& a = Quad(0);
    EXPECT_EQ(a.x0, 110);
    EXPECT_EQ(a.y0, 70 - 12);
    EXPECT_EQ(a.x1, 120);
    EXPECT_EQ(a.y1, 70 + 4);
    EXPECT_EQ(a.u0, 4);
    EXPECT_EQ(a.v0, 0);
    EXPECT_EQ(a.u1, 14);
    EXPECT_EQ(a.v1, 16);
    // The shift halves the colour and drops the remainder: 200 to 100, 101 to 50, 3 to 1. Alpha is
    // not shifted.
    const u8 colour[4] = {100, 50, 1, 255};
    EXPECT_EQ(std::memcmp(a.colour, colour, 4), 0);
    EXPECT_EQ(Quad(1).x0, 124);
    EXPECT_EQ(Quad(1).x1, 130);
}

TEST_F(FontLayout, SizeScalesAdvancesStepsAndQuadsAfterTruncation)
{
    // The scale is size / 16, the font's line height, and size 0 gives the same result as 16. Size
    // 32 doubles the advance 14 to 28, the ascent 12 to 24 and the step 16 to 32.
    const struct
    {
        u8 size;
        i32 secondX0, x1, y0, y1, ascent, step;
    } cases[] = {
        {0, 14, 10, 40 - 12, 44, 12, 16},
        {16, 14, 10, 40 - 12, 44, 12, 16},
        {32, 28, 20, 40 - 24, 48, 24, 32},
        {24, 21, 15, 40 - 18, 46, 18, 24}, // 1.5: (10 + 4) x 1.5 = 21, 4 x 1.5 = 6
        {20, 17, 12, 40 - 15, 45, 15, 20}, // 1.25: 17.5 and 12.5 truncate
    };
    for (const auto& c : cases)
    {
        g_textLayout = PRTTextLayout{}; // a fresh line: its tallest step starts again
        // The quads of the previous row would otherwise come first and shift the indices used
        // below.
        font.SetQuadCount(0);
        font.m_style.size = c.size;
        const auto pen = Lay("AA\nA", 0, 40);
        ASSERT_EQ(font.QuadCount(), 3) << int(c.size);
        EXPECT_EQ(X0(1), c.secondX0) << int(c.size);
        EXPECT_EQ(Quad(0).x1, c.x1) << int(c.size);
        EXPECT_EQ(Y0(0), c.y0) << int(c.size);
        EXPECT_EQ(Quad(0).y1, c.y1) << int(c.size);
        EXPECT_EQ(font.GetAscent(), c.ascent) << int(c.size);
        EXPECT_EQ(pen.second, 40 + c.step) << int(c.size);
        // The third quad is on the second line, one step lower. For size 32 its top is at 40 + 32
        // - 24 = 48.
        EXPECT_EQ(Y0(2), 40 + c.step - c.ascent) << int(c.size);
    }
}

TEST_F(FontLayout, TheLastLineWaitsForALineFeedOrAFlush)
{
    i32 x = 0, y = 20;
    font.Layout("AB", x, y, nullptr);
    EXPECT_EQ(font.QuadCount(), 0);
    font.Layout("A", x, y, nullptr); // the same line goes on
    // Two calls, two runs, but one line, and no quads yet.
    EXPECT_EQ(g_textLayout.runCount, 2u);
    font.Layout("\n", x, y, nullptr);
    ASSERT_EQ(font.QuadCount(), 3);
    // The first call moved the pen by 14 + 10, so the second call's A starts at 24.
    EXPECT_EQ(X0(2), 24);
    EXPECT_EQ(x, 38) << "the line starts again at the pen x this call began with";
    EXPECT_EQ(y, 36);
}

TEST_F(FontLayout, MeasureCountsLinesAndTheWidestLine)
{
    // An empty text is still one line high. A closing line feed opens another line, so "A\nWW\n"
    // is 3 x 16 = 48 high. Code 200 shows 'B' and measures 10.
    const struct
    {
        const char* text;
        i32 width, height;
    } cases[] = {
        {"", 0, 16}, {"AB", 24, 16}, {"AB\nA", 24, 32}, {"A\nWW\n", 48, 48}, {"\xC8", 10, 16},
    };
    for (const auto& c : cases)
    {
        i32 w = -1, h = -1;
        font.Measure(c.text, w, h);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
}

TEST_F(FontLayout, WordWrapBreaksAtTheSpaceBeforeAWordEndingPast290)
{
    // 19 'A' end at 266, the space at 274; the next word must end by 290 to stay.
    const std::string head(19, 'A');
    // The rows differ in where the word's last letter starts: 274 for A, 284 for BB and 288 for
    // AB, which stay, against 294 for BBB and 302 for AAB, which wrap.
    const struct
    {
        std::string word;
        bool wraps;
    } cases[] = {{"BB", false}, {"BBB", true}, {"A", false}, {"AB", false}, {"AAB", true}};
    font.m_layoutWidth = 300;
    font.m_style.flags = RTFONT_WORDWRAP;
    for (const auto& c : cases)
    {
        const std::string text = head + " " + c.word;
        i32 w = 0, h = 0;
        font.Measure(text.c_str(), w, h);
        EXPECT_EQ(h, c.wraps ? 32 : 16) << text;
        font.SetQuadCount(0);
        Lay(text.c_str(), 0, 20);
        // The space has a quad too: 19 letters and the space come first, so index 20 is the first
        // letter of the word.
        ASSERT_EQ(font.QuadCount(), 20 + c.word.size()) << text;
        const PRTSpriteQuad& afterSpace = Quad(20);
        EXPECT_EQ(Y0(20), c.wraps ? 36 - 12 : 20 - 12) << text;
        EXPECT_EQ(afterSpace.x0, c.wraps ? 0 : 274) << text;
        if (c.wraps)
        {
            // 19 x 14 + 8 = 274. The second line is shorter, so this is the widest.
            EXPECT_EQ(w, 274) << "the space stays in the first line's width";
        }
    }
}

TEST_F(FontLayout, RightAlignmentAddsTheTrailingSpaceBackAndCentringUsesTheIndent)
{
    font.m_layoutWidth = 300;
    font.m_style.flags = RTFONT_WORDWRAP;
    font.m_style.alignment = RTFONT_ALIGN_RIGHT;
    const std::string text = std::string(19, 'A') + " BBB";
    Lay(text.c_str(), 0, 20);
    ASSERT_EQ(font.QuadCount(), 23);
    // 300 - 274 + 4 = 30.
    EXPECT_EQ(X0(0), 300 - 274 + 4) << "line 1 ends in a space: its glyph width comes back";
    EXPECT_EQ(X0(20), 300 - 30) << "line 2: BBB is 30 wide";

    font.SetQuadCount(0);
    font.m_style.alignment = RTFONT_ALIGN_CENTRE;
    g_textLayout.indentX = 6;
    Lay("AB", 0, 20);
    // The line width 24 and the indent 6 come off 300 and 20 goes back on: 290 / 2 = 145.
    EXPECT_EQ(X0(0), (300 - 24 - 6 + 20) / 2);
}

TEST_F(FontLayout, AFirstWordTooWideStartsOneNewLineAndIsNotWrappedAgain)
{
    font.m_layoutWidth = 100;
    font.m_style.flags = RTFONT_WORDWRAP;
    i32 w = 0, h = 0;
    font.Measure("AAAAAAAA", w, h);
    // The eight letters stay together at 8 x 14 = 112, wider than the layout. The height of 32
    // counts the empty first line.
    EXPECT_EQ(w, 112);
    EXPECT_EQ(h, 32);
    const auto pen = Lay("AAAAAAAA", 0, 20);
    ASSERT_EQ(font.QuadCount(), 8);
    for (u32 i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Y0(i), 36 - 12) << i;
        EXPECT_EQ(X0(i), static_cast<i32>(14 * i)) << i;
    }
    // One step of 16 from 20: the word moved down once and then ran on past the edge.
    EXPECT_EQ(pen.second, 36);
}

TEST_F(FontLayout, ClippingDropsCharactersOutsideTheRectangleWithALineStepOfMargin)
{
    // Left: the pen after each 'A' from -50 is -36, -22, -8, 6, 20; at or left of -16 the
    // character goes and the run starts after it.
    Lay("AAAAA", -50, 20);
    // Pens -36 and -22 are out, so the first two letters go. The third starts at -22 and ends at
    // -8, which is inside.
    ASSERT_EQ(font.QuadCount(), 3);
    EXPECT_EQ(X0(0), -22);
    EXPECT_EQ(X0(2), 6);

    // Horizontally the pen after each character is tested, vertically the y passed to Layout. Both
    // must lie strictly between -16 and the size plus 16, and a size of 0 switches its test off.
    const struct
    {
        i32 width, height, x, y;
        u16 quads;
    } cases[] = {
        {100, 480, 87, 20, 2},  // pens 101, 115: inside 100 + 16
        {100, 480, 88, 20, 1},  // pens 102, 116: 116 is out (open interval)
        {640, 100, 0, -16, 0},  // y on -16 is out
        {640, 100, 0, -15, 2},  // y on -15 is in
        {640, 100, 0, 115, 2},  // below 100 + 16
        {640, 100, 0, 116, 0},  // not below
        {640, 0, 0, 5000, 2},   // height 0: no vertical test
        {0, 480, 20000, 20, 2}, // width 0: no horizontal test
    };
    for (const auto& c : cases)
    {
        font.SetQuadCount(0);
        font.m_layoutWidth = c.width;
        font.m_layoutHeight = c.height;
        Lay("AA", c.x, c.y);
        EXPECT_EQ(font.QuadCount(), c.quads)
            << c.width << " " << c.height << " " << c.x << " " << c.y;
    }
}

TEST_F(FontLayout, MapEntriesPastTheGlyphsAreLeftOut)
{
    u8 map[256];
    DefaultMap(map);
    // The font has four glyphs, 0 to 3, so entries 9 and 200 point past them. Using code 255 also
    // covers a character that is negative as a signed char.
    map['Z'] = 9;
    map[255] = 200;
    ASSERT_TRUE(files.dir.Write("holes.rtf", RtfBytes(16, 4, "sheet.rtt", map, Glyphs())));
    PRTFont holes;
    ASSERT_TRUE(holes.LoadDefault(PString(files.Path("holes.rtf").c_str()), 16));
    i32 x = 0, y = 20;
    // Split in two because the A would otherwise be read as another hex digit of the \xFF escape.
    holes.Layout("AZ\xFF"
                 "A",
                 x, y, nullptr);
    PRTFont::FlushLines();
    ASSERT_EQ(holes.QuadCount(), 2);
    // The dropped characters do not advance the pen either: the second A directly follows the
    // first, at 14, and the pen ends at 28.
    EXPECT_EQ(holes.GetQuads()[1].x0, 14);
    EXPECT_EQ(x, 28);
    i32 w = 0, h = 0;
    holes.Measure("Z\xFF", w, h);
    EXPECT_EQ(w, 0);
}

TEST_F(FontLayout, FontsShareALineAndHitRectanglesMarkTheirRuns)
{
    FontFiles other;
    PRTFont big;
    ASSERT_TRUE(other.LoadInto(big, 16));
    big.m_style.size = 32;
    big.m_layoutX = 5;
    PRTFontHitRects hits;
    i32 x = 10, y = 40;
    // The pen goes from 10 to 24 with this A, then by 28 + 20 to 72 with the double-size "AB", so
    // the B of the last call starts at 72. That call's line feed places the whole line, including
    // the other font's quads, so no flush is needed.
    font.Layout("A", x, y, nullptr);
    big.PrintfBox(x, y, &hits, "%s", "AB");
    font.Printf(x, y, "B%d\n", 7); // '7' shows the space
    EXPECT_EQ(y, 40 + 32) << "the tallest step of the line";
    ASSERT_EQ(font.QuadCount(), 3);
    ASSERT_EQ(big.QuadCount(), 2);
    EXPECT_EQ(big.GetQuads()[0].x0, 5 + 24);
    EXPECT_EQ(X0(1), 24 + 28 + 20);
    ASSERT_EQ(hits.count, 1);
    EXPECT_EQ(hits.rects[0].x, 5 + 24);
    // The top is the double ascent above the pen: -24 + 40 = 16. The width 48 is the sum of the
    // advances 28 and 20, spacing included.
    EXPECT_EQ(hits.rects[0].y, (4 - 16) * 2 + 40);
    EXPECT_EQ(hits.rects[0].width, 48);
    EXPECT_EQ(hits.rects[0].height, 32);
}

TEST_F(FontLayout, IndentAndWrapBoxPlaceLineStarts)
{
    // With the indent on, both lines start at 30 although the pen began at x 0. Setting
    // atLineStart makes the first line take the indent as well.
    g_textLayout.indentOn = 1;
    g_textLayout.indentX = 30;
    g_textLayout.atLineStart = 1;
    Lay("A\nA", 0, 20);
    EXPECT_EQ(X0(0), 30);
    EXPECT_EQ(X0(1), 30);
    g_textLayout = PRTTextLayout{};

    // With keep 0 the second line's pen is at 40 + 16 = 56, below the box, and the box is switched
    // off. With keep 1 it is one normal step down, at 20 + 16 = 36, and the box stays active.
    const struct
    {
        u8 keep;
        i32 secondY0;
        u8 activeAfter;
    } cases[] = {{0, 40 + 16 - 12, 0}, {1, 20 + 16 - 12, 1}};
    for (const auto& c : cases)
    {
        font.SetQuadCount(0);
        PRTFont::SetWrapBox({100, 0, 50, 40}, c.keep, 1);
        g_textLayout.atLineStart = 1;
        Lay("A\nA", 0, 20);
        ASSERT_EQ(font.QuadCount(), 2);
        // Text starts to the right of the box, at 100 + 50.
        EXPECT_EQ(X0(0), 150);
        EXPECT_EQ(X0(1), 150);
        EXPECT_EQ(Y0(1), c.secondY0) << int(c.keep);
        EXPECT_EQ(g_textLayout.wrap.active, c.activeAfter) << int(c.keep);
    }
}

TEST_F(FontLayout, QueueStopsOneShortOfItsCapacity)
{
    PRTFont small;
    ASSERT_TRUE(files.LoadInto(small, 4));
    i32 x = 0, y = 20;
    small.Layout("AAAAAA\n", x, y, nullptr);
    // Six letters meet a capacity of 4, and the layout stops at 3 quads.
    EXPECT_EQ(small.QuadCount(), 3);
    // Taken directly through NextQuad, a capacity of 2 does hand out two quads before it answers
    // null.
    small.AllocQuads(2);
    EXPECT_NE(small.NextQuad(), nullptr);
    EXPECT_NE(small.NextQuad(), nullptr);
    EXPECT_EQ(small.NextQuad(), nullptr);
}

TEST_F(FontLayout, PercentInLaidOutTextIsLiteral)
{
    i32 x = 0, y = 20;
    font.Layout("A%sA", x, y, nullptr); // '%' and 's' show the space
    EXPECT_EQ(x, 14 + 8 + 8 + 14);
}

TEST_F(FontLayout, ADeletedFontLeavesNoRunBehind)
{
    auto gone = std::make_unique<PRTFont>();
    ASSERT_TRUE(files.LoadInto(*gone));
    i32 x = 0, y = 20;
    gone->Layout("AB", x, y, nullptr);
    font.Layout("A", x, y, nullptr);
    // The run of this font is still queued in the shared line, so destroying the font has to take
    // it out before the flush goes through the runs.
    gone.reset();
    PRTFont::FlushLines();
    ASSERT_EQ(font.QuadCount(), 1);
    // The removed text still moved the pen, so the remaining A stays at 14 + 10 = 24.
    EXPECT_EQ(X0(0), 24);
}

class FontFlush : public FontLayout
{
protected:
    // Plays the viewport's current list through a fake executor that is given the three opcodes a
    // flush records, and returns the calls it saw. In each call the arguments start at words[2].
    std::vector<rttest::ExecCall> Run(PRTViewport& viewport)
    {
        PRTCList* list = viewport.GetCurrentList();
        rttest::FakeExecutor executor{RTCL_OP_TEXTURE, RTCL_OP_ALPHA_BLEND, RTCL_OP_SPRITELIST};
        executor.Run(list->GetFirstOp());
        return executor.Calls();
    }
};

TEST_F(FontFlush, RecordsTextureBlendAndSpriteListsOfTheBatchSize)
{
    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    // A batch size of 4 gives lists of 3 quads, one fewer than its value, so 7 quads become 3 + 3
    // + 1. With texture and blend that makes five calls.
    g_textLayout.batchSize = 4;
    Lay("AAAAAAA");
    ASSERT_EQ(font.QuadCount(), 7);
    font.Flush(&viewport, 0, true);
    EXPECT_EQ(font.QuadCount(), 0);
    EXPECT_EQ(font.GetLastFlushCount(), 7);
    const auto calls = Run(viewport);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].opcode, RTCL_OP_TEXTURE);
    EXPECT_EQ(calls[0].words[2], font.GetTextureHandle());
    EXPECT_EQ(calls[0].words[3], 1u);
    EXPECT_EQ(calls[1].opcode, RTCL_OP_ALPHA_BLEND);
    EXPECT_EQ((std::vector<RTCLWord>(calls[1].words.begin() + 2, calls[1].words.end())),
              (std::vector<RTCLWord>{5, 6, 0, 1, 0, 0}));
    const u32 counts[3] = {3, 3, 1};
    for (u32 i = 0; i < 3; ++i)
    {
        const auto& w = calls[2 + i].words;
        // The records hold addresses inside the font's own quad array, so the quads must stay
        // untouched until the list has been executed, even though the flush has already set the
        // count to 0.
        EXPECT_EQ(w[2], reinterpret_cast<RTCLWord>(font.GetQuads() + 3 * i)) << i;
        EXPECT_EQ(w[3], u32{RTVERTEX_SPRITE_RU}) << i;
        EXPECT_EQ(w[4], counts[i]) << i;
        EXPECT_EQ(w[5], 1u) << i;
    }
}

TEST_F(FontFlush, BatchBelowTwoRecordsOneListAndClearIsOptional)
{
    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    // Below 2 there is no splitting: the five quads go into one list, which makes three calls.
    g_textLayout.batchSize = 1;
    Lay("AAAAA");
    font.Flush(&viewport, 0, false);
    EXPECT_EQ(font.QuadCount(), 5) << "the quads stay for the next frame";
    const auto calls = Run(viewport);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].words[4], 5u);
}

TEST_F(FontFlush, AFontWithoutTextureRecordsNothing)
{
    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    PRTFont unloaded;
    unloaded.Flush(&viewport, 0, true);
    EXPECT_EQ(viewport.GetCurrentList()->GetOpCount(), 0u);
    // There is nothing to compare for a null viewport: the call just has to return.
    unloaded.Flush(nullptr, 0, true);
}

} // namespace
