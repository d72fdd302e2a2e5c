// The game's readers of its start-up settings: the video mode, the controllers and the radio
// stations of the shared settings file. The game never writes that file.
#pragma once

#include "pstring.h"
#include "ptypes.h"

class PDXWInputManager;
class PRTFont;
class StationPlaylists;

// [videomode]; a missing file, section or key keeps these defaults.
struct VideoSettings
{
    u32 width = 640;
    u32 height = 480;
    u32 bitDepth = 32;
    u32 refresh = 60;
    bool fullscreen = true;
    u32 depthBits = 24;
    u32 stencilBits = 0;
};

// [videomode] of "/qxpc.ini" through the engine's ini reader.
VideoSettings ReadVideoSettings();

// [controllers]: the three device identifiers (absent when missing or damaged) and autocenter.
struct ControllerSettings
{
    u8 playerOne[16] = {};
    u8 playerTwo[16] = {};
    u8 paddle[16] = {};
    bool hasPlayerOne = false;
    bool hasPlayerTwo = false;
    bool hasPaddle = false;
    bool autocenter = false;
};

ControllerSettings ReadControllerIni(const char* fileName);

// Which device plays which part; -1 for no player two.
struct DeviceChoice
{
    i32 playerOne = 0;
    i32 playerTwo = -1;
    i32 paddle = 0;
    bool autocenter = false;
};

// Devices named by the settings where the input manager holds them, else the fallbacks: the
// first keyboard for player one, a gamepad or joystick other than player one's for player two,
// the first mouse (without autocenter) for the paddle.
DeviceChoice ChooseDevices(const ControllerSettings& settings, const PDXWInputManager& input);

// [radio]: station1 to station7 into the stations (default ".\qx\station<n>.pls"); gives the
// net time-out in milliseconds.
u32 ReadRadioSettings(StationPlaylists& stations, const char* fileName);

// The widgets' style from "/qx/data/wincfg.ini" (built-in values for what it does not set).
// Gives the window font made for it, owned by the caller: loaded and the widgets' default font
// when the file names one, else unloaded; null only when no font can be made.
PRTFont* ReadWindowStyle();

// Text as the settings readers take a number: its leading decimal value, 0 when it has none.
i32 DecimalValue(const char* text);
