/*
 * Feeds vis.ini text to the starfield and cloud modes, starts them on a headless device and checks
 * what they load, draw and give back. Settings go in before Start, Start looks textures up by the
 * names read, and Render records into a command list that the tests walk record by record. Texture
 * reference counts before and after Release show who still holds a texture.
 */
#include "pconfigfile.h"
#include "prtclops.h"
#include "prtemitterstandard.h"
#include "visclouds.h"
#include "visparticles.h"

#include "../fixtures/frontend_fakes.h"
#include "mode_inputs.h"
#include "support/render_headless_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class Layers : public qxtest::HeadlessFrame
{
protected:
    void SetUp() override
    {
        HeadlessFrame::SetUp();
        Visualization::SetScreenSize(640, 480);
    }
    // Registers an 8 x 8 texture of opaque white under the name a mode will look up. One reference
    // remains with the test, so the count is 2 while a mode holds it and 1 after Release.
    u32 White(const char* name)
    {
        const u32 handle = fetest::NamedTexture(textures, name, 8, [](u32, u32) { return ~0u; });
        Keep(handle);
        return handle;
    }
    // Collects word 0, the opcode, of each record in the order recorded.
    std::vector<u32> Opcodes(PRTCList* list)
    {
        std::vector<u32> ops;
        for (RTCLWord* r = list->GetFirstOp(); r; r = RTCLNext(r))
            ops.push_back(RTCLArg(r, 0));
        return ops;
    }
    // Gives 0 for a handle that no longer resolves, so a freed texture does not crash the check.
    u32 References(u32 handle) { return textures.Get(handle) ? textures.Get(handle)->refCount : 0; }

    fetest::FakeEngineCore core;
};

TEST_F(Layers, ParticleSlotsComeFromVisIniUpToSixteen)
{
    struct Case
    {
        const char* ini;
        i32 systems;
    };
    // A count of 20 is cut to 16, which leaves sysTex16 without a slot, and -4 becomes 0. Without
    // numSystems the count stays 0, and a sysTex0 line alone fills no slot.
    const Case cases[] = {
        {"[STARFIELD]\nnumSystems=20\nsysTex0=a.rtt\nsysTex15=p.rtt\nsysTex16=q.rtt\n", 16},
        {"[STARFIELD]\nsysTex0=a.rtt\n", 0},
        {"[STARFIELD]\nnumSystems=-4\n", 0},
        {"[STARFIELD]\nnumSystems=2\nsysTex0=a.rtt\n", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ini);
        StarfieldVisualization mode;
        fetest::LoadIni(mode, c.ini);
        EXPECT_EQ(mode.GetSystemCount(), c.systems);
        EXPECT_STREQ(mode.GetSystemTexture(0), c.systems ? "a.rtt" : "");
        EXPECT_STREQ(mode.GetSystemTexture(15), c.systems == 16 ? "p.rtt" : "");
        EXPECT_STREQ(mode.GetSystemTexture(1), "");
    }
}

TEST_F(Layers, ParticleSlotWithoutItsTextureGetsNoEmitter)
{
    const u32 star = White("star.rtt");
    StarfieldVisualization mode;
    // Slot 0 names an unregistered file, slot 1 a good one and slot 2 nothing. The good emitter
    // keeps index 1 and does not move down to fill the gap.
    fetest::LoadIni(mode, "[STARFIELD]\nnumSystems=3\nsysTex0=missing.rtt\nsysTex1=star.rtt\n");
    mode.Start(160, 210, 0, 0, 160, 210);
    EXPECT_EQ(mode.GetEmitter(0), nullptr);
    EXPECT_EQ(mode.GetEmitter(2), nullptr);
    const entityEmitterStandard* emitter = mode.GetEmitter(1);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(References(star), 2u);
    EXPECT_EQ(emitter->GetTextureHandle(), star);
    EXPECT_EQ(emitter->GetTextureSettings()[0], 3u);
    EXPECT_EQ(emitter->GetTextureSettings()[1], 16u);
    EXPECT_FLOAT_EQ(emitter->GetSpriteSettings().u1, 1.0f);
    EXPECT_EQ(emitter->GetRate(), 10);
    EXPECT_FLOAT_EQ(emitter->GetLife(), 20.0f);
    EXPECT_FLOAT_EQ(emitter->GetSpeedMinimum(), 120.0f);
    EXPECT_EQ(emitter->GetApertureShape(), static_cast<u32>(APERTURE_RECTANGLE));
    EXPECT_FLOAT_EQ(emitter->GetApertureHeight(), 1000.0f);
    EXPECT_FLOAT_EQ(emitter->GetBounce(), 0.5f);
    EXPECT_FLOAT_EQ(emitter->GetSizeRange(), 20.0f);
    const PMatrix& m = emitter->GetMatrix();
    EXPECT_FLOAT_EQ(m.m[12], 1200.0f);
    EXPECT_FLOAT_EQ(m.m[14], 1000.0f);
    EXPECT_NEAR(m.m[8], -1.0f, 1e-6f); // particles travel along -x

    PRTCList* list = Begin();
    PRTSpriteQuad quad{};
    mode.Render(&quad, list, viewport);
    std::vector<u32> bound;
    // A 1 in word 3 marks a texture bound by the handle in word 2. A binding made another way is
    // noted as 0, which is how the picture shows up.
    for (RTCLWord* r = list->GetFirstOp(); r; r = RTCLNext(r))
        if (RTCLArg(r, 0) == RTCL_OP_TEXTURE)
            bound.push_back(RTCLArg(r, 3) == 1 ? RTCLArg(r, 2) : 0);
    EXPECT_EQ(bound, (std::vector<u32>{star, 0})); // the star system, then the picture
    Finish();

    mode.Release();
    EXPECT_EQ(mode.GetEmitter(1), nullptr);
    EXPECT_EQ(References(star), 1u);
    EXPECT_NE(mode.GetGameTexture(), nullptr); // kept until the next start
}

