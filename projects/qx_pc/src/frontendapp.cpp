// The game program's application.
#include "frontendapp.h"

#include "cartridgetable.h"
#include "frontendroomhost.h"
#include "inputactions.h"
#include "introscreen.h"
#include "loaderscreen.h"
#include "pmatrix.h"
#include "progressrecord.h"
#include "progressstore.h"
#include "prtclist.h"
#include "prtenginecore.h"
#include "prtfont.h"
#include "prtinputmanager.h"
#include "prtmessagebox.h"
#include "prtoverlaymgr.h"
#include "prtrenderdevice.h"
#include "prtsoundsystem.h"
#include "prtviewport.h"
#include "romps2.h"
#include "scene.h"
#include "system/pdxwinputmanager.h"
#include "textureload.h"

#include <cstdio>
#include <new>

// Steps the front end once per pass as a state machine: loader, intro, room and game. A pass first
// turns key presses into dialogue flags, then lets the current screen or the emulator run, and
// last draws the message box, prompts and overlays. The screens return the next state, which the
// following pass acts on. CreateDisplay has to come before Init, which hands the viewport to the
// loader; the intro and room are created only when the loader finishes. The state, dialogue flags
// and frame number are atomic because the audio callback reads them from its own thread.
FrontEndApp* g_frontEndApp = nullptr;

namespace
{
constexpr const char* kSettingsFile = "./qxpc.ini";

// The cast is unchecked, so only the screen of kind 3 may be passed. A null pointer stays null,
// which is why callers test m_room first.
MenuRoomScreen* Room(ScreenBase* screen)
{
    return static_cast<MenuRoomScreen*>(screen);
}
} // namespace

FrontEndApp* CreateFrontEndApp()
{
    g_frontEndApp = new (std::nothrow) FrontEndApp;
    return g_frontEndApp;
}

FrontEndApp::FrontEndApp() = default;

FrontEndApp::~FrontEndApp()
{
    g_namedTextures.ReleaseCartridgeArt();
    // The callback reads this object through g_frontEndApp, so the stream has to stop before the
    // members go.
    CloseEmulatorAudio();
    delete m_loader;
    delete m_room;
    delete m_intro;
    delete m_messageBox;
    delete m_menuFont;
    delete m_overlays;
    delete m_progress;
    g_romPackageCache.Close();
    g_namedTextures.ReleaseAll();
    // The widget style shares this font without owning it; the pointer is cleared so that no later
    // widget uses a deleted font.
    if (g_widgetStyle.defaultFont == m_windowFont)
        g_widgetStyle.defaultFont = nullptr;
    delete m_windowFont;
    if (g_frontEndApp == this)
        g_frontEndApp = nullptr;
}

// Item 3 gives "StartGame"; -1, the focus before a room exists, gives null.
const char* FrontEndApp::ItemOverlay(i32 item)
{
    static const char* const kItems[] = {"TheTeam",      "CheckHS",      "SelectGame", "StartGame",
                                         "GameplayMode", "SoundOptions", "ViewPatches"};
    return item >= 0 && item < 7 ? kItems[item] : nullptr;
}

// A null overlay name is ignored, so callers can pass ItemOverlay's result without testing it.
void FrontEndApp::StartOverlay(const char* overlay, const char* anim)
{
    if (m_overlays && overlay)
        m_overlays->StartAnim(overlay, anim);
}

bool FrontEndApp::CreateDisplay()
{
    if (!g_renderDevice)
        return false;
    const VideoSettings mode = ReadVideoSettings();
    m_viewport = g_renderDevice->CreateViewport(m_viewportIndex, mode.width, mode.height,
                                                mode.bitDepth, mode.depthBits, mode.stencilBits,
                                                mode.refresh, mode.fullscreen);
    if (!m_viewport)
        return false;
    m_viewport->SetTitle("Zentoro Pellmoor: Ravelle Edition");
    m_viewport->SetClearColor(0, 0, 0, 255);
    PMatrix projection;
    projection.SetPerspective(1.57f, m_viewport->GetAspect(), 1.0f, 10000.0f);
    m_viewport->SetProjectionMatrix(&projection, true, false);
    // Fixed whatever video mode was read: the picture's corners are given in 640 x 480 units, not
    // in pixels of the mode.
    Visualization::SetScreenSize(640, 480);
    return true;
}

