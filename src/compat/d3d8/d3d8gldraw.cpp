// Streams, transforms and the draw calls.
#include <d3d8/d3d8gldevice.h>

#include <algorithm>

namespace compat::d3d8
{
namespace
{
// Types without a case of their own come out as a triangle fan, so Draw calls this after
// VertexCount has given a non-zero count for the type.
GLenum GlPrimitive(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLE_FAN;
    }
}
} // namespace

// A state that TransformSlot does not know, or a null matrix, fails before anything is changed.
HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix)
    {
        return D3DERR_INVALIDCALL;
    }
    *slot = *matrix;
    // GL is not touched here; the flag makes ApplyTransforms rebuild its matrices at the next
    // draw.
    m_transformsDirty = true;
    return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix)
    {
        return D3DERR_INVALIDCALL;
    }
    *matrix = *slot;
    return D3D_OK;
}

// The pointer leads straight into the device's own matrices. Null marks a state that is not kept,
// which SetTransform and GetTransform turn into D3DERR_INVALIDCALL.
D3DMATRIX* GlDevice::TransformSlot(D3DTRANSFORMSTATETYPE state)
{
    switch (state)
    {
    case D3DTS_WORLD:
        return &m_world;
    case D3DTS_VIEW:
        return &m_view;
    case D3DTS_PROJECTION:
        return &m_projection;
    case D3DTS_TEXTURE0:
        return &m_texture0;
    default:
        return nullptr;
    }
}

// The handle is stored unchecked and read as a vertex format code: Draw decodes it together with
// the stride and fails there if it holds no position.
HRESULT GlDevice::SetVertexShader(DWORD handle)
{
    m_fvf = handle;
    return D3D_OK;
}

HRESULT GlDevice::GetVertexShader(DWORD* handle)
{
    if (!handle)
    {
        return D3DERR_INVALIDCALL;
    }
    *handle = m_fvf;
    return D3D_OK;
}

// Streams other than 0 are refused. A stride of 0 is accepted here, and the draw calls that read
// the stream reject it.
HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    if (stream != 0)
    {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_stream, buffer);
    m_streamStride = stride;
    return D3D_OK;
}

// The base vertex is not added to the indices. DrawIndexedPrimitive turns it into a byte offset
// into the vertex stream.
HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    Hold(m_indices, buffer);
    m_baseVertex = baseVertexIndex;
    return D3D_OK;
}

