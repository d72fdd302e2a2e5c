// The start-up settings readers.
#include "settingsreaders.h"

#include "pconfigfile.h"
#include "prtenginecore.h"
#include "prtfont.h"
#include "prtwidget.h"
#include "stationplaylists.h"
#include "system/pdxwinputmanager.h"
#include "system/pdxwprofile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{
// Reads the start-up settings from ini files and turns them into video, controller, radio and
// widget settings. The readers work independently, except that ChooseDevices takes the result of
// ReadControllerIni and matches it to the devices the input manager finds. Missing files, sections
// or keys lead to defaults rather than errors. DecimalValue does the number parsing for the values
// read as text.
constexpr u32 DEVICE_MOUSE = 0x12;
constexpr u32 DEVICE_KEYBOARD = 0x13;
constexpr u32 DEVICE_JOYSTICK = 0x14;
constexpr u32 DEVICE_GAMEPAD = 0x15;
} // namespace

// Reads a leading decimal number and ignores what follows it: "12abc" gives 12, "abc" and an empty
// text give 0. Values beyond i32 are clamped, so 99999999999 gives INT_MAX.
i32 DecimalValue(const char* text)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would spoil
    // the test below.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    // Both tests are needed because long may be 32 or 64 bits wide: a 32-bit long reports ERANGE,
    // while a 64-bit one can hold a value beyond INT_MAX without an error.
    if (errno == ERANGE || value > INT_MAX)
        return value < 0 ? INT_MIN : INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<i32>(value);
}

// Starts from the defaults of VideoSettings and replaces only the keys found. A key that is
// present but holds no number gives 0, not the default.
VideoSettings ReadVideoSettings()
{
    VideoSettings mode;
    PConfigFile file;
    u32 section = 0;
    if (!file.Load("/qxpc.ini", "#", "= \t\r\n") || !file.FindSection("videomode", &section))
        return mode;
    auto read = [&](const char* key, u32& out)
    {
        PString value;
        if (file.GetValue(section, key, value))
            out = static_cast<u32>(DecimalValue(value.CStr()));
    };
    read("width", mode.width);
    read("height", mode.height);
    read("bitdepth", mode.bitDepth);
    read("refresh", mode.refresh);
    read("depth", mode.depthBits);
    read("stencil", mode.stencilBits);
    PString fullscreen;
    // Only the value 1 turns fullscreen on; 2 or "yes" turns it off.
    if (file.GetValue(section, "fullscreen", fullscreen))
        mode.fullscreen = DecimalValue(fullscreen.CStr()) == 1;
    return mode;
}

// Each has flag records whether its 16-byte device id was read; ChooseDevices looks at an id only
// when its flag is set.
ControllerSettings ReadControllerIni(const char* fileName)
{
    ControllerSettings settings;
    settings.hasPlayerOne =
        PDXWGetProfileStruct("controllers", "playerone", settings.playerOne, 16, fileName);
    settings.hasPlayerTwo =
        PDXWGetProfileStruct("controllers", "playertwo", settings.playerTwo, 16, fileName);
    settings.hasPaddle =
        PDXWGetProfileStruct("controllers", "paddle", settings.paddle, 16, fileName);
    char text[256] = {};
    PDXWGetProfileString("controllers", "autocenter", "0", text, sizeof text, fileName);
    settings.autocenter = DecimalValue(text) > 0;
    return settings;
}

// Player one and the paddle always get an index, 0 if nothing suits, while player two may end up
// as -1 for no device.
DeviceChoice ChooseDevices(const ControllerSettings& settings, const PDXWInputManager& input)
{
    auto named = [&](bool present, const u8* guid)
    { return present ? input.FindDeviceByGuid(guid) : -1; };

    DeviceChoice choice;
    choice.playerOne = named(settings.hasPlayerOne, settings.playerOne);
    if (choice.playerOne < 0)
        choice.playerOne = input.FindDeviceByType(DEVICE_KEYBOARD);
    if (choice.playerOne < 0)
        choice.playerOne = 0;

    choice.playerTwo = named(settings.hasPlayerTwo, settings.playerTwo);
    if (choice.playerTwo < 0)
    {
        // A gamepad already taken by player one is passed over for a joystick. If that is player
        // one's device too, player two gets none: with both lookups giving 2 and player one on 2,
        // the result is -1.
        i32 pad = input.FindDeviceByType(DEVICE_GAMEPAD);
        if (pad < 0 || pad == choice.playerOne)
            pad = input.FindDeviceByType(DEVICE_JOYSTICK);
        choice.playerTwo = pad == choice.playerOne ? -1 : pad;
    }

    choice.autocenter = settings.autocenter;
    choice.paddle = named(settings.hasPaddle, settings.paddle);
    if (choice.paddle < 0)
    {
        choice.paddle = input.FindDeviceByType(DEVICE_MOUSE);
        // Without a usable named paddle the ini's autocenter is overridden: off with a mouse, on
        // without one. This has to be worked out before the index falls back to 0, which would
        // hide that no mouse was found.
        choice.autocenter = choice.paddle < 0;
        if (choice.paddle < 0)
            choice.paddle = 0;
    }
    return choice;
}

