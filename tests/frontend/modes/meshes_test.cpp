/*
 * Checks the vertex and index data of the fisheye, warped and Escher meshes, along with the
 * fisheye limits and the factory's mode numbers. The meshes are built by Start in the buffer pool
 * of a headless device, changed by Animate and read back through lock and copy helpers. Animate is
 * called directly where a test needs a chosen moment or many frames without drawing. Expected
 * heights are worked out again from the wave formulas, so a change to a formula must be made here
 * too.
 */
#include "pconfigfile.h"
#include "prtclops.h"
#include "visdraw.h"
#include "vislens.h"
#include "vismodes.h"
#include "viswarp.h"

#include "../fixtures/frontend_fakes.h"
#include "mode_inputs.h"
#include "support/render_headless_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using visdraw::MeshVertex;

// The grid's wave and relief steps, run without drawing.
struct Fisheye : FisheyeVisualization
{
    using FisheyeVisualization::Animate;
    // Sets the mode's clock directly, so a wave can be sampled at an exact time.
    void SetSeconds(f32 seconds) { m_seconds = seconds; }
};

struct Escher : EscherVisualization
{
    using EscherVisualization::Animate;
};

TEST(FisheyeSettings, LimitsApplyToEveryReadSectionAndNotWithoutOne)
{
    struct Case
    {
        const char* ini;
        i32 x, y;
        f32 amplitude, frequency;
    };
    // The defaults are 0 x 0 segments, amplitude 10 and frequency 1, and they stay unlimited when
    // there is no section. Any section applies the limits, so missing segment keys rise from 0 to
    // 1. Segments are held to 1 to 100, amplitude to 1 to 100 and frequency to 0 to 10. A nan
    // amplitude ends at the lower limit and an infinite frequency at the upper one.
    const Case cases[] = {
        {"", 0, 0, 10.0f, 1.0f},
        {"[FISHEYE]\nname=Lens\n", 1, 1, 10.0f, 1.0f},
        {"[FISHEYE]\nxSegments=500\nySegments=16\namplitude=0.5\nfrequency=2.5\n", 100, 16, 1.0f,
         2.5f},
        {"[FISHEYE]\nxSegments=-3\nySegments=99999999999999\namplitude=1e300\nfrequency=-1\n", 1,
         100, 100.0f, 0.0f},
        {"[FISHEYE]\namplitude=nan\nfrequency=inf\n", 1, 1, 1.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ini);
        FisheyeVisualization mode;
        PConfigFile ini;
        ini.Parse(c.ini, "//", "=\r\n");
        mode.LoadIniSection(ini);
        EXPECT_EQ(mode.GetXSegments(), c.x);
        EXPECT_EQ(mode.GetYSegments(), c.y);
        EXPECT_EQ(mode.GetAmplitude(), c.amplitude);
        EXPECT_EQ(mode.GetFrequency(), c.frequency);
    }
}

TEST(ModeFactory, MakesTheMeshParticleAndCloudModesByUnlockIndex)
{
    const std::pair<u32, const char*> modes[] = {{7, "FISHEYE"},     {8, "WARPED"},
                                                 {9, "ESCHER"},      {10, "STARFIELD"},
                                                 {11, "HYPERSPACE"}, {15, "CLOUDS"}};
    for (const auto& [index, name] : modes)
    {
        std::unique_ptr<Visualization> mode(CreateVisualization(index));
        ASSERT_NE(mode, nullptr) << index;
        EXPECT_STREQ(mode->GetName(), name);
    }
}

// The meshes live in the buffer pool of a real device.
class Meshes : public qxtest::HeadlessFrame
{
protected:
    // Returns a copy, so the buffer is unlocked again before the next Animate and earlier frames
    // can be compared with later ones. A failed lock gives an empty vector, which is why callers
    // check the size first. The count must not exceed the vertices in the buffer.
    std::vector<MeshVertex> Vertices(u32 slot, u32 count)
    {
        auto* v = static_cast<MeshVertex*>(pool->LockVertexBuffer(slot, 0, 0));
        if (!v)
            return {};
        std::vector<MeshVertex> out(v, v + count);
        pool->UnlockVertexBuffer(slot);
        return out;
    }
    std::vector<u16> Indices(u32 slot, u32 count)
    {
        auto* p = static_cast<u16*>(pool->LockIndexBuffer(slot));
        if (!p)
            return {};
        std::vector<u16> out(p, p + count);
        pool->UnlockIndexBuffer(slot);
        return out;
    }

