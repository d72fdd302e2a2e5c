// Direct3D vertex and index buffers named by small slot numbers, so that command records
// can hold them as plain words. Slot 0 means no buffer and is never handed out.
#pragma once

#include "ptypes.h"

#include <d3d8/d3d8.h>

class PDXBufferPool
{
public:
    static constexpr u32 SLOT_COUNT = 512;

    explicit PDXBufferPool(IDirect3DDevice8* device);
    PDXBufferPool(const PDXBufferPool&) = delete;
    PDXBufferPool& operator=(const PDXBufferPool&) = delete;
    virtual ~PDXBufferPool();

    // The slot of a new managed-pool buffer, filled from data when given; 0 when every slot
    // is taken, the format is unknown or the device refuses (nothing is kept then).
    u32 CreateVertexBuffer(u32 count, u32 format, const void* data);
    u32 CreateIndexBuffer(u32 count, const void* data);
    // Null for a slot without a buffer or a range outside it; count 0 locks the whole buffer.
    void* LockVertexBuffer(u32 slot, u32 first, u32 count);
    void UnlockVertexBuffer(u32 slot);
    void* LockIndexBuffer(u32 slot);
    void UnlockIndexBuffer(u32 slot);
    void ReleaseVertexBuffer(u32 slot);
    void ReleaseIndexBuffer(u32 slot);
    void ReleaseAllVertexBuffers();
    void ReleaseAllIndexBuffers();
    // Highest free slot of the index buffers (kind 1) or the vertex buffers; 0 when none.
    u32 FindFreeSlot(u32 kind) const;

    IDirect3DVertexBuffer8* GetVertexBuffer(u32 slot) const
    {
        return slot < SLOT_COUNT ? m_vertexBuffers[slot] : nullptr;
    }
    u32 GetStride(u32 slot) const { return slot < SLOT_COUNT ? m_strides[slot] : 0; }
    IDirect3DIndexBuffer8* GetIndexBuffer(u32 slot) const
    {
        return slot < SLOT_COUNT ? m_indexBuffers[slot] : nullptr;
    }

private:
    IDirect3DDevice8* m_device;
    u32 m_strides[SLOT_COUNT] = {};
    u32 m_vertexBytes[SLOT_COUNT] = {};
    IDirect3DVertexBuffer8* m_vertexBuffers[SLOT_COUNT] = {};
    IDirect3DIndexBuffer8* m_indexBuffers[SLOT_COUNT] = {};
};

extern PDXBufferPool* g_bufferPool;
