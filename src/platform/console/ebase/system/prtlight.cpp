// Light entities: parameters, sphere culling and the spot-light frustum.
#include "prtlight.h"

#include "pkeyword.h"
#include "pmatrix.h"
#include "prtentityparam.h"
#include "prtquadvolume.h"

namespace
{
// Implements light entities: text parameters, culling and the frustum a spot light covers.
// SetParam fills the fields from tokens and falls back on the base entity. The plane test hands
// directional lights to the base entity's box test and treats the other types as a sphere of
// m_radius about m_position. Update advances the spot rotation from its speed, and GetSpotFrustum
// builds the frustum from the entity's rotation and position.
constexpr u32 INVALIDATE_REBUILD = 0x10;
// Twice the single-precision pi that the angle wrap uses.
constexpr f32 TWO_PI = 2.0f * 3.1415925f;

// SetParam passes the number of entries, 5, as a literal, so a new type must change that call as
// well.
const PKeyword LIGHT_TYPES[] = {{"ambient", LIGHT_AMBIENT},
                                {"point", LIGHT_POINT},
                                {"spot", LIGHT_SPOT},
                                {"directional", LIGHT_DIRECTIONAL},
                                {"mapped", LIGHT_MAPPED}};

PVec3 Row(const PMatrix& m, u32 row)
{
    return {m.m[row * 4 + 0], m.m[row * 4 + 1], m.m[row * 4 + 2]};
}
} // namespace

PRTLight::PRTLight(u32 id, u32 flags) : Entity(id, flags | ENTITY_FLAG_LIGHT)
{
    PRTLight::Reset();
}

void PRTLight::Reset()
{
    Entity::Reset();
    m_flag = 0;
    m_shadow = 0;
    m_unread = 1;
    m_shadowRange = 1000.0f;
    m_radius = 0.0f;
    m_spotAngle = 90.0f;
    m_spotRotation = 0.0f;
    m_spotRotationSpeed = 0.0f;
    m_colour = {1.0f, 1.0f, 1.0f};
    m_direction = {0.0f, 0.0f, 1.0f};
    m_vector = {};
    m_lightType = LIGHT_POINT;
    m_word = 0;
}

bool PRTLight::SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens)
{
    using Self = PRTLight;
    // One table serves all lights, so each handler reaches its light through the Entity pointer.
    // The downcast holds because this is what gets passed in below.
    static const PRTEntityParam table[] = {
        {"radius", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamFloat(n, t, static_cast<Self*>(e)->m_radius); }},
        {"color", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_colour); }},
        {"shadow",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             auto* light = static_cast<Self*>(e);
             light->m_shadow = 1;
             // The result is ignored: naming the parameter is enough to turn the shadow on, and
             // the range is optional.
             PRTReadParamFloat(n, t, light->m_shadowRange);
             return true;
         }},
        {"lightType",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             u32 type = 0;
             const char* name = PRTReadParamName(n, t);
             // An unknown name fails here and leaves the light's type unchanged.
             if (!LookupKeyword(&type, name, LIGHT_TYPES, 5, true))
                 return false;
             static_cast<Self*>(e)->m_lightType = type;
             return true;
         }},
        {"spotAngle",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             f32 angle = 0.0f;
             if (!PRTReadParamFloat(n, t, angle))
                 return false;
             // Clamped to 0 to 180, so 200 is stored as 180 and -5 as 0.
             static_cast<Self*>(e)->m_spotAngle =
                 angle < 0.0f ? 0.0f : (angle > 180.0f ? 180.0f : angle);
             return true;
         }},
        {"spotRotation",
         [](u32, void*, Entity* e, u32 n, const char* const* t)
         {
             f32 angle = 0.0f;
             if (!PRTReadParamFloat(n, t, angle))
                 return false;
             // One turn at most either way.
             if (angle < 0.0f)
                 angle += TWO_PI;
             // The angle is in radians and is corrected by a single turn: -1 becomes about 5.28,
             // while 15 becomes about 8.72.
             if (angle > TWO_PI)
                 angle -= TWO_PI;
             static_cast<Self*>(e)->m_spotRotation = angle;
             return true;
         }},
        {"spotRotVel", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamFloat(n, t, static_cast<Self*>(e)->m_spotRotationSpeed); }},
        {"direction", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_direction); }},
    };
    return PRTApplyEntityParam(table, flags, context, this, tokenCount, tokens) ||
           Entity::SetParam(flags, context, tokenCount, tokens);
}