// The work is skipped while no transform has changed and the kind of vertex is the same as in the
// last draw. The viewport size goes into the result too, so a change of viewport has to set
// m_transformsDirty as well.
void GlDevice::ApplyTransforms(bool pretransformed)
{
    if (!m_transformsDirty && pretransformed == m_lastPretransformed)
    {
        return;
    }
    m_transformsDirty = false;
    m_lastPretransformed = pretransformed;
    // The floor of 1 keeps the divisions below defined for an empty viewport.
    const float vw = static_cast<float>(std::max<DWORD>(m_viewport.Width, 1));
    const float vh = static_cast<float>(std::max<DWORD>(m_viewport.Height, 1));
    // Clip depth 0..1 becomes GL's -1..1, and pixel centres move onto integer coordinates.
    // Centres then lie exactly on the edges of a rectangle with integer corners, and GL
    // leaves such ties to the implementation: the picture also moves up and left by a
    // sixty-fourth of a pixel (more than the vertex snapping grid, less than any sampling
    // notices), so that the first row and column of an edge are filled and the last are not,
    // as Direct3D's top-left rule has it.
    constexpr float kTieBreak = 1.0f / 64.0f;
    // Clip space is 2 units wide, so half a pixel is 1 / vw and a sixty-fourth of a pixel is 2 /
    // 64 / vw. At a width of 640 the shift is 0.96875 / 640, about 0.00151.
    const float dx = (1.0f - 2.0f * kTieBreak) / vw;
    const float dy = (1.0f - 2.0f * kTieBreak) / vh;
    // Stored by columns: x gains dx * w, y loses dy * w and z becomes 2z - w. Scaling the shift by
    // w keeps it the same number of pixels after the perspective divide. Depth 0 gives -w and
    // depth w gives w.
    const GLfloat fix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, dx, -dy, -1, 1};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(fix);
    if (pretransformed)
    {
        // Screen pixels with y downwards and depth 0..1.
        const GLfloat screen[16] = {2.0f / vw, 0, 0, 0, 0,  -2.0f / vh, 0, 0,
                                    0,         0, 1, 0, -1, 1,          0, 1};
        // In a 640 pixel wide viewport x = 0 maps to -1, 320 to 0 and 640 to 1, while y = 0 maps
        // to 1, the top. Multiplying after the load means vertices pass through this matrix first
        // and the correction second.
        glMultMatrixf(screen);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    else
    {
        // Direct3D's row-vector matrices stored by rows have the same memory layout as GL's
        // column-vector matrices stored by columns, so no transpose is needed. Loading the view
        // and then multiplying by the world applies the world first.
        glMultMatrixf(&m_projection._11);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_view._11);
        glMultMatrixf(&m_world._11);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// The request is checked in full before any GL state changes, so a failed draw leaves no arrays
// enabled and no buffers bound by this method.
HRESULT GlDevice::Draw(D3DPRIMITIVETYPE type, UINT count, const DrawSource& vertices,
                       UINT vertexBytes, UINT stride, const IndexSource* indices)
{
    const FvfLayout layout = DecodeFvfForStride(m_fvf, stride);
    const UINT n = VertexCount(type, count);
    // Zero primitives is a successful draw of nothing; a non-zero count that yields no vertices is
    // an error.
    if (n == 0 || count == 0)
    {
        return count == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    }
    // A stride smaller than the decoded layout would let one vertex's attributes run into the
    // next.
    if (layout.positionCount == 0 || (!vertices.buffer && !vertices.memory) ||
        stride < layout.stride)
    {
        return D3DERR_INVALIDCALL;
    }
    // The last vertex needs its layout's bytes but not the padding up to the stride. With 88
    // bytes, stride 32 and a layout of 24, (88 - 24) / 32 + 1 gives 3 vertices, where 88 / 32
    // would give 2. The first test stops the unsigned subtraction from wrapping.
    const UINT available =
        vertexBytes < layout.stride ? 0 : (vertexBytes - layout.stride) / stride + 1;
    IndexRange range{0, 0};
    if (indices)
    {
        // This comes before the range lookup, which reads n indices.
        if (n > indices->available)
        {
            return D3DERR_INVALIDCALL;
        }
        range = indices->buffer ? indices->buffer->Range(indices->first, n)
                                : ScanIndices(indices->memory, 0, n, indices->size);
        // Checking the highest index covers the lower ones too. Both ends of the range are also
        // handed to glDrawRangeElements.
        if (range.highest >= available)
        {
            return D3DERR_INVALIDCALL;
        }
    }
    else if (n > available)
    {
        return D3DERR_INVALIDCALL;
    }

    // ApplyLighting pushes and pops the modelview matrix, so the one set here is still in place
    // for the draw.
    ApplyTransforms(layout.rhw);
    ApplyLighting(layout);
    TexturedTriangles triangles;
    triangles.type = type;
    triangles.count = n;
    // This is the copy in main memory, passed on even when GL itself draws from a buffer object.
    triangles.vertices = vertices.copy;
    triangles.stride = stride;
    if (indices)
    {
        triangles.indices = indices->Copy();
        triangles.indexSize = indices->size;
    }
    const UINT units = ApplyStages(layout, triangles);

    const GLsizei s = static_cast<GLsizei>(stride);
    // The gl*Pointer calls record the buffer bound at that moment, so the bind must come first.
    // With buffer 0 they take plain memory addresses instead of offsets.
    m_gl.BindBuffer(GL_ARRAY_BUFFER, vertices.buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Pretransformed positions are already divided by w, so three components are passed and GL
    // fills in w = 1.
    glVertexPointer(layout.rhw ? 3 : static_cast<GLint>(layout.positionCount), GL_FLOAT, s,
                    vertices.At(0));
    if (layout.normal >= 0)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, s, vertices.At(static_cast<std::size_t>(layout.normal)));
    }
    else
    {
        // Without an array GL uses its current normal, which could be left over from other
        // drawing.
        glNormal3f(0, 0, 0);
    }
    if (layout.diffuse >= 0)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        // A Direct3D colour lies in memory as blue, green, red, alpha; GL_BGRA in place of a
        // component count makes GL read that order.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, s,
                       vertices.At(static_cast<std::size_t>(layout.diffuse)));
    }
    else
    {
        // The current colour is undefined after a draw with the colour array enabled, so it has to
        // be set again.
        glColor4f(1, 1, 1, 1);
    }
    for (UINT unit = 0; unit < units; ++unit)
    {
        // The low 16 bits select the coordinate set and the high bits hold the generation mode:
        // 0x00020001 selects set 1.
        const UINT set = m_tss[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        if (set < layout.texCount)
        {
            if (m_gl.ClientActiveTexture)
            {
                m_gl.ClientActiveTexture(GL_TEXTURE0 + unit);
            }
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(static_cast<GLint>(layout.texSize[set]), GL_FLOAT, s,
                              vertices.At(static_cast<std::size_t>(layout.texOffset[set])));
        }
    }
    if (indices)
    {
        m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->at.buffer);
        glDrawRangeElements(GlPrimitive(type), range.lowest, range.highest, static_cast<GLsizei>(n),
                            indices->size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                            indices->at.At(0));
        // If this stayed bound, a later draw with indices in memory would have its pointer taken
        // as an offset into the buffer.
        m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    else
    {
        glDrawArrays(GlPrimitive(type), 0, static_cast<GLsizei>(n));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // Counting down ends with unit 0 as the active client unit. Two units run as 1, then 0, and
    // zero units skip the loop.
    for (UINT unit = units; unit-- > 0;)
    {
        if (m_gl.ClientActiveTexture)
        {
            m_gl.ClientActiveTexture(GL_TEXTURE0 + unit);
        }
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    m_gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    return D3D_OK;
}

namespace
{
// The vertices of the stream from a byte offset on: its GL buffer when it has one, else the
// memory copy.
DrawSource StreamSource(MemoryVertexBuffer& vb, std::size_t offset)
{
    DrawSource source;
    source.offset = offset;
    // The offset is already added here, whereas the memory pointer below stays at the start of the
    // buffer with the offset kept beside it.
    source.copy = vb.Data() + offset;
    if (auto* gl = dynamic_cast<GlVertexBuffer*>(&vb))
    {
        source.buffer = gl->Upload();
    }
    else
    {
        source.memory = vb.Data();
    }
    return source;
}
} // namespace

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count)
{
    auto* vb = dynamic_cast<MemoryVertexBuffer*>(m_stream);
    if (!vb || m_streamStride == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    // The 64-bit product cannot wrap: start vertex 0x10000000 with stride 32 would come to 0 in 32
    // bits and pass the check below. Once below Length, the offset also fits the cast to UINT.
    const std::uint64_t offset = static_cast<std::uint64_t>(startVertex) * m_streamStride;
    if (offset >= vb->Length())
    {
        return D3DERR_INVALIDCALL;
    }
    return Draw(type, count, StreamSource(*vb, offset), vb->Length() - static_cast<UINT>(offset),
                m_streamStride, nullptr);
}

// The two unnamed parameters, the caller's vertex range, are ignored: Draw works out the range
// from the indices themselves.
HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex,
                                       UINT count)
{
    auto* vb = dynamic_cast<MemoryVertexBuffer*>(m_stream);
    auto* ib = dynamic_cast<MemoryIndexBuffer*>(m_indices);
    if (!vb || !ib || m_streamStride == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    // Moving the start of the stream makes index 0 mean the base vertex: base 100 with stride 32
    // starts at byte 3200.
    const std::uint64_t vertexOffset = static_cast<std::uint64_t>(m_baseVertex) * m_streamStride;
    if (startIndex >= ib->IndexCount() || vertexOffset >= vb->Length())
    {
        return D3DERR_INVALIDCALL;
    }
    IndexSource indices;
    indices.size = ib->IndexSize();
    indices.available = ib->IndexCount() - startIndex;
    indices.buffer = ib;
    indices.first = startIndex;
    // first counts indices but this offset counts bytes: start 6 with 2-byte indices gives 12.
    indices.at.offset = static_cast<std::size_t>(startIndex) * indices.size;
    if (auto* gl = dynamic_cast<GlIndexBuffer*>(ib))
    {
        indices.at.buffer = gl->Upload();
    }
    else
    {
        indices.at.memory = ib->Data();
    }
    return Draw(type, count, StreamSource(*vb, vertexOffset),
                vb->Length() - static_cast<UINT>(vertexOffset), m_streamStride, &indices);
}

// The size of the caller's memory is unknown, so it is taken to hold just the vertices the
// primitives need. Null data is rejected by Draw, which then finds neither a buffer nor memory.
HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride)
{
    const UINT n = VertexCount(type, count);
    DrawSource vertices;
    vertices.memory = static_cast<const BYTE*>(data);
    vertices.copy = vertices.memory;
    return Draw(type, count, vertices, n * stride, stride, nullptr);
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                         UINT count, const void* indices, D3DFORMAT indexFormat,
                                         const void* data, UINT stride)
{
    if (!indices)
    {
        return D3DERR_INVALIDCALL;
    }
    DrawSource vertices;
    vertices.memory = static_cast<const BYTE*>(data);
    vertices.copy = vertices.memory;
    IndexSource source;
    // Formats other than D3DFMT_INDEX32 are read as 16-bit indices.
    source.size = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    source.available = VertexCount(type, count);
    source.memory = static_cast<const BYTE*>(indices);
    source.at.memory = source.memory;
    // The caller's range sets the limit for the index check in Draw: minimum 10 with 4 vertices
    // allows indices up to 13.
    return Draw(type, count, vertices, (minIndex + numVertices) * stride, stride, &source);
}
} // namespace compat::d3d8
