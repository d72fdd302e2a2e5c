// Matrix construction, products and transforms.
#include "pmatrix.h"

#include <cmath>
#include <cstring>
#include <utility>

// Builds, combines and applies 4x4 matrices stored row by row. The transform functions treat
// vectors as rows, so translation sits in m[12] to m[14] and Multiply(a, b) applies a first, then
// b. The RotateX, RotateY, RotateZ and RotateAxis methods build a rotation and append it through
// Multiply. Products are formed in a temporary, so the output may be one of the operands.
void PMatrix::Clear()
{
    for (f32& e : m)
        e = 0.0f;
}

void PMatrix::SetIdentity()
{
    Clear();
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void PMatrix::Set(const PMatrix& other)
{
    // memmove allows the source to be this same matrix.
    std::memmove(m, other.m, sizeof(m));
}

void PMatrix::Set(const f32 values[16])
{
    std::memmove(m, values, sizeof(m));
}

void PMatrix::CopyTo(PMatrix& out) const
{
    out.Set(*this);
}

void PMatrix::Add(const PMatrix& other)
{
    for (int i = 0; i < 16; ++i)
        m[i] += other.m[i];
}

f32 PMatrix::Element(u32 row, u32 column) const
{
    // An index out of range gives the first element instead of reading past the array.
    if (row > 3 || column > 3)
        return m[0];
    return m[row * 4 + column];
}

void PMatrix::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(m[r * 4 + c], m[c * 4 + r]);
}

void PMatrix::TransposeTo(PMatrix& out) const
{
    // The temporary lets out be this matrix.
    PMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[c * 4 + r] = m[r * 4 + c];
    out = t;
}

void PMatrix::Transpose3x3()
{
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[6], m[9]);
}

void PMatrix::SetRows(const PVec3& r0, const PVec3& r1, const PVec3& r2)
{
    const PVec3* rows[3] = {&r0, &r1, &r2};
    for (int r = 0; r < 3; ++r)
    {
        m[r * 4 + 0] = rows[r]->x;
        m[r * 4 + 1] = rows[r]->y;
        m[r * 4 + 2] = rows[r]->z;
    }
}

void PMatrix::ClearTranslation()
{
    m[12] = m[13] = m[14] = 0.0f;
}

void PMatrix::SwapRows12()
{
    // Only the first three columns are exchanged; m[7] and m[11] stay in place.
    for (int c = 0; c < 3; ++c)
        std::swap(m[4 + c], m[8 + c]);
}

void PMatrix::SetScaling(f32 x, f32 y, f32 z)
{
    Clear();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    m[15] = 1.0f;
}

void PMatrix::SetScalingVector(const PVec3& v)
{
    SetScaling(v.x, v.y, v.z);
}

