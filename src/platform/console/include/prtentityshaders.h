// What model entities ask of the shader manager: a model's shader set, and the sort value,
// normal map and base texture size of a shader. Without a source, sets stay empty.
#pragma once

#include "parray.h"
#include "prtshader.h"
#include "pstring.h"
#include "ptypes.h"

class PRTEntityShaderSource
{
public:
    PRTEntityShaderSource() = default;
    PRTEntityShaderSource(const PRTEntityShaderSource&) = delete;
    PRTEntityShaderSource& operator=(const PRTEntityShaderSource&) = delete;
    virtual ~PRTEntityShaderSource() = default;

    // The shaders of `file` under `names`, in order; the array stays the source's.
    virtual PRTShader** GetShaderSet(const char* /*file*/, const PArray<PString>& /*names*/)
    {
        return nullptr;
    }
    virtual u32 GetSort(const PRTShader* /*shader*/) { return 0; }
    // The texture of the shader's normal-map slot, null when it has none.
    virtual const void* GetNormalMap(const PRTShader* /*shader*/) { return nullptr; }
    virtual void GetBaseTextureSize(const PRTShader* /*shader*/, f32& width, f32& height)
    {
        width = 0.0f;
        height = 0.0f;
    }
};

// Installed by the shader manager while it exists; null when there is none.
extern PRTEntityShaderSource* g_entityShaderSource;
