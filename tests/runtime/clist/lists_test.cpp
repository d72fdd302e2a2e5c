// The frame allocator, list bookkeeping (rewind, clear, release) and executing a recorded list
// through a handler table.
#include "pfendmemory.h"
#include "prtclist.h"
#include "prtimmediatequeue.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

uintptr_t Address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

TEST(FendMemory, SizeLimitAndAlignment)
{
    PFendMemory memory;
    // Requests too large for one page return null instead of spanning pages; 8100 bytes at
    // alignment 4 still fit.
    EXPECT_EQ(memory.Alloc(8170, 8), nullptr);
    EXPECT_EQ(memory.Alloc(8176, 0), nullptr);
    EXPECT_NE(memory.Alloc(8100, 4), nullptr);

    PFendMemory small;
    u8* a = static_cast<u8*>(small.Alloc(10, 1));
    u8* b = static_cast<u8*>(small.Alloc(10, 1));
    // Ten bytes at alignment 1 still take twelve, so the next small block starts on a 4-byte step.
    EXPECT_EQ(b - a, 12);
    void* c = small.Alloc(3, 64);
    EXPECT_EQ(Address(c) % 64, 0u);
    EXPECT_EQ(small.AllocCount(), 3u);
}

TEST(FendMemory, RewindReusesPagesAndAddresses)
{
    PFendMemory memory;
    std::vector<void*> first;
    for (int i = 0; i < 40; ++i)
        first.push_back(memory.Alloc(1000, 16)); // spills over several pages
    const u32 pages = memory.PageCount();
    // 40 blocks need 40000 bytes, and a page cannot hold even one of 8170, so at least five pages
    // are in use.
    EXPECT_GT(pages, 3u);
    memory.Rewind();
    EXPECT_EQ(memory.AllocCount(), 0u);
    // The same sizes and alignments in the same order must give the same addresses, because Rewind
    // keeps the pages and starts again at the first.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(memory.Alloc(1000, 16), first[i]) << i;
    EXPECT_EQ(memory.PageCount(), pages);
    memory.FreeAll();
    EXPECT_EQ(memory.PageCount(), 0u);
    EXPECT_EQ(memory.AllocCount(), 0u);
}

TEST(FendMemory, FillsFreshPages)
{
    PFendMemory memory;
    memory.SetFill(1, 0xCD);
    const u8* page = static_cast<const u8*>(memory.Alloc(1, 4));
    ASSERT_NE(page, nullptr);
    u32 filled = 0;
    // The one-byte block is the first on its page, so this reads the whole usable area, far past
    // the byte requested, without leaving the page.
    for (u32 i = 0; i < PFendMemory::PAGE_USABLE; ++i)
        filled += page[i] == 0xCD;
    EXPECT_EQ(filled, PFendMemory::PAGE_USABLE);
}

TEST(CommandList, EndListOnly)
{
    PRTCList list;
    list.EndList();
    // Opcode and link count four bytes each, whatever the width of an RTCLWord in memory.
    EXPECT_EQ(list.GetByteSize(), 8u);
    ASSERT_NE(list.GetFirstOp(), nullptr);
    EXPECT_EQ(list.GetFirstOp(), list.GetLastOp());
    EXPECT_EQ(list.GetFirstOp()[1], 0u);
}

TEST(CommandList, ChainInAllocationOrder)
{
    PRTCList list;
    list.Shader(1);
    list.Light(2);
    list.EndList();
    std::vector<u32> ops;
    for (const RTCLWord* r = list.GetFirstOp(); r != nullptr; r = RTCLNext(r))
        ops.push_back(RTCLArg(r, 0));
    EXPECT_EQ(ops, (std::vector<u32>{RTCL_OP_SHADER, RTCL_OP_LIGHT, RTCL_OP_ENDLIST}));
    EXPECT_EQ(RTCLArg(list.GetLastOp(), 0), RTCL_OP_ENDLIST);
}

TEST(CommandList, ClearAndOpenClose)
{
    PRTCList list;
    list.Shader(1);
    list.Close();
    EXPECT_TRUE(list.IsClosed());
    list.Shader(2); // closing does not stop recording
    EXPECT_EQ(list.GetOpCount(), 2u);
    list.Open();
    EXPECT_FALSE(list.IsClosed());
    list.Clear();
    EXPECT_EQ(list.GetFirstOp(), nullptr);
    EXPECT_EQ(list.GetLastOp(), nullptr);
    EXPECT_EQ(list.GetByteSize(), 0u);
    list.EndList();
    // Clear resets the total too: 8, not the 24 bytes of the two Shader records plus 8.
    EXPECT_EQ(list.GetByteSize(), 8u);
}

