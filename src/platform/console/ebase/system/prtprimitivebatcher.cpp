// The primitive batcher and the screen rectangles.
#include "prtprimitivebatcher.h"

#include "prtclist.h"
#include "prtvertex.h"

#include <cstring>
#include <new>

PRTPrimitiveBatcher::~PRTPrimitiveBatcher()
{
    FreeChunks();
}

// The next pointer is read before its chunk is deleted. Afterwards the batcher is empty and ready
// for new vertices, but m_vertexCount keeps its value.
void PRTPrimitiveBatcher::FreeChunks()
{
    while (m_head)
    {
        Chunk* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_chunkCount = 0;
    m_current = nullptr;
}

// Ignored between Begin and End, because End submits one pair of blend factors for the whole
// primitive.
void PRTPrimitiveBatcher::SetMode(u32 sourceBlend, u32 destinationBlend)
{
    if (!m_inPrimitive)
    {
        m_sourceBlend = sourceBlend;
        m_destinationBlend = destinationBlend;
    }
}

void PRTPrimitiveBatcher::SetDepthWrite(bool on)
{
    if (!m_inPrimitive)
    {
        m_depthWrite = on;
    }
}

// Current state, copied into each vertex that follows, so unlike the blend mode it may change
// between two vertices of one primitive.
void PRTPrimitiveBatcher::SetNormal(f32 x, f32 y, f32 z)
{
    m_normal[0] = x;
    m_normal[1] = y;
    m_normal[2] = z;
}

void PRTPrimitiveBatcher::SetTexCoord(f32 u, f32 v)
{
    m_texCoord[0] = u;
    m_texCoord[1] = v;
}

void PRTPrimitiveBatcher::Begin(u32 type)
{
    // Types 0 to 5 are the ones PRTPrimitiveCount can count. Another type changes nothing, so with
    // no primitive open the Vertex calls that follow are ignored too.
    if (type >= 6)
    {
        return;
    }
    // Chunks of a primitive that was never ended would be gathered into the next one.
    FreeChunks();
    m_type = type;
    m_inPrimitive = 1;
    m_vertexCount = 0;
}

void PRTPrimitiveBatcher::Vertex(f32 x, f32 y, f32 z)
{
    if (!m_inPrimitive)
    {
        return;
    }
    // A chunk is added when there is none yet or the current one is full. It goes on at the tail,
    // so walking from m_head gives the vertices in the order they were sent.
    if (!m_current || m_current->count == CHUNK_VERTICES)
    {
        auto* chunk = new (std::nothrow) Chunk;
        if (!chunk)
        {
            // Without memory the vertex is dropped before it is counted, which keeps m_vertexCount
            // equal to the number of stored vertices.
            return;
        }
        chunk->count = 0;
        chunk->next = nullptr;
        if (m_tail)
        {
            m_tail->next = chunk;
        }
        else
        {
            m_head = chunk;
        }
        m_tail = chunk;
        ++m_chunkCount;
        m_current = chunk;
    }
    PRTImmediateVertex& v = m_current->vertices[m_current->count++];
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    std::memcpy(v.normal, m_normal, sizeof m_normal);
    v.colour = m_colour;
    std::memcpy(v.texcoord, m_texCoord, sizeof m_texCoord);
    ++m_vertexCount;
}

// For 7 vertices the types 0 to 5 give 7, 3, 6, 2, 5 and 5 primitives; left-over vertices are not
// counted.
u32 PRTPrimitiveCount(u32 type, u32 n)
{
    switch (type)
    {
    case 0:
        return n;
    case 1:
        return n / 2;
    case 2:
        // The test keeps the unsigned subtraction from wrapping round when there are no vertices.
        return n > 0 ? n - 1 : 0;
    case 3:
        return n / 3;
    case 4:
    case 5:
        return n > 1 ? n - 2 : 0;
    default:
        return 0;
    }
}

void PRTPrimitiveBatcher::End()
{
    if (!m_inPrimitive)
    {
        return;
    }
    m_inPrimitive = 0;
    const u32 n = m_vertexCount;
    // The chunks lie scattered in memory, so the vertices are gathered into one block for the
    // queue. The loop copies nothing when no block was given.
    PRTImmediateVertex* all = PRTImmediateQueue::AllocVertices(n);
    u32 at = 0;
    for (Chunk* chunk = m_head; chunk && all; chunk = chunk->next)
    {
        std::memcpy(all + at, chunk->vertices, chunk->count * sizeof(PRTImmediateVertex));
        at += chunk->count;
    }
    // The queue receives the gathered block, so the chunks can go before Append. The count passed
    // on was saved in n.
    FreeChunks();
    g_immediateQueue.Append(m_depthWrite, m_sourceBlend, m_destinationBlend, m_type,
                            PRTPrimitiveCount(m_type, n), all, n);
}

namespace
{
void SetColourBytes(PRTSpriteQuad& quad, u32 colour)
{
    // Lowest byte first, whatever the byte order of the machine: 0x11223344 is stored as 44, 33,
    // 22, 11.
    for (int i = 0; i < 4; ++i)
    {
        quad.colour[i] = static_cast<u8>(colour >> (8 * i));
    }
}

void RecordRect(PRTCList* list, u32 textureHandle, const PRTSpriteQuad* quads, u32 count)
{
    if (textureHandle)
    {
        list->Texture(1, textureHandle, 0);
    }
    else
    {
        list->RenderState(0, 1, RTCL_STATE_TEXTURING);
    }
    list->AlphaBlend(5, 6, 0, 0, 0, 0);
    list->SpriteList(quads, RTVERTEX_SPRITE_RU, count, 0);
    if (!textureHandle)
    {
        // Puts back the state set for an untextured rectangle, so that it does not carry over to
        // later commands in the list.
        list->RenderState(0, 0, RTCL_STATE_TEXTURING);
    }
}
} // namespace

void PRTDrawRect(i32 x, i32 y, i32 width, i32 height, u32 colour, u32 textureHandle,
                 PRTSpriteQuad* quad, PRTCList* list, bool flip)
{
    if (!list || !quad)
    {
        return;
    }
    quad->x0 = static_cast<u16>(x);
    quad->y0 = static_cast<u16>(y);
    quad->x1 = static_cast<u16>(x + width);
    quad->y1 = static_cast<u16>(y + height);
    // Texture coordinates are in texels. For 64 by 32 the corner at (x, y) gets (64, 32) and the
    // opposite one (0, 0); with flip they get (0, 32) and (64, 0), so only u is mirrored.
    quad->u0 = static_cast<u16>(flip ? 0 : width);
    quad->v0 = static_cast<u16>(height);
    quad->u1 = static_cast<u16>(flip ? width : 0);
    quad->v1 = 0;
    SetColourBytes(*quad, colour);
    RecordRect(list, textureHandle, quad, 1);
}

void PRTDrawRectRow(i32 x, i32 y, i32 width, i32 height, u32 step, u32 colour, u32 textureHandle,
                    u32 count, PRTSpriteQuad* quads, PRTCList* list)
{
    if (!list || !quads)
    {
        return;
    }
    // Two signed 16-bit steps share one word, x in the low half and y in the high half. 0xFFF00020
    // means 32 to the right and -16 in y for each rectangle.
    const i32 dx = static_cast<i16>(step & 0xFFFF);
    const i32 dy = static_cast<i16>(step >> 16);
    for (u32 i = 0; i < count; ++i)
    {
        const i32 n = static_cast<i32>(i);
        PRTSpriteQuad& q = quads[i];
        q.x0 = static_cast<u16>(x + n * dx);
        // Here the first corner has the larger y, the reverse of PRTDrawRect, while v0 is still
        // the height; v therefore grows together with y.
        q.y0 = static_cast<u16>(y + n * dy + height);
        q.x1 = static_cast<u16>(q.x0 + width);
        q.y1 = static_cast<u16>(y + n * dy);
        q.u0 = static_cast<u16>(width);
        q.v0 = static_cast<u16>(height);
        q.u1 = 0;
        q.v1 = 0;
        SetColourBytes(q, colour);
    }
    // The whole row goes out in one sprite call with the state set once; quads must have room for
    // count entries.
    RecordRect(list, textureHandle, quads, count);
}