    fetest::FakeEngineCore core;
};

TEST_F(Meshes, FisheyeGridSpansTheWindowAndWavesFlatAtZeroAndPi)
{
    Fisheye mode;
    // 4 x 2 cells need 5 x 3 = 15 vertices, stored row by row, so vertex (i, j) is at j * 5 + i.
    fetest::LoadIni(mode, "[FISHEYE]\nxSegments=4\nySegments=2\n");
    mode.Start(160, 210, 8, 10, 160, 200);
    ASSERT_NE(mode.GetVertexBuffer(), 0u);
    std::vector<MeshVertex> v = Vertices(mode.GetVertexBuffer(), 15);
    ASSERT_EQ(v.size(), 15u);
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    // Texture coordinates sit one texel inside the window: 8 + 1 and 10 + 1 at the first corner,
    // 160 - 1 and 200 - 1 at the last.
    EXPECT_FLOAT_EQ(v[0].u, 9.0f / 256);
    EXPECT_FLOAT_EQ(v[0].v, 11.0f / 256);
    EXPECT_FLOAT_EQ(v[14].x, 100.0f);
    EXPECT_FLOAT_EQ(v[14].y, 100.0f);
    EXPECT_FLOAT_EQ(v[14].u, 159.0f / 256);
    EXPECT_FLOAT_EQ(v[14].v, 199.0f / 256);
    EXPECT_FLOAT_EQ(v[7].x, 50.0f); // (2, 1)
    EXPECT_FLOAT_EQ(v[7].y, 50.0f);
    EXPECT_FLOAT_EQ(v[7].nz, 1.0f);
    // Each cell is two triangles. Cell 0 joins vertices 0 and 1 to 5 and 6 in the row below, as 0,
    // 5, 1 and 5, 6, 1.
    EXPECT_EQ(Indices(mode.GetIndexBuffer(), 12),
              (std::vector<u16>{0, 5, 1, 5, 6, 1, 1, 6, 2, 6, 7, 2}));

    for (f32 t : {0.0f, 3.1415925f})
    {
        mode.SetSeconds(t);
        mode.Animate();
        for (const MeshVertex& vertex : Vertices(mode.GetVertexBuffer(), 15))
            EXPECT_NEAR(vertex.z, 0.0f, 1e-4f) << "t " << t;
    }
    mode.SetSeconds(3.1415925f / 2);
    mode.Animate();
    v = Vertices(mode.GetVertexBuffer(), 15);
    const f32 pi = 3.1415925f;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 4; ++i)
            EXPECT_NEAR(v[j * 5 + i].z, 10 * std::sin(i / 5.0f * pi) + 10 * std::sin(j / 3.0f * pi),
                        1e-4f);
    mode.Release();
    EXPECT_EQ(mode.GetVertexBuffer(), 0u);
}

TEST_F(Meshes, FisheyeWithoutSegmentsBuildsAndDrawsNoMesh)
{
    Fisheye mode; // no vis.ini section: 0 x 0 cells
    mode.Start(160, 210, 0, 0, 160, 210);
    EXPECT_EQ(mode.GetVertexBuffer(), 0u);
    mode.Animate();
    PRTCList* list = Begin();
    mode.Render(nullptr, list, viewport);
    for (RTCLWord* r = list->GetFirstOp(); r; r = RTCLNext(r))
        EXPECT_NE(RTCLArg(r, 0), static_cast<u32>(RTCL_OP_PRIMITIVE_OBJECT));
    Finish();
}

