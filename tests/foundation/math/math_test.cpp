/*
 * Checks vector, matrix, quaternion, frustum and plane code against known geometry and algebraic
 * identities. ExpectVecNear and ExpectMatrixNear compare element by element, and a tolerance of
 * zero demands equal values. Several tests lean on a default-built PMatrix being the identity,
 * both as expected result and as the start for further rotations. The quaternion tests convert to
 * matrices and compare with the matrix rotations, so they share those conventions.
 */
#include <gtest/gtest.h>

#include "pfrustum.h"
#include "pmatrix.h"
#include "pquaternion.h"
#include "pvector.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

void ExpectMatrixNear(const PMatrix& a, const PMatrix& b, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

void ExpectVecNear(const PVec3& a, const PVec3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Unequal scales, rotations about three axes and a translation, so that an inverse made by
// transposing the rotation part would not pass.
PMatrix SomeAffine()
{
    PMatrix m;
    m.SetScaling(2.0f, 0.5f, 3.0f);
    m.RotateX(0.3f);
    m.RotateY(-1.1f);
    m.RotateAxis(0.7f, 1.0f, 2.0f, -0.5f);
    m.Translate(4.0f, -2.0f, 7.5f);
    return m;
}

TEST(PVec3Math, NormalizeLeavesZeroAndNaNAlone)
{
    PVec3 zero{};
    zero.Vec3Normalize();
    ExpectVecNear(zero, {0, 0, 0});
    PVec3 v{3, 0, 4};
    v.Vec3Normalize();
    ExpectVecNear(v, {0.6f, 0, 0.8f});
    // Dividing by a NaN length would turn y into NaN as well; y staying 1 shows that the vector
    // was left untouched.
    PVec3 nan{NAN, 1, 1};
    nan.Vec3Normalize();
    EXPECT_TRUE(std::isnan(nan.x));
    EXPECT_EQ(nan.y, 1.0f);
}

TEST(PVec3Math, ClosestPointOnSegment)
{
    const PVec3 a{0, 0, 0}, b{10, 0, 0};
    // The last point projects exactly onto a and still counts as inside; only a projection beyond
    // an end is clamped and reported false.
    const struct
    {
        PVec3 p;
        bool inside;
        PVec3 expected;
    } cases[] = {
        {{-3, 5, 0}, false, a},
        {{13, 1, 1}, false, b},
        {{4, 2, -2}, true, {4, 0, 0}},
        {{0, 7, 0}, true, a},
    };
    for (const auto& c : cases)
    {
        PVec3 out;
        EXPECT_EQ(ClosestPointOnSegment(a, b, c.p, out), c.inside);
        ExpectVecNear(out, c.expected);
    }
    PVec3 line;
    ProjectOntoLine(a, b, {-3, 5, 0}, line);
    ExpectVecNear(line, {-3, 0, 0});
}

TEST(PVec3Math, OrthonormalPairIsOrthonormal)
{
    for (PVec3 n : {PVec3{0, 0, 1}, PVec3{1, 0, 0}, PVec3{0.6f, 0.8f, 0}, PVec3{1, 1, 1}})
    {
        n.Vec3Normalize();
        PVec3 u, v;
        OrthonormalPair(n, u, v);
        EXPECT_NEAR(u.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(v.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(u.Dot(n), 0.0f, 1e-5f);
        EXPECT_NEAR(v.Dot(n), 0.0f, 1e-5f);
        EXPECT_NEAR(u.Dot(v), 0.0f, 1e-5f);
    }
}

TEST(PVec3Math, BezierPassesThroughSegmentEnds)
{
    const PVec3 pts[7] = {{0, 0, 0},  {1, 2, 0},  {3, 2, 0}, {4, 0, 0},
                          {5, -2, 0}, {7, -2, 0}, {8, 0, 1}};
    PVec3 out;
    BezierPoint(0.0f, pts, 2, out);
    ExpectVecNear(out, pts[0]);
    BezierPoint(1.0f, pts, 2, out);
    ExpectVecNear(out, pts[3]);
    BezierPoint(1.9999f, pts, 2, out);
    ExpectVecNear(out, pts[6], 1e-3f);
    // A parameter equal to the segment count is past the range and gives the zero vector, not the
    // last point.
    BezierPoint(2.0f, pts, 2, out);
    ExpectVecNear(out, {0, 0, 0});
    // Weights 1/8, 3/8, 3/8, 1/8 on the first four points: x = 3/8 + 9/8 + 4/8 = 2, y = 6/8 + 6/8
    // = 1.5.
    BezierPoint(0.5f, pts, 2, out);
    ExpectVecNear(out, {2, 1.5f, 0});
}

TEST(PVec3Math, AngleFromDirectionIsInZeroToTwoPi)
{
    EXPECT_NEAR(AngleFromDirection(1, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(AngleFromDirection(0, 1), kPi / 2, 1e-6f);
    EXPECT_NEAR(AngleFromDirection(0, -1), 3 * kPi / 2, 1e-5f);
    EXPECT_NEAR(AngleFromDirection(1, -1e-3f), 2 * kPi - 1e-3f, 1e-5f);
    EXPECT_NEAR(AngleFromDirection(-1, 0), kPi, 1e-6f);
}

TEST(PMatrixMath, InverseAffineUndoesTheMatrix)
{
    const PMatrix m = SomeAffine();
    PMatrix inv, product;
    m.InverseAffine(inv);
    product.Multiply(m, inv);
    ExpectMatrixNear(product, PMatrix{});
    product.Multiply(inv, m);
    ExpectMatrixNear(product, PMatrix{});

    const PVec3 p{1.5f, -3.0f, 0.25f};
    PVec3 q, back;
    m.TransformPoint(q, p);
    inv.TransformPoint(back, q);
    ExpectVecNear(back, p, 1e-4f);
}

TEST(PMatrixMath, InverseOfSingularMatrixIsIdentity)
{
    PMatrix m;
    m.SetScaling(1.0f, 0.0f, 2.0f);
    m.Translate(5, 6, 7);
    PMatrix inv;
    // A new matrix is already the identity, so a wrong element is planted to show that the output
    // is written even when there is no inverse.
    inv.m[3] = 42.0f;
    m.InverseAffine(inv);
    ExpectMatrixNear(inv, PMatrix{}, 0.0f);
}

TEST(PMatrixMath, MultiplyMayWriteIntoAnOperand)
{
    const PMatrix a = SomeAffine();
    PMatrix b;
    b.SetRotationZ(0.4f);
    b.Translate(1, 2, 3);
    PMatrix expected;
    PMatrix::Multiply(expected, a, b);
    PMatrix c = a;
    // The output is also the left operand. Writing elements before the old ones were read would
    // spoil the later sums.
    PMatrix::Multiply(c, c, b);
    ExpectMatrixNear(c, expected, 0.0f);
    PMatrix d = a;
    d.MultiplyAffine(b);
    ExpectMatrixNear(d, expected);
}

TEST(PMatrixMath, ProductAppliesTheLeftOperandFirst)
{
    PMatrix t, r, tr;
    t.SetTranslation(1, 0, 0);
    r.SetRotationZ(kPi / 2);
    tr.Multiply(t, r);
    PVec3 out;
    tr.TransformPoint(out, {0, 0, 0});
    // The origin moves to (1, 0, 0) and is then turned to (0, 1, 0); the other order would give
    // (1, 0, 0).
    ExpectVecNear(out, {0, 1, 0});
    r.RotateVector(out, {1, 0, 0});
    ExpectVecNear(out, {0, 1, 0});
}

TEST(PMatrixMath, ElementOutsideTheMatrixGivesElementZero)
{
    PMatrix m;
    m.Set(SomeAffine());
    // Element(3, 1) is index 3 * 4 + 1 = 13; an index above 3 falls back to element 0.
    EXPECT_EQ(m.Element(3, 1), m.m[13]);
    EXPECT_EQ(m.Element(4, 1), m.m[0]);
    EXPECT_EQ(m.Element(1, 9), m.m[0]);
}

TEST(PMatrixMath, LookAtMovesEyeToOriginAndTargetDownMinusZ)
{
    const PVec3 eye{3, 4, 5}, target{-1, 2, 0}, up{0, 1, 0};
    PMatrix view;
    view.LookAt(eye, target, up);
    PVec3 e, t;
    view.TransformPoint(e, eye);
    view.TransformPoint(t, target);
    ExpectVecNear(e, {0, 0, 0}, 1e-5f);
    PVec3 d;
    Vec3Subtract(d, eye, target);
    // Eye minus target is (4, 2, 5), so the target lands at about z = -6.71.
    ExpectVecNear(t, {0, 0, -d.Length()}, 1e-4f);
}

TEST(PMatrixMath, PerspectiveKeepsItsLayout)
{
    PMatrix p;
    p.SetPerspective(kPi / 2, 1.0f, 1.0f, 10.0f);
    EXPECT_NEAR(p.m[0], 2.0f, 1e-5f);
    EXPECT_NEAR(p.m[10], -10.0f / 9.0f, 1e-5f);
    EXPECT_NEAR(p.m[11], -10.0f / 9.0f, 1e-5f);
    EXPECT_EQ(p.m[14], -1.0f);
    EXPECT_EQ(p.m[15], 0.0f);
}

TEST(PQuaternionMath, MatrixAgreesWithAxisRotation)
{
    const struct
    {
        PVec3 axis;
        float angle;
    } cases[] = {
        {{1, 0, 0}, 0.5f}, {{0, 1, 0}, -1.2f}, {{0, 0, 1}, 2.5f}, {{0.48f, 0.6f, 0.64f}, 1.0f}};
    for (const auto& c : cases)
    {
        PQuaternion q;
        q.FromAxisAngle(c.angle, c.axis);
        PMatrix fromQ, fromAxis;
        q.ToMatrix(fromQ);
        fromAxis.RotateAxis(c.angle, c.axis.x, c.axis.y, c.axis.z);
        ExpectMatrixNear(fromQ, fromAxis);
    }
}

TEST(PQuaternionMath, EulerIsTheInverseOfTheRotationsInTurn)
{
    const float ax = 0.3f, ay = -0.8f, az = 1.4f;
    PQuaternion q;
    q.FromEuler(ax, ay, az);
    PMatrix fromQ, expected;
    q.ToMatrix(fromQ);
    // Negated angles in reverse order undo turns about x, y and z made in that sequence.
    expected.SetRotationZ(-az);
    expected.RotateY(-ay);
    expected.RotateX(-ax);
    ExpectMatrixNear(fromQ, expected);
}

TEST(PQuaternionMath, InverseComposesToIdentity)
{
    PQuaternion q;
    // The squared length is 1.9, not 1: a mere conjugate would give w = 1.9 below, so Inverse has
    // to divide by it.
    q.x = 0.2f;
    q.y = -0.4f;
    q.z = 1.1f;
    q.w = 0.7f;
    PQuaternion inv = q;
    inv.Inverse();
    // Hamilton product q * inv.
    const float w = q.w * inv.w - q.x * inv.x - q.y * inv.y - q.z * inv.z;
    const float x = q.w * inv.x + q.x * inv.w + q.y * inv.z - q.z * inv.y;
    const float y = q.w * inv.y - q.x * inv.z + q.y * inv.w + q.z * inv.x;
    const float z = q.w * inv.z + q.x * inv.y - q.y * inv.x + q.z * inv.w;
    EXPECT_NEAR(w, 1.0f, 1e-5f);
    EXPECT_NEAR(x, 0.0f, 1e-5f);
    EXPECT_NEAR(y, 0.0f, 1e-5f);
    EXPECT_NEAR(z, 0.0f, 1e-5f);
}

TEST(PQuaternionMath, SlerpTakesTheShortWay)
{
    PQuaternion p;
    p.FromAxisAngle(0.4f, {0, 0, 1});
    PQuaternion q = p;
    // q and -q describe the same rotation but lie opposite each other, so Slerp has to flip one or
    // it would take the long way.
    q.x = -q.x;
    q.y = -q.y;
    q.z = -q.z;
    q.w = -q.w;
    PQuaternion r;
    r.Slerp(0.5f, p, q);
    EXPECT_NEAR(q.w, p.w, 1e-6f) << "the second argument is negated in place";
    EXPECT_NEAR(r.z, p.z, 1e-5f);
    EXPECT_NEAR(r.w, p.w, 1e-5f);
}

TEST(PQuaternionMath, SlerpHalfwayBetweenRotations)
{
    PQuaternion a, b, expected;
    a.FromAxisAngle(0.2f, {0, 1, 0});
    b.FromAxisAngle(1.4f, {0, 1, 0});
    expected.FromAxisAngle(0.8f, {0, 1, 0});
    a.Slerp(0.5f, b);
    EXPECT_NEAR(a.y, expected.y, 1e-5f);
    EXPECT_NEAR(a.w, expected.w, 1e-5f);

    // Closer than the threshold: the plain average.
    PQuaternion c, d;
    // The angle between them is near 0, and its sine would be the divisor in the usual formula.
    c.Set(0.0f, 0.0f, 0.01f, 1.0f);
    d.Set(0.0f, 0.0f, 0.02f, 1.0f);
    const float z = (c.z + d.z) * 0.5f, w = (c.w + d.w) * 0.5f;
    c.Slerp(0.5f, d);
    EXPECT_FLOAT_EQ(c.z, z);
    EXPECT_FLOAT_EQ(c.w, w);
}

TEST(PFrustumMath, PlanesSeparateTheViewVolume)
{
    const PVec3 forward{0, 0, -1}, right{1, 0, 0}, up{0, 1, 0}, eye{1, 2, 3};
    PFrustum f;
    // A negative distance means inside, except for plane 1, which is positive beyond the near
    // distance of 1. Planes 2 to 5 are right, left, up and down.
    PFrustum::Build(90.0f, 1.0f, 1.0f, forward, right, up, eye, f);
    ASSERT_EQ(f.planeCount, 6u);
    EXPECT_EQ(f.eye[2], 3.0f);
    for (u32 i = 0; i < 6; ++i)
    {
        const PPlane& p = f.planes[i];
        EXPECT_NEAR(std::sqrt(p.nx * p.nx + p.ny * p.ny + p.nz * p.nz), 1.0f, 1e-5f);
    }

    const PVec3 ahead{1, 2, -7};
    EXPECT_LT(f.planes[0].Distance(ahead), 0.0f);
    for (u32 i = 2; i < 6; ++i)
        EXPECT_LT(f.planes[i].Distance(ahead), 0.0f) << i;
    EXPECT_GT(f.planes[1].Distance(ahead), 0.0f) << "beyond the near distance";
    EXPECT_LT(f.planes[1].Distance({1, 2, 2.5f}), 0.0f);
    EXPECT_GT(f.planes[0].Distance({1, 2, 4}), 0.0f) << "behind the eye";

    // 90 degrees: the side planes lie at 45 degrees, so a point at 60 degrees to the right
    // is outside only the right plane, one at 30 degrees inside all four.
    const PVec3 outsideRight{1 + 10 * std::sin(1.047f), 2, 3 - 10 * std::cos(1.047f)};
    // At 60 degrees the point is 8.66 to the side and 5 ahead, and a 45-degree plane admits only
    // as much side as depth.
    EXPECT_GT(f.planes[2].Distance(outsideRight), 0.0f);
    EXPECT_LT(f.planes[3].Distance(outsideRight), 0.0f);
    const PVec3 insideRight{1 + 10 * std::sin(0.52f), 2, 3 - 10 * std::cos(0.52f)};
    EXPECT_LT(f.planes[2].Distance(insideRight), 0.0f);
    const PVec3 above{1, 2 + 10 * std::sin(1.047f), 3 - 10 * std::cos(1.047f)};
    EXPECT_GT(f.planes[4].Distance(above), 0.0f);
    EXPECT_LT(f.planes[5].Distance(above), 0.0f);
}

TEST(PPlaneMath, FromNormalPointNormalises)
{
    PPlane p;
    p.FromNormalPoint({0, 0, 5}, {0, 0, 2});
    EXPECT_FLOAT_EQ(p.nz, 1.0f);
    // The normal (0, 0, 2) is scaled to length 1 before d = -(n . p) is formed; unscaled it would
    // be -10. A zero normal must give 0, not NaN.
    EXPECT_FLOAT_EQ(p.d, -5.0f);
    p.FromNormalPoint({1, 1, 1}, {0, 0, 0});
    EXPECT_FLOAT_EQ(p.d, 0.0f);
}
} // namespace
