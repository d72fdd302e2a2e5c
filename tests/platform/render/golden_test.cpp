// Frames rendered headless through the render device, its window and the GL-backed device,
// read back and compared at sample points whose colours follow from the recorded operations,
// and at the edges of what they draw.
#include "pmatrix.h"
#include "prtclist.h"
#include "prtprimitivebatcher.h"
#include "system/pdxexec.h"
#include "system/pdxrenderstate.h"
#include "system/pdxshaderbridge.h"
#include "system/pdxtexture.h"

#include <support/render_gl_device.h>
#include <support/render_headless_frame.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using qxtest::Near;
using qxtest::Rgb;
using qxtest::ScreenRect;

// Operations are recorded between Begin and Finish, and At then reads the finished picture. Sample
// points inside a shape check its colour; EdgesOver checks that its outline lies on the right
// pixels.
class Golden : public qxtest::HeadlessFrame
{
protected:
    // The edge samples of a rectangle that is drawn over a background of another colour.
    std::string EdgesOver(ScreenRect rect, Rgb background) const
    {
        // A pixel counts as drawn when it differs from the background, whatever its own colour, so
        // the same check serves plain and textured rectangles. The result is a text that is empty
        // when the edges fit, which is why the tests compare it with "".
        return qxtest::EdgeFaults(rect, 640, 480,
                                  [&](int x, int y) { return !Near(At(x, y), background); });
    }
};

TEST_F(Golden, EmptyFrameClearsWithTheViewportColourAndPresents)
{
    // Both the colour buffer (1) and the depth buffer (2) are cleared.
    EXPECT_EQ(viewport->GetClearFlags(), 3u);
    Begin();
    Finish();
    EXPECT_TRUE(Near(At(320, 240), {128, 128, 128}, 0));
    // Parity and buffer index both change with each frame and stay opposite: 1 and 0 after the
    // first, 0 and 1 after the second.
    EXPECT_EQ(viewport->GetPresentParity(), 1u);
    EXPECT_EQ(device->GetBufferIndex(), 0u);
    Begin();
    Finish();
    EXPECT_EQ(viewport->GetPresentParity(), 0u);
    EXPECT_EQ(device->GetBufferIndex(), 1u);
    // The 7 is a marker. A refused second viewport must leave the caller's count alone and keep
    // the first viewport in place.
    u32 count = 7;
    EXPECT_EQ(device->CreateViewport(count, 640, 480, 32, 24, 8, 60, false), nullptr);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(device->GetViewport(0), viewport);
}

TEST_F(Golden, SpriteListOfRectangles)
{
    viewport->SetClearColor(0, 0, 64, 255);
    PRTTexture* texture = Quadrants();
    PRTCList* list = Begin();
    PRTSpriteQuad quads[2];
    // The lowest byte is red, so 0xFF0000FF is opaque red and not blue.
    PRTDrawRect(100, 100, 50, 40, 0xFF0000FF, 0, &quads[0], list, false);
    PRTDrawRect(300, 200, 64, 64, 0xFFFFFFFF, texture->handle, &quads[1], list, false);
    Finish();
    EXPECT_TRUE(Near(At(50, 50), {0, 0, 64})) << At(50, 50);
    EXPECT_TRUE(Near(At(125, 120), {255, 0, 0})) << At(125, 120);
    EXPECT_TRUE(Near(At(155, 120), {0, 0, 64})) << "right of the red rectangle";
    // u runs from the width at the left edge to 0, v from 0 at the top; the upload stored the
    // picture bottom row first: the picture appears turned half a circle.
    EXPECT_TRUE(Near(At(316, 216), {255, 255, 255})) << At(316, 216);
    EXPECT_TRUE(Near(At(348, 216), {0, 0, 255})) << At(348, 216);
    EXPECT_TRUE(Near(At(316, 248), {0, 255, 0})) << At(316, 248);
    EXPECT_TRUE(Near(At(348, 248), {255, 0, 0})) << At(348, 248);
    // The right and bottom edges are exclusive: 100 + 50 and 100 + 40.
    EXPECT_EQ(EdgesOver({100, 100, 150, 140}, {0, 0, 64}), "");
    EXPECT_EQ(EdgesOver({300, 200, 364, 264}, {0, 0, 64}), "");
}

