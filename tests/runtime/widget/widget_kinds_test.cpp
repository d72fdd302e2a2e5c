// The tile widget, the list widget, the progress bar and the notified value.
#include "prtclist.h"
#include "prtinputmanager.h"
#include "prtviewport.h"
#include "prtwidgetlist.h"
#include "prtwidgetprogress.h"
#include "prtwidgettile.h"
#include "prtwidgetvalue.h"
#include "runtime/font/font_fixture.h"
#include "support/input_stub.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace fonttest;

// Drives the tile, list and progress widgets without a real device and reads the results from
// their rectangles, quads and selection. PressedInput reports a settable key mask for device 0,
// which the list test feeds to HandleInput one step at a time. The widgets draw into a 640 x 480
// viewport and take colours, tile grid and default font from the global g_widgetStyle, which the
// fixture resets around each test. The notified value is tested apart, by logging the order of its
// callbacks.
class PressedInput : public qxtest::InputStub
{
public:
    bool IsValidDevice(i32) override { return true; }
    u32 GetPressed(i32 device) override { return device == 0 ? pressed : 0; }
    u32 pressed = 0;
};

class WidgetKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_textLayout = PRTTextLayout{};
        g_widgetStyle = PRTWidgetStyle{};
        ASSERT_TRUE(files.LoadInto(font, 256));
    }
    void TearDown() override
    {
        // The style may hold a pointer to this fixture's font. Resetting it here, before the
        // members are destroyed, keeps that pointer from reaching the next test.
        g_textLayout = PRTTextLayout{};
        g_widgetStyle = PRTWidgetStyle{};
    }
    // Declared before the font and so destroyed after it.
    FontFiles files;
    PRTFont font;
    PRTViewport viewport{640, 480, 32, 24, 0, 60, false};
};

TEST_F(WidgetKinds, TileShowsItsCellOfTheGridTurnedForTheBottomUpTexture)
{
    auto* grid = static_cast<PRTTexture*>(files.textures.Create());
    grid->Create(RTTEXT_A8R8G8B8, 0, 128, 64, true);
    PRTTileWidget::SetTileTexture(999, 32); // no such texture: the grid stays unset
    EXPECT_EQ(g_widgetStyle.tileSize, 0);
    PRTTileWidget::SetTileTexture(grid->handle, 32);
    // 128 / 32 = 4 columns and 64 / 32 = 2 rows.
    EXPECT_EQ(g_widgetStyle.tileColumns, 4);
    EXPECT_EQ(g_widgetStyle.tileRows, 2);

    PRTTileWidget tile;
    tile.Init(10, 20, 48, 40, 5); // column 1, row 1
    const PRTWidgetRect parent{100, 200, 400, 300};
    tile.Draw(&viewport, &parent);
    const PRTSpriteQuad& q = tile.GetQuad();
    // The 32-pixel tile is centred in its 48 x 40 box, (48 - 32) / 2 = 8 and (40 - 32) / 2 = 4,
    // then moved by the parent's origin: x = 118, y = 224.
    const i32 x = 10 + 8 + 100, y = 20 + 4 + 200;
    // Cell 5 covers 32..64 in both u and v. The quad's first corner is the bottom left on screen
    // and takes (64, 64), the second is the top right and takes (32, 32), so both texture axes run
    // against the screen.
    EXPECT_EQ((std::vector<u16>{q.x0, q.y0, q.u0, q.v0, q.x1, q.y1, q.u1, q.v1}),
              (std::vector<u16>{u16(x), u16(y + 32), 64, 64, u16(x + 32), u16(y), 32, 32}));
    EXPECT_EQ(q.colour[0], 64);
    EXPECT_EQ(q.colour[3], 128);
    const RTCLWord* last = viewport.GetCurrentList()->GetLastOp();
    EXPECT_EQ(RTCLArg(last, 0), u32{RTCL_OP_SPRITELIST});
    EXPECT_EQ(tile.GetRevealState(), PRTWidget::REVEAL_SHOWN) << "tiles do not reveal";
}

