// The .rtm model reader and writer.
#include "prtmodel.h"

#include "pfile.h"
#include "pmemorytracker.h"
#include "prtstream.h"
#include "prtvertex.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace
{

// Largest single array a file may give.
constexpr u64 MAX_ARRAY_BYTES = 256ull * 1024 * 1024;

// Returns null for 0 bytes as well as for too many, so a caller for whom an empty array is fine
// must skip it first. The upper limit also keeps the narrowing to u32 below from losing bits.
u8* TrackedAlloc(u64 bytes, u32 alignment, u32 line)
{
    if (bytes == 0 || bytes > MAX_ARRAY_BYTES)
        return nullptr;
    return static_cast<u8*>(
        PMemoryTracker::Global().Alloc(static_cast<u32>(bytes), alignment, line, "prtmodel"));
}

// Takes the pointer by reference and clears it, so freeing the same member twice does nothing the
// second time.
template <typename T> void TrackedFree(T*& p)
{
    if (p != nullptr)
        PMemoryTracker::Global().Free(p);
    p = nullptr;
}

// String: u32 length + 1, then the text and its NUL.
bool ReadString(PRTStreamReader& in, PString& out)
{
    u32 n = 0;
    // The length is checked before it is used, since the text goes into a fixed buffer on the
    // stack.
    if (!in.U32(n) || n > PRTModel::MAX_STRING_BYTES)
        return false;
    // A length of 0 is accepted as an empty string with no text after it. WriteString stores an
    // empty string as length 1 and a NUL instead, so both forms load.
    if (n == 0)
    {
        out = "";
        return true;
    }
    char buffer[PRTModel::MAX_STRING_BYTES + 1];
    if (!in.Read(buffer, n))
        return false;
    // The buffer has one byte more than the longest string, so this index stays inside it. It ends
    // the text even if the file's own NUL is absent.
    buffer[n] = '\0';
    out = buffer;
    return true;
}

void WriteString(PRTStreamWriter& out, const PString& s)
{
    const u32 length = s.IsEmpty() ? 0 : static_cast<u32>(s.Length());
    // The stored length counts the NUL: a three-letter text is written as 4, the letters and a
    // zero byte.
    out.U32(length + 1);
    out.Write(s.IsEmpty() ? "" : s.CStr(), length);
    const char nul = '\0';
    out.Write(&nul, 1);
}

// Capacity and count of a collection; `minBytes` is the least one entry takes in the file.
bool ReadCollectionHeader(PRTStreamReader& in, u32 minBytes, u32& capacity, u32& count)
{
    if (!in.U32(capacity) || !in.U32(count))
        return false;
    // The count must fit the capacity, and the stream must still hold that many smallest entries,
    // so a damaged count is refused before a list is sized from it. The u64 keeps the product from
    // wrapping.
    return capacity <= PRTModel::MAX_COLLECTION && count <= capacity &&
           in.CanRead(static_cast<u64>(count) * minBytes);
}

// A collection of entries of at least 4 bytes each, read one by one with `readOne`.
template <typename T, typename ReadOne>
bool ReadList(PRTStreamReader& in, PArray<T>& list, ReadOne readOne)
{
    u32 capacity, count;
    if (!ReadCollectionHeader(in, 4, capacity, count))
        return false;
    // Old entries are dropped before the capacity from the file is applied. The entries themselves
    // come in through Append, so capacity and count stay separate, as they are in the file.
    list.Resize(0, false);
    list.Resize(capacity, false);
    for (u32 i = 0; i < count; ++i)
    {
        T value{};
        // Entries read before a failure stay in the list; Load clears them through Reset.
        if (!readOne(in, value))
            return false;
        list.Append(value);
    }
    return true;
}

bool ReadStringList(PRTStreamReader& in, PArray<PString>& list)
{
    return ReadList(in, list, ReadString);
}

void WriteStringList(PRTStreamWriter& out, const PArray<PString>& list)
{
    // Capacity comes before count because ReadCollectionHeader takes them in that order.
    out.U32(list.Capacity());
    out.U32(list.Count());
    for (u32 i = 0; i < list.Count(); ++i)
        WriteString(out, list[i]);
}

bool ReadU32List(PRTStreamReader& in, PArray<u32>& list)
{
    return ReadList(in, list, [](PRTStreamReader& r, u32& v) { return r.U32(v); });
}

void DeleteElements(PArray<PRTModelElement*>& list)
{
    list.DeleteAll();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Elements

PRTModelElement::PRTModelElement(const PRTModelElement& other)
    : first(other.first), second(other.second), entryCount(0), fourth(other.fourth)
{
    std::memcpy(vectors, other.vectors, sizeof(vectors));
    if (other.entryCount != 0 && other.entries != nullptr)
    {
        // entryCount starts at 0 and is set only once this allocation succeeds, so a copy that
        // runs out of memory has no entries rather than a count without storage.
        entries = new (std::nothrow) u32[static_cast<size_t>(other.entryCount) * ENTRY_WORDS];
        if (entries != nullptr)
        {
            entryCount = other.entryCount;
            // 36 is the size of one entry in bytes and ENTRY_WORDS its size in u32 words, so the
            // two have to change together.
            std::memcpy(entries, other.entries, static_cast<size_t>(entryCount) * 36);
        }
    }
}

PRTModelElement::~PRTModelElement()
{
    FreeEntries();
}

// Leaves the pointer null and the count 0, so the element can be read into again or destroyed
// afterwards.
void PRTModelElement::FreeEntries()
{
    delete[] entries;
    entries = nullptr;
    entryCount = 0;
}

bool PRTModelElement::Read(PRTStreamReader& in)
{
    FreeEntries();
    // The count stays in a local until all entries are in, so a failed read cannot leave
    // entryCount describing data that is not there.
    u32 count = 0;
    if (!in.U32(first) || !in.U32(second) || !in.U32(count) || !in.U32(fourth))
        return false;
    for (auto& vector : vectors)
        for (f32& v : vector)
            if (!in.F32(v))
                return false;
    const u64 bytes = static_cast<u64>(count) * 36;
    // Tested before the allocation, so the size asked for is backed by bytes the stream can still
    // deliver.
    if (count > PRTModel::MAX_COLLECTION * 16 || !in.CanRead(bytes))
        return false;
    if (count == 0)
        return true;
    entries = new (std::nothrow) u32[static_cast<size_t>(count) * ENTRY_WORDS];
    if (entries == nullptr)
        return false;
    for (u64 i = 0; i < static_cast<u64>(count) * ENTRY_WORDS; ++i)
    {
        if (!in.U32(entries[i]))
        {
            FreeEntries();
            return false;
        }
    }
    entryCount = count;
    return true;
}

bool PRTModelElement::Load(PFile* stream)
{
    PRTStreamReader in(stream);
    return Read(in);
}

void PRTModelElement::Save(PFile* stream) const
{
    PRTStreamWriter out(stream);
    out.U32(first);
    out.U32(second);
    // Without an entry array the count is written as 0, to match the loop below, which then writes
    // nothing.
    out.U32(entries != nullptr ? entryCount : 0);
    out.U32(fourth);
    for (const auto& vector : vectors)
        for (f32 v : vector)
            out.F32(v);
    if (entries != nullptr)
        for (u64 i = 0; i < static_cast<u64>(entryCount) * ENTRY_WORDS; ++i)
            out.U32(entries[i]);
}

// ---------------------------------------------------------------------------------------------
// Model

PRTModel::PRTModel() : m_name("default"), m_auxName("default aux"), m_commandList(1) {}

PRTModel::~PRTModel()
{
    m_commandList.Clear();
    FreeArrays();
    DeleteElements(m_elements);
}

// Frees the buffers but leaves their counts alone. Whoever calls this must set the counts too:
// Reset zeroes them and ReadSkinnedBody replaces them from the file.
void PRTModel::FreeArrays()
{
    TrackedFree(m_groups);
    TrackedFree(m_seconds);
    TrackedFree(m_thirds);
    TrackedFree(m_verticesA);
    TrackedFree(m_indicesA);
    TrackedFree(m_verticesB);
    TrackedFree(m_indicesB);
    TrackedFree(m_skinVertices);
    TrackedFree(m_skinPolys);
    TrackedFree(m_shadowVertices);
}

// Brings the model back to its empty state with the constructor's default names. Load uses it both
// to start from a known state and to undo a read that failed halfway.
void PRTModel::Reset()
{
    m_commandList.Clear();
    FreeArrays();
    DeleteElements(m_elements);
    m_strings.Resize(0, false);
    m_u32s.Resize(0, false);
    m_shaderNames.Resize(0, false);
    m_flags = 0;
    m_name = "default";
    m_auxName = "default aux";
    m_shaderSetName = "";
    m_primitiveType = m_filePrimitiveType = 0;
    m_vertexFormatA = m_indexCountA = m_vertexCountA = 0;
    m_groupCount = m_secondCount = m_thirdCount = 0;
    m_indexCountB = m_vertexCountB = m_vertexFormatB = 0;
    m_skinVertexCount = m_skinPolyCount = 0;
    for (u32 i = 0; i < 3; ++i)
        m_min[i] = m_max[i] = 0.0f;
}

void PRTModel::SetFilePrimitiveType(u32 value)
{
    m_filePrimitiveType = value;
    m_primitiveType = value == FILE_TRILIST ? PRIM_TRIANGLE_LIST : PRIM_TRIANGLE_STRIP;
}

bool PRTModel::LoadFile(const char* path)
{
    return Load(path);
}

bool PRTModel::Load(const char* path)
{
    if (path == nullptr)
        return false;
    PFile file;
    if (!file.Open(path, PFile::MODE_RB))
        return false;
    // Comes after the file has opened, so a path that cannot be opened leaves the current model as
    // it was.
    Reset();
    // The flags word is first in the file and must be read before IsSkinned can choose the body.
    // Each step makes its own reader on the same file and continues where the step before stopped.
    bool ok = ReadFlags(&file);
    if (ok)
    {
        if (IsSkinned())
        {
            PRTStreamReader in(&file);
            ok = ReadSkinnedBody(in);
        }
        else
        {
            ok = ReadStaticHeader(&file) && LoadCommandList(&file);
        }
    }
    file.Close();
    // A partial read can leave counts without arrays, so the whole model is emptied rather than
    // kept half filled.
    if (!ok)
        Reset();
    return ok;
}

bool PRTModel::ReadFlags(PFile* stream)
{
    PRTStreamReader in(stream);
    return in.U32(m_flags);
}

bool PRTModel::ReadStaticHeader(PFile* stream)
{
    PRTStreamReader in(stream);
    return ReadStaticHeader(in);
}

bool PRTModel::ReadStaticHeader(PRTStreamReader& in)
{
    if (!ReadString(in, m_name) || !ReadString(in, m_auxName))
        return false;
    // With this bit set the file holds no strings, u32 values or elements at all. Save tests the
    // same bit, so both sides agree on what follows the names.
    if ((m_flags & RTMODEL_NO_COLLECTIONS) == 0)
    {
        if (!ReadStringList(in, m_strings) || !ReadU32List(in, m_u32s))
            return false;
        u32 capacity, count;
        // An element takes at least 80 bytes, its four words and its vectors; entries come on top
        // and are checked by the element's own Read.
        if (!ReadCollectionHeader(in, 80, capacity, count))
            return false;
        DeleteElements(m_elements);
        m_elements.Resize(capacity, false);
        for (u32 i = 0; i < count; ++i)
        {
            auto* element = new (std::nothrow) PRTModelElement;
            if (element == nullptr)
                return false;
            // Appended before it is read, so the list already owns the element if Read fails and
            // Reset can delete it.
            m_elements.Append(element);
            if (!element->Read(in))
                return false;
        }
    }
    return in.Ok();
}

bool PRTModel::LoadCommandList(PFile* stream)
{
    return m_commandList.Load(stream, 16);
}

// Expects a stream that already stands past the flags word, which it neither reads nor sets. The
// stream is closed on success and on failure alike, and a failed read is not followed by a Reset
// here.
bool PRTModel::LoadSkinned(PFile* stream)
{
    PRTStreamReader in(stream);
    const bool ok = ReadSkinnedBody(in);
    if (stream != nullptr)
        stream->Close();
    return ok;
}

bool PRTModel::ReadSkinnedBody(PRTStreamReader& in)
{
    // The old arrays have to go first, because the pointers are overwritten below and their memory
    // could no longer be reached.
    FreeArrays();
    u32 words[12];
    for (u32& w : words)
        if (!in.U32(w))
            return false;
    // The positions in words are the file layout, and SaveSkinned fills its own table in the same
    // order. A change to one needs the same change in the other.
    SetFilePrimitiveType(words[0]);
    m_vertexFormatA = words[1];
    m_indexCountA = words[2];
    m_vertexCountA = words[3];
    m_groupCount = words[4];
    m_secondCount = words[5];
    m_thirdCount = words[6];
    m_indexCountB = words[7];
    m_vertexCountB = words[8];
    m_vertexFormatB = words[9];
    m_skinVertexCount = words[10];
    m_skinPolyCount = words[11];
    for (f32& v : m_min)
        if (!in.F32(v))
            return false;
    for (f32& v : m_max)
        if (!in.F32(v))
            return false;
    if (!ReadString(in, m_shaderSetName) || !ReadStringList(in, m_shaderNames))
        return false;
    // A vertex array needs a known format.
    if ((m_vertexCountA != 0 && m_vertexFormatA >= RTVERTEX_COUNT) ||
        (m_vertexCountB != 0 && m_vertexFormatB >= RTVERTEX_COUNT))
        return false;

    // One array still to be read. target is the address of the model's own pointer, so an array
    // belongs to the model as soon as it is allocated and FreeArrays can release it if a later one
    // fails.
    struct Array
    {
        u8** target;
        u64 bytes;
        u32 alignment;
    };
    // This is the order of the arrays in the file and must match the writes in SaveSkinned. Counts
    // are widened before they are multiplied, so a large count cannot wrap to a small size.
    const Array arrays[] = {
        {&m_groups, static_cast<u64>(m_groupCount) * GROUP_BYTES, 4},
        {&m_seconds, static_cast<u64>(m_secondCount) * SECOND_BYTES, 4},
        {&m_thirds, static_cast<u64>(m_thirdCount) * THIRD_BYTES, 4},
        {&m_verticesA, static_cast<u64>(m_vertexCountA) * RTVertexStride(m_vertexFormatA), 16},
        {reinterpret_cast<u8**>(&m_indicesA), static_cast<u64>(m_indexCountA) * 2, 4},
        {&m_verticesB, static_cast<u64>(m_vertexCountB) * RTVertexStride(m_vertexFormatB), 16},
        {reinterpret_cast<u8**>(&m_indicesB), static_cast<u64>(m_indexCountB) * 2, 4},
        {&m_skinVertices, static_cast<u64>(m_skinVertexCount) * SKIN_VERTEX_BYTES, 16},
        {reinterpret_cast<u8**>(&m_skinPolys), static_cast<u64>(m_skinPolyCount) * SKIN_POLY_BYTES,
         4},
    };
    // Nine arrays of at most 256 MiB each add up to no more than 2304 MiB, far below what a u64
    // holds.
    u64 total = 0;
    for (const Array& a : arrays)
    {
        if (a.bytes > MAX_ARRAY_BYTES)
            return false;
        total += a.bytes;
    }
    // The sum is checked before the first allocation, so a file that is too short is refused
    // without reserving memory for it.
    if (!in.CanRead(total))
        return false;
    for (const Array& a : arrays)
    {
        // Empty arrays keep their null pointer. TrackedAlloc answers null for 0 bytes, which would
        // be taken for a failure below.
        if (a.bytes == 0)
            continue;
        *a.target = TrackedAlloc(a.bytes, a.alignment, __LINE__);
        if (*a.target == nullptr || !in.Read(*a.target, a.bytes))
            return false;
    }
    return true;
}

bool PRTModel::Save(const char* path)
{
    if (path == nullptr)
        return false;
    PFile file;
    if (!file.Open(path, PFile::MODE_WB))
        return false;
    PRTStreamWriter out(&file);
    out.U32(m_flags);
    if (IsSkinned())
    {
        // SaveSkinned closes the file itself, so this branch does not.
        SaveSkinned(&file);
        return true;
    }
    WriteString(out, m_name);
    WriteString(out, m_auxName);
    if ((m_flags & RTMODEL_NO_COLLECTIONS) == 0)
    {
        // From here the order follows ReadStaticHeader: strings, u32 values, then elements, each
        // with capacity before count.
        WriteStringList(out, m_strings);
        out.U32(m_u32s.Capacity());
        out.U32(m_u32s.Count());
        for (u32 i = 0; i < m_u32s.Count(); ++i)
            out.U32(m_u32s[i]);
        out.U32(m_elements.Capacity());
        out.U32(m_elements.Count());
        for (u32 i = 0; i < m_elements.Count(); ++i)
            m_elements[i]->Save(&file);
    }
    // A list that is not compiled is stored as an empty block, so the file still loads.
    if (!m_commandList.Save(&file))
        out.U32(0);
    return file.Close();
}

// Writes what ReadSkinnedBody reads, without the flags word, which Save has already written. It
// closes the stream at the end, so the caller cannot add anything after it.
void PRTModel::SaveSkinned(PFile* stream)
{
    if (stream == nullptr)
        return;
    PRTStreamWriter out(stream);
    // The primitive type goes back as the file gave it: writing the draw type it was read as
    // (4) would make a triangle list load again as a strip (anything but 38 is one).
    const u32 words[12] = {m_filePrimitiveType, m_vertexFormatA,   m_indexCountA,
                           m_vertexCountA,      m_groupCount,      m_secondCount,
                           m_thirdCount,        m_indexCountB,     m_vertexCountB,
                           m_vertexFormatB,     m_skinVertexCount, m_skinPolyCount};
    // Arrays missing in memory are written with zero counts so the file stays consistent.
    u32 counts[12];
    // Starts as a full copy so that slots 0, 1 and 9, the primitive type and the two vertex
    // formats, go out unchanged; the other slots are counts and are adjusted below.
    std::memcpy(counts, words, sizeof(counts));
    auto present = [](const void* p, u32 count) { return p != nullptr ? count : 0u; };
    counts[2] = present(m_indicesA, m_indexCountA);
    counts[3] = present(m_verticesA, m_vertexCountA);
    counts[4] = present(m_groups, m_groupCount);
    counts[5] = present(m_seconds, m_secondCount);
    counts[6] = present(m_thirds, m_thirdCount);
    counts[7] = present(m_indicesB, m_indexCountB);
    counts[8] = present(m_verticesB, m_vertexCountB);
    counts[10] = present(m_skinVertices, m_skinVertexCount);
    counts[11] = present(m_skinPolys, m_skinPolyCount);
    for (u32 w : counts)
        out.U32(w);
    for (f32 v : m_min)
        out.F32(v);
    for (f32 v : m_max)
        out.F32(v);
    WriteString(out, m_shaderSetName);
    WriteStringList(out, m_shaderNames);
    // The sizes come from counts and not from the members, so a missing array writes 0 bytes and
    // agrees with the zero in its header slot.
    out.Write(m_groups, counts[4] * GROUP_BYTES);
    out.Write(m_seconds, counts[5] * SECOND_BYTES);
    out.Write(m_thirds, counts[6] * THIRD_BYTES);
    out.Write(m_verticesA, counts[3] * RTVertexStride(m_vertexFormatA));
    out.Write(m_indicesA, counts[2] * 2);
    out.Write(m_verticesB, counts[8] * RTVertexStride(m_vertexFormatB));
    out.Write(m_indicesB, counts[7] * 2);
    out.Write(m_skinVertices, counts[10] * SKIN_VERTEX_BYTES);
    out.Write(m_skinPolys, counts[11] * SKIN_POLY_BYTES);
    stream->Close();
}

// Either pointer may be null, which leaves that corner unchanged. A pointer that is given must
// lead to three floats.
void PRTModel::SetBounds(const f32* min, const f32* max)
{
    if (min != nullptr)
        std::memcpy(m_min, min, sizeof(m_min));
    if (max != nullptr)
        std::memcpy(m_max, max, sizeof(m_max));
}

// out needs room for three floats; a null out is ignored.
void PRTModel::GetMin(f32* out) const
{
    if (out != nullptr)
        std::memcpy(out, m_min, sizeof(m_min));
}

void PRTModel::GetMax(f32* out) const
{
    if (out != nullptr)
        std::memcpy(out, m_max, sizeof(m_max));
}

// Swaps one shader reference for another in the entries of all elements. Elements that are null or
// have no entries are passed over.
void PRTModel::ReplaceShader(u32 oldReference, u32 newReference)
{
    for (u32 i = m_elements.Count(); i-- > 0;)
    {
        PRTModelElement* element = m_elements[i];
        if (element == nullptr || element->entries == nullptr)
            continue;
        for (u32 e = 0; e < element->entryCount; ++e)
        {
            // Word 7 of an entry holds the reference. An entry of 36 bytes is 9 words, so entry 2
            // has it at 2 * 9 + 7 = 25.
            u32& reference = element->entries[e * PRTModelElement::ENTRY_WORDS + 7];
            if (reference == oldReference)
                reference = newReference;
        }
    }
}

// Replaces the first vertex array without keeping its contents. The old one is freed and its count
// cleared before the new one is requested, so on failure, or for a count of 0, the model has no
// vertices and null is returned. The format changes only on success. The model keeps ownership of
// the returned memory.
u8* PRTModel::AllocVertices(u32 count, u32 format)
{
    TrackedFree(m_verticesA);
    m_vertexCountA = 0;
    m_verticesA = TrackedAlloc(static_cast<u64>(count) * RTVertexStride(format), 16, __LINE__);
    if (m_verticesA != nullptr)
    {
        m_vertexCountA = count;
        m_vertexFormatA = format;
    }
    return m_verticesA;
}

// Works like AllocVertices: the old indices are lost, and the count is set only when the new array
// exists.
u16* PRTModel::AllocIndices(u32 count)
{
    TrackedFree(m_indicesA);
    m_indexCountA = 0;
    m_indicesA = reinterpret_cast<u16*>(TrackedAlloc(static_cast<u64>(count) * 2, 4, __LINE__));
    if (m_indicesA != nullptr)
        m_indexCountA = count;
    return m_indicesA;
}

u8* PRTModel::AllocSkinVertices(u32 count)
{
    TrackedFree(m_skinVertices);
    m_skinVertexCount = 0;
    m_skinVertices = TrackedAlloc(static_cast<u64>(count) * SKIN_VERTEX_BYTES, 16, __LINE__);
    // The count follows the pointer, so loops that run to m_skinVertexCount do not meet a missing
    // array after a failed request.
    if (m_skinVertices != nullptr)
        m_skinVertexCount = count;
    return m_skinVertices;
}

u16* PRTModel::AllocSkinPolys(u32 count)
{
    TrackedFree(m_skinPolys);
    m_skinPolyCount = 0;
    // count is in polygons, not indices; DumpDeformation reads six u16 values for each of them.
    m_skinPolys = reinterpret_cast<u16*>(
        TrackedAlloc(static_cast<u64>(count) * SKIN_POLY_BYTES, 4, __LINE__));
    if (m_skinPolys != nullptr)
        m_skinPolyCount = count;
    return m_skinPolys;
}

// Appends deep copies to whatever the list already holds, and those copies are separate from this
// model's elements. Null elements and copies that cannot be allocated are left out, so fewer may
// arrive than m_elements has.
void PRTModel::CopyElementsTo(PArray<PRTModelElement*>& list) const
{
    for (u32 i = 0; i < m_elements.Count(); ++i)
        if (m_elements[i] != nullptr)
            if (auto* copy = new (std::nothrow) PRTModelElement(*m_elements[i]))
                list.Append(copy);
}

bool PRTModel::DumpDeformation(const char* path) const
{
    if (path == nullptr)
        return false;
    PFile file;
    if (!file.Open(path, PFile::MODE_WB))
        return false;
    char line[256];
    auto emit = [&](int n)
    {
        // snprintf returns the length the full text would have had, which can exceed the buffer.
        // The write is cut to the 255 characters that line can hold, and an error or empty result
        // writes nothing.
        if (n > 0)
            file.Write(line,
                       static_cast<u32>(n < static_cast<int>(sizeof(line)) ? n : sizeof(line) - 1));
    };
    const std::string dashes(78, '-');
    auto dashLine = [&] { emit(std::snprintf(line, sizeof(line), "%s\n", dashes.c_str())); };

    dashLine();
    emit(std::snprintf(line, sizeof(line), "%i Deforming vertices: \n",
                       static_cast<int>(m_skinVertexCount)));
    dashLine();
    // The null test comes first, so a count without an array prints its heading and no rows.
    for (u32 i = 0; m_skinVertices != nullptr && i < m_skinVertexCount; ++i)
    {
        const u8* v = m_skinVertices + static_cast<size_t>(i) * SKIN_VERTEX_BYTES;
        f32 position[3], weight[4];
        // Within a skin vertex the position starts at byte 0, the four weights at 24 and the four
        // bone numbers, one byte each, at 40. Copying the floats out avoids relying on how the
        // byte array is aligned.
        std::memcpy(position, v, 12);
        std::memcpy(weight, v + 24, 16);
        const u8* bone = v + 40;
        emit(std::snprintf(line, sizeof(line),
                           "v: %4i: (%8.3f, %8.3f, %8.3f) (%3i, %3i, %3i, %3i) (%6f, %6f, %6f, "
                           "%6f)\n",
                           static_cast<int>(i), position[0], position[1], position[2], bone[0],
                           bone[1], bone[2], bone[3], weight[0], weight[1], weight[2], weight[3]));
    }
    emit(std::snprintf(line, sizeof(line), "\n\n"));
    dashLine();
    emit(std::snprintf(line, sizeof(line), "%i Deforming polys \n",
                       static_cast<int>(m_skinPolyCount)));
    dashLine();
    for (u32 i = 0; m_skinPolys != nullptr && i < m_skinPolyCount; ++i)
    {
        // A polygon is six u16 values, printed as two groups of three.
        const u16* p = m_skinPolys + static_cast<size_t>(i) * 6;
        emit(std::snprintf(line, sizeof(line), "p: %4i: (%3i, %3i, %3i) (%4i, %4i, %4i)\n",
                           static_cast<int>(i), p[0], p[1], p[2], p[3], p[4], p[5]));
    }
    return file.Close();
}
