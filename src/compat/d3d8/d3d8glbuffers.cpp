// Vertex and index buffers as GL buffer objects over their memory copies.
#include <d3d8/d3d8gldevice.h>

#include <algorithm>

namespace compat::d3d8
{
// Keeps each vertex or index buffer in two places, ordinary memory and a GL buffer object, and
// copies changes across only when needed. The constructor sends the whole contents, so the dirty
// range starts empty; OnBytesChanged widens it, and Upload sends it and empties it again. The
// target is unbound after creation, because a bound buffer would make GL read client addresses as
// offsets.
template <class Memory>
template <class... Args>
GlBuffer<Memory>::GlBuffer(std::shared_ptr<GlContextLife> life, const GlExtensions& gl,
                           GLenum target, Args... args)
    : Memory(args...), m_life(std::move(life)), m_gl(gl), m_target(target)
{
    m_gl.GenBuffers(1, &m_name);
    m_gl.BindBuffer(m_target, m_name);
    m_gl.BufferData(m_target, this->Length(), this->Data(),
                    (this->m_usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    m_gl.BindBuffer(m_target, 0);
}

template <class Memory> GlBuffer<Memory>::~GlBuffer()
{
    if (m_life->alive)
    {
        m_gl.DeleteBuffers(1, &m_name);
    }
}

template <class Memory> GLuint GlBuffer<Memory>::Upload()
{
    m_gl.BindBuffer(m_target, m_name);
    if (m_dirtyBegin < m_dirtyEnd)
    {
        m_gl.BufferSubData(m_target, m_dirtyBegin, m_dirtyEnd - m_dirtyBegin,
                           this->Data() + m_dirtyBegin);
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    return m_name;
}

template <class Memory> void GlBuffer<Memory>::OnBytesChanged(UINT offset, UINT size)
{
    Memory::OnBytesChanged(offset, size);
    // One range covers all changes: bytes 0 to 16 and 64 to 80 become 0 to 80, gap included.
    if (m_dirtyBegin < m_dirtyEnd)
    {
        m_dirtyBegin = std::min(m_dirtyBegin, offset);
        m_dirtyEnd = std::max(m_dirtyEnd, offset + size);
    }
    else
    {
        m_dirtyBegin = offset;
        m_dirtyEnd = offset + size;
    }
}

// The template's bodies are visible only here, so both kinds must be instantiated here to link
// elsewhere.
template class GlBuffer<MemoryVertexBuffer>;
template class GlBuffer<MemoryIndexBuffer>;

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer8** buffer)
{
    // The limit is 268435456 bytes, so an offset plus a size within the buffer fits in a UINT.
    if (!buffer || length == 0 || length > (1u << 28))
    {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new GlVertexBuffer(m_life, m_gl, GL_ARRAY_BUFFER, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer8** buffer)
{
    if (!buffer || length == 0 || length > (1u << 28) ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
    {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new GlIndexBuffer(m_life, m_gl, GL_ELEMENT_ARRAY_BUFFER, length, usage, format, pool);
    return D3D_OK;
}
} // namespace compat::d3d8
