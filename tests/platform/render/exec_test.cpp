// The command-list executors and the render-state cache, observed through the calls they make
// on a recording device.
#include <support/render_recording_device.h>

#include "pmatrix.h"
#include "prtclist.h"
#include "prtimmediatequeue.h"
#include "prtprimitivebatcher.h"
#include "system/pdxbufferpool.h"
#include "system/pdxexec.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxrenderstate.h"
#include "system/pdxshaderbridge.h"
#include "system/pdxtexture.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwtexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using qxtest::RecordingDevice;

// Tests record operations into list, call Run, and look for the resulting Direct3D calls as text
// in dev. "RS 7 0" is render state 7 set to 0, "TSS 0 1 4" is stage 0, state 1, value 4, and
// "DRAWUP 4 510 24" is primitive type, primitive count and vertex size. The executors work through
// globals, so SetUp installs a device, cache, texture manager and buffer pool for each test, and
// TearDown takes them away again.
class Executors : public ::testing::Test
{
protected:
    // The device comes first because the render-state cache and the buffer pool are built on it,
    // and the cache sends calls from its constructor.
    void SetUp() override
    {
        dev = new RecordingDevice();
        PDXSetDevice(dev);
        g_renderState = new PDXRenderState(dev);
        PDXExec::InstallHandlers();
        PDXCreateDefaultShaders();
        PDXShader* shader = PDXDefaultShader(0);
        // Gives the stage its default values, so a test starts with no texture or flag set on it.
        shader->stages[0] = PDXShaderStage{};
        // These three are static members of PDXExec, so their values are kept here for TearDown.
        // View scaling is then switched off, and only a test that records state 55 gets it.
        foundViewScale = PDXExec::viewScale;
        foundDrawShader = PDXExec::drawShader;
        foundVertexCount = PDXExec::vertexCount;
        PDXExec::viewScale = false;
        manager = std::make_unique<PDXWTextureManager>();
        g_textureManager = manager.get();
        pool = std::make_unique<PDXBufferPool>(dev);
        g_bufferPool = pool.get();
    }
    // Takes things down in dependency order: each global pointer is cleared before its object
    // goes, textures are released while their manager still exists, and the device is given up
    // last because the others were built on it.
    void TearDown() override
    {
        g_bufferPool = nullptr;
        pool.reset();
        for (u32 h : handles)
        {
            manager->Release(h);
        }
        g_textureManager = nullptr;
        manager.reset();
        delete g_renderState;
        g_renderState = nullptr;
        PDXReleaseDefaultShaders();
        PDXSetDevice(nullptr);
        dev->Release();
        // The executors' state outlives the test: later tests in this process draw with it.
        PDXExec::viewScale = foundViewScale;
        PDXExec::drawShader = foundDrawShader;
        PDXExec::vertexCount = foundVertexCount;
    }

    // Runs the list and keeps only the calls made after the per-list reset.
    void Run()
    {
        // A reset that follows a reset sends a fixed set of calls: the list's own reset.
        PDXExec::ResetFrameStates();
        // The reset above brought the cache to its defaults, and its calls are of no interest. The
        // second reset is made only to be counted.
        dev->Clear();
        PDXExec::ResetFrameStates();
        const size_t reset = dev->calls.size();
        dev->Clear();
        PDXRenderDevice::ExecuteFrameList(&list, 1);
        // ExecuteFrameList starts with the same reset, so that many calls are cut from the front.
        // The count fits only because the cache was already in the reset state when the list
        // began; otherwise the reset inside would send more calls and some would stay in the
        // record.
        dev->calls.erase(dev->calls.begin(), dev->calls.begin() + static_cast<long>(reset));
    }

    // Fills the pixels with a known byte before LoadFile, which is given no file name. The handle
    // is noted so that TearDown can release the texture; a test that releases it itself must also
    // clear handles.
    PRTTexture* MakeTexture(u32 format, u32 width, u32 height)
    {
        PRTTexture* t = PRTTexture::CreateTexture(format, 0, width, height, true);
        EXPECT_NE(t, nullptr);
        std::memset(t->m_pixels, 0x11, t->GetPixelBytes());
        EXPECT_TRUE(t->LoadFile(nullptr));
        handles.push_back(t->handle);
        return t;
    }

