// How the executors see shaders: the runtime layer's shaders, stages and shader sets under the
// executors' names, the default shaders for screen drawing, and the parameter sources.
#pragma once

#include "prtshader.h"
#include "ptypes.h"

class PRTRenderDevice;

using PDXShaderStage = PRTShaderStage;
using PDXShader = PRTShader;
// The table that RTCL_OP_SHADERTABLE records name (a model's shader set): shader indices of
// a primitive shader group are checked against its count.
using PDXShaderTable = PRTShaderSet;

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
using PDXBuiltinTexture = PRTBuiltinTexture;
constexpr u32 PDX_BUILTIN_TEXTURE_COUNT = RTSHADER_BUILTIN_COUNT;
PDXBuiltinTexture* PDXBuiltinTextures();
