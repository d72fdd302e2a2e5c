// The Direct3D model: .rtm models whose geometry lives in buffer-pool slots, recorded into
// frame command lists, with the skinned model's shadow and deformation helpers.
#pragma once

#include "prtmodel.h"
#include "ptypes.h"

#include <vector>

class PFile;

class PDXModel : public PRTModel
{
public:
    PDXModel() = default;
    ~PDXModel() override;

    // False when the file cannot be opened, is short or damaged, or its buffers cannot be
    // made; the model is then left empty.
    bool LoadFile(const char* path) override;
    bool LoadStream(PFile* stream);

    void Draw(PRTCList* list) override { AddToList(list); }
    void DrawGeometry(PRTCList* list) override { AddGeometryToList(list); }
    void DrawShadow(PRTCList* list, const void* lightData) override
    {
        AddShadowToList(list, lightData);
    }
    void DrawNormals(const f32* offset) override;
    void SkinVertices(const f32* boneMatrices, f32* outNormals) override;
    void SetPositions(const u32* indices, const f32* positions, u32 count, void* unused) override;
    bool LoadCommandList(PFile* stream) override { return ConvertCommandList(stream); }
    bool LoadSkinned(PFile* stream) override;

    void AddToList(PRTCList* list);
    void AddGeometryToList(PRTCList* list);
    void AddShadowToList(PRTCList* list, const void* lightData);
    // Loads the stored list and keeps what the load table's steps make of its records.
    bool ConvertCommandList(PFile* stream);
    void BuildShadowVertices();

    // The load table's conversion steps (installed once, by the first conversion).
    static void InstallLoaders();

    u32 m_vertexSlotA = 0;
    u32 m_indexSlotA = 0;
    u32 m_vertexSlotB = 0;
    u32 m_indexSlotB = 0;

private:
    // The buffers the conversion of a static model's list made.
    std::vector<u32> m_convertedVertexSlots;
    std::vector<u32> m_convertedIndexSlots;

    bool ReadBody(PFile* stream);
    // Every count and index checked against the arrays read.
    bool Consistent() const;
    bool UploadBuffers();
    void ReleaseSlots();
    void LoadTextures();
};

// The model manager's object type.
PRTResource* PDXCreateModel();
