// The camera entity: a physics entity whose matrix is the view transform, from Euler angles or
// looking at a target, with the view frustum rebuilt on every update.
#pragma once

#include "pfrustum.h"
#include "pmatrix.h"
#include "prtphysicsentity.h"
#include "ptypes.h"
#include "pvector.h"

enum PRTCameraMode : u32
{
    CAMERA_MODE_EULER = 0,
    CAMERA_MODE_LOOK_AT = 1
};

class entityCamera : public PRTPhysicsEntity
{
public:
    static constexpr f32 PITCH_Z_UP = -1.5707963f;
    static constexpr f32 PITCH_Z_DOWN = 1.5707963f;

    entityCamera(u32 id, u32 flags);

    // The physics reset, then drag 0.9 and ellipsoid (10, 10, 10).
    void Reset() override;
    // The physics update, then the frustum.
    void Update(f32 timeStep) override;
    // The view transform; the axes follow the view (A forward, B right, C up).
    void BuildMatrix() override;
    // A camera is always visible.
    bool TestPlanes(const PFrustum& planeSet, bool setVisible) override;
    const char* GetTypeName() const override { return "entityCamera"; }

    // Kind 1: z up (pitch preset -pi/2); kind 2: pitch preset +pi/2.
    void SetUpAxis(u32 kind);
    void SetMode(u32 mode) { m_mode = mode; }
    void SetTarget(const PVec3& target) { m_target = target; }

    u32 GetMode() const { return m_mode; }
    f32 GetFieldOfView() const { return m_fieldOfView; }
    f32 GetPitchPreset() const { return m_pitchPreset; }
    f32 GetNear() const { return m_near; }
    f32 GetFar() const { return m_far; }
    const PFrustum& GetFrustum() const { return m_frustum; }
    const PMatrix& GetRotationMatrix() const { return m_rotationMatrix; }

private:
    f32 m_fieldOfView = 90.0f;
    f32 m_pitchPreset = PITCH_Z_UP;
    f32 m_near = 1.0f;
    f32 m_far = 10000.0f;
    u32 m_mode = CAMERA_MODE_EULER;
    PVec3 m_target;
    PFrustum m_frustum;
    PMatrix m_rotationMatrix;
};
