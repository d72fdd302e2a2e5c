// The widget base and the message box: reveal, recorded box and frame, text, children, sizes.
#include "prtclist.h"
#include "prtmessagebox.h"
#include "prtviewport.h"
#include "prtwidgettile.h"
#include "runtime/font/font_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace fonttest;

// Draws widgets and message boxes frame by frame and checks how they appear. Each DrawOnScreen
// call advances the reveal one step, from START through GROWING, where first the height, then the
// width and then the text grows, to SHOWN. The tests read the drawn rectangle, the shown text, the
// quads and the operation codes that Ops collects from the viewport's list. Style and text layout
// are globals that the fixtures reset around each test, and the MessageBox fixture adds a second
// font as the default one.
class Widgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_textLayout = PRTTextLayout{};
        g_widgetStyle = PRTWidgetStyle{};
        ASSERT_TRUE(files.LoadInto(font, 512));
    }
    void TearDown() override
    {
        // Done while the fonts still exist, so that no pointer to them stays in the global style
        // after the fixture is gone.
        g_textLayout = PRTTextLayout{};
        g_widgetStyle = PRTWidgetStyle{};
    }
    // The operation codes recorded so far.
    std::vector<u32> Ops()
    {
        std::vector<u32> ops;
        // The walk ends when RTCLNext gives null after the last record; an empty list gives no
        // codes.
        for (const RTCLWord* r = viewport.GetCurrentList()->GetFirstOp(); r; r = RTCLNext(r))
            ops.push_back(RTCLArg(r, 0));
        return ops;
    }

    // Declared before the font and so destroyed after it.
    FontFiles files;
    PRTFont font;
    PRTViewport viewport{640, 480, 32, 24, 0, 60, false};
};

TEST_F(Widgets, RevealGrowsHeightThenWidthThenTypesFourCharactersAFrame)
{
    PRTWidget w;
    w.Init(10, 20, 100, 40, &font, 0, 1);
    w.SetText("0123456789");
    int frame = 0;
    // Draws one frame and checks that the partial box stays centred in the final one. With height
    // 4, for example, y is 20 + (40 - 4) / 2 = 38.
    auto draw = [&]
    {
        w.DrawOnScreen(&viewport);
        ++frame;
        EXPECT_LE(w.GetDrawnRect().width, 100) << frame;
        EXPECT_LE(w.GetDrawnRect().height, 40) << frame;
        EXPECT_EQ(w.GetDrawnRect().x, 10 + (100 - w.GetDrawnRect().width) / 2) << frame;
        EXPECT_EQ(w.GetDrawnRect().y, 20 + (40 - w.GetDrawnRect().height) / 2) << frame;
    };
    draw();
    // The height grows by a tenth a frame, 40 / 10 = 4, and the width does not start until frame
    // 11, after the height is complete.
    EXPECT_EQ(w.GetDrawnRect().height, 4);
    EXPECT_EQ(w.GetDrawnRect().width, 0);
    while (frame < 10)
        draw();
    EXPECT_EQ(w.GetDrawnRect().height, 40);
    EXPECT_EQ(w.GetDrawnRect().width, 0);
    draw();
    // The width then takes its own ten frames of 100 / 10 = 10, and typing starts after frame 20.
    EXPECT_EQ(w.GetDrawnRect().width, 10);
    while (frame < 20)
        draw();
    EXPECT_EQ(w.GetDrawnRect().width, 100);
    EXPECT_TRUE(w.GetShownText().IsEmpty());
    const char* typed[] = {"0123", "01234567", "0123456789"};
    for (const char* t : typed)
    {
        draw();
        EXPECT_STREQ(w.GetShownText().CStr(), t) << frame;
        // The frame that types the last characters still counts as growing; it takes one more draw
        // to reach SHOWN.
        EXPECT_EQ(w.GetRevealState(), PRTWidget::REVEAL_GROWING);
    }
    draw();
    EXPECT_EQ(w.GetRevealState(), PRTWidget::REVEAL_SHOWN);

    w.SetText("other"); // a plain widget keeps its reveal
    EXPECT_EQ(w.GetRevealState(), PRTWidget::REVEAL_SHOWN);
    // The widget was visible already, so the call itself restarts the reveal, not a change of the
    // flag.
    w.SetVisible(1);
    EXPECT_EQ(w.GetRevealState(), PRTWidget::REVEAL_START);
}

