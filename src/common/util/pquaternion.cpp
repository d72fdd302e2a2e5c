// Quaternion arithmetic, Euler and axis-angle construction, slerp.
#include "pquaternion.h"

#include <cmath>

// Builds rotations from components, an axis and angle or Euler angles, then inverts, blends or
// converts them. Set and FromEuler normalise their result, while FromAxisAngle takes the axis as
// it comes and so needs a unit one. ToMatrix does not divide by the length, so it yields a pure
// rotation for unit input only.
void PQuaternion::SetIdentity()
{
    x = y = z = 0.0f;
    w = 1.0f;
}

void PQuaternion::Normalize()
{
    const f32 len = std::sqrt(Dot(*this));
    // The negated test catches NaN as well as zero; such a quaternion is left as it is.
    if (!(len > 0.0f))
        return;
    const f32 inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
    w *= inv;
}

void PQuaternion::Conjugate()
{
    x = -x;
    y = -y;
    z = -z;
}

void PQuaternion::Inverse()
{
    const f32 len2 = Dot(*this);
    Conjugate();
    if (!(len2 > 0.0f))
        return;
    const f32 inv = 1.0f / len2;
    x *= inv;
    y *= inv;
    z *= inv;
    w *= inv;
}

void PQuaternion::Set(f32 qx, f32 qy, f32 qz, f32 qw)
{
    x = qx;
    y = qy;
    z = qz;
    w = qw;
    Normalize();
}

void PQuaternion::FromAxisAngle(f32 angle, const PVec3& axis)
{
    const f32 s = std::sin(angle * 0.5f);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(angle * 0.5f);
}

void PQuaternion::FromEuler(f32 ax, f32 ay, f32 az)
{
    const f32 cx = std::cos(ax * 0.5f), sx = std::sin(ax * 0.5f);
    const f32 cy = std::cos(ay * 0.5f), sy = std::sin(ay * 0.5f);
    const f32 cz = std::cos(az * 0.5f), sz = std::sin(az * 0.5f);
    w = cx * cy * cz + sx * sy * sz;
    x = sx * cy * cz - cx * sy * sz;
    y = cx * sy * cz + sx * cy * sz;
    z = cx * cy * sz - sx * sy * cz;
    Normalize();
    // The conjugate reverses the turn: ax = pi/2 alone ends as x = -0.707, w = 0.707, the opposite
    // of FromAxisAngle about +x.
    Conjugate();
}

void PQuaternion::ToMatrix(PMatrix& out) const
{
    out.m[0] = 1.0f - 2.0f * (y * y + z * z);
    out.m[1] = 2.0f * (x * y + w * z);
    out.m[2] = 2.0f * (x * z - w * y);
    out.m[3] = 0.0f;
    out.m[4] = 2.0f * (x * y - w * z);
    out.m[5] = 1.0f - 2.0f * (x * x + z * z);
    out.m[6] = 2.0f * (y * z + w * x);
    out.m[7] = 0.0f;
    out.m[8] = 2.0f * (x * z + w * y);
    out.m[9] = 2.0f * (y * z - w * x);
    out.m[10] = 1.0f - 2.0f * (x * x + y * y);
    out.m[11] = 0.0f;
    out.m[12] = out.m[13] = out.m[14] = 0.0f;
    out.m[15] = 1.0f;
}

void PQuaternion::Slerp(f32 t, PQuaternion& q)
{
    f32 c = Dot(q);
    // q and -q are the same rotation, so the nearer one is blended to follow the shorter arc. This
    // negates the caller's q in place.
    if (c < 0.0f)
    {
        q.x = -q.x;
        q.y = -q.y;
        q.z = -q.z;
        q.w = -q.w;
        c = -c;
    }
    f32 k0 = 1.0f - t, k1 = t;
    // Near c = 1 the sine approaches zero, so plain linear weights replace the division.
    if (1.0f - c > 0.001f)
    {
        const f32 theta = std::acos(c);
        const f32 s = std::sin(theta);
        k0 = std::sin((1.0f - t) * theta) / s;
        k1 = std::sin(t * theta) / s;
    }
    x = k0 * x + k1 * q.x;
    y = k0 * y + k1 * q.y;
    z = k0 * z + k1 * q.z;
    w = k0 * w + k1 * q.w;
}

void PQuaternion::Slerp(f32 t, const PQuaternion& from, PQuaternion& to)
{
    *this = from;
    Slerp(t, to);
}