TEST(ViewList, RewindStartsAfresh)
{
    PRTViewCList list;
    list.Shader(1);
    list.Texture(1, 2, 0);
    list.AlphaBlend(5, 6, 0, 0, 0, 0);
    // Kept only for comparison; the record it points to is gone after Rewind.
    const RTCLWord* firstAddress = list.GetFirstOp();
    list.Rewind();
    EXPECT_EQ(list.GetFirstOp(), nullptr);
    list.RenderState(0, 1, 5);
    EXPECT_EQ(list.GetOpCount(), 1u);
    EXPECT_EQ(list.GetByteSize(), 20u);
    EXPECT_EQ(list.GetFirstOp(), firstAddress); // same frame memory again
    EXPECT_EQ(list.GetMatrix(1).m[0], 1.0f);
    EXPECT_EQ(list.GetMatrix(5).m[15], 1.0f);
    list.Release();
    EXPECT_EQ(list.GetFirstOp(), nullptr);
    // Release gives the pages back as well, where Rewind keeps them for reuse. The cast relies on
    // a view list using PFendMemory.
    EXPECT_EQ(static_cast<PFendMemory*>(list.GetMemory())->PageCount(), 0u);
}

TEST(Execute, HandlersSeeRecordsInOrderAndMissingOnesAreSkipped)
{
    PRTViewCList list;
    list.Texture(1, 9, 0);
    list.LoadMatStack(1, 2); // no handler: must be skipped, never called
    list.AlphaBlend(5, 6, 0, 0, 0, 0);
    list.SpriteList(nullptr, RTVERTEX_SPRITE_RU, 1, 0);
    list.EndList();

    rttest::FakeExecutor executor{RTCL_OP_TEXTURE, RTCL_OP_ALPHA_BLEND, RTCL_OP_SPRITELIST};
    // Run counts all five records walked, including LoadMatStack and EndList, which have no
    // handler here.
    EXPECT_EQ(executor.Run(list.GetFirstOp()), 5u);
    const auto& calls = executor.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, RTCL_OP_TEXTURE);
    EXPECT_EQ(calls[0].words[2], 9u);
    EXPECT_EQ(calls[1].opcode, RTCL_OP_ALPHA_BLEND);
    EXPECT_EQ(calls[1].words[3], 6u);
    EXPECT_EQ(calls[2].opcode, RTCL_OP_SPRITELIST);
    EXPECT_EQ(calls[2].words[3], 14u);
}

// A handler may move the current record; execution follows the moved record's link.
void SkipNext(RTCLExecContext& context)
{
    // From Custom this lands on Shader(2), and the executor then goes on to Light(3).
    context.current = RTCLNext(context.current);
}

TEST(Execute, HandlerMovesPositionAndBadOpcodesAreSkipped)
{
    PRTCList list;
    list.Custom(1, 0);
    list.Shader(2);
    list.Light(3);
    // Opcode 200 must be range-checked before the table is indexed, as the table has RTCL_OP_COUNT
    // entries.
    RTCLWord* bogus = list.AllocOp(200, 2); // an opcode outside the tables
    ASSERT_NE(bogus, nullptr);
    list.Light(4);

    // Static, because a handler is a plain function pointer and its lambda can capture nothing;
    // cleared so that a repeated run starts empty.
    static std::vector<u32> seen;
    seen.clear();
    RTCLHandler table[RTCL_OP_COUNT] = {};
    table[RTCL_OP_CUSTOM] = SkipNext;
    table[RTCL_OP_LIGHT] = [](RTCLExecContext& c) { seen.push_back(RTCLArg(c.current, 2)); };
    RTCLExecContext context;
    list.Execute(context, table);
    EXPECT_EQ(seen, (std::vector<u32>{3, 4}));

    // The global table starts without handlers: a list runs through without a call.
    EXPECT_EQ(list.Execute(context), 5u);
}

TEST(ImmediateQueue, AppendAndRemoveKeepLinks)
{
    PRTImmediateQueue queue;
    for (u32 type = 0; type < 3; ++type)
        queue.Append(1, 2, 1, type, 1, PRTImmediateQueue::AllocVertices(3), 3);
    // Without vertices nothing is queued and null comes back, so the count stays at three.
    EXPECT_EQ(queue.Append(1, 2, 1, 3, 1, nullptr, 0), nullptr);
    ASSERT_EQ(queue.Count(), 3u);
    // This takes out type 1, the middle entry, so types 0 and 2 must end up linked both ways.
    queue.Remove(queue.Head()->next);
    EXPECT_EQ(queue.Count(), 2u);
    EXPECT_EQ(queue.Head()->type, 0u);
    EXPECT_EQ(queue.Head()->next, queue.Tail());
    EXPECT_EQ(queue.Tail()->prev, queue.Head());
    EXPECT_EQ(queue.Tail()->type, 2u);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.Head(), nullptr);
    EXPECT_EQ(queue.Tail(), nullptr);
}

} // namespace
