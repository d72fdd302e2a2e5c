// Loading .rtm models into buffer-pool slots, the load table's conversion of a static model's
// stored list, and the records that draw a model.
#include "pdxmodel.h"

#include "pdxbufferpool.h"
#include "pdxexec.h"
#include "pfile.h"
#include "pmatrix.h"
#include "pmemorytracker.h"
#include "prtclist.h"
#include "prtprimitivebatcher.h"
#include "prtresource.h"
#include "pvector.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
// Turns an .rtm stream into geometry held in buffer-pool slots, and records the commands that draw
// it. A static model's stored list is replayed record by record through a loader table, which
// uploads the data and writes matching draws into the model's own list. A skinned model's arrays
// are checked, uploaded into slot pairs A and B and then freed, so later draws name slots instead
// of memory. Slot 0 means no buffer throughout. The loaders reach the model being converted
// through two file-wide pointers, so only one conversion can be under way at a time.
constexpr u32 kShadowFormat = 17;
constexpr u32 kShadowWeightedFormat = 18;
constexpr u32 kShadowWeightedStride = 60;
// The flag is the last float of the 60-byte vertex: 56 + 4 = 60.
constexpr u32 kShadowFlagOffset = 56;
constexpr u32 kSetPositionsStride = 48;

const PMatrix g_identity;

// Slots made by the loaders of the conversion under way, given to its model afterwards.
std::vector<u32>* g_convertedVertexSlots = nullptr;
std::vector<u32>* g_convertedIndexSlots = nullptr;

// The index counts 32-bit words, not bytes, and is 64 bits wide so that 3 * g + 2 cannot wrap for
// a large group number. The copy lets the bytes have any alignment.
u32 Word(const u8* bytes, u64 index)
{
    u32 value;
    std::memcpy(&value, bytes + 4 * index, 4);
    return value;
}

// An unknown format answers 0. The bounds checks in BuildShadowVertices and SetPositions then see
// a buffer of 0 bytes and write nothing.
u32 Stride(u32 format)
{
    const PDXVertexFormat* vf = PDXExec::VertexFormat(format);
    return vf != nullptr ? vf->stride : 0;
}

// Slot 0 stands for a buffer that was not made and must not be released later. The list is null
// when no conversion is under way.
void Keep(std::vector<u32>* slots, u32 slot)
{
    if (slot != 0 && slots != nullptr)
        slots->push_back(slot);
}

int LoadMatInd(RTCLWord* r, PRTCList* target)
{
    target->LoadMatInd(r[2], r[3], r[4], r[5]);
    return 1;
}

// The vertex records become draws from a vertex buffer made from their data.
template <u32 Op> int VertexData(RTCLWord* r, PRTCList* target)
{
    const u32 format = RTCLArg(r, 3);
    // Every vertex the stored data holds; the recorders below write the count word back.
    const u32 count = static_cast<u32>(RTCLDataCount(Op, RTCLArg(r, 4)));
    // Without a pool, or when the buffer cannot be made, the slot is 0 and the draw is still
    // recorded, so the converted list keeps its sequence of records.
    const u32 slot = g_bufferPool != nullptr
                         ? g_bufferPool->CreateVertexBuffer(count, format, RTCLPtr<void>(r, 2))
                         : 0;
    // Noted here so that ReleaseSlots can give the buffer back; the converted list does not
    // release it.
    Keep(g_convertedVertexSlots, slot);
    const u32 stride = Stride(format);
    // Op is a template argument, so each instance takes one fixed branch. The default serves the
    // strip, the one other operation InstallLoaders registers with this template.
    switch (Op)
    {
    case RTCL_OP_VERTEXLIST:
        target->VertexList(slot, format, count);
        break;
    case RTCL_OP_TRILIST:
        target->TriList(slot, format, count, stride);
        break;
    case RTCL_OP_TRIFAN:
        target->TriFan(slot, format, count, stride);
        break;
    default:
        target->TriStrip(slot, format, count, stride);
        break;
    }
    return 1;
}

int ModelShader(RTCLWord* r, PRTCList* target)
{
    target->ModelShader(r[2]);
    return 1;
}

int Shader(RTCLWord* r, PRTCList* target)
{
    target->Shader(r[2]);
    return 1;
}

