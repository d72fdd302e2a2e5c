// The command-list executors. Every state goes through the render-state cache, so that the
// device sees a state only when it changes.
#include "pdxexec.h"

#include "pdxbufferpool.h"
#include "pdxlightmapquad.h"
#include "pdxrenderstate.h"
#include "pdxshaderbridge.h"
#include "pdxtexture.h"
#include "pmatrix.h"
#include "prtclist.h"
#include "prtresource.h"

#include <d3d8/d3d8.h>

#include <algorithm>
#include <cstring>

// Runs recorded command lists against the Direct3D 8 device, one handler per operation code.
// Records ahead of a draw prepare it: they set matrices, buffers and the shader table, while
// texture, blend and filter records edit the first stage of the default shader. A draw handler
// then applies the draw shader's parameters and, for each stage, sends the stage's states and
// issues the primitives. The cache in g_renderState and the statics drawShader, vertexCount and
// viewScale carry data from one record to the next. InstallHandlers connects the codes to the
// handlers, and ResetFrameStates brings cache and device back into step before a list starts.
const PDXVertexFormat PDXVertexFormatTable[PDX_VERTEX_FORMAT_COUNT] = {
    {"D3DFVF_STATIC", 0x112, 32},
    {"D3DFVF_WEIGHTED", 0x11E, 48},
    {"D3DFVF_STATICBMP", 0, 56},
    {"D3DFVF_BB_PARTICLE", 0, 44},
    {"D3DFVF_WEIGHTEDBMP", 0, 88},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_NOT_AVAIL", 0, 0},
    {"D3DFVF_SHADOW", 0x12, 24},
    {"D3DFVF_SHADOW_WEIGHTED", 0x1E, 60},
    {"D3DFVF_SPRITE", 0x142, 24},
    {"D3DFVF_BB_PARTICLE_DXW", 0x142, 24},
};

// Set by UseDefaultShader and by PrimitiveShaderGroup; while it is null, ForEachStage draws
// nothing.
PDXShader* PDXExec::drawShader = nullptr;
// Taken from the last vertex list record and passed to indexed draws as the size of the vertex
// range they may refer to.
u32 PDXExec::vertexCount = 0;
// Switched by a render state record and read when a view matrix is loaded, so it must be set
// before that matrix. ResetFrameStates leaves it as it is.
bool PDXExec::viewScale = false;

namespace
{
// The field order is the one Direct3D fixes for PDX_FVF_SPRITE: position, diffuse colour, then the
// texture pair.
struct SpriteVertex
{
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(SpriteVertex) == 24);

// Room for 255 sprites of six vertices, 1530 in all. Each batch overwrites the last, which works
// because DrawPrimitiveUP is done with the memory when it returns.
SpriteVertex g_spriteVertices[PDX_SPRITE_BATCH * 6] = {};

// The layout of a recorded sprite: corners in pixels of a 640 x 480 screen, texture corners in
// texels, and one colour for the whole sprite. SpriteList reads the recorded memory through this
// type, so its size and order must match what was recorded.
struct SpriteQuad
{
    i16 x0, y0, x1, y1;
    i16 u0, v0, u1, v1;
    u8 red, green, blue, alpha;
};
static_assert(sizeof(SpriteQuad) == 20);

// Dereferences g_renderState without a test, so the cache must exist before any handler runs.
PDXRenderState& State()
{
    return *g_renderState;
}

IDirect3DDevice8* Device()
{
    return g_renderState->device;
}

u32 Arg(const RTCLExecContext& context, u32 word)
{
    return RTCLArg(context.current, word);
}

template <typename T> T* Ptr(const RTCLExecContext& context, u32 word)
{
    return RTCLPtr<T>(context.current, word);
}

f32 Float(const RTCLExecContext& context, u32 word)
{
    return RTCLWordFloat(context.current[word]);
}

// Calls draw once per stage of the draw shader, after its parameter binding.
template <typename Draw> void ForEachStage(Draw draw)
{
    PDXShader* shader = PDXExec::drawShader;
    if (!shader)
    {
        return;
    }
    PDXShaderApplyParameters(shader);
    for (u32 i = 0; i < shader->stageCount; ++i)
    {
        // The states must reach the device before draw is called, and again for each stage,
        // because the stages of one shader can differ in blending, depth and texture.
        PDXExec::ApplyShaderStage(&shader->stages[i]);
        draw(shader->stages[i]);
    }
}

// The default shader made current for screen drawing; its first stage, or null.
PDXShaderStage* UseDefaultShader()
{
    // The current shader table changes too, so a later shader group record looks up its indices in
    // the default table until another table record arrives.
    State().shaderTable = PDXDefaultShaderTable();
    PDXExec::drawShader = PDXDefaultShader(0);
    PDXShader* shader = PDXExec::drawShader;
    return shader && shader->stageCount > 0 ? &shader->stages[0] : nullptr;
}

D3DCOLORVALUE Colour(f32 r, f32 g, f32 b, f32 a)
{
    return D3DCOLORVALUE{r, g, b, a};
}

void SetTexturing(bool on)
{
    PDXRenderState& s = State();
    // The cached flag is a byte, hence the cast; an unchanged setting sends nothing to the device.
    if (s.texturingOn == static_cast<u8>(on))
    {
        return;
    }
    s.texturingOn = on;
    if (on)
    {
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    }
    else
    {
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
        Device()->SetTexture(0, nullptr);
        // The device has nothing bound now: the next stage must bind its texture again.
        s.texture = nullptr;
    }
}

void SetLighting(bool on)
{
    PDXRenderState& s = State();
    if (s.lightingOn == static_cast<u8>(on))
    {
        return;
    }
    s.lightingOn = on;
    Device()->SetRenderState(D3DRS_LIGHTING, on ? TRUE : FALSE);
    // Ambient and normal scaling are sent with the switch in both directions, with the same values
    // ResetFrameStates uses.
    Device()->SetRenderState(D3DRS_AMBIENT, 0x0FFFFFFF);
    Device()->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
}
} // namespace