bool FrontEndApp::Init()
{
    m_state = FRONTEND_QUIT;
    m_flags = 0;
    m_pictureAlpha = 255;
    m_input = g_engineCore ? g_engineCore->GetInput() : nullptr;
    ReadControllerSettings();
    g_textLayout.batchSize = 500;
    // The rows have their defaults already; the data file names the collection.
    LoadCartridgeTable();
    g_romPackageCache.Reset();
    OpenEmulatorAudio();
    LoadMenuAssets();
    ReadRadioSettings();
    m_windowFont = ReadWindowStyle();
    // Comes after LoadMenuAssets because the loader is given the menu font made there.
    m_loader = CreateScreen(1);
    if (m_loader)
    {
        m_loader->SetInput(m_input);
        m_loader->SetDevice(m_viewport);
        m_loader->SetFont(m_menuFont);
        m_loader->Init(0);
    }
    m_state = FRONTEND_LOADER;
    // The limit of 60 passes a second matches OVERLAY_STEP. Each pass moves the overlays by 1/60,
    // so a different limit would change the speed of their animations. Update lifts the limit on
    // quitting.
    if (g_engineCore)
        g_engineCore->SetFrameLimit(true, 1.0f / 60.0f);
    return true;
}

void FrontEndApp::ReadControllerSettings()
{
    // A null input or another input class fails the cast, and the emulator then keeps its default
    // device numbers, all 0.
    auto* input = dynamic_cast<PDXWInputManager*>(m_input);
    if (!input)
        return;
    PDXWActionFormat format;
    FillActionFormat(&format);
    input->SetActionMap(format);
    input->m_leftMask = INPUT_LEFT;
    input->m_rightMask = INPUT_RIGHT;
    input->m_upMask = INPUT_UP;
    input->m_downMask = INPUT_DOWN;
    const DeviceChoice choice = ChooseDevices(ReadControllerIni(kSettingsFile), *input);
    m_emulator.m_playerOneDevice = choice.playerOne;
    m_emulator.m_playerTwoDevice = choice.playerTwo;
    m_emulator.m_paddleDevice = choice.paddle;
    m_emulator.m_autocenter = choice.autocenter ? 1 : 0;
}

void FrontEndApp::ReadRadioSettings()
{
    // The leading :: selects the free function; the member of the same name would otherwise hide
    // it.
    const u32 timeout = ::ReadRadioSettings(m_stations, kSettingsFile);
    if (g_soundSystem)
        g_soundSystem->SetNetTimeout(timeout);
}

void FrontEndApp::LoadMenuAssets()
{
    m_overlays = new (std::nothrow) PRTOverlayMgr;
    if (m_overlays)
    {
        m_overlays->Init(20, 20);
        m_overlays->Load("/qx/data/menu.ovl");
    }
    m_overlayFlags = 0;
    // Created after the overlay manager, whose pointer it is given below; that pointer is null if
    // the allocation failed.
    m_progress = new (std::nothrow) ProgressStore;
    if (m_progress)
    {
        m_progress->SetFileName(PROGRESS_FILE);
        m_progress->SetRecord(&g_progressRecord, PROGRESS_RECORD_SIZE);
        m_progress->SetInputManager(m_input);
        m_progress->SetOverlayManager(m_overlays);
    }
    m_menuFont = g_engineCore ? g_engineCore->CreateFont() : nullptr;
    if (m_menuFont)
    {
        m_menuFont->Load(0, "/qx/fonts/ocr.rtf", 2048);
        m_menuFont->m_style.size = 20;
        m_menuFont->m_style.red = 253;
        m_menuFont->m_style.green = 190;
        m_menuFont->m_style.blue = 0;
    }
    g_namedTextures.LoadCartridgeArt("/qx/assets/artp.ls1");
}

// The caller owns the screen. Null also comes back when the allocation fails, so every result
// needs a test.
ScreenBase* FrontEndApp::CreateScreen(i32 kind)
{
    switch (kind)
    {
    case 1:
        return new (std::nothrow) LoaderScreen;
    case 2:
        return new (std::nothrow) IntroScreen;
    case 3:
        return CreateMenuRoomScreen();
    default:
        return nullptr;
    }
}

// Init comes last for both screens, after the font, the viewport and their other parts are set.
// The room gets its overlays later, in OnLoaderDone.
void FrontEndApp::CreateMenuScreens()
{
    auto* intro = static_cast<IntroScreen*>(CreateScreen(2));
    m_intro = intro;
    if (intro)
    {
        intro->SetFont(m_menuFont);
        intro->SetOverlays(m_overlays);
        intro->SetDevice(m_viewport);
        intro->Init(0);
    }
    m_room = CreateScreen(3);
    if (m_room)
    {
        m_room->SetDevice(m_viewport);
        m_room->SetInput(m_input);
        m_room->SetFont(m_menuFont);
        m_room->Init(0);
    }
}

