// The lens grid and FISHEYE.
#include "vislens.h"

#include "prtclist.h"
#include "visdraw.h"
#include "vissettings.h"

#include <cmath>

namespace
{
constexpr f32 PI = 3.1415925f;
constexpr f32 MESH_SIZE = 100.0f;
} // namespace

void LensVisualization::ReadSettings(const PConfigFile& config, u32 section)
{
    vissettings::ReadInt(config, section, "xSegments", m_xSegments);
    vissettings::ReadInt(config, section, "ySegments", m_ySegments);
    // The lower limit guarantees a cell once a section has been read.
    m_xSegments = vissettings::Limit(m_xSegments, 1, MAX_SEGMENTS);
    m_ySegments = vissettings::Limit(m_ySegments, 1, MAX_SEGMENTS);
}

void LensVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    Visualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    // Freed before the size check, so that a restart without cells does not keep the earlier grid.
    m_mesh.Free();
    // Without cells the grid would divide by zero.
    if (m_xSegments < 1 || m_ySegments < 1 || m_xSegments > MAX_SEGMENTS ||
        m_ySegments > MAX_SEGMENTS)
        return;
    // Vertices in a row, one more than its cells; also the index step from one row to the next.
    const u32 n = static_cast<u32>(m_xSegments + 1);
    // Only the normals are set here. The derived mode spreads the vertices out after this returns.
    std::vector<visdraw::MeshVertex> vertices(n * static_cast<u32>(m_ySegments + 1),
                                              {0, 0, 0, 0, 0, 1, 0, 0});
    std::vector<u16> indices;
    indices.reserve(static_cast<size_t>(6 * m_xSegments * m_ySegments));
    for (u32 j = 0; j < static_cast<u32>(m_ySegments); ++j)
    {
        for (u32 i = 0; i < static_cast<u32>(m_xSegments); ++i)
        {
            // Two triangles of the same winding for each cell. In a grid 2 cells wide n is 3, so
            // the second cell of the first row has k = 1 and gives 1, 4, 2 and 4, 5, 2. The
            // largest grid has 101 x 101 = 10,201 vertices, so the indices fit in 16 bits.
            const u32 k = j * n + i;
            for (u32 index : {k, k + n, k + 1, k + n, k + n + 1, k + 1})
                indices.push_back(static_cast<u16>(index));
        }
    }
    m_mesh.Build(vertices, indices);
}

void LensVisualization::Render(const PRTSpriteQuad*, PRTCList* list, PRTViewport* viewport)
{
    if (!list)
        return;
    // Moves the vertices first, so the draw below uses this frame's depths.
    Animate();
    // Looks straight at the middle of the 100 x 100 sheet from 140 units in front, with -y up.
    visdraw::Camera(viewport, {50, 50, -140}, {50, 50, 0}, {0, -1, 0});
    visdraw::WorldIdentity(list);
    visdraw::Depth(list, false);
    visdraw::Lighting(list, false);
    list->Texture(2, 0, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
    // Two triangles a cell, matching the six indices Start stored for each.
    m_mesh.Draw(list, static_cast<u32>(2 * m_xSegments * m_ySegments));
    visdraw::Depth(list, true);
}

void LensVisualization::Release()
{
    m_mesh.Free();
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

// The base builds the mesh, and this lays it out. The offsets are emptied first and sized only on
// success, so without a mesh they stay empty and Animate does nothing.
void FisheyeVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    LensVisualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    m_offsets.clear();
    visdraw::MeshVertex* v = m_mesh.Lock();
    if (!v)
        return;
    const f32 u0 = static_cast<f32>(x0 + 1) / 256.0f, u1 = static_cast<f32>(x1 - 1) / 256.0f;
    const f32 v0 = static_cast<f32>(y0 + 1) / 256.0f, v1 = static_cast<f32>(y1 - 1) / 256.0f;
    const f32 xs = static_cast<f32>(m_xSegments), ys = static_cast<f32>(m_ySegments);
    // Row by row, the same order as the indices k = j * n + i; Animate walks the vertices the same
    // way.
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
    m_mesh.Unlock();
    // One entry for each of the xSegments + 1 columns and ySegments + 1 rows, hence the 2.
    m_offsets.assign(static_cast<size_t>(m_xSegments + m_ySegments + 2), 0.0f);
}

void FisheyeVisualization::Animate()
{
    if (!m_mesh.IsBuilt() || m_offsets.empty())
        return;
    // One swing for the whole sheet, between minus and plus the amplitude; the negative half turns
    // the bulge inside out.
    const f32 a = std::sin(m_frequency * m_seconds) * m_amplitude;
    f32* columns = m_offsets.data();
    f32* rows = columns + m_xSegments + 1;
    // Half a sine wave across the sheet. With 9 segments, column 0 gets 0, column 5 the full a and
    // column 9 about 0.31 a.
    for (i32 i = 0; i <= m_xSegments; ++i)
        columns[i] = std::sin(static_cast<f32>(i) / static_cast<f32>(m_xSegments + 1) * PI) * a;
    for (i32 j = 0; j <= m_ySegments; ++j)
        rows[j] = std::sin(static_cast<f32>(j) / static_cast<f32>(m_ySegments + 1) * PI) * a;
    visdraw::MeshVertex* v = m_mesh.Lock();
    if (!v)
        return;
    // A vertex at the peak of both its row and its column moves by twice a.
    for (i32 j = 0; j <= m_ySegments; ++j)
        for (i32 i = 0; i <= m_xSegments; ++i)
            (v++)->z = rows[j] + columns[i];
    m_mesh.Unlock();
}

void FisheyeVisualization::Release()
{
    m_offsets.clear();
    LensVisualization::Release();
}
