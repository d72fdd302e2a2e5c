// The game program's application: what the engine's main loop drives once per pass. It owns
// the screens, the menu overlays, the fonts, the unlock message, the emulator host and the
// console's sound path, and runs the state machine and the dialogues above every screen.
#pragma once

#include "emulate2600.h"
#include "prtprimitivebatcher.h"
#include "ptypes.h"
#include "settingsreaders.h"
#include "stationplaylists.h"
#include "system/pdxwapplication.h"
#include "visualizations.h"

#include <atomic>

class PRTFont;
class PRTInputManager;
class PRTMessageBox;
class PRTOverlayMgr;
class PRTViewport;
class ProgressStore;
class ScreenBase;

// The application's state values; each screen's update returns the next one.
enum FrontEndState : i32
{
    FRONTEND_QUIT = 0,
    FRONTEND_LOADER = 1,
    FRONTEND_INTRO = 2,
    FRONTEND_ROOM = 3,
    FRONTEND_PLAYING = 4
};

// The overlays advance by this step each pass, whatever the frame time.
inline constexpr f32 OVERLAY_STEP = 1.0f / 60.0f;

// Dialogue flags.
enum FrontEndFlag : u32
{
    FLAG_GAME_QUESTION_PAUSE = 0x2,
    FLAG_UNLOCK_MESSAGE = 0x40,
    FLAG_QUIT_QUESTION = 0x1000,
    FLAG_QUIT_AFTER_SAVE = 0x2000,
    FLAG_GAME_QUESTION = 0x8000,
    FLAG_LEAVE_GAME = 0x10000,
    FLAG_SWALLOW_INPUT = 0x20000,
};

// Overlay flags.
enum FrontEndOverlayFlag : u32
{
    OVERLAY_HELP_SHOWN = 0x400,
    OVERLAY_MAIN_INPUT_IN = 0x800,
};

class FrontEndApp : public PDXWApplication
{
public:
    FrontEndApp();
    ~FrontEndApp() override;

    // Creates viewport 0 at the configured video mode.
    bool CreateDisplay() override;
    // One-time set-up; a missing file leaves its item out.
    bool Init() override;
    // One pass; true unless the state is Quit.
    bool Update() override;
    bool IsReady() override { return true; }
    bool Shutdown() override { return true; }

    // Starts the selected cartridge on the mode (the current one when null, CLASSIC when there
    // is none) and enters Playing; false, changing nothing, when there is no image to run.
    bool StartCartridge(i32 cartridge, Visualization* mode);
    // Makes the cartridge's package current and hands its image and settings text to the
    // emulator host; a cartridge without a package gets no image, so it cannot be started.
    void SelectCartridge(i32 cartridge);
    // Whether the room should ignore this pass's input; a swallowed pass answers once.
    bool IsInputBlocked();
    void ShowUnlockMessage(const char* text);
    void CloseUnlockMessage();
    // 1 loader, 2 intro, 3 the menu room; null for any other kind.
    ScreenBase* CreateScreen(i32 kind);
    // The next playable entry of a station's playlist (the radio plays it).
    const char* NextPlaylistEntry(i32 station) { return m_stations.NextPlaylistEntry(station); }

    // The console's sound path.
    void OpenEmulatorAudio();
    // count samples (at most one frame) of the running console; zeros while none plays.
    void MixEmulatorAudio(u8* buffer, i32 count);
    // One frame onto the queue.
    void PumpEmulatorAudio();
    // Stops the stream before its queue goes.
    void CloseEmulatorAudio();

    i32 GetState() const { return m_state.load(); }
    u32 GetFlags() const { return m_flags.load(); }
    u32 GetOverlayFlags() const { return m_overlayFlags; }
    // What the stream callback reads from the sound library's thread.
    bool IsPlayingUnpaused() const
    {
        return m_state.load() == FRONTEND_PLAYING &&
               (m_flags.load() & (FLAG_GAME_QUESTION_PAUSE | FLAG_UNLOCK_MESSAGE)) == 0;
    }
    u32 GetPublishedFrame() const { return m_publishedFrame.load(); }

    EmulatorFront& Emulator() { return m_emulator; }
    Visualization* GetGameplayMode() const { return m_gameplayMode; }
    const PRTSpriteQuad& GetPictureQuad() const { return m_pictureQuad; }
    StationPlaylists& GetStations() { return m_stations; }
    ProgressStore* GetProgressStore() const { return m_progress; }
    PRTOverlayMgr* GetOverlays() const { return m_overlays; }
    PRTMessageBox* GetMessageBox() const { return m_messageBox; }
    PRTFont* GetMenuFont() const { return m_menuFont; }
    PRTFont* GetWindowFont() const { return m_windowFont; }
    ScreenBase* GetIntroScreen() const { return m_intro; }
    ScreenBase* GetRoomScreen() const { return m_room; }
    bool IsRoomEntered() const { return m_roomEntered != 0; }

private:
    void ReadControllerSettings();
    void ReadRadioSettings();
    void LoadMenuAssets();
    void CreateMenuScreens();
    void OnLoaderDone();
    void HandleOverlayInput();
    bool IsPromptOpen() const;
    // The room shows its manual browser.
    bool IsRoomSubViewShown() const;
    void UpdateVideoTarget();
    void StartOverlay(const char* overlay, const char* anim);
    // The overlay of a room item, null for none.
    static const char* ItemOverlay(i32 item);

    std::atomic<i32> m_state{FRONTEND_QUIT};
    std::atomic<u32> m_flags{0};
    std::atomic<u32> m_publishedFrame{0};
    u32 m_overlayFlags = 0;
    u32 m_viewportIndex = 0;
    ScreenBase* m_loader = nullptr;
    ScreenBase* m_intro = nullptr;
    ScreenBase* m_room = nullptr;
    PRTOverlayMgr* m_overlays = nullptr;
    i32 m_focusedItem = -1;
    ProgressStore* m_progress = nullptr;
    i32 m_previousFocusedItem = -1;
    PRTInputManager* m_input = nullptr;
    PRTViewport* m_viewport = nullptr;
    PRTFont* m_menuFont = nullptr;
    PRTFont* m_windowFont = nullptr;
    i32 m_screenRect[4] = {};
    PRTSpriteQuad m_pictureQuad = {};
    u8 m_pictureAlpha = 255;
    Visualization* m_gameplayMode = nullptr;
    PRTMessageBox* m_messageBox = nullptr;
    u8 m_roomEntered = 0;
    // The mode a game starts on when the room offers none.
    Visualization m_classic;
    StationPlaylists m_stations;
    EmulatorFront m_emulator;
};

// The one application, or null when it cannot be allocated; also stored in g_frontEndApp.
FrontEndApp* CreateFrontEndApp();

extern FrontEndApp* g_frontEndApp;
