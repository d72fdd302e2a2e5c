// Format tables and the general-vertex writer.
#include "prtvertex.h"

#include <cstring>

// Describes texture and vertex formats in tables and writes single vertices into raw buffers. The
// lookups use the format number as the index and answer 0 or false past the end, so the entries
// must stay in the order of the format constants. PRTVertex::Write finds a vertex by its format's
// stride and lays it out as 32-bit words. SetColor and SetColorArgument patch words of a vertex in
// place, so they belong after Write, which would overwrite several of them. The caller must supply
// a buffer that reaches past the chosen index.
const RTTextFormatEntry RTTextFormatTable[RTTEXT_COUNT] = {
    {"RTTEXT_R8G8B8", 24 * 256},   {"RTTEXT_A8R8G8B8", 32 * 256}, {"RTTEXT_R5G6B5", 16 * 256},
    {"RTTEXT_R5G5B5", 16 * 256},   {"RTTEXT_A1R5G5B5", 16 * 256}, {"RTTEXT_A4R4G4B4", 16 * 256},
    {"RTTEXT_R3G3B2", 8 * 256},    {"RTTEXT_A8", 8 * 256},        {"RTTEXT_A8R3G3B2", 16 * 256},
    {"RTTEXT_X4R4G4B4", 16 * 256}, {"RTTEXT_CLUT8", 8 * 256 + 1}, {"RTTEXT_CLUT4", 4 * 256 + 1},
    {"RTTEXT_A8L8", 16 * 256},     {"RTTEXT_A4L4", 8 * 256},
};

// Each entry gives the name, the stride in bytes and the vector count. The count does not follow
// from the stride: RTVERTEX_STATIC and RTVERTEX_2x4XN both take 32 bytes but list 4 and 2.
const RTVertexFormatEntry RTVertexFormatTable[RTVERTEX_COUNT] = {
    {"RTVERTEX_STATIC", 32, 4},          {"RTVERTEX_WEIGHTED", 48, 4},
    {"RTVERTEX_STATICBMP", 56, 4},       {"RTVERTEX_BB_PARTICLE", 44, 4},
    {"RTVERTEX_WEIGHTEDBMP", 88, 4},     {"RTVERTEX_3x4SRX    ", 48, 3},
    {"RTVERTEX_4x4SRXN", 64, 4},         {"RTVERTEX_WEIGHTED_PS2", 64, 4},
    {"RTVERTEX_2x4XR    ", 32, 2},       {"RTVERTEX_Particle3x4XUU", 48, 3},
    {"RTVERTEX_2x4XN", 32, 2},           {"RTVERTEX_2x4SR", 32, 2},
    {"RTVERTEX_3x4SNX", 48, 3},          {"RTVERTEX_3x4XRN", 48, 3},
    {"RTVERTEX_SPRITE_RU", 20, 3},       {"RTVERTEX_VA", 32, 3},
    {"RTVERTEX_SPRITE_R", 12, 0},        {"RTVERTEX_SHADOW", 24, 2},
    {"RTVERTEX_SHADOW_WEIGHTED", 60, 4}, {"RTVERTEX_SPRITE", 24, 2},
};

// The number is three times the T digit plus the PC digit, so PSVERTEX_PC1T2 is 3 * 2 + 1 = 7.
const PSVertexFormatEntry PSVertexFormatTable[PSVERTEX_COUNT] = {
    {"PSVERTEX_PC0T0", 0},  {"PSVERTEX_PC1T0", 1},  {"PSVERTEX_PC2T0", 2},  {"PSVERTEX_PC0T1", 3},
    {"PSVERTEX_PC1T1", 4},  {"PSVERTEX_PC2T1", 5},  {"PSVERTEX_PC0T2", 6},  {"PSVERTEX_PC1T2", 7},
    {"PSVERTEX_PC2T2", 8},  {"PSVERTEX_PC0T3", 9},  {"PSVERTEX_PC1T3", 10}, {"PSVERTEX_PC2T3", 11},
    {"PSVERTEX_PC0T4", 12}, {"PSVERTEX_PC1T4", 13}, {"PSVERTEX_PC2T4", 14},
};

u32 RTVertexStride(u32 format)
{
    return format < RTVERTEX_COUNT ? RTVertexFormatTable[format].stride : 0;
}

