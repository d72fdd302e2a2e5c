// Command-list recording, the table lookups, the stored form of compiled lists and the
// frame lists.
#include "prtclist.h"

#include "pfendmemory.h"
#include "pfile.h"
#include "pnumeric.h"
#include "ppagedallocator.h"
#include "prtstream.h"
#include "prtvertex.h"

#include <cstring>
#include <initializer_list>
#include <new>

namespace
{

// Largest stored block a file may give.
constexpr u32 MAX_STORED_BLOCK = 64u * 1024 * 1024;

// Records an operation of `words` words whose argument words, from word 2 on, are `args` in
// order (the rest stay 0); a record the list cannot allocate is skipped.
void RecordArgs(PRTCList& list, u32 opcode, u32 words, std::initializer_list<RTCLValue> args)
{
    RTCLWord* r = list.AllocOp(opcode, words);
    if (r == nullptr)
        return;
    u32 at = 2;
    // Arguments that do not fit the record are dropped: with words = 4 only r[2] and r[3] are
    // filled.
    for (const RTCLValue& v : args)
        if (at < words)
            r[at++] = v.word;
}

u32 ReadU32(const u8* p)
{
    // Stored records may start at unaligned offsets, so the value is copied out instead of read
    // through a u32 pointer.
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RTCLBlock

RTCLBlock& RTCLBlock::operator=(RTCLBlock&& other) noexcept
{
    // Without this test a self-move would free the very memory it is about to take over.
    if (this != &other)
    {
        Reset();
        m_data = other.m_data;
        m_size = other.m_size;
        m_alignment = other.m_alignment;
        // The source is emptied so that only one block frees the memory. The address itself does
        // not change, and AdoptStoredBlock relies on that for the pointers it has made into the
        // block.
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_alignment = 0;
    }
    return *this;
}

// Gives up the old block before anything can fail, so false leaves the block empty. Alignments
// below 16 are raised to 16; others must be powers of two up to 256.
bool RTCLBlock::Allocate(u32 size, u32 alignment)
{
    Reset();
    if (alignment < 16)
        alignment = 16;
    if (!IsPowerOfTwo(alignment) || alignment > 256)
        return false;
    // One spare alignment unit keeps a zero-sized block a real allocation.
    m_data = static_cast<u8*>(::operator new(static_cast<size_t>(size) + alignment,
                                             std::align_val_t(alignment), std::nothrow));
    if (m_data == nullptr)
        return false;
    std::memset(m_data, 0, static_cast<size_t>(size) + alignment);
    // The spare unit is not counted, so Size() is what was asked for, and a size of 0 still comes
    // with a non-null pointer, which AdoptStoredBlock requires.
    m_size = size;
    m_alignment = alignment;
    return true;
}

void RTCLBlock::Reset()
{
    // Aligned delete must get the same alignment as the matching new, which is why m_alignment is
    // kept with the pointer.
    if (m_data != nullptr)
        ::operator delete(m_data, std::align_val_t(m_alignment));
    m_data = nullptr;
    m_size = 0;
    m_alignment = 0;
}

// ---------------------------------------------------------------------------------------------
// Construction and memory

PRTCList::PRTCList() : PRTCList(RTCL_MEMORY_PAGED_8K) {}

PRTCList::PRTCList(u32 memoryKind)
{
    SetMemoryKind(memoryKind);
}

PRTCList::~PRTCList()
{
    Clear();
    delete m_memory;
}

// Replaces the allocator that records are taken from. A compiled list survives this, since its
// chain lies in m_expanded and m_stored and not in m_memory.
void PRTCList::SetMemoryKind(u32 kind)
{
    // Records of the old memory go with it.
    if (!IsCompiled())
        ResetRecords();
    delete m_memory;
    m_memory = nullptr;
    m_memoryKind = kind;
    switch (kind)
    {
    case RTCL_MEMORY_PAGED_8K:
        m_memory = new PPagedAllocator(PPagedAllocator::PAGE_8K);
        m_memory->SetFill(1, 0);
        break;
    case RTCL_MEMORY_FRAME:
        m_memory = new PFendMemory;
        m_memory->SetFill(0, 0);
        break;
    case RTCL_MEMORY_PAGED_32K:
        m_memory = new PPagedAllocator(PPagedAllocator::PAGE_32K);
        m_memory->SetFill(1, 0);
        break;
    case RTCL_MEMORY_PAGED_128K:
        m_memory = new PPagedAllocator(PPagedAllocator::PAGE_128K);
        m_memory->SetFill(1, 0);
        break;
    default:
        // An unknown kind leaves m_memory null; Alloc then returns null and the recorders add no
        // records.
        m_memoryKind = RTCL_MEMORY_NONE;
        break;
    }
}

// Only forgets the chain and its totals; the memory behind it is the caller's to free or rewind.
// Clearing m_flags also drops the compiled mark, while m_closed is left alone.
void PRTCList::ResetRecords()
{
    m_first = nullptr;
    m_last = nullptr;
    m_byteTotal = 0;
    m_flags = 0;
    m_opCount = 0;
    m_lastVertexData = nullptr;
    m_lastVertexCount = 0;
}

// Frees what AdoptStoredBlock built. In a compiled list m_first and m_last point into m_expanded,
// so callers follow this with ResetRecords.
void PRTCList::DropCompiled()
{
    m_stored.Reset();
    m_expanded.clear();
    // clear() alone would keep the capacity, so the vector is also asked to give its storage back.
    m_expanded.shrink_to_fit();
    m_inlineTextures.clear();
    m_inlineTextures.shrink_to_fit();
}

void PRTCList::Clear()
{
    if (m_memory != nullptr)
        m_memory->FreeAll();
    DropCompiled();
    ResetRecords();
}

// Serves both the records and the matrix copies they point to, so the two share one lifetime.
void* PRTCList::Alloc(u32 size, u32 alignment)
{
    return m_memory != nullptr ? m_memory->Alloc(size, alignment) : nullptr;
}

// Both outputs are written even when the result is false, which means that the remembered count is
// zero.
bool PRTCList::GetVertexData(const void*& data, u32& count) const
{
    data = m_lastVertexData;
    count = m_lastVertexCount;
    return m_lastVertexCount != 0;
}

// Appends a zeroed record to the chain and returns it already linked, for the caller to fill in
// place. Word 0 is the opcode and word 1 the address of the next record, so fewer than two words
// cannot form a record.
RTCLWord* PRTCList::AllocOp(u32 opcode, u32 words)
{
    if (words < 2)
        return nullptr;
    auto* record = static_cast<RTCLWord*>(Alloc(words * sizeof(RTCLWord), alignof(RTCLWord)));
    if (record == nullptr)
        return nullptr;
    record[0] = opcode;
    record[1] = 0;
    for (u32 i = 2; i < words; ++i)
        record[i] = 0;
    // Counts four bytes a word, the width of the stored form, whatever sizeof(RTCLWord) is: a
    // five-word record adds 20.
    m_byteTotal += words * 4;
    ++m_opCount;
    // The old tail is linked forward; the new record's own link stays zero and so ends the chain.
    if (m_last != nullptr)
        m_last[1] = reinterpret_cast<RTCLWord>(record);
    else
        m_first = record;
    m_last = record;
    return record;
}

// ---------------------------------------------------------------------------------------------
// Recorders

void PRTCList::EndList()
{
    // Just an opcode and a link. Nothing here stops later calls from appending after it.
    AllocOp(RTCL_OP_ENDLIST, 2);
}

void PRTCList::ShaderTable(RTCLValue table)
{
    RecordArgs(*this, RTCL_OP_SHADERTABLE, 3, {table});
}

void PRTCList::ModelShader(RTCLValue a)
{
    RecordArgs(*this, RTCL_OP_MODELSHADER, 3, {a});
}

void PRTCList::Shader(RTCLValue shader)
{
    RecordArgs(*this, RTCL_OP_SHADER, 3, {shader});
}

void PRTCList::VertShader(RTCLValue a)
{
    RecordArgs(*this, RTCL_OP_VERTSHADER, 3, {a});
}

void PRTCList::PixelShader(RTCLValue a)
{
    RecordArgs(*this, RTCL_OP_PIXELSHADER, 3, {a});
}

// Word 2 tells the two forms of this operation apart: 2 means word 4 points to a matrix, 1 means
// words 4 to 7 hold the values themselves.
void PRTCList::ShaderParameterMatrix(u32 reg, const f32* matrix)
{
    RTCLWord* r = AllocOp(RTCL_OP_SHADER_PARAMETER, 8);
    if (r == nullptr)
        return;
    r[2] = 2;
    r[3] = reg;
    // The matrix is copied into the list's memory, so the caller's array need not outlive the
    // call.
    void* copy = Alloc(64, 16);
    if (copy != nullptr && matrix != nullptr)
        std::memcpy(copy, matrix, 64);
    r[4] = reinterpret_cast<RTCLWord>(copy);
    m_byteTotal += 64;
}

void PRTCList::ShaderParameterVec3(u32 reg, const f32* vector)
{
    RTCLWord* r = AllocOp(RTCL_OP_SHADER_PARAMETER, 8);
    if (r == nullptr)
        return;
    r[2] = 1;
    r[3] = reg;
    // A null vector records zeros, and word 7 is zero in either case.
    for (u32 i = 0; i < 3; ++i)
        r[4 + i] = vector != nullptr ? RTCLFloatWord(vector[i]) : 0;
    r[7] = 0;
}

void PRTCList::ShaderParameter(u32 reg, f32 x, f32 y, f32 z, f32 w)
{
    RTCLWord* r = AllocOp(RTCL_OP_SHADER_PARAMETER, 8);
    if (r == nullptr)
        return;
    r[2] = 1;
    r[3] = reg;
    r[4] = RTCLFloatWord(x);
    r[5] = RTCLFloatWord(y);
    r[6] = RTCLFloatWord(z);
    r[7] = RTCLFloatWord(w);
}

void PRTCList::Texture(u32 flags, RTCLValue handle, RTCLValue texture)
{
    RTCLWord* r = AllocOp(RTCL_OP_TEXTURE, 5);
    if (r == nullptr)
        return;
    // The words run handle, flags, texture, which differs from the parameter order.
    r[2] = handle.word;
    r[3] = flags;
    r[4] = texture.word;
}

// Keeps the descriptor's address, not a copy, so the descriptor and its pixels must stay alive
// while the recorded chain is in use, compiling included.
void PRTCList::TextureInl(const RTCLInlineTexture* descriptor)
{
    RTCLWord* r = AllocOp(RTCL_OP_TEXTURE_INL, 3);
    if (r == nullptr)
        return;
    r[2] = reinterpret_cast<RTCLWord>(descriptor);
    // 48 is the size of the descriptor words, the same amount CompileRecord appends ahead of any
    // pixels.
    m_byteTotal += 48 + (descriptor != nullptr ? descriptor->PixelBytes() : 0);
}

void PRTCList::LoadMat(const f32* matrix, u32 kind)
{
    RTCLWord* r = AllocOp(RTCL_OP_LOADMAT, 4);
    if (r == nullptr)
        return;
    // Copied for the same reason as in ShaderParameterMatrix: a reused or temporary source matrix
    // must not alter a record already made.
    void* copy = Alloc(64, 16);
    if (copy != nullptr && matrix != nullptr)
        std::memcpy(copy, matrix, 64);
    r[2] = reinterpret_cast<RTCLWord>(copy);
    r[3] = kind;
    m_byteTotal += 64;
}

void PRTCList::LoadMatSet(RTCLValue a, RTCLValue b, RTCLValue c)
{
    RecordArgs(*this, RTCL_OP_LOADMAT_SET, 5, {a, b, c});
}

void PRTCList::LoadMatStack(RTCLValue a, RTCLValue b)
{
    RecordArgs(*this, RTCL_OP_LOADMAT_STACK, 4, {a, b});
}

void PRTCList::LoadMatInd(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d)
{
    RecordArgs(*this, RTCL_OP_LOADMAT_IND, 6, {a, b, c, d});
}

void PRTCList::Custom(RTCLValue a, RTCLValue /*b*/)
{
    RecordArgs(*this, RTCL_OP_CUSTOM, 3, {a});
}

// Stores the other list's first record, not the list. Records appended to it later are reached
// through the links, but clearing it leaves this record pointing at freed memory, and a list that
// is empty now is recorded as null.
void PRTCList::AddList(const PRTCList* list)
{
    RTCLWord* r = AllocOp(RTCL_OP_ADDLIST, 3);
    if (r == nullptr)
        return;
    r[2] = reinterpret_cast<RTCLWord>(list != nullptr ? list->GetFirstOp() : nullptr);
    // A snapshot: growth of the other list after this call is not added.
    if (list != nullptr)
        m_byteTotal += list->GetByteSize();
}

void PRTCList::TextureState(RTCLValue a, RTCLValue b, RTCLValue c)
{
    RecordArgs(*this, RTCL_OP_TEXTURE_STATE, 5, {a, b, c});
}

void PRTCList::Light(RTCLValue light)
{
    RecordArgs(*this, RTCL_OP_LIGHT, 3, {light});
}

void PRTCList::ProjectedShadow(RTCLValue a)
{
    RecordArgs(*this, RTCL_OP_PROJECTED_SHADOW, 3, {a});
}

void PRTCList::ProjectedShadowProj(RTCLValue a)
{
    RecordArgs(*this, RTCL_OP_PROJECTED_SHADOW_PROJ, 3, {a});
}

void PRTCList::Unused1(RTCLValue, RTCLValue, RTCLValue) {}

void PRTCList::Unused2(RTCLValue, RTCLValue, RTCLValue) {}

// Common body of the vertex recorders. It keeps only the address of the data, so the vertices must
// outlive the recorded chain. It writes up to word 4, so words must be at least 5; anything beyond
// that stays zero.
void PRTCList::VertexOp(u32 opcode, RTCLValue data, u32 format, u32 count, u32 countWord, u32 words,
                        u32 dataBytes)
{
    RTCLWord* r = AllocOp(opcode, words);
    if (r == nullptr)
        return;
    r[2] = data.word;
    // countWord is passed apart from count because some operations store a derived number, as
    // TriFan does.
    r[3] = format;
    r[4] = countWord;
    (void)count;
    m_byteTotal += dataBytes;
}

// count is in vertices, not lines: 4 vertices of a 16-byte format add 64 bytes to the total.
void PRTCList::LineList(RTCLValue data, u32 format, u32 count)
{
    VertexOp(RTCL_OP_LINELIST, data, format, count, count, 5, count * RTVertexStride(format));
}

void PRTCList::LineStrip(RTCLValue data, u32 format, u32 count)
{
    VertexOp(RTCL_OP_LINESTRIP, data, format, count, count, 5, count * RTVertexStride(format));
}

void PRTCList::PointList(RTCLValue data, u32 format, u32 count)
{
    VertexOp(RTCL_OP_POINTLIST, data, format, count, count, 5, count * RTVertexStride(format));
}

void PRTCList::TriFan(RTCLValue data, u32 format, u32 count, u32 stride)
{
    // A stride of 0 means the format's own. An explicit stride only changes the byte total; it is
    // not written to the record.
    const u32 s = stride != 0 ? stride : RTVertexStride(format);
    // The record holds one less than the vertex count, so a fan of 6 vertices stores 5 while the
    // byte total still covers all 6.
    VertexOp(RTCL_OP_TRIFAN, data, format, count, count - 1, 5, count * s);
}

// Writes its own record because it has a sixth word, which VertexOp would leave at zero.
void PRTCList::TriStrip(RTCLValue data, u32 format, u32 count, RTCLValue d)
{
    RTCLWord* r = AllocOp(RTCL_OP_TRISTRIP, 6);
    if (r == nullptr)
        return;
    r[2] = data.word;
    r[3] = format;
    r[4] = count;
    r[5] = d.word;
    m_byteTotal += count * RTVertexStride(format);
}

void PRTCList::TriList(RTCLValue data, u32 format, u32 count, u32 stride)
{
    const u32 s = stride != 0 ? stride : RTVertexStride(format);
    VertexOp(RTCL_OP_TRILIST, data, format, count, count, 5, count * s);
}

// Also remembers the data and count as the answer for GetVertexData, until the list is reset or
// another recorder replaces them.
void PRTCList::VertexList(RTCLValue data, u32 format, u32 count)
{
    VertexOp(RTCL_OP_VERTEXLIST, data, format, count, count, 5, count * RTVertexStride(format));
    m_lastVertexData = reinterpret_cast<const void*>(data.word);
    m_lastVertexCount = count;
}

// Adds just the record's own 16 bytes to the total, since no index count is given here.
void PRTCList::IndexList(RTCLValue indices, u32 base)
{
    RecordArgs(*this, RTCL_OP_INDEXLIST, 4, {indices, base});
}

void PRTCList::TriListInd(RTCLValue indices, u32 triangles)
{
    RTCLWord* r = AllocOp(RTCL_OP_TRILIST_IND, 4);
    if (r == nullptr)
        return;
    r[2] = indices.word;
    // Counted in triangles, each taking three 2-byte indices: 10 triangles store 10 and add 60
    // bytes.
    r[3] = triangles;
    m_byteTotal += 6 * triangles;
}

void PRTCList::TriStripInd(RTCLValue indices, u32 count)
{
    RTCLWord* r = AllocOp(RTCL_OP_TRISTRIP_IND, 4);
    if (r == nullptr)
        return;
    r[2] = indices.word;
    // A strip makes two fewer triangles than it has indices: 10 indices store 8, while the byte
    // total counts all 10 as 20 bytes.
    r[3] = static_cast<u32>(count - 2);
    m_byteTotal += 2 * count;
}

// Shared by the offset recorders that take a format. The count is stored unchanged and the vertex
// bytes are added to the total just as for the pointer forms.
void PRTCList::OffsetOp(u32 opcode, RTCLValue a, u32 format, u32 count)
{
    VertexOp(opcode, a, format, count, count, 5, count * RTVertexStride(format));
}

void PRTCList::TriListOffset(RTCLValue a, u32 format, u32 count)
{
    OffsetOp(RTCL_OP_TRILIST_OFFSET, a, format, count);
}

void PRTCList::PointListOffset(RTCLValue a, u32 format, u32 count)
{
    OffsetOp(RTCL_OP_POINTLIST_OFFSET, a, format, count);
}

void PRTCList::IQuadOffset(RTCLValue a, u32 format, u32 count)
{
    OffsetOp(RTCL_OP_IQUAD_OFFSET, a, format, count);
}

void PRTCList::TriStripOffset(RTCLValue a, u32 format, u32 count)
{
    OffsetOp(RTCL_OP_TRISTRIP_OFFSET, a, format, count);
}

void PRTCList::VBlendStripOffset(RTCLValue a, u32 format, u32 count)
{
    OffsetOp(RTCL_OP_VBLEND_STRIP_OFFSET, a, format, count);
}

void PRTCList::TriListOffsetInd(RTCLValue a, RTCLValue b)
{
    RecordArgs(*this, RTCL_OP_TRILIST_OFFSET_IND, 4, {a, b});
}

// Stores triangles as TriStripInd does, 10 indices giving 8, but adds no index bytes to the total.
void PRTCList::TriStripOffsetInd(RTCLValue a, i32 count)
{
    RecordArgs(*this, RTCL_OP_TRISTRIP_OFFSET_IND, 4, {a, static_cast<u32>(count - 2)});
}

// Two indices make a line, so 10 store 5; the division drops an odd one, and 11 store 5 as well.
void PRTCList::LineListOffsetInd(RTCLValue a, i32 count)
{
    RecordArgs(*this, RTCL_OP_LINELIST_OFFSET_IND, 4, {a, static_cast<u32>(count / 2)});
}

void PRTCList::WeightedModel(RTCLValue a)
{
    RecordArgs(*this, RTCL_OP_WEIGHTED_MODEL, 3, {a});
}

void PRTCList::WeightedModelBase(RTCLValue a, u8 b)
{
    RecordArgs(*this, RTCL_OP_WEIGHTED_MODEL_BASE, 4, {a, b});
}

void PRTCList::GeometryParticles(RTCLValue a, RTCLValue b, RTCLValue c)
{
    RecordArgs(*this, RTCL_OP_GEOMTRY_PARTICLES, 5, {a, b, c});
}

// Differs from GeometryParticles in having a fourth argument word, recorded here as zero.
void PRTCList::BillboardParticles(RTCLValue a, RTCLValue b, RTCLValue c)
{
    RecordArgs(*this, RTCL_OP_BILLBOARD_PARTICLES, 6, {a, b, c, 0u});
}

void PRTCList::PrimitiveObjectGroup(RTCLValue a, RTCLValue b, RTCLValue c)
{
    RecordArgs(*this, RTCL_OP_PRIMITIVE_OBJECT_GROUP, 5, {a, b, c});
}

void PRTCList::PrimitiveShaderGroup(RTCLValue a, RTCLValue b, RTCLValue c)
{
    RecordArgs(*this, RTCL_OP_PRIMITIVE_SHADER_GROUP, 5, {a, b, c});
}

void PRTCList::PrimitiveGroup(RTCLValue a, RTCLValue b)
{
    RecordArgs(*this, RTCL_OP_PRIMITIVE_GROUP, 4, {a, b});
}

void PRTCList::PrimitiveObject(RTCLValue a, RTCLValue b, RTCLValue c, u8 d)
{
    RecordArgs(*this, RTCL_OP_PRIMITIVE_OBJECT, 6, {a, b, c, d});
}

// Only reorders its arguments, so both forms leave the same words in the record: a, value, kind.
void PRTCList::RenderStateSwapped(RTCLValue value, RTCLValue kind, RTCLValue a)
{
    RenderState(a, value, kind);
}

void PRTCList::RenderState(RTCLValue a, RTCLValue value, RTCLValue kind)
{
    RecordArgs(*this, RTCL_OP_RENDER_STATE, 5, {a, value, kind});
}

void PRTCList::FogMode(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d)
{
    RecordArgs(*this, RTCL_OP_FOG_MODE, 6, {a, b, c, d});
}

void PRTCList::VBlendSet2(RTCLValue a, RTCLValue b, RTCLValue c)
{
    RecordArgs(*this, RTCL_OP_VBLEND_SET2, 5, {a, b, c});
}

// The sprite data stays with the caller and must outlive the recorded chain; the flag goes to word
// 5, past the usual vertex words.
void PRTCList::SpriteList(const void* quads, u32 format, u32 count, u8 flag)
{
    RTCLWord* r = AllocOp(RTCL_OP_SPRITELIST, 6);
    if (r == nullptr)
        return;
    r[2] = reinterpret_cast<RTCLWord>(quads);
    r[3] = format;
    r[4] = count;
    r[5] = flag;
    m_byteTotal += count * RTVertexStride(format);
    m_lastVertexData = quads;
}

void PRTCList::AlphaBlend(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d, RTCLValue e,
                          RTCLValue f)
{
    RecordArgs(*this, RTCL_OP_ALPHA_BLEND, 8, {a, b, c, d, e, f});
}

void PRTCList::AlphaFunction(RTCLValue /*a*/, RTCLValue b, RTCLValue c)
{
    RecordArgs(*this, RTCL_OP_ALPHA_FUNCTION, 4, {b, c});
}

void PRTCList::ClearBuffer(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d)
{
    RecordArgs(*this, RTCL_OP_CLEAR_BUFFER, 6, {a, b, c, d});
}

void PRTCList::MultisampleMode(RTCLValue a)
{
    RecordArgs(*this, RTCL_OP_MULTISAMPLE_MODE, 3, {a});
}

void PRTCList::LightBlendFunc(RTCLValue a, RTCLValue b)
{
    RecordArgs(*this, RTCL_OP_LIGHT_BLEND_FUNC, 4, {a, b});
}

void PRTCList::NormalSpecularMap(RTCLValue a, RTCLValue b, RTCLValue c)
{
    RecordArgs(*this, RTCL_OP_NORMAL_SPECULAR_MAP, 5, {a, b, c});
}

void PRTCList::UpdateVertexBuffer(RTCLValue a, RTCLValue b, RTCLValue c, RTCLValue d, RTCLValue e,
                                  RTCLValue f)
{
    RecordArgs(*this, RTCL_OP_UPDATE_VERTEX_BUFFER, 8, {a, b, c, d, e, f});
}

// Keeps the address alone, and the byte total grows by the 12 bytes of the record, without the
// vertices.
void PRTCList::Quad(const void* vertices)
{
    RecordArgs(*this, RTCL_OP_QUAD, 3, {vertices});
}

void PRTCList::QuadList(const void* quads, u32 count)
{
    RecordArgs(*this, RTCL_OP_OUADLIST, 4, {quads, count});
}

void PRTCList::TexturePalette(RTCLValue a, RTCLValue b)
{
    RecordArgs(*this, RTCL_OP_TEXTURE_PALETTE, 4, {a, b});
}

void PRTCList::TextureFilterMode(RTCLValue texture, u32 minFilter, u32 magFilter)
{
    RecordArgs(*this, RTCL_OP_TEXTURE_FILTER_MODE, 5, {texture, minFilter, magFilter});
}

// The pixels are not copied, so they must still be there when the record is executed.
void PRTCList::TextureUpdate(RTCLValue texture, u32 width, u32 height, const void* pixels)
{
    RecordArgs(*this, RTCL_OP_TEXTURE_UPDATE, 6, {texture, width, height, pixels});
}

// ---------------------------------------------------------------------------------------------
// Table lookups

u32 PRTCList::GetOpSize(u32 opcode)
{
    return opcode < RTCL_OP_COUNT ? RTCLCompileTable[opcode].size : 0;
}

const char* PRTCList::GetOpName(u32 opcode)
{
    return opcode < RTCL_OP_COUNT ? RTCLCompileTable[opcode].name : nullptr;
}

RTCLFixup PRTCList::GetOpFixup(u32 opcode)
{
    return opcode < RTCL_OP_COUNT ? RTCLCompileTable[opcode].fixup : RTCL_FIXUP_NONE;
}

RTCLHandler PRTCList::GetOpHandler(u32 opcode)
{
    return opcode < RTCL_OP_COUNT ? RTCLExecTable[opcode].handler : nullptr;
}

RTCLLoader PRTCList::GetOpLoader(u32 opcode)
{
    // Rows 61 and up carry no loader.
    return opcode <= 60 ? RTCLLoadTable[opcode].loader : nullptr;
}

const char* PRTCList::GetOpExecName(u32 opcode)
{
    return opcode < RTCL_OP_COUNT ? RTCLExecTable[opcode].name : nullptr;
}

bool PRTCList::IsOpPrimitive(u32 opcode)
{
    return opcode < RTCL_OP_COUNT && RTCLExecTable[opcode].primitive != 0;
}

// The table is not held per list, so a new handler affects other lists that run through it too.
// Opcodes out of range are ignored.
void PRTCList::SetOpHandler(u32 opcode, RTCLHandler handler)
{
    if (opcode < RTCL_OP_COUNT)
        RTCLExecTable[opcode].handler = handler;
}

void PRTCList::SetOpLoader(u32 opcode, RTCLLoader loader)
{
    // The same limit as in GetOpLoader, so a loader that can be set can also be read back.
    if (opcode <= 60)
        RTCLLoadTable[opcode].loader = loader;
}

// Recorded and compiled lists run the same way, because AdoptStoredBlock rebuilds a chain of
// linked records. An empty list passes a null first record.
u32 PRTCList::Execute(RTCLExecContext& context, const RTCLHandler* handlers) const
{
    return RTCLExecute(m_first, context, handlers);
}

// ---------------------------------------------------------------------------------------------
// Stored form

namespace
{

struct StoredRecord
{
    // Counted in bytes from the start of the block.
    u32 offset;
    u32 end; // end of the record's extent (next record or block end)
};

// Data argument of a record: word index, byte length and where its data may start.
struct DataSpan
{
    // Zero means the record has no data; no real data argument can sit there, as word 0 is the
    // opcode.
    u32 word;
    // 64 bits wide, so that a large count from a file times its stride is not cut short before
    // ScanStored compares it with the extent.
    u64 length;
};

// Does no range check of its own; ScanStored has to prove that the record fits before its
// arguments are read.
u32 StoredWord(const u8* block, u32 recordOffset, u32 word)
{
    return ReadU32(block + recordOffset + 4 * word);
}

// The data a stored record refers to; false when the record is malformed.
bool StoredData(const u8* block, u32 offset, RTCLFixup fixup, u32 opcode, DataSpan& span)
{
    switch (fixup)
    {
    case RTCL_FIXUP_MATRIX:
        span = {2, 64};
        return true;
    case RTCL_FIXUP_INLINE_TEXTURE:
        span = {2, 48};
        return true;
    case RTCL_FIXUP_VERTEX_DATA:
    {
        const u32 format = StoredWord(block, offset, 3);
        // Checked before the stride lookup, since the format may come straight from a file.
        if (format >= RTVERTEX_COUNT)
            return false;
        span = {2, RTCLDataCount(opcode, StoredWord(block, offset, 4)) * RTVertexStride(format)};
        return true;
    }
    case RTCL_FIXUP_INDEX_DATA:
    {
        span = {2, RTCLDataCount(opcode, StoredWord(block, offset, 3)) * 2};
        return true;
    }
    default:
        span = {0, 0};
        return true;
    }
}

// Checks a stored block and lists its records; false for anything that does not hold.
bool ScanStored(const u8* block, u32 size, std::vector<StoredRecord>& records, u64& words)
{
    records.clear();
    words = 0;
    // An empty block is a valid list without records, which is what compiling an empty list
    // produces.
    if (size == 0)
        return true;
    u32 offset = 0;
    // Follows the links through the block. A link must be at least as long as its record, so the
    // offset rises on every pass and the walk ends even on damaged input.
    for (;;)
    {
        // The opcode and link must fit before they are read; the sum is 64-bit so that a large
        // offset cannot wrap around.
        if (static_cast<u64>(offset) + 8 > size)
            return false;
        const u32 opcode = StoredWord(block, offset, 0);
        if (opcode >= RTCL_OP_COUNT)
            return false;
        const RTCLFixup fixup = RTCLCompileTable[opcode].fixup;
        const u32 recordWords = RTCLCompileTable[opcode].size;
        if (fixup == RTCL_FIXUP_NONE || recordWords < 2)
            return false;
        const u32 recordBytes = recordWords * 4;
        // The argument words must lie inside the block before StoredData looks at them.
        if (static_cast<u64>(offset) + recordBytes > size)
            return false;
        const u32 link = StoredWord(block, offset, 1);
        // The last record has no link, so its extent runs to the end of the block.
        u64 end = size;
        if (link != 0)
        {
            end = static_cast<u64>(offset) + link;
            // A 20-byte record with link 16 would overlap its successor and is refused. So is link
            // 96 in a block of 100 bytes, as the next opcode and link would need bytes up to 104.
            if (link < recordBytes || end + 8 > size)
                return false;
        }
        DataSpan span;
        if (!StoredData(block, offset, fixup, opcode, span))
            return false;
        if (span.word != 0)
        {
            const u64 dataStart = static_cast<u64>(offset) + StoredWord(block, offset, span.word);
            // Data must begin after the record's own words and end within its extent, so it can
            // overlap neither its arguments nor the next record.
            if (dataStart < static_cast<u64>(offset) + recordBytes || dataStart + span.length > end)
                return false;
        }
        records.push_back({offset, static_cast<u32>(end)});
        // Summed up so that AdoptStoredBlock can size the expanded chain in one go.
        words += recordWords;
        if (link == 0)
            return true;
        offset = static_cast<u32>(end);
    }
}

} // namespace

// Turns a stored block, with its 32-bit words and relative offsets, into a chain of RTCLWord
// records with real pointers. The list is cleared first, so false leaves it empty, and the block
// then still belongs to the caller.
bool PRTCList::AdoptStoredBlock(RTCLBlock&& block)
{
    Clear();
    std::vector<StoredRecord> records;
    u64 words = 0;
    const u8* data = block.Data();
    const u32 size = block.Size();
    if (data == nullptr || !ScanStored(data, size, records, words))
        return false;

    u32 inlineCount = 0;
    for (const StoredRecord& rec : records)
        if (RTCLCompileTable[StoredWord(data, rec.offset, 0)].fixup == RTCL_FIXUP_INLINE_TEXTURE)
            ++inlineCount;
    // Both vectors get their final size before the loop, because the chain keeps addresses of
    // their elements and growth would move them.
    m_expanded.assign(static_cast<size_t>(words), 0);
    m_inlineTextures.resize(inlineCount);

    u32 at = 0;
    u32 inlineAt = 0;
    RTCLWord* previous = nullptr;
    for (const StoredRecord& rec : records)
    {
        const u32 opcode = StoredWord(data, rec.offset, 0);
        const RTCLFixup fixup = RTCLCompileTable[opcode].fixup;
        const u32 recordWords = RTCLCompileTable[opcode].size;
        RTCLWord* out = &m_expanded[at];
        at += recordWords;
        out[0] = opcode;
        // Word 1 is skipped: the stored link is a byte distance, and the pointer that replaces it
        // is set once the next record is reached.
        for (u32 i = 2; i < recordWords; ++i)
            out[i] = StoredWord(data, rec.offset, i);
        const u8* base = data + rec.offset;
        switch (fixup)
        {
        case RTCL_FIXUP_MATRIX:
        case RTCL_FIXUP_VERTEX_DATA:
        case RTCL_FIXUP_INDEX_DATA:
            // The offset counts from the record, not the block: a record at 96 with word 2 equal
            // to 32 has its data at byte 128.
            out[2] = reinterpret_cast<RTCLWord>(base + StoredWord(data, rec.offset, 2));
            break;
        case RTCL_FIXUP_INLINE_TEXTURE:
        {
            const u8* descriptor = base + StoredWord(data, rec.offset, 2);
            RTCLInlineTexture& texture = m_inlineTextures[inlineAt++];
            // The descriptor needs a real pixel pointer, which the stored form has no room for, so
            // its words are copied into an object the list owns.
            std::memcpy(texture.words, descriptor, 48);
            const u64 pixelsEnd = static_cast<u64>(descriptor - data) + 48 + texture.PixelBytes();
            // Pixels follow the 48 descriptor bytes only if they were inlined. When the record's
            // extent is too short to hold them, the pointer is null.
            texture.pixels = pixelsEnd <= rec.end ? descriptor + 48 : nullptr;
            out[2] = reinterpret_cast<RTCLWord>(&texture);
            break;
        }
        default:
            break;
        }
        // Restores the vertex data GetVertexData reports; with several such records the last one
        // wins.
        if (fixup == RTCL_FIXUP_VERTEX_DATA)
        {
            m_lastVertexData = reinterpret_cast<const void*>(out[2]);
            m_lastVertexCount = RTCLArg(out, 4);
        }
        if (previous != nullptr)
            previous[1] = reinterpret_cast<RTCLWord>(out);
        previous = out;
        if (m_first == nullptr)
            m_first = out;
    }
    m_last = previous;
    m_opCount = static_cast<u32>(records.size());
    // From here on the total is the exact block size, padding included, in place of the sum kept
    // while recording.
    m_byteTotal = size;
    m_flags |= RTCL_FLAG_COMPILED;
    // Moved last, after the records have been read through data. The move hands over the same
    // memory, so the pointers set above stay valid.
    m_stored = static_cast<RTCLBlock&&>(block);
    return true;
}

// Reads a 32-bit size followed by that many block bytes, the layout Save writes. The alignment
// should be no lower than the one given to Compile, since data was padded relative to the block's
// start.
bool PRTCList::Load(PFile* stream, u32 alignment)
{
    Clear();
    PRTStreamReader in(stream);
    u32 size = 0;
    // The size is tested against the limit and the stream before allocating, so a damaged file
    // cannot cause a huge allocation.
    if (!in.U32(size) || size > MAX_STORED_BLOCK || !in.CanRead(size))
        return false;
    RTCLBlock block;
    if (!block.Allocate(size, alignment) || !in.Read(block.Data(), size))
        return false;
    return AdoptStoredBlock(static_cast<RTCLBlock&&>(block));
}

bool PRTCList::Save(PFile* stream) const
{
    // Only the stored block can be written, because a recorded chain holds addresses that mean
    // nothing in a file.
    if (!IsCompiled() || stream == nullptr)
        return false;
    PRTStreamWriter out(stream);
    out.U32(m_stored.Size());
    out.Write(m_stored.Data(), m_stored.Size());
    return true;
}

// Makes a separate compiled list: the block is duplicated and its chain rebuilt, so neither list
// points into the other. A source that is not compiled gives false, but the target has been
// cleared by then.
bool PRTCList::CopyTo(PRTCList& other) const
{
    // Clearing the target would otherwise destroy the source.
    if (&other == this)
        return false;
    other.Clear();
    if (!IsCompiled())
        return false;
    RTCLBlock copy;
    if (!copy.Allocate(m_stored.Size(), 16))
        return false;
    if (m_stored.Size() != 0)
        std::memcpy(copy.Data(), m_stored.Data(), m_stored.Size());
    if (!other.AdoptStoredBlock(static_cast<RTCLBlock&&>(copy)))
        return false;
    // Set after adopting, because AdoptStoredBlock resets the target's flags.
    other.m_flags = m_flags;
    other.m_closed = m_closed;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Frame lists

PRTViewCList::PRTViewCList() : PRTCList(RTCL_MEMORY_FRAME) {}

PRTViewCList::~PRTViewCList()
{
    // The base destructor then clears the already emptied list once more and deletes the
    // allocator.
    Release();
}

// Empties the list for reuse by rewinding its memory, where Release frees it. Records and copies
// handed out before must not be used afterwards, including through an AddList record in another
// list.
void PRTViewCList::Rewind()
{
    if (m_memory != nullptr)
        m_memory->Rewind();
    DropCompiled();
    ResetRecords();
}

void PRTViewCList::Release()
{
    if (m_memory != nullptr)
        m_memory->FreeAll();
    DropCompiled();
    ResetRecords();
}
