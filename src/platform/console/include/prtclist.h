// Render command lists: the recorder methods that append RTCL records into a list's memory,
// the stored (compiled) form that model files carry, and the per-viewport frame lists.
#pragma once

#include "pmatrix.h"
#include "prtclops.h"
#include "ptypes.h"

#include <vector>

class PAllocator;
class PFile;

// Flag bit 0 of a list: its records come from one compiled block.
constexpr u32 RTCL_FLAG_COMPILED = 0x1;

// Memory kinds of SetMemoryKind.
enum RTCLMemoryKind : u32
{
    RTCL_MEMORY_NONE = 0,
    RTCL_MEMORY_PAGED_8K = 1,
    RTCL_MEMORY_FRAME = 2,
    RTCL_MEMORY_PAGED_32K = 5,
    RTCL_MEMORY_PAGED_128K = 6
};

// The 48-byte texture descriptor of RTCL_OP_TEXTURE_INL in its stored 32-bit layout
// (word 5 format word, pixel byte count in bits 8 and up), with the pixel address beside it.
struct RTCLInlineTexture
{
    u32 words[12] = {};
    const void* pixels = nullptr;

    u32 PixelBytes() const { return words[5] >> 8; }
};

// An owned heap block with a chosen alignment (the stored form of a compiled list).
class RTCLBlock
{
public:
    RTCLBlock() = default;
    RTCLBlock(const RTCLBlock&) = delete;
    RTCLBlock& operator=(const RTCLBlock&) = delete;
    RTCLBlock(RTCLBlock&& other) noexcept { *this = static_cast<RTCLBlock&&>(other); }
    RTCLBlock& operator=(RTCLBlock&& other) noexcept;
    ~RTCLBlock() { Reset(); }

    // Zero-filled; false for a bad alignment (a power of two up to 256 is taken).
    bool Allocate(u32 size, u32 alignment);
    void Reset();
    u8* Data() const { return m_data; }
    u32 Size() const { return m_size; }

private:
    u8* m_data = nullptr;
    u32 m_size = 0;
    u32 m_alignment = 0;
};

class PRTCList
{
public:
    PRTCList();
    explicit PRTCList(u32 memoryKind);
    PRTCList(const PRTCList&) = delete;
    PRTCList& operator=(const PRTCList&) = delete;
    virtual ~PRTCList();

    virtual void SetMemoryKind(u32 kind);
    virtual u32 GetByteSize() const { return m_byteTotal; }
    virtual RTCLWord* GetFirstOp() const { return m_first; }
    // Reads a stored block (u32 byte size, then the block) and makes its records walkable.
    // False, with the list left empty, when the stream is short or the block does not check.
    virtual bool Load(PFile* stream, u32 alignment);
    virtual void Clear();
    virtual void* Alloc(u32 size, u32 alignment);
    virtual void Close() { m_closed = 1; }
    virtual void Open() { m_closed = 0; }
    virtual bool IsClosed() const { return m_closed != 0; }
    virtual bool GetVertexData(const void*& data, u32& count) const;

