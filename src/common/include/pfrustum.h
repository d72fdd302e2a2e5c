// Planes {normal, d} and the six-plane view frustum built from a camera's axes.
#pragma once

#include "ptypes.h"
#include "pvector.h"

struct PPlane
{
    f32 nx = 0.0f;
    f32 ny = 0.0f;
    f32 nz = 0.0f;
    f32 d = 0.0f;

    // The normal is normalised (kept as it is when of length 0); d = -(normal . point).
    void FromNormalPoint(const PVec3& point, const PVec3& normal);
    f32 Distance(const PVec3& p) const { return nx * p.x + ny * p.y + nz * p.z + d; }
};

struct PFrustum
{
    static constexpr u32 kMaxPlanes = 32;

    u32 planeCount = 0;
    PPlane planes[kMaxPlanes];
    f32 eye[3] = {0.0f, 0.0f, 0.0f};

    // Plane 0 through the eye, 1 at the near distance, 2..5 the sides (right, left, up, down).
    static void Build(f32 fovDegrees, f32 nearZ, f32 aspect, const PVec3& forward,
                      const PVec3& right, const PVec3& up, const PVec3& eyePos, PFrustum& out);
};
