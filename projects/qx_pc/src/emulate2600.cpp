// The emulator host.
#include "emulate2600.h"

#include "EventTable.h"
#include "FrameSource.h"
#include "Machine.h"
#include "PropertiesDatabase.h"
#include "SoundOutput.h"
#include "TiaSound.h"
#include "audioqueue.h"
#include "awardrules.h"
#include "cartridgetable.h"
#include "emulatoraudio.h"
#include "hostsound.h"
#include "inputactions.h"
#include "pfile.h"
#include "pmemorytracker.h"
#include "prtenginecore.h"
#include "prtinputmanager.h"
#include "settingsreaders.h"
#include "visualizations.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Runs one emulated cartridge at a time and connects it to the host's input, picture, sound and
// awards. Properties are loaded first, because loading them drops the current ROM; then SetRom
// stores an image and Start builds a Machine from it. Each Update turns input into events, runs a
// frame, shows it and may run the cartridge's award check. The event table is the link between the
// two sides: MapInput fills it and the console is built on it.
constexpr i32 kTkxCartridge = 35;
constexpr i32 kResetCounterCartridge = 15;
constexpr f32 kResetDelay = 0.25f;
constexpr f32 kPaddleMin = 80000.0f;
constexpr f32 kPaddleMax = 1000000.0f;
// Not the middle of the range, which would be 540000; a released stick with autocenter on drifts
// to this value.
constexpr f32 kPaddleCentre = 465000.0f;

// Guards each table lookup by cartridge number, including the -1 that stands after the properties
// are loaded.
bool ValidCartridge(i32 cartridge)
{
    return cartridge >= 0 && cartridge < CARTRIDGE_COUNT;
}
} // namespace

// clang-format off
const i32 DisplayAdjustTable[89][4] = {
    {-8, 0, 0, 0}, {0, 0, 0, 8}, {0, 0, 0, 0}, {0, 0, 0, -8}, {0, 0, 0, 0},      // 0-4
    {0, 0, 0, 0}, {16, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 8, -16}, {0, 0, 0, 0},     // 5-9
    {0, 0, 0, -8}, {0, 0, 0, -16}, {-8, 0, 0, 8}, {0, 0, 0, 0}, {0, 0, 0, 0},    // 10-14
    {-8, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, -8, 0, 0}, {0, 0, 0, 0},      // 15-19
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {-8, 0, 0, 0},       // 20-24
    {-8, 0, 0, -16}, {0, 0, 0, -16}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},   // 25-29
    {0, 0, 0, 0}, {0, -8, 0, -16}, {0, 0, 0, 0}, {0, -8, 0, -16}, {0, 0, 0, 0},  // 30-34
    {0, 0, 0, -16}, {8, -16, 0, -8}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 8, -16}, // 35-39
    {0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, -12}, {0, 0, 0, 0},      // 40-44
    {0, 0, 0, 0}, {0, -8, 0, 0}, {0, -8, 0, 0}, {-8, 0, 0, 0}, {-8, 0, 0, 0},    // 45-49
    {-8, 0, 0, -8}, {0, 0, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},      // 50-54
    {0, 0, 0, 0}, {-8, 0, 0, 0}, {0, 0, 24, 0}, {0, 0, 0, 0}, {0, -8, 8, -8},    // 55-59
    {0, 0, 24, 0}, {0, 0, 0, -48}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},     // 60-64
    {0, 0, 0, -8}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},       // 65-69
    {0, 0, 8, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},        // 70-74
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, -8, 0, -16}, {0, 0, 0, 0},     // 75-79
    {0, -8, 0, -16}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},     // 80-84
    {0, 0, 0, 0}, {-8, 0, 8, 0}, {0, 0, 0, -8}, {0, 0, 0, 0},                    // 85-88
};
// clang-format on

EmulatorFront::EmulatorFront()
    : m_database(new PropertiesDatabase), m_events(new EventTable), m_sound(new HostSoundOutput)
{
}

EmulatorFront::~EmulatorFront()
{
    PMemoryTracker::Global().Free(m_settingsText);
    // The console goes first: it holds the event table, database and sound output.
    delete m_console;
    delete m_database;
    delete m_events;
    delete m_sound;
    Machine::ReleaseDefaultProperties();
}

