// The command-list executors: one handler per executable RTCL operation, the application of a
// shader stage before a draw, and the per-list reset of the cached states.
#pragma once

#include "pdxshaderbridge.h"
#include "prtclops.h"
#include "ptypes.h"

#include <vector>

class PRTTexture;

// One row of the vertex-format table, indexed by the RTVERTEX_* format.
struct PDXVertexFormat
{
    const char* name;
    u32 fvf;
    u32 stride;
};
constexpr u32 PDX_VERTEX_FORMAT_COUNT = 21;
// The row past the RTVERTEX_* formats: billboard particles as the particle renderer writes them.
constexpr u32 PDX_VERTEX_BB_PARTICLE_DXW = 20;
extern const PDXVertexFormat PDXVertexFormatTable[PDX_VERTEX_FORMAT_COUNT];

// Vertex codes the handlers use directly.
constexpr u32 PDX_FVF_SPRITE = 0x142; // position, colour, one texture pair: 24 bytes
constexpr u32 PDX_FVF_QUAD = 0x152;   // position, normal, colour, one texture pair: 36 bytes

// Sprites drawn per batch from the static sprite vertex buffer.
constexpr u32 PDX_SPRITE_BATCH = 255;

struct PDXExec
{
    // Null for a format outside the table.
    static const PDXVertexFormat* VertexFormat(u32 format);

    // Installs every handler into the execute table.
    static void InstallHandlers();

    static void ApplyShaderStage(PDXShaderStage* stage);
    // Before each list: the start-of-list states, no shader or texture from an earlier list
    // (the default shaders' stages included) and an empty return stack.
    static void ResetFrameStates();

    // Shared between the handlers of one list.
    static PDXShader* drawShader;
    static u32 vertexCount;
    static bool viewScale;

    // Chains resumed when a list's chain ends (nothing pushes onto it).
    static std::vector<RTCLWord*>& ReturnStack();

    static void LoadMatrix(RTCLExecContext& context);
    static void IndexList(RTCLExecContext& context);
    static void VertexList(RTCLExecContext& context);
    static void ShaderTable(RTCLExecContext& context);
    static void Texture(RTCLExecContext& context);
    static void AlphaBlend(RTCLExecContext& context);
    static void TextureFilterMode(RTCLExecContext& context);
    static void RenderState(RTCLExecContext& context);
    static void ShaderParameter(RTCLExecContext& context);
    static void SpriteList(RTCLExecContext& context);
    static void Quad(RTCLExecContext& context);
    static void QuadList(RTCLExecContext& context);
    static void PrimitiveObject(RTCLExecContext& context);
    static void PrimitiveShaderGroup(RTCLExecContext& context);
    static void BillboardParticles(RTCLExecContext& context);
    static void TextureUpdate(RTCLExecContext& context);
    static void Nothing(RTCLExecContext& context);
};
