// Pictures rendered by the GL-backed device and read back: clearing, culling, depth range,
// alpha test, blending, a textured quad lit by one directional light, and which pixels a
// rectangle fills.
#include <support/render_gl_device.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace
{
using qxtest::GlDeviceWindow;
using qxtest::Rgba;
using qxtest::ScreenRect;

// Position and then a packed ARGB colour, the order in which a D3DFVF_XYZ | D3DFVF_DIFFUSE vertex
// lies in memory. The device gets these structs as raw bytes with sizeof(ColourVertex), 16, as the
// stride, so a change of the fields must go with a change of kColourFvf.
struct ColourVertex
{
    float x, y, z;
    D3DCOLOR colour;
};
// Untransformed positions: they go through the world, view and projection matrices. The D3D8Render
// tests leave these at their identity defaults, so x and y from -1 to 1 span the target and z is
// the depth itself.
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Gives each test its own window and device with a 64 x 64 target, already cleared to colour 0 and
// depth 1. With that size, NDC x = 0 falls on column 32, so probes below 32 and from 32 up tell
// the left half from the right.
class D3D8Render : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs; dev is then still
        // null, which is why TearDown tests it.
        ASSERT_TRUE(w.Open(64, 64));
        dev = w.device;
        // Lighting is on by default in Direct3D 8 and would replace the vertex colour with a lit
        // one; these vertices have no normal to light.
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        // In Direct3D 8 the vertex format is chosen through SetVertexShader. The choice stays
        // until the next call, so a test that draws another vertex type must set its own format
        // first.
        dev->SetVertexShader(kColourFvf);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }

    // A quad over the NDC box [x0, x1] x [y0, y1], wound clockwise on screen.
    void Quad(float x0, float y0, float x1, float y1, float z, D3DCOLOR c)
    {
        // Strip order: top left, top right, bottom left, bottom right. The first triangle runs
        // clockwise and the strip rule flips the second to match, so both survive the default
        // culling of counter-clockwise faces.
        const ColourVertex v[4] = {{x0, y1, z, c}, {x1, y1, z, c}, {x0, y0, z, c}, {x1, y0, z, c}};
        // The assertion returns only from this helper: after a failed draw the test is marked as
        // failed but its body goes on.
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex)), D3D_OK);
    }

    // Reads the whole frame back on each call, so the answer includes every draw made so far.
    // Coordinates count from the upper left corner, y downwards.
    Rgba Pixel(UINT x, UINT y)
    {
        EXPECT_TRUE(w.Read());
        return w.At(x, y);
    }

    // Managed vertex and index buffers holding these, set as the device's stream and indices.
    void Buffers(std::initializer_list<ColourVertex> vertices,
                 std::initializer_list<std::uint16_t> indices, UINT baseVertex)
    {
        // Vertices are copied byte for byte, so the buffer needs exactly count x 16 bytes: 80 for
        // five vertices.
        ASSERT_EQ(dev->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(ColourVertex)),
                                          0, kColourFvf, D3DPOOL_MANAGED, &vb),
                  D3D_OK);
        ASSERT_EQ(dev->CreateIndexBuffer(static_cast<UINT>(2 * indices.size()), D3DUSAGE_WRITEONLY,
                                         D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib),
                  D3D_OK);
        BYTE* p = nullptr;
        // Offset 0 with size 0 locks the whole buffer.
        ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
        std::memcpy(p, vertices.begin(), vertices.size() * sizeof(ColourVertex));
        vb->Unlock();
        ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
        std::memcpy(p, indices.begin(), 2 * indices.size());
        ib->Unlock();
        dev->SetStreamSource(0, vb, sizeof(ColourVertex));
        // In Direct3D 8 the base vertex belongs to SetIndices, not to the draw call. It is added
        // to each index: with base 1, index 0 fetches vertex 1.
        dev->SetIndices(ib, baseVertex);
    }

    // Takes the buffers off the device before the test gives up its own references. dev is not
    // released here, since it is only a copy of the pointer that w holds.
    void TearDown() override
    {
        if (dev)
        {
            dev->SetStreamSource(0, nullptr, 0);
            dev->SetIndices(nullptr, 0);
        }
        if (vb)
        {
            vb->Release();
        }
        if (ib)
        {
            ib->Release();
        }
    }

    GlDeviceWindow w;
    // Borrowed from w and set in SetUp; null when the window could not be opened.
    IDirect3DDevice8* dev = nullptr;
    // Both buffers stay null unless the test calls Buffers, and TearDown releases just those that
    // exist.
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
};

TEST_F(D3D8Render, ClearUsesTheArgbColourWord)
{
    // All three colour bytes are 0x80 = 128, so this checks the value but not the channel order;
    // the second clear has a different number in each channel and would show a swap of red and
    // blue.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00808080, 1.0f, 0);
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(10, 50), {128, 128, 128, 0}, 0));
    // The two probes lie in different parts of the frame, (10, 50) and the corner (63, 0), so a
    // clear that covers only a part of the target is noticed. The tolerance of 0 asks for exact
    // bytes.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(10, 20, 30), 1.0f, 0);
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(63, 0), {10, 20, 30, 255}, 0));
}

