// The platform-neutral model resource: the in-memory form of an .rtm file (static models with
// their compiled command list, or skinned models with vertex, index and skin arrays) and its
// reader and writer.
#pragma once

#include "parray.h"
#include "prtclist.h"
#include "prtresource.h"
#include "pstring.h"
#include "ptypes.h"

class PFile;
class PRTStreamReader;

// Model flags (the file's first word).
enum PRTModelFlags : u32
{
    RTMODEL_SKINNED_DRAW_1 = 0x01,
    RTMODEL_SKINNED_DRAW_2 = 0x02,
    RTMODEL_NO_COLLECTIONS = 0x08,
    RTMODEL_SKINNED = 0x10
};

// One element of a static model: its words, four vectors and 36-byte entries, carried between
// file and memory unchanged. Entry word 7 is a shader reference.
class PRTModelElement
{
public:
    static constexpr u32 ENTRY_WORDS = 9;

    PRTModelElement() = default;
    PRTModelElement(const PRTModelElement& other);
    PRTModelElement& operator=(const PRTModelElement&) = delete;
    virtual ~PRTModelElement();

    // False (element left empty) when the stream is short or the entry count is absurd.
    virtual bool Load(PFile* stream);
    virtual void Save(PFile* stream) const;

    bool Read(PRTStreamReader& in);

    u32 first = 0;
    u32 second = 0;
    u32 entryCount = 0;
    u32 fourth = 0;
    f32 vectors[4][4] = {};
    u32* entries = nullptr; // entryCount x 9 words

private:
    void FreeEntries();
};

class PRTModel : public PRTResource
{
public:
    static constexpr u32 MAX_STRING_BYTES = 4096;
    // Largest collection a file may declare.
    static constexpr u32 MAX_COLLECTION = 65536;
    static constexpr u32 SKIN_VERTEX_BYTES = 44;
    static constexpr u32 SKIN_POLY_BYTES = 12;
    static constexpr u32 GROUP_BYTES = 12;
    static constexpr u32 SECOND_BYTES = 12;
    static constexpr u32 THIRD_BYTES = 8;
    // Primitive types after loading: the file's 38 gives a triangle list, anything else a strip.
    static constexpr u32 FILE_TRILIST = 38;
    static constexpr u32 PRIM_TRIANGLE_LIST = 4;
    static constexpr u32 PRIM_TRIANGLE_STRIP = 5;

    PRTModel();
    ~PRTModel() override;

    // Reads an .rtm file; false when it cannot be opened or is short or damaged (the model is
    // then left empty).
    bool LoadFile(const char* path) override;
    virtual bool Save(const char* path);
    virtual void Draw(PRTCList* /*list*/) {}
    virtual void DrawGeometry(PRTCList* /*list*/) {}
    virtual void DrawShadow(PRTCList* /*list*/, const void* /*lightData*/) {}
    virtual void Hook6(void* /*a*/) {}
    virtual void DrawNormals(const f32* /*offset*/) {}
    virtual void SkinVertices(const f32* /*boneMatrices*/, f32* /*outNormals*/) {}
    virtual void SetPositions(const u32* /*indices*/, const f32* /*positions*/, u32 /*count*/,
                              void* /*unused*/)
    {
    }
    virtual void SetBounds(const f32* min, const f32* max);
    virtual void GetMin(f32* out) const;
    virtual void GetMax(f32* out) const;
    virtual void SaveSkinned(PFile* stream);
    virtual bool LoadCommandList(PFile* stream);
    virtual void ReplaceShader(u32 oldReference, u32 newReference);
    virtual bool LoadSkinned(PFile* stream);

    // The .rtm reader of this class (what LoadFile runs).
    bool Load(const char* path);
    // Steps of the reader for derived loaders: the flags word, then for a static model the
    // two names and (unless RTMODEL_NO_COLLECTIONS) the three collections. False for a short
    // or damaged stream.
    bool ReadFlags(PFile* stream);
    bool ReadStaticHeader(PFile* stream);
    // Frees every array and record and returns to the constructed state.
    void Reset();

    u8* AllocVertices(u32 count, u32 format);
    u16* AllocIndices(u32 count);
    u8* AllocSkinVertices(u32 count);
    u16* AllocSkinPolys(u32 count);
    void CopyElementsTo(PArray<PRTModelElement*>& list) const;
    bool DumpDeformation(const char* path) const;

    bool IsSkinned() const { return (m_flags & RTMODEL_SKINNED) != 0; }
    // The file's primitive-type word and the draw type it stands for.
    void SetFilePrimitiveType(u32 value);

    u32 m_flags = 0;
    PString m_name;
    PString m_auxName;
    PArray<PString> m_strings;
    PArray<u32> m_u32s;
    PArray<PRTModelElement*> m_elements;
    PRTCList m_commandList;

    // Skinned counts and formats in file order.
    u32 m_primitiveType = 0;
    u32 m_vertexFormatA = 0;
    u32 m_indexCountA = 0;
    u32 m_vertexCountA = 0;
    u32 m_groupCount = 0;
    u32 m_secondCount = 0;
    u32 m_thirdCount = 0;
    u32 m_indexCountB = 0;
    u32 m_vertexCountB = 0;
    u32 m_vertexFormatB = 0;
    u32 m_skinVertexCount = 0;
    u32 m_skinPolyCount = 0;
    f32 m_min[3] = {0, 0, 0};
    f32 m_max[3] = {0, 0, 0};
    PString m_shaderSetName;
    PArray<PString> m_shaderNames;

    u8* m_groups = nullptr;
    u8* m_seconds = nullptr;
    u8* m_thirds = nullptr;
    u8* m_verticesA = nullptr;
    u16* m_indicesA = nullptr;
    u8* m_verticesB = nullptr;
    u16* m_indicesB = nullptr;
    u8* m_skinVertices = nullptr;
    u16* m_skinPolys = nullptr;
    u16* m_shadowVertices = nullptr; // filled by the platform's model

protected:
    bool ReadStaticHeader(PRTStreamReader& in);
    bool ReadSkinnedBody(PRTStreamReader& in);
    void FreeArrays();

    // The primitive-type word as the file gave it, written back unchanged.
    u32 m_filePrimitiveType = 0;
};
