// Three- and four-component float vectors and the small geometric helpers built on them.
#pragma once

#include "ptypes.h"

struct PVec3
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;

    void Add(PVec3& out, const PVec3& v) const;
    void Vec3Scale(PVec3& out, f32 s) const;
    void Vec3Cross(PVec3& out, const PVec3& b) const;
    // A vector of length 0 (or NaN) is left unchanged.
    void Vec3Normalize();
    f32 Dot(const PVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    f32 Length() const;
};

struct PVec4
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
    f32 w = 0.0f;
};

void Vec3Subtract(PVec3& out, const PVec3& a, const PVec3& b);
void Vec3Scale(PVec3& out, f32 s, const PVec3& v);
void Vec4Zero(PVec4& out);

// Projection of p onto the segment a..b; false (and the nearer end) when p projects outside it.
bool ClosestPointOnSegment(const PVec3& a, const PVec3& b, const PVec3& p, PVec3& out);
// Projection of p onto the infinite line through a and b.
void ProjectOntoLine(const PVec3& a, const PVec3& b, const PVec3& p, PVec3& out);
// True when p and q lie on opposite sides of (or at) origin along their joining direction.
bool SameSideTest(const PVec3& p, const PVec3& q, const PVec3& origin);
// Two unit vectors perpendicular to n and to each other.
void OrthonormalPair(const PVec3& n, PVec3& u, PVec3& v);
// Piecewise cubic Bezier: segment floor(t) uses points 3i..3i+3; past the last segment, zero.
void BezierPoint(f32 t, const PVec3* points, u32 segmentCount, PVec3& out);
// atan2(y, x) moved into [0, 2 pi).
f32 AngleFromDirection(f32 x, f32 y);
