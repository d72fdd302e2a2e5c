// The global immediate primitive queue: draws made outside any command list, appended by the
// primitive batcher and drawn and emptied by the render device after each viewport's list.
#pragma once

#include "ptypes.h"

// Position, normal, colour, one texture coordinate pair: 36 bytes.
struct PRTImmediateVertex
{
    f32 position[3];
    f32 normal[3];
    u32 colour;
    f32 texcoord[2];
};
static_assert(sizeof(PRTImmediateVertex) == 36);

struct PRTImmediatePrimitive
{
    u32 depthWrite; // flag in the low byte
    u32 sourceBlend;
    u32 destinationBlend;
    u32 type; // 0 points, 1 lines, 2 line strip, 3 triangles, 4 strip, 5 fan
    u32 primitiveCount;
    PRTImmediateVertex* vertices; // owned; from AllocVertices
    u32 vertexCount;
    PRTImmediatePrimitive* next;
    PRTImmediatePrimitive* prev;
};

class PRTImmediateQueue
{
public:
    PRTImmediateQueue() = default;
    PRTImmediateQueue(const PRTImmediateQueue&) = delete;
    PRTImmediateQueue& operator=(const PRTImmediateQueue&) = delete;
    ~PRTImmediateQueue() { Clear(); }

    static PRTImmediateVertex* AllocVertices(u32 count);
    static void FreeVertices(PRTImmediateVertex* vertices);

    // Takes ownership of `vertices` (null when allocation failed: nothing is queued).
    PRTImmediatePrimitive* Append(u32 depthWrite, u32 sourceBlend, u32 destinationBlend, u32 type,
                                  u32 primitiveCount, PRTImmediateVertex* vertices,
                                  u32 vertexCount);
    // Unlinks the record and frees it with its vertex array.
    void Remove(PRTImmediatePrimitive* record);
    void Clear();

    PRTImmediatePrimitive* Head() const { return m_head; }
    PRTImmediatePrimitive* Tail() const { return m_tail; }
    u32 Count() const { return m_count; }

private:
    PRTImmediatePrimitive* m_head = nullptr;
    PRTImmediatePrimitive* m_tail = nullptr;
    u32 m_count = 0;
};

extern PRTImmediateQueue g_immediateQueue;