void FrontEndApp::OnLoaderDone()
{
    CreateMenuScreens();
    char* text = nullptr;
    u32 size = 0;
    if (auto* loader = static_cast<LoaderScreen*>(m_loader))
        loader->GetPropertiesText(&text, &size);
    // Without a loader the text is still null and the call just returns false, leaving nothing to
    // free here.
    m_emulator.LoadPropertiesFromMemory(text, size);
    if (m_room)
    {
        Room(m_room)->SetOverlays(m_overlays);
        if (m_progress)
            m_progress->SetRoom(Room(m_room));
        m_focusedItem = Room(m_room)->GetFocus();
    }
    // Makes both values equal so that Update sees no focus change during the intro. The end of the
    // intro brings the item's overlay in itself.
    m_previousFocusedItem = m_focusedItem;
}

// The index is unused: what runs is the image last handed to the emulator, so SelectCartridge has
// to come first.
bool FrontEndApp::StartCartridge(i32, Visualization* mode)
{
    if (mode)
        m_gameplayMode = mode;
    if (!m_gameplayMode)
        m_gameplayMode = &m_classic;
    if (!m_emulator.Start(m_gameplayMode))
        return false;
    // Taken once per start; UpdateVideoTarget copies these corners into the picture quad on each
    // pass.
    m_emulator.GetScreenRect(&m_screenRect[0], &m_screenRect[1], &m_screenRect[2],
                             &m_screenRect[3]);
    m_gameplayMode->ResetTimer();
    // Leaving a game with Yes keeps FLAG_GAME_QUESTION_PAUSE set. Unless it is cleared here, the
    // next game would never run a frame.
    m_flags = 0;
    m_state = FRONTEND_PLAYING;
    return true;
}

void FrontEndApp::SelectCartridge(i32 cartridge)
{
    // Selected first: a select that finds no package keeps the previous one, whose image must
    // not be taken for this cartridge's.
    g_romPackageCache.Select(cartridge);
    const bool found =
        g_romPackageCache.GetCartridge() == cartridge && g_romPackageCache.ReadRom(cartridge, 0);
    i32 visSize = 0;
    // The settings text is optional: a cartridge with an image but no text is passed on with null
    // and size 0.
    const char* vis = found ? g_romPackageCache.ReadVis(&visSize) : nullptr;
    m_emulator.SetRom(cartridge, found ? g_romPackageCache.GetRomData() : nullptr,
                      found ? g_romPackageCache.GetRomSize() : 0, vis,
                      vis ? static_cast<u32>(visSize) : 0);
}

bool FrontEndApp::IsInputBlocked()
{
    if (m_flags & FLAG_SWALLOW_INPUT)
    {
        // Asking clears the flag, so a second call in the same pass can answer differently. Ask
        // once and keep the result.
        m_flags &= ~FLAG_SWALLOW_INPUT;
        return true;
    }
    return (m_overlayFlags & OVERLAY_HELP_SHOWN) || IsPromptOpen() ||
           (m_flags & FLAG_QUIT_QUESTION);
}

bool FrontEndApp::IsPromptOpen() const
{
    return m_progress && m_progress->IsPromptOpen();
}

bool FrontEndApp::IsRoomSubViewShown() const
{
    return m_room && (m_room->GetFlags() & ROOM_MANUAL_SHOWN);
}

void FrontEndApp::ShowUnlockMessage(const char* text)
{
    // There is one box at most. The old one goes first, and a failed allocation leaves none.
    delete m_messageBox;
    m_messageBox = new (std::nothrow) PRTMessageBox;
    if (!m_messageBox)
        return;
    m_messageBox->SetText(text, 1);
    m_messageBox->Create(text, 400, 0, nullptr);
}

void FrontEndApp::CloseUnlockMessage()
{
    // Deleting null does nothing, so this may be called with no box open.
    delete m_messageBox;
    m_messageBox = nullptr;
}