TEST_F(Golden, TexturedQuadLitByTheRoomLight)
{
    viewport->SetClearColor(0, 0, 64, 255);
    PRTTexture* texture = Quadrants();
    // No ambient light and a diffuse light of one half, so a white texel comes out as 128.
    PRTCList* list = BeginLitFromFront(0.0f, {0.5f, 0.5f, 0.5f});
    list->Texture(1, texture->handle, 0);
    // Source factor one (2) and destination factor zero (1): the quad replaces what is there.
    list->AlphaBlend(2, 1, 0, 0, 0, 0);
    // The 36-byte vertex that Quad reads: position, normal, colour and texture coordinates. The
    // normals of (0, 0, -1) point towards the viewer and so face the light.
    struct V
    {
        f32 x, y, z, nx, ny, nz;
        u32 colour;
        f32 u, v;
    };
    static const V quad[4] = {{-0.5f, -0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 1},
                              {0.5f, -0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFF, 1, 1},
                              {-0.5f, 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0},
                              {0.5f, 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFF, 1, 0}};
    list->Quad(quad);
    Finish();
    // Half the light on every texel; texture row 0 is the picture's last memory row.
    EXPECT_TRUE(Near(At(240, 180), {0, 0, 128})) << At(240, 180);
    EXPECT_TRUE(Near(At(400, 180), {128, 128, 128})) << At(400, 180);
    EXPECT_TRUE(Near(At(240, 300), {128, 0, 0})) << At(240, 300);
    EXPECT_TRUE(Near(At(400, 300), {0, 128, 0})) << At(400, 300);
    EXPECT_TRUE(Near(At(100, 100), {0, 0, 64})) << "outside: the clear colour";
    // (-0.5, 0.5) to (0.5, -0.5) on a 640 x 480 screen: columns 160 to 479, rows 120 to 359.
    EXPECT_EQ(EdgesOver({160, 120, 480, 360}, {0, 0, 64}), "");
}

TEST_F(Golden, FadesDarkenWhatIsThere)
{
    viewport->SetClearColor(200, 100, 50, 255);
    PRTSpriteQuad quad{0, 0, 640, 480, 0, 0, 0, 0, {128, 128, 128, 128}};
    PRTCList* list = Begin();
    list->RenderState(0, 1, 5);
    list->AlphaBlend(1, 3, 0, 0, 0, 0); // zero, source colour: multiply by a / 255
    list->SpriteList(&quad, RTVERTEX_SPRITE_RU, 1, 0);
    list->RenderState(0, 0, 5);
    Finish();
    // 128 / 255 is about one half, which takes (200, 100, 50) to (100, 50, 25).
    EXPECT_TRUE(Near(At(320, 240), {100, 50, 25})) << At(320, 240);
    // The background given is the unfaded clear colour, so a border pixel that the fade missed
    // would be reported.
    EXPECT_EQ(EdgesOver({0, 0, 640, 480}, {200, 100, 50}), "") << "the whole screen";

    // The room fade: a black rectangle whose alpha is the fade level (blend factor 0).
    PRTSpriteQuad black{0, 0, 640, 480, 0, 0, 0, 0, {0, 0, 0, 64}};
    list = Begin();
    list->RenderState(0, 1, 5);
    list->RenderState(0, 0, 15);
    list->AlphaBlend(0, 1, 0, 1, 0, 1);
    list->SpriteList(&black, RTVERTEX_SPRITE_RU, 1, 0);
    list->RenderState(0, 0, 5);
    Finish();
    // Alpha 64 / 255 is about a quarter, so black leaves three quarters of each channel: 200
    // becomes 150, 100 becomes 75 and 50 becomes 37.
    EXPECT_TRUE(Near(At(10, 470), {150, 75, 37})) << At(10, 470);
}

