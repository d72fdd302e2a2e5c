// A gameplay mode's mesh: a vertex and an index buffer of the buffer pool, given back with
// the object.
#pragma once

#include "ptypes.h"
#include "visdraw.h"

#include <vector>

class PRTCList;

class VisMesh
{
public:
    VisMesh() = default;
    VisMesh(const VisMesh&) = delete;
    VisMesh& operator=(const VisMesh&) = delete;
    ~VisMesh() { Free(); }

    // Replaces the mesh with buffers holding these; false (and no mesh) when the pool has
    // none to give.
    bool Build(const std::vector<visdraw::MeshVertex>& vertices, const std::vector<u16>& indices);
    void Free();
    // The vertices for rewriting, null without a mesh; Unlock after.
    visdraw::MeshVertex* Lock();
    void Unlock();
    // The indexed triangle list; nothing without a mesh.
    void Draw(PRTCList* list, u32 triangles) const;

    bool IsBuilt() const { return m_vertexBuffer != 0; }
    u32 GetVertexBuffer() const { return m_vertexBuffer; }
    u32 GetIndexBuffer() const { return m_indexBuffer; }
    u32 GetVertexCount() const { return m_vertexCount; }

private:
    u32 m_vertexBuffer = 0;
    u32 m_indexBuffer = 0;
    u32 m_vertexCount = 0;
};