bool EmulatorFront::LoadPropertiesFile(const char* path)
{
    PFile file;
    if (!file.Open(path, PFile::MODE_RB))
        return false;
    const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
    if (size <= 0)
        return false;
    auto* text = static_cast<char*>(
        PMemoryTracker::Global().Alloc(static_cast<u32>(size), 16, __LINE__, "emulate2600"));
    if (!text)
        return false;
    file.Read(text, static_cast<u32>(size));
    file.Close();
    // Ownership of the buffer passes on here; the callee frees it whether or not it succeeds.
    return LoadPropertiesFromMemory(text, static_cast<u32>(size));
}

// Takes over the text, which must come from the global PMemoryTracker, and frees it on both paths.
bool EmulatorFront::LoadPropertiesFromMemory(char* text, u32 size)
{
    if (!text || size == 0)
    {
        PMemoryTracker::Global().Free(text);
        return false;
    }
    // The cap keeps the count from turning negative in the signed type.
    i32 remaining = static_cast<i32>(std::min<u32>(size, 0x7FFFFFFF));
    m_database->Load(text, &remaining);
    PMemoryTracker::Global().Free(text);
    FillAwardCheckerTable();
    // Forgets the selected game, so Start refuses until SetRom is called again.
    m_cartridge = -1;
    m_romSize = 0;
    return true;
}

void EmulatorFront::GetScreenRect(i32* x0, i32* y0, i32* x1, i32* y1)
{
    *x0 = 16;
    *y0 = 16;
    *x1 = 624;
    *y1 = 450;
}

// Start fills m_name from the cartridge's properties, so handing over a ROM with SetRom does not
// change the answer by itself.
const char* EmulatorFront::GetName()
{
    return m_name.IsEmpty() ? "No ROM Loaded" : m_name.CStr();
}

// Copies both the image and the settings text, so the caller keeps its own buffers. An image
// larger than the ROM buffer is cut to fit, and a null one gives size 0, which Start refuses.
void EmulatorFront::SetRom(i32 cartridge, const u8* rom, u32 size, const char* text, u32 textSize)
{
    m_cartridge = cartridge;
    m_romSize = rom ? std::min(size, ROM_BUFFER_SIZE) : 0;
    if (m_romSize)
        std::memcpy(m_rom, rom, m_romSize);
    PMemoryTracker::Global().Free(m_settingsText);
    m_settingsText = nullptr;
    if (text && textSize)
    {
        // The extra byte is for a terminator, as the given text is counted and need not have one.
        m_settingsText = static_cast<char*>(
            PMemoryTracker::Global().Alloc(textSize + 1, 4, __LINE__, "emulate2600"));
        if (m_settingsText)
        {
            std::memcpy(m_settingsText, text, textSize);
            m_settingsText[textSize] = '\0';
        }
    }
}

bool EmulatorFront::Start(Visualization* mode)
{
    // Everything from the previous run is dropped before the checks, so after a refused start
    // Update and PresentFrame do nothing.
    delete m_console;
    m_console = nullptr;
    m_mode = nullptr;
    m_paused = 0;
    // An empty image would be taken for a multi-load tape image: nothing is started.
    if (!mode || m_romSize == 0)
        return false;
    m_mode = mode;
    m_console = new Machine(m_rom, m_romSize, 0, m_events, m_database, m_sound);
    FrameSource* frames = m_console->frameSource;
    m_frameWidth = frames ? static_cast<i32>(frames->Width()) : 0;
    m_frameHeight = frames ? static_cast<i32>(frames->Height()) : 0;

    const CartridgeProperties& properties = m_console->Properties();
    m_xStart = DecimalValue(properties.Get("Display.XStart").c_str());
    m_yStart = DecimalValue(properties.Get("Display.YStart").c_str());

    static const i32 kNoAdjust[4] = {};
    const i32* adjust = ValidCartridge(m_cartridge) ? DisplayAdjustTable[m_cartridge] : kNoAdjust;
    // Columns 0 and 1 of the table adjust the horizontal edges, 2 and 3 the vertical ones, while
    // the window is stored as left, top, right, bottom. For cartridge 36, {8, -16, 0, -8}, a 160 x
    // 210 frame with XStart 8 gives 8, 0, 144, 202.
    m_window[0] = adjust[0] + std::abs(m_xStart - 8);
    m_window[1] = adjust[2];
    m_window[2] = adjust[1] + m_frameWidth;
    m_window[3] = adjust[3] + m_frameHeight;

    mode->Start(m_frameWidth, m_frameHeight, m_window[0], m_window[1], m_window[2], m_window[3]);
    if (frames)
        mode->SetPalette(frames->Palette());
    mode->LoadGameSettings(m_settingsText);

    m_name = properties.Get("Cartridge.Name").c_str();
    m_tvType = 1;
    ResetAwardChecks(m_cartridge);
    // The normal value is put back first, because the special case below may have left it at 0 in
    // an earlier game.
    Audv0WritesEnabled = 1;

    m_armed = 0;
    m_paddleGame = 0;
    // Flags come from the loaded cartridge table, so that must be read before Start; a default row
    // gives neither paddles nor armed awards.
    const u32 flags = ValidCartridge(m_cartridge) ? CartridgeTable[m_cartridge].flags : 0;
    if (flags & CARTRIDGE_FLAG_PADDLES)
    {
        m_paddleGame = 1;
        m_paddleResistance = 500000.0f;
    }
    if (flags & CARTRIDGE_FLAG_ARMED)
        m_armed = 1;
    if (m_cartridge == kTkxCartridge)
        Audv0WritesEnabled = 0; // its music is mixed in by the host instead
    if (m_cartridge == kResetCounterCartridge)
        ResetAwardCounter();
    m_leftDifficulty = 0;
    m_rightDifficulty = 0;
    // The pointer is loaded once into a local, so the test and the call see the same queue.
    if (AudioFrameQueue* queue = g_audioFrameQueue.load())
        queue->Reset();
    return true;
}