void PMatrix::SetTranslation(f32 x, f32 y, f32 z)
{
    SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void PMatrix::SetTranslation(const PVec3& v)
{
    SetTranslation(v.x, v.y, v.z);
}

void PMatrix::Translate(f32 x, f32 y, f32 z)
{
    // Equals appending a translation only while the fourth column is 0, 0, 0, 1.
    m[12] += x;
    m[13] += y;
    m[14] += z;
}

void PMatrix::Translate(const PVec3& v)
{
    Translate(v.x, v.y, v.z);
}

void PMatrix::Scale(f32 x, f32 y, f32 z)
{
    // Includes the translation row, as if the scaling were applied last: a translation of 5 scaled
    // by 2 becomes 10. Scale3 leaves it at 5.
    for (int r = 0; r < 4; ++r)
    {
        m[r * 4 + 0] *= x;
        m[r * 4 + 1] *= y;
        m[r * 4 + 2] *= z;
    }
}

void PMatrix::Scale(const PVec3& v)
{
    Scale(v.x, v.y, v.z);
}

void PMatrix::Scale3(f32 x, f32 y, f32 z)
{
    for (int r = 0; r < 3; ++r)
    {
        m[r * 4 + 0] *= x;
        m[r * 4 + 1] *= y;
        m[r * 4 + 2] *= z;
    }
}

void PMatrix::SetRotationX(f32 a)
{
    // With row vectors, a positive quarter turn takes y to z; SetRotationY takes z to x and
    // SetRotationZ takes x to y.
    const f32 c = std::cos(a), s = std::sin(a);
    Clear();
    m[0] = 1.0f;
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
    m[15] = 1.0f;
}

void PMatrix::SetRotationY(f32 a)
{
    const f32 c = std::cos(a), s = std::sin(a);
    Clear();
    m[0] = c;
    m[2] = -s;
    m[5] = 1.0f;
    m[8] = s;
    m[10] = c;
    m[15] = 1.0f;
}

void PMatrix::SetRotationZ(f32 a)
{
    const f32 c = std::cos(a), s = std::sin(a);
    Clear();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    m[10] = 1.0f;
    m[15] = 1.0f;
}

void PMatrix::RotateX(f32 a)
{
    PMatrix r;
    r.SetRotationX(a);
    // The rotation comes after what the matrix already does, so an existing translation is turned
    // about the origin too.
    Multiply(*this, r);
}

void PMatrix::RotateY(f32 a)
{
    PMatrix r;
    r.SetRotationY(a);
    Multiply(*this, r);
}

void PMatrix::RotateZ(f32 a)
{
    PMatrix r;
    r.SetRotationZ(a);
    Multiply(*this, r);
}

void PMatrix::RotateAxis(f32 a, f32 x, f32 y, f32 z)
{
    PVec3 n{x, y, z};
    // The formula below holds only for an axis of unit length. For the z axis it gives the same
    // terms as SetRotationZ.
    n.Vec3Normalize();
    const f32 c = std::cos(a), s = std::sin(a), k = 1.0f - c;
    // The fourth row and column are not assigned below, so they keep what the default constructor
    // gives them.
    PMatrix r;
    r.m[0] = c + k * n.x * n.x;
    r.m[1] = k * n.x * n.y + s * n.z;
    r.m[2] = k * n.x * n.z - s * n.y;
    r.m[4] = k * n.x * n.y - s * n.z;
    r.m[5] = c + k * n.y * n.y;
    r.m[6] = k * n.y * n.z + s * n.x;
    r.m[8] = k * n.x * n.z + s * n.y;
    r.m[9] = k * n.y * n.z - s * n.x;
    r.m[10] = c + k * n.z * n.z;
    Multiply(*this, r);
}

void PMatrix::Multiply(PMatrix& out, const PMatrix& a, const PMatrix& b)
{
    PMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r * 4 + c] = a.m[r * 4 + 0] * b.m[0 * 4 + c] + a.m[r * 4 + 1] * b.m[1 * 4 + c] +
                             a.m[r * 4 + 2] * b.m[2 * 4 + c] + a.m[r * 4 + 3] * b.m[3 * 4 + c];
    out = t;
}

void PMatrix::Multiply(const PMatrix& a, const PMatrix& b)
{
    Multiply(*this, a, b);
}

void PMatrix::MultiplyAffine(const PMatrix& other)
{
    PMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            t.m[r * 4 + c] = m[r * 4 + 0] * other.m[c] + m[r * 4 + 1] * other.m[4 + c] +
                             m[r * 4 + 2] * other.m[8 + c];
    // Both operands are taken to have 0, 0, 0, 1 as their fourth column, so only the last row
    // picks up the other translation.
    for (int c = 0; c < 3; ++c)
        t.m[12 + c] += other.m[12 + c];
    t.m[3] = t.m[7] = t.m[11] = 0.0f;
    t.m[15] = 1.0f;
    *this = t;
}

void PMatrix::InverseAffine(PMatrix& out) const
{
    const f32 a = m[0], b = m[1], c = m[2];
    const f32 d = m[4], e = m[5], f = m[6];
    const f32 g = m[8], h = m[9], i = m[10];
    // Cofactors of the first row, used both for the determinant and for the first column of the
    // inverse.
    const f32 c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
    const f32 det = a * c00 + b * c01 + c * c02;
    PMatrix r;
    // A matrix that cannot be inverted yields a default-constructed one, with no other sign to the
    // caller.
    if (det == 0.0f || !std::isfinite(det))
    {
        out = r;
        return;
    }
    const f32 inv = 1.0f / det;
    r.m[0] = c00 * inv;
    r.m[1] = (c * h - b * i) * inv;
    r.m[2] = (b * f - c * e) * inv;
    r.m[4] = c01 * inv;
    r.m[5] = (a * i - c * g) * inv;
    r.m[6] = (c * d - a * f) * inv;
    r.m[8] = c02 * inv;
    r.m[9] = (b * g - a * h) * inv;
    r.m[10] = (a * e - b * d) * inv;
    const f32 tx = m[12], ty = m[13], tz = m[14];
    // The old translation is negated and sent through the inverted 3x3 part: scale 2 with
    // translation 6 gives scale 0.5 with translation -3.
    for (int col = 0; col < 3; ++col)
        r.m[12 + col] = -(tx * r.m[col] + ty * r.m[4 + col] + tz * r.m[8 + col]);
    out = r;
}