TEST_F(Golden, TextureUpdatePicture)
{
    PRTTexture* texture = PRTTexture::CreateTexture(RTTEXT_A1R5G5B5, 0, 256, 256, true);
    // The texture starts out all zero, so the colours found later can only have come from the
    // update in the list.
    std::memset(texture->m_pixels, 0, texture->GetPixelBytes());
    ASSERT_TRUE(texture->LoadFile(nullptr));
    Keep(texture->handle);
    std::vector<u16> picture(256 * 256);
    for (u32 y = 0; y < 256; ++y)
    {
        for (u32 x = 0; x < 256; ++x)
        {
            // With the alpha bit set, 0x83E0 is green, 0xFC00 red and 0x801F blue. The green band
            // on the first 16 rows shows which way up the picture is, and the halves show left
            // from right.
            picture[y * 256 + x] = y < 16 ? 0x83E0 : (x < 128 ? 0xFC00 : 0x801F);
        }
    }
    // v0 belongs to the bottom edge and v1 to the top, so 256 and 0 put row 0 of the picture at
    // the top of the screen.
    const PRTSpriteQuad quad{0, 0, 256, 256, 0, 256, 256, 0, {255, 255, 255, 255}};
    PRTCList* list = Begin();
    // Operations run in the order recorded, so the update has to precede the sprites that show it.
    list->TextureUpdate(texture, 256, 256, picture.data());
    // Flag 2 names the texture by pointer, where flag 1 in the other tests uses a handle.
    list->Texture(2, 0, texture);
    list->TextureFilterMode(texture, 0, 0);
    list->AlphaBlend(2, 1, 0, 0, 0, 0);
    list->SpriteList(&quad, RTVERTEX_SPRITE_RU, 1, 0);
    Finish();
    EXPECT_TRUE(Near(At(10, 5), {0, 255, 0})) << At(10, 5);
    EXPECT_TRUE(Near(At(10, 100), {255, 0, 0})) << At(10, 100);
    EXPECT_TRUE(Near(At(200, 100), {0, 0, 255})) << At(200, 100);
    EXPECT_TRUE(Near(At(300, 100), {128, 128, 128})) << "beside the picture";
    EXPECT_EQ(EdgesOver({0, 0, 256, 256}, {128, 128, 128}), "");
}

TEST_F(Golden, AlphaTestAndDepthThroughAShaderGroup)
{
    struct V
    {
        f32 x, y, z;
        u32 colour;
        f32 u, v;
    };
    // Writes the corners in the order bottom left, bottom right, top left, top right, which the
    // index pattern below depends on.
    auto quad = [](V* v, f32 x0, f32 x1, f32 z, u32 colour)
    {
        v[0] = {x0, -1, z, colour, 0, 0};
        v[1] = {x1, -1, z, colour, 0, 0};
        v[2] = {x0, 1, z, colour, 0, 0};
        v[3] = {x1, 1, z, colour, 0, 0};
    };
    V vertices[16];
    quad(vertices + 0, -1, 1, 0.5f, 0xFF00FF00); // green
    quad(vertices + 4, -1, 1, 0.7f, 0xFFFF0000); // behind: hidden
    // Alpha 0x40 is 64, which is not greater than the reference of 128. The quad is nearer than
    // the green one, yet its pixels are rejected and the left half stays green.
    quad(vertices + 8, -1, 0, 0.3f, 0x400000FF); // alpha below the reference
    quad(vertices + 12, 0, 1, 0.2f, 0xFFFFFFFF); // in front, right half
    u16 indices[24];
    for (u16 q = 0; q < 4; ++q)
    {
        const u16 b = static_cast<u16>(4 * q);
        // Two triangles that share the diagonal from b + 1 to b + 2. Quad 1, for example, gives 4,
        // 5, 6 and 6, 5, 7.
        const u16 tri[6] = {b,
                            static_cast<u16>(b + 1),
                            static_cast<u16>(b + 2),
                            static_cast<u16>(b + 2),
                            static_cast<u16>(b + 1),
                            static_cast<u16>(b + 3)};
        std::memcpy(indices + 6 * q, tri, sizeof tri);
    }
    const u32 vb = pool->CreateVertexBuffer(16, RTVERTEX_SPRITE, vertices);
    const u32 ib = pool->CreateIndexBuffer(24, indices);
    ASSERT_NE(vb, 0u);
    ASSERT_NE(ib, 0u);
    PDXShader shader;
    shader.SetStageCount(1);
    PDXShaderStage& stage = shader.stages[0];
    stage.alphaTestOn = 1;
    stage.alphaFunction = 5; // greater
    stage.alphaReference = 128;
    // A cull mode of 1 draws both faces, so the winding of the triangles does not matter.
    stage.cullMode = 1;
    PDXShader* shaders[1] = {&shader};
    PDXShaderTable table{1, shaders};
    // Shader index, first index and triangle count for each quad. Six indices to a quad put the
    // starts at 0, 6, 12 and 18, and the order is such that the hidden quad is drawn after the
    // green one.
    const u32 groups[12] = {0, 0, 2, 0, 6, 2, 0, 12, 2, 0, 18, 2};
    PRTCList* list = Begin();
    const PMatrix identity;
    // With all three matrices set to identity, x and y from -1 to 1 span the screen and z is used
    // as the depth directly.
    list->LoadMat(identity.m, 7);
    list->LoadMat(identity.m, 8);
    list->LoadMat(identity.m, 1);
    list->ShaderTable(&table);
    list->IndexList(ib, 0);
    list->VertexList(vb, RTVERTEX_SPRITE, 16);
    list->PrimitiveShaderGroup(4, groups, 4);
    Finish();
    EXPECT_TRUE(Near(At(100, 240), {0, 255, 0})) << At(100, 240);
    EXPECT_TRUE(Near(At(500, 240), {255, 255, 255})) << At(500, 240);
    // The white quad covers the right half over the green: columns 320 to 639.
    EXPECT_EQ(EdgesOver({320, 0, 640, 480}, {0, 255, 0}), "");
}

