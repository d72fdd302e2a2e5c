// An overlay at the start, the middle and the end of an animation that moves, scales and
// darkens it, against the quads the animation rules give and Direct3D's sampling rules.
#include "golden_model.h"
#include "prtclist.h"
#include "prtoverlaymgr.h"
#include "prttexture.h"

#include <cstring>

namespace
{
using namespace fontgolden;

// 64 x 32, top row first: a white border 4 texels wide around a red upper and a green lower
// half, so that the quad's edges sample white however the texture wraps.
constexpr int W = 64, H = 32;
Texel Card(int col, int row)
{
    if (col < 4 || col >= W - 4 || row < 4 || row >= H - 4)
        return {255, 255, 255, 255};
    return row < H / 2 ? Texel{255, 0, 0, 255} : Texel{0, 255, 0, 255};
}

class OverlayGolden : public Frame
{
};

TEST_F(OverlayGolden, AnOverlayAtThreePointsOfItsAnimation)
{
    qxtest::TempDir dir;
    PRTTexture card;
    card.Create(RTTEXT_A8R8G8B8, 0, W, H, true);
    for (int row = 0; row < H; ++row)
        for (int col = 0; col < W; ++col)
        {
            const Texel t = Card(col, row);
            const u8 bgra[4] = {u8(t.b), u8(t.g), u8(t.r), u8(t.a)};
            std::memcpy(card.m_pixels + (row * W + col) * 4, bgra, 4);
        }
    ASSERT_TRUE(card.SaveFile((dir / "card.rtt").c_str()));

    PRTOverlayMgr mgr;
    mgr.Init(20, 20);
    const std::string script = "overlay card\n{\ntexture " + (dir / "card.rtt") +
                               "\nuv 0 0 64 32\nsize 64 32\ncenter 32 16\nposition 100 100\n"
                               "scale 1 1\ncolor 255 255 255 255\n}\n"
                               "overlayanim card go\n{\n"
                               "positionblend linear 1 0 0\npositionfinal 500 300\n"
                               "scaleblend linear 1 0 0\nscalefinal 3 2\n"
                               "colorblend linear 1 0 0\ncolorfinal 128 128 128 255\n}\n";
    mgr.Parse(script.c_str());
    ASSERT_NE(mgr.Find("card")->texture, 0u);
    ASSERT_EQ(mgr.StartAnim("card", "go"), 0);

    // Steps of 1/4 s: the first at t = 0, the third at t = 0.5, the fifth at t = 1.
    const struct
    {
        int step;
        int x0, y0, x1, y1;
        u8 shade;
    } points[] = {{1, 68, 84, 132, 116, 255},
                  {3, 300 - 64, 200 - 24, 300 + 64, 200 + 24, 191},
                  {5, 500 - 96, 300 - 32, 500 + 96, 300 + 32, 128}};
    viewport->SetClearColor(0, 0, 64, 255);
    int step = 0;
    for (const auto& p : points)
    {
        while (step < p.step)
        {
            mgr.Update(0.25f);
            ++step;
        }
        PRTCList* list = Begin();
        list->AlphaBlend(2, 1, 0, 0, 0, 0); // overlays keep the blend that is set: replace
        mgr.Render(viewport);
        Finish();

        Model model({0, 0, 64});
        QuadSpec q;
        q.x0 = p.x0, q.y0 = p.y0, q.x1 = p.x1, q.y1 = p.y1;
        q.u1 = W, q.v1 = H;
        // The upload turns the picture over: device row 0 is its last row.
        q.texture = [](int u, int v) { return Card(u, H - 1 - v); };
        q.colour[0] = q.colour[1] = q.colour[2] = p.shade;
        q.alphaBlend = false;
        model.Quad(q, W, H);
        EXPECT_EQ(model.Compare([&](int px, int py) { return At(px, py); }, 0, 0, 640, 480), 0)
            << "at step " << p.step;
        // Upright: red above, green below.
        const int midX = (p.x0 + p.x1) / 2, h = p.y1 - p.y0;
        EXPECT_TRUE(Near(At(midX, p.y0 + h / 4), {p.shade, 0, 0}, 4)) << p.step;
        EXPECT_TRUE(Near(At(midX, p.y1 - h / 4), {0, p.shade, 0}, 4)) << p.step;
    }
    EXPECT_FALSE(mgr.IsAnimating(0));
    EXPECT_TRUE(mgr.IsRendered("card"));
}

} // namespace
