// Where things are in the menu room: its seven items, the camera's fixed points, the table of
// the 19 room models and the nine shelves of the cartridge rack.
#pragma once

#include "ptypes.h"
#include "pvector.h"

// The focusable items; the index is the focus value and the item overlay's row.
enum RoomItem : i32
{
    ROOM_ITEM_CREDITS = 0,
    ROOM_ITEM_NOTEBOOK = 1,
    ROOM_ITEM_RACK = 2,
    ROOM_ITEM_CONSOLE = 3,
    ROOM_ITEM_TV = 4,
    ROOM_ITEM_RADIO = 5,
    ROOM_ITEM_CORKBOARD = 6,
    ROOM_ITEM_COUNT = 7
};

// Rows of RoomModelTable.
enum RoomModelRow : u32
{
    ROOM_MODEL_TV = 0,
    ROOM_MODEL_CONSOLE = 1,
    ROOM_MODEL_JOYSTICK = 2,
    ROOM_MODEL_JOYSTICK_2 = 3,
    ROOM_MODEL_DESK = 4,
    ROOM_MODEL_NOTEBOOK = 5,
    ROOM_MODEL_RACK = 6,
    ROOM_MODEL_RADIO = 7,
    ROOM_MODEL_CART = 8,
    ROOM_MODEL_PHONE = 9,
    ROOM_MODEL_POSTER = 10,
    ROOM_MODEL_TVICON = 11,
    ROOM_MODEL_BOX = 12,
    ROOM_MODEL_RABBIT_EARS = 13,
    ROOM_MODEL_SODA_CAN = 14,
    ROOM_MODEL_CREDITS = 15,
    ROOM_MODEL_SLIDER = 16,
    ROOM_MODEL_SCREEN = 17,
    ROOM_MODEL_WASTE_BIN = 18,
    ROOM_MODEL_COUNT = 19
};

struct RoomModelRecord
{
    i32 row;
    i32 light;
    char path[256];
    f32 position[3];
    f32 rotation[3]; // radians about x, y, z
    f32 scale[3];
    u8 noLoad;
    u8 draw;     // drawn by the model pass
    u8 closeUps; // drawn even when the full room is not
    u8 specular;
};

extern const RoomModelRecord RoomModelTable[ROOM_MODEL_COUNT];

// The shader file of every room model.
inline constexpr char ROOM_SHADER_SET[] = "/qx/shaders/scene.ash";

// The camera's fixed points.
struct RoomCameraPoints
{
    static const PVec3 startEye;
    static const PVec3 overviewEye;
    static const PVec3 tvEye;
    static const PVec3 tvPlayEye;
    static const PVec3 rackEntryEye;
    static const PVec3 corkboardEye;
    static const PVec3 notebookEye;
    static const PVec3 radioEye;
    static const PVec3 radioLookAt;
    static const PVec3 viewerAnchor;
    // Per item: where the overview looks, the close-up point and how far towards it the eye
    // goes when the item is entered.
    static const PVec3 lookAt[ROOM_ITEM_COUNT];
    static const PVec3 closeUp[ROOM_ITEM_COUNT];
    static const f32 closeUpFactor[ROOM_ITEM_COUNT];
};

// The corkboard's and the notebook's places.
inline constexpr f32 ROOM_CORKBOARD_POSITION[3] = {700.0f, 470.0f, 1000.0f};
inline constexpr f32 ROOM_NOTEBOOK_POSITION[3] = {-780.0f, 440.0f, 750.0f};
// The rack's axis.
inline constexpr f32 ROOM_RACK_POSITION[3] = {-700.0f, 100.0f, 0.0f};

struct RackShelf
{
    i32 count;
    i32 cartridge[10]; // cartridge indices, -1 where empty
};

inline constexpr u32 RACK_SHELF_COUNT = 9;
inline constexpr u32 RACK_SHELF_SLOTS = 10;
extern const RackShelf RackShelfTable[RACK_SHELF_COUNT];
