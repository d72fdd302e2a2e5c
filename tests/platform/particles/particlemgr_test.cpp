// The billboard particle renderer over a recording device and the buffer pool: its systems,
// the vertices it writes from live particles (facing the camera of the view matrix), and the
// records it puts into the frame list.
#include <support/render_recording_device.h>

#include "pmatrix.h"
#include "prtclops.h"
#include "prtrenderdevice.h"
#include "prtviewport.h"
#include "runtime/entity/entity_fakes.h"
#include "system/pdxbufferpool.h"
#include "system/pdxtexture.h"
#include "system/pdxwenginecore.h"
#include "system/pdxwparticlemgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A render device that answers a chosen view matrix.
class ViewDevice : public PRTRenderDevice
{
public:
    const PMatrix* GetViewMatrix() override { return &view; }
    PMatrix view;
};

// Sets up what the renderer reaches through globals: a recording device, a buffer pool over it and
// a camera whose view matrix the test may change. The view starts as a default PMatrix, which the
// tests treat as the identity.
class ParticleRenderer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = new qxtest::RecordingDevice();
        PDXSetDevice(dev);
        pool = std::make_unique<PDXBufferPool>(dev);
        g_bufferPool = pool.get();
        g_renderDevice = &camera;
    }
    void TearDown() override
    {
        // The renderer gives its vertex buffer back to the pool when destroyed, so it must go
        // while g_bufferPool still points to a live pool. The pool in turn goes before the device
        // it was made over.
        renderer.reset();
        g_renderDevice = nullptr;
        g_bufferPool = nullptr;
        pool.reset();
        PDXSetDevice(nullptr);
        dev->Release();
    }

    // A renderer of one system of `count` particles, that system taken.
    PRTParticle* Make(u32 count, u32 kind = 1)
    {
        // A renderer from an earlier call is replaced. Init makes one system, so the slot taken is
        // 0; if Init refuses the request, the result is null and slot becomes PRT_NO_SLOT.
        renderer = std::make_unique<PDXWParticleMgr>();
        renderer->Init(&kind, count, 1, nullptr, nullptr, 0);
        return renderer->AllocParticle(slot);
    }
    // Gives the current contents of the renderer's vertex buffer. The buffer is unlocked before
    // the pointer is returned, so tests use it for reading only and call this again after a later
    // Draw.
    const PDXWParticleVertex* Vertices()
    {
        auto* v = static_cast<const PDXWParticleVertex*>(
            pool->LockVertexBuffer(renderer->GetVertexBuffer(), 0, 0));
        pool->UnlockVertexBuffer(renderer->GetVertexBuffer());
        return v;
    }

    qxtest::RecordingDevice* dev = nullptr;
    std::unique_ptr<PDXBufferPool> pool;
    ViewDevice camera;
    std::unique_ptr<PDXWParticleMgr> renderer;
    i32 slot = PRT_NO_SLOT;
    // The last four values are the texture window: u from 0.1 to 0.3 and v from 0.2 to 0.4. All
    // four differ, so a swapped edge or axis shows up in the vertices.
    PRTSpriteSettings window{0, {}, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f};
};

TEST_F(ParticleRenderer, InitMakesTheArrayAndAWhiteVertexBuffer)
{
    ASSERT_NE(Make(100), nullptr);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(renderer->GetKind(), 1u);
    EXPECT_EQ(renderer->GetVertexFormat(), 20u);
    EXPECT_EQ(renderer->GetVerticesPerParticle(), 6u);
    EXPECT_EQ(renderer->GetParticleSize(), 48u);
    EXPECT_EQ(renderer->GetTotalParticles(), 100u);
    EXPECT_EQ(renderer->GetTotalVertices(), 600u);
    EXPECT_EQ(renderer->GetVertexBuffer(), 511u);
    // 100 particles x 6 vertices x 24 bytes = 14400, and 0x142 is 322 in decimal. The 24 bytes are
    // a position of 12, a colour of 4 and one texture coordinate pair of 8.
    EXPECT_TRUE(dev->Has("CREATEVB 14400 322 1")) << "600 vertices of 24 bytes, FVF 0x142";
    const PDXWParticleVertex* v = Vertices();
    ASSERT_NE(v, nullptr);
    for (u32 i = 0; i < 600; ++i)
    {
        ASSERT_EQ(v[i].colour, 0xFFFFFFFFu) << i;
        ASSERT_EQ(v[i].x, 0.0f);
        ASSERT_EQ(v[i].u, 0.0f);
    }
    renderer.reset();
    EXPECT_EQ(pool->GetVertexBuffer(511), nullptr) << "the buffer goes back with the renderer";
}

