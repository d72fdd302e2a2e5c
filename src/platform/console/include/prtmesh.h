// Procedural mesh builders: rings, spheres, planes, grids and boxes written through the vertex
// writer into a new command list that owns the generated vertex and index data.
#pragma once

#include "prtclist.h"
#include "prtvertex.h"

#include <memory>
#include <vector>

// How PRTMeshEmit records a primitive.
enum PRTMeshPrimitive : u32
{
    RTMESH_TRILIST = 1,
    RTMESH_TRISTRIP = 2,
    RTMESH_TRIFAN = 3,
    RTMESH_INDEXED = 4 // VERTEXLIST then TRILIST_IND
};

// A command list that keeps the buffers its records point at.
class PRTMeshList : public PRTCList
{
public:
    PRTMeshList() : PRTCList(RTCL_MEMORY_PAGED_8K) {}
    // A zero-filled buffer that lives as long as the list.
    u8* AddBuffer(size_t bytes);

private:
    std::vector<std::unique_ptr<u8[]>> m_buffers;
};

class PRTMesh
{
public:
    static constexpr u32 MAX_DIVISIONS = 999;

    // The colour every builder passes to the vertex writer.
    static void SetColor(u32 colour);
    static u32 GetColor();

    // Records `count` vertices (and for RTMESH_INDEXED the 16-bit indices) by kind.
    static void Emit(PRTCList* list, u32 kind, const void* vertices, u32 format, u32 count,
                     const u16* indices, u32 indexCount);

    // A flat ring in the XZ plane between two radii, as a strip. Null for a bad argument.
    static PRTMeshList* Ring(u32 format, u32 segments, f32 innerRadius, f32 outerRadius);
    // A sphere of (segments + 1) x (rings + 1) vertices, as indexed triangles.
    static PRTMeshList* Sphere(u32 format, u32 segments, u32 rings, f32 radius);
    // A square in the XZ plane centred on the origin, as a fan.
    static PRTMeshList* Plane(u32 format, f32 width, f32 depth);
    // rows x columns cells of `cellSize`, centred on the origin, as indexed triangles.
    static PRTMeshList* Grid(u32 format, u32 rows, u32 columns, f32 cellSize);
    // Cell size that fits rows x columns cells into `extent`.
    static f32 GridCellSize(f32 extent, u32 rows, u32 columns);
    // A box of the given sizes centred on the origin: 24 vertices, 36 indices.
    static PRTMeshList* Box(u32 format, f32 sizeX, f32 sizeY, f32 sizeZ);
};
