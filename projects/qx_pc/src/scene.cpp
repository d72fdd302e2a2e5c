// The menu room: its life from construction to destruction, the per-frame update with its
// fades and deferred actions, the gameplay-mode list and the saved settings.
#include "scene.h"

#include "pconfigfile.h"
#include "progressrecord.h"
#include "prtenginecore.h"
#include "prtentitystatic.h"
#include "prtmovieplayer.h"
#include "prtoverlaymgr.h"
#include "prtresource.h"
#include "prtsoundsystem.h"
#include "roomhost.h"
#include "roomlight.h"
#include "roomshader.h"
#include "roomsound.h"
#include "stationplaylists.h"

#include <cstring>
#include <new>
#include <numbers>

// Runs the menu room from loading to teardown. The constructor sets the camera and defaults, Init
// loads models, textures, panels and gameplay modes, and Update then advances input, camera, fades
// and the box viewer once per frame. Slow actions are deferred through bits in m_state: a viewer
// result sets a wait bit and starts a fade-out, RunWaitingAction acts once the screen is dark, and
// the fade-in that follows clears the bit. Outside services come through the host, which may be
// null.
const char* const RoomItemOverlays[ROOM_ITEM_COUNT] = {
    "TheTeam", "CheckHS", "SelectGame", "StartGame", "GameplayMode", "SoundOptions", "ViewPatches",
};

// The position is the index into m_textures, which Init fills in this order, so it has to agree
// with the TEXTURE_ constants.
const char* const MenuRoomScreen::RoomTextureNames[TEXTURE_COUNT] = {
    "wallpa01.rtt", "carpet01.rtt", "cork.rtt",    "cpatches.rtt", "border.rtt",
    "bWallLm.rtt",  "sWallLm.rtt",  "floorLm.rtt", "page.rtt",     "digits.rtt",
};

namespace
{
constexpr u8 FADE_BLACK = 255;
constexpr i32 FADE_STEP = 10;
// The last level from which a step still fits a byte: 245 + 10 = 255.
constexpr i32 FADE_END = 245;
// Applied per frame and truncated, so the level runs 255, 242, 229 and so on, quickly at first and
// slower towards the end.
constexpr f32 FADE_IN_FACTOR = 0.95f;
constexpr i32 FADE_IN_DONE = 10;
constexpr f32 MARQUEE_SPEED = 6.0f; // characters per second
constexpr char CREDITS_CLIP[] = ".\\qx\\vis\\credits.cm";
constexpr char MARQUEE_START[] = "                     \n"; // 21 spaces
} // namespace

// The raw pointer is passed on before ownership moves into m_ownedHost. As a member, that outlives
// the destructor's body, which still needs the host to destroy the modes.
MenuRoomScreen::MenuRoomScreen(std::unique_ptr<RoomHost> host) : MenuRoomScreen(host.get())
{
    m_ownedHost = std::move(host);
}

// The host is not owned here: the caller must keep it alive until the room is destroyed. It may be
// null.
MenuRoomScreen::MenuRoomScreen(RoomHost* host) : m_host(host)
{
    if (m_host != nullptr)
        m_radio.SetPlaylists(m_host->GetPlaylists());
    m_viewer.SetHost(m_host);
    m_focus = ROOM_ITEM_RACK;
    m_eye = RoomCameraPoints::startEye;
    m_eyeTarget = RoomCameraPoints::overviewEye;
    m_lookAt = RoomCameraPoints::lookAt[ROOM_ITEM_RACK];
    // The look-at point starts on its target, so at first only the eye travels.
    m_lookAtTarget = m_lookAt;
    // May be null when memory runs out; Init tests for that before it hands a light to the viewer.
    m_lights = new (std::nothrow) RoomLight[LIGHT_COUNT];
    std::strcpy(m_marquee, MARQUEE_START);
    m_marqueeLength = static_cast<i32>(std::strlen(m_marquee));
    m_marqueeScroll = 0.0f;
}