    bool foundViewScale = false;
    PDXShader* foundDrawShader = nullptr;
    u32 foundVertexCount = 0;
    RecordingDevice* dev = nullptr;
    std::unique_ptr<PDXWTextureManager> manager;
    std::unique_ptr<PDXBufferPool> pool;
    std::vector<u32> handles;
    PRTCList list{RTCL_MEMORY_PAGED_8K};
};

TEST_F(Executors, CacheStartsDefinedAndMirrorsTheDevice)
{
    // The two states the frame reset never sends reach the device with the cache's value.
    RecordingDevice fresh;
    // No frame reset runs on this device, so both calls can only come from the cache's
    // constructor.
    PDXRenderState state(&fresh);
    EXPECT_TRUE(fresh.Has("RS 171 1"));                             // blend operation add
    EXPECT_TRUE(fresh.Has("RS 59 " + std::to_string(0xFFFFFFFFu))); // stencil write mask
    EXPECT_EQ(state.shaderMask, 0xFFFFFFFFu);
    EXPECT_EQ(state.minFilter, static_cast<u32>(D3DTEXF_LINEAR));
}

TEST_F(Executors, FrameResetSendsAlphaDefaultsOnlyWhenTheyDiffer)
{
    dev->Clear();
    PDXExec::ResetFrameStates();
    EXPECT_TRUE(dev->Has("RS 25 8")); // alpha function always
    EXPECT_TRUE(dev->Has("RS 24 1")); // alpha reference 1
    EXPECT_TRUE(dev->Has("RS 22 3")); // cull counter-clockwise
    EXPECT_TRUE(dev->Has("TEX 0 null"));
    dev->Clear();
    PDXExec::ResetFrameStates();
    // The cache already holds both alpha values, so the second reset leaves them out. Depth write,
    // state 14, is sent each time.
    EXPECT_FALSE(dev->Has("RS 25 8"));
    EXPECT_FALSE(dev->Has("RS 24 1"));
    EXPECT_TRUE(dev->Has("RS 14 1"));
}

TEST_F(Executors, TexturingOffUnbindsOnceAndRepeatsNothing)
{
    // State 5 with value 1 turns texturing off and with 0 turns it on again.
    list.RenderState(0, 1, 5);
    list.RenderState(0, 1, 5);
    list.RenderState(0, 0, 5);
    Run();
    // Stage state 1 is the colour operation: 1 disables the stage and 4 modulates. The texture is
    // unbound between the two.
    const std::vector<std::string> want = {"TSS 0 1 1", "TEX 0 null", "TSS 0 1 4"};
    ASSERT_GE(dev->calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(dev->calls.begin(), dev->calls.begin() + 3), want);
    // Three records make two calls, since the cache drops the repeat. The space at the end of the
    // prefix keeps states such as 18 out of the count.
    EXPECT_EQ(dev->Count("TSS 0 1 "), 2u);
}

TEST_F(Executors, SpriteListDrawsBatchesOf255)
{
    // 300 is one full batch of 255 and a rest of 45. Each quad is two triangles, hence 510 and 90
    // primitives of type 4, a triangle list.
    std::vector<PRTSpriteQuad> quads(300);
    for (auto& q : quads)
    {
        q = PRTSpriteQuad{10, 20, 30, 60, 0, 0, 0, 0, {1, 2, 3, 4}};
    }
    list.AlphaBlend(5, 6, 0, 0, 0, 0);
    list.SpriteList(quads.data(), RTVERTEX_SPRITE_RU, 300, 0);
    Run();
    ASSERT_EQ(dev->Count("DRAWUP"), 2u);
    EXPECT_TRUE(dev->Has("DRAWUP 4 510 24"));
    EXPECT_TRUE(dev->Has("DRAWUP 4 90 24"));
    // Position (0x002), diffuse colour (0x040) and one texture coordinate pair (0x100): 12 + 4 + 8
    // = 24 bytes, the vertex size in the draw calls.
    EXPECT_TRUE(dev->Has("VS 322")); // 0x142
}

