// The warp relief, WARPED and ESCHER.
#include "viswarp.h"

#include "prtclist.h"
#include "visdraw.h"

#include <cmath>

namespace
{
// Builds a grid of textured square columns once per Start and then moves only the z of their tops.
// The base class owns the mesh, light and drawing, and the derived classes supply CellHeight and
// Animate. Start must run first, because it builds the vertices that WriteHeights edits in the
// same row-by-row cell order. One mode writes its heights once after Start; the other rewrites
// them in each Render through Animate.
constexpr f32 PI = 3.1415925f;

// Vertices of a cell's top quad and of each side's top edge; the rest stay at z 0.
constexpr u32 TOP_VERTICES[] = {0, 1, 2, 3, 6, 7, 10, 11, 14, 15, 18, 19};

// Two triangles for the top and two for each side, 30 indices over 20 vertices. Faces share no
// vertices, so each keeps its own flat normal.
constexpr u16 CELL_INDICES[WarpVisualization::INDICES_PER_CELL] = {
    0, 2,  3,  0,  3,  1,  6,  7,  5,  6,  5,  4,  8,  9,  11,
    8, 11, 10, 12, 14, 15, 12, 15, 13, 18, 16, 17, 18, 17, 19};

// cos(2 pi (f - 0.5)) + 1: 0 at the edges, 2 in the middle.
f32 Bump(f32 f)
{
    return std::cos(2.0f * PI * (f - 0.5f)) + 1.0f;
}
} // namespace

WarpVisualization::WarpVisualization(i32 xCells, i32 yCells) : m_xCells(xCells), m_yCells(yCells) {}

void WarpVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    Visualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    m_mesh.Free();
    m_light.SetAmbient(0.3f, 0.3f, 0.3f, 0.0f);
    m_light.SetDiffuse(100.0f, 100.0f, 100.0f, 0.0f);
    m_light.SetDirection(0.4f, 0.2f, 1.0f);
    const f32 cellWidth = m_width / static_cast<f32>(m_xCells);
    const f32 cellHeight = m_height / static_cast<f32>(m_yCells);
    // Texture coordinates are scaled to a 256-texel texture: a frame 128 wide ends at u 0.5, so
    // the cells together span just the frame.
    const f32 du = static_cast<f32>(frameWidth) / 256.0f / static_cast<f32>(m_xCells);
    const f32 dv = static_cast<f32>(frameHeight) / 256.0f / static_cast<f32>(m_yCells);
    std::vector<visdraw::MeshVertex> vertices;
    vertices.reserve(CellCount() * VERTICES_PER_CELL);
    std::vector<u16> indices;
    indices.reserve(CellCount() * INDICES_PER_CELL);
    for (i32 j = 0; j < m_yCells; ++j)
    {
        for (i32 i = 0; i < m_xCells; ++i)
        {
            const f32 fi = static_cast<f32>(i), fj = static_cast<f32>(j);
            const f32 xa = fi * cellWidth, xb = (fi + 1) * cellWidth;
            const f32 ya = fj * cellHeight, yb = (fj + 1) * cellHeight;
            const f32 ua = fi * du, ub = (fi + 1) * du, va = fj * dv, vb = (fj + 1) * dv;
            auto add = [&](bool right, bool bottom, f32 nx, f32 ny, f32 nz)
            {
                vertices.push_back({right ? xb : xa, bottom ? yb : ya, 0.0f, nx, ny, nz,
                                    right ? ub : ua, bottom ? vb : va});
            };
            // Top, then the sides at X1, X0, Y0 and Y1; each side's last two are its top edge.
            add(false, false, 0, 0, 1), add(true, false, 0, 0, 1), add(false, true, 0, 0, 1),
                add(true, true, 0, 0, 1);
            // The first pass adds the edge that stays at z 0, the second the same edge again,
            // which WriteHeights later moves.
            for (int k = 0; k < 2; ++k)
                add(true, false, 1, 0, 0), add(true, true, 1, 0, 0);
            for (int k = 0; k < 2; ++k)
                add(false, false, -1, 0, 0), add(false, true, -1, 0, 0);
            for (int k = 0; k < 2; ++k)
                add(false, false, 0, 1, 0), add(true, false, 0, 1, 0);
            for (int k = 0; k < 2; ++k)
                add(false, true, 0, -1, 0), add(true, true, 0, -1, 0);
            // Indices are 16-bit, so a grid can have at most 3276 cells (65536 / 20); 24 x 24
            // needs 11520 vertices.
            const u32 first = static_cast<u32>(j * m_xCells + i) * VERTICES_PER_CELL;
            for (u16 index : CELL_INDICES)
                indices.push_back(static_cast<u16>(first + index));
        }
    }
    m_mesh.Build(vertices, indices);
}