TEST_F(D3D8Render, DefaultCullingKeepsClockwiseTriangles)
{
    // Bottom-left, top-left, top-right: clockwise as seen on the screen.
    const ColourVertex cw[3] = {
        {-1, -1, 0.5f, 0xFFFF0000}, {-1, 1, 0.5f, 0xFFFF0000}, {1, 1, 0.5f, 0xFFFF0000}};
    // The same three corners with the last two exchanged, which reverses the winding and nothing
    // else.
    const ColourVertex ccw[3] = {cw[0], cw[2], cw[1]};
    // The culled triangle has to come first: once the clockwise one has painted (4, 4) red, a
    // black pixel could no longer show that this one was dropped.
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColourVertex));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(4, 4), {0, 0, 0, 0})) << "counter-clockwise culled";
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColourVertex));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(4, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(60, 60), {0, 0, 0, 0})) << "only the upper-left half";
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // Clears the colour only. The depth buffer still holds 0.5 from the triangle above, which the
    // default less-or-equal comparison lets the same triangle pass, so a black pixel comes from
    // the culling.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColourVertex));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(4, 4), {0, 0, 0, 0}));
}

TEST_F(D3D8Render, DepthRangeIsZeroToOne)
{
    // Green fills the frame and sets depth 0.5. Red at 0.8 then fails the depth test everywhere,
    // and blue at 0.2 passes on the left half, so (10, 32) ends up blue.
    Quad(-1, -1, 1, 1, 0.5f, 0xFF00FF00);
    Quad(-1, -1, 1, 1, 0.8f, 0xFFFF0000); // behind: hidden
    Quad(-1, -1, 0, 1, 0.2f, 0xFF0000FF); // in front, left half
    // With OpenGL's own clip range of -1 to 1 this quad would be kept, nearer than the green one,
    // and (50, 10) would read white. Green there shows that depth starts at 0.
    Quad(0, -1, 1, 1, -0.2f, 0xFFFFFFFF); // before the near plane: clipped
    Quad(0, -1, 1, 0, 1.5f, 0xFFFF00FF);  // beyond the far plane: clipped
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(10, 32), {0, 0, 255, 255}));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(50, 10), {0, 255, 0, 255}));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(50, 50), {0, 255, 0, 255}));
    // From here draws are still tested against depth but leave it unchanged. On the right half it
    // stays 0.5, so yellow at 0.15 passes; had the grey quad stored its 0.1, yellow would fail and
    // the pixel would stay 0x20 grey.
    dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Quad(-1, -1, 1, 1, 0.1f, 0xFF202020);
    Quad(0, -1, 1, 1, 0.15f, 0xFFFFFF00); // passes: the grey quad wrote no depth
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(50, 32), {255, 255, 0, 255}));
}

TEST_F(D3D8Render, AlphaTestComparesWithTheReference)
{
    // The test compares the alpha of each pixel with the reference: 0x40 = 64 is not greater than
    // 0x80 = 128 and is dropped, while 0xC0 = 192 passes. Blending stays off, so a passing pixel
    // shows its full colour.
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    dev->SetRenderState(D3DRS_ALPHAREF, 0x80);
    Quad(-1, -1, 0, 1, 0.5f, 0x40FF0000);
    Quad(0, -1, 1, 1, 0.5f, 0xC000FF00);
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(10, 32), {0, 0, 0, 0}));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(50, 32), {0, 255, 0, 0}));
    // Now 64 is greater than 0x20 = 32, so the quad that was rejected before appears. Its first
    // draw left neither colour nor depth behind.
    dev->SetRenderState(D3DRS_ALPHAREF, 0x20);
    Quad(-1, -1, 0, 1, 0.5f, 0x40FF0000);
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(10, 32), {255, 0, 0, 0}));
}

TEST_F(D3D8Render, SourceAlphaBlend)
{
    // Only blue is present in the destination, so red and green show the source term alone and
    // blue shows the sum of both terms.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 200), 1.0f, 0);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Quad(-1, -1, 1, 1, 0.5f, 0x80FFFFFF);
    // 255 * 128/255 + dest * 127/255.
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(32, 32), {128, 128, 128 + 100, 0}, 3));
}