TEST_F(ParticleRenderer, OnlyKindOneWithinTheBoundGetsParticles)
{
    const struct
    {
        u32 kind, perSystem, systems;
    } rows[] = {{0, 100, 1}, {3, 100, 1}, {1, PRT_MAX_PARTICLES + 1, 1}, {1, PRT_MAX_PARTICLES, 2}};
    for (const auto& row : rows)
    {
        PDXWParticleMgr r;
        r.Init(&row.kind, row.perSystem, row.systems, nullptr, nullptr, 0);
        // Starting from 7 proves that a failed allocation writes PRT_NO_SLOT rather than leaving
        // the caller's value.
        i32 s = 7;
        EXPECT_EQ(r.AllocParticle(s), nullptr) << row.kind << " " << row.perSystem;
        EXPECT_EQ(s, PRT_NO_SLOT);
        EXPECT_EQ(r.GetVertexBuffer(), 0u);
        EXPECT_EQ(r.GetCapacity(), row.systems);
    }
}

TEST_F(ParticleRenderer, SystemsComeFromTheFreeList)
{
    PDXWParticleMgr r;
    const u32 kind = 1;
    r.Init(&kind, 10, 3, nullptr, nullptr, 0);
    i32 s[4];
    PRTParticle* first = r.AllocParticle(s[0]);
    // The systems lie one after another in a single array, so system i begins at first + 10 * i.
    EXPECT_EQ(r.AllocParticle(s[1]), first + 10);
    EXPECT_EQ(r.AllocParticle(s[2]), first + 20);
    EXPECT_EQ(r.AllocParticle(s[3]), nullptr);
    EXPECT_EQ(s[3], PRT_NO_SLOT);
    EXPECT_EQ(r.GetUsed(), 3u);
    r.FreeParticle(1);
    r.FreeParticle(-1); // never handed out: ignored
    // Valid slots are 0 to 2, so 3 is just past the end. Of the three calls only the first frees
    // anything, and the used count drops from 3 to 2.
    r.FreeParticle(3);
    EXPECT_EQ(r.GetUsed(), 2u);
    EXPECT_EQ(r.AllocParticle(s[3]), first + 10);
    EXPECT_EQ(s[3], 1);
    // Reset takes back the systems still in use, and allocation starts again from the first one.
    r.Reset();
    EXPECT_EQ(r.GetUsed(), 0u);
    EXPECT_EQ(r.AllocParticle(s[0]), first);
}

TEST_F(ParticleRenderer, DrawPacksLiveParticlesAsCameraSquares)
{
    PRTParticle* p = Make(100);
    ASSERT_NE(p, nullptr);
    for (u32 i = 0; i < 100; ++i)
    {
        // Each run of five has two live particles, one at exactly zero and two below it, so 20
        // runs give 40 alive. Zero counts as dead.
        p[i].life = i % 5 < 2 ? 1.0f : (i % 5 == 2 ? 0.0f : -1.0f); // 40 alive
        p[i].position = {static_cast<f32>(i), 0, 0};
        p[i].size = 0.5f;
        p[i].changed = 1;
    }
    renderer->Draw(&window, p, nullptr, false, slot, 100);
    EXPECT_EQ(renderer->GetLiveCount(), 40u);
    const PDXWParticleVertex* v = Vertices();
    // Particle 0 at the origin with the identity view: right (1, 0, 0), up (0, 1, 0).
    const struct
    {
        f32 x, y, u, v;
    } square[6] = {{0.5f, -0.5f, 0.1f, 0.4f}, {-0.5f, -0.5f, 0.1f, 0.2f}, {-0.5f, 0.5f, 0.3f, 0.2f},
                   {0.5f, -0.5f, 0.1f, 0.4f}, {-0.5f, 0.5f, 0.3f, 0.2f},  {0.5f, 0.5f, 0.3f, 0.4f}};
    for (u32 k = 0; k < 6; ++k)
    {
        EXPECT_EQ(v[k].x, square[k].x) << k;
        EXPECT_EQ(v[k].y, square[k].y) << k;
        EXPECT_EQ(v[k].z, 0.0f) << k;
        EXPECT_EQ(v[k].u, square[k].u) << k;
        EXPECT_EQ(v[k].v, square[k].v) << k;
        EXPECT_EQ(v[k].colour, 0xFFFFFFFFu);
    }
    // Next come particles 1, 5, 6, 10...: the dead leave no gap.
    EXPECT_EQ(v[6].x, 1.5f);
    EXPECT_EQ(v[12].x, 5.5f);
    // Vertex 239 is 39 * 6 + 5, the last corner of the 40th live particle. That particle is the
    // second in the run starting at 95, so x is 96 + 0.5.
    EXPECT_EQ(v[239].x, 96.5f) << "the 40th is particle 96";
    EXPECT_EQ(v[240].x, 0.0f) << "nothing past the live ones";
    for (u32 i = 0; i < 100; ++i)
        EXPECT_EQ(p[i].changed, i % 5 < 2 ? 0u : 1u) << i;

    PRTViewport viewport(640, 480, 32, 24, 8, 60, false);
    renderer->DrawSprites(&viewport, slot, nullptr);
    // DrawSprites adds two records: an identity world matrix, since the vertices are already in
    // world space, and the draw itself with the live count and the vertex buffer handle.
    const auto ops = enttest::Records(*viewport.GetCurrentList());
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].opcode, static_cast<u32>(RTCL_OP_LOADMAT));
    EXPECT_EQ(ops[0].args[1], static_cast<RTCLWord>(RTCL_MATRIX_WORLD));
    EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(ops[0].args[0]), PMatrix{}.m, 64), 0);
    EXPECT_EQ(ops[1].opcode, static_cast<u32>(RTCL_OP_BILLBOARD_PARTICLES));
    EXPECT_EQ(ops[1].args[0], 40u);
    EXPECT_EQ(ops[1].args[1], 0u);
    EXPECT_EQ(ops[1].args[2], 511u);
}

