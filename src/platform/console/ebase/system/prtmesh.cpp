// Procedural mesh builders.
#include "prtmesh.h"

#include <cmath>
#include <new>

namespace
{

// Shared by all the builders below. They pass it to PRTVertex::Write as they go, so SetColor has
// to run before a builder, and vertices already written keep what they were given.
u32 g_meshColour = 0xFFFFFFFFu;
constexpr f32 kPi = 3.14159265358979f;

// Each builder asks this before it allocates, so RTVertexStride and PRTVertex::Write are reached
// only with a format that passed here.
bool Writable(u32 format)
{
    return format <= RTVERTEX_VA && format != RTVERTEX_BB_PARTICLE && format != RTVERTEX_SPRITE_RU;
}

PRTGeneralVertex MakeVertex(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz, f32 u, f32 v)
{
    // The braces give a defined starting value to the fields that are not set below, so no stack
    // garbage reaches a vertex buffer.
    PRTGeneralVertex g{};
    g.position[0] = x;
    g.position[1] = y;
    g.position[2] = z;
    g.normal[0] = nx;
    g.normal[1] = ny;
    g.normal[2] = nz;
    g.texcoord[0] = u;
    g.texcoord[1] = v;
    // The full weight goes to the first slot, since a built mesh is not blended between several
    // influences.
    g.weights[0] = 1.0f;
    return g;
}

// Vertex and index storage of one mesh, taken from its list.
struct MeshData
{
    // Both pointers are borrowed: the list that handed them out owns the memory, and they end with
    // it. indices stays null for a mesh drawn without indices.
    u8* vertices = nullptr;
    u16* indices = nullptr;
};

bool Allocate(PRTMeshList& list, u32 format, u32 vertexCount, u32 indexCount, MeshData& out)
{
    // A u16 index reaches 0 to 65535, so 65536 vertices are the most an index can address. Meshes
    // without indices are held to the same limit.
    if (vertexCount == 0 || vertexCount > 65536)
        return false;
    out.vertices = list.AddBuffer(static_cast<size_t>(vertexCount) * RTVertexStride(format));
    if (out.vertices == nullptr)
        return false;
    // Strips and fans ask for 0 indices and get no second buffer.
    if (indexCount != 0)
    {
        // On failure the vertex buffer already added stays with the list, and NewMesh frees it by
        // deleting the list.
        out.indices = reinterpret_cast<u16*>(list.AddBuffer(static_cast<size_t>(indexCount) * 2));
        if (out.indices == nullptr)
            return false;
    }
    return true;
}

// A new list holding the vertex and index storage of one mesh; null when either cannot be had.
PRTMeshList* NewMesh(u32 format, u32 vertexCount, u32 indexCount, MeshData& out)
{
    auto* list = new (std::nothrow) PRTMeshList;
    if (list != nullptr && !Allocate(*list, format, vertexCount, indexCount, out))
    {
        // Deleting the list also frees a vertex buffer that was added before the index buffer
        // failed. The pointers in out may then be stale, so callers must test the returned list
        // before they use them.
        delete list;
        return nullptr;
    }
    return list;
}

// Two triangles per cell of a grid of rows x columns cells whose vertex rows hold columns + 1
// vertices each.
void WriteGridIndices(u16* ix, u32 rows, u32 columns)
{
    // Writes exactly 6 * rows * columns indices, which the caller must have reserved.
    for (u32 r = 0; r < rows; ++r)
        for (u32 c = 0; c < columns; ++c)
        {
            // a is the cell's first corner and b the vertex one row further on. With 2 columns a
            // row holds 3 vertices, so the cell at r = 1, c = 0 has a = 3 and b = 6 and gives
            // triangles 3, 6, 4 and 4, 6, 7. The casts lose nothing because callers keep the
            // vertex count within 65536.
            const u16 a = static_cast<u16>(r * (columns + 1) + c);
            const u16 b = static_cast<u16>(a + columns + 1);
            *ix++ = a;
            *ix++ = b;
            *ix++ = static_cast<u16>(a + 1);
            *ix++ = static_cast<u16>(a + 1);
            *ix++ = b;
            *ix++ = static_cast<u16>(b + 1);
        }
}

} // namespace

u8* PRTMeshList::AddBuffer(size_t bytes)
{
    // A request for 0 bytes still takes one, so null can only mean failure. The trailing
    // parentheses zero the memory.
    std::unique_ptr<u8[]> buffer(new (std::nothrow) u8[bytes == 0 ? 1 : bytes]());
    if (!buffer)
        return nullptr;
    // Growth of m_buffers moves the owning pointers but not the blocks they own, so addresses
    // returned earlier stay valid while the list lives.
    m_buffers.push_back(std::move(buffer));
    return m_buffers.back().get();
}

void PRTMesh::SetColor(u32 colour)
{
    g_meshColour = colour;
}

u32 PRTMesh::GetColor()
{
    return g_meshColour;
}