// Each blend in turn over the same destination, so that every change of operation or
// factors reaches the next draw: one and zero give the source only where the operation
// adds or subtracts them.
TEST_F(D3D8Render, BlendOperationsOverTheDestination)
{
    // The source 0x80C86432 is (200, 100, 50) with alpha 128, and the destination is (0, 0, 200).
    // Minimum and maximum ignore the factors, which gives (0, 0, 50) and (200, 100, 200). Reverse
    // subtract takes the source from 0 and clamps at 0. Adding with one and one gives 50 + 200 =
    // 250 in blue.
    const struct
    {
        const char* name;
        DWORD op, source, destination;
        Rgba want;
    } cases[] = {
        {"add, one and zero", D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ZERO, {200, 100, 50, 0}},
        {"minimum", D3DBLENDOP_MIN, D3DBLEND_ONE, D3DBLEND_ZERO, {0, 0, 50, 0}},
        {"subtract, one and zero",
         D3DBLENDOP_SUBTRACT,
         D3DBLEND_ONE,
         D3DBLEND_ZERO,
         {200, 100, 50, 0}},
        {"maximum", D3DBLENDOP_MAX, D3DBLEND_ONE, D3DBLEND_ZERO, {200, 100, 200, 0}},
        {"reverse subtract", D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_ZERO, {0, 0, 0, 0}},
        {"add, one and one", D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ONE, {200, 100, 250, 0}},
        {"add, one and zero again", D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ZERO, {200, 100, 50, 0}},
        // 200 * 128/255 + dest * 127/255.
        {"add, source alpha",
         D3DBLENDOP_ADD,
         D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA,
         {100, 50, 25 + 100, 0}},
    };
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (const auto& c : cases)
    {
        // Puts the same destination back before each case; otherwise a case would blend over the
        // result of the one before it.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 200), 1.0f,
                   0);
        // Render states last from one case to the next, so each round sets both factors and the
        // operation. The repeated add case checks that the operation really returns after minimum,
        // maximum and the subtractions.
        dev->SetRenderState(D3DRS_SRCBLEND, c.source);
        dev->SetRenderState(D3DRS_DESTBLEND, c.destination);
        dev->SetRenderState(D3DRS_BLENDOP, c.op);
        Quad(-1, -1, 1, 1, 0.5f, 0x80C86432);
        const Rgba got = Pixel(32, 32);
        // The tolerance of 3 leaves room for the rounding of products such as 200 x 128 / 255 =
        // 100.4.
        EXPECT_TRUE(GlDeviceWindow::Near(got, c.want, 3))
            << c.name << ": " << got.r << ", " << got.g << ", " << got.b;
    }
}

TEST_F(D3D8Render, TexturedQuadLitByOneDirectionalLight)
{
    IDirect3DTexture8* tex = nullptr;
    // A single level of 2 x 2 texels, so each texel covers one quarter of the frame.
    ASSERT_EQ(dev->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Red and green form the upper row, blue and white the lower one.
    const std::uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Eight bytes are one row of two 32-bit texels. The second row starts at Pitch, which may be
    // more than 8, so the two rows are copied separately.
    std::memcpy(lr.pBits, texels, 8);
    std::memcpy(static_cast<BYTE*>(lr.pBits) + lr.Pitch, texels + 2, 8);
    ASSERT_EQ(tex->UnlockRect(0), D3D_OK);

    // Position, normal and one texture coordinate pair, in the order that the format set before
    // the draw expects. There is no colour: lighting supplies it.
    struct LitVertex
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    const LitVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0},
                               {1, 1, 0.5f, 0, 0, -1, 1, 0},
                               {-1, -1, 0.5f, 0, 0, -1, 0, 1},
                               {1, -1, 0.5f, 0, 0, -1, 1, 1}};
    // White diffuse and ambient let the light and the global ambient through unscaled, so the lit
    // colour is just their sum.
    D3DMATERIAL8 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 0};
    light.Direction = {0, 0, 1}; // into the screen, onto a surface facing the viewer
    dev->SetMaterial(&material);
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    // This overrides the fixture's setting, as does the lighting switch above it. 0x20 is 32 of
    // 255, about 0.125.
    dev->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(0x20, 0x20, 0x20));
    dev->SetTexture(0, tex);
    // Multiplies the texel by the interpolated diffuse colour, which with lighting on is the
    // result of the light calculation.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)), D3D_OK);
    // Light 0.5 plus global ambient 0x20 (0.125): 0.625 of each texel.
    const int lit = 159;
    // Pixel 16 of 64 is at texture coordinate 0.25, the centre of the first texel, and pixel 48 is
    // at 0.75, the centre of the second. Each probe therefore reads one texel without a share of
    // its neighbours.
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(16, 16), {lit, 0, 0, 0}, 3));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(48, 16), {0, lit, 0, 0}, 3));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(16, 48), {0, 0, lit, 0}, 3));
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(48, 48), {lit, lit, lit, 0}, 3));

    // Turned away from the light only the ambient part remains.
    light.Direction = {0, 0, -1};
    // The device works from the values passed to SetLight, so changing the local structure has no
    // effect until it is passed again.
    dev->SetLight(0, &light);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex));
    // The angle term is negative now and counts as 0. The white texel shows the ambient part
    // alone, 0x20 = 32.
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(48, 48), {32, 32, 32, 0}, 3));
    // Unbinds the texture first, so that the stage no longer refers to it when the test gives up
    // its reference.
    dev->SetTexture(0, nullptr);
    tex->Release();
}

