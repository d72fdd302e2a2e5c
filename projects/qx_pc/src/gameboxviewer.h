// The game-box viewer: a cartridge picked in the rack flies out to the camera, and the player
// looks at the cartridge, its cover (the manual behind it), its box and its earned
// commercials, takes the cartridge or puts it back. The room reads the result every frame.
#pragma once

#include "ptypes.h"
#include "roomquad.h"

class entityStatic;
class PRTCList;
class PRTInputManager;
class PRTViewport;
class RoomHost;
struct RoomLight;

class GameBoxViewer
{
public:
    enum State : u32
    {
        STATE_OPENING = 0x2,
        STATE_OPEN = 0x8,
        STATE_CLOSING = 0x1000,
        STATE_CHANGING = 0x2000,
        STATE_TAKING = 0x4000,
        STATE_MOVING_IN = 0x10000,
        STATE_MOVING_BACK = 0x20000
    };
    enum Result : i32
    {
        RESULT_NONE = 0,
        RESULT_CLOSED = 2,
        RESULT_TAKEN = 3,
        RESULT_COMMERCIAL_1 = 4,
        RESULT_COMMERCIAL_2 = 5,
        RESULT_MANUAL = 6
    };
    enum View : i32
    {
        VIEW_NONE = -1,
        VIEW_CARTRIDGE = 0,
        VIEW_COVER = 1,
        VIEW_BOX = 2,
        VIEW_COMMERCIAL_1 = 3,
        VIEW_COMMERCIAL_2 = 4,
        VIEW_COUNT = 5
    };
    static constexpr i32 NO_CARTRIDGE = -2;

    GameBoxViewer();
    GameBoxViewer(const GameBoxViewer&) = delete;
    GameBoxViewer& operator=(const GameBoxViewer&) = delete;
    virtual ~GameBoxViewer() = default;

    void SetHost(RoomHost* host) { m_host = host; }
    void SetInput(PRTInputManager* input) { m_input = input; }
    // The viewing anchor, the three models (any may be null: it is then not drawn) and the
    // viewer's light record.
    void SetModels(f32 x, f32 y, f32 z, entityStatic* tvIcon, entityStatic* box,
                   entityStatic* cartridge, RoomLight* light);
    // Starts the flight from the picked cartridge's place and makes its package current.
    bool Open(f32 x, f32 y, f32 z, u32 unused, i32 cartridge, f32 ambient, f32 diffuse,
              const f32* direction);
    // One frame; the result code.
    i32 Animate(bool withInput);
    i32 Update() { return Animate(true); }
    void ZoomIn();
    void ZoomOut();
    void Render(PRTViewport* viewport);

    u32 GetState() const { return m_state; }
    i32 GetView() const { return m_view; }
    i32 GetPreviousView() const { return m_previousView; }
    bool IsAvailable(i32 view) const { return view >= 0 && view < VIEW_COUNT && m_available[view]; }
    const f32* GetPosition() const { return m_position; }
    const f32* GetLeavingPosition() const { return m_leaving; }
    const f32* GetRotation() const { return m_rotation; }
    i32 GetLoadedCartridge() const { return m_loadedCartridge; }

private:
    void HandleInput();
    void ActivateView();
    void StepView(i32 direction);
    void LoadCartridgeInfo();
    void RefreshProgressViews();
    void DrawView(PRTCList* list, PRTViewport* viewport, i32 view, const f32* position,
                  bool leaving);

    RoomHost* m_host = nullptr;
    u32 m_state = 0;
    PRTInputManager* m_input = nullptr;
    i32 m_view = VIEW_NONE;
    i32 m_previousView = VIEW_NONE;
    i32 m_loadedCartridge = NO_CARTRIDGE;
    // The cartridge Open was given.
    i32 m_openedCartridge = -1;
    u8 m_packageOpened = 0;
    u32 m_fullTexture = 0;
    u32 m_boxFront = 0;
    u32 m_boxBack = 0;
    u32 m_cover = 0;
    i32 m_result = RESULT_NONE;
    f32 m_position[3] = {};
    f32 m_start[3] = {};
    f32 m_rest[3] = {};
    f32 m_target[3] = {};
    f32 m_rotation[3] = {};
    f32 m_rotationTarget[3] = {};
    f32 m_leaving[3] = {};
    f32 m_leavingTarget[3] = {};
    entityStatic* m_tvIcon = nullptr;
    entityStatic* m_box = nullptr;
    entityStatic* m_cartridge = nullptr;
    RoomQuad m_coverQuad;
    RoomLight* m_light = nullptr;
    f32 m_lightDirection[3] = {};
    f32 m_ambient = 0.0f;
    f32 m_diffuse = 0.0f;
    // 0 cartridge, 1 cover and manual, 2 box, 3 and 4 the commercials; 5 to 8 the patch ids.
    u8 m_available[10] = {};
};