u32 RTVertexVectors(u32 format)
{
    return format < RTVERTEX_COUNT ? RTVertexFormatTable[format].vectors : 0;
}

u32 RTTextBitsPerPixel(u32 format)
{
    // The table value keeps the bits per pixel above the low byte: CLUT8 holds 8 * 256 + 1 = 2049,
    // and 2049 >> 8 is 8.
    return format < RTTEXT_COUNT ? RTTextFormatTable[format].value >> 8 : 0;
}

bool RTTextIsPalettised(u32 format)
{
    // Bit 0 of the table value marks a palettised format, and only the two CLUT entries set it.
    return format < RTTEXT_COUNT && (RTTextFormatTable[format].value & 1) != 0;
}

namespace
{

// Word access through memcpy: vertex buffers need not be aligned for floats.
class WordWriter
{
public:
    explicit WordWriter(void* vertex) : m_base(static_cast<u8*>(vertex)) {}
    // Positions count 32-bit words, not bytes, so word 7 starts at byte 28.
    void F(u32 word, f32 v) { std::memcpy(m_base + 4 * word, &v, 4); }
    void U(u32 word, u32 v) { std::memcpy(m_base + 4 * word, &v, 4); }
    void F3(u32 word, const f32* v)
    {
        for (u32 i = 0; i < 3; ++i)
            F(word + i, v[i]);
    }

private:
    u8* m_base;
};

u8* VertexAt(void* buffer, u32 format, u32 index)
{
    // The index is widened before the multiplication so that a large offset is not cut to 32 bits
    // where size_t is wider. Vertex 3 of RTVERTEX_STATIC starts at byte 96.
    return static_cast<u8*>(buffer) + static_cast<size_t>(index) * RTVertexStride(format);
}

} // namespace