// A 128-texel texture drawn 48 pixels wide (level of detail 1.4) whose three levels are red,
// blue and green: without a mip filter level 0 is sampled, with point the nearest level, with
// linear levels 1 and 2 blended.
TEST_F(D3D8Render, TheMipFilterPicksOrBlendsTheLevels)
{
    IDirect3DTexture8* tex = nullptr;
    // Three levels of 128, 64 and 32 texels a side.
    ASSERT_EQ(dev->CreateTexture(128, 128, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    ASSERT_EQ(tex->GetLevelCount(), 3u);
    const std::uint32_t colours[3] = {0xFFFF0000, 0xFF0000FF, 0xFF00FF00};
    for (UINT level = 0; level < 3; ++level)
    {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(tex->LockRect(level, &lr, nullptr, 0), D3D_OK);
        const UINT edge = 128u >> level;
        for (UINT y = 0; y < edge; ++y)
        {
            // Rows are Pitch bytes apart, which need not equal edge x 4, so each row start is
            // computed in bytes and only then used as a row of texels.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(lr.pBits) +
                                                         static_cast<size_t>(y) * lr.Pitch);
            std::fill(row, row + edge, colours[level]);
        }
        ASSERT_EQ(tex->UnlockRect(level), D3D_OK);
    }
    struct TexVertex
    {
        float x, y, z;
        D3DCOLOR colour;
        float u, v;
    };
    // The quad spans 1.5 of the 2 NDC units, 48 of 64 pixels. 128 texels over 48 pixels are 2.67
    // texels a pixel, and log2 of that is 1.415, the level of detail.
    const float e = 0.75f;
    const TexVertex quad[4] = {{-e, e, 0.5f, 0xFFFFFFFF, 0, 0},
                               {e, e, 0.5f, 0xFFFFFFFF, 1, 0},
                               {-e, -e, 0.5f, 0xFFFFFFFF, 0, 1},
                               {e, -e, 0.5f, 0xFFFFFFFF, 1, 1}};
    dev->SetTexture(0, tex);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // At level of detail 1.415 the nearest level is 1, blue. The linear filter gives green 0.415 x
    // 255 = 106 and blue 0.585 x 255 = 149.
    const struct
    {
        DWORD filter;
        Rgba want;
    } cases[] = {
        {D3DTEXF_NONE, {255, 0, 0, 0}},
        {D3DTEXF_POINT, {0, 0, 255, 0}},
        {D3DTEXF_LINEAR, {0, 106, 149, 0}}, // 0.415 of level 2, 0.585 of level 1
    };
    for (const auto& c : cases)
    {
        dev->SetTextureStageState(0, D3DTSS_MIPFILTER, c.filter);
        // Each case draws over the last without a clear: the depth is equal, which the default
        // comparison accepts, and the opaque quad replaces the colour.
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexVertex)), D3D_OK);
        const Rgba got = Pixel(32, 32);
        // The wide tolerance allows for the level of detail being computed a little differently
        // from the exact logarithm; the three expected colours are much further apart than 12.
        EXPECT_TRUE(GlDeviceWindow::Near(got, c.want, 12))
            << "mip filter " << c.filter << ": " << got.r << ", " << got.g << ", " << got.b;
    }
    dev->SetTexture(0, nullptr);
    tex->Release();
}