MenuRoomScreen::~MenuRoomScreen()
{
    delete[] m_lights;
    m_lights = nullptr;
    DeleteVisualizations();
    DeleteModels();
    // Each nonzero handle holds one reference taken by FindTexture in Init, given back here.
    for (u32& handle : m_textures)
    {
        if (handle != 0 && g_textureManager != nullptr)
            g_textureManager->Release(handle);
        handle = 0;
    }
}

// The viewer keeps its own pointer to the input. Init passes it on again, so this may be called
// before or after Init.
void MenuRoomScreen::SetInput(PRTInputManager* input)
{
    m_input = input;
    m_viewer.SetInput(input);
}

// Succeeds even when models, textures or modes are missing; the parts that use them cope with null
// or 0.
bool MenuRoomScreen::Init(u32 /*unused*/)
{
    LoadModels();
    for (u32 i = 0; i < TEXTURE_COUNT; ++i)
        m_textures[i] = m_host != nullptr ? m_host->FindTexture(RoomTextureNames[i]) : 0;
    ProgressRecord* record = m_host != nullptr ? m_host->GetProgress() : nullptr;

    entityStatic* radio = GetModel(ROOM_MODEL_RADIO);
    entityStatic* slider = GetModel(ROOM_MODEL_SLIDER);
    // A radio without its models stays out of the room: it is not set up and draws nothing.
    if (radio != nullptr && slider != nullptr)
    {
        // The slider model serves as the knob. The position repeats the radio's row in
        // RoomModelTable, and the two have to be changed together.
        m_radio.Init(slider, radio, 1.0f, -0.9071f, 800.0f, -250.0f, 0.0f);
        if (record != nullptr)
        {
            i32 on = 0, game = 0, music = 0, effects = 0;
            // The record takes over the radio's own starting settings, replacing what it held.
            // radioOn is then forced to 1 below, whatever the radio reported.
            m_radio.GetSettings(&on, &game, &music, &effects);
            record->radioOn = static_cast<u32>(on);
            record->gameVolume = static_cast<u32>(game);
            record->musicVolume = static_cast<u32>(music);
            record->effectsVolume = static_cast<u32>(effects);
        }
        m_radioView.Init(m_host);
        if (record != nullptr)
            record->radioOn = 1;
    }

    if (m_host != nullptr)
        m_host->InitManualBrowser();
    // A plain assignment, which drops every earlier state bit.
    m_state = ROOM_FADING_IN | ROOM_LOOK_PAN;

    m_corkboard.Init(m_host, m_textures[TEXTURE_CORK], m_textures[TEXTURE_CORK],
                     m_textures[TEXTURE_PATCHES], m_textures[TEXTURE_PATCHES],
                     ROOM_CORKBOARD_POSITION[0], ROOM_CORKBOARD_POSITION[1],
                     ROOM_CORKBOARD_POSITION[2]);
    m_corkboard.MarkEarnedPatches(record);
    m_scorePanel.Init(m_textures[TEXTURE_PAGE], m_textures[TEXTURE_DIGITS],
                      ROOM_NOTEBOOK_POSITION[0], ROOM_NOTEBOOK_POSITION[1],
                      ROOM_NOTEBOOK_POSITION[2], std::numbers::pi_v<f32> / 2.0f, 0.0f, 0.0f,
                      record);

    m_focusAmbient = m_focusDiffuse = 1.0f;
    m_focusAmbientTarget = m_focusDiffuseTarget = 1.0f;
    m_pickedSlot = -1;
    m_previousPickedSlot = -1;
    m_facingShelf = 0;
    m_rackStep = 0;
    m_rackAngle = 0.0f;
    m_selectedCartridge = 0;
    m_chosen = 0;
    // Covers the 640 x 480 screen and starts fully black, to match the fade-in just set in
    // m_state.
    m_fadeSprite = {};
    m_fadeSprite.x1 = 640;
    m_fadeSprite.y1 = 480;
    m_fadeSprite.colour[3] = FADE_BLACK;

    // Tests only for the array. Single models may still be null, and RoomOwnShader returns null
    // for a missing screen.
    if (m_models != nullptr)
    {
        m_tvStatic.Init(RoomOwnShader(GetModel(ROOM_MODEL_SCREEN), 0, ROOM_SHADER_SCREEN));
        m_viewer.SetModels(RoomCameraPoints::viewerAnchor.x, RoomCameraPoints::viewerAnchor.y,
                           RoomCameraPoints::viewerAnchor.z, GetModel(ROOM_MODEL_TVICON),
                           GetModel(ROOM_MODEL_BOX), GetModel(ROOM_MODEL_CART),
                           m_lights != nullptr ? &m_lights[LIGHT_VIEWER] : nullptr);
        m_viewer.SetInput(m_input);
    }
    LoadVisualizations();
    SetupLights();
    return true;
}

