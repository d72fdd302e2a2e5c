// Numeric helpers: blends, packed decimal digits, bit helpers, CRC-32 and fast approximations.
#pragma once

#include "ptypes.h"

// (a - b) t + b: t = 0 gives b, t = 1 gives a.
float Lerp(float t, float a, float b);
// Hermite curve from 0 to 1 with end tangents m0 and m1.
float HermiteBlend(float t, float m0, float m1);
// Two decimal digits packed in one byte; digits above 9 are not checked.
int BcdToInt(u8 b);
// Index of the highest set bit, -1 for 0.
int HighestBit(u32 v);
u32 PowerOfTwo(u32 n);
// True for 1, 2, 4, ..., 2^31; false for 0.
bool IsPowerOfTwo(u32 v);
// Reflected CRC-32 (0xEDB88320) from 0xFFFFFFFF, returned without the final inversion.
u32 Crc32(u32 width, u32 height, const u8* bytes);

// Fast approximations.
float FastInvSqrt(float x);
// The float whose bits are c - (bits(x) >> 1).
float FastInvSqrtGuess(float x, u32 c);
float FastSin(float x);
float FastCosLow(float x);
float FastCos(float x);
float FastTanLow(float x);
float FastAtanLow(float x);
float FastAtan(float x);