// Texture stages after the first take the result before them: texture x colour, then x a
// second texture through the second coordinate pair, then x colour again in a stage without a
// texture, give the picture of the first texture's pass multiplied by a second pass of the
// other texture. A later draw with the stages after the first turned off is not touched by them.
TEST_F(D3D8Render, LaterStagesWorkOnTheStageBefore)
{
    IDirect3DTexture8* textures[2] = {};
    const std::uint32_t texels[2][4] = {{0xFFFF8040, 0xFF40FF80, 0xFF8040FF, 0xFFFFFFFF},
                                        {0xFF808080, 0xFFFFFFFF, 0xFF204060, 0xFFC0C000}};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(dev->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[i]),
                  D3D_OK);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(textures[i]->LockRect(0, &lr, nullptr, 0), D3D_OK);
        std::memcpy(lr.pBits, texels[i], 8);
        std::memcpy(static_cast<BYTE*>(lr.pBits) + lr.Pitch, texels[i] + 2, 8);
        ASSERT_EQ(textures[i]->UnlockRect(0), D3D_OK);
    }
    // Two coordinate pairs, matching D3DFVF_TEX2; a stage picks its pair through
    // D3DTSS_TEXCOORDINDEX.
    struct TwoSetVertex
    {
        float x, y, z;
        D3DCOLOR colour;
        float u0, v0, u1, v1;
    };
    // Neither white nor grey, so a stage that leaves out its multiplication by the vertex colour
    // changes the picture, by a different factor in each channel.
    const D3DCOLOR colour = 0xFFE0B090;
    // The second set is the first turned half a circle.
    const TwoSetVertex quad[4] = {{-1, 1, 0.5f, colour, 0, 0, 1, 1},
                                  {1, 1, 0.5f, colour, 1, 0, 0, 1},
                                  {-1, -1, 0.5f, colour, 0, 1, 1, 0},
                                  {1, -1, 0.5f, colour, 1, 1, 0, 0}};
    // The centres of the four quarters, one for each texel of a 2 x 2 texture.
    const UINT probes[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
    for (DWORD stage = 0; stage < 3; ++stage)
    {
        dev->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_POINT);
        dev->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    }
    // Draws the quad with stage 0 alone: the texture times the vertex colour, through the first or
    // second coordinate pair. It leaves the texture, the pair and the operation set on stage 0,
    // which the three-stage draw below builds on.
    auto single = [&](IDirect3DTexture8* texture, bool secondSet)
    {
        dev->SetTexture(0, texture);
        dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, secondSet ? 1 : 0);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TwoSetVertex)), D3D_OK);
    };
    auto read = [&](Rgba(&out)[4])
    {
        for (int i = 0; i < 4; ++i)
            out[i] = Pixel(probes[i][0], probes[i][1]);
    };

    // Two passes: the first texture, then the second multiplied onto it.
    Rgba firstPass[4], twoPasses[4], cascade[4], after[4];
    single(textures[0], false);
    read(firstPass);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Zero for the source and the source colour for the destination give destination x source, so
    // the second pass multiplies the frame by its own result.
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
    // At (16, 16) the first pass gives (224, 88, 36). The second pair reaches the last texel
    // there, 0xC0C000, which times the vertex colour is about (169, 133, 0), so the product is
    // about (148, 46, 0).
    single(textures[1], true);
    read(twoPasses);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    // One pass through three stages.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    dev->SetTexture(0, textures[0]);
    // The last single pass left stage 0 on the second pair, so it has to go back to the first. The
    // multiply operation and its arguments are still those that pass set.
    dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    dev->SetTexture(1, textures[1]);
    dev->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // D3DTA_CURRENT is the result of the stage before; with D3DTA_DIFFUSE here, the first texture
    // would drop out of the picture.
    dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Stage 2 has no texture and reads only the running result and the vertex colour. This is the
    // second factor of the vertex colour that the two-pass picture has.
    dev->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_CURRENT);
    dev->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TwoSetVertex)), D3D_OK);
    read(cascade);

    // The later stages off again: the first texture's pass alone.
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Stage settings outlive the draw, so the later stages must be switched off before a
    // single-stage draw can give the first picture again.
    dev->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    dev->SetTexture(1, nullptr);
    single(textures[0], false);
    read(after);
    for (int i = 0; i < 4; ++i)
    {
        // The tolerance of 2 is needed because the two-pass picture is rounded to the frame's
        // stored precision between the passes, while the stages multiply within one draw.
        EXPECT_TRUE(GlDeviceWindow::Near(cascade[i], twoPasses[i], 2))
            << "probe " << i << ": " << cascade[i].r << ", " << cascade[i].g << ", " << cascade[i].b
            << " for " << twoPasses[i].r << ", " << twoPasses[i].g << ", " << twoPasses[i].b;
        // The same draw with the same state must give the same bytes, hence tolerance 0.
        EXPECT_TRUE(GlDeviceWindow::Near(after[i], firstPass[i], 0)) << "probe " << i;
    }
    // Not the first pass again: the second texture shows.
    EXPECT_FALSE(GlDeviceWindow::Near(cascade[0], firstPass[0], 8));
    dev->SetTexture(0, nullptr);
    for (auto* t : textures)
        t->Release();
}

TEST_F(D3D8Render, DrawsFromVertexAndIndexBuffers)
{
    // The base vertex skips the stray first vertex.
    Buffers({{9, 9, 9, 0},
             {-1, 1, 0.5f, 0xFF00FFFF},
             {1, 1, 0.5f, 0xFF00FFFF},
             {-1, -1, 0.5f, 0xFF00FFFF},
             {1, -1, 0.5f, 0xFF00FFFF}},
            {0, 1, 2, 2, 1, 3}, 1);
    // Two triangles from index 0 on. The highest index, 3, plus base 1 reaches vertex 4, the last
    // of the five.
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(32, 32), {0, 255, 255, 255}));
    // Indices that reach past the buffer are refused rather than read.
    dev->SetIndices(ib, 2);
    // With base 2, index 3 would reach vertex 5, while the buffer ends at vertex 4.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    // The same limit without indices: one triangle from vertex 3 needs vertices 3, 4 and 5.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3DERR_INVALIDCALL);
}