void PMatrix::RotateVector(PVec3& out, const PVec3& v) const
{
    // Leaves out the translation, which suits directions; TransformPoint adds it.
    out = {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
           v.x * m[2] + v.y * m[6] + v.z * m[10]};
}

void PMatrix::TransformPoint(PVec3& out, const PVec3& v) const
{
    out = {v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12],
           v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
           v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]};
}

void PMatrix::TransformVec4(PVec4& out, const PVec4& v, const PMatrix& mat)
{
    const f32* e = mat.m;
    out = {v.x * e[0] + v.y * e[4] + v.z * e[8] + v.w * e[12],
           v.x * e[1] + v.y * e[5] + v.z * e[9] + v.w * e[13],
           v.x * e[2] + v.y * e[6] + v.z * e[10] + v.w * e[14],
           v.x * e[3] + v.y * e[7] + v.z * e[11] + v.w * e[15]};
}

void PMatrix::LookAt(const PVec3& eye, const PVec3& target, const PVec3& up)
{
    PVec3 z, x, y;
    // z points from the target to the eye, so the view looks along negative z. The eye and target
    // must differ, and up must not be parallel to that line.
    Vec3Subtract(z, eye, target);
    z.Vec3Normalize();
    up.Vec3Cross(x, z);
    x.Vec3Normalize();
    z.Vec3Cross(y, x);
    y.Vec3Normalize();
    Clear();
    const PVec3* axes[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c)
    {
        m[0 + c] = axes[c]->x;
        m[4 + c] = axes[c]->y;
        m[8 + c] = axes[c]->z;
        // The axes form the columns, and these terms move the eye to the origin.
        m[12 + c] = -axes[c]->Dot(eye);
    }
    m[15] = 1.0f;
}

void PMatrix::SetPerspective(f32 fov, f32 aspect, f32 nearZ, f32 farZ)
{
    const f32 t = std::tan(fov * 0.5f);
    Clear();
    m[0] = 2.0f * nearZ / (aspect * t);
    m[5] = 2.0f * nearZ / t;
    // Read with column vectors, w is -z and depth runs from 0 to 1: near 1 and far 101 give 0 at z
    // = -1 and 101 / 101 = 1 at z = -101.
    m[10] = farZ / (nearZ - farZ);
    m[11] = nearZ * farZ / (nearZ - farZ);
    m[14] = -1.0f;
}

void PMatrix::SetOrtho(f32 width, f32 height, f32 nearZ, f32 farZ)
{
    Clear();
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    // With row vectors, depth is 0 at z = -nearZ and 1 at z = -farZ, and w stays 1.
    m[10] = 1.0f / (nearZ - farZ);
    m[14] = nearZ / (nearZ - farZ);
    m[15] = 1.0f;
}

void PMatrix::SetOffCentreA(f32 l, f32 r, f32 b, f32 t, f32 n, f32 f)
{
    Clear();
    m[0] = 2.0f * n / (r - l);
    m[2] = (l + r) / (r - l);
    m[5] = 2.0f * n / (t - b);
    m[6] = (b + t) / (t - b);
    // The same depth range as SetPerspective, also laid out for column vectors.
    m[10] = -f / (f - n);
    m[11] = -n * f / (f - n);
    m[14] = -1.0f;
}

void PMatrix::SetOffCentreB(f32 l, f32 r, f32 b, f32 t, f32 n, f32 f)
{
    Clear();
    m[0] = 2.0f * n / (r - l);
    m[2] = -(l + r) / (r - l);
    m[5] = 2.0f * n / (t - b);
    m[6] = -(b + t) / (t - b);
    m[10] = (n + f) / (f - n);
    m[11] = 1.0f;
    m[14] = -2.0f * n * f / (f - n);
}