TEST_F(Golden, ProceduralTexturesWhenAsked)
{
    const PRTRenderDeviceOptions both{1, 1};
    ASSERT_TRUE(device->Init(&both));
    const PDXBuiltinTexture* table = PDXBuiltinTextures();
    for (u32 i = 0; i < PDX_BUILTIN_TEXTURE_COUNT; ++i)
    {
        const bool filled = table[i].texture != nullptr;
        // Each entry of the table must have a texture except CHECKER, which must have none.
        EXPECT_EQ(filled, std::strcmp(table[i].name, "CHECKER") != 0) << table[i].name;
    }
    auto* nsmap = dynamic_cast<PDXTexture*>(table[4].texture);
    ASSERT_NE(nsmap, nullptr);
    EXPECT_NE(nsmap->GetD3DTexture(), nullptr);
}

TEST(ViewportWindow, MessagesDriveTheActiveFlag)
{
    // The last argument of 0 keeps a video driver that the environment already names. The call has
    // to come before the viewport, which opens its window on construction.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PDXWViewport viewport(320, 240, 32, 16, 0, 60, false);
    ASSERT_TRUE(viewport.IsInitialised());
    EXPECT_EQ(g_windowViewport, &viewport);
    EXPECT_TRUE(viewport.IsActive());
    const HWND w = viewport.GetWindow();
    // The messages are passed straight to the window procedure, so no message loop is needed and
    // each effect can be checked at once.
    EXPECT_EQ(PDXWViewport::WindowProc(w, WM_SIZE, SIZE_MINIMIZED, 0), 0);
    EXPECT_FALSE(viewport.IsActive());
    PDXWViewport::WindowProc(w, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_TRUE(viewport.IsActive());
    PDXWViewport::WindowProc(w, WM_SIZE, SIZE_MAXHIDE, 0);
    EXPECT_FALSE(viewport.IsActive());
    // The end of a move or resize makes the viewport active again, even after it was hidden.
    PDXWViewport::WindowProc(w, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_TRUE(viewport.IsActive());
    // Focus is tracked by a flag of its own, apart from the active one.
    PDXWViewport::WindowProc(w, WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(viewport.HasFocus());
    PDXWViewport::WindowProc(w, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(viewport.HasFocus());
    EXPECT_EQ(PDXWViewport::WindowProc(w, WM_SETCURSOR, 0, 0), 0) << "windowed";
    // The viewport was made with 16 depth bits and no stencil, which gives D16 in the table below.
    EXPECT_EQ(viewport.GetPresentParameters().AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_TRUE(viewport.GetPresentParameters().Windowed);
}

TEST(ViewportFormats, DepthStencilFormatTable)
{
    const struct
    {
        u32 depth, stencil;
        D3DFORMAT format;
    } rows[] = {{15, 1, D3DFMT_D15S1}, {15, 0, D3DFMT_D16},   {16, 8, D3DFMT_D16},
                {24, 8, D3DFMT_D24S8}, {24, 0, D3DFMT_D24X8}, {24, 4, D3DFMT_D24X8},
                {32, 0, D3DFMT_D32},   {8, 0, D3DFMT_D16},    {0, 8, D3DFMT_D16}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(PDXWViewport::DepthFormat(row.depth, row.stencil), row.format)
            << row.depth << "/" << row.stencil;
    }
}
} // namespace
