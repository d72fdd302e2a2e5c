// The television's screen: noise pictures in turn on the screen's own shader, the taken
// cartridge's picture after, and nothing written into a shader the room does not own.
#include "tvstatic.h"

#include "prtentitystatic.h"
#include "prtshader.h"
#include "prttexture.h"
#include "roomshader.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// A static entity whose active shader set is given by the test.
class ShadedEntity : public entityStatic
{
public:
    explicit ShadedEntity(PRTShader** shaders, u32 count) : entityStatic(0, 0)
    {
        // The set takes the count first, the reverse of the constructor's parameter order.
        m_activeShaderSet = {count, shaders};
    }
};

class TvStaticTest : public ::testing::Test
{
protected:
    TvStaticTest()
    {
        // RoomOwnShader accepts this name for ROOM_SHADER_SCREEN in the last test; the other tests
        // pass the shader to Init directly, so there the name plays no part.
        screen.name = "tvscreen";
        screen.SetStageCount(1);
        screen.stages[0].units[0].texture = &own;
    }

    // Gives the address of the texture slot, not its content, so each read through it sees what
    // the last call put there.
    PRTTexture** Unit() { return &screen.stages[0].units[0].texture; }

    rttest::FakeTextureManager textures;
    PRTShader screen;
    PRTTexture own;
};

TEST_F(TvStaticTest, WithoutAScreenShaderNothingIsMadeOrShown)
{
    TvStatic tv;
    tv.Init(nullptr);
    EXPECT_EQ(textures.Live(), 0u);
    tv.Update();
    EXPECT_EQ(tv.GetCounter(), 0u);
}

TEST_F(TvStaticTest, TenNoisePicturesTakeTurnsOfGreyTexels)
{
    {
        // The inner block destroys the television before the final checks, which look at what its
        // destructor released and put back.
        TvStatic tv;
        tv.Init(&screen);
        EXPECT_EQ(textures.Live(), 10u);
        std::set<PRTTexture*> shown;
        PRTTexture* first = nullptr;
        for (u32 i = 0; i < 10; ++i)
        {
            tv.Update();
            shown.insert(*Unit());
            if (i == 0)
                first = *Unit();
        }
        EXPECT_EQ(shown.size(), 10u) << "each once";
        // The eleventh update is back at the picture of the first one, so the pictures form a
        // cycle of ten.
        tv.Update();
        EXPECT_EQ(*Unit(), first);

        const PRTTexture* noise = tv.GetNoiseTexture(3);
        ASSERT_NE(noise->m_pixels, nullptr);
        EXPECT_EQ(noise->GetFormat(), static_cast<u32>(RTTEXT_R5G6B5));
        // A log2 width of 7 is 128 texels, which gives the loop below its 128 * 128 bound.
        EXPECT_EQ(noise->GetLog2Width(), 7u);
        std::set<u16> levels;
        const auto* texels = reinterpret_cast<const u16*>(noise->m_pixels);
        for (u32 i = 0; i < 128 * 128; ++i)
        {
            // Red and blue carry the level in 5 bits, green in 6 (the level twice over, its
            // top bit repeated).
            const u16 v = texels[i] & 31;
            // Level 16 for example gives red 16, green 16 << 1 | 16 >> 4 = 33 and blue 16, the
            // texel 0x8430. Level 31 gives green 63, so white is reached exactly.
            EXPECT_EQ(texels[i] >> 11, v) << i;
            EXPECT_EQ((texels[i] >> 5) & 63, v << 1 | v >> 4) << i;
            levels.insert(v);
        }
        EXPECT_EQ(levels.size(), 32u);
    }
    EXPECT_EQ(textures.Live(), 0u);
    EXPECT_EQ(*Unit(), &own) << "the shader gets its own texture back";
}

TEST_F(TvStaticTest, TheTakenCartridgesPictureStays)
{
    TvStatic tv;
    tv.Init(&screen);
    auto* first = static_cast<PRTTexture*>(textures.Create());
    auto* second = static_cast<PRTTexture*>(textures.Create());
    // The picture is passed by its handle, yet the unit must end up with the texture that the
    // handle stands for.
    tv.ShowCartridgePicture(first->handle);
    EXPECT_EQ(*Unit(), first);
    tv.Update();
    EXPECT_EQ(*Unit(), first) << "the noise is off for good";
    EXPECT_EQ(tv.GetState(), TvStatic::STATE_PICTURE);
    // Being in the picture state does not lock the screen: a later cartridge still replaces the
    // one shown.
    tv.ShowCartridgePicture(second->handle);
    EXPECT_EQ(*Unit(), second);
}

TEST_F(TvStaticTest, OnlyAShaderOfItsOwnNameIsHandedOut)
{
    PRTShader shared;
    shared.name = "tvcase";
    PRTShader* shaders[2] = {&shared, &screen};
    ShadedEntity onShared(shaders, 2);
    EXPECT_EQ(RoomOwnShader(&onShared, 0, ROOM_SHADER_SCREEN), nullptr);
    EXPECT_EQ(RoomOwnShader(&onShared, 1, ROOM_SHADER_SCREEN), &screen);
    // The set holds two shaders, so index 2 is the first one past its end and must give null
    // instead of a read beyond the array.
    EXPECT_EQ(RoomOwnShader(&onShared, 2, ROOM_SHADER_SCREEN), nullptr);
    EXPECT_EQ(RoomOwnShader(nullptr, 0, ROOM_SHADER_SCREEN), nullptr);
    PRTShader* none[1] = {nullptr};
    // Here the index is in range but the entry itself is null, so the entry has to be tested
    // before its name is read.
    ShadedEntity empty(none, 1);
    EXPECT_EQ(RoomOwnShader(&empty, 0, ROOM_SHADER_SCREEN), nullptr);
}
} // namespace