// Uploads the indices and records the draw with the new slot. The two forms differ in what they
// pass on: a triangle list keeps the stored count n, while a strip is given the number of indices
// the data holds.
template <u32 Op> int IndexData(RTCLWord* r, PRTCList* target)
{
    const u32 n = RTCLArg(r, 3);
    // Every index the stored data holds (what the stored list's check allows): read no more.
    const u64 indices = RTCLDataCount(Op, n);
    // The limit keeps the cast to 32 bits from cutting the count; a larger run gets slot 0 and no
    // buffer.
    const u32 slot =
        g_bufferPool != nullptr && indices <= 0xFFFFFFFFull
            ? g_bufferPool->CreateIndexBuffer(static_cast<u32>(indices), RTCLPtr<void>(r, 2))
            : 0;
    Keep(g_convertedIndexSlots, slot);
    if (Op == RTCL_OP_TRILIST_IND)
        target->TriListInd(slot, n);
    else
        target->TriStripInd(slot, static_cast<u32>(indices));
    return 1;
}

// Carries no vertex or index data, so its arguments are copied and no slot is made.
int TriListOffset(RTCLWord* r, PRTCList* target)
{
    target->TriListOffset(r[2], RTCLArg(r, 3), RTCLArg(r, 4));
    return 1;
}

// The slot is zeroed through the reference even when the pool is already gone, so releasing twice
// does nothing the second time.
void ReleaseVertexSlot(u32& slot)
{
    if (slot != 0 && g_bufferPool != nullptr)
        g_bufferPool->ReleaseVertexBuffer(slot);
    slot = 0;
}

void ReleaseIndexSlot(u32& slot)
{
    if (slot != 0 && g_bufferPool != nullptr)
        g_bufferPool->ReleaseIndexBuffer(slot);
    slot = 0;
}

// Only for memory that came from the global tracker. The pointer is cleared, which makes a
// repeated call harmless and lets later null tests see that the array is gone.
template <typename T> void FreeTracked(T*& p)
{
    if (p != nullptr)
        PMemoryTracker::Global().Free(p);
    p = nullptr;
}

// Indices of a run that all name one of `vertices` vertices.
bool IndicesWithin(const u16* indices, u32 count, u32 vertices)
{
    // A count of 0 answers true without touching the pointer, so a null array passes with it. With
    // 0 vertices, any index at all fails.
    for (u32 i = 0; i < count; ++i)
        if (indices[i] >= vertices)
            return false;
    return true;
}
} // namespace

PRTResource* PDXCreateModel()
{
    return new (std::nothrow) PDXModel;
}

PDXModel::~PDXModel()
{
    ReleaseSlots();
}

// Gives back the skinned slots and those made by a conversion. It can run on an empty model or
// twice in a row, since each slot is zeroed and both vectors are emptied.
void PDXModel::ReleaseSlots()
{
    ReleaseVertexSlot(m_vertexSlotA);
    ReleaseIndexSlot(m_indexSlotA);
    ReleaseVertexSlot(m_vertexSlotB);
    ReleaseIndexSlot(m_indexSlotB);
    for (u32& slot : m_convertedVertexSlots)
        ReleaseVertexSlot(slot);
    for (u32& slot : m_convertedIndexSlots)
        ReleaseIndexSlot(slot);
    m_convertedVertexSlots.clear();
    m_convertedIndexSlots.clear();
}

// The table belongs to PRTCList and is shared by all models, so it is filled once. An operation
// that has no loader there is dropped by ConvertCommandList, so a new stored record type needs an
// entry here to survive loading.
void PDXModel::InstallLoaders()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    PRTCList::SetOpLoader(RTCL_OP_LOADMAT_IND, LoadMatInd);
    PRTCList::SetOpLoader(RTCL_OP_VERTEXLIST, VertexData<RTCL_OP_VERTEXLIST>);
    PRTCList::SetOpLoader(RTCL_OP_TRILIST, VertexData<RTCL_OP_TRILIST>);
    PRTCList::SetOpLoader(RTCL_OP_TRIFAN, VertexData<RTCL_OP_TRIFAN>);
    PRTCList::SetOpLoader(RTCL_OP_TRISTRIP, VertexData<RTCL_OP_TRISTRIP>);
    PRTCList::SetOpLoader(RTCL_OP_MODELSHADER, ModelShader);
    PRTCList::SetOpLoader(RTCL_OP_SHADER, Shader);
    PRTCList::SetOpLoader(RTCL_OP_TRILIST_IND, IndexData<RTCL_OP_TRILIST_IND>);
    PRTCList::SetOpLoader(RTCL_OP_TRISTRIP_IND, IndexData<RTCL_OP_TRISTRIP_IND>);
    PRTCList::SetOpLoader(RTCL_OP_TRILIST_OFFSET, TriListOffset);
}

