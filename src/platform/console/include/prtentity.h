// The scene object base: transform, local and world boxes, culling state, named parameters
// from text and the visibility tests against plane sets and boxes.
#pragma once

#include "pfrustum.h"
#include "pmatrix.h"
#include "pstring.h"
#include "ptypes.h"
#include "pvector.h"

class PRTQuadVolume;
class PRTViewport;

// Construction flags: each class ORs its own bit.
enum PRTEntityFlags : u32
{
    ENTITY_FLAG_MODEL = 0x1,
    ENTITY_FLAG_LIGHT = 0x2,
    ENTITY_FLAG_EMITTER = 0x4,
    ENTITY_FLAG_PHYSICS = 0x10,
    ENTITY_FLAG_STATIC = 0x40,
    ENTITY_FLAG_CAMERA = 0x80
};

// State flags used by culling and drawing.
enum PRTEntityState : u32
{
    ENTITY_STATE_PLANE_SETS = 0x1,
    ENTITY_STATE_VISIBLE = 0x40,
    ENTITY_STATE_DRAWN = 0x80,
    ENTITY_STATE_NEVER_CULLED = 0x800,
    ENTITY_STATE_SKYBOX = 0x2000
};

// Up to four plane sets an entity is culled against.
struct PRTPlaneSetList
{
    static constexpr u32 MAX_SETS = 4;
    u32 count = 0;
    const PFrustum* sets[MAX_SETS] = {};
};

// What culling sees of an entity: kind 0 is a box {position, world minimum, world maximum}.
struct PRTCullShape
{
    u32 kind = 0;
    PVec3 position;
    f32 data[6] = {};
};

class Entity;

// One row of a class's parameter table; the handler reads the values after the name.
struct PRTEntityParam
{
    char name[40];
    bool (*handler)(u32 flags, void* context, Entity* entity, u32 tokenCount,
                    const char* const* tokens);
};

class Entity
{
public:
    Entity(u32 id, u32 flags);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity() = default;

    // Clears the state, plane sets, boxes, position and rotation; scale 1 and identity matrix.
    virtual void Reset();
    virtual u32 GetSortMask() const { return 0; }
    // Looks tokens[0] up, ignoring case, in the class's table and then its bases'; true when a
    // row matched, whatever its handler made of the values.
    virtual bool SetParam(u32 flags, void* context, u32 tokenCount, const char* const* tokens);
    virtual void HandleMessage(const void* /*message*/) {}
    // False when one plane leaves the world box wholly on its outer side; with setVisible the
    // visible bit follows the answer.
    virtual bool TestPlanes(const PFrustum& planeSet, bool setVisible);
    // Clears the visible bit when one of the occluder quads hides the world box.
    virtual void TestOccluders(const PRTQuadVolume* const* volumes, u32 count);
    // Sphere given by its box (centre plus or minus radius); touching counts.
    virtual bool SphereTouchesBounds(f32 radius, const PVec3& centre) const;
    virtual bool BoundsOverlap(const PVec3& min, const PVec3& max) const;
    virtual void GetCullShape(PRTCullShape& out) const;
    virtual void Render(PRTViewport* /*viewport*/) {}
    // A pass record whose first byte is the pass kind.
    virtual void RenderPass(PRTViewport* /*viewport*/, const u8* /*pass*/) {}
    virtual void Invalidate(void* /*context*/, u32 /*bits*/) {}
    virtual void DirectionToLocal(PVec3& out, const PVec3& direction) const;
    virtual void WorldToLocal(PVec3& out, const PVec3& point) const;
    // BuildMatrix, then UpdateWorldBounds.
    virtual void Update(f32 timeStep);
    // Scale, then rotation about z, y and x, then translation by the position.
    virtual void BuildMatrix();
    // The extremes of the local box's eight corners through the matrix.
    virtual void UpdateWorldBounds();
    virtual const char* GetTypeName() const { return "Entity"; }

    // A count of 0 clears them; at most four sets are kept.
    void SetPlaneSets(const PRTPlaneSetList& list);
    void ClearPlaneSets();
    // Null at or beyond the count.
    const PFrustum* GetPlaneSet(u32 index) const;
    // The matrix becomes scale x rotation (through a quaternion) with the position as its
    // translation; the position, rotation and scale fields and the world box stay.
    void SetTransform(f32 sx, f32 sy, f32 sz, f32 rx, f32 ry, f32 rz, f32 px, f32 py, f32 pz);

    u32 GetId() const { return m_id; }
    u32 GetFlags() const { return m_flags; }
    u32 GetState() const { return m_state; }
    void SetStateBits(u32 bits) { m_state |= bits; }
    void ClearStateBits(u32 bits) { m_state &= ~bits; }
    bool IsVisible() const { return (m_state & ENTITY_STATE_VISIBLE) != 0; }
    const PString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    const PMatrix& GetMatrix() const { return m_matrix; }
    const PVec3& Position() const { return m_position; }
    const PVec3& Rotation() const { return m_rotation; }
    const PVec3& Scale() const { return m_scale; }
    const PVec3& LocalMin() const { return m_localMin; }
    const PVec3& LocalMax() const { return m_localMax; }
    const PVec3& WorldMin() const { return m_worldMin; }
    const PVec3& WorldMax() const { return m_worldMax; }
    void SetLocalBounds(const PVec3& min, const PVec3& max);

protected:
    // Marks the visible bit when asked and gives the answer back.
    bool SetVisibleIf(bool visible, bool setVisible);

    u32 m_id;
    u32 m_flags;
    PString m_name;
    PRTPlaneSetList m_planeSets;
    u32 m_state = 0;
    PVec3 m_worldMin;
    PVec3 m_worldMax;
    PVec3 m_position;
    PVec3 m_rotation;
    PVec3 m_scale{1.0f, 1.0f, 1.0f};
    PMatrix m_matrix;
    PVec3 m_localMin;
    PVec3 m_localMax;
};
