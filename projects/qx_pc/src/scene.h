// The menu room (application state 3): a three-dimensional room in which the player moves a
// focus over seven items, walks the camera to one and acts there. It owns the room's models,
// lights and members and turns input into state changes; its update gives the next state.
#pragma once

#include "corkboard.h"
#include "gameboxviewer.h"
#include "pmatrix.h"
#include "progressstore.h"
#include "prtprimitivebatcher.h"
#include "ptypes.h"
#include "pvector.h"
#include "radio.h"
#include "radioview.h"
#include "roomhost.h"
#include "roomlayout.h"
#include "roomlight.h"
#include "scorepanel.h"
#include "screenbase.h"
#include "tvstatic.h"

#include <memory>

class entityStatic;
class PRTFont;
class PRTInputManager;
class PRTOverlayMgr;
class PRTViewport;
class Visualization;

// Bits of the room's state word; several may be set at once.
enum RoomState : u32
{
    // Render lays m_fadeSprite over the room while this bit or ROOM_FADING_OUT is set.
    ROOM_FADING_IN = 0x1,
    // UpdateCamera drops this bit only when both the eye and the look-at point are close to their
    // targets; the transit and focus moves test the eye alone.
    ROOM_LOOK_PAN = 0x2,
    // Ends in ROOM_CLOSE_UP only if m_lastChange is +1 on arrival; after any other change the
    // camera simply stops.
    ROOM_TRANSIT = 0x8,
    ROOM_CLOSE_UP = 0x10,
    ROOM_FADING_OUT = 0x20,
    // While the rack turns, its front shelf is drawn like its neighbours, without the picked
    // cartridge's slide or light.
    ROOM_RACK_TURNING = 0x40,
    ROOM_PICKED = 0x80,
    ROOM_SLIDING = 0x100,
    // Cuts the room down to the models marked for close-ups and leaves the picked cartridge out of
    // its shelf.
    ROOM_VIEWER_OPEN = 0x800,
    // Unlike ROOM_TRANSIT, arrival here sets both ROOM_CLOSE_UP and ROOM_ITEM_MODE, whatever the
    // last change was.
    ROOM_FOCUS_MOVE = 0x1000,
    ROOM_ITEM_MODE = 0x2000,
    ROOM_WAIT_COMMERCIAL_1 = 0x4000,
    // Render hands the whole frame to the host's manual while this is set and draws nothing of the
    // room.
    ROOM_MANUAL_SHOWN = 0x8000,
    ROOM_WAIT_MANUAL = 0x10000,
    ROOM_WAIT_COMMERCIAL_2 = 0x20000
};

// Effect samples of the sound bank the room plays.
enum RoomSample : i32
{
    ROOM_SAMPLE_MODE_CHANGED = 0,
    ROOM_SAMPLE_FOCUS_STEPPED = 1,
    ROOM_SAMPLE_LEFT = 4, // item left, cartridge picked, radio knob selected
    ROOM_SAMPLE_BOX_OPENED = 5,
    ROOM_SAMPLE_GAME_STARTED = 8,
    ROOM_SAMPLE_ENTERED = 9,
    ROOM_SAMPLE_TAKEN = 12,
    ROOM_SAMPLE_REFUSED = 13,
    ROOM_SAMPLE_RACK_TURNED = 14
};

// The overlays of the room's items, by focus.
extern const char* const RoomItemOverlays[ROOM_ITEM_COUNT];

// Motion is kept as pairs of a current value and a target, with a state bit for each kind of move.
// UpdateCamera eases the value and clears the bit on arrival, so a new target has no effect until
// its bit is set.
class MenuRoomScreen : public ScreenBase, public ProgressRoom
{
public:
    // Records 0 to 12. The first seven are indexed by room item, so LIGHT_PHONE starts at 7;
    // another item would shift every role below, and LIGHT_SHELL must stay under this count.
    static constexpr u32 LIGHT_COUNT = 13;
    // Capacity of m_modes, which m_modeCount must not exceed.
    static constexpr u32 MAX_MODES = 32;
    static constexpr u32 MODE_COUNT = 16;
    static constexpr i32 MENU_DEVICE = 0;
    static constexpr i32 POINTER_DEVICE = 1;
    // Light records by role.
    static constexpr u32 LIGHT_PHONE = 7;
    static constexpr u32 LIGHT_RACK_CARTRIDGES = 8;
    static constexpr u32 LIGHT_PICKED = 9;
    static constexpr u32 LIGHT_OTHER = 10;
    static constexpr u32 LIGHT_VIEWER = 11;
    static constexpr u32 LIGHT_SHELL = 12;

    explicit MenuRoomScreen(RoomHost* host);
    // The room with a host of its own, released with it.
    explicit MenuRoomScreen(std::unique_ptr<RoomHost> host);
    ~MenuRoomScreen() override;