// A null path or a file that cannot be opened returns before LoadStream, so whatever the model
// held stays as it was. Once the stream is being read, a failure empties the model.
bool PDXModel::LoadFile(const char* path)
{
    if (path == nullptr)
        return false;
    PFile file;
    if (!file.Open(path, PFile::MODE_RB))
        return false;
    const bool ok = LoadStream(&file);
    if (file.IsOpen())
        file.Close();
    return ok;
}

// The old slots go first, because the new load overwrites the members that name them. A failed
// read may already have made some buffers or filled some arrays, so the same two steps run again
// and leave nothing half loaded.
bool PDXModel::LoadStream(PFile* stream)
{
    ReleaseSlots();
    Reset();
    const bool ok = ReadBody(stream);
    if (!ok)
    {
        ReleaseSlots();
        Reset();
    }
    return ok;
}

// Follows the order of the stream: the flags come first because they decide which layout follows.
// A static model then has its header and its command list; the textures named in the header are
// loaded between the two.
bool PDXModel::ReadBody(PFile* stream)
{
    if (!ReadFlags(stream))
        return false;
    if (IsSkinned())
        return LoadSkinned(stream);
    if (!ReadStaticHeader(stream))
        return false;
    LoadTextures();
    return ConvertCommandList(stream);
}

void PDXModel::LoadTextures()
{
    if (g_textureManager == nullptr)
        return;
    // String i is paired with entry i of m_u32s. With three names and two entries, all three
    // textures are loaded but only the first two are put in place of a shader.
    for (u32 i = 0; i < m_strings.Count(); ++i)
    {
        const u32 texture = g_textureManager->LoadByName(m_strings[i].CStr());
        // A texture name without its file reference leaves the elements as they are.
        if (i < m_u32s.Count())
            ReplaceShader(m_u32s[i], texture);
    }
}

// Loads the stored list into a temporary and lets each record's loader write its replacement into
// m_commandList. The temporary dies on return, so a loader must not leave a pointer to its data in
// the target.
bool PDXModel::ConvertCommandList(PFile* stream)
{
    InstallLoaders();
    PRTCList stored(RTCL_MEMORY_PAGED_8K);
    if (!stored.Load(stream, 4))
        return false;
    // Cleared only after the stored list has loaded, so a failed load leaves the earlier commands
    // alone.
    m_commandList.Clear();
    // A loader receives only the record and the target list, so the model's slot vectors are
    // handed over through these globals.
    g_convertedVertexSlots = &m_convertedVertexSlots;
    g_convertedIndexSlots = &m_convertedIndexSlots;
    for (RTCLWord* r = stored.GetFirstOp(); r != nullptr; r = RTCLNext(r))
    {
        if (const RTCLLoader loader = PRTCList::GetOpLoader(RTCLArg(r, 0)))
            loader(r, &m_commandList);
    }
    // Reset so that a loader run later cannot append to this model's vectors, which may no longer
    // exist.
    g_convertedVertexSlots = nullptr;
    g_convertedIndexSlots = nullptr;
    return true;
}

// The order matters: the check reads the index and polygon arrays before anything is uploaded, and
// UploadBuffers frees most of them. When an upload fails, slots already made stay in the members
// for ReleaseSlots.
bool PDXModel::LoadSkinned(PFile* stream)
{
    return PRTModel::LoadSkinned(stream) && Consistent() && UploadBuffers();
}

bool PDXModel::Consistent() const
{
    if ((m_groupCount != 0 && m_groups == nullptr) ||
        (m_indexCountA != 0 && m_indicesA == nullptr) ||
        (m_indexCountB != 0 && m_indicesB == nullptr) ||
        (m_skinPolyCount != 0 && m_skinPolys == nullptr))
        return false;
    // A group is three words, of which the second is its first index and the third its primitive
    // count. Four primitives use 12 indices as a triangle list and 6 in the other types; none use
    // 0, not 2. The sums are 64-bit, so huge stored values cannot wrap round and pass.
    for (u32 g = 0; g < m_groupCount; ++g)
    {
        const u64 start = Word(m_groups, 3ull * g + 1);
        const u64 primitives = Word(m_groups, 3ull * g + 2);
        const u64 used = m_primitiveType == PRIM_TRIANGLE_LIST ? 3 * primitives
                         : primitives != 0                     ? primitives + 2
                                                               : 0;
        if (start + used > m_indexCountA)
            return false;
    }
    if (!IndicesWithin(m_indicesA, m_indexCountA, m_vertexCountA) ||
        !IndicesWithin(m_indicesB, m_indexCountB, m_vertexCountB))
        return false;
    // Polygon corners name skin vertices when the model has them.
    if (m_skinVertexCount != 0)
    {
        // A polygon is six 16-bit values, and only the first three are corners.
        for (u32 p = 0; p < m_skinPolyCount; ++p)
            if (!IndicesWithin(m_skinPolys + 6 * p, 3, m_skinVertexCount))
                return false;
    }
    return true;
}

