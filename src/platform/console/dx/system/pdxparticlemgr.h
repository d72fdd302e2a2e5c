// The Direct3D particle renderer base: systems handed out from a free list, each a run of the
// particle array and of one vertex buffer in the buffer pool.
#pragma once

#include "prtemitterparticles.h"
#include "ptypes.h"

#include <memory>

class PDXParticleMgr : public PRTParticleMgr
{
public:
    PDXParticleMgr() = default;
    // Frees the particle array and the free list and gives the vertex buffer back.
    ~PDXParticleMgr() override;

    // A free system's first particle; null and PRT_NO_SLOT when every system is taken.
    PRTParticle* AllocParticle(i32& slot) override;
    void FreeParticle(i32 slot) override;
    void SetSpriteSettings(const PRTSpriteSettings* settings) override
    {
        m_spriteSettings = settings;
    }
    void Reset() override;
    // Drops the particles and the vertex buffer; a free list of count systems, all free.
    virtual void SetCapacity(u32 count);

    u32 GetKind() const { return m_kind; }
    u32 GetVertexFormat() const { return m_vertexFormat; }
    u32 GetParticleSize() const { return m_particleSize; }
    u32 GetUsed() const { return m_used; }
    u32 GetCapacity() const { return m_capacity; }
    u32 GetTotalParticles() const { return m_totalParticles; }
    u32 GetParticlesPerSystem() const { return m_perSystem; }
    u32 GetLiveCount() const { return m_liveCount; }
    u32 GetTotalVertices() const { return m_totalVertices; }
    u32 GetVertexBuffer() const { return m_vertexBuffer; }
    u32 GetVerticesPerParticle() const { return m_verticesPerParticle; }
    PRTShader* GetShader() const { return m_shader; }
    const PRTSpriteSettings* GetSpriteSettings() const { return m_spriteSettings; }

protected:
    PDXParticleMgr(u32 vertexFormat, u32 verticesPerParticle)
        : m_vertexFormat(vertexFormat), m_verticesPerParticle(verticesPerParticle)
    {
    }

    bool ValidSlot(i32 slot) const { return slot >= 0 && static_cast<u32>(slot) < m_capacity; }
    void ReleaseVertexBuffer();

    u32 m_kind = 0;
    u32 m_vertexFormat = 3; // RTVERTEX_BB_PARTICLE
    u32 m_particleSize = 0;
    u32 m_used = 0;
    u32 m_capacity = 0;
    u32 m_totalParticles = 0;
    u32 m_perSystem = 0;
    u32 m_liveCount = 0;
    u32 m_totalVertices = 0;
    u32 m_vertexBuffer = 0; // pool slot, 0 for none
    u32 m_verticesPerParticle = 4;
    PRTShader* m_shader = nullptr;
    u32 m_extra = 0;
    const PRTSpriteSettings* m_spriteSettings = nullptr;
    std::unique_ptr<PRTParticle[]> m_particles;
    std::unique_ptr<i32[]> m_freeList;
};
