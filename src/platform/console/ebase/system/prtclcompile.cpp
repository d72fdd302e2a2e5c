// Compiling a recorded chain into the stored block layout.
#include "prtclcompile.h"

#include "pallocator.h"
#include "pnumeric.h"
#include "prtvertex.h"

#include <cstring>
#include <vector>

namespace
{

// The four bytes at `at` must already exist in out. They go through memcpy because index data or
// inlined pixels can leave the next record at an offset that is not a multiple of four.
void PutU32(std::vector<u8>& out, size_t at, u32 v)
{
    std::memcpy(out.data() + at, &v, 4);
}

// With a null source the added bytes stay zero, so the length is still honoured.
void Append(std::vector<u8>& out, const void* data, u64 length)
{
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(length));
    if (length != 0 && data != nullptr)
        std::memcpy(out.data() + at, data, static_cast<size_t>(length));
}

// Block start is aligned to `alignment`, so padding computed on offsets matches addresses.
// A record that ends on a boundary still gets a whole unit of padding.
void PadForData(std::vector<u8>& out, u32 alignment)
{
    const u64 p = out.size();
    // With an alignment of 16, offset 20 moves to 32 and offset 32 moves to 48. The mask only
    // works for powers of two, which Compile checks beforehand.
    const u64 start = (p + alignment) & ~static_cast<u64>(alignment - 1);
    out.resize(static_cast<size_t>(start), 0);
}

// Appends one record in stored form; false when the record cannot be compiled.
bool CompileRecord(const RTCLWord* record, u32 flags, u32 alignment, std::vector<u8>& out)
{
    const u32 opcode = RTCLArg(record, 0);
    if (opcode >= RTCL_OP_COUNT)
        return false;
    const RTCLCompileEntry& entry = RTCLCompileTable[opcode];
    if (entry.fixup == RTCL_FIXUP_NONE || entry.size < 3)
        return false;
    // Kept as an offset, not a pointer, because later appends may reallocate out.
    const size_t start = out.size();
    out.resize(start + entry.size * 4, 0);
    PutU32(out, start, opcode);
    for (u32 i = 2; i < entry.size; ++i)
        PutU32(out, start + 4 * i, RTCLArg(record, i));

    const void* data = reinterpret_cast<const void*>(record[2]);
    switch (entry.fixup)
    {
    case RTCL_FIXUP_MATRIX:
        if (data == nullptr)
            return false;
        // Word 2 turns from a pointer into a byte offset from the record's own start; 16 is the
        // length of the four words LoadMat records.
        PutU32(out, start + 8, 16);
        Append(out, data, 64);
        break;
    case RTCL_FIXUP_INLINE_TEXTURE:
    {
        const auto* texture = static_cast<const RTCLInlineTexture*>(data);
        if (texture == nullptr)
            return false;
        PutU32(out, start + 8, 12);
        Append(out, texture->words, 48);
        if ((flags & RTCL_FIXUP_INLINE_PIXELS) != 0)
        {
            // Missing pixels are accepted only when the descriptor asks for zero bytes of them.
            if (texture->pixels == nullptr && texture->PixelBytes() != 0)
                return false;
            Append(out, texture->pixels, texture->PixelBytes());
        }
        break;
    }
    case RTCL_FIXUP_VERTEX_DATA:
    {
        const u32 format = RTCLArg(record, 3);
        if (format >= RTVERTEX_COUNT)
            return false;
        const u64 length = RTCLDataCount(opcode, RTCLArg(record, 4)) * RTVertexStride(format);
        if (data == nullptr && length != 0)
            return false;
        PadForData(out, alignment);
        // Taken after padding: a five-word record at offset 0 ends at 20, so with an alignment of
        // 16 its data offset is 32.
        PutU32(out, start + 8, static_cast<u32>(out.size() - start));
        Append(out, data, length);
        break;
    }
    case RTCL_FIXUP_INDEX_DATA:
    {
        const u64 count = RTCLDataCount(opcode, RTCLArg(record, 3));
        if (data == nullptr && count != 0)
            return false;
        PadForData(out, alignment);
        PutU32(out, start + 8, static_cast<u32>(out.size() - start));
        Append(out, data, count * 2);
        break;
    }
    default:
        break;
    }
    const u32 written = static_cast<u32>(out.size() - start);
    // The link is the distance to the next record, and zero is what ScanStored reads as the end of
    // the chain.
    PutU32(out, start + 4, (flags & RTCL_FIXUP_LAST) != 0 ? 0 : written);
    return true;
}

} // namespace

// Builds the whole block in a scratch vector first, so a record that cannot be compiled leaves the
// recorded chain as it was.
bool PRTCListCompiled::Compile(u32 flags, u32 alignment)
{
    if ((flags & RTCL_FIXUP_COPY) == 0 || !IsPowerOfTwo(alignment) || alignment < 2 ||
        alignment > 256 || IsCompiled())
        return false;
    std::vector<u8> out;
    for (const RTCLWord* record = m_first; record != nullptr; record = RTCLNext(record))
    {
        // A caller's RTCL_FIXUP_LAST is masked off; only the chain's real tail gets it.
        u32 recordFlags = flags & (RTCL_FIXUP_COPY | RTCL_FIXUP_INLINE_PIXELS);
        if (RTCLNext(record) == nullptr)
            recordFlags |= RTCL_FIXUP_LAST;
        if (!CompileRecord(record, recordFlags, alignment, out) || out.size() > 0x7FFFFFFF)
            return false;
    }
    RTCLBlock block;
    if (!block.Allocate(static_cast<u32>(out.size()), alignment))
        return false;
    if (!out.empty())
        std::memcpy(block.Data(), out.data(), out.size());
    const u8 closed = m_closed;
    // The records and their matrix copies live in this memory, so it may be freed only once their
    // bytes are in the block.
    if (m_memory != nullptr)
        m_memory->FreeAll();
    if (!AdoptStoredBlock(static_cast<RTCLBlock&&>(block)))
        return false;
    m_closed = closed;
    return true;
}

// n counts matches from zero, so n = 1 gives the second record with this opcode; null means there
// are too few.
RTCLWord* PRTCListCompiled::FindOp(u32 opcode, u32 n) const
{
    for (RTCLWord* record = m_first; record != nullptr; record = RTCLNext(record))
    {
        if (RTCLArg(record, 0) == opcode)
        {
            if (n == 0)
                return record;
            --n;
        }
    }
    return nullptr;
}
