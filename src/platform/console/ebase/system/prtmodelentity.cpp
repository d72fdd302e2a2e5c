// Model entities: the model taken by handle from the model manager, its bounds and shaders.
#include "prtmodelentity.h"

#include "prtentityparam.h"
#include "prtmodel.h"
#include "prtresource.h"

// May be null. GetSortMask then returns 0 and SetShaderSet leaves the entity with an empty shader
// set.
PRTEntityShaderSource* g_entityShaderSource = nullptr;

namespace
{
// Parameter flag bit 0: the model row refreshes the local box instead of loading.
constexpr u32 PARAM_FLAG_REFRESH_BOUNDS = 0x1;
} // namespace

PRTModelEntity::PRTModelEntity(u32 id, u32 flags) : Entity(id, flags | ENTITY_FLAG_MODEL)
{
    PRTModelEntity::Reset();
}

PRTModelEntity::~PRTModelEntity()
{
    ReleaseModel();
}

// Puts the active shader set back to the entity's own. The model and its handle are kept.
void PRTModelEntity::Reset()
{
    Entity::Reset();
    m_activeShaderSet = m_shaderSet;
}

// Combines the sort bits of all shaders in the active set, passing over empty slots. Without a
// shader source or a set the mask is 0.
u32 PRTModelEntity::GetSortMask() const
{
    u32 mask = 0;
    if (g_entityShaderSource == nullptr || m_activeShaderSet.shaders == nullptr)
        return mask;
    for (u32 i = 0; i < m_activeShaderSet.count; ++i)
        if (const PRTShader* shader = m_activeShaderSet.shaders[i])
            mask |= g_entityShaderSource->GetSort(shader);
    return mask;
}

bool PRTModelEntity::SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens)
{
    static const PRTEntityParam table[] = {
        {"model",
         [](u32 f, void*, Entity* e, u32 n, const char* const* t)
         {
             // The cast holds because the table is applied with this as the entity.
             auto* self = static_cast<PRTModelEntity*>(e);
             const char* name = PRTReadParamName(n, t);
             if (name == nullptr)
                 return false;
             // The name must still be present for a refresh, although only its presence matters
             // here.
             if ((f & PARAM_FLAG_REFRESH_BOUNDS) != 0)
             {
                 self->RefreshBoundsFromModel();
                 return true;
             }
             return self->SetModel(name);
         }},
        {"shaderSet",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             const char* name = PRTReadParamName(n, t);
             if (name == nullptr)
                 return false;
             static_cast<PRTModelEntity*>(e)->SetShaderSet(name);
             return true;
         }},
    };
    // Parameters this table does not handle, or whose row returns false, go on to the base class.
    return PRTApplyEntityParam(table, flags, context, this, tokenCount, tokens) ||
           Entity::SetParam(flags, context, tokenCount, tokens);
}

bool PRTModelEntity::LoadModel(const char* path, const char* shaderSetName)
{
    if (g_modelManager == nullptr || path == nullptr)
        return false;
    // The new model is fetched before the old one is released, so a failed load leaves the entity
    // with the model it had.
    const u32 handle = g_modelManager->LoadByName(path);
    // The cast also gives null for a resource of another kind; its handle is then returned to the
    // manager below.
    auto* model = dynamic_cast<PRTModel*>(g_modelManager->Get(handle));
    if (model == nullptr)
    {
        if (handle != 0)
            g_modelManager->Release(handle);
        return false;
    }
    // The model held before would otherwise keep its reference for the whole run.
    ReleaseModel();
    m_modelHandle = handle;
    m_model = model;
    RefreshBoundsFromModel();
    if (shaderSetName != nullptr && shaderSetName[0] != '\0')
        SetShaderSet(shaderSetName);
    else
        UseModelShaders();
    return true;
}

void PRTModelEntity::UseModelShaders()
{
    if (m_model != nullptr)
        SetShaderSet(m_model->m_shaderSetName.CStr());
}

// The shader names come from the model, so without one nothing changes. This also replaces the
// active set.
void PRTModelEntity::SetShaderSet(const char* file)
{
    if (m_model == nullptr)
        return;
    const PArray<PString>& names = m_model->m_shaderNames;
    m_shaderSet.shaders =
        g_entityShaderSource != nullptr ? g_entityShaderSource->GetShaderSet(file, names) : nullptr;
    // The count is 0 when there is no table, so loops over the set stay within it.
    m_shaderSet.count = m_shaderSet.shaders != nullptr ? names.Count() : 0;
    m_activeShaderSet = m_shaderSet;
}

const void* PRTModelEntity::GetModelShaderTable() const
{
    // Points into the model itself, so the result is good only while this entity holds that model.
    return m_model != nullptr ? &m_model->m_elements : nullptr;
}

void PRTModelEntity::RefreshBoundsFromModel()
{
    if (m_model == nullptr)
        return;
    f32 min[3];
    f32 max[3];
    m_model->GetMin(min);
    m_model->GetMax(max);
    SetLocalBounds({min[0], min[1], min[2]}, {max[0], max[1], max[2]});
}

// Handle 0 means that nothing is held. Clearing both members makes a second call harmless, as when
// the destructor follows an earlier release.
void PRTModelEntity::ReleaseModel()
{
    if (m_modelHandle != 0 && g_modelManager != nullptr)
        g_modelManager->Release(m_modelHandle);
    m_modelHandle = 0;
    m_model = nullptr;
}