// Models stay at their table row even when others are missing, so a RoomModelRow value always
// indexes the right one. Failed or skipped rows are null.
void MenuRoomScreen::LoadModels()
{
    m_models = new (std::nothrow) entityStatic*[ROOM_MODEL_COUNT];
    if (m_models == nullptr)
        return;
    // Every pointer is set in this first pass, since new[] leaves them uninitialised and the
    // second pass tests them.
    for (u32 row = 0; row < ROOM_MODEL_COUNT; ++row)
    {
        const RoomModelRecord& record = RoomModelTable[row];
        m_models[row] = record.noLoad == 0 ? new (std::nothrow) entityStatic(0, 0) : nullptr;
    }
    for (u32 row = 0; row < ROOM_MODEL_COUNT; ++row)
    {
        // A model that did not load leaves its item out of the room.
        if (m_models[row] != nullptr &&
            !m_models[row]->LoadModel(RoomModelTable[row].path, ROOM_SHADER_SET))
        {
            delete m_models[row];
            m_models[row] = nullptr;
        }
    }
}

void MenuRoomScreen::DeleteModels()
{
    if (m_models == nullptr)
        return;
    for (u32 row = 0; row < ROOM_MODEL_COUNT; ++row)
        delete m_models[row];
    delete[] m_models;
    m_models = nullptr;
}

// Returns 3 to stay in the room and 4 once a game has started.
i32 MenuRoomScreen::Update()
{
    // While the manual is up everything here stands still, including the fade-in that began when
    // it opened; that goes on once the bit is cleared.
    if (InState(ROOM_MANUAL_SHOWN))
        return 3;
    m_tvStatic.Update();
    // An open viewer takes over the controls, so the room itself does not react to them.
    if (!InState(ROOM_VIEWER_OPEN))
        HandleInput();
    UpdateCamera();
    UpdatePick();
    if (m_marquee[0] != '\0')
        m_marqueeScroll += MARQUEE_SPEED * RoomFrameTime();

    i32 next = 3;
    UpdateFades(next);
    // A started game leaves at once, without a further step of the viewer.
    if (next != 3)
        return next;

    if (InState(ROOM_VIEWER_OPEN))
        HandleViewerResult(m_viewer.Animate(!InState(ROOM_FADING_IN | ROOM_FADING_OUT)));
    return 3;
}

// Steps one fade per frame, the fade-in taking precedence. nextState changes only when the end of
// a fade-out starts a game.
void MenuRoomScreen::UpdateFades(i32& nextState)
{
    u8& level = m_fadeSprite.colour[3];
    if (InState(ROOM_FADING_IN))
    {
        level = static_cast<u8>(FADE_IN_FACTOR * level);
        // The wait bits last through the whole fade-in and go together with it, although their
        // action has already run.
        if (level < FADE_IN_DONE)
            m_state &= ~(ROOM_FADING_IN | ROOM_WAIT_COMMERCIAL_1 | ROOM_WAIT_MANUAL |
                         ROOM_WAIT_COMMERCIAL_2);
    }
    else if (InState(ROOM_FADING_OUT))
    {
        // Added as an i32, because a byte would wrap past 255. From 0 the level goes 10, 20 up to
        // 240; the next sum, 250, is above 245 and ends the fade.
        const i32 sum = level + FADE_STEP;
        if (sum <= FADE_END)
        {
            level = static_cast<u8>(sum);
            return;
        }
        // The bits are switched before the action runs, so it happens once per fade-out and the
        // next frame already brightens the screen.
        m_state &= ~(ROOM_FADING_OUT | ROOM_TRANSIT);
        m_state |= ROOM_FADING_IN;
        level = static_cast<u8>(sum);
        RunWaitingAction(nextState);
    }
}