TEST_F(Layers, CloudLayersWrapAtTheirTextureSize)
{
    const u32 cloud = White("cloud.rtt");
    CloudsVisualization mode;
    fetest::LoadIni(mode, "[CLOUDS]\ntexture=cloud.rtt\n");
    mode.Start(160, 210, 0, 0, 160, 210);
    EXPECT_EQ(mode.GetCloudTexture(), cloud);
    const u8 alphas[] = {0xFF, 0x80, 0xFF};
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mode.GetLayer(i).quad.colour[3], alphas[i]);
        EXPECT_EQ(mode.GetLayer(i).quad.colour[0], 0x80);
        EXPECT_EQ(mode.GetLayer(i).quad.x1, 640);
    }

    PRTSpriteQuad quad{};
    PRTCList* list = Begin();
    // Layer 0 moves 0.5 texels a frame from 10: 256.0 after 492 frames.
    for (int frame = 0; frame < 492; ++frame)
    {
        // Drops the previous frame's records, so the list compared below holds one frame and not
        // 493.
        viewport->Rewind();
        mode.Render(&quad, list, viewport);
    }
    const CloudsVisualization::Layer& behind = mode.GetLayer(0);
    EXPECT_EQ(behind.position[0], 256.0f);
    // The wrap comes only above 256, so exactly 256.0 is still drawn as 256 to 512. The next step
    // reaches 256.5, which wraps to 0.5 and is cut to 0 in the whole-number quad.
    EXPECT_EQ(behind.quad.u0, 256);
    EXPECT_EQ(behind.quad.u1, 512);
    viewport->Rewind();
    mode.Render(&quad, list, viewport);
    EXPECT_EQ(behind.position[0], 0.5f);
    EXPECT_EQ(behind.quad.u0, 0);
    EXPECT_EQ(behind.quad.u1, 256);
    for (u32 i = 0; i < 3; ++i)
    {
        for (f32 p : mode.GetLayer(i).position)
        {
            EXPECT_GE(p, 0.0f) << i; // layers 1 and 2 rise through 0 in y
            EXPECT_LE(p, 256.0f) << i;
        }
    }
    const std::vector<u32> layer = {RTCL_OP_LOADMAT, RTCL_OP_TEXTURE, RTCL_OP_ALPHA_BLEND};
    // Two cloud layers share one set-up, the picture follows with its own, and the last layer is
    // drawn over it with a third.
    std::vector<u32> expected = layer;
    expected.insert(expected.end(), {RTCL_OP_SPRITELIST, RTCL_OP_SPRITELIST});
    expected.insert(expected.end(), layer.begin(), layer.end()); // the keyed picture
    expected.push_back(RTCL_OP_SPRITELIST);
    expected.insert(expected.end(), layer.begin(), layer.end());
    expected.push_back(RTCL_OP_SPRITELIST);
    EXPECT_EQ(Opcodes(list), expected);
    Finish();

    mode.Release();
    EXPECT_EQ(mode.GetCloudTexture(), 0u);
    EXPECT_EQ(References(cloud), 1u);
}

TEST_F(Layers, CloudsWithoutTheirTextureStillDrawTheLayers)
{
    CloudsVisualization mode;
    fetest::LoadIni(mode, "[CLOUDS]\ntexture=missing.rtt\n");
    mode.Start(160, 210, 0, 0, 160, 210);
    EXPECT_EQ(mode.GetCloudTexture(), 0u);
    PRTCList* list = Begin();
    mode.Render(nullptr, list, viewport);
    // The full frame has 13 records. Without the picture's three set-up records and its sprite
    // list, 5 + 4 = 9 remain.
    EXPECT_EQ(Opcodes(list).size(), 9u); // both steps, no picture without a quad
    Finish();
    mode.Release();
}

} // namespace