bool PDXModel::UploadBuffers()
{
    PDXBufferPool* pool = g_bufferPool;
    // A model without vertices and indices loads even when there is no pool.
    const bool needed =
        m_vertexCountA != 0 || m_indexCountA != 0 || m_vertexCountB != 0 || m_indexCountB != 0;
    if (needed && pool == nullptr)
        return false;
    // Both helpers store the new slot and test it in one expression. A count of 0 passes and
    // leaves the slot at 0; a nonzero count that yields slot 0 is a failure.
    const auto vertices = [pool](u32& slot, u32 count, u32 format, const u8* data)
    { return count == 0 || (slot = pool->CreateVertexBuffer(count, format, data)) != 0; };
    const auto indices = [pool](u32& slot, u32 count, const u16* data)
    { return count == 0 || (slot = pool->CreateIndexBuffer(count, data)) != 0; };
    if (!vertices(m_vertexSlotA, m_vertexCountA, m_vertexFormatA, m_verticesA) ||
        !indices(m_indexSlotA, m_indexCountA, m_indicesA) ||
        !vertices(m_vertexSlotB, m_vertexCountB, m_vertexFormatB, m_verticesB) ||
        !indices(m_indexSlotB, m_indexCountB, m_indicesB))
        return false;
    // The geometry lives in the pool from now on.
    FreeTracked(m_verticesA);
    FreeTracked(m_indicesA);
    FreeTracked(m_verticesB);
    FreeTracked(m_indicesB);
    // Has to follow the upload, because it writes flags into the vertices of slot B.
    if (m_skinPolyCount != 0)
        BuildShadowVertices();
    return true;
}

// Writes a pair of 16-bit values for each polygon corner, the polygon number and the vertex it
// names, which makes 12 bytes a polygon. Polygon 2 with corners 5, 7 and 9 becomes 2,5, 2,7, 2,9.
// The vertices named are also flagged with 1.0 in buffer B. If the array cannot be made, the load
// still succeeds.
void PDXModel::BuildShadowVertices()
{
    FreeTracked(m_shadowVertices);
    if (m_skinPolys == nullptr || m_skinPolyCount == 0)
        return;
    const u64 bytes = static_cast<u64>(m_skinPolyCount) * 12;
    if (bytes > 0xFFFFFFFFull)
        return;
    m_shadowVertices = static_cast<u16*>(
        PMemoryTracker::Global().Alloc(static_cast<u32>(bytes), 4, 523, "pdxmodel"));
    if (m_shadowVertices == nullptr)
        return;
    // If the lock fails the pairs are still written and only the flags are skipped.
    u8* vertices = g_bufferPool != nullptr && m_vertexSlotB != 0
                       ? static_cast<u8*>(g_bufferPool->LockVertexBuffer(m_vertexSlotB, 0, 0))
                       : nullptr;
    const u64 vertexBytes = static_cast<u64>(m_vertexCountB) * Stride(m_vertexFormatB);
    for (u32 p = 0; p < m_skinPolyCount; ++p)
    {
        const u16* corners = m_skinPolys + 6 * p;
        u16* out = m_shadowVertices + 6 * p;
        for (u32 k = 0; k < 3; ++k)
        {
            out[2 * k] = static_cast<u16>(p);
            out[2 * k + 1] = corners[k];
            // Only corners that fall inside buffer B are marked.
            const u64 at = static_cast<u64>(corners[k]) * kShadowWeightedStride;
            // Corner 2 starts at byte 120 and its flag lies at 176, so the buffer must hold at
            // least 180 bytes.
            if (vertices != nullptr && at + kShadowWeightedStride <= vertexBytes)
            {
                const f32 one = 1.0f;
                std::memcpy(vertices + at + kShadowFlagOffset, &one, 4);
            }
        }
    }
    if (vertices != nullptr)
        g_bufferPool->UnlockVertexBuffer(m_vertexSlotB);
}

