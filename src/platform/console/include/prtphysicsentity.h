// A model entity that moves: velocities and accelerations, gravity, drag, a collision
// ellipsoid and three axes, advanced by the owner in steps of a given time.
#pragma once

#include "pfrustum.h"
#include "prtmodelentity.h"
#include "ptypes.h"
#include "pvector.h"

// Where a step's motion meets a surface. Kind 1 takes the normal from the plane record.
struct PRTContact
{
    u8 kind = 0;
    PVec3 point;
    PVec3 normal;
    const PPlane* plane = nullptr;
};

class PRTPhysicsEntity : public PRTModelEntity
{
public:
    PRTPhysicsEntity(u32 id, u32 flags);

    void Reset() override;
    bool SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens) override;
    // Position = next position, then BuildMatrix and UpdateWorldBounds.
    void Update(f32 timeStep) override;
    // Scale, rotation about x then z (not y), translation; A, B, C = rows 1, 0, 2.
    void BuildMatrix() override;

    // A step is UpdateVelocity, Integrate, optionally Collide, then Update.
    virtual void UpdateVelocity(f32 timeStep);
    virtual void Integrate(f32 timeStep);
    virtual void Collide(const PRTContact& contact);
    // The six planes of a view from the position along axis A (B right, C up), reaching to
    // `farZ`; the near plane goes through the position.
    virtual void BuildFrustum(f32 fovDegrees, f32 nearZ, f32 farZ, PFrustum& out) const;

    PVec3 GetDisplacement() const;
    void MoveLocal(const PVec3& v) { MoveLocal(v.x, v.y, v.z); }
    void MoveLocal(f32 x, f32 y, f32 z);
    void Move(const PVec3& v) { Move(v.x, v.y, v.z); }
    void Move(f32 x, f32 y, f32 z);
    void Rotate(const PVec3& v) { Rotate(v.x, v.y, v.z); }
    void Rotate(f32 x, f32 y, f32 z);
    void AddVelocity(const PVec3& v) { AddVelocity(v.x, v.y, v.z); }
    void AddVelocity(f32 x, f32 y, f32 z);
    void AddLocalVelocity(const PVec3& v) { AddLocalVelocity(v.x, v.y, v.z); }
    void AddLocalVelocity(f32 x, f32 y, f32 z);
    void AddRotVelocity(const PVec3& v) { AddRotVelocity(v.x, v.y, v.z); }
    void AddRotVelocity(f32 x, f32 y, f32 z);
    void SetVelocity(f32 x, f32 y, f32 z) { m_velocity = {x, y, z}; }
    void SetVelocity(const PVec3& v) { m_velocity = v; }
    void SetPosition(const PVec3& v) { m_position = v; }
    void SetPosition(f32 x, f32 y, f32 z) { m_position = {x, y, z}; }
    void SetScale(const PVec3& v) { m_scale = v; }
    void SetScale(f32 x, f32 y, f32 z) { m_scale = {x, y, z}; }
    void SetNextPosition(f32 x, f32 y, f32 z) { m_nextPosition = {x, y, z}; }
    void SetNextPosition(const PVec3& v) { m_nextPosition = v; }
    // The rotation and its copy (kept in z, x, y order).
    void SetRotation(f32 x, f32 y, f32 z);
    void SetEllipsoid(const PVec3& v) { m_ellipsoid = v; }
    void SetGravity(const PVec3& v) { m_gravity = v; }

    const PVec3& GetVelocity() const { return m_velocity; }
    const PVec3& GetPosition() const { return m_position; }
    const PVec3& GetRotation() const { return m_rotation; }
    const PVec3& GetScale() const { return m_scale; }
    const PVec3& GetAxisA() const { return m_axisA; }
    const PVec3& GetAxisB() const { return m_axisB; }
    const PVec3& GetAxisC() const { return m_axisC; }
    const PVec3& GetEllipsoid() const { return m_ellipsoid; }
    const PVec3& GetPositionOffset() const { return m_positionOffset; }
    const PVec3& GetGravity() const { return m_gravity; }
    const PVec3& GetNextPosition() const { return m_nextPosition; }
    const PVec3& GetExternalAcceleration() const { return m_externalAcceleration; }
    const PVec3& GetInternalAcceleration() const { return m_internalAcceleration; }
    const PVec3& GetRotationalVelocity() const { return m_rotationalVelocity; }
    const PVec3& GetRotationalAcceleration() const { return m_rotationalAcceleration; }
    const PVec3& GetRotationCopy() const { return m_rotationCopy; }
    f32 GetDrag() const { return m_drag; }

protected:
    PVec3 m_axisA{1.0f, 0.0f, 0.0f};
    PVec3 m_axisB{0.0f, 1.0f, 0.0f};
    PVec3 m_axisC{0.0f, 0.0f, 1.0f};
    PVec3 m_velocity;
    PVec3 m_externalAcceleration;
    PVec3 m_internalAcceleration;
    PVec3 m_rotationalVelocity;
    PVec3 m_rotationalAcceleration;
    PVec3 m_nextPosition;
    PVec3 m_ellipsoid{1.0f, 1.0f, 1.0f};
    PVec3 m_positionOffset;
    PVec3 m_gravity;
    f32 m_drag = 0.0f;
    PVec3 m_rotationCopy;
};