// Does what the fade-out was hiding. The focus is looked at first: a wait bit counts only when the
// focus is not on the console, the television or the credits.
void MenuRoomScreen::RunWaitingAction(i32& nextState)
{
    if (m_focus == ROOM_ITEM_CONSOLE || m_focus == ROOM_ITEM_TV)
    {
        m_state &= ~ROOM_CLOSE_UP;
        // A cartridge without an image is not started: the room stays.
        if (m_host == nullptr || !m_host->StartCartridge(m_selectedCartridge, m_currentMode))
        {
            RoomPlaySample(ROOM_SAMPLE_REFUSED);
            ChangeItem(-1);
            return;
        }
        RoomPlaySample(ROOM_SAMPLE_GAME_STARTED);
        ChangeItem(-1);
        if (g_soundSystem != nullptr)
            g_soundSystem->PlayStream();
        // Update returns this value to its caller, which ends the room's turn.
        nextState = 4;
        return;
    }
    if (m_focus == ROOM_ITEM_CREDITS)
    {
        PlayMovie(CREDITS_CLIP);
        ChangeItem(-1);
        return;
    }
    if (InState(ROOM_WAIT_COMMERCIAL_1))
    {
        if (const char* clip = m_host != nullptr ? m_host->GetCommercialClip1() : nullptr)
            PlayMovie(clip);
        // HandleViewerResult cleared these bits when the fade began. Setting them again brings the
        // viewer back, even when the cartridge has no clip.
        m_state |= ROOM_VIEWER_OPEN | ROOM_PICKED;
    }
    else if (InState(ROOM_WAIT_COMMERCIAL_2))
    {
        if (const char* clip = m_host != nullptr ? m_host->GetCommercialClip2() : nullptr)
        {
            if (g_soundSystem != nullptr)
            {
                // Unlike PlayMovie, this path stops every sound and afterwards tunes the radio one
                // step on instead of reopening a stream for the same station.
                g_soundSystem->StopStream();
                g_soundSystem->StopAll();
            }
            RoomSetFrameLimit(false);
            if (g_moviePlayer != nullptr)
                g_moviePlayer->Play(clip, 0, -1, -1, true);
            RoomSetFrameLimit(true);
            m_radio.Tune(+1);
        }
        m_state |= ROOM_VIEWER_OPEN | ROOM_PICKED;
    }
    else if (InState(ROOM_WAIT_MANUAL))
    {
        m_state |= ROOM_MANUAL_SHOWN;
        if (m_host != nullptr)
            m_host->OpenManual(m_host->GetPackage());
    }
}

// Silences the radio for the clip and turns it on again afterwards. The frame limiter is off just
// around the Play call.
void MenuRoomScreen::PlayMovie(const char* clip)
{
    i32 closed = RTNET_OPEN_FAILED;
    if (g_soundSystem != nullptr)
    {
        g_soundSystem->StopStream();
        closed = g_soundSystem->StopNetStream();
    }
    RoomSetFrameLimit(false);
    if (g_moviePlayer != nullptr)
        g_moviePlayer->Play(clip, 0, -1, -1, true);
    RoomSetFrameLimit(true);
    StationPlaylists* playlists = m_host != nullptr ? m_host->GetPlaylists() : nullptr;
    // Reopened only when the radio is on and closing the old stream did not fail. The playlist is
    // asked for its next entry.
    if (closed != RTNET_CLOSE_FAILED && m_radio.IsOn() && g_soundSystem != nullptr)
        g_soundSystem->OpenNetStream(
            playlists != nullptr ? playlists->NextPlaylistEntry(m_radio.Station()) : "", false);
}