TEST_F(D3D8Render, BufferWritesReachTheNextDraw)
{
    Buffers({{-1, 1, 0.5f, 0xFF00FFFF},
             {1, 1, 0.5f, 0xFF00FFFF},
             {-1, -1, 0.5f, 0xFF00FFFF},
             {1, -1, 0.5f, 0xFF00FFFF}},
            {0, 1, 2, 2, 1, 3}, 0);
    BYTE* p = nullptr;
    // Overwrites indices from element `first` on. An index takes two bytes, so the lock starts at
    // 2 x first and covers just the new values; the other indices keep theirs.
    auto writeIndices = [&](UINT first, std::initializer_list<std::uint16_t> values)
    {
        ASSERT_EQ(ib->Lock(2 * first, static_cast<UINT>(2 * values.size()), &p, 0), D3D_OK);
        std::memcpy(p, values.begin(), 2 * values.size());
        ib->Unlock();
    };
    // Draws once with the first contents, so that the writes below change buffers that have
    // already been used for a draw.
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_TRUE(GlDeviceWindow::Near(Pixel(8, 8), {0, 255, 255, 255}));

    // Each vertex recoloured under a lock of its own: all four locks reach the draw.
    for (UINT i = 0; i < 4; ++i)
    {
        // Locks the 16 bytes of one vertex, so p points at that vertex and the colour lies at its
        // own offset from there.
        ASSERT_EQ(vb->Lock(i * sizeof(ColourVertex), sizeof(ColourVertex), &p, 0), D3D_OK);
        const D3DCOLOR yellow = 0xFFFFFF00;
        std::memcpy(p + offsetof(ColourVertex, colour), &yellow, 4);
        vb->Unlock();
    }
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // The four outer probes are close to one vertex each. A vertex that kept its old cyan would
    // show blue at its corner, where yellow has none.
    for (auto [x, y] : {std::pair{2u, 2u}, std::pair{61u, 2u}, std::pair{2u, 61u},
                        std::pair{61u, 61u}, std::pair{32u, 32u}})
    {
        EXPECT_TRUE(GlDeviceWindow::Near(Pixel(x, y), {255, 255, 0, 255})) << x << "," << y;
    }

    // An index past the four vertices refuses the draws that reach it, and only those.
    writeIndices(5, {4});
    // Element 5 is the last corner of the second triangle. Its value 4 is outside vertices 0 to 3,
    // so both draws that include this triangle are refused, while the first triangle alone,
    // elements 0 to 2, still draws.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 1), D3D_OK);
    // Restores the valid index, so the refusal that follows can only come from the index count:
    // two triangles from element 3 need elements 3 to 8, and the buffer has six.
    writeIndices(5, {3});
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2), D3DERR_INVALIDCALL)
        << "more indices than the buffer holds";
}

// Pixel centres lie on integer coordinates and edges fill top-left, so a rectangle from
// (x0, y0) to (x1, y1) fills columns x0 to x1 - 1 and rows y0 to y1 - 1, whether its corners
// come pre-transformed or through the projection.
TEST(D3D8Raster, RectanglesFillTopLeftWithPixelCentresOnIntegers)
{
    // Width and height differ, so mixing up the two would move the rectangles.
    constexpr UINT kWidth = 160, kHeight = 120;
    // `filled` gives the first column and row and the ones just past the last. From x = 10.5 to
    // 30.5 the centres inside are 11 to 30, hence 11 and 31; from y = 20.25 to 40.75 they are 21
    // to 40, hence 21 and 41.
    const struct
    {
        const char* name;
        bool pretransformed;
        float x0, y0, x1, y1;
        ScreenRect filled;
    } cases[] = {
        {"pre-transformed", true, 100, 100, 110, 110, {100, 100, 110, 110}},
        {"pre-transformed single pixel", true, 3, 7, 4, 8, {3, 7, 4, 8}},
        {"pre-transformed to the screen's edges", true, 0, 0, 160, 120, {0, 0, 160, 120}},
        {"pre-transformed between centres", true, 10.5f, 20.25f, 30.5f, 40.75f, {11, 21, 31, 41}},
        {"projected", false, 100, 100, 110, 110, {100, 100, 110, 110}},
        {"projected single pixel", false, 3, 7, 4, 8, {3, 7, 4, 8}},
        {"projected between centres", false, 10.5f, 20.25f, 30.5f, 40.75f, {11, 21, 31, 41}},
    };
    GlDeviceWindow w;
    ASSERT_TRUE(w.Open(kWidth, kHeight));
    IDirect3DDevice8* dev = w.device;
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    // With culling off, the result depends on the fill rule alone and not on the winding of the
    // corners.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Screen pixels through an orthographic projection, as the sprite drawing does it.
    D3DMATRIX ortho{};
    // Scales pixels measured from the screen's centre to NDC. Column 100 is 20 right of centre 80,
    // and 20 x 2 / 160 = 0.25, which the viewport maps back to (0.25 + 1) x 80 = 100.
    ortho._11 = 2.0f / kWidth;
    ortho._22 = 2.0f / kHeight;
    ortho._33 = 1.0f;
    ortho._44 = 1.0f;
    dev->SetTransform(D3DTS_PROJECTION, &ortho);
    for (const auto& c : cases)
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        const D3DCOLOR white = 0xFFFFFFFF;
        if (c.pretransformed)
        {
            struct V
            {
                float x, y, z, rhw;
                D3DCOLOR colour;
            };
            const V v[4] = {{c.x0, c.y0, 0.5f, 1, white},
                            {c.x1, c.y0, 0.5f, 1, white},
                            {c.x0, c.y1, 0.5f, 1, white},
                            {c.x1, c.y1, 0.5f, 1, white}};
            // Pre-transformed vertices are already in screen pixels and skip the matrices, so the
            // projection set above does not touch them.
            dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
        }
        else
        {
            // Moves the origin to the centre of the screen and turns y to point up: row 100
            // becomes 60 - 100 = -40.
            const float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
            const ColourVertex v[4] = {{c.x0 - cx, cy - c.y0, 0.5f, white},
                                       {c.x1 - cx, cy - c.y0, 0.5f, white},
                                       {c.x0 - cx, cy - c.y1, 0.5f, white},
                                       {c.x1 - cx, cy - c.y1, 0.5f, white}};
            dev->SetVertexShader(kColourFvf);
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex)),
                      D3D_OK);
        }
        ASSERT_TRUE(w.Read());
        // The shape is white on black, so a red value above 128 counts as filled. The expected
        // answer is an empty text, and a failure prints the text together with the case's name.
        EXPECT_EQ(qxtest::EdgeFaults(c.filled, kWidth, kHeight,
                                     [&](int x, int y) { return w.At(x, y).r > 128; }),
                  "")
            << c.name;
    }
}

