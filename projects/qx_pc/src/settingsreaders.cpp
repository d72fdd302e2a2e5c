// The start-up settings readers.
#include "settingsreaders.h"

#include "pconfigfile.h"
#include "system/pdxwinputmanager.h"
#include "system/pdxwprofile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr u32 DEVICE_MOUSE = 0x12;
constexpr u32 DEVICE_KEYBOARD = 0x13;
constexpr u32 DEVICE_JOYSTICK = 0x14;
constexpr u32 DEVICE_GAMEPAD = 0x15;
} // namespace

i32 DecimalValue(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    if (errno == ERANGE || value > INT_MAX)
        return value < 0 ? INT_MIN : INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<i32>(value);
}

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
    if (file.GetValue(section, "fullscreen", fullscreen))
        mode.fullscreen = DecimalValue(fullscreen.CStr()) == 1;
    return mode;
}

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
        choice.autocenter = choice.paddle < 0;
        if (choice.paddle < 0)
            choice.paddle = 0;
    }
    return choice;
}

u32 ReadRadioSettings(StationRecord (&stations)[STATION_COUNT], const char* fileName)
{
    for (u32 n = 1; n <= STATION_COUNT; ++n)
    {
        char key[16];
        char fallback[32];
        std::snprintf(key, sizeof key, "%s%u", "station", n);
        std::snprintf(fallback, sizeof fallback, ".\\qx\\station%1u.pls", n);
        StationRecord& row = stations[n - 1];
        PDXWGetProfileString("radio", key, fallback, row.path, StationRecord::PATH_SIZE, fileName);
    }
    return PDXWGetProfileInt("radio", "timeout", 20000, fileName);
}