// Turns the viewer's answer into state changes. Taking a cartridge acts at once, while a clip or
// the manual waits for the screen to go dark.
void MenuRoomScreen::HandleViewerResult(i32 result)
{
    switch (result)
    {
    case GameBoxViewer::RESULT_CLOSED:
        // ROOM_PICKED stays set here; only the other results clear it.
        m_state &= ~ROOM_VIEWER_OPEN;
        break;
    case GameBoxViewer::RESULT_TAKEN:
        m_state &= ~(ROOM_VIEWER_OPEN | ROOM_PICKED);
        m_chosen = 1;
        if (m_host != nullptr)
        {
            // Hands the cartridge's image to the emulator host now, ahead of the StartCartridge
            // call made from the console or the television.
            m_host->SelectCartridge(m_selectedCartridge);
            m_chosenLabel = m_host->GetCartridgeArt(m_selectedCartridge, ROOM_ART_FULL);
        }
        RoomPlaySample(ROOM_SAMPLE_TAKEN);
        FocusTv();
        m_tvStatic.ShowCartridgePicture(
            m_host != nullptr ? m_host->GetCartridgeArt(m_selectedCartridge, ROOM_ART_RED) : 0);
        break;
    case GameBoxViewer::RESULT_COMMERCIAL_1:
    case GameBoxViewer::RESULT_COMMERCIAL_2:
    case GameBoxViewer::RESULT_MANUAL:
        // A fade-in still running has to be cancelled, because UpdateFades tests it first and
        // would hold the fade-out back until it was done.
        m_state &= ~(ROOM_FADING_IN | ROOM_VIEWER_OPEN | ROOM_PICKED);
        m_state |= ROOM_FADING_OUT;
        if (result == GameBoxViewer::RESULT_COMMERCIAL_1)
            m_state |= ROOM_WAIT_COMMERCIAL_1;
        else if (result == GameBoxViewer::RESULT_COMMERCIAL_2)
            m_state |= ROOM_WAIT_COMMERCIAL_2;
        else
        {
            m_state |= ROOM_WAIT_MANUAL;
            m_viewer.ZoomIn();
            StartOverlay("BrowserHelp", "ComeIn");
        }
        StartOverlay("SelectGame", "GoOut");
        StartOverlay("ItemHelp", "GoOut");
        break;
    default:
        break;
    }
}

void MenuRoomScreen::StartOverlay(const char* overlay, const char* anim)
{
    if (m_overlays != nullptr)
        m_overlays->StartAnim(overlay, anim);
}

// Without a readable vis.ini no mode is made and the list stays empty.
void MenuRoomScreen::LoadVisualizations()
{
    PConfigFile settings;
    if (!settings.Load("/qx/data/vis.ini", "//", "=\r\n"))
        return;
    for (u32 unlock = 0; unlock < MODE_COUNT && m_modeCount < MAX_MODES; ++unlock)
    {
        Visualization* mode = m_host != nullptr ? m_host->CreateMode(unlock, settings) : nullptr;
        // The unlock index is kept beside the mode because the two numberings can part: if mode 2
        // cannot be made, list entry 2 holds unlock index 3.
        if (mode != nullptr)
            m_modes[m_modeCount++] = {mode, unlock};
    }
    m_modeIndex = 0;
    m_currentMode = m_modeCount > 0 ? m_modes[0].mode : nullptr;
}

// The modes were made by the host, so they go back to it and are not deleted here.
void MenuRoomScreen::DeleteVisualizations()
{
    for (u32 i = 0; i < m_modeCount; ++i)
    {
        if (m_host != nullptr)
            m_host->DestroyMode(m_modes[i].mode);
        m_modes[i] = {};
    }
    m_modeCount = 0;
    m_currentMode = nullptr;
}