TEST_F(Widgets, DrawRecordsBoxFrameAndTextInTheStyle)
{
    g_widgetStyle.windowColour[0] = 1;
    g_widgetStyle.frameColour[3] = 99;
    g_widgetStyle.frameWidth = 5;
    g_widgetStyle.textColour[1] = 77;
    PRTWidget w;
    w.Init(100, 50, 200, 60, &font, 0, 1);
    w.SetFrame(1);
    w.SetText("A%d");
    for (int i = 0; i < 40 && w.GetRevealState() != PRTWidget::REVEAL_SHOWN; ++i)
    {
        // Cleared before each draw so that the list and the font hold just the final frame when
        // the loop ends.
        viewport.GetCurrentList()->Clear();
        font.SetQuadCount(0);
        w.DrawOnScreen(&viewport);
    }
    ASSERT_EQ(w.GetRevealState(), PRTWidget::REVEAL_SHOWN);
    // Two groups in the same order: render state, blend mode, sprite list, render state again.
    EXPECT_EQ(Ops(),
              (std::vector<u32>{RTCL_OP_RENDER_STATE, RTCL_OP_ALPHA_BLEND, RTCL_OP_SPRITELIST,
                                RTCL_OP_RENDER_STATE, RTCL_OP_RENDER_STATE, RTCL_OP_ALPHA_BLEND,
                                RTCL_OP_SPRITELIST, RTCL_OP_RENDER_STATE}));
    const PRTSpriteQuad& bg = w.GetBackgroundQuad();
    EXPECT_EQ(bg.x0, 100);
    EXPECT_EQ(bg.y1, 110);
    EXPECT_EQ(bg.colour[0], 1);
    EXPECT_EQ(bg.colour[3], 128);
    // Top, right, bottom and left bars outside the box, 5 wide.
    const u16 frame[4][4] = {
        {100, 45, 300, 50}, {300, 45, 305, 115}, {100, 110, 300, 115}, {95, 45, 100, 115}};
    for (u32 i = 0; i < 4; ++i)
    {
        const PRTSpriteQuad& q = w.GetFrameQuads()[i];
        // Compared as whole vectors so that a failure prints all four coordinates.
        EXPECT_EQ((std::vector<u16>{q.x0, q.y0, q.x1, q.y1}),
                  (std::vector<u16>(frame[i], frame[i] + 4)))
            << i;
        EXPECT_EQ(q.colour[3], 99) << i;
    }
    // The text is literal: '%' and 'd' show the space glyph; pen at the inner rectangle's
    // top-left, one ascent down.
    ASSERT_EQ(font.QuadCount(), 3);
    EXPECT_EQ(font.GetQuads()[0].x0, 108);
    EXPECT_EQ(font.GetQuads()[0].y0, 58);
    EXPECT_EQ(font.GetQuads()[1].x0, 108 + 14);
    EXPECT_EQ(font.GetQuads()[0].colour[1], 77);
    // The inner rectangle leaves 8 pixels on either side, which is also why the first glyph starts
    // at 108.
    EXPECT_EQ(font.m_layoutWidth, 200 - 16);
}

TEST_F(Widgets, HiddenOrParentlessWidgetsDrawNothingAndChildrenWaitForTheReveal)
{
    PRTWidget w;
    // The final 0 leaves the widget hidden, so the first draw records nothing. Once it is visible,
    // a null parent alone has the same effect.
    w.Init(0, 0, 20, 20, nullptr, 1, 0);
    w.DrawOnScreen(&viewport);
    w.SetVisible(1);
    w.Draw(&viewport, nullptr);
    EXPECT_TRUE(Ops().empty());

    auto* child = new PRTWidget;
    child->Init(30, 40, 50, 10, nullptr, 0, 1);
    w.AddChild(child, 1);
    // The 20 x 20 parent grows to the child's far edge plus a margin of 8, giving 88 x 58.
    EXPECT_EQ(w.GetRect().width, 30 + 50 + 8);
    EXPECT_EQ(w.GetRect().height, 40 + 10 + 8);
    w.DrawOnScreen(&viewport);
    EXPECT_EQ(child->GetRevealState(), PRTWidget::REVEAL_START) << "not drawn while growing";
    for (int i = 0; i < 25; ++i)
        w.DrawOnScreen(&viewport);
    ASSERT_EQ(w.GetRevealState(), PRTWidget::REVEAL_SHOWN);
    EXPECT_EQ(w.GetRect().x, (640 - 88) / 2) << "centred in the parent";
    EXPECT_EQ(w.GetRect().y, (480 - 58) / 2);
    // Not required to be fully shown: the child begins its own reveal after the parent's has
    // ended.
    EXPECT_NE(child->GetRevealState(), PRTWidget::REVEAL_START);
}

class MessageBox : public Widgets
{
protected:
    void SetUp() override
    {
        // Has to run first: it replaces the whole style and would wipe a default font set earlier.
        Widgets::SetUp();
        u8 map[256];
        DefaultMap(map);
        ASSERT_TRUE(files.dir.Write("twenty.rtf", RtfBytes(20, 5, "sheet.rtt", map, Glyphs())));
        ASSERT_TRUE(windowFont.LoadDefault(PString(files.Path("twenty.rtf").c_str()), 2048));
        g_widgetStyle.defaultFont = &windowFont;
    }
    PRTFont windowFont;
};

