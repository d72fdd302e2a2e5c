// Occluder quads: edge planes from the eye and the hidden-region tests.
#include "prtquadvolume.h"

#include "prtprimitivebatcher.h"

#include <cmath>

namespace
{
PVec3 Sub(const PVec3& a, const PVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

PVec3 Cross(const PVec3& a, const PVec3& b)
{
    PVec3 out;
    a.Vec3Cross(out, b);
    return out;
}

PVec3 Normal(const PPlane& plane)
{
    return {plane.nx, plane.ny, plane.nz};
}

PVec3 Unit(PVec3 v)
{
    v.Vec3Normalize();
    return v;
}

// The corner of the box with the greatest value on the plane.
f32 HighestValue(const PPlane& plane, const PVec3& min, const PVec3& max)
{
    // Each coordinate is chosen by the sign of its normal component, so no other corner can have a
    // greater value. If this one is not above the plane, the whole box is not.
    const PVec3 corner{plane.nx >= 0.0f ? max.x : min.x, plane.ny >= 0.0f ? max.y : min.y,
                       plane.nz >= 0.0f ? max.z : min.z};
    return plane.Distance(corner);
}
} // namespace

// Edge i runs from corner i to the next, and edge 3 closes the loop back to corner 0. The edge
// planes are not touched here; BuildFromEye has to fill them before the hidden-region tests mean
// anything.
void PRTQuadVolume::Set(const PPlane& face, const PVec3 corners[4])
{
    m_face = face;
    for (u32 i = 0; i < 4; ++i)
    {
        Edge& edge = m_edges[i];
        edge.start = corners[i];
        edge.end = corners[(i + 1) % 4];
        edge.direction = Sub(edge.end, edge.start);
    }
    m_centre = {(corners[0].x + corners[1].x + corners[2].x + corners[3].x) * 0.25f,
                (corners[0].y + corners[1].y + corners[2].y + corners[3].y) * 0.25f,
                (corners[0].z + corners[1].z + corners[2].z + corners[3].z) * 0.25f};
}

u8 PRTQuadVolume::BuildFromEye(const PVec3& eye, const PVec3& viewDirection)
{
    // Cleared first, so a rejected eye or view leaves the volume inactive.
    m_active = 0;
    // 1.7 - 1 in single precision: a view within about 45.6 degrees of the face normal.
    const f32 limit = 1.7f - 1.0f;
    // With unit vectors a view straight against the normal gives -1 and passes, while one along it
    // gives 1 and fails. The eye must also lie on the positive side of the face.
    if (Normal(m_face).Dot(viewDirection) < limit && m_face.Distance(eye) > 0.0f)
    {
        for (Edge& edge : m_edges)
        {
            const PVec3 n = Unit(Cross(Sub(edge.start, eye), edge.direction));
            // The normal is at right angles to both the edge and the line from the eye to it. The
            // last term makes the plane pass through the eye, so the four planes form a pyramid
            // with its tip there.
            edge.plane = {n.x, n.y, n.z, -n.Dot(eye)};
        }
        m_active = 1;
    }
    return m_active;
}

// Returns 0 when the sphere is wholly outside one plane, -1 when it cuts one and 1 when it is
// behind all five. For radius 2 a value of 3 gives 0, 1 gives -1, and -2 goes on to the next
// plane. The first plane that decides ends the test.
i32 PRTQuadVolume::SphereTest(const PVec3& centre, f32 radius) const
{
    for (u32 i = 0; i < 5; ++i)
    {
        const f32 s = PlaneAt(i).Distance(centre);
        if (s > radius)
            return 0;
        if (s > -radius)
            return -1;
    }
    return 1;
}

// True only when the box is hidden entirely; one that straddles a plane counts as visible.
bool PRTQuadVolume::BoxTest(const PVec3& min, const PVec3& max) const
{
    for (u32 i = 0; i < 5; ++i)
        if (HighestValue(PlaneAt(i), min, max) > 0.0f)
            return false;
    return true;
}

bool PRTQuadVolume::BoxInFront(const PVec3& min, const PVec3& max) const
{
    for (u32 i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose x, y and z, so i = 5 is (max.x, min.y, max.z).
        const PVec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y,
                           (i & 4) ? max.z : min.z};
        if (m_face.Distance(corner) > 0.0f)
            return true;
    }
    return false;
}

// The corners must wind so that these products are positive inside. Height above the face has no
// effect, as the cross product is measured along the normal. The tolerance is compared with a
// value that grows with the edge length, so it is not a plain distance.
bool PRTQuadVolume::PointInside(const PVec3& p, f32 tolerance) const
{
    const PVec3 n = Normal(m_face);
    for (const Edge& edge : m_edges)
        if (!(Cross(edge.direction, Sub(p, edge.start)).Dot(n) > -tolerance))
            return false;
    return true;
}

f32 PRTQuadVolume::ClosestOutlinePoint(const PVec3& p, PVec3& out) const
{
    f32 best = 0.0f;
    for (u32 i = 0; i < 4; ++i)
    {
        PVec3 candidate;
        ClosestPointOnSegment(m_edges[i].start, m_edges[i].end, p, candidate);
        const f32 distance = Sub(candidate, p).Length();
        // The first edge is accepted whatever its distance, so out is always set.
        if (i == 0 || distance < best)
        {
            best = distance;
            out = candidate;
        }
    }
    return best;
}

bool PRTQuadVolume::SphereTouches(const PVec3& centre, f32 radius) const
{
    const f32 value = m_face.Distance(centre);
    const f32 s = std::fabs(value);
    if (s > radius)
        return false;
    // Along the normal onto the plane; the normal need not be of unit length.
    const PVec3 n = Normal(m_face);
    const f32 lengthSquared = n.Dot(n);
    // With normal (0, 0, 2), a plane through the origin and z = 3, value is 6 and k is 6 / 4 =
    // 1.5, so z becomes 3 - 1.5 * 2 = 0. A zero normal leaves the point where it is.
    const f32 k = lengthSquared > 0.0f ? value / lengthSquared : 0.0f;
    const PVec3 onPlane{centre.x - k * n.x, centre.y - k * n.y, centre.z - k * n.z};
    f32 distance = s;
    if (!PointInside(onPlane, 0.0001f))
    {
        PVec3 outline;
        ClosestOutlinePoint(onPlane, outline);
        // Measured from the centre and not from its foot on the plane, so that the height above
        // the plane counts as well.
        distance = Sub(centre, outline).Length();
    }
    return distance <= radius;
}

f32 PRTQuadVolume::Weight(const PVec3& p) const
{
    f32 weight = 100.0f;
    // Each factor is 1 minus the cosine of the angle the edge fills as seen from p, so near or
    // large quads weigh more. Four edges at 90 degrees give 100, and at 60 degrees 100 * 0.5^4 =
    // 6.25.
    for (const Edge& edge : m_edges)
        weight *= 1.0f - Unit(Sub(edge.start, p)).Dot(Unit(Sub(edge.end, p)));
    return weight;
}

void PRTQuadVolume::DebugDraw() const
{
    PRTPrimitiveBatcher batcher;
    batcher.SetColour(0xFFFF0000u);
    batcher.Begin(5);
    // The outline is shifted by the face normal so that it stands clear of the face itself.
    for (const Edge& edge : m_edges)
        batcher.Vertex(edge.start.x + m_face.nx, edge.start.y + m_face.ny,
                       edge.start.z + m_face.nz);
    batcher.End();
}