    virtual void EndList();
    virtual void ShaderTable(RTCLValue table);
    virtual void ModelShader(RTCLValue a);
    virtual void Shader(RTCLValue shader);
    virtual void VertShader(RTCLValue a);
    virtual void PixelShader(RTCLValue a);
    virtual void ShaderParameterMatrix(u32 reg, const f32* matrix);
    virtual void ShaderParameterVec3(u32 reg, const f32* vector);
    virtual void ShaderParameter(u32 reg, f32 x, f32 y, f32 z, f32 w);
    virtual void Texture(u32 flags, RTCLValue handle, RTCLValue texture);
    virtual void TextureInl(const RTCLInlineTexture* descriptor);
    virtual void LoadMat(const f32* matrix, u32 kind);
    virtual void LoadMatSet(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void LoadMatStack(RTCLValue a, RTCLValue b);
    virtual void LoadMatInd(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d);
    virtual void Custom(RTCLValue a, RTCLValue b);
    virtual void AddList(const PRTCList* list);
    virtual void TextureState(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void Light(RTCLValue light);
    virtual void ProjectedShadow(RTCLValue a);
    virtual void ProjectedShadowProj(RTCLValue a);
    virtual void Unused1(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void Unused2(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void LineList(RTCLValue data, u32 format, u32 count);
    virtual void LineStrip(RTCLValue data, u32 format, u32 count);
    virtual void PointList(RTCLValue data, u32 format, u32 count);
    virtual void TriFan(RTCLValue data, u32 format, u32 count, u32 stride);
    virtual void TriStrip(RTCLValue data, u32 format, u32 count, RTCLValue d);
    virtual void TriList(RTCLValue data, u32 format, u32 count, u32 stride);
    virtual void VertexList(RTCLValue data, u32 format, u32 count);
    virtual void IndexList(RTCLValue indices, u32 base);
    virtual void TriListInd(RTCLValue indices, u32 triangles);
    virtual void TriStripInd(RTCLValue indices, u32 count);
    virtual void TriListOffset(RTCLValue a, u32 format, u32 count);
    virtual void PointListOffset(RTCLValue a, u32 format, u32 count);
    virtual void IQuadOffset(RTCLValue a, u32 format, u32 count);
    virtual void TriStripOffset(RTCLValue a, u32 format, u32 count);
    virtual void VBlendStripOffset(RTCLValue a, u32 format, u32 count);
    virtual void TriListOffsetInd(RTCLValue a, RTCLValue b);
    virtual void TriStripOffsetInd(RTCLValue a, i32 count);
    virtual void LineListOffsetInd(RTCLValue a, i32 count);
    virtual void WeightedModel(RTCLValue a);
    virtual void WeightedModelBase(RTCLValue a, u8 b);
    virtual void GeometryParticles(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void BillboardParticles(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void PrimitiveObjectGroup(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void PrimitiveShaderGroup(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void PrimitiveGroup(RTCLValue a, RTCLValue b);
    virtual void PrimitiveObject(RTCLValue a, RTCLValue b, RTCLValue c, u8 d);
    virtual void RenderStateSwapped(RTCLValue value, RTCLValue kind, RTCLValue a);
    virtual void RenderState(RTCLValue a, RTCLValue value, RTCLValue kind);
    virtual void FogMode(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d);
    virtual void VBlendSet2(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void SpriteList(const void* quads, u32 format, u32 count, u8 flag);
    virtual void AlphaBlend(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d, RTCLValue e,
                            RTCLValue f);
    virtual void AlphaFunction(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void ClearBuffer(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d);
    virtual void MultisampleMode(RTCLValue a);
    virtual void LightBlendFunc(RTCLValue a, RTCLValue b);
    virtual void NormalSpecularMap(RTCLValue a, RTCLValue b, RTCLValue c);
    virtual void UpdateVertexBuffer(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d, RTCLValue e,
                                    RTCLValue f);
    virtual void Quad(const void* vertices);
    virtual void QuadList(const void* quads, u32 count);

    // A record of `words` words with word 0 = opcode and a zero link, chained after the
    // last record; null when the list has no memory or the memory is exhausted.
    virtual RTCLWord* AllocOp(u32 opcode, u32 words);

    void TexturePalette(RTCLValue a, RTCLValue b);
    void TextureFilterMode(RTCLValue texture, u32 minFilter, u32 magFilter);
    void TextureUpdate(RTCLValue texture, u32 width, u32 height, const void* pixels);

    // Compiled lists only: u32 byte total, then the stored block. Writes nothing otherwise.
    bool Save(PFile* stream) const;
    // Clears `other` and gives it a copy of this list's stored block.
    bool CopyTo(PRTCList& other) const;

    u32 GetFlags() const { return m_flags; }
    u32 GetOpCount() const { return m_opCount; }
    RTCLWord* GetLastOp() const { return m_last; }
    u32 GetMemoryKind() const { return m_memoryKind; }
    PAllocator* GetMemory() const { return m_memory; }
    bool IsCompiled() const { return (m_flags & RTCL_FLAG_COMPILED) != 0; }
    // The stored 32-bit block of a compiled list (byte offsets, never relocated).
    const u8* GetStoredBlock() const { return m_stored.Data(); }
    u32 GetStoredSize() const { return m_stored.Size(); }

    static u32 GetOpSize(u32 opcode);
    static const char* GetOpName(u32 opcode);
    static RTCLFixup GetOpFixup(u32 opcode);
    static RTCLHandler GetOpHandler(u32 opcode);
    static RTCLLoader GetOpLoader(u32 opcode);
    static const char* GetOpExecName(u32 opcode);
    static bool IsOpPrimitive(u32 opcode);
    static void SetOpHandler(u32 opcode, RTCLHandler handler);
    static void SetOpLoader(u32 opcode, RTCLLoader loader);

    // Walks the list through the execute table (see RTCLExecute).
    u32 Execute(RTCLExecContext& context, const RTCLHandler* handlers = nullptr) const;

protected:
    // Takes `block` as this list's stored form: checks it, lays out walkable records whose
    // links and data arguments are addresses, and marks the list compiled. False (list
    // emptied) when the block does not check.
    bool AdoptStoredBlock(RTCLBlock&& block);
    // Frees the compiled block and its walkable records.
    void DropCompiled();
    void AddBytes(u32 bytes) { m_byteTotal += bytes; }
    void SetLastVertexData(const void* data, u32 count)
    {
        m_lastVertexData = data;
        m_lastVertexCount = count;
    }
    // Forgets the records without touching the memory (used after a rewind or release).
    void ResetRecords();

    u32 m_byteTotal = 0;
    u32 m_lastVertexCount = 0;
    const void* m_lastVertexData = nullptr;
    u32 m_flags = 0;
    u32 m_opCount = 0;
    u8 m_closed = 0;
    RTCLWord* m_first = nullptr;
    RTCLWord* m_last = nullptr;
    PAllocator* m_memory = nullptr;
    u32 m_memoryKind = RTCL_MEMORY_NONE;
    RTCLBlock m_stored;               // stored block of a compiled list
    std::vector<RTCLWord> m_expanded; // walkable records of a compiled list
    std::vector<RTCLInlineTexture> m_inlineTextures;

private:
    void VertexOp(u32 opcode, RTCLValue data, u32 format, u32 count, u32 countWord, u32 words,
                  u32 dataBytes);
    void OffsetOp(u32 opcode, RTCLValue a, u32 format, u32 count);
};

// A viewport's frame list: recorded afresh every frame into frame memory.
class PRTViewCList : public PRTCList
{
public:
    PRTViewCList();
    ~PRTViewCList() override;

    // Rewinds the memory (pages kept) and forgets the records.
    virtual void Rewind();
    // Gives every page back and forgets the records.
    virtual void Release();

    // Identity until set.
    PMatrix& GetMatrix(u32 index) { return m_matrices[index]; }
    const PMatrix& GetMatrix(u32 index) const { return m_matrices[index]; }

private:
    u32 m_word0 = 0;
    alignas(16) PMatrix m_matrices[6];
    u32 m_words[2] = {0, 0};
};
