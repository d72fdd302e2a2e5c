// Vector arithmetic and geometric helpers.
#include "pvector.h"

#include <cmath>

// Provides vector arithmetic and the geometric queries built on it. The arithmetic functions form
// the whole result before storing it, so out may also be an operand. ClosestPointOnSegment and
// ProjectOntoLine share one projection parameter, which the first limits to the segment and the
// second uses unbounded.
void PVec3::Add(PVec3& out, const PVec3& v) const
{
    out = {x + v.x, y + v.y, z + v.z};
}

void PVec3::Vec3Scale(PVec3& out, f32 s) const
{
    out = {x * s, y * s, z * s};
}

void PVec3::Vec3Cross(PVec3& out, const PVec3& b) const
{
    out = {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
}

f32 PVec3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void PVec3::Vec3Normalize()
{
    const f32 len = Length();
    // A zero or NaN length leaves the vector unchanged instead of dividing by it.
    if (!(len > 0.0f))
        return;
    const f32 inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
}

void Vec3Subtract(PVec3& out, const PVec3& a, const PVec3& b)
{
    out = {a.x - b.x, a.y - b.y, a.z - b.z};
}

void Vec3Scale(PVec3& out, f32 s, const PVec3& v)
{
    out = {v.x * s, v.y * s, v.z * s};
}

void Vec4Zero(PVec4& out)
{
    out = {0.0f, 0.0f, 0.0f, 0.0f};
}

namespace
{
// Parameter of p's projection along a..b (0 at a, 1 at b); 0 for a degenerate segment.
f32 ProjectParameter(const PVec3& a, const PVec3& b, const PVec3& p)
{
    PVec3 ab, ap;
    Vec3Subtract(ab, b, a);
    Vec3Subtract(ap, p, a);
    const f32 len2 = ab.Dot(ab);
    if (!(len2 > 0.0f))
        return 0.0f;
    return ap.Dot(ab) / len2;
}

PVec3 PointAt(const PVec3& a, const PVec3& b, f32 t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
} // namespace

// Returns whether the projection falls within the segment, ends included. When a equals b the
// parameter is 0, so out is a and the result is true.
bool ClosestPointOnSegment(const PVec3& a, const PVec3& b, const PVec3& p, PVec3& out)
{
    const f32 t = ProjectParameter(a, b, p);
    if (t < 0.0f)
    {
        out = a;
        return false;
    }
    if (t > 1.0f)
    {
        out = b;
        return false;
    }
    out = PointAt(a, b, t);
    return true;
}

void ProjectOntoLine(const PVec3& a, const PVec3& b, const PVec3& p, PVec3& out)
{
    out = PointAt(a, b, ProjectParameter(a, b, p));
}

// True when the directions from origin to p and q are at least a right angle apart, or one of them
// is zero: (1,0,0) and (-1,0,0) seen from the zero point give true.
bool SameSideTest(const PVec3& p, const PVec3& q, const PVec3& origin)
{
    PVec3 dp, dq;
    Vec3Subtract(dp, p, origin);
    Vec3Subtract(dq, q, origin);
    return dp.Dot(dq) <= 0.0f;
}

void OrthonormalPair(const PVec3& n, PVec3& u, PVec3& v)
{
    const f32 ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    PVec3 axis;
    // Crossing with the axis along which n is smallest keeps the product away from zero: n =
    // (0,0,1) takes x and gives u = (0,1,0), v = (-1,0,0). u must not be n, which is read again
    // for v.
    if (ax <= ay && ax <= az)
        axis = {1.0f, 0.0f, 0.0f};
    else if (ay <= az)
        axis = {0.0f, 1.0f, 0.0f};
    else
        axis = {0.0f, 0.0f, 1.0f};
    n.Vec3Cross(u, axis);
    u.Vec3Normalize();
    n.Vec3Cross(v, u);
    v.Vec3Normalize();
}

// The whole part of t picks the cubic segment and the fraction the place on it. Neighbours share
// an end point, so points must hold 3 * segmentCount + 1 entries: t = 1.5 blends points 3 to 6 by
// 0.125, 0.375, 0.375, 0.125. A t below 0 or from segmentCount upwards gives the zero vector.
void BezierPoint(f32 t, const PVec3* points, u32 segmentCount, PVec3& out)
{
    const f32 fi = std::floor(t);
    if (!points || fi < 0.0f || fi >= static_cast<f32>(segmentCount))
    {
        out = {};
        return;
    }
    const u32 i = static_cast<u32>(fi);
    const f32 f = t - fi;
    const f32 g = 1.0f - f;
    const f32 w0 = g * g * g, w1 = 3.0f * f * g * g, w2 = 3.0f * f * f * g, w3 = f * f * f;
    const PVec3* p = points + 3 * i;
    out = {w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x,
           w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y,
           w0 * p[0].z + w1 * p[1].z + w2 * p[2].z + w3 * p[3].z};
}

f32 AngleFromDirection(f32 x, f32 y)
{
    f32 a = std::atan2(y, x);
    // Moves atan2's negative half up by a full turn: direction (0,-1) gives about 4.712 instead of
    // -1.571.
    if (a < 0.0f)
        a += 6.2831855f;
    return a;
}