// A static model adds its converted list. A skinned one is drawn by its flags: DRAW_1 is tested
// first and wins when both are set, and with neither nothing is recorded.
void PDXModel::AddToList(PRTCList* list)
{
    if (list == nullptr)
        return;
    if (!IsSkinned())
    {
        // The converted list is recorded behind an ADDLIST, which draws nothing.
        list->AddList(&m_commandList);
    }
    else if (m_flags & RTMODEL_SKINNED_DRAW_1)
    {
        list->IndexList(m_indexSlotA, 0);
        list->VertexList(m_vertexSlotA, m_vertexFormatA, m_vertexCountA);
        list->PrimitiveShaderGroup(m_primitiveType, m_groups, m_groupCount);
    }
    else if (m_flags & RTMODEL_SKINNED_DRAW_2)
    {
        list->LoadMat(g_identity.m, 1);
        list->WeightedModel(this);
    }
}

// Records the skinned geometry without its groups, as one run over the whole of index buffer A.
// Static models add nothing.
void PDXModel::AddGeometryToList(PRTCList* list)
{
    if (list == nullptr || !IsSkinned())
        return;
    if (m_flags & RTMODEL_SKINNED_DRAW_1)
    {
        // 36 indices give 12 triangles as a list and 34 primitives otherwise. The test for at
        // least 2 keeps the unsigned subtraction from wrapping.
        const u32 n = m_primitiveType == PRIM_TRIANGLE_LIST ? m_indexCountA / 3
                      : m_indexCountA >= 2                  ? m_indexCountA - 2
                                                            : 0;
        list->IndexList(m_indexSlotA, 0);
        list->VertexList(m_vertexSlotA, m_vertexFormatA, m_vertexCountA);
        list->PrimitiveObject(m_primitiveType, 0, n, 1);
    }
    else if (m_flags & RTMODEL_SKINNED_DRAW_2)
    {
        list->LoadMat(g_identity.m, 1);
        list->WeightedModelBase(this, 0);
    }
}

// Draws from the B buffers, and records nothing when either of them is empty.
void PDXModel::AddShadowToList(PRTCList* list, const void* lightData)
{
    if (list == nullptr || !IsSkinned() || m_indexCountB == 0 || m_vertexCountB == 0)
        return;
    if (m_flags & RTMODEL_SKINNED_DRAW_1)
    {
        list->IndexList(m_indexSlotB, 0);
        list->VertexList(m_vertexSlotB, kShadowFormat, m_vertexCountB);
        list->PrimitiveObject(PRIM_TRIANGLE_LIST, 0, m_indexCountB / 3, 1);
    }
    else if (m_flags & RTMODEL_SKINNED_DRAW_2)
    {
        // The update is recorded ahead of the draw that uses the buffer. Its count is one per
        // corner pair made by BuildShadowVertices, so 100 polygons give 300.
        if (lightData != nullptr)
            list->UpdateVertexBuffer(m_vertexSlotB, kShadowWeightedFormat, m_shadowVertices,
                                     lightData, 44, 3 * m_skinPolyCount);
        list->LoadMat(g_identity.m, 1);
        list->WeightedModelBase(this, 0);
    }
}

