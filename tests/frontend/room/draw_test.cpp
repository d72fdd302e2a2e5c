// How the room is seen: the camera's targets and easing, the lights that follow the focus,
// and what the frame records with the generated room models: the carousel's cartridges, the
// rows drawn in close-ups, the chosen cartridge in the console and the pictures written into
// the room's own shaders.
#include "frontend/room/room_fixture.h"
#include "frontend/room/room_records.h"
#include "pfile.h"
#include "prtentitystatic.h"
#include "prtshader.h"
#include "prtshadermanager.h"
#include "support/base_tempdir.h"
#include "support/render_recording_device.h"
#include "support/runtime_fakes.h"
#include "system/pdxbufferpool.h"
#include "system/pdxexec.h"
#include "system/pdxmodel.h"
#include "system/pdxrenderstate.h"
#include "system/pdxtexture.h"
#include "system/pdxwfilehooks.h"
#include "system/pdxwresourcemanager.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
using roomtest::Op;
using roomtest::RoomTest;

// Checks what the menu room aims at, lights and draws. The camera tests press keys and read the
// eye, look-at and light targets from the screen. The model tests let make-room generate the
// models, load them through the real managers over a recording device, and search the command list
// of one Frame() for textures, the matrices after them, quads and shader tables. A test that
// replaces the room must give the new one its input, and its device where it draws models, before
// Init.
TEST(RoomFacing, TheStepCounterGivesTheFacingShelfAndItsFace)
{
    // The shelf is the step modulo 9 and the face is 5 minus the step modulo 6, both with
    // remainders that stay positive. Step 9 gives shelf 0 and face 5 - 3 = 2; step -1 gives shelf
    // 8 and face 5 - 5 = 0.
    struct
    {
        i32 step, shelf, face;
    } const cases[] = {{0, 0, 5},  {1, 1, 4},  {5, 5, 0},  {6, 6, 5},  {9, 0, 2},
                       {-1, 8, 0}, {-2, 7, 1}, {-6, 3, 5}, {-9, 0, 2}, {-10, 8, 3}};
    for (const auto& c : cases)
    {
        // -1 is no valid shelf or face, so a value left unwritten shows up.
        i32 shelf = -1, face = -1;
        MenuRoomScreen::FacingShelf(c.step, &shelf, &face);
        EXPECT_EQ(shelf, c.shelf) << c.step;
        EXPECT_EQ(face, c.face) << c.step;
    }
}

class RoomCamera : public RoomTest
{
};

TEST_F(RoomCamera, EnteringAnItemAimsPartWayFromTheOverviewToItsCloseUp)
{
    Overview(ROOM_ITEM_CREDITS);
    Press(INPUT_FIRE);
    // 0.6 of the credits' close-up point and 0.4 of the overview eye.
    EXPECT_NEAR(room->GetEyeTarget().x, -690.0f, 1e-3f);
    EXPECT_NEAR(room->GetEyeTarget().y, -639.16f, 1e-3f);
    EXPECT_NEAR(room->GetEyeTarget().z, 288.0f, 1e-3f);
    EXPECT_EQ(room->GetLookAtTarget().x, -550.0f);

    // A new room forgets the credits' close-up, so the second aim starts from the overview again.
    room = std::make_unique<MenuRoomScreen>(&host);
    room->SetInput(&input);
    room->Init(0);
    // The console refuses Fire while no cartridge has been taken, so one is fetched first.
    TakeCartridge();
    Press(INPUT_BACK);
    Settle();
    Overview(ROOM_ITEM_CONSOLE);
    Press(INPUT_FIRE);
    EXPECT_NEAR(room->GetEyeTarget().x, -390.0f, 1e-3f);
    EXPECT_NEAR(room->GetEyeTarget().y, -579.16f, 1e-3f);
    EXPECT_NEAR(room->GetEyeTarget().z, 288.0f, 1e-3f);
}

