// The vertex and index buffer pool.
#include "pdxbufferpool.h"

#include "pdxexec.h"

#include <cstring>

// Creates managed Direct3D buffers and files them under slot numbers that callers keep instead of
// pointers. Vertex and index buffers live in separate tables, so the same number can name one of
// each. A create call finds a free slot, makes and fills the buffer, and records it last, so a
// refused creation leaves the slot free. Vertex slots also remember stride and byte size, which
// bound later locks. Releasing clears the entry, and the number can then be handed out again.
PDXBufferPool* g_bufferPool = nullptr;

// Keeps the device pointer without adding a reference to it.
PDXBufferPool::PDXBufferPool(IDirect3DDevice8* device) : m_device(device) {}

PDXBufferPool::~PDXBufferPool()
{
    ReleaseAllVertexBuffers();
    ReleaseAllIndexBuffers();
}

// Slot 0 is never handed out, not even as the last free one: every record and model stores 0
// for no buffer, so a buffer there would be drawn by any record that carries 0 for none, and its
// creator, answered 0, could never release it (a full pool would overwrite it in turn).
u32 PDXBufferPool::FindFreeSlot(u32 kind) const
{
    // Counts down, so an empty pool hands out 511 first, then 510.
    for (u32 slot = SLOT_COUNT - 1; slot > 0; --slot)
    {
        const bool taken =
            kind == 1 ? m_indexBuffers[slot] != nullptr : m_vertexBuffers[slot] != nullptr;
        if (!taken)
        {
            return slot;
        }
    }
    return 0;
}

u32 PDXBufferPool::CreateVertexBuffer(u32 count, u32 format, const void* data)
{
    const PDXVertexFormat* vf = PDXExec::VertexFormat(format);
    const u32 slot = FindFreeSlot(0);
    // The order matters: the null and zero-stride tests guard the division. The limit keeps count
    // * stride within 32 bits; a stride of 32 allows at most 8388607 vertices.
    if (!m_device || !vf || vf->stride == 0 || slot == 0 || count == 0 ||
        count > 0x0FFFFFFFu / vf->stride)
    {
        return 0;
    }
    const u32 bytes = count * vf->stride;
    IDirect3DVertexBuffer8* buffer = nullptr;
    if (m_device->CreateVertexBuffer(bytes, 0, vf->fvf, D3DPOOL_MANAGED, &buffer) != D3D_OK ||
        !buffer)
    {
        return 0;
    }
    if (data)
    {
        BYTE* p = nullptr;
        if (buffer->Lock(0, 0, &p, 0) == D3D_OK && p)
        {
            std::memcpy(p, data, bytes);
            buffer->Unlock();
        }
    }
    m_vertexBuffers[slot] = buffer;
    m_strides[slot] = vf->stride;
    m_vertexBytes[slot] = bytes;
    return slot;
}

u32 PDXBufferPool::CreateIndexBuffer(u32 count, const void* data)
{
    const u32 slot = FindFreeSlot(1);
    // Each index takes two bytes, so this bound keeps count * 2 from wrapping.
    if (!m_device || slot == 0 || count == 0 || count > 0x0FFFFFFFu / 2)
    {
        return 0;
    }
    IDirect3DIndexBuffer8* buffer = nullptr;
    if (m_device->CreateIndexBuffer(count * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                    &buffer) != D3D_OK ||
        !buffer)
    {
        return 0;
    }
    if (data)
    {
        BYTE* p = nullptr;
        if (buffer->Lock(0, 0, &p, 0) == D3D_OK && p)
        {
            std::memcpy(p, data, static_cast<size_t>(count) * 2);
            buffer->Unlock();
        }
    }
    m_indexBuffers[slot] = buffer;
    return slot;
}

void* PDXBufferPool::LockVertexBuffer(u32 slot, u32 first, u32 count)
{
    IDirect3DVertexBuffer8* buffer = GetVertexBuffer(slot);
    if (!buffer)
    {
        return nullptr;
    }
    // In 32 bits, first = 0x08000000 with a stride of 32 would wrap to offset 0 and pass the range
    // check below.
    const u64 offset = static_cast<u64>(first) * m_strides[slot];
    const u64 size = static_cast<u64>(count) * m_strides[slot];
    // With 100 vertices of 32 bytes, first 90 and count 10 ends exactly at 3200 and passes; count
    // 11 fails. A zero size means the whole buffer to Lock, so it is accepted only from the start.
    if (offset + size > m_vertexBytes[slot] || (count == 0 && first != 0))
    {
        return nullptr;
    }
    BYTE* p = nullptr;
    if (buffer->Lock(static_cast<UINT>(offset), static_cast<UINT>(size), &p, 0) != D3D_OK)
    {
        return nullptr;
    }
    return p;
}

void PDXBufferPool::UnlockVertexBuffer(u32 slot)
{
    if (IDirect3DVertexBuffer8* buffer = GetVertexBuffer(slot))
    {
        buffer->Unlock();
    }
}

void* PDXBufferPool::LockIndexBuffer(u32 slot)
{
    IDirect3DIndexBuffer8* buffer = GetIndexBuffer(slot);
    BYTE* p = nullptr;
    if (!buffer || buffer->Lock(0, 0, &p, 0) != D3D_OK)
    {
        return nullptr;
    }
    return p;
}

void PDXBufferPool::UnlockIndexBuffer(u32 slot)
{
    if (IDirect3DIndexBuffer8* buffer = GetIndexBuffer(slot))
    {
        buffer->Unlock();
    }
}

void PDXBufferPool::ReleaseVertexBuffer(u32 slot)
{
    if (slot < SLOT_COUNT && m_vertexBuffers[slot])
    {
        m_vertexBuffers[slot]->Release();
        // The null pointer is what marks the slot free, so a record still holding this number
        // would name whichever buffer gets it next.
        m_vertexBuffers[slot] = nullptr;
        m_strides[slot] = 0;
        m_vertexBytes[slot] = 0;
    }
}

void PDXBufferPool::ReleaseIndexBuffer(u32 slot)
{
    if (slot < SLOT_COUNT && m_indexBuffers[slot])
    {
        m_indexBuffers[slot]->Release();
        m_indexBuffers[slot] = nullptr;
    }
}

void PDXBufferPool::ReleaseAllVertexBuffers()
{
    // The test runs before the decrement, so the body sees 511 down to 0 without the unsigned
    // counter wrapping inside it.
    for (u32 slot = SLOT_COUNT; slot-- > 0;)
    {
        ReleaseVertexBuffer(slot);
    }
}

void PDXBufferPool::ReleaseAllIndexBuffers()
{
    for (u32 slot = SLOT_COUNT; slot-- > 0;)
    {
        ReleaseIndexBuffer(slot);
    }
}