void WarpVisualization::WriteHeights()
{
    visdraw::MeshVertex* v = m_mesh.Lock();
    if (!v)
        return;
    for (i32 j = 0; j < m_yCells; ++j)
    {
        for (i32 i = 0; i < m_xCells; ++i, v += VERTICES_PER_CELL)
        {
            // Heights 0 to 4 become z -100 to -52, between the camera at z -220 and the base at z
            // 0.
            const f32 z = CellHeight(i, j) * 12.0f - 100.0f;
            for (u32 k : TOP_VERTICES)
                v[k].z = z;
        }
    }
    m_mesh.Unlock();
}

void WarpVisualization::Render(const PRTSpriteQuad*, PRTCList* list, PRTViewport* viewport)
{
    if (!list || !viewport)
        return;
    Animate();
    // Looks straight at the centre of the 100 x 100 grid; the negative up vector makes y run down
    // the picture.
    visdraw::Camera(viewport, {50, 50, -220}, {50, 50, 0}, {0, -1, 0});
    visdraw::WorldIdentity(list);
    visdraw::Depth(list, true);
    visdraw::Lighting(list, true);
    list->LoadMatSet(&m_light, RoomLight::LOADMAT_KIND, RoomLight::LOADMAT_WORD);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
    list->Texture(2, 0, m_gameTexture);
    visdraw::PointFilter(list, m_gameTexture);
    // Ten triangles per cell, from its 30 indices.
    m_mesh.Draw(list, CellCount() * 10);
    visdraw::LinearFilter(list, m_gameTexture);
    visdraw::Depth(list, false);
    visdraw::Lighting(list, false);
}

void WarpVisualization::Release()
{
    m_mesh.Free();
    Visualization::Release();
}

void WarpedVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    // The mesh has to exist before its heights can be written.
    WarpVisualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    WriteHeights();
}

f32 WarpedVisualization::CellHeight(i32 i, i32 j) const
{
    // With 18 cells, row 0 and column 0 give 0 and cell (9, 9) gives 2 * 2 = 4.
    return Bump(static_cast<f32>(i) / static_cast<f32>(GetXCells())) *
           Bump(static_cast<f32>(j) / static_cast<f32>(GetYCells()));
}

EscherVisualization::EscherVisualization()
    : WarpVisualization(24, 24), m_tableA(TABLE_SIZE), m_tableB(TABLE_SIZE)
{
    // The table holds one full period, so an index that wraps from 575 to 0 continues the curve
    // without a jump.
    for (i32 k = 0; k < TABLE_SIZE; ++k)
        m_tableA[k] = m_tableB[k] = Bump(static_cast<f32>(k) / static_cast<f32>(TABLE_SIZE));
}

void EscherVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    WarpVisualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    m_phaseA = 0;
    m_phaseB = GetYCells() / 2;
}

f32 EscherVisualization::CellHeight(i32 i, i32 j) const
{
    // 24 cells times STEP 24 is 576, so the grid always spans exactly one period. Raising a phase
    // by 24 gives cell i the height cell i + 1 had.
    return m_tableA[(m_phaseA + STEP * i) % TABLE_SIZE] *
           m_tableB[(m_phaseB + STEP * j) % TABLE_SIZE];
}

void EscherVisualization::Animate()
{
    // Heights are written before the phases advance, so the first render shows phases 0 and 12.
    // The motion repeats after 576 renders.
    WriteHeights();
    m_phaseA = (m_phaseA + 1) % TABLE_SIZE;
    m_phaseB = (m_phaseB + 1) % TABLE_SIZE;
}