// Hands each station its playlist path and returns the radio's timeout, 20000 if the key is
// missing. Stations count from 1, so the first uses the key station1 and falls back to
// station1.pls.
u32 ReadRadioSettings(StationPlaylists& stations, const char* fileName)
{
    for (i32 n = 1; n <= RADIO_STATION_COUNT; ++n)
    {
        char key[16];
        char fallback[32];
        char path[PLAYLIST_ENTRY_MAX] = {};
        std::snprintf(key, sizeof key, "%s%d", "station", n);
        std::snprintf(fallback, sizeof fallback, ".\\qx\\station%1d.pls", n);
        PDXWGetProfileString("radio", key, fallback, path, sizeof path, fileName);
        stations.SetPlaylist(n, path);
    }
    return PDXWGetProfileInt("radio", "timeout", 20000, fileName);
}

namespace
{
// The section's colour keys into out, count bytes of r, g, b, a; a missing key gives fallback.
void ReadColour(const PConfigFile& file, u32 section, u8* out, u32 count, const u8* fallback)
{
    // There are four keys, so count must not exceed 4, and fallback needs at least count bytes.
    const char* const keys[] = {"r", "g", "b", "a"};
    for (u32 i = 0; i < count; ++i)
    {
        PString value;
        // Each missing key takes its own fallback byte. The cast keeps the low eight bits, so 300
        // becomes 44.
        out[i] = file.GetValue(section, keys[i], value)
                     ? static_cast<u8>(DecimalValue(value.CStr()))
                     : fallback[i];
    }
}
} // namespace

// Returns the new font even if it was not loaded, or null without an engine core. After a
// successful load g_widgetStyle points to the same font, so it must outlive its use there.
PRTFont* ReadWindowStyle()
{
    PRTFont* font = g_engineCore ? g_engineCore->CreateFont() : nullptr;
    PConfigFile file;
    if (file.Load("/qx/data/wincfg.ini", "#", "= \t\r\n"))
    {
        PRTWidgetStyle& style = g_widgetStyle;
        u32 section = 0;
        static const u8 kWindow[4] = {128, 128, 128, 128};
        static const u8 kFrame[4] = {64, 64, 64, 128};
        static const u8 kText[3] = {0, 0, 0};
        // A missing section leaves the style's colour as it was; the fallback bytes serve only a
        // section that lacks some of its keys.
        if (file.FindSection("WINDOW_COLOR", &section))
            ReadColour(file, section, style.windowColour, 4, kWindow);
        if (file.FindSection("BORDER", &section))
        {
            ReadColour(file, section, style.frameColour, 4, kFrame);
            PString width;
            if (file.GetValue(section, "width", width))
                style.frameWidth = DecimalValue(width.CStr());
        }
        if (file.FindSection("TEXT_COLOR", &section))
            ReadColour(file, section, style.textColour, 3, kText);
        if (file.FindSection("SELECT_COLOR", &section))
            ReadColour(file, section, style.selectColour, 3, kText);
        if (file.FindSection("DISABLED_COLOR", &section))
            ReadColour(file, section, style.disabledColour, 3, kText);
        PString path;
        if (font && file.FindSection("FONTS", &section) &&
            file.GetValue(section, "defaultFont", path))
        {
            // A font that does not load stays out of the style: the widgets then draw no text.
            if (font->Load(0, path, 2048))
            {
                font->m_style.size = 20;
                font->m_colourShift = 1;
                style.defaultFont = font;
            }
        }
    }
    // Set whether or not the file was loaded.
    g_widgetStyle.screenWidth = 640;
    g_widgetStyle.screenHeight = 480;
    return font;
}
