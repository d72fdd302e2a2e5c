// Physics entities: the velocity and position steps, contacts, axes and the view frustum.
#include "prtphysicsentity.h"

#include "prtentityparam.h"

namespace
{
// v += s x a
void AddScaled(PVec3& v, f32 s, const PVec3& a)
{
    // The new value is built whole from the old one before it is assigned, so v and a may be the
    // same vector, as in the drag step of UpdateVelocity.
    v = {v.x + s * a.x, v.y + s * a.y, v.z + s * a.z};
}

// Reads elements row * 4 to row * 4 + 2 and drops the fourth; row 2 gives m[8], m[9] and m[10].
PVec3 Row(const PMatrix& m, u32 row)
{
    return {m.m[row * 4 + 0], m.m[row * 4 + 1], m.m[row * 4 + 2]};
}
} // namespace

PRTPhysicsEntity::PRTPhysicsEntity(u32 id, u32 flags)
    : PRTModelEntity(id, flags | ENTITY_FLAG_PHYSICS)
{
    PRTPhysicsEntity::Reset();
}

void PRTPhysicsEntity::Reset()
{
    PRTModelEntity::Reset();
    // These hold until BuildMatrix replaces them with matrix rows, so local moves made before then
    // follow the plain x, y and z axes.
    m_axisA = {1.0f, 0.0f, 0.0f};
    m_axisB = {0.0f, 1.0f, 0.0f};
    m_axisC = {0.0f, 0.0f, 1.0f};
    m_velocity = {};
    m_externalAcceleration = {};
    m_internalAcceleration = {};
    m_rotationalVelocity = {};
    m_rotationalAcceleration = {};
    // Update copies this into the position, so after a reset an Update with no Integrate before it
    // puts the entity at the origin.
    m_nextPosition = {};
    m_ellipsoid = {1.0f, 1.0f, 1.0f};
    m_positionOffset = {};
    m_gravity = {};
    m_drag = 0.0f;
    m_rotationCopy = {};
}

bool PRTPhysicsEntity::SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens)
{
    using Self = PRTPhysicsEntity;
    static const PRTEntityParam table[] = {
        {"velocity", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_velocity); }},
        {"intAccel", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_internalAcceleration); }},
        {"extAccel", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_externalAcceleration); }},
        {"rotVelocity", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_rotationalVelocity); }},
        {"rotAccel", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_rotationalAcceleration); }},
        {"ellipsoid", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_ellipsoid); }},
        {"posOffset", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_positionOffset); }},
        {"gravity", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamVec3(n, t, static_cast<Self*>(e)->m_gravity); }},
        {"drag", [](u32, void*, Entity* e, u32 n, const char* const* t)
         { return PRTReadParamFloat(n, t, static_cast<Self*>(e)->m_drag); }},
    };
    // The base class is asked only when the call on this table returns false.
    return PRTApplyEntityParam(table, flags, context, this, tokenCount, tokens) ||
           PRTModelEntity::SetParam(flags, context, tokenCount, tokens);
}

// Internal acceleration acts along the entity's axes as the last BuildMatrix left them, while
// external acceleration and gravity act along the world axes.
void PRTPhysicsEntity::UpdateVelocity(f32 timeStep)
{
    AddScaled(m_rotationalVelocity, timeStep, m_rotationalAcceleration);
    AddLocalVelocity(timeStep * m_internalAcceleration.x, timeStep * m_internalAcceleration.y,
                     timeStep * m_internalAcceleration.z);
    AddScaled(m_velocity, timeStep, m_externalAcceleration);
    AddScaled(m_velocity, timeStep, m_gravity);
    // Drag comes last and so also damps what this step has just added. With velocity 10, drag 0.5
    // and a step of 0.1 the result is 10 - 0.05 * 10 = 9.5. It stays a damping only while drag
    // times step is below 1.
    AddScaled(m_velocity, -m_drag * timeStep, m_velocity);
}

// Uses the velocity as it stands, so UpdateVelocity has to run first for this step's acceleration
// to count. The rotation changes at once, but the new position is only proposed in m_nextPosition,
// which leaves Collide room to replace it before Update commits it.
void PRTPhysicsEntity::Integrate(f32 timeStep)
{
    AddScaled(m_rotation, timeStep, m_rotationalVelocity);
    m_nextPosition = m_position;
    AddScaled(m_nextPosition, timeStep, m_velocity);
}

