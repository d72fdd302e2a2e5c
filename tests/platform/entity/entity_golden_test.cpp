// Static entities with generated box models, drawn under the camera entity's view and a
// perspective of 90 degrees (near 1, far 10,000), rendered headless and read back.
//
// Expected outlines are worked out from the view and projection alone. The camera at yaw 0
// looks along +y with +x to the right and +z up; at yaw pi/2 it looks along -x with +y to the
// right. For a point at lateral offset s and depth d in front of the eye the perspective's
// w is d x 10000/9999 and the 640 x 480 viewport (aspect 4/3) maps it to
//     column 320 + 480 s / (1.0001 d),   row 240 - 480 h / (1.0001 d)    (h: height offset).
// Pixel centres sit on integer coordinates, so an edge at 200.49 first covers column 201.
// Every box outline below has its edges at least a third of a pixel from a pixel centre.
#include "meshbuilder.h"
#include "pfrustum.h"
#include "pmatrix.h"
#include "prtentitycamera.h"
#include "prtentitystatic.h"
#include "prtphysicsentity.h"
#include "prtshadermanager.h"
#include "prttexture.h"
#include "support/base_tempdir.h"
#include "support/render_headless_frame.h"
#include "system/pdxmodel.h"
#include "system/pdxwresourcemanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using qxtest::Rgb;

const Rgb kClear{128, 128, 128};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};

// The covered pixels of one row (or column) of an outline: first to last inside, the ones
// just before and after outside.
struct Span
{
    const char* what;
    bool row; // true: along row `at`, columns first..last
    int at, first, last;
};

class EntityGolden : public qxtest::HeadlessFrame
{
protected:
    void SetUp() override
    {
        HeadlessFrame::SetUp();
        if (HasFatalFailure())
            return;
        models = std::make_unique<PDXWModelManager>(PDXCreateModel);
        m_savedModels = g_modelManager;
        g_modelManager = models.get();
        shaders = std::make_unique<PRTShaderManager>();

        std::string script;
        const struct
        {
            const char* name;
            u32 colour;
        } kinds[] = {{"red", 0xFFFF0000}, {"blue", 0xFF0000FF}, {"green", 0xFF00FF00}};
        for (const auto& k : kinds)
        {
            ASSERT_TRUE(WriteTexture(dir / (std::string(k.name) + ".rtt"), k.colour));
            script += std::string(k.name) + "\n{\n\t{\n\t\ttexture 0 " + dir / k.name +
                      "\n\t\tcullMode none\n\t}\n}\n";
        }
        ASSERT_TRUE(dir.Write("boxes.ash", script));
        proj.SetPerspective(std::numbers::pi_v<f32> / 2, viewport->GetAspect(), 1.0f, 10000.0f);
    }
    void TearDown() override
    {
        entities.clear();
        shaders.reset();
        g_modelManager = m_savedModels;
        models.reset();
        HeadlessFrame::TearDown();
    }

    static bool WriteTexture(const std::string& path, u32 colour)
    {
        PRTTexture t;
        t.Create(RTTEXT_A8R8G8B8, 0, 8, 8, true);
        for (u32 i = 0; i < 64; ++i)
            std::memcpy(t.m_pixels + 4 * i, &colour, 4);
        return t.SaveFile(path.c_str());
    }

    // A box from -half to +half on each axis in the model's frame, in one colour, placed at
    // `at` by a static entity.
    entityStatic& AddBox(const char* colour, f32 half, PVec3 at)
    {
        const std::string path =
            dir / (std::string(colour) + std::to_string(entities.size()) + ".rtm");
        MeshBuilder mesh;
        mesh.SetMaterial(colour);
        mesh.Box({-half, -half, -half}, {half, half, half});
        EXPECT_TRUE(mesh.Save(path, dir / "boxes.ash"));
        auto box = std::make_unique<entityStatic>(static_cast<u32>(entities.size()), 0);
        EXPECT_TRUE(box->SetModel(path.c_str()));
        EXPECT_NE(box->GetActiveShaderSet().shaders, nullptr);
        box->SetNextPosition(at);
        box->Update(0.0f);
        entities.push_back(std::move(box));
        return *entities.back();
    }

