// The corkboard on the room's wall: every earned patch pinned on a cork picture, and, while
// the board is the focused item, the chosen patch enlarged in front of the camera.
#pragma once

#include "progressrecord.h"
#include "ptypes.h"
#include "roomquad.h"

class PRTViewport;
class RoomHost;
struct RoomLight;

// Row n holds the path of patch n's own picture; row 0 has none.
inline constexpr u32 PATCH_ROWS = PATCH_TITLE_COUNT;
// Patch ids 1 to this one are awarded.
inline constexpr u32 LAST_PATCH = PATCH_ROWS - 1;
extern const char* const PatchTextureTable[PATCH_ROWS];

class Corkboard
{
public:
    Corkboard();
    Corkboard(const Corkboard&) = delete;
    Corkboard& operator=(const Corkboard&) = delete;
    // Releases the enlarged patch's texture and frees the light records.
    virtual ~Corkboard();

    bool Init(RoomHost* host, u32 cork, u32 cork2, u32 patches, u32 patches2, f32 x, f32 y, f32 z);
    // Marks every patch the record names; marks are never cleared.
    void MarkEarnedPatches(const ProgressRecord* record);
    void SetZoom(bool on);
    // The next (+1) or previous (-1) earned patch, loaded and sliding in.
    void StepPatch(i32 direction);
    void Render(PRTViewport* viewport);

    bool IsEarned(u32 id) const { return id < PATCH_ROWS && m_earned[id] != 0; }
    i32 GetSelected() const { return m_selected; }
    bool IsZoomOn() const { return m_zoomOn != 0; }
    bool IsZoomMoving() const { return m_zoomMoving != 0; }
    u32 GetZoomTexture() const { return m_zoomTexture; }
    const RoomQuad& GetPatchQuad(u32 id) const { return m_quads[id]; }
    const RoomQuad& GetZoomQuad() const { return m_zoomQuad; }
    const f32* GetZoomPosition() const { return m_zoomPosition; }

private:
    void Layout();
    void SetLights();
    void LoadPatchTexture(i32 id);
    void ReleaseZoomTexture();

    RoomHost* m_host = nullptr;
    u32 m_zoomMoving = 0;
    i32 m_selected = 0;
    u8 m_zoomOn = 0;
    RoomQuad m_quads[PATCH_ROWS];
    u32 m_cork = 0;
    u32 m_patches = 0;
    u32 m_patches2 = 0;
    u8 m_earned[PATCH_ROWS] = {};
    // Two records in one block: dim (the selected patch) and bright.
    RoomLight* m_lights = nullptr;
    RoomQuad m_board;
    RoomQuad m_zoomQuad;
    u32 m_zoomTexture = 0;
    f32 m_position[3] = {};
    f32 m_zoomPosition[3] = {};
    f32 m_zoomTarget[3] = {};
};
