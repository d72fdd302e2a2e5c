// The light entity: type, radius, colour, shadow range and spot-light cone, taken as named
// parameters; it culls itself as a sphere (a box for directional lights).
#pragma once

#include "pfrustum.h"
#include "prtentity.h"
#include "ptypes.h"
#include "pvector.h"

enum PRTLightType : u32
{
    LIGHT_AMBIENT = 0,
    LIGHT_POINT = 1,
    LIGHT_SPOT = 2,
    LIGHT_DIRECTIONAL = 3,
    LIGHT_MAPPED = 4
};

// Kinds of the cull shape record beside the entity's box (kind 0).
enum PRTCullShapeKind : u32
{
    CULL_SHAPE_BOX = 0,
    CULL_SHAPE_SPHERE = 1,
    CULL_SHAPE_CONE = 2
};

class PRTLight : public Entity
{
public:
    PRTLight(u32 id, u32 flags);

    void Reset() override;
    bool SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens) override;
    // The light's sphere against each plane; directional lights use the entity's box test.
    bool TestPlanes(const PFrustum& planeSet, bool setVisible) override;
    // Clears the visible bit when a quad hides the whole sphere; nothing sets it here.
    void TestOccluders(const PRTQuadVolume* const* volumes, u32 count) override;
    void GetCullShape(PRTCullShape& out) const override;
    // Bit 4 rebuilds.
    void Invalidate(void* context, u32 bits) override;
    // The entity update; spot lights then turn by the rotation speed (not wrapped).
    void Update(f32 timeStep) override;

    // The spot cone as a frustum from the entity's x and z rotations.
    virtual void GetSpotFrustum(PFrustum& out) const;
    virtual void Rebuild() {}
    virtual u8 SetFlag(u8 value)
    {
        m_flag = value;
        return m_flag;
    }
    u32 ClearWord(u32 value)
    {
        if (value != 0)
            m_word = 0;
        return value;
    }

    u32 GetLightType() const { return m_lightType; }
    bool HasShadow() const { return m_shadow != 0; }
    f32 GetShadowRange() const { return m_shadowRange; }
    f32 GetRadius() const { return m_radius; }
    f32 GetSpotAngle() const { return m_spotAngle; }
    f32 GetSpotRotation() const { return m_spotRotation; }
    f32 GetSpotRotationSpeed() const { return m_spotRotationSpeed; }
    const PVec3& GetColour() const { return m_colour; }
    const PVec3& GetDirection() const { return m_direction; }
    u8 GetFlag() const { return m_flag; }

private:
    u8 m_flag = 0;
    u8 m_shadow = 0;
    u8 m_unread = 1;
    f32 m_shadowRange = 1000.0f;
    f32 m_radius = 0.0f;
    f32 m_spotAngle = 90.0f; // degrees
    f32 m_spotRotation = 0.0f;
    f32 m_spotRotationSpeed = 0.0f;
    PVec3 m_colour{1.0f, 1.0f, 1.0f};
    PVec3 m_direction{0.0f, 0.0f, 1.0f};
    PVec3 m_vector;
    u32 m_lightType = LIGHT_POINT;
    u32 m_word = 0;
};
