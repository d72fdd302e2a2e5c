// Default shaders, parameter vectors and the built-in texture table as the executors use them.
#include "pdxshaderbridge.h"

#include <cstring>

namespace
{
PDXShaderStage g_defaultStages[2];
PDXShader g_defaultShaders[2];
PDXShader* g_defaultTableEntries[1] = {nullptr};
PDXShaderTable g_defaultTable{1, g_defaultTableEntries};
bool g_defaultsMade = false;
f32 g_parameterVectors[12][4] = {};
PRTRenderDevice* g_matrixDevice = nullptr;

PDXBuiltinTexture g_builtins[PDX_BUILTIN_TEXTURE_COUNT] = {
    {"NORMAL_MAP", nullptr, 0},   {"ATTENUATION_2D", nullptr, 0}, {"ATTENUATION_1D", nullptr, 0},
    {"SPOT_ATTN_1D", nullptr, 0}, {"DEFAULT_NSMAP", nullptr, 0},  {"SURFACE_NSMAP", nullptr, 1},
    {"CHECKER", nullptr, 0},
};
} // namespace

void PDXShaderApplyParameters(PDXShader*)
{
    // Stages of this form hold no parameter bindings.
}

bool PDXCreateDefaultShaders()
{
    if (!g_defaultsMade)
    {
        for (int i = 0; i < 2; ++i)
        {
            g_defaultStages[i] = PDXShaderStage{};
            g_defaultShaders[i] = PDXShader{};
            g_defaultShaders[i].stageCount = 1;
            g_defaultShaders[i].stages = &g_defaultStages[i];
        }
        g_defaultTableEntries[0] = &g_defaultShaders[0];
        g_defaultsMade = true;
    }
    return true;
}

void PDXReleaseDefaultShaders()
{
    g_defaultsMade = false;
    g_defaultTableEntries[0] = nullptr;
}

PDXShader* PDXDefaultShader(u32 index)
{
    return g_defaultsMade && index < 2 ? &g_defaultShaders[index] : nullptr;
}

const PDXShaderTable* PDXDefaultShaderTable()
{
    return g_defaultsMade ? &g_defaultTable : nullptr;
}

void PDXSetShaderDeviceMatrices(PRTRenderDevice* device)
{
    g_matrixDevice = device;
}

f32* PDXShaderParameterVector(u32 index)
{
    return index < 12 ? g_parameterVectors[index] : nullptr;
}

PDXBuiltinTexture* PDXBuiltinTextures()
{
    return g_builtins;
}
