// 4 x 4 float matrices: row-major, row vectors on the left (p' = p x M), translation in 12..14.
#pragma once

#include "ptypes.h"
#include "pvector.h"

struct PMatrix
{
    f32 m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    void SetIdentity();
    void Set(const PMatrix& other);
    void Set(const f32 values[16]);
    void CopyTo(PMatrix& out) const;
    void Add(const PMatrix& other);
    // A row or column above 3 gives element 0.
    f32 Element(u32 row, u32 column) const;

    void Transpose();
    void TransposeTo(PMatrix& out) const;
    void Transpose3x3();

    void SetRows(const PVec3& r0, const PVec3& r1, const PVec3& r2);
    void ClearTranslation();
    void SwapRows12();

    void SetScaling(f32 x, f32 y, f32 z);
    void SetScalingVector(const PVec3& v);
    void SetTranslation(f32 x, f32 y, f32 z);
    void SetTranslation(const PVec3& v);
    void Translate(f32 x, f32 y, f32 z);
    void Translate(const PVec3& v);
    void Scale(f32 x, f32 y, f32 z);
    void Scale(const PVec3& v);
    void Scale3(f32 x, f32 y, f32 z);

    void SetRotationX(f32 a);
    void SetRotationY(f32 a);
    void SetRotationZ(f32 a);
    void RotateX(f32 a);
    void RotateY(f32 a);
    void RotateZ(f32 a);
    void RotateAxis(f32 a, f32 x, f32 y, f32 z);

    // this = a x b; a or b may be this.
    void Multiply(const PMatrix& a, const PMatrix& b);
    // out = a x b through a temporary, so an operand may be out.
    static void Multiply(PMatrix& out, const PMatrix& a, const PMatrix& b);
    void MultiplyAffine(const PMatrix& other);
    // Identity when the 3 x 3 part is singular.
    void InverseAffine(PMatrix& out) const;

    void RotateVector(PVec3& out, const PVec3& v) const;
    void TransformPoint(PVec3& out, const PVec3& v) const;
    static void TransformVec4(PVec4& out, const PVec4& v, const PMatrix& m);

    void LookAt(const PVec3& eye, const PVec3& target, const PVec3& up);
    void SetPerspective(f32 fov, f32 aspect, f32 nearZ, f32 farZ);
    void SetOrtho(f32 width, f32 height, f32 nearZ, f32 farZ);
    void SetOffCentreA(f32 l, f32 r, f32 b, f32 t, f32 n, f32 f);
    void SetOffCentreB(f32 l, f32 r, f32 b, f32 t, f32 n, f32 f);

private:
    void Clear();
};
