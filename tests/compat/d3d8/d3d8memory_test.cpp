// Memory index buffers: the index range of a run from the ranges kept as the buffer is written.
#include <d3d8/d3d8memory.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using compat::d3d8::IndexRange;
using compat::d3d8::MemoryIndexBuffer;

// 1,000 indices of 10, with a few others planted at and around the 256-index block edges.
template <class Index> class Planted
{
public:
    explicit Planted(D3DFORMAT format)
        : buffer(new MemoryIndexBuffer(1000 * sizeof(Index), 0, format, D3DPOOL_MANAGED))
    {
        // Indices 511 and 512 sit on either side of the edge between the second and third blocks;
        // 999 lies in the last block, which holds only the 232 indices from 768 on.
        std::vector<Index> values(1000, 10);
        values[0] = 5;
        values[300] = 900;
        values[511] = 2;
        values[512] = 700;
        values[999] = 1;
        Write(0, values);
    }
    ~Planted() { buffer->Release(); }

    void Write(UINT first, const std::vector<Index>& values)
    {
        BYTE* p = nullptr;
        // The fatal assertions need a function returning void, so the constructor fills the buffer
        // through here instead of asserting itself.
        ASSERT_EQ(buffer->Lock(first * sizeof(Index),
                               static_cast<UINT>(values.size() * sizeof(Index)), &p, 0),
                  D3D_OK);
        std::memcpy(p, values.data(), values.size() * sizeof(Index));
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    }

    MemoryIndexBuffer* buffer;
};

template <class Index> void ExpectPlantedRanges(D3DFORMAT format)
{
    Planted<Index> planted(format);
    const struct
    {
        // A run is a first index and a count, not an end: {510, 3} reads 10, 2 and 700 from
        // indices 510 to 512, while {301, 210} stops at 510, just short of the planted 2.
        UINT first, count;
        IndexRange want;
    } runs[] = {
        {0, 1000, {1, 900}},  {1, 299, {10, 10}}, {1, 300, {10, 900}},   {256, 256, {2, 900}},
        {301, 210, {10, 10}}, {510, 3, {2, 700}}, {512, 487, {10, 700}}, {513, 487, {1, 10}},
        {999, 1, {1, 1}},     {0, 256, {5, 10}},  {768, 232, {1, 10}},
    };
    for (const auto& run : runs)
    {
        const IndexRange got = planted.buffer->Range(run.first, run.count);
        EXPECT_EQ(got.lowest, run.want.lowest) << run.first << "+" << run.count;
        EXPECT_EQ(got.highest, run.want.highest) << run.first << "+" << run.count;
    }

    // A later lock of part of the buffer replaces what it covered, also lowering a range.
    planted.Write(300, {20});
    // This write spans two blocks and wipes out both 2 and 700. With 900 already replaced, the
    // highest value left is 20, so a kept range must be able to shrink as well as widen.
    planted.Write(510, {10, 10, 10});
    EXPECT_EQ(planted.buffer->Range(0, 1000).highest, 20u);
    EXPECT_EQ(planted.buffer->Range(256, 256).lowest, 10u);
    EXPECT_EQ(planted.buffer->Range(256, 256).highest, 20u);
}

TEST(MemoryIndexBuffer, RangesOfRunsAcrossBlocks)
{
    ExpectPlantedRanges<std::uint16_t>(D3DFMT_INDEX16);
    ExpectPlantedRanges<std::uint32_t>(D3DFMT_INDEX32);
}

TEST(MemoryIndexBuffer, WholeBufferLockAndANewBuffer)
{
    // 600 bytes make 300 two-byte indices: one full block and a partial one of 44.
    auto* buffer = new MemoryIndexBuffer(600, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    EXPECT_EQ(buffer->IndexCount(), 300u);
    EXPECT_EQ(buffer->Range(0, 300).highest, 0u) << "a new buffer holds zeros";
    BYTE* p = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &p, 0), D3D_OK);
    const std::uint16_t last = 299;
    std::memcpy(p + 598, &last, 2);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Range(0, 300).highest, 299u) << "a size of 0 locks to the end";
    // One index fewer leaves out the 299 at the end, so the partial block's whole range would be
    // too wide an answer here.
    EXPECT_EQ(buffer->Range(0, 299).highest, 0u);
    buffer->Release();
}
} // namespace
