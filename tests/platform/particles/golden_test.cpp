// Particles rendered headless through the render device and the GL-backed device, read back
// and compared with what Direct3D's rules give: a square from x0 to x1 and y0 to y1 on the
// screen covers columns x0 to x1 - 1 and rows y0 to y1 - 1. World units are pixels here (an
// orthographic projection of 640 x 480), so a particle at view (x, y) of size s covers columns
// 320 + x - s to 320 + x + s - 1 and rows 240 - y - s to 240 - y + s - 1.
#include "pmatrix.h"
#include "prtclist.h"
#include "prtemitterstandard.h"
#include "prtenginecore.h"
#include "support/render_headless_frame.h"
#include "system/pdxwparticlemgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using qxtest::Near;
using qxtest::Rgb;

constexpr Rgb CLEAR{0, 0, 64};
constexpr Rgb WHITE{255, 255, 255}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, RED{255, 0, 0};

// Emitters get the working renderer; the clock stands still.
class RendererCore : public PRTEngineCore
{
public:
    RendererCore() : m_previous(g_engineCore) { g_engineCore = this; }
    ~RendererCore() override { g_engineCore = m_previous; }
    PRTParticleMgr* CreateParticleManager() override { return new PDXWParticleMgr(); }
    u32 GetElapsedMs() override { return 1000; }

private:
    PRTEngineCore* m_previous;
};

class ParticleGolden : public qxtest::HeadlessFrame
{
protected:
    void SetUp() override
    {
        HeadlessFrame::SetUp();
        g_renderDevice = device.get();
        viewport->SetClearColor(0, 0, 64, 255);
        projection.SetOrtho(640, 480, -1000, 1000);
        texture = Quadrants();
    }
    void TearDown() override
    {
        emitters.clear();
        renderer.reset();
        g_renderDevice = nullptr;
        HeadlessFrame::TearDown();
    }

    // Opens a frame whose list starts with the projection, the view and the textured default
    // shader (white vertices times the texture).
    PRTCList* Begin(const PMatrix& view)
    {
        PRTCList* list = HeadlessFrame::Begin();
        list->LoadMat(projection.m, RTCL_MATRIX_PROJECTION);
        list->LoadMat(view.m, RTCL_MATRIX_VIEW);
        list->Texture(1, texture->handle, 0);
        list->AlphaBlend(2, 1, 0, 0, 0, 0);
        return list;
    }

    // The square of a particle at view (x, y) of size s: its four edges (inside on the first
    // and last column and row, clear just outside) and its quadrants. Texture u runs along
    // the camera's up, v along its right (u0 = v0 = 0, u1 = v1 = 1): the top left samples
    // (1, 0), white; the top right (1, 1), green; the bottom left (0, 0), blue; the bottom
    // right (0, 1), red.
    void ExpectSquare(int x, int y, int s, const std::string& what)
    {
        const int x0 = 320 + x - s, x1 = 320 + x + s, y0 = 240 - y - s, y1 = 240 - y + s;
        const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        EXPECT_FALSE(Near(At(x0, cy), CLEAR)) << what << ": first column " << x0;
        EXPECT_TRUE(Near(At(x0 - 1, cy), CLEAR)) << what << ": left of it " << At(x0 - 1, cy);
        EXPECT_FALSE(Near(At(x1 - 1, cy), CLEAR)) << what << ": last column " << x1 - 1;
        EXPECT_TRUE(Near(At(x1, cy), CLEAR)) << what << ": right of it " << At(x1, cy);
        EXPECT_FALSE(Near(At(cx, y0), CLEAR)) << what << ": first row " << y0;
        EXPECT_TRUE(Near(At(cx, y0 - 1), CLEAR)) << what << ": above it " << At(cx, y0 - 1);
        EXPECT_FALSE(Near(At(cx, y1 - 1), CLEAR)) << what << ": last row " << y1 - 1;
        EXPECT_TRUE(Near(At(cx, y1), CLEAR)) << what << ": below it " << At(cx, y1);
        const int q = s / 2;
        EXPECT_TRUE(Near(At(cx - q, cy - q), WHITE)) << what << " top left " << At(cx - q, cy - q);
        EXPECT_TRUE(Near(At(cx + q, cy - q), GREEN)) << what << " top right " << At(cx + q, cy - q);
        EXPECT_TRUE(Near(At(cx - q, cy + q), BLUE))
            << what << " bottom left " << At(cx - q, cy + q);
        EXPECT_TRUE(Near(At(cx + q, cy + q), RED))
            << what << " bottom right " << At(cx + q, cy + q);
    }

