// The picture, sprite and cube modes: what they record, how they move and their clear flags.
#include "prand.h"
#include "prtclops.h"
#include "prttexture.h"
#include "viscube.h"
#include "vismodes.h"
#include "vismotionblur.h"
#include "vismultiscreen.h"
#include "vispsychedelic.h"
#include "visricochet.h"
#include "visvhold.h"

#include "../fixtures/frontend_fakes.h"
#include "mode_steps.h"
#include "support/render_headless_frame.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Steps = std::vector<std::string>;

// Joins step lists in order, so that an expected recording can have the fade steps placed between
// a mode's own steps.
Steps Join(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const Steps& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Runs the modes against a fake device and texture manager, so a test reads the recorded commands
// and the live texture count without drawing.
class Screens : public ::testing::Test
{
protected:
    void SetUp() override { Visualization::SetScreenSize(640, 480); }

    // A fresh frame list.
    PRTCList* List()
    {
        auto* list = m_device.viewport.GetCurrentList();
        // Rewinding empties the list, so Recorded and Sprite see the latest frame only.
        list->Rewind();
        return list;
    }
    Steps Recorded() { return fetest::Steps(*m_device.viewport.GetCurrentList()); }
    // Finds the quad of the sprite list at this position, counting sprite lists only, and gives
    // null when there are fewer. In a frame that starts with a fade, 0 is the fade quad and 1 is
    // the picture.
    const PRTSpriteQuad* Sprite(u32 which = 0)
    {
        u32 seen = 0;
        for (RTCLWord* r = m_device.viewport.GetCurrentList()->GetFirstOp(); r; r = RTCLNext(r))
        {
            if (RTCLArg(r, 0) == RTCL_OP_SPRITELIST && seen++ == which)
                return RTCLPtr<const PRTSpriteQuad>(r, 2);
        }
        return nullptr;
    }
    // One frame of the mode at the engine's next frame.
    void Frame(Visualization& mode, const PRTSpriteQuad* quad)
    {
        // The engine frame moves on before the timer is updated, so the mode sees time pass in
        // each call.
        ++m_core.frames;
        mode.UpdateTimer();
        mode.Render(quad, List(), &m_device.viewport);
    }

    fetest::FakeEngineCore m_core;
    fetest::FakeRenderDevice m_device;
    rttest::FakeTextureManager m_textures;
    // The picture quad of a 160 x 210 frame, as the application gives it.
    PRTSpriteQuad m_quad = {160, 30, 480, 450, 8, 210, 160, 0, {0xFF, 0xFF, 0xFF, 0xFF}};
};

TEST_F(Screens, FactoryMakesTheModesAndTheTrailModesKeepThePictureWhilePlayed)
{
    struct Case
    {
        u32 index;
        const char* name;
        bool keepsPicture;
    };
    // The flags are set to 7 before Start, so a mode that leaves them alone still shows 7 at the
    // end. The trail modes set 2 when they start, and their Release sets 3 instead of putting the
    // earlier 7 back.
    const Case cases[] = {
        {1, "CUBE", true},    {2, "RICOCHET", true},      {3, "WHIRL", true},
        {4, "BUNGEE", true},  {5, "TILT", true},          {6, "MOTION BLUR", true},
        {12, "VHOLD", false}, {13, "MULTISCREEN", false}, {14, "PSYCHEDELIC", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Visualization> mode(CreateVisualization(c.index));
        ASSERT_NE(mode, nullptr);
        EXPECT_STREQ(mode->GetName(), c.name);
        m_device.viewport.SetClearFlags(7);
        mode->Start(160, 210, 8, 0, 160, 210);
        EXPECT_EQ(m_device.viewport.GetClearFlags(), c.keepsPicture ? 2u : 7u);
        mode->Release();
        EXPECT_EQ(m_device.viewport.GetClearFlags(), c.keepsPicture ? 3u : 7u);
        // Release has to give back each texture made by Start, or the count would carry over into
        // the next case.
        EXPECT_EQ(m_textures.Live(), 0u);
    }
}

TEST_F(Screens, RicochetStartsInsideTheScreenAndNeverWrapsPastAnEdge)
{
    RicochetVisualization mode;
    for (u32 seed = 1; seed <= 300; ++seed)
    {
        PSeedRand(seed);
        mode.Start(160, 210, 8, 0, 160, 210);
        ASSERT_GE(mode.GetX(), 0.0f);
        // The sprite is 332 pixels on a side, which leaves 640 - 332 = 308 across and 480 - 332 =
        // 148 down for its corner.
        ASSERT_LE(mode.GetX(), 308.0f);
        ASSERT_GE(mode.GetY(), 0.0f);
        ASSERT_LE(mode.GetY(), 148.0f);
        const f32 length = std::hypot(mode.GetDirectionX(), mode.GetDirectionY());
        ASSERT_NEAR(length, 1.0f, 1e-5f) << seed;
    }
    // A bounce can carry the sprite up to a step past the edge before it turns; its screen
    // quad must stay on the screen's side of 0 then.
    bool pastAnEdge = false;
    for (u32 seed = 1; seed <= 20; ++seed)
    {
        PSeedRand(seed);
        mode.Start(160, 210, 8, 0, 160, 210);
        for (int i = 0; i < 4000; ++i)
        {
            Frame(mode, &m_quad);
            const PRTSpriteQuad* sprite = Sprite(1);
            ASSERT_NE(sprite, nullptr);
            // Only a position of -1 or less counts, because a value between -1 and 0 would be cut
            // to 0 in a whole-number quad anyway. Without such a frame the limits below would not
            // have tested the case.
            pastAnEdge |= mode.GetX() <= -1.0f || mode.GetY() <= -1.0f;
            // The quad's coordinates are unsigned 16-bit, so a -1 stored as it is would become
            // 65535 and fail here. The extra 2 leaves room for the step past the far edge.
            ASSERT_LE(sprite->x0, 640 - 332 + 2) << i;
            ASSERT_LE(sprite->y0, 480 - 332 + 2) << i;
            // The size is an upper limit only, since a quad held at 0 may come out narrower than
            // 332.
            ASSERT_LE(sprite->x1 - sprite->x0, 332) << i;
            ASSERT_LE(sprite->y1 - sprite->y0, 332) << i;
        }
    }
    EXPECT_TRUE(pastAnEdge);

    // After the fade, the picture is drawn with point sampling and its own blend. The last two
    // steps put linear filtering and blend 2 1 back for whatever is drawn next.
    const Steps expected =
        Join({{"world"},
              fetest::FadeSteps(),
              {"texture", "point", "blend 2 2", "sprites 1", "linear", "blend 2 1"}});
    EXPECT_EQ(Recorded(), expected);
    const PRTSpriteQuad* sprite = Sprite(1);
    EXPECT_EQ(std::vector<u8>(sprite->colour, sprite->colour + 4), std::vector<u8>(4, 0xC4));
    EXPECT_EQ(sprite->u0, m_quad.u0);
    EXPECT_EQ(sprite->v1, m_quad.v1);
    // Without a picture not even the fade is recorded.
    mode.Render(nullptr, List(), &m_device.viewport);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(Screens, MotionBlurDrawsNothingVisibleFirstThenATintedTrail)
{
    MotionBlurVisualization mode;
    // The second game shows that Start brings the invisible first frame back, and that it does not
    // happen only once per object.
    for (int game = 0; game < 2; ++game)
    {
        mode.Start(160, 210, 8, 0, 160, 210);
        Frame(mode, &m_quad);
        // The first frame records one sprite with all four colour bytes 0 and no fade. The texture
        // and the tint come with the second frame.
        EXPECT_EQ(Recorded(), (Steps{"world", "blend 1 2", "sprites 1"}));
        EXPECT_EQ(std::vector<u8>(Sprite()->colour, Sprite()->colour + 4), std::vector<u8>(4, 0));
        for (int i = 0; i < 2; ++i)
        {
            Frame(mode, &m_quad);
            const Steps expected =
                Join({{"world"},
                      fetest::FadeSteps(),
                      {"texture", "point", "blend 2 5", "sprites 1", "linear", "blend 2 1"}});
            EXPECT_EQ(Recorded(), expected);
            const PRTSpriteQuad* sprite = Sprite(1);
            EXPECT_EQ(std::vector<u8>(sprite->colour, sprite->colour + 4),
                      (std::vector<u8>{0x90, 0x90, 0x90, 0x80}));
            EXPECT_EQ(sprite->x1, m_quad.x1);
        }
        mode.Release();
    }
    mode.Render(nullptr, List(), &m_device.viewport);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(Screens, VholdRollsThroughTheTextureInStepsOfFourNowAndThen)
{
    VholdVisualization mode;
    mode.Start(160, 210, 8, 0, 160, 210);
    PSeedRand(7);
    // The first frames wait for a roll; the picture stays put meanwhile.
    int waited = 0;
    // The limit of 100000 frames ends the test if no roll ever starts.
    while (mode.GetRollOffset() == 0 && waited < 100000)
    {
        Frame(mode, &m_quad);
        // A frame is drawn with the current offset and moves it on afterwards, so the frame in
        // which the offset becomes 1 still shows the picture at 0.
        ASSERT_EQ(Sprite()->v1, 0);
        ASSERT_EQ(Sprite()->v0, 210);
        ++waited;
    }
    ASSERT_EQ(mode.GetRollOffset(), 1);
    // A roll draws the offsets 1, 5, 9 and so on up to 257, which is 65 frames, and then returns
    // to 0. Both v coordinates shift by the same amount, so the picture keeps its height of 210.
    for (int offset = 1; offset <= 257; offset += 4)
    {
        Frame(mode, &m_quad);
        ASSERT_EQ(Sprite()->v1, offset);
        ASSERT_EQ(Sprite()->v0, 210 + offset);
        EXPECT_EQ(Sprite()->u0, m_quad.u0);
    }
    EXPECT_EQ(mode.GetRollOffset(), 0);
    EXPECT_EQ(Recorded(), (Steps{"world", "texture", "point", "blend 2 1", "sprites 1", "linear"}));

    // About one roll in every 500 waiting frames.
    int rolls = 0;
    for (int i = 0; i < 60000; ++i)
    {
        const bool waiting = mode.GetRollOffset() == 0;
        Frame(mode, &m_quad);
        // A roll is counted once, in the frame that takes the offset from 0 to 1.
        rolls += waiting && mode.GetRollOffset() == 1;
    }
    // One cycle is about 500 waiting frames and 65 rolling ones, so 60000 frames give about 106
    // rolls. The wide limits leave room for chance.
    EXPECT_GT(rolls, 60);
    EXPECT_LT(rolls, 150);
}

TEST_F(Screens, MultiscreenCollapsesAScreenInNineFramesAndReopensIt)
{
    MultiscreenVisualization mode;
    // The alpha of 0x80 differs from the other colour bytes, so the check on the last quarter
    // shows that the colour is passed on.
    const PRTSpriteQuad full = {0, 0, 640, 480, 8, 210, 160, 0, {0xFF, 0xFF, 0xFF, 0x80}};
    m_core.frames = 5000;
    mode.Start(160, 210, 8, 0, 160, 210);
    std::vector<f32> first;
    for (u32 i = 0; i < MultiscreenVisualization::SCREENS; ++i)
    {
        EXPECT_EQ(mode.GetScale(i), 1.0f);
        EXPECT_GE(mode.GetEventTime(i), 5.0f);
        EXPECT_LE(mode.GetEventTime(i), 14.0f);
        first.push_back(mode.GetEventTime(i));
    }
    // A different seed is set before the second Start and the times still match. They depend on
    // the engine frame, not on the state the random source was left in.
    PSeedRand(99);
    mode.Start(160, 210, 8, 0, 160, 210); // the same engine frame draws the same times
    for (u32 i = 0; i < MultiscreenVisualization::SCREENS; ++i)
        EXPECT_EQ(mode.GetEventTime(i), first[i]);

    mode.ResetTimer();
    Frame(mode, &full);
    EXPECT_EQ(Recorded(), (Steps{"world", "texture", "point", "blend 2 1", "sprites 4", "linear"}));
    // The quarters of a full-screen quad, moved in by 16.
    const PRTSpriteQuad* s = mode.GetSprites();
    // Each quarter is 320 x 240. The first runs from 16 to 336 across and 16 to 256 down, and the
    // last starts where it ends and reaches past the screen to 656 and 496.
    EXPECT_EQ((std::vector<u16>{s[0].x0, s[0].y0, s[0].x1, s[0].y1}),
              (std::vector<u16>{16, 16, 336, 256}));
    EXPECT_EQ((std::vector<u16>{s[3].x0, s[3].y0, s[3].x1, s[3].y1}),
              (std::vector<u16>{336, 256, 656, 496}));
    EXPECT_EQ(s[3].u1, full.u1);
    EXPECT_EQ(s[3].colour[3], 0x80);

    // Screen 0 starts to collapse in the first frame past its time.
    while (mode.GetScale(0) == 1.0f)
    {
        // The allowance of 0.02 seconds is a little more than one frame at 60 a second, so a
        // collapse that starts late fails here and the loop cannot run on.
        ASSERT_LE(mode.GetSeconds(), first[0] + 0.02f);
        Frame(mode, &full);
    }
    // The first frame already takes a tenth off. The quad shrinks about its own middle, 16 + 120 =
    // 136, and half its height is now 120 * 0.9 = 108, so y runs from 28 to 244.
    EXPECT_FLOAT_EQ(mode.GetScale(0), 0.9f);
    EXPECT_NEAR(s[0].y0, 136 - 108, 1);
    EXPECT_NEAR(s[0].y1, 136 + 108, 1);
    int frames = 0;
    while (mode.GetScale(0) > 0.0f && frames < 20)
    {
        Frame(mode, &full);
        ++frames;
    }
    // The remaining 0.9 goes in steps of 0.1, so the screen is shut after nine more frames.
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(s[0].y0, s[0].y1);
    const f32 closed = mode.GetSeconds();
    // Closing draws a new event time at most 2 seconds ahead. When it passes, the screen is back
    // at full size in a single frame, and the next collapse is at most 29 seconds away.
    EXPECT_GE(mode.GetEventTime(0), closed);
    EXPECT_LE(mode.GetEventTime(0), closed + 2.0f);
    while (mode.GetScale(0) == 0.0f)
        Frame(mode, &full);
    EXPECT_EQ(mode.GetScale(0), 1.0f);
    EXPECT_LE(mode.GetEventTime(0), mode.GetSeconds() + 29.0f);
}

TEST_F(Screens, PsychedelicMultipliesThePictureByAFieldThatChangesSlowly)
{
    PsychedelicVisualization mode;
    PSeedRand(3);
    mode.Start(160, 210, 8, 0, 160, 210);
    PRTTexture* field = mode.GetColourTexture();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetFormat(), static_cast<u32>(RTTEXT_A8R8G8B8));
    // Start makes two textures, the game picture and the colour field, and Release has to free
    // both.
    EXPECT_EQ(m_textures.Live(), 2u);
    constexpr int cells = PsychedelicVisualization::GRID * PsychedelicVisualization::GRID;
    for (int i = 0; i < cells; ++i)
        ASSERT_EQ(mode.GetPixels()[i], 0xFFFFFFFFu);

    // Every channel starts from 0 and moves at most 0.05 (13 steps of 255) a frame.
    std::vector<u32> before(cells, 0xFFFFFFFF);
    bool changed = false;
    for (int frame = 0; frame < 200; ++frame)
    {
        // Every other frame has no quad, so the limit on the change is checked both with and
        // without a picture.
        Frame(mode, frame % 2 ? &m_quad : nullptr);
        for (int i = 0; i < cells; ++i)
        {
            const u32 now = mode.GetPixels()[i];
            // Alpha stays at 0xFF throughout; only the three colour channels move.
            ASSERT_EQ(now >> 24, 0xFFu);
            for (int shift : {0, 8, 16})
            {
                const int a = (before[i] >> shift) & 0xFF, b = (now >> shift) & 0xFF;
                ASSERT_LE(std::abs(a - b), 13) << frame << " " << i;
            }
            changed |= now != before[i];
            before[i] = now;
        }
    }
    EXPECT_TRUE(changed);

    Frame(mode, nullptr);
    // The field is uploaded even when there is no picture to draw it over.
    EXPECT_EQ(Recorded(), (Steps{"upload"}));
    RTCLWord* upload = m_device.Find(RTCL_OP_TEXTURE_UPDATE);
    EXPECT_EQ(RTCLPtr<PRTTexture>(upload, 2), field);
    EXPECT_EQ(RTCLArg(upload, 3), 16u);
    // The record points at the mode's own pixel array, so that array has to stay in place until
    // the list has been run.
    EXPECT_EQ(RTCLPtr<const u32>(upload, 5), mode.GetPixels());

    Frame(mode, &m_quad);
    EXPECT_EQ(Recorded(), (Steps{"upload", "world", "texture", "point", "blend 2 1", "sprites 1",
                                 "linear", "texture", "blend 1 3", "sprites 1"}));
    // The picture is recorded with the caller's own quad and not a copy, so the quad must outlive
    // the recording.
    EXPECT_EQ(Sprite(0), &m_quad);
    const PRTSpriteQuad* over = Sprite(1);
    // The second sprite covers the same screen area as the picture, but its texture coordinates
    // run from 1 to 16 over the field instead of over the game frame.
    EXPECT_EQ((std::vector<u16>{over->x0, over->y1, over->u0, over->v0, over->u1, over->v1}),
              (std::vector<u16>{160, 450, 1, 1, 16, 16}));
    std::vector<PRTTexture*> bound;
    for (RTCLWord* r = m_device.viewport.GetCurrentList()->GetFirstOp(); r; r = RTCLNext(r))
    {
        if (RTCLArg(r, 0) == RTCL_OP_TEXTURE)
            bound.push_back(RTCLPtr<PRTTexture>(r, 4));
    }
    // The order matters: the picture goes down first, and the field is then blended over it with
    // blend 1 3.
    EXPECT_EQ(bound, (std::vector<PRTTexture*>{mode.GetGameTexture(), field}));

    mode.Release();
    EXPECT_EQ(mode.GetColourTexture(), nullptr);
    EXPECT_EQ(m_textures.Live(), 0u);
}

// CUBE's mesh lives in the buffer pool of a real device; its recording goes to a fake one.
class Cube : public qxtest::HeadlessFrame
{
protected:
    fetest::FakeEngineCore m_core;
    fetest::FakeRenderDevice m_fake;
};

TEST_F(Cube, SixOutwardFacesShowTheWindowAndTheMeshIsDrawnLit)
{
    CubeVisualization mode;
    mode.Start(160, 210, 8, 0, 160, 210);
    const VisMesh& mesh = mode.GetMesh();
    ASSERT_TRUE(mesh.IsBuilt());
    EXPECT_EQ(mesh.GetVertexCount(), 24u);
    auto* v = static_cast<const visdraw::MeshVertex*>(
        g_bufferPool->LockVertexBuffer(mesh.GetVertexBuffer(), 0, 0));
    ASSERT_NE(v, nullptr);
    // The data is copied while the buffer is locked, because the pointer must not be used after
    // the unlock. Each face has four vertices of its own, 6 * 4 = 24, since the faces meeting at a
    // corner need different normals.
    std::vector<visdraw::MeshVertex> vertices(v, v + 24);
    g_bufferPool->UnlockVertexBuffer(mesh.GetVertexBuffer());
    auto* ix = static_cast<const u16*>(g_bufferPool->LockIndexBuffer(mesh.GetIndexBuffer()));
    ASSERT_NE(ix, nullptr);
    std::vector<u16> indices(ix, ix + 36);
    g_bufferPool->UnlockIndexBuffer(mesh.GetIndexBuffer());

    // The window's left and top move in by one texel and are divided by 255, giving 9 / 255 and 1
    // / 255. Right and bottom are 160 and 210 divided by 257.
    const f32 s0 = 9 / 255.0f, t0 = 1 / 255.0f, s1 = 160 / 257.0f, t1 = 210 / 257.0f;
    int windingSign = 0;
    for (int f = 0; f < 6; ++f)
    {
        SCOPED_TRACE(f);
        const int b = 4 * f;
        const std::vector<u16> even = {u16(b), u16(b + 1), u16(b + 2),
                                       u16(b), u16(b + 2), u16(b + 3)};
        // Odd faces list the same two triangles in reverse order, which keeps their winding in
        // line with the even faces when seen from outside.
        const std::vector<u16> odd = {u16(b + 2), u16(b + 1), u16(b),
                                      u16(b + 3), u16(b + 2), u16(b)};
        EXPECT_EQ(std::vector<u16>(indices.begin() + 6 * f, indices.begin() + 6 * f + 6),
                  f % 2 == 0 ? even : odd);
        int corners = 0;
        for (int k = 0; k < 4; ++k)
        {
            const visdraw::MeshVertex& p = vertices[b + k];
            const f32 pos[3] = {p.x, p.y, p.z}, normal[3] = {p.nx, p.ny, p.nz};
            for (int axis = 0; axis < 3; ++axis)
            {
                // The cube is centred on the origin, with sides of 90.
                EXPECT_EQ(std::abs(pos[axis]), 45.0f);
                // The normal points out of the face, along its own axis.
                if (normal[axis] != 0.0f)
                {
                    EXPECT_EQ(pos[axis], 45.0f * normal[axis]);
                }
            }
            EXPECT_TRUE(p.u == s0 || p.u == s1);
            EXPECT_TRUE(p.v == t0 || p.v == t1);
            // Each texture corner has its own bit: u gives 2 and v gives 1, so the right edge at
            // t0 sets bit 2. All four bits are set only if the face uses each corner exactly once.
            corners |= 1 << ((p.u == s1) * 2 + (p.v == t1));
        }
        EXPECT_EQ(corners, 0xF);
        // Seen from outside, every triangle turns the same way.
        for (int t = 0; t < 2; ++t)
        {
            const visdraw::MeshVertex& a = vertices[indices[6 * f + 3 * t]];
            const visdraw::MeshVertex& p = vertices[indices[6 * f + 3 * t + 1]];
            const visdraw::MeshVertex& q = vertices[indices[6 * f + 3 * t + 2]];
            const f32 e1[3] = {p.x - a.x, p.y - a.y, p.z - a.z};
            const f32 e2[3] = {q.x - a.x, q.y - a.y, q.z - a.z};
            const f32 cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                  e1[0] * e2[1] - e1[1] * e2[0]};
            // The cross product of two edges points to one side of the triangle, and its sign
            // against the outward normal tells which way the triangle turns.
            const f32 dot = cross[0] * a.nx + cross[1] * a.ny + cross[2] * a.nz;
            const int sign = dot > 0 ? 1 : -1;
            // The first triangle sets the direction and the other eleven must agree with it.
            // Either direction is accepted as long as all are the same.
            if (windingSign == 0)
                windingSign = sign;
            EXPECT_EQ(sign, windingSign);
        }
    }

    const RoomLight& light = mode.GetLight();
    // The light is read as plain floats by position, so moving or adding a field in RoomLight
    // shifts the indices used here.
    const f32* words = reinterpret_cast<const f32*>(&light);
    const std::vector<f32> expected = {0.3f, 0.3f, 0.3f, 0, 1, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<f32>(words, words + 12), expected);
    EXPECT_EQ((std::vector<f32>{words[16], words[17], words[20], words[21], words[24], words[25]}),
              (std::vector<f32>{1, 0, 1, 0, 0.5f, 0}));

    auto* list = m_fake.viewport.GetCurrentList();
    const PRTSpriteQuad quad{};
    mode.Render(&quad, list, &m_fake.viewport);
    const Steps steps =
        Join({{"view"},
              fetest::FadeSteps(),
              {"world", "depth off", "lighting on", "light", "texture", "blend 2 1", "indices",
               "vertices 24", "triangles 12", "depth on", "lighting off"}});
    EXPECT_EQ(fetest::Steps(*list), steps);
    EXPECT_FLOAT_EQ(mode.GetAngle(), 0.005f);

    // The turn goes on across games; the buffers go back to the pool at release.
    const u32 vb = mesh.GetVertexBuffer(), ib = mesh.GetIndexBuffer();
    mode.Release();
    EXPECT_EQ(g_bufferPool->GetVertexBuffer(vb), nullptr);
    EXPECT_EQ(g_bufferPool->GetIndexBuffer(ib), nullptr);
    mode.Start(160, 210, 8, 0, 160, 210);
    list->Rewind();
    mode.Render(&quad, list, &m_fake.viewport);
    // Each frame turns the cube by 0.005. Release and Start leave the angle alone, so the first
    // frame of the second game reaches 0.01.
    EXPECT_FLOAT_EQ(mode.GetAngle(), 0.01f);
    mode.Release();
}
} // namespace
