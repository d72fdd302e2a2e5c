// The executors' shader entry points over the runtime layer's shaders.
#include "pdxshaderbridge.h"

namespace
{
// Forwards the executors' shader calls to the runtime layer and keeps a one-entry table over its
// first default shader. That entry doubles as the ready flag: while it is null,
// PDXDefaultShaderTable answers null instead of the table.
PDXShader* g_defaultTableEntries[1] = {nullptr};
PDXShaderTable g_defaultTable{1, g_defaultTableEntries};
} // namespace

void PDXShaderApplyParameters(PDXShader* shader)
{
    if (shader != nullptr)
        shader->ApplyParameters();
}

bool PDXCreateDefaultShaders()
{
    PRTShader::CreateDefaults();
    g_defaultTableEntries[0] = PRTShader::Default(0);
    return g_defaultTableEntries[0] != nullptr;
}

void PDXReleaseDefaultShaders()
{
    // Cleared before the release, so the table keeps no pointer to a default shader that is gone.
    g_defaultTableEntries[0] = nullptr;
    PRTShader::ReleaseDefaults();
}

PDXShader* PDXDefaultShader(u32 index)
{
    return PRTShader::Default(index);
}

const PDXShaderTable* PDXDefaultShaderTable()
{
    return g_defaultTableEntries[0] != nullptr ? &g_defaultTable : nullptr;
}

void PDXSetShaderDeviceMatrices(PRTRenderDevice* device)
{
    PRTShader::SetDeviceMatrices(device);
}

f32* PDXShaderParameterVector(u32 index)
{
    return PRTShaderParameterVector(index);
}

PDXBuiltinTexture* PDXBuiltinTextures()
{
    return PRTBuiltinTextures();
}
