// The primitive batcher, the screen rectangles and the byte-budgeted buffer pool.
#include "prtbufferpool.h"
#include "prtclist.h"
#include "prtimmediatequeue.h"
#include "prtprimitivebatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// End() puts its records on the process-wide g_immediateQueue, which outlives the fixture's
// batcher. TearDown empties it, or the Count() and Head() checks of the next test would meet
// records left by this one.
class Batcher : public ::testing::Test
{
protected:
    void TearDown() override { g_immediateQueue.Clear(); }
    PRTPrimitiveBatcher batcher;
};

TEST_F(Batcher, TriangleQueuesOneRecord)
{
    batcher.SetMode(5, 6);
    batcher.SetColour(0x11223344);
    batcher.Begin(3);
    batcher.SetMode(1, 1); // ignored inside a primitive
    batcher.Vertex(1, 2, 3);
    batcher.Vertex(4, 5, 6);
    batcher.Vertex(7, 8, 9);
    batcher.End();
    ASSERT_EQ(g_immediateQueue.Count(), 1u);
    const PRTImmediatePrimitive* r = g_immediateQueue.Head();
    EXPECT_EQ(r->type, 3u);
    EXPECT_EQ(r->primitiveCount, 1u);
    EXPECT_EQ(r->vertexCount, 3u);
    // The pair set before Begin must reach the record. A 1 here would mean that the SetMode made
    // inside the primitive had taken effect.
    EXPECT_EQ(r->sourceBlend, 5u);
    EXPECT_EQ(r->destinationBlend, 6u);
    // Only the low byte is compared, so the upper bytes of the field are left open.
    EXPECT_EQ(r->depthWrite & 0xFF, 1u);
    EXPECT_FLOAT_EQ(r->vertices[2].position[1], 8.0f);
    // The test gives no normal, so the 1 in z is the batcher's own starting value.
    EXPECT_FLOAT_EQ(r->vertices[0].normal[2], 1.0f);
    EXPECT_EQ(r->vertices[1].colour, 0x11223344u);
}

TEST_F(Batcher, UnknownTypeIgnoresItsVertices)
{
    // PrimitiveCountsByType covers types 0 to 5; 6 is the first value after them. Begin then opens
    // nothing, and Vertex and End have nothing to add to.
    batcher.Begin(6);
    EXPECT_FALSE(batcher.InPrimitive());
    batcher.Vertex(1, 1, 1);
    batcher.End();
    EXPECT_EQ(batcher.VertexCount(), 0u);
    EXPECT_EQ(g_immediateQueue.Count(), 0u);
}

TEST_F(Batcher, ManyVerticesSpanChunksInOrder)
{
    batcher.Begin(2);
    for (int i = 0; i < 250; ++i)
    {
        batcher.Vertex(static_cast<f32>(i), 0, 0);
    }
    // Three chunks for 250 vertices fit 100 to a chunk: 100, 100 and 50. The samples below include
    // 99 and 100, on either side of a chunk's end, to show that the record joins the chunks in
    // order.
    EXPECT_EQ(batcher.ChunkCount(), 3u);
    batcher.End();
    const PRTImmediatePrimitive* r = g_immediateQueue.Head();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->primitiveCount, 249u);
    for (u32 i : {0u, 99u, 100u, 200u, 249u})
    {
        EXPECT_FLOAT_EQ(r->vertices[i].position[0], static_cast<f32>(i));
    }
}

TEST_F(Batcher, PrimitiveCountsByType)
{
    // Five vertices give 5 points, 5 / 2 = 2 separate lines, 5 - 1 = 4 joined lines, 5 / 3 = 1
    // separate triangle, and 5 - 2 = 3 triangles for a strip or a fan. The divisions round down.
    const u32 expected[6] = {5, 2, 4, 1, 3, 3};
    for (u32 type = 0; type < 6; ++type)
    {
        EXPECT_EQ(PRTPrimitiveCount(type, 5), expected[type]) << type;
    }
    batcher.Begin(1);
    for (int i = 0; i < 5; ++i)
    {
        batcher.Vertex(0, 0, 0);
    }
    batcher.End();
    EXPECT_EQ(g_immediateQueue.Head()->primitiveCount, 2u);
}

TEST_F(Batcher, BeginAgainDropsAnUnendedPrimitive)
{
    batcher.Begin(3);
    batcher.Vertex(1, 1, 1);
    // A Begin with no End before it discards the vertex already collected, so the single record
    // holds x = 2 and not x = 1.
    batcher.Begin(0);
    batcher.Vertex(2, 2, 2);
    batcher.End();
    const PRTImmediatePrimitive* r = g_immediateQueue.Head();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->vertexCount, 1u);
    EXPECT_FLOAT_EQ(r->vertices[0].position[0], 2.0f);
}

std::vector<u32> Ops(const PRTCList& list)
{
    std::vector<u32> ops;
    // Follows the records by RTCLNext until it gives null and keeps word 0 of each, the operation
    // code. A null head gives an empty vector.
    for (RTCLWord* r = list.GetFirstOp(); r; r = RTCLNext(r))
    {
        ops.push_back(RTCLArg(r, 0));
    }
    return ops;
}