// Translates a list index into an unlock index before looking at the record. Without a record,
// every mode counts as locked.
bool MenuRoomScreen::IsModeUnlocked(u32 listIndex) const
{
    const ProgressRecord* record = m_host != nullptr ? m_host->GetProgress() : nullptr;
    const u32 unlock = m_modes[listIndex].unlockIndex;
    return record != nullptr && unlock < static_cast<u32>(GAMEPLAY_MODE_SLOTS) &&
           record->modeUnlocked[unlock] != 0;
}

// Moves to the nearest unlocked mode in the given direction, wrapping round the list; 0 counts as
// backwards. With five modes, 0 and 3 unlocked and 3 current, a forward step skips 4, wraps and
// lands on 0. A backward step from 0 finds nothing below it, starts again at 4 and lands on 3.
void MenuRoomScreen::StepVisualization(i32 direction)
{
    // The first mode is unlocked at every step, so the search always finds something when there is
    // a record and that mode is in the list.
    if (ProgressRecord* record = m_host != nullptr ? m_host->GetProgress() : nullptr)
        record->modeUnlocked[0] = 1;
    if (m_modeCount == 0)
        return;
    const i32 count = static_cast<i32>(m_modeCount);
    i32 index = -1;
    if (direction > 0)
    {
        for (i32 i = m_modeIndex + 1; i < count && index < 0; ++i)
            index = IsModeUnlocked(i) ? i : -1;
        // The second pass covers the whole list, the current entry included, so a single unlocked
        // mode leads back to itself without a sound.
        for (i32 i = 0; i < count && index < 0; ++i)
            index = IsModeUnlocked(i) ? i : -1;
    }
    else
    {
        for (i32 i = m_modeIndex - 1; i >= 0 && index < 0; --i)
            index = IsModeUnlocked(i) ? i : -1;
        for (i32 i = count - 1; i >= 0 && index < 0; --i)
            index = IsModeUnlocked(i) ? i : -1;
    }
    // Nothing is unlocked, for instance without a record: fall back to the first entry.
    if (index < 0)
        index = 0;
    if (index != m_modeIndex)
        RoomPlaySample(ROOM_SAMPLE_MODE_CHANGED);
    m_modeIndex = index;
    m_currentMode = m_modes[index].mode;
}

// Goes from the record to the radio, the reverse of CaptureRadioSettings. Without a record the
// radio keeps its settings.
void MenuRoomScreen::ApplySavedSettings()
{
    const ProgressRecord* record = m_host != nullptr ? m_host->GetProgress() : nullptr;
    if (record != nullptr)
        m_radio.SetSettings(static_cast<i32>(record->radioOn), static_cast<i32>(record->gameVolume),
                            static_cast<i32>(record->musicVolume),
                            static_cast<i32>(record->effectsVolume));
    m_scorePanel.ShowBestScores(record);
}

void MenuRoomScreen::CaptureRadioSettings()
{
    ProgressRecord* record = m_host != nullptr ? m_host->GetProgress() : nullptr;
    if (record == nullptr)
        return;
    i32 on = 0, game = 0, music = 0, effects = 0;
    m_radio.GetSettings(&on, &game, &music, &effects);
    // The record is touched only on a real difference, so calling this repeatedly does not keep
    // marking it as unsaved.
    if (static_cast<u32>(on) != record->radioOn || static_cast<u32>(game) != record->gameVolume ||
        static_cast<u32>(music) != record->musicVolume ||
        static_cast<u32>(effects) != record->effectsVolume)
    {
        record->radioOn = static_cast<u32>(on);
        record->gameVolume = static_cast<u32>(game);
        record->musicVolume = static_cast<u32>(music);
        record->effectsVolume = static_cast<u32>(effects);
        // Cleared to show that the record now holds changes not yet written.
        record->saved = 0;
    }
}

// Init marks the patches from the record as it stood then; this repeats the marking with its
// present contents.
void MenuRoomScreen::RefreshCorkboard()
{
    m_corkboard.MarkEarnedPatches(m_host != nullptr ? m_host->GetProgress() : nullptr);
}

void MenuRoomScreen::RefreshScorePanel()
{
    m_scorePanel.ShowBestScores(m_host != nullptr ? m_host->GetProgress() : nullptr);
}
