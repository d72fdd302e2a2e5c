// TEA block functions and the in-place buffer passes with the masked working key.
#include "pcipher.h"

#include "pendian.h"

namespace
{
// Enciphers and deciphers buffers in place with TEA, 8 bytes at a time. The buffer calls share
// ForEachBlock, which masks the caller's key or the process-wide data-file key, runs a block
// function on each pair of little-endian words and then wipes the working key. The block functions
// use the key they are given, without the masks.
constexpr u32 kDelta = 0x9E3779B9u;
constexpr u32 kCycles = 32;

// Default data-file key words and the masks the working key is built with. Enciphered data
// files are written with the same values, so they are part of the files' format.
constexpr u32 kDefaultKeyWords[4] = {0x3C1F7A52u, 0x91D0E64Bu, 0x5A82C3F7u, 0xE4096DB1u};
constexpr u32 kKeyMasks[4] = {0xA5C3E187u, 0x1E2D3C4Bu, 0x7F6E5D4Cu, 0xC0B1A293u};

u32 g_dataFileKey[4] = {kDefaultKeyWords[0], kDefaultKeyWords[1], kDefaultKeyWords[2],
                        kDefaultKeyWords[3]};

void WorkingKey(const u32* key, u32 out[4])
{
    const u32* words = key ? key : g_dataFileKey;
    for (int i = 0; i < 4; ++i)
        out[i] = words[i] ^ kKeyMasks[i];
}

template <typename BlockFn> void ForEachBlock(u8* buffer, i32 length, const u32* key, BlockFn fn)
{
    if (!buffer || length < 8)
        return;
    u32 k[4];
    WorkingKey(key, k);
    // Only whole blocks are changed: with length 20, bytes 0 to 15 are processed and 16 to 19 stay
    // as they were.
    for (i32 at = 0; at + 8 <= length; at += 8)
    {
        const u32 in[2] = {LoadLe32(buffer + at), LoadLe32(buffer + at + 4)};
        u32 out[2];
        fn(in, out, k);
        StoreLe32(buffer + at, out[0]);
        StoreLe32(buffer + at + 4, out[1]);
    }
    // Volatile writes keep the compiler from dropping stores to an array that is about to die.
    for (u32& w : k)
        *static_cast<volatile u32*>(&w) = 0;
}
} // namespace

void TeaEncipherBlock(const u32 in[2], u32 out[2], const u32 key[4])
{
    u32 v0 = in[0], v1 = in[1], sum = 0;
    for (u32 i = 0; i < kCycles; ++i)
    {
        sum += kDelta;
        v0 += ((v1 << 4) + key[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key[1]);
        v1 += ((v0 << 4) + key[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key[3]);
    }
    out[0] = v0;
    out[1] = v1;
}

void TeaDecipherBlock(const u32 in[2], u32 out[2], const u32 key[4])
{
    // Starts from the sum that enciphering ends with, 0xC6EF3720 after 32-bit wrapping, and undoes
    // the steps in reverse order, v1 before v0.
    u32 v0 = in[0], v1 = in[1], sum = kDelta * kCycles;
    for (u32 i = 0; i < kCycles; ++i)
    {
        v1 -= ((v0 << 4) + key[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key[3]);
        v0 -= ((v1 << 4) + key[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key[1]);
        sum -= kDelta;
    }
    out[0] = v0;
    out[1] = v1;
}

void TeaEncipherBuffer(u8* buffer, i32 length, const u32* key)
{
    ForEachBlock(buffer, length, key, TeaEncipherBlock);
}

void TeaDecipherBuffer(u8* buffer, i32 length, const u32* key)
{
    ForEachBlock(buffer, length, key, TeaDecipherBlock);
}

// Null brings back the default words. The change reaches later buffer calls that pass a null key.
void TeaSetDataFileKey(const u32* words)
{
    for (int i = 0; i < 4; ++i)
        g_dataFileKey[i] = words ? words[i] : kDefaultKeyWords[i];
}