// Input is mapped before the frame runs, so a press acts in the same frame. While paused, nothing
// is read or run and the result is null.
const char* EmulatorFront::Update(PRTInputManager* input)
{
    if (!m_console || !m_mode || m_paused)
        return nullptr;
    MapInput(input);
    if (m_console->frameSource)
        m_console->frameSource->RunFrame();
    PresentFrame();
    // Cleared on every running frame, so a message is returned only by the call whose check
    // produced it.
    ClearAwardMessage();
    m_awardTimer -= g_engineCore ? g_engineCore->GetFrameTime() : 0.0f;
    // A game reset sets the timer to 0.25 seconds, so at 60 frames a second checks resume after
    // about 16 frames. Without an engine core the timer stands still.
    if (ValidCartridge(m_cartridge) && m_armed && m_awardTimer < 0.0f)
    {
        if (AwardChecker check = AwardCheckerTable[m_cartridge])
            check();
        return GetAwardMessage();
    }
    return nullptr;
}

void EmulatorFront::PresentFrame()
{
    // Pausing is not considered here, so the current frame can be drawn again without running the
    // machine.
    const u8* frame =
        m_console && m_console->frameSource ? m_console->frameSource->CurrentFrame() : nullptr;
    if (m_mode && frame)
        m_mode->UpdateFrame(frame, m_frameWidth, m_frameHeight);
}

void EmulatorFront::RenderSound(u8* buffer, i32 count)
{
    // A negative count would become a huge unsigned length, so it is dropped here.
    if (count > 0)
        TiaSound::Process(buffer, static_cast<u32>(count));
}

void EmulatorFront::ClearInputEvents()
{
    // Relies on the order of the event ids: every id from ConsoleSelect to PaddleOneFire is
    // cleared, and one placed outside that range would keep its old value.
    for (i32 i = EventId::ConsoleSelect; i <= EventId::PaddleOneFire; ++i)
        m_events->Set(i, 0);
}

// Only ever switches an event on, so a false condition does not undo another source. Switching off
// is left to ClearInputEvents at the start of each mapping.
void EmulatorFront::SetEvent(i32 index, bool on)
{
    if (on)
        m_events->Set(index, 1);
}

