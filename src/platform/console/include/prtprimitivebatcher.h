// Drawing aids beside the command lists: the primitive batcher, which queues vertices given
// one at a time as one immediate draw, and the screen rectangles recorded as sprite lists.
#pragma once

#include "prtimmediatequeue.h"
#include "ptypes.h"

class PRTCList;

// A screen quad of a sprite list (the RTVERTEX_SPRITE_RU vertex): screen corners, texel
// corners and the colour word's bytes from low to high.
struct PRTSpriteQuad
{
    u16 x0, y0, x1, y1;
    u16 u0, v0, u1, v1;
    u8 colour[4];
};
static_assert(sizeof(PRTSpriteQuad) == 20);

class PRTPrimitiveBatcher
{
public:
    static constexpr u32 CHUNK_VERTICES = 100;

    PRTPrimitiveBatcher() = default;
    PRTPrimitiveBatcher(const PRTPrimitiveBatcher&) = delete;
    PRTPrimitiveBatcher& operator=(const PRTPrimitiveBatcher&) = delete;
    // Frees the chunks not yet gathered.
    virtual ~PRTPrimitiveBatcher();

    // Ignored between Begin and End.
    void SetMode(u32 sourceBlend, u32 destinationBlend);
    void SetDepthWrite(bool on);
    void SetColour(u32 colour) { m_colour = colour; }
    void SetNormal(f32 x, f32 y, f32 z);
    void SetTexCoord(f32 u, f32 v);

    // Types 0 points, 1 lines, 2 line strip, 3 triangles, 4 strip, 5 fan; others ignored.
    void Begin(u32 type);
    void Vertex(f32 x, f32 y, f32 z);
    // Queues the vertices as one draw on the immediate primitive queue.
    void End();

    bool InPrimitive() const { return m_inPrimitive != 0; }
    u32 VertexCount() const { return m_vertexCount; }
    u32 ChunkCount() const { return m_chunkCount; }

private:
    struct Chunk
    {
        u32 count;
        PRTImmediateVertex vertices[CHUNK_VERTICES];
        Chunk* next;
    };
    void FreeChunks();

    u8 m_inPrimitive = 0;
    u8 m_depthWrite = 1;
    u32 m_vertexCount = 0;
    u32 m_type = 0;
    u32 m_sourceBlend = 2;
    u32 m_destinationBlend = 1;
    u32 m_colour = 0x88888888u;
    f32 m_normal[3] = {0, 0, 1};
    f32 m_texCoord[2] = {0, 0};
    Chunk* m_head = nullptr;
    Chunk* m_tail = nullptr;
    u32 m_chunkCount = 0;
    Chunk* m_current = nullptr;
};

// Primitive count of n vertices of a batcher type.
u32 PRTPrimitiveCount(u32 type, u32 vertices);

// A screen rectangle: fills the quad and records texture (or untextured), blend and sprite
// list into the list. Nothing without a list or a quad.
void PRTDrawRect(i32 x, i32 y, i32 width, i32 height, u32 colour, u32 textureHandle,
                 PRTSpriteQuad* quad, PRTCList* list, bool flip);
// A row of count rectangles, each moved by step (dx in the low 16 bits, dy in the high 16,
// both signed) from the previous one.
void PRTDrawRectRow(i32 x, i32 y, i32 width, i32 height, u32 step, u32 colour, u32 textureHandle,
                    u32 count, PRTSpriteQuad* quads, PRTCList* list);