TEST(D3D8Device, FullScreenKeepsTheRequestedBackBuffer)
{
    GlDeviceWindow w;
    ASSERT_TRUE(w.Open(32, 32));
    // Gives up the device that Open made and clears the pointer, so that CreateDevice can store
    // the new one in w and w.Read works on it.
    w.device->Release();
    w.device = nullptr;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = FALSE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(w.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, w.Hwnd(),
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &w.device),
              D3D_OK);
    D3DDISPLAYMODE mode{};
    w.device->GetDisplayMode(&mode);
    // The mode reported must be the 800 x 600 asked for, although the window was opened at 32 x
    // 32.
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Height, 600u);
    w.device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 200, 0), 1.0f, 0);
    EXPECT_EQ(w.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_TRUE(w.Read());
    // The last pixel of an 800 x 600 frame: it can be read only if the back buffer kept its full
    // size.
    EXPECT_TRUE(GlDeviceWindow::Near(w.At(799, 599), {0, 200, 0, 255}));
}

// A frame reaches the window whole whether the back buffer has the window's size (drawn
// straight into it) or not (scaled into it, its proportions kept between black bars), and
// the back buffer reads back the same in both.
TEST(D3D8Device, PresentShowsTheWholeFrameInTheWindow)
{
    // In the last case the height already fits, so the scale is 1 and the picture stays 64 wide in
    // a window of 80; the remaining 16 columns are split into bars of 8. The half-size case is
    // scaled by 2 and has no bars.
    const struct
    {
        const char* name;
        int windowWidth, windowHeight;
        UINT width, height;
        D3DFORMAT depth;
        int barWidth; // black columns each side, in window pixels
    } cases[] = {
        {"the window's size", 64, 48, 64, 48, D3DFMT_D24S8, 0},
        {"the window's size, other depth bits", 64, 48, 64, 48, D3DFMT_D16, 0},
        {"half the window's size", 64, 48, 32, 24, D3DFMT_D24S8, 0},
        {"narrower than the window", 80, 48, 64, 48, D3DFMT_D24S8, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GlDeviceWindow w;
        ASSERT_TRUE(w.Open(static_cast<UINT>(c.windowWidth), static_cast<UINT>(c.windowHeight)));
        w.device->Release();
        w.device = nullptr;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = c.width;
        pp.BackBufferHeight = c.height;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = c.depth;
        ASSERT_EQ(w.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, w.Hwnd(),
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &w.device),
                  D3D_OK);
        IDirect3DDevice8* dev = w.device;
        // Two frames, so that the second is drawn wherever the first Present left the device.
        for (D3DCOLOR left : {D3DCOLOR_XRGB(0, 200, 0), D3DCOLOR_XRGB(200, 0, 0)})
        {
            dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 200),
                       1.0f, 0);
            struct V
            {
                float x, y, z, rhw;
                D3DCOLOR colour;
            };
            // The quad covers the left half of the back buffer and the clear colour shows in the
            // right half, so a shifted or wrongly scaled picture moves the border between them.
            const float half = static_cast<float>(c.width) / 2, h = static_cast<float>(c.height);
            const V v[4] = {{0, 0, 0.5f, 1, left},
                            {half, 0, 0.5f, 1, left},
                            {0, h, 0.5f, 1, left},
                            {half, h, 0.5f, 1, left}};
            dev->SetRenderState(D3DRS_LIGHTING, FALSE);
            dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
            ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        std::vector<std::uint8_t> window(static_cast<size_t>(c.windowWidth) * c.windowHeight * 4);
        // Framebuffer functions are not part of the base OpenGL library on every platform, so the
        // address is fetched at run time and checked before use.
        auto bind =
            reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        ASSERT_NE(bind, nullptr);
        // Framebuffer 0 is the window itself, so the read below sees what was presented and not
        // the device's back buffer.
        bind(GL_READ_FRAMEBUFFER, 0);
        // Rows are then packed without padding, which the index arithmetic in `shown` relies on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, c.windowWidth, c.windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
        // OpenGL returns rows from the bottom up, so y is turned over to count from the top like
        // the device's pixels.
        auto shown = [&](int x, int y)
        {
            const std::uint8_t* p =
                window.data() +
                (static_cast<size_t>(c.windowHeight - 1 - y) * c.windowWidth + x) * 4;
            return Rgba{p[0], p[1], p[2], p[3]};
        };
        const int pictureWidth = c.windowWidth - 2 * c.barWidth;
        const int y = c.windowHeight / 2;
        // A quarter and three quarters across the picture, past the bar: with bars of 8, columns
        // 24 and 56. Red on the left is the second frame's colour; green would mean that the first
        // frame is still showing.
        EXPECT_TRUE(GlDeviceWindow::Near(shown(c.barWidth + pictureWidth / 4, y), {200, 0, 0, 0}));
        EXPECT_TRUE(
            GlDeviceWindow::Near(shown(c.barWidth + pictureWidth * 3 / 4, y), {0, 0, 200, 0}));
        // The upper right corner lies in a bar when there is one and must be black; without bars
        // it belongs to the picture's blue half.
        EXPECT_TRUE(GlDeviceWindow::Near(shown(c.windowWidth - 1, 0),
                                         c.barWidth ? Rgba{0, 0, 0, 0} : Rgba{0, 0, 200, 0}));
        // Reads the back buffer through the device, in its own size and without the bars.
        ASSERT_TRUE(w.Read());
        EXPECT_TRUE(GlDeviceWindow::Near(w.At(c.width / 4, c.height / 2), {200, 0, 0, 0}));
        EXPECT_TRUE(GlDeviceWindow::Near(w.At(c.width - 1, c.height - 1), {0, 0, 200, 0}));
    }
}

