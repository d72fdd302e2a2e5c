// Outcodes of points against a matrix's clip-space box.
#include "prtclipvolume.h"

#include <cmath>

void PRTClipVolume::SetMatrix(const PMatrix& m)
{
    m_first = m;
    m_flags |= FLAG_MATRIX;
}

// Multiplies by the matrix SetMatrix stored, so that call must come first; changing it later does
// not refresh m_combined.
void PRTClipVolume::SetCombined(const PMatrix& m)
{
    m_combined.Multiply(m, m_first);
    m_flags |= FLAG_COMBINED;
}

u32 PRTClipVolume::ClassifyPoint(const f32 p[3])
{
    return ClassifyXYZ(p[0], p[1], p[2]);
}

u32 PRTClipVolume::ClassifyXYZ(f32 x, f32 y, f32 z)
{
    PVec4 v;
    PMatrix::TransformVec4(v, {x, y, z, 1.0f}, m_combined);
    const f32 w = std::fabs(v.w);
    // Opposite sides share no test, and equality sets no bit: with w = 2, x = 3 gives CLIP_RIGHT
    // while x = 2 gives nothing.
    u32 codes = 0;
    if (v.x > w)
        codes |= CLIP_RIGHT;
    if (v.x < -w)
        codes |= CLIP_LEFT;
    if (v.y > w)
        codes |= CLIP_TOP;
    if (v.y < -w)
        codes |= CLIP_BOTTOM;
    if (v.z > w)
        codes |= CLIP_FAR;
    if (v.z < -w)
        codes |= CLIP_NEAR;
    m_outcodes = codes;
    return codes;
}
