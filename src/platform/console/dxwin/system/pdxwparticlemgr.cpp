// Billboard particles: vertices written each frame from the emitter's live particles.
#include "pdxwparticlemgr.h"

#include "pmatrix.h"
#include "prtclist.h"
#include "prtrenderdevice.h"
#include "prtviewport.h"
#include "system/pdxbufferpool.h"
#include "system/pdxexec.h"

#include <new>

namespace
{
constexpr u32 WHITE = 0xFFFFFFFFu;

PVec3 Add(const PVec3& a, const PVec3& b, f32 sb, const PVec3& c, f32 sc)
{
    return {a.x + sb * b.x + sc * c.x, a.y + sb * b.y + sc * c.y, a.z + sb * b.z + sc * c.z};
}
} // namespace

PDXWParticleMgr::PDXWParticleMgr()
    : PDXParticleMgr(PDX_VERTEX_BB_PARTICLE_DXW, VERTICES_PER_PARTICLE)
{
}

void PDXWParticleMgr::Init(const u32* description, u32 perSystem, u32 systems,
                           const f32* /*colour*/, PRTShader* shader, u32 extra)
{
    m_kind = description != nullptr ? description[0] : 0;
    m_shader = shader;
    m_extra = extra;
    m_perSystem = perSystem;
    SetCapacity(systems);
    // The product is formed in 64 bits so that a large request cannot wrap to a small one that
    // passes the limit: 65537 x 65536 would come out as 65536 in 32 bits.
    const u64 total = static_cast<u64>(perSystem) * m_capacity;
    if (m_kind != 1 || total == 0 || total > PRT_MAX_PARTICLES)
        return;
    m_particles.reset(new (std::nothrow) PRTParticle[total]());
    if (!m_particles)
        return;
    m_totalParticles = static_cast<u32>(total);
    m_totalVertices = VERTICES_PER_PARTICLE * m_totalParticles;
    m_particleSize = sizeof(PRTParticle);
    m_vertexBuffer =
        g_bufferPool != nullptr
            ? g_bufferPool->CreateVertexBuffer(m_totalVertices, m_vertexFormat, nullptr)
            : 0;
    auto* vertices =
        static_cast<PDXWParticleVertex*>(g_bufferPool != nullptr && m_vertexBuffer != 0
                                             ? g_bufferPool->LockVertexBuffer(m_vertexBuffer, 0, 0)
                                             : nullptr);
    if (vertices == nullptr)
        return;
    // All six vertices of a square share one point until Draw writes them, so an untouched slot
    // covers no area.
    for (u32 i = 0; i < m_totalVertices; ++i)
        vertices[i] = {0.0f, 0.0f, 0.0f, WHITE, 0.0f, 0.0f};
    g_bufferPool->UnlockVertexBuffer(m_vertexBuffer);
}

void PDXWParticleMgr::Draw(const PRTSpriteSettings* settings, PRTParticle* particles,
                           const f32* /*colour*/, bool /*fade*/, i32 slot, u32 count)
{
    // The camera's axes in the world are the columns of the view matrix's rotation.
    PVec3 right{1.0f, 0.0f, 0.0f};
    // These defaults stand when there is no view matrix; the squares then lie in the X-Z plane.
    PVec3 up{0.0f, 0.0f, 1.0f};
    if (const PMatrix* view = g_renderDevice != nullptr ? g_renderDevice->GetViewMatrix() : nullptr)
    {
        right = {view->m[0], view->m[4], view->m[8]};
        up = {view->m[1], view->m[5], view->m[9]};
    }
    if (!ValidSlot(slot) || settings == nullptr || particles == nullptr || g_bufferPool == nullptr)
        return;
    if (count > m_perSystem)
        count = m_perSystem;
    // Each slot owns a fixed run of the buffer: with 100 particles per system, slot 2 starts at
    // vertex 2 x 100 x 6 = 1200. The cap on count keeps the writes out of the next slot's run.
    const u32 first = static_cast<u32>(slot) * m_perSystem * VERTICES_PER_PARTICLE;
    // A count of 0 must not reach the lock, since Init passes a length of 0 to get the whole
    // buffer.
    auto* vertices = count == 0 ? nullptr
                                : static_cast<PDXWParticleVertex*>(g_bufferPool->LockVertexBuffer(
                                      m_vertexBuffer, first, count * VERTICES_PER_PARTICLE));
    if (settings->animated != 0)
    {
        if (vertices != nullptr)
            g_bufferPool->UnlockVertexBuffer(m_vertexBuffer);
        return;
    }
    // Cleared before the buffer test, so a failed lock leaves nothing for DrawSprites to draw. One
    // count serves all slots, so DrawSprites for a slot has to come before Draw of the next.
    m_liveCount = 0;
    if (vertices == nullptr)
        return;
    const f32 u0 = settings->u0, v0 = settings->v0, u1 = settings->u1, v1 = settings->v1;
    PDXWParticleVertex* out = vertices;
    for (u32 i = 0; i < count; ++i)
    {
        PRTParticle& p = particles[i];
        // Written this way round, the test drops a NaN life too. The output pointer stays put for
        // a skipped particle, which packs the live ones together.
        if (!(p.life > 0.0f))
            continue;
        // The size is half the edge. With size 2 at the origin and the default axes, a is (2, 0,
        // -2), b (-2, 0, -2), c (-2, 0, 2) and d (2, 0, 2); the triangles are a b c and a c d.
        const PVec3 a = Add(p.position, right, p.size, up, -p.size);
        const PVec3 b = Add(p.position, right, -p.size, up, -p.size);
        const PVec3 c = Add(p.position, right, -p.size, up, p.size);
        const PVec3 d = Add(p.position, right, p.size, up, p.size);
        out[0] = {a.x, a.y, a.z, WHITE, u0, v1};
        out[1] = {b.x, b.y, b.z, WHITE, u0, v0};
        out[2] = {c.x, c.y, c.z, WHITE, u1, v0};
        out[3] = out[0];
        out[4] = out[2];
        out[5] = {d.x, d.y, d.z, WHITE, u1, v1};
        out += VERTICES_PER_PARTICLE;
        p.changed = 0;
        ++m_liveCount;
    }
    g_bufferPool->UnlockVertexBuffer(m_vertexBuffer);
}

void PDXWParticleMgr::DrawSprites(PRTViewport* viewport, i32 slot, PRTShader* /*shader*/)
{
    PRTCList* list = viewport != nullptr ? viewport->GetCurrentList() : nullptr;
    if (list == nullptr || !ValidSlot(slot) || m_kind != 1)
        return;
    // Draw has already placed the corners around the particle positions, so the world matrix must
    // add nothing.
    const PMatrix identity;
    list->LoadMat(identity.m, RTCL_MATRIX_WORLD);
    // The count is in particles, but the start is in vertices.
    list->BillboardParticles(
        m_liveCount, static_cast<u32>(slot) * m_perSystem * VERTICES_PER_PARTICLE, m_vertexBuffer);
}
