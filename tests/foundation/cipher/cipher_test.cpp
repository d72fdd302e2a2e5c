/*
 * Pins down the TEA block functions and the buffer functions built on them. Buffers are processed
 * in 8-byte blocks, each on its own, and the bytes after the last whole block stay plain. A null
 * key makes the buffer functions use the data file key, a process-wide setting that
 * TeaSetDataFileKey changes and a null argument puts back to its default.
 */
#include <gtest/gtest.h>

#include "pcipher.h"

#include <cstring>
#include <vector>

namespace
{
TEST(TeaCipher, BlockFunctionsGiveThePublishedVector)
{
    const u32 key[4] = {0, 0, 0, 0};
    const u32 plain[2] = {0, 0};
    u32 enc[2], dec[2];
    TeaEncipherBlock(plain, enc, key);
    EXPECT_EQ(enc[0], 0x41EA3A0Au);
    EXPECT_EQ(enc[1], 0x94BAA940u);
    TeaDecipherBlock(enc, dec, key);
    EXPECT_EQ(dec[0], 0u);
    EXPECT_EQ(dec[1], 0u);
}

// Gives 11, 48, 85 and so on modulo 256. As 37 is odd, the first 256 bytes all differ.
std::vector<u8> Bytes(size_t n)
{
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<u8>(i * 37 + 11);
    return v;
}

TEST(TeaCipher, BufferRoundTripLeavesTheTailPlain)
{
    const u32 key[4] = {0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u};
    // The cast gives both list elements the type const u32*; a bare nullptr beside key would not
    // deduce.
    for (const u32* k : {static_cast<const u32*>(nullptr), key})
    {
        const std::vector<u8> plain = Bytes(20);
        std::vector<u8> buf = plain;
        TeaEncipherBuffer(buf.data(), 20, k);
        EXPECT_NE(std::memcmp(buf.data(), plain.data(), 8), 0);
        EXPECT_NE(std::memcmp(buf.data() + 8, plain.data() + 8, 8), 0);
        // 20 bytes are two blocks and a 4-byte tail.
        EXPECT_EQ(std::memcmp(buf.data() + 16, plain.data() + 16, 4), 0);
        TeaDecipherBuffer(buf.data(), 20, k);
        EXPECT_EQ(buf, plain);
    }
}

TEST(TeaCipher, ShortBuffersAreUntouched)
{
    for (i32 n : {0, 1, 7})
    {
        const std::vector<u8> plain = Bytes(8);
        std::vector<u8> buf = plain;
        TeaEncipherBuffer(buf.data(), n, nullptr);
        TeaDecipherBuffer(buf.data(), n, nullptr);
        EXPECT_EQ(buf, plain) << n;
    }
    // A null buffer must be refused even with a length of 64.
    TeaDecipherBuffer(nullptr, 64, nullptr);
}

TEST(TeaCipher, BlocksAreEncipheredOneByOneUnderAMaskedKey)
{
    std::vector<u8> buf(16);
    const u8 block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(buf.data(), block, 8);
    std::memcpy(buf.data() + 8, block, 8);
    TeaEncipherBuffer(buf.data(), 16, nullptr);
    EXPECT_EQ(std::memcmp(buf.data(), buf.data() + 8, 8), 0);

    // The buffer functions do not use the caller's key as it is.
    const u32 zero[4] = {0, 0, 0, 0};
    std::vector<u8> z(8, 0);
    TeaEncipherBuffer(z.data(), 8, zero);
    // Joins the bytes low byte first, so 1, 2, 3, 4 would become 0x04030201.
    const u32 words[2] = {u32(z[0]) | u32(z[1]) << 8 | u32(z[2]) << 16 | u32(z[3]) << 24,
                          u32(z[4]) | u32(z[5]) << 8 | u32(z[6]) << 16 | u32(z[7]) << 24};
    EXPECT_FALSE(words[0] == 0x41EA3A0Au && words[1] == 0x94BAA940u);
}

TEST(TeaCipher, DataFileKeyIsASetting)
{
    const std::vector<u8> plain = Bytes(16);
    std::vector<u8> withDefault = plain;
    TeaEncipherBuffer(withDefault.data(), 16, nullptr);

    const u32 other[4] = {1, 2, 3, 4};
    TeaSetDataFileKey(other);
    std::vector<u8> withOther = plain;
    TeaEncipherBuffer(withOther.data(), 16, nullptr);
    std::vector<u8> explicitKey = plain;
    TeaEncipherBuffer(explicitKey.data(), 16, other);
    // The setting outlives this test, so it is put back before the checks.
    TeaSetDataFileKey(nullptr);

    EXPECT_NE(withOther, withDefault);
    EXPECT_EQ(withOther, explicitKey);
    std::vector<u8> again = plain;
    TeaEncipherBuffer(again.data(), 16, nullptr);
    EXPECT_EQ(again, withDefault);
}
} // namespace
