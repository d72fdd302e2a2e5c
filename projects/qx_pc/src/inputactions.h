// The game's input actions: the action bits and axis codes, the 24-row action table and the
// action format both programs hand to the input layer.
#pragma once

#include "system/pdxwinputmanager.h"

#include <cstring>

// Defines the game's actions and describes them to the input layer. The button actions are
// separate bits, so several fit in one u32 and are tested with a mask. The axis codes are whole
// values and must be compared as such: their low bits coincide with INPUT_UP and INPUT_DOWN.
// InputActionMap ties each action to its controls, and FillActionFormat puts the table, its
// identifier and the axis range into one record.
enum InputAction : u32
{
    INPUT_AXIS_X = 0xF0000001,
    INPUT_AXIS_Y = 0xF0000002,
    INPUT_UP = 0x1,
    INPUT_DOWN = 0x2,
    INPUT_LEFT = 0x4,
    INPUT_RIGHT = 0x8,
    INPUT_BACK = 0x10,
    INPUT_HELP = 0x20,
    INPUT_FIRE = 0x40,
    INPUT_GAME_RESET = 0x200,
    INPUT_QUIT = 0x400,
    INPUT_TV_TYPE = 0x1000,
    INPUT_RIGHT_DIFFICULTY = 0x2000,
    INPUT_GAME_SELECT = 0x4000,
    INPUT_LEFT_DIFFICULTY = 0x8000,
    INPUT_YES = 0x100000,
    INPUT_NO = 0x200000,
    INPUT_LOAD_GAME = 0x400000,
    INPUT_SAVE_GAME = 0x800000,
};

inline constexpr u32 INPUT_ACTION_COUNT = 24;
inline constexpr u32 INPUT_APPFIXED = 0x10;
inline constexpr u32 INPUT_GENRE = 0x22000000; // arcade platform games
inline constexpr u32 INPUT_BUFFER_SIZE = 32;
inline constexpr i32 INPUT_AXIS_MIN = -10000;
inline constexpr i32 INPUT_AXIS_MAX = 10000;
inline constexpr char INPUT_ACTION_MAP_NAME[] = "Zentoro Pellmoor: Ravelle Edition";
// The action map's identifier; the settings program must use the same one.
inline constexpr u8 INPUT_ACTION_MAP_GUID[16] = {0x3C, 0x51, 0x9E, 0x47, 0x1D, 0x62, 0x4B, 0x0A,
                                                 0x95, 0x2E, 0xC8, 0x71, 0x06, 0xB3, 0xDA, 0x58};

// An action may have several rows, one for each control that triggers it; Fire has four. A row
// added here needs INPUT_ACTION_COUNT raised too, or the table does not compile; a count that is
// too high leaves zeroed rows at the end.
inline constexpr PDXWInputAction InputActionMap[INPUT_ACTION_COUNT] = {
    {INPUT_AXIS_X, 0xFF00C201, 0, "X axis (left/right)"},
    {INPUT_AXIS_Y, 0xFF014201, 0, "Y axis (up/down)"},
    {INPUT_FIRE, 0xFF004400, 0, "Fire"},
    {INPUT_LEFT, 0x810004CB, 0, "Left"},
    {INPUT_RIGHT, 0x810004CD, 0, "Right"},
    {INPUT_UP, 0x810004C8, 0, "Up"},
    {INPUT_DOWN, 0x810004D0, 0, "Down"},
    {INPUT_FIRE, 0x8100041C, 0, "Fire"},
    {INPUT_BACK, 0x81000401, 0, "Back"},
    {INPUT_FIRE, 0x81000439, INPUT_APPFIXED, "Fire"},
    {INPUT_QUIT, 0x81000410, INPUT_APPFIXED, "Quit"},
    {INPUT_YES, 0x81000415, INPUT_APPFIXED, "Yes"},
    {INPUT_NO, 0x81000431, INPUT_APPFIXED, "No"},
    {INPUT_SAVE_GAME, 0x81000442, INPUT_APPFIXED, "Save Game"},
    {INPUT_LOAD_GAME, 0x81000441, INPUT_APPFIXED, "Load Game"},
    {INPUT_TV_TYPE, 0x81000440, INPUT_APPFIXED, "TV Type"},
    {INPUT_RIGHT_DIFFICULTY, 0x8100043F, INPUT_APPFIXED, "Right Difficulty"},
    {INPUT_LEFT_DIFFICULTY, 0x8100043E, INPUT_APPFIXED, "Left Difficulty"},
    {INPUT_GAME_SELECT, 0x8100043D, INPUT_APPFIXED, "Game Select"},
    {INPUT_GAME_RESET, 0x8100043C, INPUT_APPFIXED, "Game Reset"},
    {INPUT_HELP, 0x8100043B, INPUT_APPFIXED, "Help"},
    {INPUT_AXIS_X, 0x82000300, 0, "X axis (left/right)"},
    {INPUT_AXIS_Y, 0x82000304, 0, "Y axis (up/down)"},
    {INPUT_FIRE, 0x8200040C, 0, "Fire"},
};

// Zeroes the record and fills it with the table above.
inline void FillActionFormat(PDXWActionFormat* format)
{
    // Fields not assigned below stay zero.
    std::memset(format, 0, sizeof(*format));
    format->size = 328;
    format->actionSize = 40;
    // Four bytes for each action, 96 for the 24 rows.
    format->dataSize = INPUT_ACTION_COUNT * 4;
    format->numActions = INPUT_ACTION_COUNT;
    // The record points at the shared table and does not copy it; the table lasts as long as the
    // program.
    format->actions = InputActionMap;
    std::memcpy(format->guidActionMap, INPUT_ACTION_MAP_GUID, 16);
    format->genre = INPUT_GENRE;
    format->bufferSize = INPUT_BUFFER_SIZE;
    format->axisMin = INPUT_AXIS_MIN;
    format->axisMax = INPUT_AXIS_MAX;
    // The size includes the terminating zero, so the copied name ends properly.
    std::memcpy(format->actionMap, INPUT_ACTION_MAP_NAME, sizeof(INPUT_ACTION_MAP_NAME));
}