TEST_F(ParticleRenderer, WhatDrawLeavesAlone)
{
    PRTParticle* p = Make(10);
    for (u32 i = 0; i < 10; ++i)
    {
        p[i].life = i < 4 ? 1.0f : 0.0f;
        p[i].size = 1.0f;
    }
    renderer->Draw(&window, p, nullptr, false, slot, 10);
    ASSERT_EQ(renderer->GetLiveCount(), 4u);
    for (u32 i = 0; i < 10; ++i)
        p[i].life = 1.0f;

    PRTSpriteSettings animated = window;
    animated.animated = 1;
    renderer->Draw(&animated, p, nullptr, false, slot, 10);
    EXPECT_EQ(renderer->GetLiveCount(), 4u) << "sprite mode 1 writes nothing";
    EXPECT_EQ(Vertices()[24].x, 0.0f);
    // With a single system only slot 0 exists, so -1 and 1 test both sides of the range.
    for (i32 bad : {-1, 1})
        renderer->Draw(&window, p, nullptr, false, bad, 10);
    renderer->Draw(nullptr, p, nullptr, false, slot, 10);
    renderer->Draw(&window, nullptr, nullptr, false, slot, 10);
    EXPECT_EQ(renderer->GetLiveCount(), 4u);
    EXPECT_EQ(Vertices()[24].x, 0.0f);

    PRTViewport viewport(640, 480, 32, 24, 8, 60, false);
    renderer->DrawSprites(&viewport, 1, nullptr);
    renderer->DrawSprites(nullptr, slot, nullptr);
    // Neither a bad slot nor a null viewport may put a record into the list, so it has no first
    // operation.
    EXPECT_EQ(viewport.GetCurrentList()->GetFirstOp(), nullptr);

    // More records than a system holds: only the system's own are read and written.
    renderer->Draw(&window, p, nullptr, false, slot, 5000);
    EXPECT_EQ(renderer->GetLiveCount(), 10u);
}

TEST_F(ParticleRenderer, SquaresFaceARotatedCamera)
{
    // A camera yawed by 60 degrees, then pitched by 20: no symmetric rotation.
    camera.view.SetRotationY(1.0471976f);
    // A symmetric rotation equals its own transpose, so it would hide a mix-up of the matrix's
    // rows and columns when the camera's axes are read. Two turns about different axes expose it.
    camera.view.RotateX(0.34906584f);
    camera.view.Translate(5, -7, 30);
    PRTParticle* p = Make(1);
    p[0].life = 1.0f;
    p[0].position = {10, 20, 30};
    p[0].size = 2.0f;
    renderer->Draw(&window, p, nullptr, false, slot, 1);
    const PDXWParticleVertex* v = Vertices();
    PVec3 centre;
    camera.view.TransformPoint(centre, p[0].position);
    // In view space the corners lie at the centre's depth, 2 off it along x and y.
    const f32 offsets[6][2] = {{2, -2}, {-2, -2}, {-2, 2}, {2, -2}, {-2, 2}, {2, 2}};
    for (u32 k = 0; k < 6; ++k)
    {
        PVec3 corner;
        // The world-space corner is taken back through the view matrix and compared with the
        // transformed centre. The translation cancels in the difference, which leaves the offsets
        // of 2 along the camera's axes, within float rounding.
        camera.view.TransformPoint(corner, {v[k].x, v[k].y, v[k].z});
        EXPECT_NEAR(corner.x - centre.x, offsets[k][0], 1e-4f) << k;
        EXPECT_NEAR(corner.y - centre.y, offsets[k][1], 1e-4f) << k;
        EXPECT_NEAR(corner.z - centre.z, 0.0f, 1e-4f) << k;
    }

    // Without a view matrix: right (1, 0, 0) and up (0, 0, 1).
    g_renderDevice = nullptr;
    renderer->Draw(&window, p, nullptr, false, slot, 1);
    v = Vertices();
    // The first corner is the centre plus 2 along right and minus 2 along up: (10 + 2, 20, 30 - 2)
    // = (12, 20, 28).
    EXPECT_EQ(v[0].x, 12.0f);
    EXPECT_EQ(v[0].y, 20.0f);
    EXPECT_EQ(v[0].z, 28.0f);
}

TEST(ParticleRendererFactory, TheEngineCoreMakesBillboardRenderers)
{
    // The caller owns the manager that the factory makes, so the unique_ptr deletes it. The cast
    // checks its concrete class, which the base pointer does not show.
    std::unique_ptr<PRTParticleMgr> made(PDXWDefaultEngineFactory().createParticleManager());
    EXPECT_NE(dynamic_cast<PDXWParticleMgr*>(made.get()), nullptr);
}
} // namespace
