// The notebook's best scores: each number as digit quads on its line, whatever the saved
// record holds.
#include "scorepanel.h"

#include "frontend/room/room_records.h"
#include "progressrecord.h"
#include "prtviewport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Fills a progress record, lets the panel lay it out and checks the resulting quads; the last test
// checks the operations that Render records instead. ScoreOrderTable gives the cartridge whose
// score stands on a line. Quads are numbered line by line, so a quad's index depends on how many
// characters the lines before it took.
struct Corner
{
    f32 x0, y0, x1, y1, u0;
};

Corner CornerOf(const RoomQuad& quad)
{
    // Vertices 0 and 3 are opposite corners, enough to give the quad's place and size; u0 tells
    // which digit it shows.
    return {quad.vertices[0].position[0], quad.vertices[0].position[1],
            quad.vertices[3].position[0], quad.vertices[3].position[1], quad.vertices[0].u};
}

TEST(ScorePanelTest, NumbersAreLaidOutDigitByDigitOnTheirLines)
{
    struct
    {
        u32 line;
        i32 score;
        std::string digits;
    } const cases[] = {
        {0, 0, "0"},
        {3, 1234567, "1234567"},
        {24, 95, "95"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.score);
        ProgressRecord record = {};
        record.cartridges[ScoreOrderTable[c.line]].bestScore = c.score;
        ScorePanel panel;
        panel.Init(1, 2, -780, 440, 750, 1.5707964f, 0, 0, &record);
        // Every other line shows a single 0 and takes one quad.
        u32 first = c.line;
        ASSERT_EQ(panel.GetQuadCount(), 24 + c.digits.size());
        for (size_t i = 0; i < c.digits.size(); ++i)
        {
            const Corner q = CornerOf(panel.GetQuad(first + static_cast<u32>(i)));
            const f32 y = 174.0f - static_cast<f32>(c.line) * 15.1f;
            // The pen moves 8.5 for each digit while a quad is 11 wide, so neighbours overlap by
            // 2.5.
            EXPECT_NEAR(q.x0, 30.0f + 8.5f * static_cast<f32>(i), 1e-3f);
            EXPECT_NEAR(q.x1 - q.x0, 11.0f, 1e-3f);
            EXPECT_NEAR(q.y0, y, 1e-3f);
            EXPECT_NEAR(q.y1 - q.y0, 13.1f, 1e-3f);
            // Each digit takes 0.09375 of the strip's width, so a 9 starts at 0.84375.
            EXPECT_NEAR(q.u0, (c.digits[i] - '0') * 0.09375f, 1e-6f);
        }
    }
}

TEST(ScorePanelTest, AMinusSignTakesAnEmptySlotWhateverWasThereBefore)
{
    ProgressRecord record = {};
    record.cartridges[ScoreOrderTable[0]].bestScore = 88;
    ScorePanel panel;
    panel.Init(1, 2, 0, 0, 0, 0, 0, 0, &record);
    // 24 single zeros and the two digits of 88.
    ASSERT_EQ(panel.GetQuadCount(), 26u);
    // A saved file may hold a negative score: laid out again, its sign must not show the
    // 8 that was in that slot.
    record.cartridges[ScoreOrderTable[0]].bestScore = -5;
    panel.ShowBestScores(&record);
    // "-5" also has two characters, and the sign keeps its slot as a quad of no size, so the count
    // does not change.
    ASSERT_EQ(panel.GetQuadCount(), 26u);
    const Corner sign = CornerOf(panel.GetQuad(0));
    EXPECT_EQ(sign.x1 - sign.x0, 0.0f);
    EXPECT_EQ(sign.y1 - sign.y0, 0.0f);
    const Corner five = CornerOf(panel.GetQuad(1));
    EXPECT_NEAR(five.x0, 30.0f, 1e-3f) << "the sign does not move the pen";
    EXPECT_NEAR(five.u0, 5 * 0.09375f, 1e-6f);
}

TEST(ScorePanelTest, TheQuadsRunOutAfterTwoHundredAndFifty)
{
    ProgressRecord record = {};
    for (i32 cartridge : ScoreOrderTable)
        record.cartridges[cartridge].bestScore = -2147483647 - 1; // 11 characters
    ScorePanel panel;
    panel.Init(1, 2, 0, 0, 0, 0, 0, 0, &record);
    EXPECT_EQ(panel.GetQuadCount(), ScorePanel::MAX_QUADS);
    // Without a record each line shows a single 0, hence 25 quads.
    panel.ShowBestScores(nullptr);
    EXPECT_EQ(panel.GetQuadCount(), 25u) << "laid out again from the first quad";
}

TEST(ScorePanelTest, TheDigitsMultiplyThePageWithoutDepthTestOrLighting)
{
    ScorePanel panel;
    panel.Init(7, 8, -780, 440, 750, 1.5707964f, 0, 0, nullptr);
    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    panel.Render(&viewport);
    const auto ops = roomtest::Ops(*viewport.GetCurrentList());
    std::vector<u32> codes;
    for (const auto& op : ops)
        codes.push_back(op.code);
    const std::vector<u32> expected = {
        RTCL_OP_LOADMAT,      RTCL_OP_TEXTURE,  RTCL_OP_ALPHA_BLEND, RTCL_OP_QUAD,
        RTCL_OP_LOADMAT,      RTCL_OP_TEXTURE,  RTCL_OP_ALPHA_BLEND, RTCL_OP_RENDER_STATE,
        RTCL_OP_RENDER_STATE, RTCL_OP_OUADLIST, RTCL_OP_ALPHA_BLEND, RTCL_OP_RENDER_STATE,
        RTCL_OP_RENDER_STATE};
    // Stops the test on a mismatch, since the checks below pick operations by their place in this
    // list.
    ASSERT_EQ(codes, expected);
    // 8 is the second argument given to Init.
    EXPECT_EQ(ops[5].Arg(2), 8u) << "the digit strip";
    EXPECT_EQ(ops[6].Arg(2), 1u);
    EXPECT_EQ(ops[6].Arg(3), 3u) << "zero x source, source colour x destination";
    EXPECT_EQ(ops[9].Arg(3), 25u);
    // The page stands upright at the notebook: its matrix rotates x by pi/2.
    const f32* m = ops[0].Ptr<f32>(2);
    // Element 6 holds the sine of the angle, which is 1 at pi/2; elements 12 and 14 hold the x and
    // z given to Init.
    EXPECT_NEAR(m[6], 1.0f, 1e-6f);
    EXPECT_NEAR(m[12], -780.0f, 1e-3f);
    EXPECT_NEAR(m[14], 750.0f, 1e-3f);
}
} // namespace