// A stencil test that never passes hides what is drawn only where the depth format has a
// stencil buffer; without one it passes, whatever buffers the window has.
TEST(D3D8Device, StencilTestNeedsAStencilInTheDepthFormat)
{
    // D24S8 and D24X8 have the same depth bits and differ only in the stencil, so the pair
    // isolates what the stencil bits do.
    const struct
    {
        D3DFORMAT depth;
        Rgba want;
    } cases[] = {
        {D3DFMT_D24S8, {0, 0, 200, 0}},
        {D3DFMT_D24X8, {200, 0, 0, 0}},
        {D3DFMT_D16, {200, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.depth));
        GlDeviceWindow w;
        ASSERT_TRUE(w.Open(32, 32, c.depth));
        IDirect3DDevice8* dev = w.device;
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                   D3DCOLOR_XRGB(0, 0, 200), 1.0f, 0);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        // No pixel can pass this comparison, so where the stencil counts, the red quad disappears
        // and the blue clear colour remains.
        dev->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NEVER);
        const ColourVertex v[4] = {{-1, 1, 0.5f, D3DCOLOR_XRGB(200, 0, 0)},
                                   {1, 1, 0.5f, D3DCOLOR_XRGB(200, 0, 0)},
                                   {-1, -1, 0.5f, D3DCOLOR_XRGB(200, 0, 0)},
                                   {1, -1, 0.5f, D3DCOLOR_XRGB(200, 0, 0)}};
        dev->SetVertexShader(kColourFvf);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex)), D3D_OK);
        ASSERT_TRUE(w.Read());
        EXPECT_TRUE(GlDeviceWindow::Near(w.At(16, 16), c.want));
    }
}

TEST(D3D8Device, WindowWithoutGlIsRefused)
{
    GlDeviceWindow w;
    ASSERT_TRUE(w.Open(16, 16));
    // Created without the OpenGL flag, so no GL context can be made for it. Open is still needed
    // above, because it supplies the w.d3d that creates the device.
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice8* device = nullptr;
    EXPECT_EQ(w.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(plain),
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
              D3DERR_INVALIDCALL);
    // A refused call must leave the output pointer null, so a caller cannot take it for a device.
    EXPECT_EQ(device, nullptr);
    SDL_DestroyWindow(plain);
}

TEST(D3D8Device, PalettisedTexturesAreNotOffered)
{
    GlDeviceWindow w;
    ASSERT_TRUE(w.Open(16, 16));
    // The format query and the actual creation have to agree: both must refuse the 8-bit
    // palettised format.
    EXPECT_NE(w.d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                       D3DFMT_P8),
              D3D_OK);
    IDirect3DTexture8* t = nullptr;
    EXPECT_NE(w.device->CreateTexture(64, 64, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &t), D3D_OK);
    // The formats that must be offered as textures, so that refusing palettes does not take any of
    // these with it.
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                        D3DFMT_A4R4G4B4, D3DFMT_A8, D3DFMT_A8L8})
    {
        EXPECT_EQ(
            w.d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, f),
            D3D_OK)
            << f;
    }
    // The refused texture must not leave the device in a lost state.
    EXPECT_EQ(w.device->TestCooperativeLevel(), D3D_OK);
}
} // namespace
