// System-memory resources, pixel conversions and vertex layouts.
#include <d3d8/d3d8memory.h>

#include <algorithm>
#include <cstring>

namespace compat::d3d8
{
// Keeps Direct3D 8 textures, cube textures and buffers in byte vectors, and converts pixels and
// vertex codes to and from simpler forms. BytesPerPixel decides the size and pitch of each
// SurfaceChain level, so a format it answers with 0 gives empty levels. Callers lock a level or
// buffer, write through the pointer they get and unlock; a successful unlock raises a texture's
// revision and then runs a hook for derived classes. The index buffer uses that hook to refresh
// the block ranges that Range later reads. The pixel converters and the FVF decoders share no
// state and can be called in any order.
UINT BytesPerPixel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_A8P8:
        return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
        return 1;
    default:
        return 0;
    }
}

namespace
{
// Widens a channel by repeating its own bits, so 0 stays 0 and the largest value becomes 255. A
// 5-bit 16 gives 128 | 4 = 132. The caller masks v to its width first, since extra bits would
// spill into the result; widths not listed return v unchanged.
std::uint32_t Expand(std::uint32_t v, int bits)
{
    switch (bits)
    {
    case 1:
        return v ? 255u : 0u;
    case 2:
        return v * 85u;
    case 3:
        return (v << 5) | (v << 2) | (v >> 1);
    case 4:
        return v * 17u;
    case 5:
        return (v << 3) | (v >> 2);
    case 6:
        return (v << 2) | (v >> 4);
    default:
        return v;
    }
}

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Joins the bytes low first, so the result depends neither on the host's byte order nor on the
// alignment of p.
std::uint16_t Load16(const BYTE* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Keeps the low 16 bits of v only; callers pack their channels to fit.
void Store16(BYTE* p, std::uint32_t v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
} // namespace

// Reads tightly packed pixels, so src must hold count times BytesPerPixel bytes. P8 and A8P8 have
// a pixel size but no case here, and they end in the false return. The format is tested inside the
// loop, so a count of 0 returns true for any format.
bool DecodePixels(D3DFORMAT format, const BYTE* src, UINT count, std::uint32_t* argb)
{
    for (UINT i = 0; i < count; ++i)
    {
        std::uint32_t v = 0;
        switch (format)
        {
        case D3DFMT_A8R8G8B8:
            // The copy allows a source that is not aligned to four bytes.
            std::memcpy(&v, src + 4 * i, 4);
            break;
        case D3DFMT_X8R8G8B8:
            std::memcpy(&v, src + 4 * i, 4);
            // The unused byte may hold anything, so it is forced to full alpha.
            v |= 0xFF000000u;
            break;
        case D3DFMT_R8G8B8:
            // The three bytes lie in memory as blue, green, red.
            v = Argb(255, src[3 * i + 2], src[3 * i + 1], src[3 * i]);
            break;
        case D3DFMT_R5G6B5:
        {
            const std::uint32_t w = Load16(src + 2 * i);
            // The word 0xF800 has red 31 and nothing else, which comes out as 0xFFFF0000.
            v = Argb(255, Expand(w >> 11, 5), Expand((w >> 5) & 63, 6), Expand(w & 31, 5));
            break;
        }
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        {
            const std::uint32_t w = Load16(src + 2 * i);
            // The two formats differ in the top bit only: it is alpha in one and ignored in the
            // other.
            const std::uint32_t a = format == D3DFMT_A1R5G5B5 ? Expand(w >> 15, 1) : 255u;
            v = Argb(a, Expand((w >> 10) & 31, 5), Expand((w >> 5) & 31, 5), Expand(w & 31, 5));
            break;
        }
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
        {
            const std::uint32_t w = Load16(src + 2 * i);
            const std::uint32_t a = format == D3DFMT_A4R4G4B4 ? Expand(w >> 12, 4) : 255u;
            v = Argb(a, Expand((w >> 8) & 15, 4), Expand((w >> 4) & 15, 4), Expand(w & 15, 4));
            break;
        }
        case D3DFMT_R3G3B2:
        case D3DFMT_A8R3G3B2:
        {
            const bool wide = format == D3DFMT_A8R3G3B2;
            // The low byte of A8R3G3B2 is laid out like R3G3B2, so one formula serves both. The
            // masks below keep the alpha byte of the wide form out of red.
            const std::uint32_t w = wide ? Load16(src + 2 * i) : src[i];
            const std::uint32_t a = wide ? (w >> 8) : 255u;
            v = Argb(a, Expand((w >> 5) & 7, 3), Expand((w >> 2) & 7, 3), Expand(w & 3, 2));
            break;
        }
        case D3DFMT_A8:
            // An alpha-only pixel gets black as its colour.
            v = static_cast<std::uint32_t>(src[i]) << 24;
            break;
        case D3DFMT_L8:
            v = Argb(255, src[i], src[i], src[i]);
            break;
        case D3DFMT_A8L8:
            v = Argb(src[2 * i + 1], src[2 * i], src[2 * i], src[2 * i]);
            break;
        case D3DFMT_A4L4:
        {
            // Luminance is in the low four bits and alpha in the high four.
            const std::uint32_t l = Expand(src[i] & 15, 4);
            v = Argb(Expand(src[i] >> 4, 4), l, l, l);
            break;
        }
        default:
            return false;
        }
        argb[i] = v;
    }
    return true;
}

// Packs by dropping low bits. This undoes Expand exactly, because Expand leaves the original bits
// on top: 5-bit 16 became 132, and 132 >> 3 is 16 again. As in DecodePixels, an unknown format is
// noticed only when there is a pixel to convert.
bool EncodePixels(D3DFORMAT format, const std::uint32_t* argb, UINT count, BYTE* dst)
{
    for (UINT i = 0; i < count; ++i)
    {
        const std::uint32_t v = argb[i];
        const std::uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
        // The weights add up to 256, so a grey pixel keeps its value and white gives 255 * 256 >>
        // 8 = 255, which still fits a byte.
        const std::uint32_t l = (r * 77 + g * 150 + b * 29) >> 8;
        switch (format)
        {
        case D3DFMT_A8R8G8B8:
            std::memcpy(dst + 4 * i, &v, 4);
            break;
        case D3DFMT_X8R8G8B8:
        {
            const std::uint32_t x = v | 0xFF000000u;
            std::memcpy(dst + 4 * i, &x, 4);
            break;
        }
        case D3DFMT_R8G8B8:
            dst[3 * i] = static_cast<BYTE>(b);
            dst[3 * i + 1] = static_cast<BYTE>(g);
            dst[3 * i + 2] = static_cast<BYTE>(r);
            break;
        case D3DFMT_R5G6B5:
            Store16(dst + 2 * i, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        case D3DFMT_X1R5G5B5:
            // The unused top bit is written as 1, matching the opaque alpha that decoding gives
            // it.
            Store16(dst + 2 * i, 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case D3DFMT_A1R5G5B5:
            // One bit of alpha remains: 128 and above become 1, lower values 0.
            Store16(dst + 2 * i, ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
        {
            const std::uint32_t aa = format == D3DFMT_A4R4G4B4 ? (a >> 4) : 15u;
            Store16(dst + 2 * i, (aa << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
            break;
        }
        case D3DFMT_R3G3B2:
            // Shifting down and up again clears the low bits of red so that they do not overlap
            // green. White packs to 224 | 28 | 3 = 255.
            dst[i] = static_cast<BYTE>(((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
            break;
        case D3DFMT_A8R3G3B2:
            Store16(dst + 2 * i, (a << 8) | ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
            break;
        case D3DFMT_A8:
            dst[i] = static_cast<BYTE>(a);
            break;
        case D3DFMT_L8:
            dst[i] = static_cast<BYTE>(l);
            break;
        case D3DFMT_A8L8:
            dst[2 * i] = static_cast<BYTE>(l);
            dst[2 * i + 1] = static_cast<BYTE>(a);
            break;
        case D3DFMT_A4L4:
            dst[i] = static_cast<BYTE>(((a >> 4) << 4) | (l >> 4));
            break;
        default:
            return false;
        }
    }
    return true;
}

// Zero edges are raised to 1, and all levels are allocated at once and filled with zeros.
SurfaceChain::SurfaceChain(UINT width, UINT height, UINT levels, D3DFORMAT format)
    : m_width(std::max(width, 1u)), m_height(std::max(height, 1u)), m_bpp(BytesPerPixel(format))
{
    // Counts the levels down to 1 x 1. A side that reaches 1 stays there while the other goes on
    // halving: 8 x 2, 4 x 1, 2 x 1, 1 x 1 makes 4.
    UINT most = 1;
    for (UINT w = m_width, h = m_height; w > 1 || h > 1;
         w = std::max(w / 2, 1u), h = std::max(h / 2, 1u))
    {
        ++most;
    }
    // A request for 0 levels, or for more than the size allows, gives the full chain.
    const UINT count = (levels == 0 || levels > most) ? most : levels;
    m_levels.resize(count);
    m_locked.assign(count, false);
    for (UINT i = 0; i < count; ++i)
    {
        // The cast comes first so that the product is computed in size_t and not in 32 bits.
        m_levels[i].assign(static_cast<size_t>(Width(i)) * Height(i) * m_bpp, 0);
    }
}

// Halving rounds down, so a width of 5 gives 5, 2, 1. The level must be below Levels(), which also
// keeps the shift below 32.
UINT SurfaceChain::Width(UINT level) const
{
    return std::max(m_width >> level, 1u);
}

UINT SurfaceChain::Height(UINT level) const
{
    return std::max(m_height >> level, 1u);
}

// Gives a pointer into the level's own storage, with no copy. Each level has its own lock flag, so
// different levels can be locked together, but a second lock on one level fails until it is
// unlocked.
HRESULT SurfaceChain::Lock(UINT level, D3DLOCKED_RECT* locked, const RECT* rect)
{
    if (level >= Levels() || !locked || m_locked[level])
    {
        return D3DERR_INVALIDCALL;
    }
    size_t offset = 0;
    if (rect)
    {
        // The right and bottom edges are exclusive and may equal the level's size. Empty and
        // inverted rectangles are refused.
        if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(Width(level)) ||
            rect->bottom > static_cast<LONG>(Height(level)) || rect->left >= rect->right ||
            rect->top >= rect->bottom)
        {
            return D3DERR_INVALIDCALL;
        }
        // In a 64-pixel-wide level of 4-byte pixels, left 2 and top 3 give 3 * 256 + 2 * 4 = 776.
        offset =
            static_cast<size_t>(rect->top) * Pitch(level) + static_cast<size_t>(rect->left) * m_bpp;
    }
    // The pitch is that of the full level even for a part of it, so the caller steps over whole
    // rows.
    locked->Pitch = static_cast<INT>(Pitch(level));
    locked->pBits = m_levels[level].data() + offset;
    m_locked[level] = true;
    return D3D_OK;
}

HRESULT SurfaceChain::Unlock(UINT level)
{
    if (level >= Levels() || !m_locked[level])
    {
        return D3DERR_INVALIDCALL;
    }
    m_locked[level] = false;
    return D3D_OK;
}

namespace
{
// Size is pitch times height with no padding, because the rows are stored back to back.
void FillDesc(D3DSURFACE_DESC* desc, D3DFORMAT format, D3DRESOURCETYPE type, DWORD usage,
              D3DPOOL pool, const SurfaceChain& chain, UINT level)
{
    desc->Format = format;
    desc->Type = type;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->Size = chain.Pitch(level) * chain.Height(level);
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = chain.Width(level);
    desc->Height = chain.Height(level);
}
} // namespace

MemoryTexture::MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool)
    : m_format(format), m_usage(usage), m_pool(pool), m_chain(width, height, levels, format)
{
}

HRESULT MemoryTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= m_chain.Levels())
    {
        return D3DERR_INVALIDCALL;
    }
    FillDesc(desc, m_format, D3DRTYPE_SURFACE, m_usage, m_pool, m_chain, level);
    return D3D_OK;
}

// The lock flags are ignored, so a read-only lock counts as a change when it is unlocked.
HRESULT MemoryTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    return m_chain.Lock(level, locked, rect);
}

HRESULT MemoryTexture::UnlockRect(UINT level)
{
    const HRESULT hr = m_chain.Unlock(level);
    if (hr == D3D_OK)
    {
        // The revision rises before the hook runs, so an override that reads it sees the new
        // number. A failed unlock changes neither.
        ++m_revision;
        OnLevelChanged(level);
    }
    return hr;
}

MemoryCubeTexture::MemoryCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool)
    : m_format(format), m_usage(usage), m_pool(pool)
{
    m_faces.reserve(6);
    for (int i = 0; i < 6; ++i)
    {
        m_faces.emplace_back(edge, edge, levels, format);
    }
}

HRESULT MemoryCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    // The constructor builds all six faces with the same arguments, so face 0 can speak for any of
    // them.
    if (!desc || level >= m_faces[0].Levels())
    {
        return D3DERR_INVALIDCALL;
    }
    FillDesc(desc, m_format, D3DRTYPE_SURFACE, m_usage, m_pool, m_faces[0], level);
    return D3D_OK;
}

HRESULT MemoryCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                                    const RECT* rect, DWORD)
{
    // Comparing as unsigned lets one test refuse negative values as well as large ones.
    if (static_cast<UINT>(face) >= 6)
    {
        return D3DERR_INVALIDCALL;
    }
    return m_faces[face].Lock(level, locked, rect);
}

HRESULT MemoryCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
    if (static_cast<UINT>(face) >= 6)
    {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = m_faces[face].Unlock(level);
    if (hr == D3D_OK)
    {
        ++m_revision;
        OnFaceChanged(face, level);
    }
    return hr;
}

// A size of 0 means everything from offset to the end. An offset equal to the length is accepted
// and gives an empty range.
template <class Interface>
HRESULT MemoryBuffer<Interface>::Lock(UINT offset, UINT size, BYTE** data, DWORD)
{
    if (!data || m_locked || offset > m_data.size())
    {
        return D3DERR_INVALIDCALL;
    }
    // Comparing with the remainder avoids offset + size, which could wrap. The subtraction cannot,
    // since offset was checked above. With 100 bytes and offset 60, a size of 50 fails against 40.
    if (size != 0 && size > m_data.size() - offset)
    {
        return D3DERR_INVALIDCALL;
    }
    *data = m_data.data() + offset;
    m_locked = true;
    // Kept for Unlock, which has to report the range it closes.
    m_lockOffset = offset;
    m_lockSize = size != 0 ? size : static_cast<UINT>(m_data.size()) - offset;
    return D3D_OK;
}

template <class Interface> HRESULT MemoryBuffer<Interface>::Unlock()
{
    if (!m_locked)
    {
        return D3DERR_INVALIDCALL;
    }
    m_locked = false;
    // An empty range is not reported. OnBytesChanged in the index buffer counts on this, as it
    // computes offset + size - 1.
    if (m_lockSize != 0)
    {
        OnBytesChanged(m_lockOffset, m_lockSize);
    }
    return D3D_OK;
}

// The member bodies are in this source file, so each interface in use has to be instantiated here.
template class MemoryBuffer<IDirect3DVertexBuffer8>;
template class MemoryBuffer<IDirect3DIndexBuffer8>;

MemoryVertexBuffer::MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : MemoryBuffer(length, usage, pool), m_fvf(fvf)
{
}

HRESULT MemoryVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
    {
        return D3DERR_INVALIDCALL;
    }
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_usage, m_pool, Length(), m_fvf};
    return D3D_OK;
}

// The block count is rounded up: 300 indices need 2 blocks of 256. IndexCount() reads m_format, so
// that member must stay declared before m_blocks. Starting ranges of 0 to 0 agree with the
// zero-filled bytes, so Range works before the first lock.
MemoryIndexBuffer::MemoryIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : MemoryBuffer(length, usage, pool), m_format(format),
      m_blocks((IndexCount() + kBlock - 1) / kBlock, IndexRange{0, 0})
{
}

// An empty run returns lowest 0xFFFFFFFF and highest 0, which is also the neutral start for
// merging ranges. Any size other than 4 is read as 2-byte indices, and first + count must not
// wrap.
IndexRange ScanIndices(const BYTE* data, UINT first, UINT count, UINT size)
{
    IndexRange range{0xFFFFFFFFu, 0};
    for (UINT i = first; i < first + count; ++i)
    {
        UINT index;
        if (size == 4)
        {
            std::memcpy(&index, data + 4 * static_cast<size_t>(i), 4);
        }
        else
        {
            std::uint16_t s;
            std::memcpy(&s, data + 2 * static_cast<size_t>(i), 2);
            index = s;
        }
        range.lowest = std::min(range.lowest, index);
        range.highest = std::max(range.highest, index);
    }
    return range;
}

// Merges stored block ranges with scans of the partial ends. For first 100 and count 600 in a
// buffer of 1000, it scans 100 to 255, takes block 1 as stored and scans 512 to 699. Stored ranges
// date from the last unlock, so they do not reflect writes made under an open lock.
IndexRange MemoryIndexBuffer::Range(UINT first, UINT count) const
{
    IndexRange range{0xFFFFFFFFu, 0};
    auto take = [&range](IndexRange r)
    {
        range.lowest = std::min(range.lowest, r.lowest);
        range.highest = std::max(range.highest, r.highest);
    };
    const UINT end = first + count;
    for (UINT i = first; i < end;)
    {
        const UINT block = i / kBlock;
        const UINT blockEnd = std::min((block + 1) * kBlock, IndexCount());
        // A stored range is used only if the run covers the whole block; otherwise indices outside
        // the run could widen the answer. The last block may be short, and blockEnd accounts for
        // that.
        if (i == block * kBlock && end >= blockEnd)
        {
            take(m_blocks[block]);
            i = blockEnd;
        }
        else
        {
            const UINT stop = std::min(end, blockEnd);
            take(ScanIndices(Data(), i, stop - i, IndexSize()));
            i = stop;
        }
    }
    return range;
}

// Turns the byte range into the indices it touches, partly touched ones included. With 2-byte
// indices, offset 510 and size 6 touch indices 255 to 257, so blocks 0 and 1 are refreshed.
void MemoryIndexBuffer::OnBytesChanged(UINT offset, UINT size)
{
    const UINT first = offset / IndexSize();
    const UINT last = std::min((offset + size - 1) / IndexSize(), IndexCount() - 1);
    // Covers trailing bytes too few to form an index, and a buffer without any index, for which
    // IndexCount() - 1 above has wrapped.
    if (first >= IndexCount())
    {
        return;
    }
    for (UINT block = first / kBlock; block <= last / kBlock; ++block)
    {
        const UINT start = block * kBlock;
        // The whole block is read again, because a write may have removed its old lowest or
        // highest index.
        m_blocks[block] =
            ScanIndices(Data(), start, std::min(kBlock, IndexCount() - start), IndexSize());
    }
}

HRESULT MemoryIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
    {
        return D3DERR_INVALIDCALL;
    }
    *desc = {m_format, D3DRTYPE_INDEXBUFFER, m_usage, m_pool, Length()};
    return D3D_OK;
}