void EmulatorFront::MapInput(PRTInputManager* input)
{
    if (!input)
        return;
    // Console switches are read from device 0 whatever the player settings; only the game controls
    // follow the chosen devices.
    const i32 device = m_paddleGame ? m_paddleDevice : m_playerOneDevice;
    const f32 ax = input->GetAxisX(device, 0);
    const f32 ay = input->GetAxisY(device, 0);
    u32 held1 = input->GetButtons(device);
    const u32 pressed0 = input->GetPressed(0);
    const u32 held0 = input->GetButtons(0);
    // When player two is not on device 0, that device's buttons also work for player one.
    if (m_playerTwoDevice != 0)
        held1 |= held0;

    ClearInputEvents();
    if (pressed0 & INPUT_GAME_SELECT)
    {
        if (m_mode)
            m_mode->ResetTimer();
        m_events->Set(EventId::ConsoleSelect, 1);
        // Select stops the award checks until the next game reset, except for these two
        // cartridges.
        if (m_cartridge != 46 && m_cartridge != 48)
            m_armed = 0;
    }
    if (pressed0 & INPUT_GAME_RESET)
    {
        if (m_mode)
            m_mode->ResetTimer();
        m_events->Set(EventId::ConsoleReset, 1);
        m_armed = 1;
        m_awardTimer = kResetDelay;
        ResetAwardChecks(m_cartridge);
    }
    if (pressed0 & INPUT_LEFT_DIFFICULTY)
        m_leftDifficulty ^= 1;
    if (pressed0 & INPUT_RIGHT_DIFFICULTY)
        m_rightDifficulty ^= 1;
    if (pressed0 & INPUT_TV_TYPE)
        m_tvType ^= 1;
    // Each switch is a pair of opposite events, so exactly one of the two is on. A stored
    // difficulty of 0 means position A.
    m_events->Set(EventId::ConsoleLeftDifficultyB, m_leftDifficulty);
    m_events->Set(EventId::ConsoleLeftDifficultyA, !m_leftDifficulty);
    m_events->Set(EventId::ConsoleRightDifficultyB, m_rightDifficulty);
    m_events->Set(EventId::ConsoleRightDifficultyA, !m_rightDifficulty);
    m_events->Set(EventId::ConsoleColor, m_tvType);
    m_events->Set(EventId::ConsoleBlackWhite, !m_tvType);

    SetEvent(EventId::JoystickZeroDown, ay > 0.0f || (held1 & INPUT_DOWN));
    SetEvent(EventId::JoystickZeroUp, ay < 0.0f || (held1 & INPUT_UP));

    if (m_paddleGame)
    {
        // Held left or right buttons replace the stick's value with a fixed three-quarter
        // deflection, and left wins if both are held.
        f32 v = ax;
        if (held1 & INPUT_LEFT)
            v = -0.75f;
        else if (held1 & INPUT_RIGHT)
            v = 0.75f;
        f32 speed = 100.0f;
        if (!m_autocenter)
        {
            // Without autocenter the speed grows with the square of the deflection: 0.5 gives 75,
            // a change of 11250 per frame. Near either end it is a flat 300, or 45000 per frame.
            // With autocenter it stays at 100, or 15000.
            speed = m_paddleResistance > 700000.0f || m_paddleResistance < 180000.0f
                        ? 300.0f
                        : v * v * 300.0f;
        }
        if (v < 0.0f)
            m_paddleResistance += 150.0f * speed;
        else if (v > 0.0f)
            m_paddleResistance -= 150.0f * speed;
        else if (m_autocenter)
            m_paddleResistance += 0.3f * (kPaddleCentre - m_paddleResistance);
        m_paddleResistance = std::clamp(m_paddleResistance, kPaddleMin, kPaddleMax);
        const i32 resistance = static_cast<i32>(m_paddleResistance);
        // Both paddles receive the same position, and fire below presses both buttons, so either
        // paddle the game reads will respond.
        m_events->Set(EventId::PaddleZeroResistance, resistance);
        m_events->Set(EventId::PaddleOneResistance, resistance);
        if ((held1 | held0) & INPUT_FIRE)
        {
            m_events->Set(EventId::PaddleZeroFire, 1);
            m_events->Set(EventId::PaddleOneFire, 1);
        }
    }
    else
    {
        SetEvent(EventId::JoystickZeroLeft, ax < 0.0f || (held1 & INPUT_LEFT));
        SetEvent(EventId::JoystickZeroRight, ax > 0.0f || (held1 & INPUT_RIGHT));
        SetEvent(EventId::JoystickZeroFire, held1 & INPUT_FIRE);
    }

    // Player two is mapped as a joystick even in a paddle game, from its own device alone.
    const i32 two = m_playerTwoDevice;
    const f32 bx = input->GetAxisX(two, 0);
    const f32 by = input->GetAxisY(two, 0);
    const u32 held2 = input->GetButtons(two);
    SetEvent(EventId::JoystickOneDown, by > 0.0f || (held2 & INPUT_DOWN));
    SetEvent(EventId::JoystickOneUp, by < 0.0f || (held2 & INPUT_UP));
    SetEvent(EventId::JoystickOneLeft, bx < 0.0f || (held2 & INPUT_LEFT));
    SetEvent(EventId::JoystickOneRight, bx > 0.0f || (held2 & INPUT_RIGHT));
    SetEvent(EventId::JoystickOneFire, held2 & INPUT_FIRE);
}
