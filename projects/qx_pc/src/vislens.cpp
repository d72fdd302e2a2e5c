// The lens grid and FISHEYE.
#include "vislens.h"

#include "prtclist.h"
#include "system/pdxbufferpool.h"
#include "visdraw.h"
#include "vissettings.h"

#include "prtvertex.h"

#include <cmath>

namespace
{
constexpr f32 PI = 3.1415925f;
constexpr f32 MESH_SIZE = 100.0f;
} // namespace

LensVisualization::~LensVisualization()
{
    FreeMesh();
}

void LensVisualization::ReadSettings(const PConfigFile& config, u32 section)
{
    vissettings::ReadInt(config, section, "xSegments", m_xSegments);
    vissettings::ReadInt(config, section, "ySegments", m_ySegments);
    m_xSegments = vissettings::Limit(m_xSegments, 1, MAX_SEGMENTS);
    m_ySegments = vissettings::Limit(m_ySegments, 1, MAX_SEGMENTS);
}

u32 LensVisualization::VertexCount() const
{
    return static_cast<u32>((m_xSegments + 1) * (m_ySegments + 1));
}

void LensVisualization::FreeMesh()
{
    if (g_bufferPool)
    {
        g_bufferPool->ReleaseVertexBuffer(m_vertexBuffer);
        g_bufferPool->ReleaseIndexBuffer(m_indexBuffer);
    }
    m_vertexBuffer = 0;
    m_indexBuffer = 0;
}

void LensVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    Visualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    FreeMesh();
    // Without cells the grid would divide by zero.
    if (!g_bufferPool || m_xSegments < 1 || m_ySegments < 1 || m_xSegments > MAX_SEGMENTS ||
        m_ySegments > MAX_SEGMENTS)
        return;
    const u32 n = static_cast<u32>(m_xSegments + 1);
    std::vector<visdraw::MeshVertex> vertices(VertexCount(), {0, 0, 0, 0, 0, 1, 0, 0});
    std::vector<u16> indices;
    indices.reserve(static_cast<size_t>(6 * m_xSegments * m_ySegments));
    for (u32 j = 0; j < static_cast<u32>(m_ySegments); ++j)
    {
        for (u32 i = 0; i < static_cast<u32>(m_xSegments); ++i)
        {
            const u32 k = j * n + i;
            for (u32 index : {k, k + n, k + 1, k + n, k + n + 1, k + 1})
                indices.push_back(static_cast<u16>(index));
        }
    }
    m_vertexBuffer =
        g_bufferPool->CreateVertexBuffer(VertexCount(), RTVERTEX_STATIC, vertices.data());
    m_indexBuffer =
        g_bufferPool->CreateIndexBuffer(static_cast<u32>(indices.size()), indices.data());
    if (!HasMesh())
        FreeMesh();
}

void LensVisualization::Render(const PRTSpriteQuad*, PRTCList* list, PRTViewport* viewport)
{
    if (!list)
        return;
    Animate();
    visdraw::Camera(viewport, {50, 50, -140}, {50, 50, 0}, {0, -1, 0});
    visdraw::WorldIdentity(list);
    visdraw::Depth(list, false);
    visdraw::Lighting(list, false);
    list->Texture(2, 0, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
    if (HasMesh())
        visdraw::MeshDraw(list, m_indexBuffer, m_vertexBuffer, VertexCount(),
                          static_cast<u32>(2 * m_xSegments * m_ySegments));
    visdraw::Depth(list, true);
}

void LensVisualization::Release()
{
    FreeMesh();
    Visualization::Release();
}

void FisheyeVisualization::ReadSettings(const PConfigFile& config, u32 section)
{
    LensVisualization::ReadSettings(config, section);
    vissettings::ReadFloat(config, section, "amplitude", m_amplitude);
    vissettings::ReadFloat(config, section, "frequency", m_frequency);
    m_amplitude = vissettings::Limit(m_amplitude, 1.0f, 100.0f);
    m_frequency = vissettings::Limit(m_frequency, 0.0f, 10.0f);
}

void FisheyeVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    LensVisualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    m_offsets.clear();
    if (!HasMesh())
        return;
    auto* v =
        static_cast<visdraw::MeshVertex*>(g_bufferPool->LockVertexBuffer(m_vertexBuffer, 0, 0));
    if (!v)
        return;
    const f32 u0 = static_cast<f32>(x0 + 1) / 256.0f, u1 = static_cast<f32>(x1 - 1) / 256.0f;
    const f32 v0 = static_cast<f32>(y0 + 1) / 256.0f, v1 = static_cast<f32>(y1 - 1) / 256.0f;
    const f32 xs = static_cast<f32>(m_xSegments), ys = static_cast<f32>(m_ySegments);
    for (i32 j = 0; j <= m_ySegments; ++j)
    {
        for (i32 i = 0; i <= m_xSegments; ++i, ++v)
        {
            const f32 fi = static_cast<f32>(i), fj = static_cast<f32>(j);
            v->x = fi * MESH_SIZE / xs;
            v->y = fj * MESH_SIZE / ys;
            v->z = 0.0f;
            v->u = u0 + (u1 - u0) * fi / xs;
            v->v = v0 + (v1 - v0) * fj / ys;
        }
    }
    g_bufferPool->UnlockVertexBuffer(m_vertexBuffer);
    m_offsets.assign(static_cast<size_t>(m_xSegments + m_ySegments + 2), 0.0f);
}

void FisheyeVisualization::Animate()
{
    if (!HasMesh() || m_offsets.empty())
        return;
    const f32 a = std::sin(m_frequency * m_seconds) * m_amplitude;
    f32* columns = m_offsets.data();
    f32* rows = columns + m_xSegments + 1;
    for (i32 i = 0; i <= m_xSegments; ++i)
        columns[i] = std::sin(static_cast<f32>(i) / static_cast<f32>(m_xSegments + 1) * PI) * a;
    for (i32 j = 0; j <= m_ySegments; ++j)
        rows[j] = std::sin(static_cast<f32>(j) / static_cast<f32>(m_ySegments + 1) * PI) * a;
    auto* v =
        static_cast<visdraw::MeshVertex*>(g_bufferPool->LockVertexBuffer(m_vertexBuffer, 0, 0));
    if (!v)
        return;
    for (i32 j = 0; j <= m_ySegments; ++j)
        for (i32 i = 0; i <= m_xSegments; ++i)
            (v++)->z = rows[j] + columns[i];
    g_bufferPool->UnlockVertexBuffer(m_vertexBuffer);
}

void FisheyeVisualization::Release()
{
    m_offsets.clear();
    LensVisualization::Release();
}