// A row inside the table may still have a vertex code and stride of 0, so a non-null result alone
// does not mean that the format can be drawn.
const PDXVertexFormat* PDXExec::VertexFormat(u32 format)
{
    return format < PDX_VERTEX_FORMAT_COUNT ? &PDXVertexFormatTable[format] : nullptr;
}

std::vector<RTCLWord*>& PDXExec::ReturnStack()
{
    static std::vector<RTCLWord*> stack;
    return stack;
}

void PDXExec::InstallHandlers()
{
    const struct
    {
        u32 op;
        RTCLHandler handler;
    } table[] = {
        {RTCL_OP_LOADMAT_SET, LoadMatrix},
        {RTCL_OP_LOADMAT, LoadMatrix},
        {RTCL_OP_INDEXLIST, IndexList},
        {RTCL_OP_VERTEXLIST, VertexList},
        {RTCL_OP_SHADERTABLE, ShaderTable},
        {RTCL_OP_SHADER, Nothing},
        {RTCL_OP_TEXTURE, Texture},
        {RTCL_OP_LIGHT, Nothing},
        {RTCL_OP_ADDLIST, Nothing},
        {RTCL_OP_RENDER_STATE, RenderState},
        {RTCL_OP_SPRITELIST, SpriteList},
        {RTCL_OP_ALPHA_BLEND, AlphaBlend},
        {RTCL_OP_SHADER_PARAMETER, ShaderParameter},
        {RTCL_OP_PRIMITIVE_SHADER_GROUP, PrimitiveShaderGroup},
        {RTCL_OP_PRIMITIVE_GROUP, Nothing},
        {RTCL_OP_PRIMITIVE_OBJECT, PrimitiveObject},
        {RTCL_OP_CLEAR_BUFFER, Nothing},
        {RTCL_OP_BILLBOARD_PARTICLES, BillboardParticles},
        {RTCL_OP_QUAD, Quad},
        {RTCL_OP_TEXTURE_PALETTE, Nothing},
        {RTCL_OP_TEXTURE_FILTER_MODE, TextureFilterMode},
        {RTCL_OP_TEXTURE_UPDATE, TextureUpdate},
        {RTCL_OP_OUADLIST, QuadList},
    };
    // Both matrix operations share one handler. Operations given Nothing have a handler too, but
    // their records change no state here.
    for (const auto& row : table)
    {
        PRTCList::SetOpHandler(row.op, row.handler);
    }
}

