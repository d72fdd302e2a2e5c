// The entity base: reset, transform, bounds and the base parameter table.
#include "prtentity.h"

#include "pquaternion.h"

#include "prtentityparam.h"
#include <algorithm>

// Holds an entity's placement and derives from it the matrix and the world box that other code
// reads. Parameters or setters change position, rotation, scale and local bounds, and Update then
// rebuilds the matrix and afterwards the box, which depends on it. Between a change and the next
// Update the derived values are out of date. m_state carries the flags, including the one that
// tells whether plane sets are present.
Entity::Entity(u32 id, u32 flags) : m_id(id), m_flags(flags)
{
    Entity::Reset();
}

void Entity::Reset()
{
    // Clears the plane-set flag together with the list below, so the two keep agreeing.
    m_state = 0;
    m_planeSets = {};
    m_worldMin = {};
    m_worldMax = {};
    m_position = {};
    m_rotation = {};
    m_scale = {1.0f, 1.0f, 1.0f};
    m_matrix.SetIdentity();
    m_localMin = {};
    m_localMax = {};
}

// The last table in the chain of classes: false from here means that no class knew the name.
bool Entity::SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens)
{
    static const PRTEntityParam table[] = {
        {"position", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, e->m_position); }},
        {"rotation", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, e->m_rotation); }},
        {"scale", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, e->m_scale); }},
        {"boundsMin", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, e->m_localMin); }},
        {"boundsMax", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, e->m_localMax); }},
        {"skybox",
         [](u32, void*, Entity* e, u32, const char* const*)
         {
             e->m_state |= ENTITY_STATE_SKYBOX;
             return true;
         }},
    };
    return PRTApplyEntityParam(table, flags, context, this, tokenCount, tokens);
}

void Entity::GetCullShape(PRTCullShape& out) const
{
    out.kind = 0;
    out.position = m_position;
    // The order is the three minimum values and then the three maximum values, taken from the box
    // of the last update.
    const f32 box[6] = {m_worldMin.x, m_worldMin.y, m_worldMin.z,
                        m_worldMax.x, m_worldMax.y, m_worldMax.z};
    for (u32 i = 0; i < 6; ++i)
        out.data[i] = box[i];
}

void Entity::DirectionToLocal(PVec3& out, const PVec3& direction) const
{
    PMatrix inverse;
    // The inverse undoes the scale as well as the turn, so the length can change: at a uniform
    // scale of 2, a direction of length 4 comes out with length 2.
    m_matrix.InverseAffine(inverse);
    inverse.RotateVector(out, direction);
}

void Entity::WorldToLocal(PVec3& out, const PVec3& point) const
{
    // The position is taken off first, so only the inverse's 3 x 3 part remains to apply.
    PVec3 relative;
    // Relies on m_position being the matrix's translation. SetTransform changes only the matrix,
    // so the two can differ after it.
    Vec3Subtract(relative, point, m_position);
    DirectionToLocal(out, relative);
}

void Entity::Update(f32 /*timeStep*/)
{
    // Must come before the bounds, which are worked out with this matrix. It also replaces
    // whatever SetTransform wrote.
    BuildMatrix();
    UpdateWorldBounds();
}

void Entity::BuildMatrix()
{
    // Setting the scale starts the matrix afresh, and the position comes last so that it is
    // neither scaled nor turned. Changing the order of the rotations changes the result for
    // entities turned about more than one axis.
    m_matrix.SetScalingVector(m_scale);
    m_matrix.RotateZ(m_rotation.z);
    m_matrix.RotateY(m_rotation.y);
    m_matrix.RotateX(m_rotation.x);
    m_matrix.Translate(m_position);
}

void Entity::UpdateWorldBounds()
{
    // The three low bits of i choose minimum or maximum per axis: 5 takes the maximum x, minimum y
    // and maximum z. All eight corners are needed, since after a turn a different one may lie
    // furthest out. A box from -1 to 1 turned 45 degrees about z reaches about 1.41 in x and y.
    for (u32 i = 0; i < 8; ++i)
    {
        const PVec3 corner{(i & 1) ? m_localMax.x : m_localMin.x,
                           (i & 2) ? m_localMax.y : m_localMin.y,
                           (i & 4) ? m_localMax.z : m_localMin.z};
        PVec3 p;
        m_matrix.TransformPoint(p, corner);
        if (i == 0)
        {
            // The first corner seeds both ends, so the previous box has no influence.
            m_worldMin = p;
            m_worldMax = p;
            continue;
        }
        m_worldMin = {std::min(p.x, m_worldMin.x), std::min(p.y, m_worldMin.y),
                      std::min(p.z, m_worldMin.z)};
        m_worldMax = {std::max(p.x, m_worldMax.x), std::max(p.y, m_worldMax.y),
                      std::max(p.z, m_worldMax.z)};
    }
}

void Entity::SetPlaneSets(const PRTPlaneSetList& list)
{
    if (list.count == 0)
    {
        ClearPlaneSets();
        return;
    }
    m_state |= ENTITY_STATE_PLANE_SETS;
    // The list is copied, but its entries are pointers, so the frustums must outlive their use
    // here. The cap on the count keeps GetPlaneSet inside the array.
    m_planeSets = list;
    if (m_planeSets.count > PRTPlaneSetList::MAX_SETS)
        m_planeSets.count = PRTPlaneSetList::MAX_SETS;
}

void Entity::ClearPlaneSets()
{
    m_state &= ~ENTITY_STATE_PLANE_SETS;
    // The old pointers stay in the array, but GetPlaneSet gives null for any index once the count
    // is 0.
    m_planeSets.count = 0;
}

const PFrustum* Entity::GetPlaneSet(u32 index) const
{
    return index < m_planeSets.count ? m_planeSets.sets[index] : nullptr;
}

void Entity::SetTransform(f32 sx, f32 sy, f32 sz, f32 rx, f32 ry, f32 rz, f32 px, f32 py, f32 pz)
{
    PMatrix scale;
    scale.SetScaling(sx, sy, sz);
    PQuaternion q;
    q.FromEuler(rx, ry, rz);
    PMatrix rotation;
    q.ToMatrix(rotation);
    // Scale comes before rotation, so the scaling follows the entity's own axes. Position,
    // rotation, scale fields and the world bounds are left as they were.
    m_matrix.Multiply(scale, rotation);
    m_matrix.m[12] = px;
    m_matrix.m[13] = py;
    m_matrix.m[14] = pz;
}

void Entity::SetLocalBounds(const PVec3& min, const PVec3& max)
{
    m_localMin = min;
    m_localMax = max;
}
