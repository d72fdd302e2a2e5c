// How the executors see shaders: a shader is a sort word, an optional parameter binding and
// its stages; a stage is the complete set of render states and texture unit 0 that the
// executors send before a draw. The runtime layer's shader objects are reached only here.
#pragma once

#include "ptypes.h"

class PRTRenderDevice;
class PRTTexture;

struct PDXShaderStage
{
    u8 alphaTestOn = 0;
    u8 stencilOn = 0;
    u8 depthWrite = 1;
    u8 textureMatrixChanged = 0;
    u32 sourceBlend = 2;      // one
    u32 destinationBlend = 1; // zero
    u32 blendOperation = 1;   // add
    u32 depthFunction = 4;    // less or equal
    u32 alphaFunction = 8;    // always
    u32 fillMode = 3;         // solid
    u32 cullMode = 2;
    u32 stencilFunction = 8;
    u32 stencilPass = 1;
    u32 stencilFail = 1;
    u32 stencilDepthFail = 1;
    u32 stencilMask = 0xFFFFFFFFu;
    u32 stencilWriteMask = 0xFFFFFFFFu;
    u8 stencilReference = 0;
    u8 alphaReference = 0;
    // Texture unit 0.
    PRTTexture* texture = nullptr;
    u32 addressMode = 1; // wrap
    u32 minFilter = 2;   // linear
    u32 magFilter = 2;
};

struct PDXShader
{
    u32 sort = 16;
    u8 usesParameters = 0;
    u32 stageCount = 0;
    PDXShaderStage* stages = nullptr;
};

// The table that RTCL_OP_SHADERTABLE records name: shader indices of a primitive shader group
// are checked against its count.
struct PDXShaderTable
{
    u32 count = 0;
    PDXShader* const* shaders = nullptr;
};

// A shader's parameter binding, run before its stages are applied.
void PDXShaderApplyParameters(PDXShader* shader);

// The two default shaders (one default stage each) and the one-entry table of the first,
// used for screen drawing. Create builds them when they do not exist yet.
bool PDXCreateDefaultShaders();
void PDXReleaseDefaultShaders();
PDXShader* PDXDefaultShader(u32 index);
const PDXShaderTable* PDXDefaultShaderTable();

// Hands the device's matrix slots to shader parameters.
void PDXSetShaderDeviceMatrices(PRTRenderDevice* device);

// The 12 vector sources of shader parameters (written by RTCL_OP_SHADER_PARAMETER).
f32* PDXShaderParameterVector(u32 index);

// The built-in procedural texture table: seven named rows.
struct PDXBuiltinTexture
{
    char name[32];
    PRTTexture* texture;
    u8 kind;
};
constexpr u32 PDX_BUILTIN_TEXTURE_COUNT = 7;
PDXBuiltinTexture* PDXBuiltinTextures();