void PDXExec::ApplyShaderStage(PDXShaderStage* stage)
{
    PDXRenderState& s = State();
    // The stage's states are about to be sent, so its change mark is cleared and the stage becomes
    // the current one in the cache.
    stage->textureMatrixChanged = 0;
    s.stage = stage;
    s.SetState(s.blendOperation, D3DRS_BLENDOP, stage->blendOperation);
    s.SetState(s.sourceBlend, D3DRS_SRCBLEND, stage->sourceBlend);
    s.SetState(s.destinationBlend, D3DRS_DESTBLEND, stage->destinationBlend);
    s.SetState(s.cullMode, D3DRS_CULLMODE, stage->cullMode);
    s.SetState(s.fillMode, D3DRS_FILLMODE, stage->fillMode);
    s.SetState(s.depthFunction, D3DRS_ZFUNC, stage->depthFunction);
    s.SetFlag(s.depthWriteOn, D3DRS_ZWRITEENABLE, stage->depthWrite != 0);
    s.SetFlag(s.alphaTestOn, D3DRS_ALPHATESTENABLE, stage->alphaTestOn != 0);
    // With the test off, function and reference are left alone in both cache and device, so the
    // two still agree when a later stage turns it on. The stencil block below works the same way.
    if (stage->alphaTestOn)
    {
        s.SetState(s.alphaFunction, D3DRS_ALPHAFUNC, stage->alphaFunction);
        if (s.alphaReference != stage->alphaReference)
        {
            s.alphaReference = stage->alphaReference;
            Device()->SetRenderState(D3DRS_ALPHAREF, stage->alphaReference);
        }
    }
    s.SetFlag(s.stencilOn, D3DRS_STENCILENABLE, stage->stencilOn != 0);
    if (stage->stencilOn)
    {
        s.SetState(s.stencilFunction, D3DRS_STENCILFUNC, stage->stencilFunction);
        s.SetState(s.stencilPass, D3DRS_STENCILPASS, stage->stencilPass);
        s.SetState(s.stencilFail, D3DRS_STENCILFAIL, stage->stencilFail);
        s.SetState(s.stencilDepthFail, D3DRS_STENCILZFAIL, stage->stencilDepthFail);
        if (s.stencilReference != stage->stencilReference)
        {
            s.stencilReference = stage->stencilReference;
            Device()->SetRenderState(D3DRS_STENCILREF, stage->stencilReference);
        }
        s.SetState(s.stencilMask, D3DRS_STENCILMASK, stage->stencilMask);
        s.SetState(s.stencilWriteMask, D3DRS_STENCILWRITEMASK, stage->stencilWriteMask);
    }
    // Textures are compared by pointer, and binding is skipped when the same one is still current.
    // This is why code that unbinds the texture on the device must clear s.texture as well.
    if (stage->units[0].texture != s.texture)
    {
        s.texture = stage->units[0].texture;
        if (!stage->units[0].texture)
        {
            Device()->SetTexture(0, nullptr);
        }
        else
        {
            Device()->SetTexture(0, PDXDeviceTextureOf(stage->units[0].texture));
            auto* dx = dynamic_cast<PDXTexture*>(stage->units[0].texture);
            // The cast gives null for other texture classes, which then select no palette; palette
            // number 0 selects none either.
            if (dx && dx->GetPaletteNumber() != 0)
            {
                Device()->SetCurrentTexturePalette(dx->GetPaletteNumber());
            }
        }
    }
    s.minFilter = stage->units[0].minFilter;
    s.magFilter = stage->units[0].magFilter;
    Device()->SetTextureStageState(0, D3DTSS_MINFILTER, s.minFilter);
    Device()->SetTextureStageState(0, D3DTSS_MAGFILTER, s.magFilter);
    // Sent every time as the filters are: uploads leave the device's mip filter at point, and
    // text and far surfaces drawn smaller than stored want their levels blended.
    s.mipFilter = stage->units[0].mipmap ? D3DTEXF_LINEAR : D3DTEXF_NONE;
    Device()->SetTextureStageState(0, D3DTSS_MIPFILTER, s.mipFilter);
    // One address mode serves all three directions, so a single cached value stands for three
    // device states.
    if (s.addressMode != stage->units[0].addressMode)
    {
        s.addressMode = stage->units[0].addressMode;
        Device()->SetTextureStageState(0, D3DTSS_ADDRESSU, s.addressMode);
        Device()->SetTextureStageState(0, D3DTSS_ADDRESSV, s.addressMode);
        Device()->SetTextureStageState(0, D3DTSS_ADDRESSW, s.addressMode);
    }
}