    // The screen operations.
    bool Init(u32 unused) override;
    i32 Update() override;
    void Render(PRTViewport* viewport) override;
    void Refresh() override {}
    bool IsReady() override { return true; }
    u32 GetFlags() override { return m_state; }
    // Replaces the whole word instead of adding bits, so a move whose bit is missing from the new
    // value stops where it is.
    void SetFlags(u32 flags) override { m_state = flags; }
    void SetDevice(PRTViewport* viewport) override { m_viewport = viewport; }
    void SetInput(PRTInputManager* input) override;
    void SetFont(PRTFont* font) override { m_font = font; }
    void SetOverlays(PRTOverlayMgr* overlays) { m_overlays = overlays; }

    // What the application and the saved-progress store call.
    void ApplySavedSettings() override;
    void CaptureRadioSettings() override;
    void RefreshCorkboard() override;
    void RefreshScorePanel();
    void FocusTv();

    // Navigation.
    void HandleInput();
    void StepFocus(i32 direction);
    void ChangeItem(i32 direction);
    bool ActivateItem();
    void FocusCorkboard();
    void FocusNotebook();
    void FocusRadio();
    void TurnRack(i32 direction);
    void PickCartridge(i32 direction);
    void OpenGameBox();
    void StepVisualization(i32 direction);

    // The shelf facing the camera and the carousel face showing it, from the step counter.
    static void FacingShelf(i32 stepCounter, i32* shelf, i32* frontFace);

    i32 GetFocus() const { return m_focus; }
    u32 GetState() const { return m_state; }
    // The fade's opacity lives in the fourth colour byte of the quad that Render draws.
    u8 GetFadeLevel() const { return m_fadeSprite.colour[3]; }
    // DrawRack recomputes this from m_rackStep each time it runs.
    i32 GetFacingShelf() const { return m_facingShelf; }
    i32 GetRackStep() const { return m_rackStep; }
    f32 GetRackAngle() const { return m_rackAngle; }
    i32 GetPickedSlot() const { return m_pickedSlot; }
    i32 GetPreviousPickedSlot() const { return m_previousPickedSlot; }
    f32 GetPickedSlide() const { return m_pickedSlide; }
    i32 GetSelectedCartridge() const { return m_selectedCartridge; }
    const f32* GetPickedPosition() const { return m_pickedPosition; }
    bool IsCartridgeChosen() const { return m_chosen != 0; }
    const PVec3& GetEye() const { return m_eye; }
    const PVec3& GetEyeTarget() const { return m_eyeTarget; }
    const PVec3& GetLookAt() const { return m_lookAt; }
    const PVec3& GetLookAtTarget() const { return m_lookAtTarget; }
    // Needs the light records to exist and an index below LIGHT_COUNT; neither is checked here.
    const RoomLight& GetLight(u32 index) const { return m_lights[index]; }
    f32 GetFocusAmbientTarget() const { return m_focusAmbientTarget; }
    f32 GetFocusDiffuseTarget() const { return m_focusDiffuseTarget; }
    Visualization* GetCurrentMode() const { return m_currentMode; }
    i32 GetModeIndex() const { return m_modeIndex; }
    u32 GetModeCount() const { return m_modeCount; }
    // Gives null while no model table exists, and a row of the table may itself be null, so
    // callers test the result. The row must be below ROOM_MODEL_COUNT.
    entityStatic* GetModel(u32 row) const { return m_models ? m_models[row] : nullptr; }
    u32 GetRoomTexture(u32 index) const { return m_textures[index]; }
    u32 GetChosenLabel() const { return m_chosenLabel; }
    Radio& GetRadio() { return m_radio; }
    GameBoxViewer& GetViewer() { return m_viewer; }
    TvStatic& GetTvStatic() { return m_tvStatic; }
    Corkboard& GetCorkboard() { return m_corkboard; }
    ScorePanel& GetScorePanel() { return m_scorePanel; }
    const char* GetMarquee() const { return m_marquee; }

    // The room's textures, in the order of RoomTextureNames.
    enum RoomTexture : u32
    {
        TEXTURE_WALLPAPER,
        TEXTURE_CARPET,
        TEXTURE_CORK,
        TEXTURE_PATCHES,
        TEXTURE_BORDER,
        TEXTURE_BACK_WALL_LIGHT,
        TEXTURE_SIDE_WALL_LIGHT,
        TEXTURE_FLOOR_LIGHT,
        TEXTURE_PAGE,
        TEXTURE_DIGITS,
        // Sizes both m_textures and RoomTextureNames, so it has to stay last.
        TEXTURE_COUNT
    };
    static const char* const RoomTextureNames[TEXTURE_COUNT];

private:
    struct ModeEntry
    {
        Visualization* mode;
        u32 unlockIndex; // its flag in the progress record
    };