TEST_F(WidgetKinds, ListItemsAreMeasuredAndDuplicatesRefused)
{
    PRTListWidget list;
    list.Init(0, 0, 0, 0, &font, 0, 1);
    const u8 red[3] = {255, 0, 0};
    // Set beforehand to show that AddItem turns word wrap off in the font and leaves it off.
    font.m_style.flags = RTFONT_WORDWRAP;
    EXPECT_TRUE(list.AddItem(1, "AB", red, nullptr));
    EXPECT_EQ(font.m_style.flags, 0);
    // The id alone makes a duplicate; the text differs here.
    EXPECT_FALSE(list.AddItem(1, "B", red, nullptr));
    EXPECT_FALSE(list.AddItem(2, nullptr, red, nullptr));
    list.SetItemSpacing(3);
    EXPECT_TRUE(list.AddItemTextColour(2, "WWW", nullptr));
    EXPECT_EQ(list.ItemCount(), 2u);
    EXPECT_EQ(list.GetRect().width, 72 + 80 + 10);
    // Two items of 17 each but the spacing of 3 once: 40 + 34 + 3 = 77.
    EXPECT_EQ(list.GetRect().height, 40 + 17 + 17 + 3);
    // A value FindItem cannot give for this list, so the 1 below must have been written by it.
    u32 index = 9;
    ASSERT_NE(list.FindItem(2, index), nullptr);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(list.FindItem(7, index), nullptr);
    list.CheckItem(2, 1);
    EXPECT_EQ(list.GetItem(1).flags, PRTListWidget::ITEM_CHECKED);
    list.Clear();
    EXPECT_EQ(list.ItemCount(), 0u);
}

TEST_F(WidgetKinds, ListSelectionWrapsAndSkipsDisabledItems)
{
    // The first mask moves up and the second down. The keys belong to the class, not to one list.
    PRTListWidget::SetKeys(0x1, 0x2);
    PRTListWidget list;
    list.Init(0, 0, 0, 0, &font, 0, 1);
    // Ids start at 10 so that they cannot be confused with the selection, which is an index from 0
    // to 3.
    for (u32 id = 10; id < 14; ++id)
        list.AddItemTextColour(id, "A", nullptr);
    PressedInput input;
    const struct
    {
        u32 pressed;
        // From index 0, up wraps to 3 and then goes to 2; down goes to 3 and wraps to 0; no key
        // leaves it there.
        u32 selection;
    } steps[] = {{0x1, 3}, {0x1, 2}, {0x2, 3}, {0x2, 0}, {0, 0}};
    for (const auto& s : steps)
    {
        input.pressed = s.pressed;
        list.HandleInput(&input);
        EXPECT_EQ(list.GetSelection(), s.selection) << s.pressed;
    }
    list.EnableItem(11, 0);
    // Id 11 is index 1. With no key pressed the selection moves forward to 2, and the next up
    // passes over 1 to reach 0.
    list.SelectItem(11);
    input.pressed = 0;
    list.HandleInput(&input);
    EXPECT_EQ(list.GetSelection(), 2u) << "a disabled selection moves on";
    input.pressed = 0x1;
    list.HandleInput(&input);
    EXPECT_EQ(list.GetSelection(), 0u) << "up skips the disabled item";
    // The up key is still pressed, so the search for an enabled item runs and has to stop after
    // one turn.
    for (u32 id = 10; id < 14; ++id)
        list.EnableItem(id, 0);
    list.HandleInput(&input);
    EXPECT_EQ(list.GetSelection(), 0u) << "all disabled: it stays after a full turn";
}