void FrontEndApp::HandleOverlayInput()
{
    // Set when the intro gives way to the room; until then no dialogue key has an effect.
    if (!m_roomEntered)
        return;
    const u32 pressed = m_input ? m_input->GetPressed(0) : 0;
    // These five values are a snapshot from the start of the pass. The blocks below change the
    // state and flags, so the help blocks read m_state again.
    const bool playing = m_state == FRONTEND_PLAYING;
    const bool helpShown = (m_overlayFlags & OVERLAY_HELP_SHOWN) != 0;
    const bool question = (m_flags & (FLAG_QUIT_QUESTION | FLAG_QUIT_AFTER_SAVE)) != 0;
    const bool prompt = IsPromptOpen();

    if (m_flags & FLAG_QUIT_QUESTION)
    {
        if (m_flags & FLAG_QUIT_AFTER_SAVE)
        {
            // The question comes in once the save prompt has closed, whatever its answer.
            if (!prompt)
            {
                m_flags &= ~FLAG_QUIT_AFTER_SAVE;
                StartOverlay("QuitMessage", "ComeIn");
            }
        }
        else if (pressed & INPUT_YES)
        {
            // Update reaches its Quit case in this same pass, because the dialogues run before the
            // switch.
            m_state = FRONTEND_QUIT;
        }
        else if (pressed & INPUT_NO)
        {
            m_flags &= ~FLAG_QUIT_QUESTION;
            StartOverlay("QuitMessage", "GoOut");
        }
    }
    if ((pressed & INPUT_QUIT) && !helpShown && !(m_flags & FLAG_QUIT_QUESTION) && !prompt &&
        !playing)
    {
        if (m_room)
            Room(m_room)->CaptureRadioSettings();
        if (g_progressRecord.saved == 0 && m_progress)
        {
            m_progress->OpenSavePrompt();
            // Adds 0x3000. When the prompt has closed, 0x2000 is removed and the question slides
            // in; Yes or No is heard from the pass after that.
            m_flags |= FLAG_QUIT_QUESTION | FLAG_QUIT_AFTER_SAVE;
        }
        else
        {
            StartOverlay("QuitMessage", "ComeIn");
            m_flags |= FLAG_QUIT_QUESTION;
        }
    }
    if ((pressed & INPUT_BACK) && playing && !(m_flags & (FLAG_GAME_QUESTION | FLAG_LEAVE_GAME)) &&
        !helpShown)
    {
        // Two flags with separate jobs: this one stops emulation and sound, while
        // FLAG_GAME_QUESTION makes Yes and No count as answers. Yes clears only the second, so the
        // game stays still while it is being left.
        m_flags |= FLAG_GAME_QUESTION_PAUSE;
        m_emulator.Pause();
        CloseUnlockMessage(); // its pause stays until Yes, as after Game Select
        StartOverlay("QuitMessage", "ComeIn");
        m_flags |= FLAG_GAME_QUESTION;
    }
    // Stands above the block that sets the flag, so a Yes leaves the game one pass later.
    if (m_flags & FLAG_LEAVE_GAME)
    {
        if (m_room)
            Room(m_room)->FocusTv();
        if (g_soundSystem)
            g_soundSystem->StopStream();
        // Later in this pass Update sees the new state, releases the gameplay mode and brings
        // MainInput back.
        m_state = FRONTEND_ROOM;
        if (m_room)
        {
            Room(m_room)->RefreshScorePanel();
            Room(m_room)->RefreshCorkboard();
        }
        m_flags &= ~FLAG_LEAVE_GAME;
        StartOverlay("QuitMessage", "GoOut");
        StartOverlay(ItemOverlay(m_focusedItem), "ComeIn");
        StartOverlay("ItemHelp", "ComeIn");
    }
    if (m_flags & FLAG_GAME_QUESTION)
    {
        if (pressed & INPUT_YES)
        {
            m_flags &= ~FLAG_GAME_QUESTION;
            m_flags |= FLAG_LEAVE_GAME;
        }
        else if (pressed & INPUT_NO)
        {
            StartOverlay("QuitMessage", "GoOut");
            // Clears 0x8002 together: dropping only the question would leave the game stopped with
            // nothing on screen to answer.
            m_flags &= ~(FLAG_GAME_QUESTION | FLAG_GAME_QUESTION_PAUSE);
            m_emulator.Resume();
        }
    }
    // Help and Back belong to the manual browser while the room shows it.
    if ((pressed & INPUT_BACK) && helpShown)
    {
        const bool inGame = m_state == FRONTEND_PLAYING;
        if ((m_overlayFlags & OVERLAY_HELP_SHOWN) &&
            (inGame ? !(m_flags & FLAG_GAME_QUESTION) : !IsRoomSubViewShown()))
        {
            StartOverlay(inGame ? "GameHelp" : "MainHelp", "GoOut");
            m_overlayFlags &= ~OVERLAY_HELP_SHOWN;
            // The help flag is already clear here, so without this one IsInputBlocked would answer
            // false and the same Back press would reach the room.
            m_flags |= FLAG_SWALLOW_INPUT;
        }
    }
    if ((pressed & INPUT_HELP) && !prompt && !question)
    {
        const bool inGame = m_state == FRONTEND_PLAYING;
        if (inGame ? !(m_flags & FLAG_GAME_QUESTION) : !IsRoomSubViewShown())
        {
            const bool show = !(m_overlayFlags & OVERLAY_HELP_SHOWN);
            StartOverlay(inGame ? "GameHelp" : "MainHelp", show ? "ComeIn" : "GoOut");
            // Flips 0x400: the first press sets it with "ComeIn", the next clears it with "GoOut".
            m_overlayFlags ^= OVERLAY_HELP_SHOWN;
        }
    }
    if (pressed & INPUT_GAME_SELECT)
        CloseUnlockMessage(); // the game stays paused until Yes
    // Shares the Yes key with the game question. If both are pending, one press closes this
    // message and also starts leaving the game; 0x2 is still set, so Resume does not let another
    // frame run.
    if ((m_flags & FLAG_UNLOCK_MESSAGE) && m_state == FRONTEND_PLAYING && (pressed & INPUT_YES))
    {
        CloseUnlockMessage();
        m_flags &= ~FLAG_UNLOCK_MESSAGE;
        m_emulator.Resume();
    }
    if (m_progress && !prompt && !question && !(m_overlayFlags & OVERLAY_HELP_SHOWN) &&
        m_state != FRONTEND_PLAYING)
    {
        // Load wins when both keys are pressed in one pass.
        if (pressed & INPUT_LOAD_GAME)
            m_progress->OpenLoadPrompt();
        else if (pressed & INPUT_SAVE_GAME)
            m_progress->OpenSavePrompt();
    }
}