    // Each entity with its own shaders, or with the texture of `texture` when given.
    void Draw(entityCamera& camera, u32 texture = 0)
    {
        Begin();
        viewport->SetProjectionMatrix(&proj, false, true);
        viewport->SetViewMatrix(&camera.GetMatrix(), false, true);
        for (const auto& e : entities)
            if (texture != 0)
                e->RenderWithTexture(viewport, texture);
            else
                e->Render(viewport);
        Finish();
    }

    void ExpectSpans(const std::vector<Span>& spans, Rgb inside)
    {
        for (const Span& s : spans)
        {
            auto at = [&](int i) { return s.row ? At(i, s.at) : At(s.at, i); };
            SCOPED_TRACE(std::string(s.what) + (s.row ? " row " : " column ") +
                         std::to_string(s.at));
            EXPECT_TRUE(qxtest::Near(at(s.first - 1), kClear)) << s.first - 1 << at(s.first - 1);
            EXPECT_TRUE(qxtest::Near(at(s.first), inside)) << s.first << at(s.first);
            EXPECT_TRUE(qxtest::Near(at((s.first + s.last) / 2), inside));
            EXPECT_TRUE(qxtest::Near(at(s.last), inside)) << s.last << at(s.last);
            EXPECT_TRUE(qxtest::Near(at(s.last + 1), kClear)) << s.last + 1 << at(s.last + 1);
        }
    }

    qxtest::TempDir dir;
    std::unique_ptr<PDXWModelManager> models;
    std::unique_ptr<PRTShaderManager> shaders;
    std::vector<std::unique_ptr<entityStatic>> entities;
    PMatrix proj;

private:
    PRTResourceManager* m_savedModels = nullptr;
};

// Box A (red) straight ahead of the eye at yaw 0; box B (blue) to its left and back, straight
// ahead once the camera has turned a quarter to the left. Both are 50 wide with their near
// faces 100 from the eye; each covers the axis of its view, so its outline is its near face:
// A: x -24.9..25.1 -> columns 200.49..440.47; z 25.1..-24.9 -> rows 119.53..359.51.
// B after the turn: y -4.9..45.1 to the right -> columns 296.48..536.46, the same rows.
TEST_F(EntityGolden, CameraQuarterTurnBringsTheBoxOnItsLeftIntoView)
{
    const PVec3 eye{10, -200, 30};
    entityStatic& a = AddBox("red", 25, {eye.x + 0.1f, eye.y + 125, eye.z + 0.1f});
    entityStatic& b = AddBox("blue", 25, {eye.x - 125, eye.y + 20.1f, eye.z + 0.1f});

    entityCamera camera(0, 0);
    camera.SetNextPosition(eye);
    camera.SetRotation(0, 0, 0);
    camera.Update(0.0f);
    EXPECT_TRUE(a.TestPlanes(camera.GetFrustum(), true));
    EXPECT_FALSE(b.TestPlanes(camera.GetFrustum(), true));
    Draw(camera);
    ExpectSpans({{"A", true, 240, 201, 440}, {"A", false, 320, 120, 359}}, kRed);
    ExpectSpans({{"A", true, 125, 201, 440}, {"A", false, 205, 120, 359}}, kRed);
    ExpectSpans({{"A", true, 355, 201, 440}, {"A", false, 436, 120, 359}}, kRed);

    camera.SetRotation(0, 0, std::numbers::pi_v<f32> / 2);
    camera.Update(0.0f);
    EXPECT_FALSE(a.TestPlanes(camera.GetFrustum(), true));
    EXPECT_TRUE(b.TestPlanes(camera.GetFrustum(), true));
    Draw(camera);
    ExpectSpans({{"B", true, 240, 297, 536}, {"B", false, 320, 120, 359}}, kBlue);
    ExpectSpans({{"B", true, 125, 297, 536}, {"B", false, 530, 120, 359}}, kBlue);
    // Nothing of A is left: the left half of the picture is clear.
    for (int x = 0; x < 296; x += 15)
        for (int y = 0; y < 480; y += 15)
            ASSERT_TRUE(qxtest::Near(At(x, y), kClear)) << x << ", " << y << At(x, y);
}

