// Occluder quads: a planar quadrilateral whose face and edge planes, built from an eye point,
// bound the region hidden behind it; spheres and boxes are tested against that region.
#pragma once

#include "pfrustum.h"
#include "ptypes.h"
#include "pvector.h"

class PRTQuadVolume
{
public:
    struct Edge
    {
        PPlane plane;
        PVec3 direction; // end - start
        PVec3 start;
        PVec3 end;
    };

    // Edge i runs from corner i to corner (i + 1) mod 4; the edge planes and the active flag
    // are left as they are.
    void Set(const PPlane& face, const PVec3 corners[4]);
    // Builds the edge planes through the eye when the eye is in front of the face and the view
    // is not within about 45.6 degrees of the face normal; answers the active flag.
    u8 BuildFromEye(const PVec3& eye, const PVec3& viewDirection);
    // 1 wholly hidden, 0 outside, -1 straddling a plane.
    i32 SphereTest(const PVec3& centre, f32 radius) const;
    // True when no plane leaves any part of the box above 0.
    bool BoxTest(const PVec3& min, const PVec3& max) const;
    // True when a corner of the box lies in front of the face.
    bool BoxInFront(const PVec3& min, const PVec3& max) const;
    // True when p lies inside every edge, within the tolerance.
    bool PointInside(const PVec3& p, f32 tolerance) const;
    // The point of the outline nearest to p (the first edge wins ties) and its distance.
    f32 ClosestOutlinePoint(const PVec3& p, PVec3& out) const;
    bool SphereTouches(const PVec3& centre, f32 radius) const;
    // Grows with the angle the quad covers as seen from p.
    f32 Weight(const PVec3& p) const;
    // The quad as an opaque red fan on the immediate primitive queue, lifted off the face by
    // its normal.
    void DebugDraw() const;

    bool IsActive() const { return m_active != 0; }
    const PVec3& Centre() const { return m_centre; }
    const PPlane& Face() const { return m_face; }
    const Edge& GetEdge(u32 index) const { return m_edges[index & 3]; }

private:
    // Face, then the four edges.
    const PPlane& PlaneAt(u32 index) const
    {
        return index == 0 ? m_face : m_edges[index - 1].plane;
    }

    u8 m_active = 0;
    PVec3 m_centre;
    PPlane m_face;
    Edge m_edges[4];
};