void FrontEndApp::UpdateVideoTarget()
{
    const i32* window = m_emulator.GetDisplayWindow();
    m_pictureQuad.x0 = static_cast<u16>(m_screenRect[0]);
    m_pictureQuad.y0 = static_cast<u16>(m_screenRect[1]);
    m_pictureQuad.x1 = static_cast<u16>(m_screenRect[2]);
    m_pictureQuad.y1 = static_cast<u16>(m_screenRect[3]);
    m_pictureQuad.u0 = static_cast<u16>(window[0]);
    // The v pair is crossed to turn the picture over vertically. A window of {0, 10, 160, 200}
    // gives v0 = 200 and v1 = 10, so the quad's y0 edge shows texel row 200.
    m_pictureQuad.v0 = static_cast<u16>(window[3]);
    m_pictureQuad.u1 = static_cast<u16>(window[2]);
    m_pictureQuad.v1 = static_cast<u16>(window[1]);
    for (u8& c : m_pictureQuad.colour)
        c = m_pictureAlpha;
}

bool FrontEndApp::Update()
{
    if (g_engineCore)
        m_publishedFrame = g_engineCore->GetFrameCount();
    // Runs before the switch so that a pause, a quit or leaving the game takes effect in this
    // pass.
    HandleOverlayInput();
    UpdateVideoTarget();
    PRTCList* list = m_viewport ? m_viewport->GetCurrentList() : nullptr;
    if (list)
        list->RenderState(0, m_state == FRONTEND_PLAYING ? 1 : 0, RTCL_STATE_VIEW_SCALE);
    if (m_state != FRONTEND_PLAYING && m_gameplayMode)
    {
        // Released but not deleted, as it may be m_classic, a member of this object. With the
        // pointer cleared, a later start without a mode falls back to m_classic.
        m_gameplayMode->Release();
        m_gameplayMode = nullptr;
    }

    // OVERLAY_MAIN_INPUT_IN records which way MainInput last moved, so each animation starts once
    // per change and not on every pass.
    if (m_state == FRONTEND_ROOM && !(m_overlayFlags & OVERLAY_MAIN_INPUT_IN))
    {
        StartOverlay("MainInput", "TransIn");
        m_overlayFlags |= OVERLAY_MAIN_INPUT_IN;
    }
    else if (m_state == FRONTEND_PLAYING && (m_overlayFlags & OVERLAY_MAIN_INPUT_IN))
    {
        StartOverlay("MainInput", "TransOut");
        StartOverlay(ItemOverlay(m_focusedItem), "GoOut");
        m_overlayFlags &= ~OVERLAY_MAIN_INPUT_IN;
    }
    // Not tied to the room state: the radio is also stepped during a game.
    if (m_room && m_state != FRONTEND_LOADER)
        Room(m_room)->GetRadio().Update();
    if (m_room)
        m_focusedItem = Room(m_room)->GetFocus();
    if (m_focusedItem != m_previousFocusedItem)
    {
        StartOverlay(ItemOverlay(m_focusedItem), "ComeIn");
        StartOverlay(ItemOverlay(m_previousFocusedItem), "GoOut");
        m_previousFocusedItem = m_focusedItem;
    }

    // The switch takes one reading of the state. A state stored inside a case gets its own case on
    // the next pass.
    switch (m_state.load())
    {
    case FRONTEND_QUIT:
        if (g_engineCore)
            g_engineCore->SetFrameLimit(false, 0.0f);
        PostQuit();
        break;
    case FRONTEND_LOADER:
        if (m_loader)
        {
            m_state = m_loader->Update();
            m_loader->Render(m_viewport);
        }
        // Runs once, on the pass that leaves the loader, so the intro and room exist before the
        // next state needs them.
        if (m_state != FRONTEND_LOADER)
            OnLoaderDone();
        break;
    case FRONTEND_INTRO:
    {
        // If the intro could not be allocated, the program goes straight on to the room.
        const i32 next = m_intro ? m_intro->Update() : FRONTEND_ROOM;
        m_state = next;
        if (m_intro)
            m_intro->Render(m_viewport);
        if (next == FRONTEND_ROOM)
        {
            StartOverlay(ItemOverlay(m_focusedItem), "ComeIn");
            StartOverlay("MainInput", "TransIn");
            // Set along with the animation, or the next pass would start TransIn a second time.
            m_overlayFlags |= OVERLAY_MAIN_INPUT_IN;
            m_roomEntered = 1;
            if (m_room)
                Room(m_room)->GetRadio().Start();
            if (m_progress)
                m_progress->Startup();
        }
        break;
    }
    case FRONTEND_ROOM:
        if (m_room)
        {
            // The returned value replaces anything stored in m_state during the call, so a
            // StartCartridge made inside it lasts only if the room also returns Playing.
            m_state = m_room->Update();
            m_room->Render(m_viewport);
            if (m_state == FRONTEND_PLAYING && (m_overlayFlags & OVERLAY_HELP_SHOWN))
            {
                // In a game the same flag stands for GameHelp, so room help left open would have
                // no key to send it out.
                StartOverlay("MainHelp", "GoOut");
                m_overlayFlags &= ~OVERLAY_HELP_SHOWN;
            }
        }
        break;
    case FRONTEND_PLAYING:
        if (!m_gameplayMode)
            break;
        if (!(m_flags & (FLAG_GAME_QUESTION_PAUSE | FLAG_UNLOCK_MESSAGE)))
        {
            if (const char* award = m_emulator.Update(m_input))
            {
                char text[512];
                // A long name is cut to fit: at most 511 characters and the terminator.
                std::snprintf(text, sizeof text, "You Have Unlocked The %s Press \"Y\" to resume.",
                              award);
                ShowUnlockMessage(text);
                m_flags |= FLAG_UNLOCK_MESSAGE;
                m_emulator.Pause();
            }
            // One block of sound for each emulated frame, including the frame that grants an
            // award. While paused nothing is queued.
            PumpEmulatorAudio();
        }
        m_gameplayMode->UpdateTimer();
        // Also drawn while the game is paused, so the picture stays behind the question or
        // message.
        m_gameplayMode->Render(&m_pictureQuad, list, m_viewport);
        break;
    default:
        break;
    }

    // Comes after the state's own drawing, and the overlays come last of all.
    if (m_messageBox)
    {
        m_messageBox->DrawOnScreen(m_viewport);
        if (m_windowFont)
            m_windowFont->Flush(m_viewport, 0, true);
    }
    if (m_progress)
        m_progress->UpdatePrompts();
    if (m_overlays)
    {
        m_overlays->Update(OVERLAY_STEP);
        m_overlays->Render(m_viewport);
    }
    return m_state != FRONTEND_QUIT;
}