namespace
{
UINT BlendWeights(DWORD position)
{
    switch (position)
    {
    case D3DFVF_XYZB1:
        return 1;
    case D3DFVF_XYZB2:
        return 2;
    case D3DFVF_XYZB3:
        return 3;
    case D3DFVF_XYZB4:
        return 4;
    case D3DFVF_XYZB5:
        return 5;
    default:
        return 0;
    }
}

// Floats in one texture coordinate set from its two-bit format field.
UINT TexCoordSize(DWORD format)
{
    // The field's codes do not follow the float counts: two floats are code 0, so a set whose bits
    // are left clear gets the default.
    switch (format)
    {
    case D3DFVF_TEXTUREFORMAT1:
        return 1;
    case D3DFVF_TEXTUREFORMAT3:
        return 3;
    case D3DFVF_TEXTUREFORMAT4:
        return 4;
    default:
        return 2;
    }
}
} // namespace

// Walks the parts in their fixed order and adds up offsets; parts that are absent keep -1.
// Position, normal, diffuse and one two-float set give normal 12, diffuse 24, texture 28 and
// stride 36.
FvfLayout DecodeFvf(DWORD fvf)
{
    FvfLayout layout;
    UINT offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        layout.positionCount = 3;
        offset = 12;
        break;
    case D3DFVF_XYZRHW:
        layout.positionCount = 4;
        layout.rhw = true;
        offset = 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        // Blend weights are skipped: this layer does no vertex blending.
        layout.positionCount = 3;
        layout.weightBytes = 4 * BlendWeights(fvf & D3DFVF_POSITION_MASK);
        offset = 12 + layout.weightBytes;
        break;
    default:
        break;
    }
    if (fvf & D3DFVF_NORMAL)
    {
        layout.normal = static_cast<int>(offset);
        offset += 12;
    }
    // Point size has no field in the layout, but its four bytes must be counted or all later
    // offsets would be wrong.
    if (fvf & D3DFVF_PSIZE)
    {
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE)
    {
        layout.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
    {
        layout.specular = static_cast<int>(offset);
        offset += 4;
    }
    // The count field can hold more than 8, and the layout's arrays have 8 entries.
    layout.texCount = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    for (UINT i = 0; i < layout.texCount; ++i)
    {
        // Each set has two bits from bit 16 up, so set 7 uses bits 30 and 31.
        const UINT size = TexCoordSize((fvf >> (16 + 2 * i)) & 3);
        layout.texOffset[i] = static_cast<int>(offset);
        layout.texSize[i] = size;
        offset += 4 * size;
    }
    layout.stride = offset;
    return layout;
}