    PMatrix projection;
    PRTTexture* texture = nullptr;
    std::unique_ptr<PDXWParticleMgr> renderer;
    std::vector<std::unique_ptr<entityEmitterStandard>> emitters;
};

TEST_F(ParticleGolden, BillboardsOfLiveParticles)
{
    renderer = std::make_unique<PDXWParticleMgr>();
    const u32 kind = 1;
    renderer->Init(&kind, 3, 1, nullptr, nullptr, 0);
    i32 slot = PRT_NO_SLOT;
    PRTParticle* p = renderer->AllocParticle(slot);
    ASSERT_NE(p, nullptr);
    p[0] = {};
    p[0].life = 1.0f;
    p[0].position = {-80, 100, 0};
    p[0].size = 20;
    p[1] = {};
    p[1].life = 0.0f; // dead: nothing at the centre
    p[1].position = {0, 0, 0};
    p[1].size = 50;
    p[2] = {};
    p[2].life = 2.0f;
    p[2].position = {150, -50, 0};
    p[2].size = 10;
    const PRTSpriteSettings window{0, {}, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};

    Begin(PMatrix{});
    renderer->Draw(&window, p, nullptr, false, slot, 3);
    renderer->DrawSprites(viewport, slot, nullptr);
    Finish();
    EXPECT_EQ(renderer->GetLiveCount(), 2u);
    ExpectSquare(-80, 100, 20, "first");
    ExpectSquare(150, -50, 10, "last");
    EXPECT_TRUE(Near(At(320, 240), CLEAR)) << At(320, 240);
}

TEST_F(ParticleGolden, EmittersSeenByAYawedCamera)
{
    RendererCore core;
    // The camera turned 60 degrees about y: squares that face it still cover 2s x 2s.
    PMatrix view;
    view.SetRotationY(1.0471976f);
    PMatrix inverse = view;
    inverse.Transpose();
    const struct
    {
        PVec3 at; // in view space
        f32 size;
    } spots[] = {{{-100, -80, 0}, 16}, {{200, 150, 0}, 8}};
    for (const auto& spot : spots)
    {
        PVec3 world;
        inverse.TransformPoint(world, spot.at);
        auto e = std::make_unique<entityEmitterStandard>(0, 0);
        const char* one[2] = {"numParticles", "1"};
        e->SetParam(0, nullptr, 2, one);
        const char* life[2] = {"life", "10"};
        e->SetParam(0, nullptr, 2, life);
        const char* window[5] = {"uvset", "0", "0", "1", "1"};
        e->SetParam(0, nullptr, 5, window);
        e->SetBurst(true);
        e->SetSize(spot.size, 0);
        PMatrix at;
        at.SetTranslation(world);
        e->SetMatrix(at);
        e->ResetParticles();
        ASSERT_NE(e->GetParticles(), nullptr);
        emitters.push_back(std::move(e));
    }
    // The renderers read the view from the device, as the last frame left it.
    Begin(view);
    Finish();
    Begin(view);
    for (auto& e : emitters)
    {
        e->Update(0.1f);
        e->Render(viewport);
    }
    Finish();
    ExpectSquare(-100, -80, 16, "lower left");
    ExpectSquare(200, 150, 8, "upper right");
}
} // namespace