void PRTPhysicsEntity::Collide(const PRTContact& contact)
{
    m_nextPosition = contact.point;
    const PVec3 normal = contact.kind == 1 && contact.plane != nullptr
                             ? PVec3{contact.plane->nx, contact.plane->ny, contact.plane->nz}
                             : contact.normal;
    // Takes away the part of the velocity along the normal, which must be of unit length. Velocity
    // (3, -4, 0) on normal (0, 1, 0) has a dot product of -4 and becomes (3, 0, 0), so the entity
    // slides on.
    AddScaled(m_velocity, -m_velocity.Dot(normal), normal);
}

void PRTPhysicsEntity::Update(f32 /*timeStep*/)
{
    // The position is committed first because BuildMatrix translates by it.
    m_position = m_nextPosition;
    BuildMatrix();
    UpdateWorldBounds();
}

void PRTPhysicsEntity::BuildMatrix()
{
    m_matrix.SetScalingVector(m_scale);
    m_matrix.RotateX(m_rotation.x);
    m_matrix.RotateZ(m_rotation.z);
    m_matrix.Translate(m_position);
    // Axis A is row 1 and axis B is row 0, not the other way round. The rows are copied without
    // being normalised, and MoveLocal, AddLocalVelocity and BuildFrustum all work with them as
    // they are.
    m_axisA = Row(m_matrix, 1);
    m_axisB = Row(m_matrix, 0);
    m_axisC = Row(m_matrix, 2);
}

void PRTPhysicsEntity::BuildFrustum(f32 fovDegrees, f32 /*nearZ*/, f32 farZ, PFrustum& out) const
{
    // The frustum's second plane is its far end; its first passes through the eye.
    PFrustum::Build(fovDegrees, farZ, 1.0f, m_axisA, m_axisB, m_axisC, m_position, out);
}

// The step that Integrate or Collide has proposed and Update has not yet committed; it is zero
// right after Update.
PVec3 PRTPhysicsEntity::GetDisplacement() const
{
    PVec3 d;
    Vec3Subtract(d, m_nextPosition, m_position);
    return d;
}

// Changes m_position alone. Update overwrites that with m_nextPosition, so the move lasts only if
// Integrate runs in between; the same holds for Move.
void PRTPhysicsEntity::MoveLocal(f32 x, f32 y, f32 z)
{
    AddScaled(m_position, x, m_axisA);
    AddScaled(m_position, y, m_axisB);
    AddScaled(m_position, z, m_axisC);
}

void PRTPhysicsEntity::Move(f32 x, f32 y, f32 z)
{
    m_position = {m_position.x + x, m_position.y + y, m_position.z + z};
}

// Rebuilds the matrix so that the axes follow at once, which SetRotation does not do.
void PRTPhysicsEntity::Rotate(f32 x, f32 y, f32 z)
{
    m_rotation = {m_rotation.x + x, m_rotation.y + y, m_rotation.z + z};
    BuildMatrix();
}

void PRTPhysicsEntity::AddVelocity(f32 x, f32 y, f32 z)
{
    m_velocity = {m_velocity.x + x, m_velocity.y + y, m_velocity.z + z};
}

void PRTPhysicsEntity::AddLocalVelocity(f32 x, f32 y, f32 z)
{
    AddScaled(m_velocity, x, m_axisA);
    AddScaled(m_velocity, y, m_axisB);
    AddScaled(m_velocity, z, m_axisC);
}

void PRTPhysicsEntity::AddRotVelocity(f32 x, f32 y, f32 z)
{
    m_rotationalVelocity = {m_rotationalVelocity.x + x, m_rotationalVelocity.y + y,
                            m_rotationalVelocity.z + z};
}

void PRTPhysicsEntity::SetRotation(f32 x, f32 y, f32 z)
{
    m_rotation = {x, y, z};
    // The copy is stored in the order z, x, y: angles (10, 20, 30) are kept as (30, 10, 20).
    // Rotate and Integrate change m_rotation without touching it.
    m_rotationCopy = {z, x, y};
}
