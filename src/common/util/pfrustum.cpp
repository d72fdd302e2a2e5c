// Plane construction and the view frustum.
#include "pfrustum.h"

#include <cmath>

// Builds planes as a unit normal plus d = -n.point, so n.p + d is zero on the plane, and assembles
// six of them into a view volume. Plane 0 passes through the eye facing backward, plane 1 faces
// forward at nearZ along the view direction, and the other four pass through the eye as opposite
// side pairs.
void PPlane::FromNormalPoint(const PVec3& point, const PVec3& normal)
{
    PVec3 n = normal;
    n.Vec3Normalize();
    nx = n.x;
    ny = n.y;
    nz = n.z;
    d = -n.Dot(point);
}

void PFrustum::Build(f32 fovDegrees, f32 nearZ, f32 aspect, const PVec3& forward,
                     const PVec3& right, const PVec3& up, const PVec3& eyePos, PFrustum& out)
{
    // Half the angle, in radians: 80 degrees with aspect 1.6 gives 25 degrees, about 0.436.
    const f32 a = fovDegrees / aspect * 0.5f * 0.0174532f;
    const f32 c = std::cos(a), s = std::sin(a);
    PVec3 f, r, u;
    forward.Vec3Scale(f, s);
    right.Vec3Scale(r, c);
    // The extra aspect factor makes the up and down planes open with slope tan(a) / aspect,
    // against tan(a) for the right pair.
    up.Vec3Scale(u, c * aspect);
    const PVec3 negF{-f.x, -f.y, -f.z};
    const PVec3 nearPoint{eyePos.x + nearZ * forward.x, eyePos.y + nearZ * forward.y,
                          eyePos.z + nearZ * forward.z};

    PVec3 n;
    out.planes[0].FromNormalPoint(eyePos, negF);
    out.planes[1].FromNormalPoint(nearPoint, f);
    negF.Add(n, r);
    out.planes[2].FromNormalPoint(eyePos, n);
    Vec3Subtract(n, negF, r);
    out.planes[3].FromNormalPoint(eyePos, n);
    negF.Add(n, u);
    out.planes[4].FromNormalPoint(eyePos, n);
    Vec3Subtract(n, negF, u);
    out.planes[5].FromNormalPoint(eyePos, n);
    out.planeCount = 6;
    out.eye[0] = eyePos.x;
    out.eye[1] = eyePos.y;
    out.eye[2] = eyePos.z;
}
