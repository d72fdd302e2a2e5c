// Package entry codecs: RLE and LZSS (the engine's own) and LZO1X (through the LZO library).
#pragma once

#include "ptypes.h"

enum PCodecMethod : u32
{
    PCODEC_NONE = 0,
    PCODEC_RLE = 1,
    PCODEC_LZO1X = 2,
    PCODEC_LZSS = 3,
};

// Work memory shared by the codecs: LZO1X's dictionary on a 64-bit build needs more than the
// 100,000 bytes a 32-bit one did.
constexpr u32 kCodecWorkSize = 131072;
// Ring bytes the LZSS codecs use from the work area (the encoder's look-ahead runs past its end).
constexpr u32 kLzssRingSize = 4096 + 17;

// Largest encoded size of size input bytes for each method (a buffer this big never overflows).
u32 CodecMaxEncodedSize(u32 method, u32 size);
// Most bytes a stream of storedSize bytes can decode to with each method (0 for an unknown one).
u64 CodecMaxDecodedSize(u32 method, u32 storedSize);

// Returns the output size; 0 when size < 1.
i32 RleEncode(u8* out, const u8* in, i32 size);
// Decodes until unpackedSize bytes are produced, the input (packedSize bytes) ends or a zero
// count is met; never writes past unpackedSize. Returns the number of bytes produced.
i32 RleDecode(u8* out, const u8* in, i32 unpackedSize, i32 packedSize);

// Returns the output size (even; a zero byte pads it), -1 for an empty input.
i32 LzssEncode(u8* out, const u8* in, u8* ringWork, i32 size);
// Decodes until the packed bytes are used up or outSize bytes are produced. Returns the number
// of bytes produced.
u32 LzssDecode(u8* out, const u8* in, u8* ringWork, u32 packedSize, u32 outSize);

// LZO1X-1; *outSize receives the compressed size. work needs kCodecWorkSize bytes.
bool Lzo1xCompress(const u8* in, u32 inSize, u8* out, u32* outSize, void* work);
// *outSize holds the output capacity on entry and the unpacked size on return; false for a
// damaged stream or one that does not fit.
bool Lzo1xDecompress(const u8* in, u32 inSize, u8* out, u32* outSize, void* work);