// Computes each skinned position as the weighted sum of the rest position moved by four bones. In
// a vertex the rest position is at byte 0, the result at 12, four weights at 24 and four bone
// numbers at 40. The rest position is never written, so every call starts from the same pose.
// Weights are used as stored: 0.75 and 0.25 on moved x values 4 and 8 give 5.
void PDXModel::SkinVertices(const f32* bones, f32* outNormals)
{
    if (bones == nullptr || m_skinVertices == nullptr || m_skinPolys == nullptr ||
        m_skinVertexCount == 0 || m_skinPolyCount == 0)
        return;
    for (u32 i = 0; i < m_skinVertexCount; ++i)
    {
        u8* v = m_skinVertices + static_cast<size_t>(i) * SKIN_VERTEX_BYTES;
        PVec3 rest;
        std::memcpy(&rest, v, 12);
        f32 weights[4];
        std::memcpy(weights, v + 24, 16);
        PVec3 sum{0, 0, 0};
        for (u32 k = 0; k < 4; ++k)
        {
            PMatrix bone;
            // Matrices are 16 floats apart. All four bone numbers are read even where the weight
            // is 0, so the caller's array must cover every number stored in the vertices.
            bone.Set(bones + 16 * static_cast<size_t>(v[40 + k]));
            PVec3 moved;
            bone.TransformPoint(moved, rest);
            sum.x += weights[k] * moved.x;
            sum.y += weights[k] * moved.y;
            sum.z += weights[k] * moved.z;
        }
        std::memcpy(v + 12, &sum, 12);
    }
    if (outNormals == nullptr)
        return;
    // One normal a polygon, the cross product of two edges of the skinned triangle, so outNormals
    // needs three floats for each. It is not scaled to unit length: corners (0,0,0), (1,0,0),
    // (0,1,0) give (0,0,1), and a triangle without area gives zeros.
    for (u32 p = 0; p < m_skinPolyCount; ++p)
    {
        const u16* corners = m_skinPolys + 6 * p;
        PVec3 c[3];
        for (u32 k = 0; k < 3; ++k)
            std::memcpy(&c[k],
                        m_skinVertices + static_cast<size_t>(corners[k]) * SKIN_VERTEX_BYTES + 12,
                        12);
        const PVec3 e1{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
        const PVec3 e2{c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
        f32* n = outNormals + 3 * static_cast<size_t>(p);
        n[0] = e1.y * e2.z - e1.z * e2.y;
        n[1] = e1.z * e2.x - e1.x * e2.z;
        n[2] = e1.x * e2.y - e1.y * e2.x;
    }
}

// Overwrites the positions of chosen vertices in slot A. Source entries are 8 floats apart and
// only the first three are copied; the rest of the vertex is kept. The target step is fixed at 48
// bytes, so A must use a vertex of that size.
void PDXModel::SetPositions(const u32* indices, const f32* positions, u32 count, void*)
{
    if (indices == nullptr || positions == nullptr || g_bufferPool == nullptr || m_vertexSlotA == 0)
        return;
    auto* vertices = static_cast<u8*>(g_bufferPool->LockVertexBuffer(m_vertexSlotA, 0, 0));
    if (vertices == nullptr)
        return;
    const u64 bytes = static_cast<u64>(m_vertexCountA) * Stride(m_vertexFormatA);
    for (u32 i = 0; i < count; ++i)
    {
        const u64 at = static_cast<u64>(indices[i]) * kSetPositionsStride;
        // With indices[i] = 2 the write goes to byte 96 and needs 144 bytes in the buffer; entries
        // outside it are skipped.
        if (at + kSetPositionsStride <= bytes)
            std::memcpy(vertices + at, positions + 8 * static_cast<size_t>(i), 12);
    }
    g_bufferPool->UnlockVertexBuffer(m_vertexSlotA);
}

// Limited to formats 0 and 1, whose first six floats are read as position and normal. Each vertex
// adds a white point at its position and a red one 10 units along the normal: (1,2,3) with normal
// (0,1,0) ends at (1,12,3). A null offset counts as zero.
void PDXModel::DrawNormals(const f32* offset)
{
    if ((m_vertexFormatA != 0 && m_vertexFormatA != 1) || g_bufferPool == nullptr ||
        m_vertexSlotA == 0)
        return;
    const auto* vertices =
        static_cast<const u8*>(g_bufferPool->LockVertexBuffer(m_vertexSlotA, 0, 0));
    if (vertices == nullptr)
        return;
    const f32 zero[3] = {0, 0, 0};
    const f32* o = offset != nullptr ? offset : zero;
    const u32 stride = Stride(m_vertexFormatA);
    PRTPrimitiveBatcher batcher;
    batcher.Begin(1);
    for (u32 i = 0; i < m_vertexCountA; ++i)
    {
        f32 v[6];
        std::memcpy(v, vertices + static_cast<size_t>(i) * stride, sizeof v);
        batcher.SetColour(0xFFFFFFFFu);
        batcher.Vertex(v[0] + o[0], v[1] + o[1], v[2] + o[2]);
        batcher.SetColour(0xFFFF0000u);
        batcher.Vertex(v[0] + o[0] + 10 * v[3], v[1] + o[1] + 10 * v[4], v[2] + o[2] + 10 * v[5]);
    }
    batcher.End();
    g_bufferPool->UnlockVertexBuffer(m_vertexSlotA);
}