// Three boxes 10 wide with their centres at height 20, seen from (0, -200, -0.5) at yaw 0:
// one left at rest, one falling for 4 steps of 0.5 under gravity (0, 0, -10), which takes it
// down 2.5 + 5 + 7.5 + 10 = 25, and one that lands on the floor plane z = 2.5 in its third
// step and is held there by the floor contact, its centre at 7.5. Off the axis a box shows
// its side faces, so its edge nearer the centre of the picture is that of its far face:
//   rest:  x -35.3..-25.3, z 15..25 (from the eye 15.5..25.5), depth 100..110:
//          columns 150.58..209.61, rows 117.61..172.37;
//   fell:  x -5.3..4.7, z -10..0 (-9.5..0.5), depth 100..110:
//          columns 294.56..342.56, rows 237.60..285.60;
//   floor: x 26..36, z 2.5..12.5 (3..13), depth 105..115:
//          columns 428.51..484.55, rows 180.58..227.48.
// The rows and columns checked lie inside both the near and the far face.
TEST_F(EntityGolden, PhysicsStepsPlaceTheFallingAndTheLandedBoxes)
{
    entityStatic& rest = AddBox("red", 5, {-30.3f, -95, 20});
    entityStatic& fell = AddBox("blue", 5, {-0.3f, -95, 20});
    entityStatic& landed = AddBox("green", 5, {31, -90, 20});
    const PPlane floor{0, 0, 1, -2.5f};
    for (entityStatic* box : {&fell, &landed})
        box->SetGravity({0, 0, -10});
    for (int step = 0; step < 4; ++step)
        for (const auto& box : entities)
        {
            box->UpdateVelocity(0.5f);
            box->Integrate(0.5f);
            const PVec3 at = box->GetPosition(), move = box->GetDisplacement();
            const PVec3 next{at.x + move.x, at.y + move.y, at.z + move.z};
            if (box.get() == &landed && next.z - 5 < -floor.d)
            {
                PRTContact contact;
                contact.kind = 1;
                contact.point = {next.x, next.y, -floor.d + 5};
                contact.plane = &floor;
                box->Collide(contact);
            }
            box->Update(0.5f);
        }
    EXPECT_FLOAT_EQ(rest.GetPosition().z, 20.0f);
    EXPECT_FLOAT_EQ(fell.GetPosition().z, -5.0f);
    EXPECT_FLOAT_EQ(landed.GetPosition().z, 7.5f);
    EXPECT_FLOAT_EQ(landed.GetVelocity().z, 0.0f);

    entityCamera camera(0, 0);
    camera.SetNextPosition(0, -200, -0.5f);
    camera.Update(0.0f);
    Draw(camera);
    ExpectSpans({{"rest", true, 147, 151, 209}, {"rest", false, 182, 118, 172}}, kRed);
    ExpectSpans({{"fell", true, 260, 295, 342}, {"fell", false, 320, 238, 285}}, kBlue);
    ExpectSpans({{"floor", true, 206, 429, 484}, {"floor", false, 455, 181, 227}}, kGreen);
}

// The box ahead of the first test drawn with a picture in place of its shaders. The face
// towards the eye runs u from 0 on its left edge to 1 on its right and v from 0 on its lower
// edge to 1 on its upper; v 0 is the picture's last memory row. So the picture shows upright:
// red top left, green top right, blue bottom left, white bottom right. Its back face, drawn
// mirrored, would swap the sides.
TEST_F(EntityGolden, RenderWithTextureShowsThePictureUpright)
{
    const PVec3 eye{10, -200, 30};
    AddBox("green", 25, {eye.x + 0.1f, eye.y + 125, eye.z + 0.1f});
    entityCamera camera(0, 0);
    camera.SetNextPosition(eye);
    camera.Update(0.0f);
    Draw(camera, Quadrants()->handle);
    // Quadrant centres of columns 201..440 and rows 120..359.
    EXPECT_TRUE(qxtest::Near(At(260, 180), kRed)) << At(260, 180);
    EXPECT_TRUE(qxtest::Near(At(380, 180), kGreen)) << At(380, 180);
    EXPECT_TRUE(qxtest::Near(At(260, 300), kBlue)) << At(260, 300);
    EXPECT_TRUE(qxtest::Near(At(380, 300), {255, 255, 255})) << At(380, 300);
    EXPECT_TRUE(qxtest::Near(At(200, 240), kClear));
    EXPECT_FALSE(qxtest::Near(At(201, 240), kClear));
    EXPECT_FALSE(qxtest::Near(At(440, 240), kClear));
    EXPECT_TRUE(qxtest::Near(At(441, 240), kClear));
}
} // namespace
