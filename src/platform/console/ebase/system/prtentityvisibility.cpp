// Entity visibility: plane sets and box overlap tests against the world box.
#include "prtentity.h"

#include "prtquadvolume.h"

// Decides whether an entity's world box may be seen and keeps the answer in ENTITY_STATE_VISIBLE.
// TestPlanes can set or clear that bit through SetVisibleIf, while TestOccluders only clears it,
// so a plane test that sets the bit must come before the occluders or it undoes their result.
bool Entity::SetVisibleIf(bool visible, bool setVisible)
{
    if (setVisible)
    {
        if (visible)
            m_state |= ENTITY_STATE_VISIBLE;
        else
            m_state &= ~ENTITY_STATE_VISIBLE;
    }
    return visible;
}

bool Entity::TestPlanes(const PFrustum& planeSet, bool setVisible)
{
    if ((m_state & ENTITY_STATE_NEVER_CULLED) != 0)
        return SetVisibleIf(true, setVisible);
    const u32 count =
        planeSet.planeCount < PFrustum::kMaxPlanes ? planeSet.planeCount : PFrustum::kMaxPlanes;
    // A positive distance is outside, so one plane is enough to reject the box. Passing them all
    // means only that no single plane excludes it.
    for (u32 i = 0; i < count; ++i)
    {
        const PPlane& plane = planeSet.planes[i];
        // The corner deepest on the inner side: when even it is outside, the whole box is.
        const PVec3 corner{plane.nx < 0.0f ? m_worldMax.x : m_worldMin.x,
                           plane.ny < 0.0f ? m_worldMax.y : m_worldMin.y,
                           plane.nz < 0.0f ? m_worldMax.z : m_worldMin.z};
        if (plane.Distance(corner) > 0.0f)
            return SetVisibleIf(false, setVisible);
    }
    return SetVisibleIf(true, setVisible);
}

void Entity::TestOccluders(const PRTQuadVolume* const* volumes, u32 count)
{
    for (u32 i = 0; volumes != nullptr && i < count; ++i)
        if (volumes[i] != nullptr && volumes[i]->BoxTest(m_worldMin, m_worldMax))
            m_state &= ~ENTITY_STATE_VISIBLE;
}

bool Entity::SphereTouchesBounds(f32 radius, const PVec3& centre) const
{
    // Tests the cube around the sphere, so it can report a touch near a corner that the sphere
    // misses: radius 1 at (2, 2, 2) meets a box ending at (1, 1, 1), although that corner is about
    // 1.73 away.
    return BoundsOverlap({centre.x - radius, centre.y - radius, centre.z - radius},
                         {centre.x + radius, centre.y + radius, centre.z + radius});
}

bool Entity::BoundsOverlap(const PVec3& min, const PVec3& max) const
{
    return min.x <= m_worldMax.x && max.x >= m_worldMin.x && min.y <= m_worldMax.y &&
           max.y >= m_worldMin.y && min.z <= m_worldMax.z && max.z >= m_worldMin.z;
}