TEST(Rectangles, UntexturedRectangle)
{
    PRTCList list(RTCL_MEMORY_PAGED_8K);
    PRTSpriteQuad q{};
    PRTDrawRect(10, 20, 30, 40, 0x11223344, 0, &q, &list, false);
    EXPECT_EQ(q.x0, 10);
    EXPECT_EQ(q.y0, 20);
    // The far corner is position plus size: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(q.x1, 40);
    EXPECT_EQ(q.y1, 60);
    // Texels run backwards from the width and height to 0 unless the last argument flips u, as the
    // next test does.
    EXPECT_EQ(q.u0, 30);
    EXPECT_EQ(q.v0, 40);
    EXPECT_EQ(q.u1, 0);
    EXPECT_EQ(q.v1, 0);
    // The colour is split lowest byte first, so 0x11223344 puts 0x44 in byte 0 and 0x11 in byte 3.
    EXPECT_EQ(q.colour[0], 0x44);
    EXPECT_EQ(q.colour[3], 0x11);
    // Texture handle 0 selects the untextured form: state 5 is set to 1 before the sprites and
    // back to 0 after them, so later records in the list are textured again.
    const std::vector<u32> want = {RTCL_OP_RENDER_STATE, RTCL_OP_ALPHA_BLEND, RTCL_OP_SPRITELIST,
                                   RTCL_OP_RENDER_STATE};
    EXPECT_EQ(Ops(list), want);
    const RTCLWord* first = list.GetFirstOp();
    EXPECT_EQ(RTCLArg(first, 3), 1u);
    EXPECT_EQ(RTCLArg(first, 4), 5u);
    EXPECT_EQ(RTCLArg(list.GetLastOp(), 3), 0u);
}

TEST(Rectangles, TexturedAndFlipped)
{
    PRTCList list(RTCL_MEMORY_PAGED_8K);
    PRTSpriteQuad q{};
    PRTDrawRect(0, 0, 16, 8, 0, 9, &q, &list, true);
    EXPECT_EQ(q.u0, 0);
    EXPECT_EQ(q.u1, 16);
    // With a handle, a texture record takes the place of the pair of state records.
    const std::vector<u32> want = {RTCL_OP_TEXTURE, RTCL_OP_ALPHA_BLEND, RTCL_OP_SPRITELIST};
    EXPECT_EQ(Ops(list), want);
    EXPECT_EQ(RTCLArg(list.GetFirstOp(), 2), 9u);
    EXPECT_EQ(RTCLArg(list.GetFirstOp(), 3), 1u);
    // With either the list or the quad missing, nothing is recorded: the list keeps its three
    // records.
    PRTDrawRect(0, 0, 1, 1, 0, 0, &q, nullptr, false);
    PRTDrawRect(0, 0, 1, 1, 0, 0, nullptr, &list, false);
    EXPECT_EQ(Ops(list).size(), 3u);
}

TEST(Rectangles, RowStepsBySignedHalves)
{
    PRTCList list(RTCL_MEMORY_PAGED_8K);
    PRTSpriteQuad q[3]{};
    // The step packs two signed 16-bit halves: 0xFFFB is -5 for y and 0x000A is 10 for x. Quad 2
    // therefore starts at x = 100 + 2 x 10 = 120, and its y moves to 50 - 2 x 5 = 40. Here y0 is
    // the edge with the height added and y1 the one without.
    PRTDrawRectRow(100, 50, 20, 10, 0xFFFB000Au, 0, 0, 3, q, &list);
    EXPECT_EQ(q[2].x0, 120);
    EXPECT_EQ(q[2].y0, 50 - 10 + 10);
    EXPECT_EQ(q[2].y1, 40);
    EXPECT_EQ(q[2].x1, 140);
    EXPECT_EQ(RTCLArg(list.GetFirstOp(), 0), static_cast<u32>(RTCL_OP_RENDER_STATE));
    // The third record holds the sprites: one operation with a count of 3 for the whole row.
    const RTCLWord* sprites = RTCLNext(RTCLNext(list.GetFirstOp()));
    EXPECT_EQ(RTCLArg(sprites, 4), 3u);
}

TEST(BudgetPool, RefusesBeyondTheBudget)
{
    PRTBufferPool pool;
    pool.SetBudget(100);
    PRTBuffer* a = pool.Alloc(60);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool.Remaining(), 40u);
    // Only 40 bytes are left, so 60 are refused, and the buffer already given out stays in the
    // pool.
    EXPECT_EQ(pool.Alloc(60), nullptr);
    EXPECT_TRUE(pool.HasBuffers());
    EXPECT_EQ(pool.First(), a);
    pool.Release(a);
    EXPECT_FALSE(pool.HasBuffers());
    EXPECT_NE(pool.Alloc(60), nullptr);
}

TEST(BudgetPool, ReleaseRefusesBuffersThePoolDoesNotHold)
{
    PRTBufferPool first, second;
    first.SetBudget(100);
    second.SetBudget(100);
    PRTBuffer* a = first.Alloc(60);
    PRTBuffer* b = second.Alloc(30);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    second.Release(a); // the wrong pool: nothing changes, the buffer stays usable
    EXPECT_EQ(second.Remaining(), 70u);
    EXPECT_EQ(second.First(), b);
    EXPECT_EQ(second.Next(), nullptr);
    EXPECT_EQ(first.Remaining(), 40u);
    EXPECT_EQ(first.First(), a);
    // This write needs the memory of a to be allocated still, which would not hold if the wrong
    // pool had freed it.
    a->data[59] = 1;

    first.Release(a);
    EXPECT_FALSE(first.HasBuffers());
    EXPECT_EQ(first.Remaining(), 100u);
    first.Release(a); // a second time
    first.Release(nullptr);
    // Neither call may credit bytes again: the remainder stays at the budget of 100, and the next
    // line shows that one buffer may take all of it.
    EXPECT_EQ(first.Remaining(), 100u);
    EXPECT_NE(first.Alloc(100), nullptr);
}
} // namespace
