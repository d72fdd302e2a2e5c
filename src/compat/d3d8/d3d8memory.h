// Resources held in system memory: the managed-pool copy behind every texture and buffer.
// The GL device uploads from them; a recording device can use them as they are.
#pragma once

#include <d3d8/d3d8.h>
#include <win32/refcounted.h>

#include <cstdint>
#include <vector>

namespace compat::d3d8
{
// Bytes per pixel of an uncompressed format; 0 for formats this layer does not hold.
UINT BytesPerPixel(D3DFORMAT format);

// Converts count pixels between a format and A8R8G8B8 words (false for an unknown format).
bool DecodePixels(D3DFORMAT format, const BYTE* src, UINT count, std::uint32_t* argb);
bool EncodePixels(D3DFORMAT format, const std::uint32_t* argb, UINT count, BYTE* dst);

// One mip chain of one face; level sizes halve down to 1.
class SurfaceChain
{
public:
    SurfaceChain(UINT width, UINT height, UINT levels, D3DFORMAT format);
    UINT Levels() const { return static_cast<UINT>(m_levels.size()); }
    UINT Width(UINT level) const;
    UINT Height(UINT level) const;
    UINT Pitch(UINT level) const { return Width(level) * m_bpp; }
    BYTE* Bits(UINT level) { return m_levels[level].data(); }
    const BYTE* Bits(UINT level) const { return m_levels[level].data(); }
    HRESULT Lock(UINT level, D3DLOCKED_RECT* locked, const RECT* rect);
    HRESULT Unlock(UINT level);
    bool Locked(UINT level) const { return level < m_locked.size() && m_locked[level]; }

private:
    UINT m_width;
    UINT m_height;
    UINT m_bpp;
    std::vector<std::vector<BYTE>> m_levels;
    std::vector<bool> m_locked;
};

class MemoryTexture : public compat::RefCounted<IDirect3DTexture8>
{
public:
    MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                  D3DPOOL pool);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return m_chain.Levels(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    D3DFORMAT Format() const { return m_format; }
    const SurfaceChain& Chain() const { return m_chain; }
    // Counts unlocks, so that an uploader knows when its copy is stale.
    std::uint32_t Revision() const { return m_revision; }

protected:
    virtual void OnLevelChanged(UINT) {}

private:
    D3DFORMAT m_format;
    DWORD m_usage;
    D3DPOOL m_pool;
    SurfaceChain m_chain;
    std::uint32_t m_revision = 0;
};

class MemoryCubeTexture : public compat::RefCounted<IDirect3DCubeTexture8>
{
public:
    MemoryCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return m_faces[0].Levels(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

    D3DFORMAT Format() const { return m_format; }
    const SurfaceChain& Face(UINT face) const { return m_faces[face]; }
    std::uint32_t Revision() const { return m_revision; }

protected:
    virtual void OnFaceChanged(UINT, UINT) {}

private:
    D3DFORMAT m_format;
    DWORD m_usage;
    D3DPOOL m_pool;
    std::vector<SurfaceChain> m_faces;
    std::uint32_t m_revision = 0;
};

// The bytes and lock of a vertex or index buffer; Lock hands out a range inside them only.
template <class Interface> class MemoryBuffer : public compat::RefCounted<Interface>
{
public:
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    const BYTE* Data() const { return m_data.data(); }
    UINT Length() const { return static_cast<UINT>(m_data.size()); }
    bool IsLocked() const { return m_locked; }

protected:
    MemoryBuffer(UINT length, DWORD usage, D3DPOOL pool)
        : m_data(length, 0), m_usage(usage), m_pool(pool)
    {
    }
    // Unlock tells which bytes the lock handed out: they may have been written.
    virtual void OnBytesChanged(UINT, UINT) {}

    std::vector<BYTE> m_data;
    DWORD m_usage;
    D3DPOOL m_pool;
    bool m_locked = false;

private:
    UINT m_lockOffset = 0;
    UINT m_lockSize = 0;
};

class MemoryVertexBuffer : public MemoryBuffer<IDirect3DVertexBuffer8>
{
public:
    MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    DWORD m_fvf;
};

// The smallest and the largest of a run of indices.
struct IndexRange
{
    UINT lowest;
    UINT highest;
};

// Reads count 2- or 4-byte indices from first on and gives their range.
IndexRange ScanIndices(const BYTE* data, UINT first, UINT count, UINT size);

class MemoryIndexBuffer : public MemoryBuffer<IDirect3DIndexBuffer8>
{
public:
    MemoryIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT Format() const { return m_format; }
    UINT IndexSize() const { return m_format == D3DFMT_INDEX32 ? 4 : 2; }
    UINT IndexCount() const { return Length() / IndexSize(); }
    // The range of count indices from first on (both within IndexCount()). The ranges of
    // blocks of indices are kept as the buffer is unlocked, so that a draw reads its own
    // indices only at the two ends of its run.
    IndexRange Range(UINT first, UINT count) const;

protected:
    void OnBytesChanged(UINT offset, UINT size) override;

private:
    static constexpr UINT kBlock = 256;

    D3DFORMAT m_format;
    std::vector<IndexRange> m_blocks;
};

// Vertex layout decoded from a flexible vertex format code.
struct FvfLayout
{
    UINT stride = 0;
    UINT positionCount = 0; // 3, or 4 for pre-transformed positions
    bool rhw = false;
    UINT weightBytes = 0; // blend weights after the position
    int normal = -1;      // byte offsets, -1 when absent
    int diffuse = -1;
    int specular = -1;
    UINT texCount = 0;
    int texOffset[8] = {};
    UINT texSize[8] = {};
};
FvfLayout DecodeFvf(DWORD fvf);
// The same, with the blend weights widened or narrowed to fit a stream stride that differs
// from the code's own (a weighted format whose code names more weights than it stores).
FvfLayout DecodeFvfForStride(DWORD fvf, UINT stride);

// Number of vertices that count primitives of a type use.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT count);
} // namespace compat::d3d8
