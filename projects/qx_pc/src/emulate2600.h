// The emulator host: keeps the cartridge image, builds the emulated console for a gameplay
// mode, turns the player's actions into console events, runs one frame a pass and hands its
// picture to the mode, and runs the cartridge's award check on a timer.
#pragma once

#include "pstring.h"
#include "ptypes.h"

class EventTable;
class HostSoundOutput;
class Machine;
class PRTInputManager;
class PropertiesDatabase;
class Visualization;

// Per cartridge index: {x0 offset, x1 offset, y0, y1 offset} of the shown window.
extern const i32 DisplayAdjustTable[89][4];

class EmulatorFront
{
public:
    static constexpr u32 ROM_BUFFER_SIZE = 8000000;

    EmulatorFront();
    EmulatorFront(const EmulatorFront&) = delete;
    EmulatorFront& operator=(const EmulatorFront&) = delete;
    virtual ~EmulatorFront();

    // The whole properties file through the file layer.
    virtual bool LoadPropertiesFile(const char* path);
    virtual void Pause() { m_paused = 1; }
    virtual void Resume() { m_paused = 0; }
    virtual i32 GetYStart() { return m_yStart; }
    virtual i32 GetXStart() { return m_xStart; }
    virtual void Refresh() {}
    // The picture's corners on the 640 x 480 screen.
    virtual void GetScreenRect(i32* x0, i32* y0, i32* x1, i32* y1);
    // One emulated pass; the text of an award granted now, or null.
    virtual const char* Update(PRTInputManager* input);
    virtual void RenderSound(u8* buffer, i32 count);
    virtual const char* GetName();
    virtual i32 GetHeight() { return m_frameHeight; }
    virtual i32 GetWidth() { return m_frameWidth; }

    // Copies the image (at most the buffer) and keeps a terminated copy of the settings text.
    void SetRom(i32 cartridge, const u8* rom, u32 size, const char* text, u32 textSize);
    // Builds the console and starts the mode on it. False, with no console, for a null mode
    // or an empty image.
    bool Start(Visualization* mode);
    void MapInput(PRTInputManager* input);
    void ClearInputEvents();
    void PresentFrame();
    // Takes the text (a memory-tracker block) and frees it; false without text.
    bool LoadPropertiesFromMemory(char* text, u32 size);

    // The shown window of the frame in texels: x0, y0, x1, y1.
    const i32* GetDisplayWindow() const { return m_window; }
    i32 GetCartridge() const { return m_cartridge; }
    u32 GetRomSize() const { return m_romSize; }
    bool IsPaused() const { return m_paused != 0; }
    bool IsAwardArmed() const { return m_armed != 0; }
    bool IsPaddleGame() const { return m_paddleGame != 0; }
    f32 GetAwardTimer() const { return m_awardTimer; }
    f32 GetPaddleResistance() const { return m_paddleResistance; }
    Machine* GetConsole() const { return m_console; }
    EventTable* GetEvents() const { return m_events; }
    Visualization* GetMode() const { return m_mode; }
    const char* GetSettingsText() const { return m_settingsText; }

    // Written by the device choice at start-up.
    u8 m_autocenter = 0;
    i32 m_playerOneDevice = 0;
    i32 m_playerTwoDevice = 0;
    i32 m_paddleDevice = 0;

private:
    void SetEvent(i32 index, bool on);

    i32 m_window[4] = {};
    u8 m_paused = 0;
    u8 m_armed = 0;
    u8 m_paddleGame = 0;
    PString m_name;
    f32 m_awardTimer = 0.0f;
    Visualization* m_mode = nullptr;
    i32 m_frameWidth = 0;
    i32 m_frameHeight = 0;
    i32 m_xStart = 0;
    i32 m_yStart = 0;
    f32 m_paddleResistance = 500000.0f;
    Machine* m_console = nullptr;
    PropertiesDatabase* m_database = nullptr;
    EventTable* m_events = nullptr;
    HostSoundOutput* m_sound = nullptr;
    u8 m_leftDifficulty = 0;
    u8 m_rightDifficulty = 0;
    u8 m_tvType = 0;
    i32 m_cartridge = -1;
    u32 m_romSize = 0;
    u8 m_rom[ROM_BUFFER_SIZE];
    char* m_settingsText = nullptr;
};