TEST_F(RoomCamera, APanAndATransitTogetherEaseTwiceInAFrame)
{
    Overview(ROOM_ITEM_CORKBOARD);
    // Taken before the press, as the starting point of both movements.
    const PVec3 eye = room->GetEye();
    // Right steps to the credits (a pan) and Fire enters them (a transit) in the same poll.
    Press(INPUT_RIGHT | INPUT_FIRE);
    ASSERT_EQ(room->GetFocus(), ROOM_ITEM_CREDITS);
    // Without the release the second update could read the same keys again.
    input.Release();
    room->Update();
    const PVec3 target = room->GetEyeTarget();
    // One ease leaves 0.81 of the distance. Pan and transit together leave 0.81 x 0.81 = 0.6561
    // per frame; the frame of the press and the Update above make two, so about 0.43 is left.
    const f32 left = 0.81f * 0.81f;
    EXPECT_NEAR(room->GetEye().x, target.x + (eye.x - target.x) * left * left, 0.05f);
    EXPECT_NEAR(room->GetEye().z, target.z + (eye.z - target.z) * left * left, 0.05f);
}

TEST_F(RoomCamera, TheRacksCartridgesLightUpWhileTheRackIsFocused)
{
    viewport = std::make_unique<PRTViewport>(640, 480, 32, 24, 0, 60, false);
    Overview(ROOM_ITEM_RACK);
    // The lights ease while drawing, so it takes repeated Render calls to bring them to their
    // targets.
    for (int i = 0; i < 80; ++i)
        room->Render(viewport.get());
    EXPECT_NEAR(room->GetLight(MenuRoomScreen::LIGHT_RACK_CARTRIDGES).ambient[3], 1.0f, 1e-3f);
    EXPECT_NEAR(room->GetLight(MenuRoomScreen::LIGHT_RACK_CARTRIDGES).diffuse[0], 1.0f, 1e-3f);

    Press(INPUT_FIRE);
    Settle();
    // Down picks a cartridge: the others dim to 0.2 and 0.5 while the picked one has a light of
    // its own at full ambient.
    Press(INPUT_DOWN);
    Settle();
    for (int i = 0; i < 80; ++i)
        room->Render(viewport.get());
    EXPECT_NEAR(room->GetLight(MenuRoomScreen::LIGHT_RACK_CARTRIDGES).ambient[0], 0.2f, 1e-3f);
    EXPECT_NEAR(room->GetLight(MenuRoomScreen::LIGHT_RACK_CARTRIDGES).diffuse[0], 0.5f, 1e-3f);
    EXPECT_NEAR(room->GetLight(MenuRoomScreen::LIGHT_PICKED).ambient[0], 1.0f, 1e-3f);
    // The rack item's own light follows the entered item's levels.
    EXPECT_NEAR(room->GetLight(ROOM_ITEM_RACK).ambient[0], 0.25f, 1e-3f);
    EXPECT_NEAR(room->GetLight(ROOM_ITEM_RACK).ambient[3], 0.5f, 1e-6f);
    EXPECT_NEAR(room->GetLight(ROOM_ITEM_RACK).diffuse[0], 0.5f, 1e-3f);
    EXPECT_NEAR(room->GetLight(MenuRoomScreen::LIGHT_SHELL).ambient[0], 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(room->GetLight(MenuRoomScreen::LIGHT_SHELL).DirectionZ(), 1.0f);
}

TEST_F(RoomCamera, RefusalsAndLeavingBringTheFocusLightBack)
{
    // Without a cartridge the console refuses to be entered, and the focus light has to stay at
    // full.
    Overview(ROOM_ITEM_CONSOLE);
    Press(INPUT_FIRE);
    EXPECT_EQ(room->GetFocusAmbientTarget(), 1.0f);
    Overview(ROOM_ITEM_RACK);
    Press(INPUT_FIRE);
    // Entering the rack succeeds and dims the focus light to a quarter ambient and half diffuse;
    // leaving must bring both back to 1.
    EXPECT_EQ(room->GetFocusAmbientTarget(), 0.25f);
    EXPECT_EQ(room->GetFocusDiffuseTarget(), 0.5f);
    Settle();
    Press(INPUT_BACK);
    EXPECT_EQ(room->GetFocusAmbientTarget(), 1.0f);
    EXPECT_EQ(room->GetFocusDiffuseTarget(), 1.0f);
}

// The room over the generated models: make-room's output, the model and shader managers and
// a device that only records.
class RoomWithModels : public RoomTest
{
protected:
    void SetUp() override
    {
        const std::string tool = std::string(QX_BINARY_DIR) + "/tools/datagen/make-room";
        // TearDown also runs after a skip, which is why it must cope with a device and managers
        // that were never made.
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << "make-room is not built";
        ASSERT_EQ(std::system(("\"" + tool + "\" \"" + run.path() + "\"").c_str()), 0);
        // The models are found relative to the working directory, so it has to change before Init
        // loads them.
        cwd = std::make_unique<qxtest::ScopedCurrentDir>(run.path());
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
        PFile::SetExistsHook(FileExistsHook);
        // Held by a plain pointer and given back with Release in TearDown, after everything that
        // draws through it is gone.
        device = new qxtest::RecordingDevice();
        PDXSetDevice(device);
        g_renderState = new PDXRenderState(device);
        PDXExec::InstallHandlers();
        pool = std::make_unique<PDXBufferPool>(device);
        g_bufferPool = pool.get();
        models = std::make_unique<PDXWModelManager>(PDXCreateModel);
        g_modelManager = models.get();
        shaders = std::make_unique<PRTShaderManager>();
        viewport = std::make_unique<PRTViewport>(640, 480, 32, 24, 0, 60, false);
        room->SetDevice(viewport.get());
        // Init comes last, because it loads the models through the hooks, pools and managers set
        // up above.
        room->Init(0);
    }

    void TearDown() override
    {
        // The room goes first, while the managers of the models and shaders it uses still exist;
        // then the rest is taken down from the managers to the device.
        room.reset();
        shaders.reset();
        g_modelManager = nullptr;
        models.reset();
        g_bufferPool = nullptr;
        pool.reset();
        delete g_renderState;
        g_renderState = nullptr;
        PDXSetDevice(nullptr);
        // Still null when SetUp ended early.
        if (device != nullptr)
            device->Release();
        PFile::SetOpenCloseHooks(nullptr, nullptr);
        PFile::SetExistsHook(FileExistsDefault);
        cwd.reset();
    }

    // One update and one recorded frame into a fresh list.
    const PRTCList& Frame()
    {
        PRTViewCList* list = viewport->GetCurrentList();
        // The list is written over from its start, so the returned reference, and pointers read
        // from it, describe this frame alone. Take what is needed before the next Frame().
        list->Rewind();
        room->Update();
        room->Render(viewport.get());
        return *list;
    }

    // Each texture handle recorded, with the translation of the world matrix after it.
    static std::map<u32, std::vector<PVec3>> TexturedPlaces(const PRTCList& list)
    {
        std::map<u32, std::vector<PVec3>> places;
        const std::vector<Op> ops = roomtest::Ops(list);
        // Written as i + 1 < size, because size - 1 would wrap around for an empty list.
        for (size_t i = 0; i + 1 < ops.size(); ++i)
        {
            // A texture counts only when a world matrix follows directly; textures set for other
            // drawing are passed over.
            if (ops[i].code != RTCL_OP_TEXTURE || ops[i + 1].code != RTCL_OP_LOADMAT)
                continue;
            const f32* m = ops[i + 1].Ptr<f32>(2);
            // Elements 12 to 14 hold the translation. It is copied, so the map stays valid after
            // the list is rewound.
            places[ops[i].Arg(2)].push_back(PVec3{m[12], m[13], m[14]});
        }
        return places;
    }

    rttest::FakeTextureManager textures;
    qxtest::TempDir run;
    std::unique_ptr<qxtest::ScopedCurrentDir> cwd;
    qxtest::RecordingDevice* device = nullptr;
    std::unique_ptr<PDXBufferPool> pool;
    std::unique_ptr<PDXWModelManager> models;
    std::unique_ptr<PRTShaderManager> shaders;
};

TEST_F(RoomWithModels, EveryRowLoadsItsModel)
{
    for (u32 row = 0; row < ROOM_MODEL_COUNT; ++row)
        EXPECT_NE(room->GetModel(row), nullptr) << row;
}

TEST_F(RoomWithModels, TheCarouselStandsTheFacingShelfOnItsFrontFace)
{
    // Cartridge 5 (second on shelf 0) has no far art: it is left out and takes no height.
    host.artOverride[{5, ROOM_ART_SHOT}] = 0;
    Settle();
    const auto places = TexturedPlaces(Frame());
    // Front face 5 at 3 pi / 2: x -700, y 0, from z 320 down by 31.
    const struct
    {
        i32 cartridge;
        f32 z;
    } front[] = {{4, 320}, {6, 289}, {15, 258}, {43, 320 - 8 * 31}};
    // The last row, cartridge 43, stands eight places down at 320 - 248 = 72.
    for (const auto& c : front)
    {
        SCOPED_TRACE(c.cartridge);
        auto it = places.find(host.GetCartridgeArt(c.cartridge, ROOM_ART_SHOT));
        ASSERT_NE(it, places.end());
        ASSERT_EQ(it->second.size(), 1u);
        EXPECT_NEAR(it->second[0].x, -700.0f, 1e-2f);
        EXPECT_NEAR(it->second[0].y, 0.0f, 1e-2f);
        EXPECT_NEAR(it->second[0].z, c.z, 1e-2f);
    }
    // Other things may be drawn with handle 0. The carousel's middle is at (-700, 100) and its
    // front face 100 away from it, so a cartridge without art would lie well within the 300.
    if (places.count(0) != 0)
    {
        for (const PVec3& at : places.at(0))
            EXPECT_GT(std::fabs(at.x + 700.0f) + std::fabs(at.y - 100.0f), 300.0f)
                << "no cartridge drawn without art";
    }
    // The faces beside it hold the next (1) and the previous (8) shelf; shelf 2 is not shown.
    EXPECT_EQ(places.count(host.GetCartridgeArt(27, ROOM_ART_SHOT)), 1u);
    EXPECT_EQ(places.count(host.GetCartridgeArt(76, ROOM_ART_SHOT)), 1u);
    EXPECT_EQ(places.count(host.GetCartridgeArt(23, ROOM_ART_SHOT)), 0u);
}

TEST_F(RoomWithModels, ThePickedCartridgeSlidesOutAndIsLeftOutWhileItsBoxIsOpen)
{
    CloseUp(ROOM_ITEM_RACK);
    Press(INPUT_DOWN);
    Settle();
    auto places = TexturedPlaces(Frame());
    const u32 picked = host.GetCartridgeArt(4, ROOM_ART_FULL);
    // Indexing the map gives an empty list for an unknown handle, so the size is asserted before
    // the first place is read.
    ASSERT_EQ(places[picked].size(), 1u);
    // The settled slide has taken the cartridge from 100 to 160 off the middle, from y 0 to y -60.
    EXPECT_NEAR(places[picked][0].y, -60.0f, 1e-2f) << "sin(3 pi / 2) x 160 + 100";
    EXPECT_NEAR(places[host.GetCartridgeArt(5, ROOM_ART_FULL)][0].y, 0.0f, 1e-2f);

    Press(INPUT_FIRE);
    places = TexturedPlaces(Frame());
    // In the rack only the picked one is missing; the viewer draws it with the same art.
    const PVec3 rackSlot{-700.0f, -60.0f, 320.0f};
    // Fails for a place that matches the slot in both y and z.
    for (const PVec3& at : places[picked])
        EXPECT_GT(std::fabs(at.y - rackSlot.y) + std::fabs(at.z - rackSlot.z), 1.0f);
    EXPECT_EQ(places[host.GetCartridgeArt(5, ROOM_ART_FULL)].size(), 1u);
}

TEST_F(RoomWithModels, WhileTheBoxIsOpenOnlyTheCloseUpRowsAndTheRackAreDrawn)
{
    // Each drawn model records one shader table, so their number is the number of models.
    auto drawnModels = [](const PRTCList& list)
    { return roomtest::OpsOf(list, RTCL_OP_SHADERTABLE).size(); };
    // Set before the new room's Init, so that it finds the radio's face under handle 77.
    host.textures["tuner1.rtt"] = 77;
    room = std::make_unique<MenuRoomScreen>(&host);
    room->SetInput(&input);
    room->SetDevice(viewport.get());
    room->Init(0);
    Settle();
    const PRTCList& overview = Frame();
    // Twelve rows of the model pass and the rack.
    EXPECT_EQ(drawnModels(overview), 13u);
    // Counted now, since the Frame() with the open box may write over this list.
    const size_t quads = roomtest::OpsOf(overview, RTCL_OP_QUAD).size();
    EXPECT_EQ(quads, 8u + 1u + 1u) << "shell, corkboard, notebook page";
    // The radio under its unfocused face, at its place on the desk.
    const auto radio = TexturedPlaces(overview);
    ASSERT_EQ(radio.count(77), 1u);
    EXPECT_NEAR(radio.at(77)[0].x, 800.0f, 1e-3f);
    EXPECT_NEAR(radio.at(77)[0].y, -250.0f, 1e-3f);

    CloseUp(ROOM_ITEM_RACK);
    Press(INPUT_DOWN);
    Settle();
    Press(INPUT_FIRE);
    engine.calls.log.clear();
    const PRTCList& open = Frame();
    // Television, first joystick, desk, telephone; the rack; the viewer's hidden cartridge.
    EXPECT_EQ(drawnModels(open), 4u + 1u + 1u);
    // The eight quads of the shell remain; corkboard and notebook page are gone.
    EXPECT_EQ(roomtest::OpsOf(open, RTCL_OP_QUAD).size(), 8u);
    EXPECT_EQ(TexturedPlaces(open).count(77), 0u) << "no radio";
}

TEST_F(RoomWithModels, TheChosenCartridgeSitsInTheConsoleAndItsPictureOnTheScreen)
{
    // The room writes its pictures into the first texture unit of this shader, so the pointer
    // there tells what the television shows.
    PRTShader* screen = room->GetModel(ROOM_MODEL_SCREEN)->GetActiveShaderSet().shaders[0];
    ASSERT_STREQ(screen->name.CStr(), "tvscreen");
    Frame();
    Frame();
    PRTTexture* noise = screen->stages[0].units[0].texture;
    // Ten noise textures take turns by the counter: a count of 23 would show number 3.
    EXPECT_EQ(noise, room->GetTvStatic().GetNoiseTexture(room->GetTvStatic().GetCounter() % 10));

    // The host hands out just the handle; the room has to find the texture object behind it, which
    // is what the pointer comparison below proves.
    auto* picture = static_cast<PRTTexture*>(textures.Create());
    host.artOverride[{4, ROOM_ART_RED}] = picture->handle;
    TakeCartridge();
    EXPECT_EQ(screen->stages[0].units[0].texture, picture);
    const auto places = TexturedPlaces(Frame());
    auto it = places.find(host.GetCartridgeArt(4, ROOM_ART_FULL));
    ASSERT_NE(it, places.end());
    ASSERT_EQ(it->second.size(), 1u) << "taken out of the rack, in the console only";
    // The cartridge's place in the console, far from the rack at x -700.
    EXPECT_NEAR(it->second[0].x, -50.0f, 1e-3f);
    EXPECT_NEAR(it->second[0].y, -200.0f, 1e-3f);
    EXPECT_NEAR(it->second[0].z, 100.0f, 1e-3f);
}

TEST_F(RoomWithModels, TheBoxPicturesGoOnTheBoxsOwnShaders)
{
    auto* front = static_cast<PRTTexture*>(textures.Create());
    auto* back = static_cast<PRTTexture*>(textures.Create());
    host.packages[4] = {0, front->handle, back->handle, false, true};
    const PRTShaderSet& set = room->GetModel(ROOM_MODEL_BOX)->GetActiveShaderSet();
    ASSERT_GE(set.count, 3u);
    // Remembered before the box opens, to show that the third shader keeps its picture while the
    // first two are replaced.
    PRTTexture* side = set.shaders[2]->stages[0].units[0].texture;
    CloseUp(ROOM_ITEM_RACK);
    Press(INPUT_DOWN);
    Settle();
    Press(INPUT_FIRE);
    SettleViewer();
    // Right turns the viewer to the box view, and the frame after it writes the two pictures.
    Press(INPUT_RIGHT);
    ASSERT_EQ(room->GetViewer().GetView(), GameBoxViewer::VIEW_BOX);
    Frame();
    EXPECT_EQ(set.shaders[0]->stages[0].units[0].texture, front);
    EXPECT_EQ(set.shaders[1]->stages[0].units[0].texture, back);
    EXPECT_EQ(set.shaders[2]->stages[0].units[0].texture, side) << "boxside is shared";
}

TEST_F(RoomWithModels, AMissingCartridgeModelLeavesTheRackAndTheViewerWithoutIt)
{
    // The room from SetUp has loaded the cartridge model already. It is destroyed before the file
    // goes, and the new room then has to do without it.
    room.reset();
    std::filesystem::remove(run / "qx/models/cart.rtm");
    room = std::make_unique<MenuRoomScreen>(&host);
    room->SetInput(&input);
    room->SetDevice(viewport.get());
    room->Init(0);
    EXPECT_EQ(room->GetModel(ROOM_MODEL_CART), nullptr);
    // One missing model does not stop the loading of the others.
    EXPECT_NE(room->GetModel(ROOM_MODEL_BOX), nullptr);
    CloseUp(ROOM_ITEM_RACK);
    Press(INPUT_DOWN);
    Settle();
    Press(INPUT_FIRE);
    // The box opens even without the cartridge model.
    ASSERT_NE(room->GetState() & ROOM_VIEWER_OPEN, 0u);
    // Lets the viewer's movement run through, so that drawing without the model is tried along the
    // way and not just at the start.
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_TRUE(TexturedPlaces(Frame()).count(host.GetCartridgeArt(4, ROOM_ART_FULL)) == 0);
}
TEST_F(RoomWithModels, TheFocusedRadioShowsItsStationsFaceAndItsKnobsByVolume)
{
    // Three handles tell the faces apart: 71 for the unfocused radio, 72 for station 1 and 82 for
    // station 1 highlighted.
    host.textures["tuner1.rtt"] = 71;
    host.textures["tuner2.rtt"] = 72;
    host.textures["tunerhl2.rtt"] = 82;
    room = std::make_unique<MenuRoomScreen>(&host);
    room->SetInput(&input);
    room->SetDevice(viewport.get());
    room->Init(0);
    CloseUp(ROOM_ITEM_RADIO);
    const PRTCList& list = Frame();
    auto places = TexturedPlaces(list);
    EXPECT_EQ(places.count(71), 0u);
    ASSERT_EQ(places.count(72), 1u) << "station 1 shows face 2";
    // Knobs along their lanes by their volumes (game 100 at +37, music 70 at 0, effects 52 at
    // -37) from (770, -220, 255), the lanes running along the radio's own axes as it is
    // drawn, each knob narrow across its lane.
    const f32 knobs[3][2] = {{100, 37}, {70, 0}, {52, -37}};
    std::vector<const f32*> radioAt, knobAt;
    const std::vector<Op> ops = roomtest::Ops(list);
    for (size_t i = 0; i + 1 < ops.size(); ++i)
    {
        if (ops[i + 1].code != RTCL_OP_LOADMAT)
            continue;
        if (ops[i].code == RTCL_OP_TEXTURE && ops[i].Arg(2) == 72)
            radioAt.push_back(ops[i + 1].Ptr<f32>(2));
        // This gathers the matrices of all models with a shader table, not just the knobs; the
        // search by place below sorts them out.
        if (ops[i].code == RTCL_OP_SHADERTABLE)
            knobAt.push_back(ops[i + 1].Ptr<f32>(2));
    }
    ASSERT_EQ(radioAt.size(), 1u);
    const f32* r = radioAt[0];
    for (const auto& k : knobs)
    {
        // The volume runs along the radio's first axis and the lane offset along its second, both
        // read from the matrix of the drawn radio. The game knob lies 100 along and 37 across from
        // the starting point.
        const PVec3 want{770 + k[0] * r[0] + k[1] * r[4], -220 + k[0] * r[1] + k[1] * r[5],
                         255 + k[0] * r[2] + k[1] * r[6]};
        const f32* found = nullptr;
        for (const f32* m : knobAt)
            if (std::fabs(m[12] - want.x) < 1e-2f && std::fabs(m[13] - want.y) < 1e-2f &&
                std::fabs(m[14] - want.z) < 1e-2f)
                found = m;
        ASSERT_NE(found, nullptr) << want.x << ", " << want.y;
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(found[axis], r[axis], 1e-4f) << "along the lane";
            // The second axis is scaled to 0.45 and the first left at full length, which makes the
            // knob narrow without shortening it.
            EXPECT_NEAR(found[4 + axis], 0.45f * r[4 + axis], 1e-4f) << "across the lane";
        }
    }
    // With the tuner selected the face is the highlighted one.
    Press(INPUT_UP);
    // Another frame is recorded here, so the matrix pointers gathered above are not to be used any
    // more.
    places = TexturedPlaces(Frame());
    EXPECT_EQ(places.count(82), 1u);
    EXPECT_EQ(places.count(72), 0u);
}
} // namespace