// Gives the weights whatever the stride leaves after the other parts, and moves everything behind
// them. Four weights, a normal and one two-float set make 48 bytes; for stride 44 the weights
// shrink from 16 to 12, the normal moves from 28 to 24 and the texture from 40 to 36.
FvfLayout DecodeFvfForStride(DWORD fvf, UINT stride)
{
    FvfLayout layout = DecodeFvf(fvf);
    const UINT fixed = layout.stride - layout.weightBytes;
    // Without weights, or with a stride too small for the other parts, the code's own layout is
    // returned, so its stride may differ from the one passed in.
    if (layout.weightBytes == 0 || stride == layout.stride || stride < fixed)
    {
        return layout;
    }
    // Signed, because narrowing the weights makes the shift negative.
    const int shift = static_cast<int>(stride - fixed) - static_cast<int>(layout.weightBytes);
    auto move = [shift](int& offset)
    {
        // Absent parts must keep their -1.
        if (offset >= 0)
        {
            offset += shift;
        }
    };
    move(layout.normal);
    move(layout.diffuse);
    move(layout.specular);
    for (UINT i = 0; i < layout.texCount; ++i)
    {
        move(layout.texOffset[i]);
    }
    layout.weightBytes = stride - fixed;
    layout.stride = stride;
    return layout;
}

// Lists use separate vertices for each primitive, while strips and fans share them: 4 triangles
// take 12 vertices as a list and 6 as a strip. Unknown types give 0.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT count)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return count;
    case D3DPT_LINELIST:
        return count * 2;
    case D3DPT_LINESTRIP:
        return count + 1;
    case D3DPT_TRIANGLELIST:
        return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return count + 2;
    default:
        return 0;
    }
}
} // namespace compat::d3d8
