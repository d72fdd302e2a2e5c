// Mode meshes in the buffer pool.
#include "vismesh.h"

#include "prtvertex.h"
#include "system/pdxbufferpool.h"

bool VisMesh::Build(const std::vector<visdraw::MeshVertex>& vertices,
                    const std::vector<u16>& indices)
{
    // The old buffers go first, so a failed call leaves no mesh at all.
    Free();
    if (!g_bufferPool || vertices.empty() || indices.empty())
        return false;
    m_vertexBuffer = g_bufferPool->CreateVertexBuffer(static_cast<u32>(vertices.size()),
                                                      RTVERTEX_STATIC, vertices.data());
    m_indexBuffer =
        g_bufferPool->CreateIndexBuffer(static_cast<u32>(indices.size()), indices.data());
    m_vertexCount = static_cast<u32>(vertices.size());
    if (m_vertexBuffer != 0 && m_indexBuffer != 0)
        return true;
    // If just one buffer could be made, it is given back here. A mesh therefore has both or
    // neither, which is why IsBuilt needs to test only the vertex buffer.
    Free();
    return false;
}

void VisMesh::Free()
{
    if (g_bufferPool)
    {
        g_bufferPool->ReleaseVertexBuffer(m_vertexBuffer);
        g_bufferPool->ReleaseIndexBuffer(m_indexBuffer);
    }
    // Zeroed so that IsBuilt turns false, and so that a later Free, such as the destructor's, does
    // not give the same buffers back twice.
    m_vertexBuffer = 0;
    m_indexBuffer = 0;
    m_vertexCount = 0;
}

visdraw::MeshVertex* VisMesh::Lock()
{
    if (!IsBuilt() || !g_bufferPool)
        return nullptr;
    return static_cast<visdraw::MeshVertex*>(g_bufferPool->LockVertexBuffer(m_vertexBuffer, 0, 0));
}

void VisMesh::Unlock()
{
    if (IsBuilt() && g_bufferPool)
        g_bufferPool->UnlockVertexBuffer(m_vertexBuffer);
}

void VisMesh::Draw(PRTCList* list, u32 triangles) const
{
    if (IsBuilt())
        visdraw::MeshDraw(list, m_indexBuffer, m_vertexBuffer, m_vertexCount, triangles);
}
