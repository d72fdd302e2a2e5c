// Rotation quaternions {x, y, z, w} and their conversion to matrices.
#pragma once

#include "pmatrix.h"
#include "ptypes.h"
#include "pvector.h"

struct PQuaternion
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
    f32 w = 1.0f;

    void SetIdentity();
    void Normalize();
    void Conjugate();
    void Inverse();
    // Normalised after setting.
    void Set(f32 qx, f32 qy, f32 qz, f32 qw);
    // The axis is taken as given (not normalised).
    void FromAxisAngle(f32 angle, const PVec3& axis);
    void FromEuler(f32 ax, f32 ay, f32 az);
    void ToMatrix(PMatrix& out) const;
    f32 Dot(const PQuaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

    // Takes the short way: when the dot product is negative, q itself is negated.
    void Slerp(f32 t, PQuaternion& q);
    void Slerp(f32 t, const PQuaternion& from, PQuaternion& to);
};