// Writes one vertex in the layout of its format. The colour goes only into layouts with a word for
// it and is ignored by the others.
void PRTVertex::Write(void* buffer, u32 format, u32 index, const PRTGeneralVertex& v, u32 colour)
{
    // Formats without a layout below are turned away before any address is computed.
    if (buffer == nullptr || format > RTVERTEX_VA || format == RTVERTEX_BB_PARTICLE ||
        format == RTVERTEX_SPRITE_RU)
        return;
    WordWriter w(VertexAt(buffer, format, index));
    switch (format)
    {
    case RTVERTEX_STATIC:
        w.F3(0, v.position);
        w.F3(3, v.normal);
        w.F(6, v.texcoord[0]);
        w.F(7, v.texcoord[1]);
        break;
    case RTVERTEX_WEIGHTED:
        w.F3(0, v.position);
        for (u32 i = 0; i < 4; ++i)
            w.F(3 + i, v.weights[i]);
        w.F3(7, v.normal);
        w.F(10, v.texcoord[0]);
        w.F(11, v.texcoord[1]);
        break;
    case RTVERTEX_STATICBMP:
        w.F3(0, v.position);
        w.F3(3, v.normal);
        // basisB comes before basisA in the vertex, here and in RTVERTEX_WEIGHTEDBMP.
        w.F3(6, v.basisB);
        w.F3(9, v.basisA);
        w.F(12, v.texcoord[0]);
        w.F(13, v.texcoord[1]);
        break;
    case RTVERTEX_WEIGHTEDBMP:
        w.F3(0, v.position);
        for (u32 i = 0; i < 4; ++i)
            w.F(3 + i, v.weights[i]);
        // Bone numbers are stored as floats, converted by value, so bone 5 is written as 5.0.
        for (u32 i = 0; i < 4; ++i)
            w.F(7 + i, static_cast<f32>(v.bones[i]));
        w.F3(11, v.normal);
        w.F3(14, v.basisB);
        w.F3(17, v.basisA);
        w.F(20, v.texcoord[0]);
        w.F(21, v.texcoord[1]);
        break;
    case RTVERTEX_3x4SRX:
        w.F3(0, v.position);
        w.F(3, 1.0f);
        w.F(4, v.texcoord[0]);
        w.F(5, v.texcoord[1]);
        w.F(6, 1.0f);
        w.U(7, colour);
        // These are integer words, one per colour component. SetColor replaces the same four, so
        // calling it before Write would lose its colour.
        for (u32 i = 8; i < 12; ++i)
            w.U(i, 155);
        break;
    case RTVERTEX_4x4SRXN:
        w.F3(0, v.position);
        w.F(3, 1.0f);
        w.F(4, v.texcoord[0]);
        w.F(5, v.texcoord[1]);
        w.F(6, 1.0f);
        // The colour of this format goes to word 15, after the normal, and not to word 7 as in
        // RTVERTEX_3x4SRX.
        w.U(7, 0);
        for (u32 i = 8; i < 12; ++i)
            w.U(i, 155);
        w.F3(12, v.normal);
        w.U(15, colour);
        break;
    case RTVERTEX_WEIGHTED_PS2:
        w.F3(0, v.position);
        w.F(3, 1.0f);
        for (u32 i = 0; i < 4; ++i)
            w.F(4 + i, v.weights[i]);
        w.F3(8, v.normal);
        w.U(11, colour);
        w.F(12, v.texcoord[0]);
        w.F(13, v.texcoord[1]);
        w.F(14, 1.0f);
        w.F(15, 1.0f);
        break;
    // Words 4 to 7 are left as they were; SetColor fills them for this format.
    case RTVERTEX_2x4XR:
        w.F3(0, v.position);
        w.F(3, 1.0f);
        break;
    // Words 8 to 11 of the wider vertex are not touched.
    case RTVERTEX_Particle3x4XUU: // laid out like RTVERTEX_2x4XN within its wider stride
    case RTVERTEX_2x4XN:
        w.F3(0, v.position);
        w.F(3, 1.0f);
        w.F3(4, v.normal);
        w.U(7, colour);
        break;
    case RTVERTEX_2x4SR:
        w.F(0, v.texcoord[0]);
        w.F(1, v.texcoord[1]);
        w.F(2, 1.0f);
        w.F(3, 1.0f);
        for (u32 i = 4; i < 8; ++i)
            w.U(i, 155);
        break;
    case RTVERTEX_3x4SNX:
        w.F3(0, v.position);
        w.F(3, 1.0f);
        w.F(4, v.texcoord[0]);
        w.F(5, v.texcoord[1]);
        w.F(6, 1.0f);
        w.F(7, 1.0f);
        w.F3(8, v.normal);
        w.U(11, colour);
        break;
    case RTVERTEX_3x4XRN:
        w.F3(0, v.position);
        w.F(3, 1.0f);
        for (u32 i = 4; i < 8; ++i)
            w.U(i, 155);
        w.F3(8, v.normal);
        w.U(11, colour);
        break;
    case RTVERTEX_VA:
        w.F3(0, v.position);
        w.F(3, 1.0f);
        w.F3(4, v.normal);
        w.F(7, 1.0f);
        break;
    default:
        break;
    }
}

// Stores the components as four separate integer words, so a red of 200 becomes the word 200 and
// not a packed byte or a float. Formats other than the four tested here are left alone.
void PRTVertex::SetColor(void* buffer, u32 format, u32 index, u8 r, u8 g, u8 b, u8 a)
{
    u32 first;
    if (format == RTVERTEX_3x4SRX || format == RTVERTEX_4x4SRXN)
        first = 8;
    else if (format == RTVERTEX_2x4XR || format == RTVERTEX_3x4XRN)
        first = 4;
    else
        return;
    if (buffer == nullptr)
        return;
    WordWriter w(VertexAt(buffer, format, index));
    w.U(first, r);
    w.U(first + 1, g);
    w.U(first + 2, b);
    w.U(first + 3, a);
}

void PRTVertex::SetColorArgument(void* buffer, u32 format, u32 index, u32 value)
{
    // Only formats whose colour-argument word lies inside the vertex are written.
    u32 word;
    // The words match the places where Write puts its colour, as with word 15 for
    // RTVERTEX_4x4SRXN, so this changes the colour without rewriting the vertex.
    switch (format)
    {
    case RTVERTEX_4x4SRXN:
        word = 15;
        break;
    case RTVERTEX_WEIGHTED_PS2:
    case RTVERTEX_3x4SNX:
    case RTVERTEX_3x4XRN:
        word = 11;
        break;
    case RTVERTEX_Particle3x4XUU:
    case RTVERTEX_2x4XN:
    case RTVERTEX_2x4SR:
        word = 7;
        break;
    default:
        return;
    }
    if (buffer == nullptr)
        return;
    WordWriter(VertexAt(buffer, format, index)).U(word, value);
}