void PDXExec::ResetFrameStates()
{
    PDXRenderState& s = State();
    IDirect3DDevice8* d = Device();
    auto send = [d](D3DRENDERSTATETYPE state, u32 value) { d->SetRenderState(state, value); };
    // From here cache and device are written in pairs, mostly without comparing first, so they
    // agree afterwards whatever was sent in between. A state added to one side needs its partner
    // on the other. The blend operation, the stencil write mask and the shader mask are not reset
    // and carry over from the earlier list.
    s.depthWriteOn = 1;
    send(D3DRS_ZWRITEENABLE, TRUE);
    s.depthTestOn = 1;
    send(D3DRS_ZENABLE, TRUE);
    s.alphaTestOn = 0;
    send(D3DRS_ALPHATESTENABLE, FALSE);
    s.stencilOn = 0;
    send(D3DRS_STENCILENABLE, FALSE);
    s.lightingOn = 0;
    send(D3DRS_LIGHTING, FALSE);
    send(D3DRS_AMBIENT, 0x0FFFFFFF);
    send(D3DRS_NORMALIZENORMALS, TRUE);
    s.specularOn = 0;
    send(D3DRS_SPECULARENABLE, FALSE);
    s.texturingOn = 1;
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Blending stays enabled, and the factors ONE and ZERO make it write the source unchanged.
    // ApplyShaderStage relies on this: it changes only the operation and the factors, not the
    // switch.
    s.alphaBlendingOn = 1;
    send(D3DRS_ALPHABLENDENABLE, TRUE);
    s.sourceBlend = D3DBLEND_ONE;
    send(D3DRS_SRCBLEND, D3DBLEND_ONE);
    s.destinationBlend = D3DBLEND_ZERO;
    send(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    s.fillMode = D3DFILL_SOLID;
    send(D3DRS_FILLMODE, D3DFILL_SOLID);
    s.depthFunction = D3DCMP_LESSEQUAL;
    send(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // Unlike the states around it, this pair is sent only when the cache differs from the wanted
    // values.
    if (s.alphaFunction != D3DCMP_ALWAYS || s.alphaReference != 1)
    {
        s.alphaFunction = D3DCMP_ALWAYS;
        send(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
        s.alphaReference = 1;
        send(D3DRS_ALPHAREF, 1);
    }
    s.cullMode = D3DCULL_CCW;
    send(D3DRS_CULLMODE, D3DCULL_CCW);
    s.addressMode = D3DTADDRESS_WRAP;
    d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    d->SetTextureStageState(0, D3DTSS_ADDRESSW, D3DTADDRESS_WRAP);
    // The filters keep their cached values but are sent again, because uploads can change them on
    // the device.
    d->SetTextureStageState(0, D3DTSS_MINFILTER, s.minFilter);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, s.magFilter);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, s.mipFilter);
    s.stencilFunction = D3DCMP_ALWAYS;
    send(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    s.stencilPass = s.stencilFail = s.stencilDepthFail = D3DSTENCILOP_KEEP;
    send(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    send(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    send(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    s.stencilReference = 0;
    send(D3DRS_STENCILREF, 0);
    s.stencilMask = 0xFFFFFFFFu;
    send(D3DRS_STENCILMASK, 0xFFFFFFFFu);
    // Clearing these makes the next group look up and test its shader afresh instead of matching a
    // pointer kept from an earlier list.
    s.stage = nullptr;
    s.groupShader = nullptr;
    s.shaderTable = nullptr;
    // The cached texture is forgotten: unbind it too, so that cache and device agree.
    s.texture = nullptr;
    d->SetTexture(0, nullptr);
    drawShader = nullptr;
    // The default shaders' textures came from an earlier list; the texture manager may have
    // deleted them since, so each list binds its own.
    for (u32 i = 0; i < 2; ++i)
    {
        if (PDXShader* shader = PDXDefaultShader(i))
        {
            for (u32 k = 0; k < shader->stageCount; ++k)
            {
                for (auto& unit : shader->stages[k].units)
                    unit.texture = nullptr;
            }
        }
    }
    ReturnStack().clear();
}

void PDXExec::LoadMatrix(RTCLExecContext& context)
{
    PDXRenderState& s = State();
    // Word 2 points to the matrix and word 3 says which one it is. For a light record the same
    // pointer is read as plain floats instead.
    auto* matrix = Ptr<PMatrix>(context, 2);
    switch (Arg(context, 3))
    {
    case RTCL_MATRIX_WORLD:
        s.SetWorld(matrix);
        break;
    case RTCL_MATRIX_PROJECTION:
        s.SetProjection(matrix);
        break;
    case RTCL_MATRIX_VIEW:
        // The factor 0.02 turns a length of 100 into 2. It applies only to view matrices loaded
        // while the switch is on, and a null matrix skips it.
        if (viewScale && matrix)
        {
            matrix->Scale(0.02f, 0.02f, 0.02f);
        }
        s.SetView(matrix);
        break;
    case RTCL_MATRIX_LIGHT:
    {
        const auto* f = Ptr<const f32>(context, 2);
        if (!f)
        {
            break;
        }
        D3DMATERIAL8 material{};
        material.Diffuse = Colour(1, 1, 1, 1);
        // Floats 0 to 2 give the ambient colour of both the material and the light; floats 4 to 6
        // give the diffuse colour.
        material.Ambient = Colour(f[0], f[1], f[2], 1);
        material.Specular = Colour(0.7f, 0.7f, 0.8f, 1.0f);
        material.Power = 50.0f;
        Device()->SetMaterial(&material);
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = Colour(f[4], f[5], f[6], 0);
        light.Specular = Colour(1, 1, 1, 0);
        light.Ambient = Colour(f[0], f[1], f[2], 0);
        // Direct3D wants the direction in which the light travels, so the recorded vector, which
        // points towards the light, is negated: (0, 1, 0) becomes a light shining along -y. Its
        // parts lie four floats apart.
        light.Direction = D3DVECTOR{-f[16], -f[20], -f[24]};
        Device()->SetLight(0, &light);
        Device()->LightEnable(0, TRUE);
        break;
    }
    default:
        break;
    }
}

void PDXExec::IndexList(RTCLExecContext& context)
{
    IDirect3DIndexBuffer8* buffer =
        g_bufferPool ? g_bufferPool->GetIndexBuffer(Arg(context, 2)) : nullptr;
    // Word 3 is the base vertex that Direct3D 8 adds to each index: with base 100, index 5 reads
    // vertex 105. Without a buffer pool the index buffer is unset.
    Device()->SetIndices(buffer, Arg(context, 3));
}

void PDXExec::VertexList(RTCLExecContext& context)
{
    const u32 slot = Arg(context, 2);
    const u32 format = Arg(context, 3);
    vertexCount = Arg(context, 4);
    State().vertexFormat = format;
    const PDXVertexFormat* vf = VertexFormat(format);
    // Code and stride come from the same table row, so they describe the same layout: format 0
    // gives 0x112 and 32 bytes. A format outside the table gives 0 for both.
    Device()->SetVertexShader(vf ? vf->fvf : 0);
    IDirect3DVertexBuffer8* buffer = g_bufferPool ? g_bufferPool->GetVertexBuffer(slot) : nullptr;
    Device()->SetStreamSource(0, buffer, vf ? vf->stride : 0);
}

void PDXExec::ShaderTable(RTCLExecContext& context)
{
    // Only the pointer is kept, so the table must live until the last shader group record that
    // uses it has run.
    State().shaderTable = Ptr<const PDXShaderTable>(context, 2);
}

void PDXExec::Texture(RTCLExecContext& context)
{
    PDXShaderStage* stage = UseDefaultShader();
    if (!stage)
    {
        return;
    }
    // Changes the stage, not the device; the texture is bound by the next draw. A record with
    // neither flag set keeps the texture already in the stage.
    stage->units[0].texture = PDXTextureOfRecord(context.current, stage->units[0].texture);
}

void PDXExec::AlphaBlend(RTCLExecContext& context)
{
    PDXShaderStage* stage = UseDefaultShader();
    if (!stage)
    {
        return;
    }
    const u32 source = Arg(context, 2);
    if (source == 0)
    {
        // Source factor 0 is no Direct3D value, and with destination ZERO the rectangle would
        // replace the picture. Its recorders (widget frames, the room's fade) mean a rectangle
        // drawn with its own alpha over what is there.
        stage->sourceBlend = D3DBLEND_SRCALPHA;
        stage->destinationBlend = D3DBLEND_INVSRCALPHA;
        return;
    }
    // Other factors are taken as Direct3D values unchanged: 2 and 1 mean ONE and ZERO, an opaque
    // draw.
    stage->sourceBlend = source;
    stage->destinationBlend = Arg(context, 3);
}

void PDXExec::TextureFilterMode(RTCLExecContext& context)
{
    PDXShaderStage* stage = UseDefaultShader();
    if (!stage)
    {
        return;
    }
    const u32 minFilter = Arg(context, 3);
    const u32 magFilter = Arg(context, 4);
    // 0 selects point and 1 linear filtering; any other value leaves that filter as it was. The
    // two filters are tested apart, so a record can change just one.
    if (minFilter <= 1)
    {
        stage->units[0].minFilter = minFilter == 0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    }
    if (magFilter <= 1)
    {
        stage->units[0].magFilter = magFilter == 0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    }
}

void PDXExec::RenderState(RTCLExecContext& context)
{
    PDXRenderState& s = State();
    const u32 value = Arg(context, 3);
    // The switches are recorded inverted: 0 turns a state on and any other value turns it off. The
    // shader mask alone uses the raw value.
    const bool on = value == 0;
    switch (Arg(context, 4))
    {
    case RTCL_STATE_TEXTURING:
        SetTexturing(on);
        break;
    case RTCL_STATE_LIGHTING:
        SetLighting(on);
        break;
    case RTCL_STATE_DEPTH_TEST:
        s.SetDepthTest(on);
        break;
    case RTCL_STATE_SPECULAR:
        s.SetFlag(s.specularOn, D3DRS_SPECULARENABLE, on);
        break;
    case RTCL_STATE_SHADER_MASK:
        s.shaderMask = value;
        break;
    case RTCL_STATE_VIEW_SCALE:
        viewScale = on;
        break;
    default:
        break;
    }
}

void PDXExec::ShaderParameter(RTCLExecContext& context)
{
    // Only the low byte names the parameter. The four floats in words 3 to 6 take effect when the
    // next draw applies the shader's parameters, and an index without a vector is ignored.
    const u32 index = Arg(context, 2) & 0xFF;
    if (f32* vector = PDXShaderParameterVector(index))
    {
        for (u32 i = 0; i < 4; ++i)
        {
            vector[i] = Float(context, 3 + i);
        }
    }
}

void PDXExec::SpriteList(RTCLExecContext& context)
{
    PDXRenderState& s = State();
    const auto* sprites = Ptr<const SpriteQuad>(context, 2);
    const u32 count = Arg(context, 4);
    // Copies rather than references, because the setters below replace the cached matrices and
    // these values are needed to restore them.
    const PMatrix projection = s.projection;
    const PMatrix view = s.view;
    const PMatrix world = s.world;
    PMatrix ortho;
    ortho.SetOrtho(640.0f, 480.0f, -1.0f, 1.0f);
    const PMatrix identity;
    s.SetProjection(&ortho);
    s.SetView(&identity);
    s.SetWorld(&identity);
    s.SetDepthTest(false);
    // Declared outside the stage loop: a stage without a texture uses the scale of the stage
    // before it, or 1 if there was none.
    f32 sScale = 1.0f, tScale = 1.0f;
    ForEachStage(
        [&](PDXShaderStage& stage)
        {
            if (stage.units[0].texture)
            {
                // Turns texels into the 0 to 1 range: in a texture 256 wide, u = 128 becomes 0.5.
                sScale = 1.0f / static_cast<f32>(1u << stage.units[0].texture->GetLog2Width());
                tScale = 1.0f / static_cast<f32>(1u << stage.units[0].texture->GetLog2Height());
            }
            if (!sprites)
            {
                return;
            }
            u32 done = 0;
            while (done < count)
            {
                // Splits the list to fit the static array: 600 sprites are drawn as 255, 255 and
                // 90.
                const u32 batch = count - done < PDX_SPRITE_BATCH ? count - done : PDX_SPRITE_BATCH;
                SpriteVertex* v = g_spriteVertices;
                for (u32 i = 0; i < batch; ++i)
                {
                    const SpriteQuad& q = sprites[done + i];
                    // Packs the bytes as Direct3D's ARGB colour: alpha 0x80, red 0xFF, green 0x40
                    // and blue 0 give 0x80FF4000.
                    const u32 colour = static_cast<u32>(q.alpha) << 24 |
                                       static_cast<u32>(q.red) << 16 |
                                       static_cast<u32>(q.green) << 8 | q.blue;
                    // Moves the origin from the top left corner to the centre and turns y upwards:
                    // pixel (0, 0) becomes (-320, 240) and (640, 480) becomes (320, -240).
                    const f32 X0 = q.x0 - 320.0f, X1 = q.x1 - 320.0f;
                    const f32 Y0 = 240.0f - q.y0, Y1 = 240.0f - q.y1;
                    const f32 u0 = q.u0 * sScale, u1 = q.u1 * sScale;
                    const f32 v0 = q.v0 * tScale, v1 = q.v1 * tScale;
                    // Two triangles that share the diagonal from (X0, Y1) to (X1, Y0). The edge at
                    // y1 carries v0 and the edge at y0 carries v1.
                    const SpriteVertex corners[6] = {
                        {X0, Y1, 0, colour, u0, v0}, {X1, Y1, 0, colour, u1, v0},
                        {X1, Y0, 0, colour, u1, v1}, {X0, Y1, 0, colour, u0, v0},
                        {X1, Y0, 0, colour, u1, v1}, {X0, Y0, 0, colour, u0, v1}};
                    std::memcpy(v + 6 * i, corners, sizeof corners);
                }
                // Set for each batch, since the stream's own vertex code may still be current from
                // an earlier vertex list record.
                Device()->SetVertexShader(PDX_FVF_SPRITE);
                Device()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, batch * 2, g_spriteVertices,
                                          sizeof(SpriteVertex));
                done += batch;
            }
        });
    s.SetProjection(&projection);
    s.SetView(&view);
    s.SetWorld(&world);
    // The matrices return to their saved values, but the depth test is switched on whatever it was
    // before.
    s.SetDepthTest(true);
}

void PDXExec::Quad(RTCLExecContext& context)
{
    // True means that this quad and the next one were drawn together and context.current was moved
    // to the second, so drawing here would repeat the first.
    if (PDXDrawQuadWithLightMap(context))
    {
        return;
    }
    const void* vertices = Ptr<const void>(context, 2);
    ForEachStage(
        [&](PDXShaderStage&)
        {
            Device()->SetVertexShader(PDX_FVF_QUAD);
            Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, 36);
        });
}

void PDXExec::QuadList(RTCLExecContext& context)
{
    const auto* quads = Ptr<const u8>(context, 2);
    const u32 count = Arg(context, 3);
    ForEachStage(
        [&](PDXShaderStage&)
        {
            Device()->SetVertexShader(PDX_FVF_QUAD);
            for (u32 i = 0; quads && i < count; ++i)
            {
                // A quad is four vertices of 36 bytes, 144 in all, so quad 2 starts at byte 288.
                // Each needs its own call, because a strip would join neighbouring quads.
                Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quads + 144 * i, 36);
            }
        });
}

void PDXExec::PrimitiveObject(RTCLExecContext& context)
{
    const auto type = static_cast<D3DPRIMITIVETYPE>(Arg(context, 2));
    const u32 start = Arg(context, 3);
    const u32 count = Arg(context, 4);
    // Only the low byte counts as the flag, so 0x100 means not indexed.
    const bool indexed = (Arg(context, 5) & 0xFF) != 0;
    ForEachStage(
        [&](PDXShaderStage&)
        {
            if (indexed)
            {
                // start is an index position here and a vertex position in the other branch. In
                // both, count is a number of primitives: 12 in a triangle list read 36 entries.
                Device()->DrawIndexedPrimitive(type, 0, vertexCount, start, count);
            }
            else
            {
                Device()->DrawPrimitive(type, start, count);
            }
        });
}

void PDXExec::PrimitiveShaderGroup(RTCLExecContext& context)
{
    PDXRenderState& s = State();
    const auto type = static_cast<D3DPRIMITIVETYPE>(Arg(context, 2));
    const auto* groups = Ptr<const u32>(context, 3);
    const u32 count = Arg(context, 4);
    const PDXShaderTable* table = s.shaderTable;
    for (u32 g = 0; groups && g < count; ++g)
    {
        // A group is three words: shader index, first index and primitive count. Group 2 therefore
        // starts at word 6.
        const u32 index = groups[3 * g];
        // A group naming no shader of the current table (or with no table) is skipped.
        if (!table || !table->shaders || index >= table->count)
        {
            continue;
        }
        PDXShader* shader = table->shaders[index];
        if (shader != s.groupShader)
        {
            s.groupShader = shader;
            // A shader is drawn only if its sort bits meet the mask: sort 3 with mask 4 gives 0
            // and is dropped. Storing null makes the next group with the same shader repeat the
            // test, while a shader that passed is not tested again until another one comes
            // between.
            if (shader && (shader->sort & s.shaderMask) == 0)
            {
                s.groupShader = nullptr;
            }
        }
        // Null for a masked shader, in which case ForEachStage returns without drawing.
        drawShader = s.groupShader;
        const u32 start = groups[3 * g + 1];
        const u32 primitives = groups[3 * g + 2];
        ForEachStage([&](PDXShaderStage&)
                     { Device()->DrawIndexedPrimitive(type, 0, vertexCount, start, primitives); });
    }
}

void PDXExec::BillboardParticles(RTCLExecContext& context)
{
    // Particles bring no shader of their own and use the one an earlier record made current, so
    // without one the handler leaves the stream untouched.
    if (!drawShader)
    {
        return;
    }
    PDXRenderState& s = State();
    const u32 particles = Arg(context, 2);
    const u32 start = Arg(context, 3);
    const u32 slot = Arg(context, 4);
    IDirect3DVertexBuffer8* buffer = g_bufferPool ? g_bufferPool->GetVertexBuffer(slot) : nullptr;
    Device()->SetStreamSource(0, buffer, PDXVertexFormatTable[PDX_VERTEX_BB_PARTICLE_DXW].stride);
    // The cached format follows the stream set above, which replaces the one from the last vertex
    // list record.
    s.vertexFormat = PDX_VERTEX_BB_PARTICLE_DXW;
    Device()->SetVertexShader(PDX_FVF_SPRITE);
    ForEachStage(
        [&](PDXShaderStage&)
        {
            // Must come after the stage is applied, because that sets the stage's own cull mode.
            // Going through the cache lets the next stage see the change.
            s.SetCullMode(D3DCULL_NONE);
            // Each particle is two triangles, so 10 particles draw 20 triangles from 60 vertices,
            // beginning at vertex start.
            Device()->DrawPrimitive(D3DPT_TRIANGLELIST, start, 2 * particles);
            s.SetCullMode(D3DCULL_CCW);
        });
}

void PDXExec::TextureUpdate(RTCLExecContext& context)
{
    // The cast gives null for a null pointer or another texture class, and the update is then
    // dropped.
    auto* texture = dynamic_cast<PDXTexture*>(Ptr<PRTTexture>(context, 2));
    const auto* pixels = Ptr<const u8>(context, 5);
    if (!texture)
    {
        return;
    }
    u32 pitch = 0;
    // Locked before the checks below, so the unlock at the end stands outside them and runs even
    // when nothing was copied.
    u8* bits = texture->LockLevel0(pitch);
    const u32 bpp = PDXTextureFormatOf(texture->m_formatWord).bytesPerPixel;
    auto* d3d = dynamic_cast<IDirect3DTexture8*>(texture->GetD3DTexture());
    D3DSURFACE_DESC level{};
    if (bits && pixels && bpp != 0 && d3d && d3d->GetLevelDesc(0, &level) == D3D_OK)
    {
        // Clamped to the texture, copied row by row at the locked pitch. The device texture
        // bounds it too: a picture re-made without an upload still has the old one.
        const u32 texWidth = std::min<u32>(1u << texture->GetLog2Width(), level.Width);
        const u32 texHeight = std::min<u32>(1u << texture->GetLog2Height(), level.Height);
        const u32 givenWidth = Arg(context, 3);
        const u32 width = givenWidth < texWidth ? givenWidth : texWidth;
        const u32 height = Arg(context, 4) < texHeight ? Arg(context, 4) : texHeight;
        // The copied row is clamped but the source step is not: pixels given 100 wide for a
        // texture 64 wide at 4 bytes copy 256 bytes per row and advance 400.
        const u32 row = width * bpp;
        const size_t sourceRow = static_cast<size_t>(givenWidth) * bpp;
        // A locked pitch shorter than the row would make each copy run into the next row, so the
        // update is skipped then.
        if (pitch >= row)
        {
            for (u32 y = 0; y < height; ++y)
            {
                std::memcpy(bits + static_cast<size_t>(y) * pitch, pixels + y * sourceRow, row);
            }
        }
    }
    texture->UnlockLevel0();
}

// Fills the table for operations that need no work when a list is executed.
void PDXExec::Nothing(RTCLExecContext&) {}
