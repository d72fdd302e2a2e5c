// Data-file block cipher: TEA (64-bit blocks, 128-bit key, 32 cycles) over whole 8-byte blocks.
#pragma once

#include "ptypes.h"

void TeaEncipherBlock(const u32 in[2], u32 out[2], const u32 key[4]);
void TeaDecipherBlock(const u32 in[2], u32 out[2], const u32 key[4]);

// Every whole 8-byte block (words little-endian) in place; the last length % 8 bytes stay
// plain. The working key is the given key (or, when null, the data-file key) with each word
// combined with a fixed mask.
void TeaEncipherBuffer(u8* buffer, i32 length, const u32* key);
void TeaDecipherBuffer(u8* buffer, i32 length, const u32* key);

// The data-file key is a setting: the program may replace the built-in words, for example from
// its settings file. The built-in value is restored with a null argument.
void TeaSetDataFileKey(const u32* words);
