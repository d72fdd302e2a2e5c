// The Direct3D particle renderer base: the free list of systems and their memory.
#include "pdxparticlemgr.h"

#include "pdxbufferpool.h"

#include <new>

PDXParticleMgr::~PDXParticleMgr()
{
    ReleaseVertexBuffer();
}

void PDXParticleMgr::ReleaseVertexBuffer()
{
    if (m_vertexBuffer != 0 && g_bufferPool != nullptr)
        g_bufferPool->ReleaseVertexBuffer(m_vertexBuffer);
    m_vertexBuffer = 0;
}

void PDXParticleMgr::SetCapacity(u32 count)
{
    m_particles.reset();
    m_totalParticles = 0;
    m_totalVertices = 0;
    ReleaseVertexBuffer();
    m_freeList.reset(new (std::nothrow) i32[static_cast<size_t>(count) + 1]);
    m_capacity = m_freeList ? count : 0;
    Reset();
}

void PDXParticleMgr::Reset()
{
    for (u32 i = 0; i < m_capacity; ++i)
        m_freeList[i] = static_cast<i32>(i);
    m_used = 0;
}

PRTParticle* PDXParticleMgr::AllocParticle(i32& slot)
{
    slot = PRT_NO_SLOT;
    if (m_used >= m_capacity || !m_particles)
        return nullptr;
    slot = m_freeList[m_used];
    m_freeList[m_used] = PRT_NO_SLOT;
    ++m_used;
    return m_particles.get() + static_cast<size_t>(slot) * m_perSystem;
}

void PDXParticleMgr::FreeParticle(i32 slot)
{
    // A slot this renderer never handed out would later give memory outside its array.
    if (m_used == 0 || !ValidSlot(slot))
        return;
    --m_used;
    m_freeList[m_used] = slot;
}
