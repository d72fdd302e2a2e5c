// The corkboard: where the patches are pinned, how the enlarged patch is chosen, loaded and
// slides in, and what a saved record may not do to the board.
#include "corkboard.h"

#include "frontend/room/room_fakes.h"
#include "frontend/room/room_records.h"
#include "prttexture.h"
#include "prtviewport.h"
#include "roomlight.h"
#include "support/base_tempdir.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using roomtest::Calls;
using roomtest::FakeHost;

// The bytes of a small texture file.
std::vector<u8> TextureFile()
{
    // The picture goes through the real SaveFile, so the board's loader gets a genuine file; it is
    // read in binary mode to keep the bytes unchanged.
    qxtest::TempDir dir;
    PRTTexture texture;
    texture.Create(RTTEXT_A8R8G8B8, 0, 4, 4, true);
    const std::string path = dir / "p.rtt";
    EXPECT_TRUE(texture.SaveFile(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A board over a fake host, with patches earned through a record as a saved game would bring them.
// Host files are empty until a test adds some, so a step then selects a patch without getting a
// picture.
class CorkboardTest : public ::testing::Test
{
protected:
    CorkboardTest() : host(calls) { board.Init(&host, 11, 11, 12, 12, 700, 470, 1000); }

    void Earn(std::initializer_list<u8> ids)
    {
        ProgressRecord record = {};
        u32 n = 0;
        // Ids fill four slots per cartridge: the fifth, n = 4, lands in cartridge 1, slot 0.
        // Unused slots stay 0, which is no patch.
        for (u8 id : ids)
        {
            record.cartridges[n / 4].patch[n % 4] = id;
            ++n;
        }
        board.MarkEarnedPatches(&record);
    }

    // Lets the enlarged patch slide to its place.
    void Slide(PRTViewport& viewport)
    {
        // The limit of 100 drawings lets a slide that never ends fail the test instead of hanging
        // it.
        for (int i = 0; i < 100 && board.IsZoomMoving(); ++i)
            board.Render(&viewport);
    }

    // The order matters: the constructor hands calls to the host and the host to the board.
    // Members are destroyed in reverse, so the board goes while the host and the texture manager
    // still exist.
    rttest::FakeTextureManager textures;
    Calls calls;
    FakeHost host;
    Corkboard board;
};

TEST_F(CorkboardTest, PatchesArePinnedInRowsOfEightAndTheLastTwoAreLarger)
{
    // Places are scattered, so the corner is checked against a range. Patch 8 is seven steps
    // along: -100 + 7 x 90 = 530 up to -100 + 7 x 127.5 = 792.5. Patch 41 opens the sixth row: 615
    // - 5 x 105 = 90. Patch 42 has a fixed place.
    struct
    {
        u32 id;
        f32 xMin, xMax, yMin, yMax; // where the quad's first corner may lie
        f32 w, h, u, v;
    } const cases[] = {
        // Row 1 starts at x -100, its base 580 plus 35 and up to 0.15 x 75 more.
        {1, -100.0f, -100.0f, 615.0f, 626.25f, 92, 92, 0.0f, 0.875f},
        // Each next patch of the row lies 90 to 127.5 further right.
        {2, -10.0f, 27.5f, 615.0f, 626.25f, 92, 92, 0.125f, 0.875f},
        {8, 530.0f, 792.5f, 615.0f, 626.25f, 92, 92, 0.875f, 0.875f},
        // A new row: x -100 plus up to 75, the base 105 lower, the cells one row down.
        {9, -100.0f, -25.0f, 510.0f, 521.25f, 92, 92, 0.0f, 0.75f},
        {41, -100.0f, -25.0f, 90.0f, 101.25f, 160, 140, 0.0f, 0.25f},
        {42, 550.0f, 550.0f, -100.0f, -100.0f, 310, 250, 0.371f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("patch " + std::to_string(c.id));
        const RoomQuadVertex* v = board.GetPatchQuad(c.id).vertices;
        EXPECT_GE(v[0].position[0], c.xMin - 1e-3f);
        EXPECT_LE(v[0].position[0], c.xMax + 1e-3f);
        EXPECT_GE(v[0].position[1], c.yMin - 1e-3f);
        EXPECT_LE(v[0].position[1], c.yMax + 1e-3f);
        // Vertices 0 and 3 are opposite corners, so their difference gives width and height.
        EXPECT_NEAR(v[3].position[0] - v[0].position[0], c.w, 1e-3f);
        EXPECT_NEAR(v[3].position[1] - v[0].position[1], c.h, 1e-3f);
        EXPECT_NEAR(v[0].u, c.u, 1e-6f);
        EXPECT_NEAR(v[0].v, c.v, 1e-6f);
    }
    const RoomQuadVertex* large = board.GetPatchQuad(42).vertices;
    // The large picture takes 0.5 of the texture's width from 0.371 and 0.375 of its height from
    // 0.
    EXPECT_NEAR(large[3].u, 0.871f, 1e-6f);
    EXPECT_NEAR(large[3].v, 0.375f, 1e-6f);
}

TEST_F(CorkboardTest, StepsGoThroughTheEarnedPatchesOnly)
{
    struct Step
    {
        i32 direction;
        i32 selected;
        bool loads;
    };
    // Steps follow the ids in ascending order, whatever their order in the record. With 7 alone, a
    // second step arrives at the same patch and must not ask the host again.
    struct
    {
        const char* name;
        std::vector<u8> earned;
        std::vector<Step> steps;
    } const cases[] = {
        {"none earned", {}, {{+1, 0, false}, {-1, 0, false}}},
        {"only 7", {7}, {{+1, 7, true}, {+1, 7, false}, {-1, 7, false}}},
        {"first Left gives the highest", {3, 30, 12}, {{-1, 30, true}, {-1, 12, true}}},
        {"wrapping", {3, 30, 12}, {{+1, 3, true}, {+1, 12, true}, {+1, 30, true}, {+1, 3, true}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Init starts the next case without marks; marking another record would add to the old
        // ones.
        board.Init(&host, 11, 11, 12, 12, 700, 470, 1000);
        ProgressRecord record = {};
        for (size_t i = 0; i < c.earned.size(); ++i)
            record.cartridges[i].patch[0] = c.earned[i];
        board.MarkEarnedPatches(&record);
        board.SetZoom(true);
        for (const Step& step : c.steps)
        {
            // The host has no pictures, so no slide begins and steps can follow one another at
            // once; the cleared log shows whether this step tried to load.
            calls.log.clear();
            board.StepPatch(step.direction);
            EXPECT_EQ(board.GetSelected(), step.selected);
            EXPECT_EQ(!calls.log.empty(), step.loads);
        }
    }
}

TEST_F(CorkboardTest, IdsBeyondTheAwardedOnesInASavedRecordAreIgnored)
{
    // A saved file holds any byte where a patch id belongs.
    Earn({0, 43, 200, 255, 42});
    EXPECT_TRUE(board.IsEarned(42));
    for (u32 id : {0u, 43u, 200u, 255u})
        EXPECT_FALSE(board.IsEarned(id)) << id;
    board.SetZoom(true);
    board.StepPatch(+1);
    EXPECT_EQ(board.GetSelected(), 42);
}

TEST_F(CorkboardTest, MarksAreNeverCleared)
{
    Earn({5});
    // An empty record: marks gather over the records and are not replaced by the latest.
    Earn({});
    EXPECT_TRUE(board.IsEarned(5));
}

TEST_F(CorkboardTest, TheEnlargedPatchSlidesInFromTheSideOfItsParity)
{
    host.files["/qx/patches/7.rtt"] = TextureFile();
    host.files["/qx/patches/8.rtt"] = TextureFile();
    host.files["/qx/patches/42.rtt"] = TextureFile();
    Earn({7, 8, 42});
    board.SetZoom(true);
    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    struct
    {
        i32 direction;
        i32 id;
        f32 startX;
        f32 size;
    } const steps[] = {{+1, 7, 635 + 400, 100}, {+1, 8, 635 - 400, 100}, {+1, 42, 635 - 400, 250}};
    // The enlarged patch rests at x 635. Odd ids start 400 to the right at 1035, even ones 400 to
    // the left at 235. The slide must end within each pass, or the next step would be refused.
    for (const auto& step : steps)
    {
        SCOPED_TRACE("patch " + std::to_string(step.id));
        board.StepPatch(step.direction);
        ASSERT_EQ(board.GetSelected(), step.id);
        ASSERT_NE(board.GetZoomTexture(), 0u);
        EXPECT_TRUE(board.IsZoomMoving());
        EXPECT_FLOAT_EQ(board.GetZoomPosition()[0], step.startX);
        const RoomQuadVertex* v = board.GetZoomQuad().vertices;
        EXPECT_FLOAT_EQ(v[3].position[0] - v[0].position[0], step.size);
        // Refused while it moves; one frame covers a quarter of the way.
        board.StepPatch(+1);
        EXPECT_EQ(board.GetSelected(), step.id);
        board.Render(&viewport);
        EXPECT_FLOAT_EQ(board.GetZoomPosition()[0], 635 + (step.startX - 635) * 0.75f);
        Slide(viewport);
        EXPECT_FALSE(board.IsZoomMoving());
        // The slide stops near its place, not exactly on it. A quarter less each frame brings 400
        // below 10 on the thirteenth drawing, 400 x 0.75^13 being about 9.5.
        EXPECT_LT(std::abs(board.GetZoomPosition()[0] - 635.0f), 10.0f);
    }
    EXPECT_EQ(textures.Live(), 1u) << "each load releases the one before";
    board.SetZoom(false);
    EXPECT_EQ(board.GetZoomTexture(), 0u);
    EXPECT_EQ(textures.Live(), 0u);
}

TEST_F(CorkboardTest, AMissingOrDamagedPatchPictureLeavesNoZoomButKeepsTheSelection)
{
    std::vector<u8> damaged = TextureFile();
    // Half a file is found but cannot be read to its end, a different failure from patch 10, which
    // is not found.
    damaged.resize(damaged.size() / 2);
    host.files["/qx/patches/9.rtt"] = damaged;
    Earn({9, 10}); // 10 has no file at all
    board.SetZoom(true);
    for (i32 id : {9, 10})
    {
        board.StepPatch(+1);
        EXPECT_EQ(board.GetSelected(), id);
        EXPECT_EQ(board.GetZoomTexture(), 0u);
        EXPECT_FALSE(board.IsZoomMoving()) << "the next step is not refused";
    }
    // The failed load of the damaged picture may not leave a texture behind.
    EXPECT_EQ(textures.Live(), 0u);
}

TEST_F(CorkboardTest, TheSelectedPatchIsDrawnDimOnTheBoard)
{
    Earn({3, 5});
    board.SetZoom(true);
    board.StepPatch(+1);
    ASSERT_EQ(board.GetSelected(), 3);
    PRTViewport viewport(640, 480, 32, 24, 0, 60, false);
    board.Render(&viewport);
    const auto lights = roomtest::OpsOf(*viewport.GetCurrentList(), RTCL_OP_LOADMAT_SET);
    // Patch 3, patch 5, then the zoom view's light.
    ASSERT_EQ(lights.size(), 3u);
    // Patches are drawn by ascending id, so the selected 3 comes first.
    const RoomLight* dim = lights[0].Ptr<RoomLight>(2);
    const RoomLight* bright = lights[1].Ptr<RoomLight>(2);
    EXPECT_FLOAT_EQ(dim->ambient[0], 0.45f);
    EXPECT_FLOAT_EQ(bright->ambient[0], 0.7f);
    // Compares addresses: the zoom view uses the very light of the unselected patches.
    EXPECT_EQ(lights[2].Ptr<RoomLight>(2), bright);
    EXPECT_EQ(lights[0].Arg(3), 4u);
    EXPECT_EQ(roomtest::OpsOf(*viewport.GetCurrentList(), RTCL_OP_QUAD).size(), 3u)
        << "the board and two patches; no zoom picture";
}
} // namespace