// Turns a mesh kind into calls on the command list. Only the indexed kind looks at indices and
// indexCount, and an unknown kind records nothing.
void PRTMesh::Emit(PRTCList* list, u32 kind, const void* vertices, u32 format, u32 count,
                   const u16* indices, u32 indexCount)
{
    if (list == nullptr)
        return;
    switch (kind)
    {
    case RTMESH_TRILIST:
        list->TriList(vertices, format, count, 0);
        break;
    case RTMESH_TRISTRIP:
        list->TriStrip(vertices, format, count, 0);
        break;
    case RTMESH_TRIFAN:
        list->TriFan(vertices, format, count, 0);
        break;
    case RTMESH_INDEXED:
        // The vertices are given first and the triangles that index them second. TriListInd is
        // passed a triangle count, so the 36 indices of a box become 12.
        list->VertexList(vertices, format, count);
        list->TriListInd(indices, indexCount / 3);
        break;
    default:
        break;
    }
}

// Builds a flat ring in the plane y = 0 as one triangle strip. Bad arguments or failed storage
// give null; otherwise the new list passes to the caller, since nothing here keeps it.
PRTMeshList* PRTMesh::Ring(u32 format, u32 segments, f32 innerRadius, f32 outerRadius)
{
    if (!Writable(format) || segments < 3 || segments > MAX_DIVISIONS)
        return nullptr;
    MeshData data;
    // One pair of vertices more than there are segments: the last pair lies on the first but has u
    // = 1 instead of 0, so the texture does not run backwards over the closing segment. With 3
    // segments this is 8 vertices, a strip of 6 triangles.
    const u32 count = 2 * (segments + 1);
    PRTMeshList* list = NewMesh(format, count, 0, data);
    if (list == nullptr)
        return nullptr;
    for (u32 i = 0; i <= segments; ++i)
    {
        const f32 a = 2.0f * kPi * static_cast<f32>(i) / static_cast<f32>(segments);
        const f32 c = std::cos(a), s = std::sin(a);
        const f32 u = static_cast<f32>(i) / static_cast<f32>(segments);
        // Outer vertices take the even slots and inner ones the odd slots, and this alternation is
        // what makes the strip zigzag across the band.
        PRTVertex::Write(data.vertices, format, 2 * i,
                         MakeVertex(c * outerRadius, 0, s * outerRadius, 0, 1, 0, u, 0),
                         g_meshColour);
        PRTVertex::Write(data.vertices, format, 2 * i + 1,
                         MakeVertex(c * innerRadius, 0, s * innerRadius, 0, 1, 0, u, 1),
                         g_meshColour);
    }
    Emit(list, RTMESH_TRISTRIP, data.vertices, format, count, nullptr, 0);
    return list;
}

PRTMeshList* PRTMesh::Sphere(u32 format, u32 segments, u32 rings, f32 radius)
{
    if (!Writable(format) || segments < 3 || rings < 2 || segments > MAX_DIVISIONS ||
        rings > MAX_DIVISIONS)
        return nullptr;
    // Each row repeats its first vertex at the end for the texture seam. With 8 segments and 4
    // rings there are 9 * 5 = 45 vertices and 6 * 8 * 4 = 192 indices.
    const u32 count = (segments + 1) * (rings + 1);
    const u32 indexCount = 6 * segments * rings;
    // The two divisions are limited one by one above, but it is their product that has to fit
    // 16-bit indices.
    if (count > 65536)
        return nullptr;
    MeshData data;
    PRTMeshList* list = NewMesh(format, count, indexCount, data);
    if (list == nullptr)
        return nullptr;
    u32 n = 0;
    for (u32 r = 0; r <= rings; ++r)
    {
        // theta runs from 0 at the +y pole to pi at the -y pole. The pole rows shrink to a point
        // but keep all their vertices, so the grid indexing needs no special case there.
        const f32 theta = kPi * static_cast<f32>(r) / static_cast<f32>(rings);
        const f32 y = std::cos(theta), ringRadius = std::sin(theta);
        for (u32 s = 0; s <= segments; ++s)
        {
            const f32 phi = 2.0f * kPi * static_cast<f32>(s) / static_cast<f32>(segments);
            // x, y and z lie on the unit sphere, so they serve unchanged as the normal and are
            // scaled by radius only for the position.
            const f32 x = ringRadius * std::cos(phi), z = ringRadius * std::sin(phi);
            PRTVertex::Write(data.vertices, format, n++,
                             MakeVertex(x * radius, y * radius, z * radius, x, y, z,
                                        static_cast<f32>(s) / static_cast<f32>(segments),
                                        static_cast<f32>(r) / static_cast<f32>(rings)),
                             g_meshColour);
        }
    }
    WriteGridIndices(data.indices, rings, segments);
    Emit(list, RTMESH_INDEXED, data.vertices, format, count, data.indices, indexCount);
    return list;
}

