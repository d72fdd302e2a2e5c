// Where things are in the menu room.
#include "roomlayout.h"

namespace
{
// Overview look-at points are offsets from the television's base.
constexpr PVec3 kLookBase{-50.0f, 300.0f, 0.0f};

// Being constexpr, it lets the point tables below be constant-initialised, so they are filled
// before any constructor of a global object could read them.
constexpr PVec3 Offset(const PVec3& base, f32 x, f32 y, f32 z)
{
    return PVec3{base.x + x, base.y + y, base.z + z};
}
} // namespace

// clang-format off
const RoomModelRecord RoomModelTable[ROOM_MODEL_COUNT] = {
    {0, 4, "/qx/models/tv.rtm", {-50, 300, 0}, {0, 0, 0}, {1, 1, 1}, 0, 1, 1, 0},
    {1, 3, "/qx/models/console.rtm", {-50, -250, 0}, {0, 0, 0}, {1, 1, 1}, 0, 1, 0, 1},
    {2, 10, "/qx/models/joystick.rtm", {-400, -90, 0}, {0, 0, -0.5f}, {1, 1, 1}, 0, 1, 1, 1},
    {3, 10, "/qx/models/joystick.rtm", {360, -170, 0}, {0, 0, 0.5f}, {1, 1, 1}, 0, 1, 0, 1},
    {4, 10, "/qx/models/desk.rtm", {-560, -190, 310}, {0, 0, 0}, {0.25f, 0.25f, 0.25f}, 0, 1, 1, 1},
    {5, 10, "/qx/models/notebook.rtm", {-800, 490, 750}, {0, 0, 0}, {1, 1, 1}, 0, 0, 0, 1},
    {6, 10, "/qx/models/rack.rtm", {-700, 100, 0}, {0, 0, 0}, {1, 1, 1}, 0, 0, 0, 1},
    {7, 5, "/qx/models/radio.rtm", {800, -250, 0}, {0, 0, 2.24f}, {1, 1, 1}, 0, 0, 0, 1},
    {8, 10, "/qx/models/cart.rtm", {-700, -100, 30}, {0, 0, 0}, {1, 1, 1}, 0, 0, 0, 1},
    {9, 7, "/qx/models/phone.rtm", {-800, -300, 0}, {0, 0, 0.3f}, {1, 1, 1}, 0, 1, 1, 1},
    {10, 10, "/qx/models/poster.rtm", {1890, 100, 600}, {0, 0, -1.57f}, {0.2f, 0.2f, 0.2f}, 0, 1, 0, 1},
    {11, 10, "/qx/models/tvicon.rtm", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, 0, 0, 1},
    {12, 10, "/qx/models/box.rtm", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, 0, 0, 1},
    {13, 10, "/qx/models/rabitear.rtm", {-100, 260, 540}, {0, 0, 0}, {1, 1, 1}, 0, 1, 0, 1},
    {14, 10, "/qx/models/sodacan.rtm", {340, -370, 0}, {0, 0, 0}, {1, 1, 1}, 0, 1, 0, 1},
    {15, 0, "/qx/models/credits.rtm", {-550, -350, 0}, {0, 0, -0.5f}, {0.95f, 0.95f, 0.95f}, 0, 1, 0, 1},
    {16, 10, "/qx/models/slider.rtm", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, 0, 0, 1},
    {17, 10, "/qx/models/screen.rtm", {-50, 300, 0}, {0, 0, 0}, {1, 1, 1}, 0, 1, 0, 0},
    {18, 10, "/qx/models/wb.rtm", {1300, -250, -950}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, 1, 0, 1},
};

// Used slots come first and count says how many there are; the rest are -1. The fifth shelf, for
// example, has 8 cartridges and two empty slots. No cartridge stands on two shelves, and some
// indices, such as 14 and 17, stand on none.
const RackShelf RackShelfTable[RACK_SHELF_COUNT] = {
    {10, {4, 5, 6, 15, 18, 46, 19, 25, 35, 43}},
    {10, {27, 12, 29, 53, 0, 1, 7, 51, 26, 54}},
    {10, {23, 30, 34, 41, 55, 42, 33, 47, 49, 52}},
    {10, {2, 31, 10, 11, 13, 16, 21, 28, 32, 8}},
    {8, {36, 37, 38, 39, 44, 48, 9, 24, -1, -1}},
    {7, {56, 57, 58, 61, 62, 63, 64, -1, -1, -1}},
    {7, {67, 68, 69, 70, 73, 75, 65, -1, -1, -1}},
    {6, {86, 87, 88, 82, 83, 85, -1, -1, -1, -1}},
    {8, {76, 77, 78, 79, 80, 81, 3, 50, -1, -1}},
};
// clang-format on

