// The camera entity's view transform, axes and frustum.
#include "prtentitycamera.h"

entityCamera::entityCamera(u32 id, u32 flags) : PRTPhysicsEntity(id, flags | ENTITY_FLAG_CAMERA)
{
    entityCamera::Reset();
}

void entityCamera::Reset()
{
    PRTPhysicsEntity::Reset();
    m_drag = 0.9f;
    m_ellipsoid = {10.0f, 10.0f, 10.0f};
}

void entityCamera::Update(f32 timeStep)
{
    PRTPhysicsEntity::Update(timeStep);
    BuildFrustum(m_fieldOfView, m_near, m_far, m_frustum);
}

void entityCamera::BuildMatrix()
{
    if (m_mode == CAMERA_MODE_LOOK_AT)
    {
        PVec3 eye;
        Vec3Subtract(eye, m_position, m_target);
        m_rotationMatrix.LookAt(eye, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // Only the turn: the translation by -position below places the eye.
        m_rotationMatrix.ClearTranslation();
        m_rotationMatrix.RotateX(-m_pitchPreset);
    }
    else
    {
        m_rotationMatrix.SetIdentity();
        m_rotationMatrix.RotateZ(-m_rotation.z);
        m_rotationMatrix.RotateX(-m_rotation.x);
    }
    m_rotationMatrix.RotateX(m_pitchPreset);
    PMatrix toEye;
    toEye.SetTranslation(-m_position.x, -m_position.y, -m_position.z);
    m_matrix.Multiply(toEye, m_rotationMatrix);

    // The view's columns are the camera's right, up and backward directions in the world, so
    // the frustum and local moves follow what the view shows.
    const f32* r = m_rotationMatrix.m;
    m_axisA = {-r[2], -r[6], -r[10]};
    m_axisB = {r[0], r[4], r[8]};
    m_axisC = {r[1], r[5], r[9]};
}

bool entityCamera::TestPlanes(const PFrustum& /*planeSet*/, bool setVisible)
{
    return SetVisibleIf(true, setVisible);
}

void entityCamera::SetUpAxis(u32 kind)
{
    if (kind == 1)
        m_pitchPreset = PITCH_Z_UP;
    else if (kind == 2)
        m_pitchPreset = PITCH_Z_DOWN;
}