TEST_F(MessageBox, FitsItsWrappedTextAndIsCentred)
{
    // Words of four 'A' advance 56 and measure 40; with the space 64 a word. The inner width
    // is 384, so a line ends when 64 k + 40 > 374: six words a line, fifteen words three lines.
    std::string text;
    // Five words already on a line give 64 * 5 + 40 = 360, which fits, and six give 424, which
    // does not. The fifteen words therefore split 6, 6 and 3.
    for (int i = 0; i < 15; ++i)
        text += i ? " AAAA" : "AAAA";
    PRTMessageBox box;
    box.SetText(text.c_str(), 1); // the application gives the text before Create
    box.Create(text.c_str(), 400, 0, nullptr);
    EXPECT_EQ(box.GetFont(), &windowFont);
    EXPECT_EQ(box.GetRect().width, 400);
    // Three lines of 20 and the margin of 8 above and below.
    EXPECT_EQ(box.GetRect().height, 60 + 16);
    EXPECT_EQ(box.GetRect().x, 120);
    EXPECT_EQ(box.GetRect().y, (480 - 76) / 2);
    EXPECT_EQ(box.ChildCount(), 0u);

    PRTMessageBox narrow;
    narrow.Create("A", 5, 0, nullptr);
    // The requested 5 is raised to 16, the two margins alone, which leaves no inner width. The
    // single word therefore moves to a second line.
    EXPECT_EQ(narrow.GetRect().width, 16);
    EXPECT_EQ(narrow.GetRect().height, 2 * 20 + 16) << "a first word too wide starts a line";
}

TEST_F(MessageBox, ANewTextRestartsTheRevealAndTenCharactersTakeThreeFrames)
{
    PRTMessageBox box;
    box.Create("AAAAA AAAA", 400, 0, nullptr);
    // Cleared after Create so that the word-wrap flag seen below must come from drawing.
    windowFont.m_style.flags = 0;
    int frames = 0;
    // Stops at full width, just before the first characters are typed. The frame limit keeps a
    // stuck reveal from looping forever.
    while (box.GetDrawnRect().width < 400 && frames < 100)
    {
        box.DrawOnScreen(&viewport);
        ++frames;
    }
    EXPECT_EQ(windowFont.m_style.flags, RTFONT_WORDWRAP) << "the box draws with word wrap";
    for (u32 shown : {4u, 8u, 10u})
    {
        box.DrawOnScreen(&viewport);
        EXPECT_EQ(static_cast<u32>(box.GetShownText().Length()), shown);
    }
    box.DrawOnScreen(&viewport);
    EXPECT_EQ(box.GetRevealState(), PRTWidget::REVEAL_SHOWN);
    // Unlike a plain widget, a message box starts over on a new text and fits its height to it
    // again: one line, 20 + 16 = 36.
    box.SetText("B", 1);
    EXPECT_EQ(box.GetRevealState(), PRTWidget::REVEAL_START);
    EXPECT_TRUE(box.GetShownText().IsEmpty());
    EXPECT_EQ(box.GetRect().height, 36);
}

TEST_F(MessageBox, ButtonsAreTilesBelowTheText)
{
    g_widgetStyle.tileSize = 32;
    const struct
    {
        i32 buttons;
        std::vector<i32> x;
        std::vector<u32> cells;
    } cases[] = {{1, {184}, {3}}, {2, {84, 284}, {3, 2}}, {3, {}, {}}};
    for (const auto& c : cases)
    {
        PRTMessageBox box;
        box.Create("A", 400, c.buttons, nullptr);
        ASSERT_EQ(box.ChildCount(), c.x.size()) << c.buttons;
        for (u32 i = 0; i < c.x.size(); ++i)
        {
            // The cast checks the kind of the child as well as giving access to its cell; the null
            // check must precede the uses below.
            auto* tile = dynamic_cast<PRTTileWidget*>(box.Child(i));
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->GetRect().x, c.x[i]) << c.buttons;
            EXPECT_EQ(tile->GetRect().y, 36) << c.buttons;
            EXPECT_EQ(tile->GetCell(), c.cells[i]) << c.buttons;
        }
        // The tiles start where the text box would have ended, at 36, and add their own 32 and a
        // margin of 8.
        EXPECT_EQ(box.GetRect().height, c.x.empty() ? 36 : 36 + 32 + 8) << c.buttons;
    }
}

TEST_F(MessageBox, WithoutAFontOnlyTheBoxIsDrawn)
{
    // Create then finds no default font, so the text adds no height and just the two margins of 8
    // remain.
    g_widgetStyle.defaultFont = nullptr;
    PRTMessageBox box;
    box.SetText("ignored", 1);
    box.Create("text", 100, 0, nullptr);
    EXPECT_EQ(box.GetRect().height, 16);
    // Without a font there is nothing to type, yet the reveal must still reach its end.
    for (int i = 0; i < 30; ++i)
        box.DrawOnScreen(&viewport);
    EXPECT_EQ(box.GetRevealState(), PRTWidget::REVEAL_SHOWN);
}

} // namespace