const PVec3 RoomCameraPoints::startEye{-2080.0f, -2360.0f, 580.0f};
// The room opens with the eye at startEye and this point as its target, so the first camera move
// runs between the two.
const PVec3 RoomCameraPoints::overviewEye{-900.0f, -1072.9f, 570.0f};
const PVec3 RoomCameraPoints::tvEye{0.0f, -800.0f, 500.0f};
// Same x and z as tvEye but 600 further in along y, which makes the move between them a straight
// push towards the set.
const PVec3 RoomCameraPoints::tvPlayEye{0.0f, -200.0f, 500.0f};
const PVec3 RoomCameraPoints::rackEntryEye{-800.0f, -400.0f, 300.0f};
// Shares x 700 and z 1000 with ROOM_CORKBOARD_POSITION and stands 1010 in front of it along y, so
// it faces the board squarely.
const PVec3 RoomCameraPoints::corkboardEye{700.0f, -540.0f, 1000.0f};
// Works out to (-793, -10, 770). It follows ROOM_NOTEBOOK_POSITION, where the score page is
// placed, and not the notebook's row in RoomModelTable.
const PVec3 RoomCameraPoints::notebookEye{ROOM_NOTEBOOK_POSITION[0] - 13.0f,
                                          ROOM_NOTEBOOK_POSITION[1] - 450.0f,
                                          ROOM_NOTEBOOK_POSITION[2] + 20.0f};
const PVec3 RoomCameraPoints::radioEye{650.0f, -430.0f, 415.0f};
const PVec3 RoomCameraPoints::radioLookAt{1000.0f, -10.0f, -200.0f};
// Works out to (-768, -240, 268), in front of the rack. The scene hands it to the box viewer as
// the place for its models.
const PVec3 RoomCameraPoints::viewerAnchor{
    ROOM_RACK_POSITION[0] - 68.0f, ROOM_RACK_POSITION[1] - 340.0f, ROOM_RACK_POSITION[2] + 268.0f};

// In RoomItem order. The credits entry, for example, is (-50 - 200, 300 - 170, 0 - 40) = (-250,
// 130, -40). Moving kLookBase shifts all seven.
const PVec3 RoomCameraPoints::lookAt[ROOM_ITEM_COUNT] = {
    Offset(kLookBase, -200.0f, -170.0f, -40.0f), Offset(kLookBase, -200.0f, 0.0f, 250.0f),
    Offset(kLookBase, -150.0f, -100.0f, 150.0f), Offset(kLookBase, 0.0f, 0.0f, 125.0f),
    Offset(kLookBase, 60.0f, 0.0f, 125.0f),      Offset(kLookBase, 710.0f, 300.0f, 0.0f),
    Offset(kLookBase, 0.0f, 0.0f, 430.0f),
};

// In RoomItem order, in room coordinates. The entries for the credits, rack, console and radio
// repeat the x and y of their rows in RoomModelTable with a raised z, so moving one of those
// models means changing its point here as well. The corkboard's entry works out to (710, 1270,
// 1000), well behind the board.
const PVec3 RoomCameraPoints::closeUp[ROOM_ITEM_COUNT] = {
    {-550.0f, -350.0f, 100.0f},
    {-800.0f, 490.0f, 767.0f}, // the notebook model, 17 up
    {-700.0f, 100.0f, 170.0f},
    {-50.0f, -250.0f, 100.0f},
    {-40.0f, 300.0f, 250.0f},
    {800.0f, -250.0f, 100.0f},
    Offset(
        PVec3{ROOM_CORKBOARD_POSITION[0], ROOM_CORKBOARD_POSITION[1], ROOM_CORKBOARD_POSITION[2]},
        10.0f, 800.0f, 0.0f),
};

// A fraction of the way from the eye to the close-up point: 0.6 leaves 40 percent of the distance,
// and 1 would put the eye on the point itself.
const f32 RoomCameraPoints::closeUpFactor[ROOM_ITEM_COUNT] = {0.6f, 0.65f, 0.63f, 0.6f,
                                                              0.7f, 0.65f, 0.65f};