TEST_F(Executors, SpriteCornersColourAndTexelScale)
{
    PRTTexture* texture = MakeTexture(RTTEXT_A8R8G8B8, 64, 32);
    list.Texture(1, texture->handle, 0);
    const PRTSpriteQuad quad{10, 20, 30, 60, 8, 16, 40, 0, {0x11, 0x22, 0x33, 0x44}};
    list.SpriteList(&quad, RTVERTEX_SPRITE_RU, 1, 0);
    Run();
    ASSERT_EQ(dev->upData.size(), 1u);
    // Mirrors the 24-byte sprite vertex, so the raw bytes given to the draw call can be read as
    // fields. The size check below comes before the copy, because memcpy would otherwise read past
    // shorter data.
    struct V
    {
        float x, y, z;
        u32 c;
        float u, v;
    };
    ASSERT_EQ(dev->upData[0].size(), 6 * sizeof(V));
    V v[6];
    std::memcpy(v, dev->upData[0].data(), sizeof v);
    // (x0, y1, u0, v0), (x1, y1, u1, v0), (x1, y0, u1, v1), (x0, y1), (x1, y0), (x0, y0, u0, v1)
    EXPECT_FLOAT_EQ(v[0].x, 10 - 320.0f);
    // Screen positions become coordinates around the centre of a 640 x 480 screen with y upwards:
    // x = 10 gives -310 and y = 60 gives 180.
    EXPECT_FLOAT_EQ(v[0].y, 240.0f - 60);
    // Texels are divided by the size of the bound texture, 64 x 32: u = 8 becomes 0.125 and v = 16
    // becomes 0.5.
    EXPECT_FLOAT_EQ(v[0].u, 8 / 64.0f);
    EXPECT_FLOAT_EQ(v[0].v, 16 / 32.0f);
    EXPECT_FLOAT_EQ(v[2].x, 30 - 320.0f);
    EXPECT_FLOAT_EQ(v[2].y, 240.0f - 20);
    EXPECT_FLOAT_EQ(v[2].u, 40 / 64.0f);
    EXPECT_FLOAT_EQ(v[2].v, 0.0f);
    EXPECT_FLOAT_EQ(v[5].x, 10 - 320.0f);
    EXPECT_FLOAT_EQ(v[5].y, 240.0f - 20);
    EXPECT_EQ(v[0].c, 0x44112233u); // alpha, red, green, blue
    EXPECT_FLOAT_EQ(v[0].z, 0.0f);
    // Depth test off around the sprites and on again after them.
    std::vector<std::string> depth;
    for (const std::string& c : dev->calls)
    {
        // rfind with position 0 can match only at the start, so this is a prefix test. State 7 is
        // the depth test.
        if (c.rfind("RS 7 ", 0) == 0)
        {
            depth.push_back(c);
        }
    }
    EXPECT_EQ(depth, (std::vector<std::string>{"RS 7 0", "RS 7 1"}));
}

// The upload leaves the device's mip filter at point; each draw sends the stage's choice: the
// two nearest levels blended, or none without the mipmap flag.
TEST_F(Executors, TheStagesMipmapFlagChoosesTheMipFilterOfEachDraw)
{
    PRTTexture* texture = MakeTexture(RTTEXT_A8R8G8B8, 64, 64);
    const PRTSpriteQuad quad{10, 20, 30, 60, 0, 0, 64, 64, {255, 255, 255, 255}};
    list.Texture(1, texture->handle, 0);
    list.SpriteList(&quad, RTVERTEX_SPRITE_RU, 1, 0);
    // Stage state 18 is the mip filter, where 2 is linear and 0 is none. The list is recorded once
    // and run twice with only the shader's flag changed, so the flag has to be read when the list
    // is drawn.
    for (const auto& [mipmap, want] : {std::pair{1, "TSS 0 18 2"}, std::pair{0, "TSS 0 18 0"}})
    {
        PDXDefaultShader(0)->stages[0].units[0].mipmap = static_cast<u8>(mipmap);
        Run();
        std::string last;
        for (const std::string& c : dev->calls)
        {
            // Stopping at the first draw makes last the filter in force for it; a call sent after
            // the draw must not count.
            if (c.rfind("DRAWUP", 0) == 0)
            {
                break;
            }
            if (c.rfind("TSS 0 18 ", 0) == 0)
            {
                last = c;
            }
        }
        EXPECT_EQ(last, want) << "mipmap flag " << mipmap;
    }
}

