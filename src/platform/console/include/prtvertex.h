// Texture, vertex and particle-vertex format tables shared by the runtime and platform layers,
// and the writer that stores a general vertex in one of the vertex formats.
#pragma once

#include "ptypes.h"

enum RTTextureFormat : u32
{
    RTTEXT_R8G8B8 = 0,
    RTTEXT_A8R8G8B8 = 1,
    RTTEXT_R5G6B5 = 2,
    RTTEXT_R5G5B5 = 3,
    RTTEXT_A1R5G5B5 = 4,
    RTTEXT_A4R4G4B4 = 5,
    RTTEXT_R3G3B2 = 6,
    RTTEXT_A8 = 7,
    RTTEXT_A8R3G3B2 = 8,
    RTTEXT_X4R4G4B4 = 9,
    RTTEXT_CLUT8 = 10,
    RTTEXT_CLUT4 = 11,
    RTTEXT_A8L8 = 12,
    RTTEXT_A4L4 = 13,
    RTTEXT_COUNT = 14
};

enum RTVertexFormat : u32
{
    RTVERTEX_STATIC = 0,
    RTVERTEX_WEIGHTED = 1,
    RTVERTEX_STATICBMP = 2,
    RTVERTEX_BB_PARTICLE = 3,
    RTVERTEX_WEIGHTEDBMP = 4,
    RTVERTEX_3x4SRX = 5,
    RTVERTEX_4x4SRXN = 6,
    RTVERTEX_WEIGHTED_PS2 = 7,
    RTVERTEX_2x4XR = 8,
    RTVERTEX_Particle3x4XUU = 9,
    RTVERTEX_2x4XN = 10,
    RTVERTEX_2x4SR = 11,
    RTVERTEX_3x4SNX = 12,
    RTVERTEX_3x4XRN = 13,
    RTVERTEX_SPRITE_RU = 14,
    RTVERTEX_VA = 15,
    RTVERTEX_SPRITE_R = 16,
    RTVERTEX_SHADOW = 17,
    RTVERTEX_SHADOW_WEIGHTED = 18,
    RTVERTEX_SPRITE = 19,
    RTVERTEX_COUNT = 20
};

enum PSVertexFormat : u32
{
    PSVERTEX_PC0T0 = 0,
    PSVERTEX_PC1T0,
    PSVERTEX_PC2T0,
    PSVERTEX_PC0T1,
    PSVERTEX_PC1T1,
    PSVERTEX_PC2T1,
    PSVERTEX_PC0T2,
    PSVERTEX_PC1T2,
    PSVERTEX_PC2T2,
    PSVERTEX_PC0T3,
    PSVERTEX_PC1T3,
    PSVERTEX_PC2T3,
    PSVERTEX_PC0T4,
    PSVERTEX_PC1T4,
    PSVERTEX_PC2T4,
    PSVERTEX_COUNT
};

struct RTTextFormatEntry
{
    const char* name;
    u32 value; // bits per pixel x 256, plus 1 when palettised
};

struct RTVertexFormatEntry
{
    const char* name;
    u32 stride;
    u32 vectors;
};

struct PSVertexFormatEntry
{
    const char* name;
    u32 value;
};

extern const RTTextFormatEntry RTTextFormatTable[RTTEXT_COUNT];
extern const RTVertexFormatEntry RTVertexFormatTable[RTVERTEX_COUNT];
extern const PSVertexFormatEntry PSVertexFormatTable[PSVERTEX_COUNT];

// Stride in bytes of an RTVERTEX_* format; 0 for a value outside the table.
u32 RTVertexStride(u32 format);
// Four-float vectors a vertex of the format occupies; 0 outside the table.
u32 RTVertexVectors(u32 format);
// Bits per pixel of an RTTEXT_* format; 0 outside the table.
u32 RTTextBitsPerPixel(u32 format);
// True for the palettised RTTEXT_* formats.
bool RTTextIsPalettised(u32 format);

// The general vertex that the writer converts into a concrete format.
struct PRTGeneralVertex
{
    f32 position[3];
    f32 weights[4];
    f32 normal[3];
    f32 texcoord[2];
    i32 bones[4];
    f32 basisA[3];
    f32 basisB[3];
};

class PRTVertex
{
public:
    // Stores vertex `index` of `buffer` in `format` (up to RTVERTEX_VA; RTVERTEX_BB_PARTICLE
    // and RTVERTEX_SPRITE_RU are not written).
    static void Write(void* buffer, u32 format, u32 index, const PRTGeneralVertex& vertex,
                      u32 colour);
    // Colour words of RTVERTEX_3x4SRX, RTVERTEX_4x4SRXN (words 8-11) and RTVERTEX_2x4XR,
    // RTVERTEX_3x4XRN (words 4-7); other formats are left alone.
    static void SetColor(void* buffer, u32 format, u32 index, u8 r, u8 g, u8 b, u8 a);
    // Colour-argument word of RTVERTEX_4x4SRXN, RTVERTEX_WEIGHTED_PS2, RTVERTEX_Particle3x4XUU
    // to RTVERTEX_2x4SR, RTVERTEX_3x4SNX and RTVERTEX_3x4XRN; other formats are left alone.
    static void SetColorArgument(void* buffer, u32 format, u32 index, u32 value);
};