TEST_F(WidgetKinds, ListDrawsItemsInTheirStateColours)
{
    g_widgetStyle.selectColour[0] = 11;
    g_widgetStyle.disabledColour[0] = 22;
    PRTListWidget list;
    list.Init(0, 0, 300, 300, &font, 0, 1);
    const u8 own[3] = {33, 0, 0};
    for (u32 id = 0; id < 3; ++id)
        list.AddItem(id, "A", own, nullptr);
    list.EnableItem(2, 0);
    // The limit makes a reveal that never finishes fail the checks below instead of hanging the
    // test.
    for (int i = 0; i < 60 && list.GetRevealState() != PRTWidget::REVEAL_SHOWN; ++i)
        list.DrawOnScreen(&viewport);
    // Drops the quads of the reveal frames, leaving one glyph for each of the three items. Item 0
    // is selected from the start, item 2 is disabled and item 1 keeps its own colour.
    font.SetQuadCount(0);
    list.DrawOnScreen(&viewport);
    ASSERT_EQ(font.QuadCount(), 3);
    EXPECT_EQ(font.GetQuads()[0].colour[0], 11);
    EXPECT_EQ(font.GetQuads()[1].colour[0], 33);
    EXPECT_EQ(font.GetQuads()[2].colour[0], 22);
}

TEST_F(WidgetKinds, ProgressBarMakesRoomForItsBarAndFillsInProportion)
{
    g_widgetStyle.defaultFont = &font;
    g_widgetStyle.textColour[2] = 9;
    PRTProgressBar bar;
    bar.Create("AB", 1, 1, 1);
    // Caption 24 x 16: the box is 308 wide (bar 300 + border) and 32 + 30 + 16 high.
    EXPECT_EQ(bar.GetRect().width, 308);
    const i32 captionHeight = 16 + 16;
    // The box is centred by the caption height alone, (480 - 32) / 2 = 224, and the room for the
    // bar is added below: the bar starts at 264.
    const i32 y = (480 - captionHeight) / 2;
    EXPECT_EQ(bar.GetRect().x, (640 - 308) / 2);
    EXPECT_EQ(bar.GetRect().y, y);
    EXPECT_EQ(bar.GetBarY(), y + captionHeight + 8);
    EXPECT_EQ(bar.GetRect().height, captionHeight + 30 + 16);
    bar.SetMaximum(4);
    bar.SetValue(1);
    bar.DrawOnScreen(&viewport);
    const PRTSpriteQuad& fill = bar.GetFillQuad();
    // A value of 1 out of 4 fills 300 / 4 = 75 pixels, centred in the box: 166 + 233 / 2 = 282 in
    // whole pixels.
    EXPECT_EQ(fill.x1 - fill.x0, 75);
    EXPECT_EQ(fill.x0, bar.GetRect().x + (308 - 75) / 2);
    EXPECT_EQ(fill.colour[2], 9);
    EXPECT_EQ(fill.colour[3], 96);
    EXPECT_EQ(bar.GetBarQuad().x0, bar.GetRect().x + 4);
    EXPECT_EQ(bar.GetBarQuad().colour[3], 32);
    // A maximum of zero must give an empty fill, not a division by zero.
    bar.SetMaximum(0);
    bar.DrawOnScreen(&viewport);
    EXPECT_EQ(bar.GetFillQuad().x1, bar.GetFillQuad().x0);
}

TEST(NotifiedValue, CallbacksSeeTheChangeInOrder)
{
    // Static, so that the lambdas can reach it without a capture; cleared because it outlives a
    // single run of the test.
    static std::vector<int> calls;
    calls.clear();
    PRTNotifiedValue value;
    value.m_area[0] = 5;
    EXPECT_EQ(value.SetValue(9), 5u) << "no callbacks: the area stays";
    value.m_onChange = [](u8* area, u32 v)
    {
        calls.push_back(1);
        area[0] = static_cast<u8>(v);
    };
    // Equality holds in the first call because the old value is read after on-change has already
    // stored 7. Without on-change the area still holds 7 against the new 8, so validate refuses
    // and the area stays.
    value.m_validate = [](u8*, u32 oldValue, u32 newValue)
    {
        calls.push_back(2);
        return oldValue == newValue;
    };
    value.m_afterChange = [](u8*, u32, u32) { calls.push_back(3); };
    EXPECT_EQ(value.SetValue(7), 7u) << "the area's first word after on-change";
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    value.m_onChange = nullptr;
    calls.clear();
    EXPECT_EQ(value.SetValue(8), 7u);
    EXPECT_EQ(calls, (std::vector<int>{2})) << "refused by validate: no after-change";
}

} // namespace