TEST_F(Executors, ShaderParameterBelowTwelveOnly)
{
    list.ShaderParameter(0, 0, 0, 0, 0); // recorder layout: w2 = 1 (a vector), w3 = register
    RTCLWord* r = list.AllocOp(RTCL_OP_SHADER_PARAMETER, 8);
    // Registers 0 to 11 exist, so 12 is the first one out of range. The record is skipped, and the
    // record after it must still be carried out.
    r[2] = 12;
    r[3] = RTCLFloatWord(9.0f);
    RTCLWord* ok = list.AllocOp(RTCL_OP_SHADER_PARAMETER, 8);
    ok[2] = 0x103; // low byte 3
    for (int i = 0; i < 4; ++i)
    {
        ok[3 + i] = RTCLFloatWord(1.5f + i);
    }
    // The vector outlives a single run, so it is zeroed to make sure that the values checked below
    // come from this list.
    std::memset(PDXShaderParameterVector(3), 0, 16);
    Run();
    // Words 3 to 6 of the record hold 1.5, 2.5, 3.5 and 4.5, which land in the four components of
    // register 3.
    EXPECT_FLOAT_EQ(PDXShaderParameterVector(3)[0], 1.5f);
    EXPECT_FLOAT_EQ(PDXShaderParameterVector(3)[3], 4.5f);
    EXPECT_EQ(PDXShaderParameterVector(12), nullptr);
}

TEST_F(Executors, ViewScaleScalesTheRecordedMatrixEachTime)
{
    PMatrix view;
    list.RenderState(0, 0, 55); // view scale on
    list.LoadMat(view.m, 8);
    // Word 2 of the record is the address of the matrix that the list holds, which lets the test
    // watch it change.
    const auto* copy = reinterpret_cast<const f32*>(list.GetLastOp()[2]);
    Run();
    EXPECT_FLOAT_EQ(copy[0], 0.02f);
    Run();
    // The scale is applied in place to the recorded matrix, so running the same list again
    // multiplies once more: 1 x 0.02 x 0.02 = 0.0004. The device receives that smaller value too.
    EXPECT_FLOAT_EQ(copy[0], 0.02f * 0.02f);
    EXPECT_FLOAT_EQ(dev->transforms[1]._11, 0.02f * 0.02f);
}

