// The turning cube.
#include "viscube.h"

#include "pmatrix.h"
#include "prtclist.h"
#include "visdraw.h"

#include <vector>

namespace
{
// Draws the picture on a lit cube that turns by m_speed with each Render call. Start builds the
// mesh from the display window and sets the clear flags to 2, Render draws that mesh, and Release
// frees it and sets the flags to 3. Start therefore has to come before Render, and Release after
// the last one.
constexpr u8 kFade = 0xE0;
constexpr f32 kHalfEdge = 45.0f;
} // namespace

CubeVisualization::CubeVisualization()
{
    m_light.SetAmbient(0.3f, 0.3f, 0.3f, 0.0f);
    m_light.SetDiffuse(1.0f, 1.0f, 1.0f, 0.0f);
    // The direction as it stands, not normalised.
    m_light.block[0] = 1.0f;
    m_light.block[4] = 1.0f;
    m_light.block[8] = 0.5f;
}

void CubeVisualization::Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1)
{
    Visualization::Start(frameWidth, frameHeight, x0, y0, x1, y1);
    // An x0 of 0 gives 1/255, about 0.004, and an x1 of 256 gives 256/257, about 0.996, so both
    // stay just inside the texture's edges.
    const f32 s0 = static_cast<f32>(x0 + 1) / 255.0f, t0 = static_cast<f32>(y0 + 1) / 255.0f;
    const f32 s1 = static_cast<f32>(x1) / 257.0f, t1 = static_cast<f32>(y1) / 257.0f;

    std::vector<visdraw::MeshVertex> vertices;
    std::vector<u16> indices;
    vertices.reserve(VERTEX_COUNT);
    indices.reserve(3 * TRIANGLE_COUNT);
    // Face f lies across axis f / 2, on its positive side for even f; its corners run round the
    // two other axes in the same order on both sides, so the odd faces wind the other way.
    const f32 corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (u16 f = 0; f < 6; ++f)
    {
        const int axis = f / 2;
        const f32 side = f % 2 == 0 ? 1.0f : -1.0f;
        for (const auto& corner : corners)
        {
            f32 position[3] = {}, normal[3] = {};
            // For f = 3 the axis is 1 and the side -1: y is fixed at -45, corner[0] sets z and
            // corner[1] sets x.
            position[axis] = side * kHalfEdge;
            position[(axis + 1) % 3] = corner[0] * kHalfEdge;
            position[(axis + 2) % 3] = corner[1] * kHalfEdge;
            normal[axis] = side;
            // Corners are not shared between faces, since each face needs its own normal and
            // texture coordinates.
            vertices.push_back({position[0], position[1], position[2], normal[0], normal[1],
                                normal[2], corner[0] < 0 ? s0 : s1, corner[1] < 0 ? t1 : t0});
        }
        const u16 b = static_cast<u16>(4 * f);
        const u16 even[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
        // Face 1 starts at vertex 4 and takes 6, 5, 4 and 7, 6, 4.
        const u16 odd[6] = {u16(b + 2), u16(b + 1), b, u16(b + 3), u16(b + 2), b};
        indices.insert(indices.end(), f % 2 == 0 ? even : odd, (f % 2 == 0 ? even : odd) + 6);
    }
    m_mesh.Build(vertices, indices);
    visdraw::SetClearFlags(2);
}

void CubeVisualization::Render(const PRTSpriteQuad*, PRTCList* list, PRTViewport* viewport)
{
    if (!list)
        return;
    visdraw::Camera(viewport, PVec3{120, 120, 80}, PVec3{0, 0, -20}, PVec3{0, 0, 1});
    DrawFade(list, kFade);
    m_angle += m_speed;
    PMatrix world;
    world.SetRotationZ(m_angle);
    list->LoadMat(world.m, 1);
    visdraw::Depth(list, false);
    visdraw::Lighting(list, true);
    list->LoadMatSet(&m_light, RoomLight::LOADMAT_KIND, RoomLight::LOADMAT_WORD);
    list->Texture(2, 0, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_ONE, visdraw::BLEND_ZERO);
    m_mesh.Draw(list, TRIANGLE_COUNT);
    // Both states are switched back so that later draws in this list do not inherit the cube's.
    visdraw::Depth(list, true);
    visdraw::Lighting(list, false);
}

void CubeVisualization::Release()
{
    m_mesh.Free();
    visdraw::SetClearFlags(3);
    Visualization::Release();
}