TEST_F(Meshes, WarpedIsADomeOfColumns)
{
    WarpedVisualization mode;
    mode.Start(160, 256, 0, 0, 160, 256);
    const u32 cells = 18 * 18;
    std::vector<MeshVertex> v = Vertices(mode.GetVertexBuffer(), cells * 20);
    ASSERT_EQ(v.size(), cells * 20);
    // Cells are stored row by row with 20 vertices each: four for the top and four for each of the
    // four sides.
    auto cell = [&](int i, int j) { return &v[(j * 18 + i) * 20]; };
    // A height is 12 * a * b - 100, where a and b are cos(2 pi (i / 18 - 0.5)) + 1 for the column
    // and the row. The centre has 2 * 2 * 12 - 100 = -52, and cell (0, 0) has a = b = 0.
    EXPECT_NEAR(cell(9, 9)[0].z, -52.0f, 1e-3f);
    EXPECT_NEAR(cell(0, 0)[0].z, -100.0f, 1e-3f);
    EXPECT_NEAR(cell(17, 17)[3].z, -100.0f + 12 * 0.0603074f * 0.0603074f, 1e-3f);
    // The top's four vertices and two of each side's four follow the cell's height. The other two
    // of each side stay at z 0.
    for (int k : {0, 1, 2, 3, 6, 7, 10, 11, 14, 15, 18, 19})
        EXPECT_FLOAT_EQ(cell(9, 9)[k].z, cell(9, 9)[0].z) << k;
    for (int k : {4, 5, 8, 9, 12, 13, 16, 17})
        EXPECT_EQ(cell(9, 9)[k].z, 0.0f) << k;
    // Cell (1, 2): corners (100 / 18, 200 / 18) and (200 / 18, 300 / 18); the side at X1
    // faces +x; texture coordinates cover the whole frame.
    const MeshVertex* c = cell(1, 2);
    EXPECT_FLOAT_EQ(c[3].x, 200.0f / 18);
    EXPECT_FLOAT_EQ(c[3].y, 300.0f / 18);
    EXPECT_FLOAT_EQ(c[3].u, 2 * 160.0f / 256 / 18);
    EXPECT_FLOAT_EQ(c[3].v, 3 * 1.0f / 18);
    EXPECT_FLOAT_EQ(c[4].nx, 1.0f);
    EXPECT_FLOAT_EQ(c[16].ny, -1.0f);
    EXPECT_FLOAT_EQ(cell(17, 17)[3].x, 100.0f);
    // A cell takes 5 quads x 6 = 30 indices, so the second cell starts at index 30 with vertex 20
    // and ends on vertex 39.
    const std::vector<u16> second = Indices(mode.GetIndexBuffer(), 60);
    EXPECT_EQ(std::vector<u16>(second.begin() + 30, second.begin() + 36),
              (std::vector<u16>{20, 22, 23, 20, 23, 21}));
    EXPECT_EQ(second[59], 39);

    const RoomLight& light = mode.GetLight();
    EXPECT_FLOAT_EQ(light.diffuse[0], 100.0f);
    EXPECT_FLOAT_EQ(light.DirectionZ(), 1.0f / std::sqrt(1.2f));
    mode.Release();
}

TEST_F(Meshes, EscherRollsBackToItsFirstReliefAfter576Frames)
{
    Escher mode;
    mode.Start(160, 210, 0, 0, 160, 210);
    const u32 count = 24 * 24 * 20;
    mode.Animate();
    const std::vector<MeshVertex> first = Vertices(mode.GetVertexBuffer(), count);
    ASSERT_EQ(first.size(), count);
    mode.Animate();
    const std::vector<MeshVertex> second = Vertices(mode.GetVertexBuffer(), count);
    // The second frame has to differ, or a mesh that never moves would pass the comparison after
    // 576 frames.
    bool moved = false;
    for (u32 k = 0; k < count; ++k)
        moved = moved || first[k].z != second[k].z;
    EXPECT_TRUE(moved);
    // Two calls are done, so 575 more make 577, which is 576 frames after the first. The heights
    // must match exactly, with no rounding drift.
    for (int frame = 2; frame < 577; ++frame)
        mode.Animate();
    const std::vector<MeshVertex> again = Vertices(mode.GetVertexBuffer(), count);
    for (u32 k = 0; k < count; ++k)
        ASSERT_EQ(again[k].z, first[k].z) << k;
    // Phase B starts half the cells on: cell (12, 0) is A[288] x B[12] = 2 x B[12].
    const f32 b12 = std::cos(2 * 3.1415925f * (12 / 576.0f - 0.5f)) + 1;
    EXPECT_NEAR(first[12 * 20].z, 2 * b12 * 12 - 100.0f, 1e-3f);
    // A new start restarts the phases.
    mode.Start(160, 210, 0, 0, 160, 210);
    mode.Animate();
    EXPECT_EQ(Vertices(mode.GetVertexBuffer(), count)[5 * 20].z, first[5 * 20].z);
    mode.Release();
}

} // namespace
