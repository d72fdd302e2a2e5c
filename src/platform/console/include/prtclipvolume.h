// Classifies points against the clip-space box of a matrix, giving the six outcode bits.
#pragma once

#include "pmatrix.h"
#include "ptypes.h"

enum PRTClipOutcode : u32
{
    CLIP_RIGHT = 0x1,  // x > w
    CLIP_LEFT = 0x2,   // x < -w
    CLIP_TOP = 0x4,    // y > w
    CLIP_BOTTOM = 0x8, // y < -w
    CLIP_FAR = 0x10,   // z > w
    CLIP_NEAR = 0x20   // z < -w
};

class PRTClipVolume
{
public:
    enum : u32
    {
        FLAG_MATRIX = 0x1,
        FLAG_COMBINED = 0x2
    };

    PRTClipVolume() = default;
    virtual ~PRTClipVolume() = default;

    virtual void SetMatrix(const PMatrix& m);
    // combined = m x first: m is applied first.
    virtual void SetCombined(const PMatrix& m);
    virtual u32 ClassifyPoint(const f32 p[3]);
    // The point through the combined matrix, against w = |w'|; the comparisons are strict.
    virtual u32 ClassifyXYZ(f32 x, f32 y, f32 z);
    virtual u32 GetOutcodes() const { return m_outcodes; }

    u32 GetFlags() const { return m_flags; }
    const PMatrix& GetCombined() const { return m_combined; }

private:
    u32 m_flags = 0;
    u32 m_outcodes = 0;
    PMatrix m_first;
    PMatrix m_combined;
};
