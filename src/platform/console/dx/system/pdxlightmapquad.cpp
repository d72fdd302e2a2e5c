// The light-mapped quad. The second pass multiplies the picture by its own colour, the light
// map times the same lit vertex colour; the single form computes texture x colour, then x light
// map, then x colour again in three texture stages. Where the first pass was drawn, the second
// passes the same depth test over the same depths, so both cover the same pixels.
#include "pdxlightmapquad.h"

#include "pdxexec.h"
#include "pdxrenderstate.h"
#include "pdxshaderbridge.h"
#include "pdxtexture.h"
#include "prtclist.h"
#include "prtresource.h"

#include <d3d8/d3d8.h>

#include <cstring>

namespace
{
constexpr u32 kQuadStride = 36;    // position, normal, colour, one texture pair
constexpr u32 kSharedBytes = 28;   // position, normal and colour
constexpr u32 kMergedFvf = 0x252;  // position, normal, colour, two texture pairs
constexpr u32 kRecordsBetween = 4; // blend and texture records looked through

struct MergedVertex
{
    u8 shared[kSharedBytes];
    f32 uv[2];
    f32 lightUv[2];
};
static_assert(sizeof(MergedVertex) == 44);

// A depth test that the second pass, over the depths the first one wrote, passes where the
// first one did.
bool SecondPassKeepsCoverage(const PDXShaderStage& stage, const PDXRenderState& s)
{
    if (!s.depthTestOn || !stage.depthWrite)
    {
        return true;
    }
    return stage.depthFunction == D3DCMP_LESSEQUAL || stage.depthFunction == D3DCMP_EQUAL ||
           stage.depthFunction == D3DCMP_GREATEREQUAL || stage.depthFunction == D3DCMP_ALWAYS;
}

// The first pass: an opaque textured quad whose colour nothing adds to after the stages.
bool OpaqueTexturedPass(const PDXShaderStage& stage, const PDXRenderState& s)
{
    return stage.sourceBlend == D3DBLEND_ONE && stage.destinationBlend == D3DBLEND_ZERO &&
           stage.blendOperation == D3DBLENDOP_ADD &&
           (!stage.alphaTestOn || stage.alphaFunction == D3DCMP_ALWAYS) && !stage.stencilOn &&
           stage.fillMode == D3DFILL_SOLID && stage.units[0].texture != nullptr && s.texturingOn &&
           !s.specularOn && SecondPassKeepsCoverage(stage, s);
}

bool MultipliesDestination(u32 source, u32 destination)
{
    return (source == D3DBLEND_ZERO && destination == D3DBLEND_SRCCOLOR) ||
           (source == D3DBLEND_DESTCOLOR && destination == D3DBLEND_ZERO);
}

void SetStage(IDirect3DDevice8* device, DWORD stage, DWORD op, DWORD arg1, DWORD arg2,
              DWORD alphaOp)
{
    device->SetTextureStageState(stage, D3DTSS_COLOROP, op);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, arg1);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, arg2);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, arg1);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, arg2);
}

// Draws the quad with texture x colour x light map x colour.
void DrawMerged(const u8* base, const u8* light, const PDXShaderStage& stage,
                IDirect3DBaseTexture8* lightMap)
{
    MergedVertex merged[4];
    for (u32 i = 0; i < 4; ++i)
    {
        std::memcpy(merged[i].shared, base + kQuadStride * i, kSharedBytes);
        std::memcpy(merged[i].uv, base + kQuadStride * i + kSharedBytes, 8);
        std::memcpy(merged[i].lightUv, light + kQuadStride * i + kSharedBytes, 8);
    }
    IDirect3DDevice8* device = g_renderState->device;
    const PRTShaderTextureUnit& unit = stage.units[0];
    device->SetTexture(1, lightMap);
    SetStage(device, 1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(1, D3DTSS_MINFILTER, unit.minFilter);
    device->SetTextureStageState(1, D3DTSS_MAGFILTER, unit.magFilter);
    device->SetTextureStageState(1, D3DTSS_MIPFILTER, g_renderState->mipFilter);
    device->SetTextureStageState(1, D3DTSS_ADDRESSU, unit.addressMode);
    device->SetTextureStageState(1, D3DTSS_ADDRESSV, unit.addressMode);
    device->SetTextureStageState(1, D3DTSS_ADDRESSW, unit.addressMode);
    SetStage(device, 2, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTOP_SELECTARG1);
    device->SetVertexShader(kMergedFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, merged, sizeof(MergedVertex));
    // Stages 1 and 2 are this draw's alone.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTexture(1, nullptr);
    device->SetVertexShader(PDX_FVF_QUAD);
}
} // namespace

PRTTexture* PDXTextureOfRecord(const RTCLWord* record, PRTTexture* current)
{
    const u32 flags = RTCLArg(record, 3);
    if (flags & 1)
    {
        PRTResource* resource =
            g_textureManager ? g_textureManager->Get(RTCLArg(record, 2)) : nullptr;
        return dynamic_cast<PRTTexture*>(resource);
    }
    if (flags & 2)
    {
        return RTCLPtr<PRTTexture>(record, 4);
    }
    return current;
}

bool PDXDrawQuadWithLightMap(RTCLExecContext& context)
{
    PDXShader* shader = PDXExec::drawShader;
    PDXRenderState* s = g_renderState;
    if (!s || !shader || shader != PDXDefaultShader(0) || shader->stageCount != 1)
    {
        return false;
    }
    PDXShaderStage& stage = shader->stages[0];
    const auto* base = RTCLPtr<const u8>(context.current, 2);
    if (!base || !OpaqueTexturedPass(stage, *s))
    {
        return false;
    }
    // What the records up to the next QUAD make of the default stage, read without running
    // them.
    u32 source = stage.sourceBlend, destination = stage.destinationBlend;
    PRTTexture* texture = stage.units[0].texture;
    RTCLWord* between[kRecordsBetween];
    u32 count = 0;
    RTCLWord* next = RTCLNext(context.current);
    for (; next && RTCLArg(next, 0) != RTCL_OP_QUAD; next = RTCLNext(next))
    {
        const u32 op = RTCLArg(next, 0);
        if (count == kRecordsBetween || (op != RTCL_OP_ALPHA_BLEND && op != RTCL_OP_TEXTURE))
        {
            return false;
        }
        if (op == RTCL_OP_ALPHA_BLEND)
        {
            source = RTCLArg(next, 2);
            destination = RTCLArg(next, 3);
        }
        else
        {
            texture = PDXTextureOfRecord(next, texture);
        }
        between[count++] = next;
    }
    const auto* light = next ? RTCLPtr<const u8>(next, 2) : nullptr;
    IDirect3DBaseTexture8* lightMap = PDXDeviceTextureOf(texture);
    if (!light || !lightMap || !MultipliesDestination(source, destination))
    {
        return false;
    }
    for (u32 i = 0; i < 4; ++i)
    {
        if (std::memcmp(base + kQuadStride * i, light + kQuadStride * i, kSharedBytes) != 0)
        {
            return false;
        }
    }
    PDXShaderApplyParameters(shader);
    PDXExec::ApplyShaderStage(&stage);
    DrawMerged(base, light, stage, lightMap);
    // The records between run as they would, and the second pass's states are applied.
    for (u32 i = 0; i < count; ++i)
    {
        RTCLExecContext step = context;
        step.current = between[i];
        if (const RTCLHandler handler = PRTCList::GetOpHandler(RTCLArg(between[i], 0)))
        {
            handler(step);
        }
    }
    PDXShaderApplyParameters(shader);
    PDXExec::ApplyShaderStage(&stage);
    context.current = next;
    return true;
}