    void LoadModels();
    void DeleteModels();
    void LoadVisualizations();
    void DeleteVisualizations();
    bool IsModeUnlocked(u32 listIndex) const;
    void UpdateCamera();
    void UpdatePick();
    void UpdateLights();
    void SetupLights();
    void UpdateRackLights();
    void UpdateFades(i32& nextState);
    void RunWaitingAction(i32& nextState);
    void HandleViewerResult(i32 result);
    void PlayMovie(const char* clip);
    void RenderManual(PRTViewport* viewport);
    void RenderShell(PRTCList* list);
    void DrawRack(PRTViewport* viewport, PRTCList* list);
    void DrawShelf(PRTViewport* viewport, PRTCList* list, f32 angle, i32 shelf, bool nearArt);
    void DrawFrontShelf(PRTViewport* viewport, PRTCList* list, f32 angle, i32 shelf,
                        bool drawPicked);
    void RenderStatusLine(PRTViewport* viewport);
    void BuildMarqueeText();
    void LoadLight(PRTCList* list, u32 index);
    void StartOverlay(const char* overlay, const char* anim);
    void SetFocusLightTargets(f32 ambient, f32 diffuse);
    bool FullRoomDrawn() const;
    // The front face's angle and the picked slot's place.
    f32 FaceAngle(i32 face) const;
    // True if at least one of the given bits is set, not all of them. To require two bits, call it
    // twice, as RenderStatusLine does for ROOM_CLOSE_UP and ROOM_ITEM_MODE.
    bool InState(u32 bits) const { return (m_state & bits) != 0; }

    // Being declared first, it is destroyed after the radio, the viewer, the corkboard and the
    // other members.
    std::unique_ptr<RoomHost> m_ownedHost;
    // May be null: the drawing code tests it, and without a host the shelves stay empty because no
    // cartridge has art.
    RoomHost* m_host;
    u32 m_state = 0;
    PRTViewport* m_viewport = nullptr;
    entityStatic** m_models = nullptr;
    u32 m_textures[TEXTURE_COUNT] = {};
    u32 m_chosenLabel = 0;
    PRTInputManager* m_input = nullptr;
    i32 m_menuDevice = MENU_DEVICE;
    i32 m_pointerDevice = POINTER_DEVICE;
    i32 m_facingShelf = 0;
    i32 m_rackStep = 0;
    f32 m_rackAngle = 0.0f;
    f32 m_rackTargetAngle = 0.0f;
    // -1 matches no slot, so DrawFrontShelf then draws every cartridge at rest.
    i32 m_pickedSlot = -1;
    i32 m_previousPickedSlot = -1;
    // A distance from the rack's centre, not an offset from the shelf: 100 equals RACK_RADIUS and
    // is the resting place.
    f32 m_pickedSlide = 100.0f;
    f32 m_previousSlide = 100.0f;
    f32 m_pickedSlideTarget = 100.0f;
    f32 m_previousSlideTarget = 100.0f;
    i32 m_selectedCartridge = 0;
    u8 m_chosen = 0;
    f32 m_pickedPosition[3] = {};
    // Null until the records exist. UpdateLights and SetupLights return early on null, and
    // LoadLight passes the null on.
    RoomLight* m_lights = nullptr;
    // An eased value that the focused item's record then eases towards in turn, so a change of
    // target fades in softly.
    f32 m_focusAmbient = 1.0f;
    f32 m_focusDiffuse = 1.0f;
    f32 m_focusAmbientTarget = 1.0f;
    f32 m_focusDiffuseTarget = 1.0f;
    f32 m_rackAmbientTarget = 0.2f;
    f32 m_rackDiffuseTarget = 0.5f;
    f32 m_pickedAmbientTarget = 1.0f;
    f32 m_pickedDiffuseTarget = 1.0f;
    PVec3 m_eye;
    PVec3 m_eyeTarget;
    PVec3 m_lookAt;
    PVec3 m_lookAtTarget;
    i32 m_focus = ROOM_ITEM_RACK;
    // UpdateCamera compares this with +1 to decide whether a transit ends in a close-up.
    i32 m_lastChange = 0;
    PMatrix m_view;
    PRTFont* m_font = nullptr;
    ModeEntry m_modes[MAX_MODES] = {};
    Visualization* m_currentMode = nullptr;
    i32 m_modeIndex = 0;
    u32 m_modeCount = 0;
    PRTSpriteQuad m_fadeSprite = {};
    Radio m_radio;
    RadioView m_radioView;
    // Holds at most 298 characters of text, a newline and the terminator; BuildMarqueeText trims
    // to that.
    char m_marquee[300] = {};
    // Two bytes larger than m_marquee, because RenderStatusLine adds its own newline and
    // terminator to as many as 300 copied characters.
    char m_status[302] = {};
    // Zero makes RenderStatusLine build the text again before it shows a title.
    i32 m_marqueeLength = 0;
    f32 m_marqueeScroll = 0.0f;
    f32 m_unavailableTimer = 0.0f;
    GameBoxViewer m_viewer;
    TvStatic m_tvStatic;
    Corkboard m_corkboard;
    ScorePanel m_scorePanel;
    PRTOverlayMgr* m_overlays = nullptr;
};
