// An entity that shows a model of the model manager with a set of shaders.
#pragma once

#include "prtentity.h"
#include "prtentityshaders.h"
#include "ptypes.h"

class PRTModel;

class PRTModelEntity : public Entity
{
public:
    PRTModelEntity(u32 id, u32 flags);
    // Gives the model back to the model manager.
    ~PRTModelEntity() override;

    // The entity reset; the active shader set becomes the shader set.
    void Reset() override;
    // The sort values of the active set's shaders, ORed.
    u32 GetSortMask() const override;
    bool SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens) override;

    // Loads the model by name (an earlier one is given back), takes its bounds as the local
    // box, then the named shader set or, without a name, the model's own. False when the
    // manager has no such model.
    virtual bool LoadModel(const char* path, const char* shaderSetName);
    virtual bool SetModel(const char* path) { return LoadModel(path, nullptr); }
    // The model's own shader file and names.
    virtual void UseModelShaders();
    // The model's shader names from another shader file.
    virtual void SetShaderSet(const char* file);
    // The shader set the static entity records in place of its own for unskinned models.
    virtual void SetShaderTable(const PRTShaderSet* table) { m_shaderTableOverride = table; }
    // The model's element table; null without a model.
    virtual const void* GetModelShaderTable() const;

    PRTModel* GetModel() const { return m_model; }
    u32 GetModelHandle() const { return m_modelHandle; }
    const PRTShaderSet& GetShaderSet() const { return m_shaderSet; }
    const PRTShaderSet& GetActiveShaderSet() const { return m_activeShaderSet; }
    // Local box from the model's bounds; nothing without a model.
    void RefreshBoundsFromModel();

protected:
    void ReleaseModel();

    u32 m_modelHandle = 0;
    PRTModel* m_model = nullptr;
    const PRTShaderSet* m_shaderTableOverride = nullptr;
    PRTShaderSet m_shaderSet;
    PRTShaderSet m_activeShaderSet;
};
