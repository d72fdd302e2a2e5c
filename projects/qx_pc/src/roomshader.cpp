// The room's own shaders.
#include "roomshader.h"

#include "prtmodelentity.h"
#include "prtshader.h"

#include <cstring>

// Finds a shader by index and then insists on its name, so a model with a different shader in that
// slot gives null and no shared shader is overwritten.
PRTShader* RoomOwnShader(const PRTModelEntity* entity, u32 index, const char* name)
{
    if (entity == nullptr)
        return nullptr;
    const PRTShaderSet& set = entity->GetActiveShaderSet();
    if (set.shaders == nullptr || index >= set.count)
        return nullptr;
    PRTShader* shader = set.shaders[index];
    if (shader == nullptr || std::strcmp(shader->name.CStr(), name) != 0)
        return nullptr;
    return shader;
}