TEST_F(Executors, DirectionalLightRecord)
{
    // Two 4 x 4 matrices in one block of 32 floats. The first starts with the ambient colour at 0
    // and the diffuse colour at 4; the direction is the first element of three rows of the second,
    // at 16, 20 and 24.
    alignas(16) f32 light[32] = {};
    light[0] = 0.1f, light[1] = 0.2f, light[2] = 0.3f;
    light[4] = 0.4f, light[5] = 0.5f, light[6] = 0.6f;
    light[16] = 1.0f, light[20] = 2.0f, light[24] = 3.0f;
    list.LoadMatSet(light, 4, 2);
    Run();
    EXPECT_TRUE(dev->Has("MATERIAL"));
    EXPECT_TRUE(dev->Has("LIGHT 0"));
    EXPECT_TRUE(dev->Has("LIGHTON 0 1"));
    EXPECT_FLOAT_EQ(dev->material.Ambient.g, 0.2f);
    // Specular 0.8 and power 50 are not in the record: the executor supplies them itself.
    EXPECT_FLOAT_EQ(dev->material.Specular.b, 0.8f);
    EXPECT_FLOAT_EQ(dev->material.Power, 50.0f);
    EXPECT_EQ(dev->light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(dev->light.Diffuse.b, 0.6f);
    // The recorded direction is negated on its way to the device, so (1, 2, 3) arrives as (-1, -2,
    // -3).
    EXPECT_FLOAT_EQ(dev->light.Direction.x, -1.0f);
    EXPECT_FLOAT_EQ(dev->light.Direction.y, -2.0f);
    EXPECT_FLOAT_EQ(dev->light.Direction.z, -3.0f);
}

TEST_F(Executors, ShaderGroupsOutsideTheMaskTableOrIndexAreSkipped)
{
    PDXShader drawn;
    drawn.SetStageCount(1);
    PDXShader masked;
    masked.SetStageCount(1);
    masked.sort = 4;
    PDXShader* shaders[2] = {&drawn, &masked};
    PDXShaderTable table{2, shaders};
    // Three words to a group: shader index, first index and triangle count. Index 7 lies outside
    // the table of two shaders, so the third group must be skipped without reading past it.
    const u32 groups[] = {0, 10, 5, 1, 20, 6, 7, 30, 7};
    list.VertexList(0, 0, 99);
    // The record is made with empty values and its words are then written by hand, here and again
    // below once a table is set.
    list.PrimitiveShaderGroup(RTCLValue{}, RTCLValue{}, RTCLValue{}); // no table yet
    RTCLWord* noTable = list.GetLastOp();
    noTable[2] = D3DPT_TRIANGLELIST;
    noTable[3] = reinterpret_cast<RTCLWord>(groups);
    noTable[4] = 3;
    list.ShaderTable(&table);
    list.RenderState(0, 16, 47); // shader mask 16: the sort-4 shader is masked
    list.PrimitiveShaderGroup(RTCLValue{}, RTCLValue{}, RTCLValue{});
    RTCLWord* r = list.GetLastOp();
    r[2] = D3DPT_TRIANGLELIST;
    r[3] = reinterpret_cast<RTCLWord>(groups);
    r[4] = 3;
    list.PrimitiveObject(4, 0, 9, 1);
    Run();
    // Only group 0 draws; the masked group leaves no draw shader for the object after it.
    ASSERT_EQ(dev->Count("DRAWIDX"), 1u);
    // The 99 comes from the VertexList record; first index 10 and count 5 come from group 0.
    EXPECT_TRUE(dev->Has("DRAWIDX 4 0 99 10 5"));
}

TEST_F(Executors, TextureWithoutFlagsStillMakesTheDefaultShaderCurrent)
{
    PRTTexture* texture = MakeTexture(RTTEXT_A8R8G8B8, 4, 4);
    list.Texture(1, texture->handle, 0);
    // With no flag set this record changes no texture, but it still leaves the default shader
    // current, so the sprite after it is drawn with the texture bound before.
    list.Texture(0, 0, 0);
    const PRTSpriteQuad quad{0, 0, 4, 4, 0, 0, 4, 4, {255, 255, 255, 255}};
    list.SpriteList(&quad, RTVERTEX_SPRITE_RU, 1, 0);
    Run();
    EXPECT_EQ(PDXDefaultShader(0)->stages[0].units[0].texture, texture);
    EXPECT_TRUE(dev->Has("TEX 0 set"));
    EXPECT_EQ(dev->Count("DRAWUP"), 1u);
}

TEST_F(Executors, ATextureDeletedBetweenFramesIsNotDrawnByTheNextFrame)
{
    PRTTexture* texture = MakeTexture(RTTEXT_A8R8G8B8, 4, 4);
    PRTSpriteQuad quad{};
    PRTDrawRect(0, 0, 4, 4, 0xFFFFFFFFu, texture->handle, &quad, &list, false);
    Run();
    ASSERT_TRUE(dev->Has("TEX 0 set"));

    // The texture goes; the next frame draws a fade, which names no texture.
    manager->Release(texture->handle);
    // The test has released the texture itself, so TearDown must not release the same handle
    // again.
    handles.clear();
    // The first frame's records name the deleted texture's handle and must go before the list is
    // used again.
    list.Clear();
    PRTDrawRect(0, 0, 640, 480, 0x80000000u, 0, &quad, &list, false);
    Run();
    EXPECT_FALSE(dev->Has("TEX 0 set"));
    EXPECT_EQ(dev->Count("DRAWUP"), 1u);
    // A shader that kept the pointer would bind a deleted texture as soon as it was used, so both
    // default shaders are checked.
    for (u32 i = 0; i < 2; ++i)
    {
        EXPECT_EQ(PDXDefaultShader(i)->stages[0].units[0].texture, nullptr) << i;
    }
}

TEST_F(Executors, AFrameStartsWithAnEmptyReturnStack)
{
    // A chain left on the stack from before must not run after this frame's list.
    PRTCList stale(RTCL_MEMORY_PAGED_8K);
    // The value 7 is a marker: it would show up in shaderMask if the leftover chain were run.
    stale.RenderState(0, 7, RTCL_STATE_SHADER_MASK);
    PDXExec::ReturnStack().push_back(stale.GetFirstOp());
    list.RenderState(0, 0, 14);
    Run();
    EXPECT_EQ(g_renderState->shaderMask, 0xFFFFFFFFu);
    EXPECT_TRUE(PDXExec::ReturnStack().empty());
}

TEST_F(Executors, BlendFactorZeroDrawsWithSourceAlpha)
{
    const PRTSpriteQuad quad{0, 0, 640, 480, 0, 0, 0, 0, {0, 0, 0, 64}};
    list.RenderState(0, 1, 5);
    // Direct3D blend factors start at 1, so 0 is no valid factor to send. The executor puts source
    // alpha and its inverse in its place, even though the record asks for a destination of 1.
    list.AlphaBlend(0, 1, 0, 1, 0, 1);
    list.SpriteList(&quad, RTVERTEX_SPRITE_RU, 1, 0);
    Run();
    EXPECT_TRUE(dev->Has("RS 19 5")); // source alpha
    EXPECT_TRUE(dev->Has("RS 20 6")); // inverse source alpha
    EXPECT_FALSE(dev->Has("RS 19 0"));
}

TEST_F(Executors, TextureUpdateClampsToTheTextureRowByRow)
{
    PRTTexture* texture = MakeTexture(RTTEXT_A1R5G5B5, 4, 2);
    std::vector<u16> pixels(8 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        // The top bit is the alpha bit of this format and the low bits are the pixel's number in
        // the source, so a value read back tells where it came from.
        pixels[i] = static_cast<u16>(0x8000 | i);
    }
    // 8 x 3 pixels into a 4 x 2 texture: the first 4 of each of the first 2 rows of 4.
    list.TextureUpdate(texture, 8, 3, pixels.data());
    list.TextureUpdate(texture, 2, 2, nullptr); // no pixels: nothing copied, still unlocked
    Run();
    auto* dx = dynamic_cast<PDXTexture*>(texture);
    ASSERT_NE(dx, nullptr);
    // The second update has no pixels to copy, yet it must unlock the texture like the first, or
    // the LockRect below could not be relied on.
    EXPECT_FALSE(dx->IsLocked());
    auto* d3d = dynamic_cast<IDirect3DTexture8*>(dx->GetD3DTexture());
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(d3d->LockRect(0, &lr, nullptr, 0), D3D_OK);
    const auto* bits = static_cast<const u16*>(lr.pBits);
    EXPECT_EQ(bits[0], 0x8000);
    EXPECT_EQ(bits[3], 0x8003);
    // Pitch is in bytes and a pixel takes two, hence the division. Source rows are 8 pixels apart,
    // so row 1 begins with pixel 8; stepping by the texture's width would have given 0x8004.
    EXPECT_EQ(bits[lr.Pitch / 2], 0x8008); // row 1 starts at the second source row
    EXPECT_EQ(bits[lr.Pitch / 2 + 3], 0x800B);
    d3d->UnlockRect(0);
}

TEST_F(Executors, TextureUpdateStaysInsideTheDeviceTexture)
{
    // Re-made taller without an upload: the device texture is still 4 x 2.
    PRTTexture* texture = MakeTexture(RTTEXT_A1R5G5B5, 4, 2);
    // The object now reports 64 rows while the device texture keeps its 2, so a copy limited by
    // the object's own height would write far past the locked memory.
    texture->Create(RTTEXT_A1R5G5B5, 0, 4, 64, false);
    const std::vector<u16> pixels(4 * 64, 0x8421);
    list.TextureUpdate(texture, 4, 64, pixels.data());
    Run();
    auto* d3d =
        dynamic_cast<IDirect3DTexture8*>(dynamic_cast<PDXTexture*>(texture)->GetD3DTexture());
    ASSERT_NE(d3d, nullptr);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(d3d->GetLevelDesc(0, &desc), D3D_OK);
    ASSERT_EQ(desc.Height, 2u);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(d3d->LockRect(0, &lr, nullptr, 0), D3D_OK);
    const auto* bits = static_cast<const u16*>(lr.pBits);
    EXPECT_EQ(bits[0], 0x8421);
    // The last pixel of the last device row: the copy has to be cut to the 2 rows there are, not
    // dropped altogether.
    EXPECT_EQ(bits[lr.Pitch / 2 + 3], 0x8421) << "the rows the device texture has are filled";
    d3d->UnlockRect(0);
}

TEST_F(Executors, OperationsWithoutHandlerAreNotCalled)
{
    // Four vertices of 36 bytes, as much as Quad draws.
    static const u8 data[144] = {};
    list.AlphaBlend(5, 6, 0, 0, 0, 0);
    list.TriList(data, 0, 2, 0); // a model operation: no handler
    list.Quad(data);
    Run();
    EXPECT_EQ(dev->Count("DRAWUP"), 1u);
    // The sprite format plus a normal (0x010), which makes the vertex 36 bytes. The single draw is
    // therefore the quad's.
    EXPECT_TRUE(dev->Has("VS 338")); // 0x152
}

TEST_F(Executors, ImmediateQueueIsDrawnInItsOwnFormatAndEmptied)
{
    // The list ends with sprites, whose 24-byte format stays current.
    const PRTSpriteQuad quad{0, 0, 8, 8, 0, 0, 0, 0, {255, 255, 255, 255}};
    list.AlphaBlend(5, 6, 0, 0, 0, 0);
    list.SpriteList(&quad, RTVERTEX_SPRITE_RU, 1, 0);
    PRTPrimitiveBatcher batcher;
    batcher.Begin(5);
    for (int i = 0; i < 5; ++i)
    {
        batcher.Vertex(static_cast<f32>(i), 0, 0);
    }
    batcher.End();
    ASSERT_EQ(g_immediateQueue.Count(), 1u);
    Run();
    const auto fan = std::find(dev->calls.begin(), dev->calls.end(), "DRAWUP 6 3 36");
    ASSERT_NE(fan, dev->calls.end()) << "a triangle fan of 5 vertices";
    // Searches backwards from the fan for the nearest format call. If the queue were drawn without
    // setting its own format, this would find the sprites' "VS 322".
    const auto format = std::find_if(std::make_reverse_iterator(fan), dev->calls.rend(),
                                     [](const std::string& c) { return c.rfind("VS ", 0) == 0; });
    ASSERT_NE(format, dev->calls.rend());
    EXPECT_EQ(*format, "VS 338") << "drawn as 36-byte vertices (0x152)";
    // Drawing takes the records off the queue, so the next frame does not draw them again.
    EXPECT_EQ(g_immediateQueue.Count(), 0u);
}

TEST_F(Executors, BillboardParticlesDrawBothSidesThroughTheCache)
{
    // Two billboards of two triangles each need 2 x 2 x 3 = 12 vertices. A slot of 0 means that no
    // buffer was made.
    const u32 slot = pool->CreateVertexBuffer(12, 20, nullptr);
    ASSERT_NE(slot, 0u);
    list.AlphaBlend(2, 1, 0, 0, 0, 0); // makes the default shader current
    list.BillboardParticles(2, 0, slot);
    Run();
    EXPECT_TRUE(dev->Has("DRAW 4 0 4"));
    EXPECT_TRUE(dev->Has("STREAM set 24"));
    const auto draw = std::find(dev->calls.begin(), dev->calls.end(), "DRAW 4 0 4");
    ASSERT_NE(draw, dev->calls.end());
    // Culling is turned off (1) directly before the draw and set back to counter-clockwise (3)
    // directly after it, so both faces show and later draws are not affected.
    EXPECT_EQ(*(draw - 1), "RS 22 1");
    EXPECT_EQ(*(draw + 1), "RS 22 3");
}
} // namespace