PRTMeshList* PRTMesh::Plane(u32 format, f32 width, f32 depth)
{
    if (!Writable(format))
        return nullptr;
    MeshData data;
    PRTMeshList* list = NewMesh(format, 4, 0, data);
    if (list == nullptr)
        return nullptr;
    const f32 hx = 0.5f * width, hz = 0.5f * depth;
    // Each row is x, z, u, v. The corners go round the edge, so the fan splits the plane into
    // triangles 0, 1, 2 and 0, 2, 3.
    const f32 corners[4][4] = {{-hx, -hz, 0, 0}, {hx, -hz, 1, 0}, {hx, hz, 1, 1}, {-hx, hz, 0, 1}};
    for (u32 i = 0; i < 4; ++i)
        PRTVertex::Write(
            data.vertices, format, i,
            MakeVertex(corners[i][0], 0, corners[i][1], 0, 1, 0, corners[i][2], corners[i][3]),
            g_meshColour);
    Emit(list, RTMESH_TRIFAN, data.vertices, format, 4, nullptr, 0);
    return list;
}

// Gives square cells that fit the extent along the side with more divisions. An extent of 10 with
// 4 rows and 5 columns gives 2, so that grid measures 10 by 8. Without any cells the result is 0,
// which avoids dividing by zero.
f32 PRTMesh::GridCellSize(f32 extent, u32 rows, u32 columns)
{
    const u32 cells = rows > columns ? rows : columns;
    return cells == 0 ? 0.0f : extent / static_cast<f32>(cells);
}

PRTMeshList* PRTMesh::Grid(u32 format, u32 rows, u32 columns, f32 cellSize)
{
    if (!Writable(format) || rows == 0 || columns == 0 || rows > MAX_DIVISIONS ||
        columns > MAX_DIVISIONS)
        return nullptr;
    const u32 count = (rows + 1) * (columns + 1);
    const u32 indexCount = 6 * rows * columns;
    if (count > 65536)
        return nullptr;
    MeshData data;
    PRTMeshList* list = NewMesh(format, count, indexCount, data);
    if (list == nullptr)
        return nullptr;
    // Starting half the size below zero centres the grid on the origin: 4 columns of size 2 run
    // from x = -4 to x = 4.
    const f32 x0 = -0.5f * cellSize * static_cast<f32>(columns);
    const f32 z0 = -0.5f * cellSize * static_cast<f32>(rows);
    u32 n = 0;
    for (u32 r = 0; r <= rows; ++r)
        for (u32 c = 0; c <= columns; ++c)
            PRTVertex::Write(data.vertices, format, n++,
                             MakeVertex(x0 + cellSize * static_cast<f32>(c), 0,
                                        z0 + cellSize * static_cast<f32>(r), 0, 1, 0,
                                        static_cast<f32>(c) / static_cast<f32>(columns),
                                        static_cast<f32>(r) / static_cast<f32>(rows)),
                             g_meshColour);
    WriteGridIndices(data.indices, rows, columns);
    Emit(list, RTMESH_INDEXED, data.vertices, format, count, data.indices, indexCount);
    return list;
}

PRTMeshList* PRTMesh::Box(u32 format, f32 sizeX, f32 sizeY, f32 sizeZ)
{
    if (!Writable(format))
        return nullptr;
    MeshData data;
    // Six faces with 4 vertices and 6 indices each. Corners are not shared between faces, because
    // each face needs its own normal and texture coordinates.
    PRTMeshList* list = NewMesh(format, 24, 36, data);
    if (list == nullptr)
        return nullptr;
    const f32 h[3] = {0.5f * sizeX, 0.5f * sizeY, 0.5f * sizeZ};
    u32 n = 0;
    u16* ix = data.indices;
    // Each face: its axis, side and the two axes spanning it.
    for (u32 axis = 0; axis < 3; ++axis)
        for (f32 side : {1.0f, -1.0f})
        {
            // The other two axes follow in cyclic order: for axis 1 they are 2 and 0. The three
            // differ, so the writes below fill all of p.
            const u32 ua = (axis + 1) % 3, va = (axis + 2) % 3;
            // Taken before the face adds its vertices, so the offsets 0 to 3 in quad land on this
            // face.
            const u16 base = static_cast<u16>(n);
            const f32 corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& corner : corners)
            {
                f32 p[3], nrm[3] = {0, 0, 0};
                p[axis] = side * h[axis];
                p[ua] = corner[0] * h[ua];
                p[va] = corner[1] * h[va];
                nrm[axis] = side;
                PRTVertex::Write(data.vertices, format, n++,
                                 MakeVertex(p[0], p[1], p[2], nrm[0], nrm[1], nrm[2],
                                            0.5f * (corner[0] + 1), 0.5f * (corner[1] + 1)),
                                 g_meshColour);
            }
            const u16 quad[6] = {0, 1, 2, 0, 2, 3};
            for (u16 q : quad)
                *ix++ = static_cast<u16>(base + q);
        }
    Emit(list, RTMESH_INDEXED, data.vertices, format, 24, data.indices, 36);
    return list;
}