bool PRTLight::TestPlanes(const PFrustum& planeSet, bool setVisible)
{
    if (m_lightType == LIGHT_DIRECTIONAL)
        return Entity::TestPlanes(planeSet, setVisible);
    if ((m_state & ENTITY_STATE_NEVER_CULLED) != 0)
        return SetVisibleIf(true, setVisible);
    const u32 count =
        planeSet.planeCount < PFrustum::kMaxPlanes ? planeSet.planeCount : PFrustum::kMaxPlanes;
    // Positive distances are outside, so the sphere is rejected only when it lies wholly beyond a
    // plane. With radius 10, a centre 8 outside still passes and one 12 outside does not.
    for (u32 i = 0; i < count; ++i)
        if (planeSet.planes[i].Distance(m_position) > m_radius)
            return SetVisibleIf(false, setVisible);
    return SetVisibleIf(true, setVisible);
}

void PRTLight::TestOccluders(const PRTQuadVolume* const* volumes, u32 count)
{
    // Only a result of exactly 1 hides the light. The bit is never set here, so this can only
    // narrow an earlier visibility result.
    for (u32 i = 0; volumes != nullptr && i < count; ++i)
        if (volumes[i] != nullptr && volumes[i]->SphereTest(m_position, m_radius) == 1)
            m_state &= ~ENTITY_STATE_VISIBLE;
}

void PRTLight::GetCullShape(PRTCullShape& out) const
{
    switch (m_lightType)
    {
    case LIGHT_SPOT:
    {
        out.kind = CULL_SHAPE_CONE;
        out.position = m_position;
        // For a cone the slots hold direction, radius and spot angle; for a sphere the first three
        // all hold the radius. Readers must therefore check kind before using data.
        const f32 data[6] = {m_direction.x, m_direction.y, m_direction.z,
                             m_radius,      m_spotAngle,   0.0f};
        for (u32 i = 0; i < 6; ++i)
            out.data[i] = data[i];
        break;
    }
    case LIGHT_DIRECTIONAL:
        Entity::GetCullShape(out);
        break;
    default:
    {
        out.kind = CULL_SHAPE_SPHERE;
        out.position = m_position;
        const f32 data[6] = {m_radius, m_radius, m_radius, 0.0f, 0.0f, 0.0f};
        for (u32 i = 0; i < 6; ++i)
            out.data[i] = data[i];
        break;
    }
    }
}

void PRTLight::Invalidate(void* /*context*/, u32 bits)
{
    // Other bits are ignored, and the base class is not called.
    if ((bits & INVALIDATE_REBUILD) != 0)
        Rebuild();
}

void PRTLight::Update(f32 timeStep)
{
    Entity::Update(timeStep);
    // Not wrapped here, unlike in SetParam, so the value can grow past a full turn in either
    // direction.
    if (m_lightType == LIGHT_SPOT)
        m_spotRotation += timeStep * m_spotRotationSpeed;
}

void PRTLight::GetSpotFrustum(PFrustum& out) const
{
    // The rotation about y is not part of a spot light's aim.
    PMatrix r;
    // The order matters, since rotations about x and z do not commute.
    r.SetRotationX(m_rotation.x);
    r.RotateZ(m_rotation.z);
    const PVec3 r0 = Row(r, 0), r1 = Row(r, 1), r2 = Row(r, 2);
    // The aim is the negated third row of the rotation matrix. It comes from m_rotation, whereas
    // the cone in GetCullShape uses m_direction, so changing one does not move the other here.
    PFrustum::Build(m_spotAngle, m_radius, 1.0f, {-r2.x, -r2.y, -r2.z}, r1, r0, m_position, out);
}
