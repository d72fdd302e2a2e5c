// The television's screen: ten noise pictures shown in turn until a cartridge is taken, then
// that cartridge's picture, put into the first texture stage of the screen's own shader.
#pragma once

#include "ptypes.h"

class PRTShader;
class PRTTexture;

class TvStatic
{
public:
    // Grey level 0 to 31 as an R5G6B5 texel.
    static constexpr u16 NoiseTexel(u32 level)
    {
        return static_cast<u16>(level << 11 | level << 6 | (level >> 4) << 5 | level);
    }

    static constexpr u32 STATE_NOISE = 0x1;
    static constexpr u32 STATE_PICTURE = 0x2;
    static constexpr u32 NOISE_TEXTURES = 10;
    static constexpr u32 NOISE_SIZE = 128;

    TvStatic() = default;
    TvStatic(const TvStatic&) = delete;
    TvStatic& operator=(const TvStatic&) = delete;
    // Gives the shader its own texture back and destroys the noise textures.
    virtual ~TvStatic();

    // The screen's shader, or null; with one, the noise textures are made and shown.
    bool Init(PRTShader* material);
    // The next noise picture while the noise is on.
    i32 Update();
    // The texture of the cartridge's picture handle from now on; nothing without a shader.
    void ShowCartridgePicture(u32 pictureHandle);

    u32 GetState() const { return m_state; }
    u32 GetCounter() const { return m_counter; }
    PRTTexture* GetNoiseTexture(u32 index) const
    {
        return index < NOISE_TEXTURES ? m_noise[index] : nullptr;
    }

private:
    // The first unit of the first stage, null without one.
    PRTTexture** ScreenUnit() const;

    u32 m_state = 0;
    u32 m_counter = 0;
    PRTShader* m_material = nullptr;
    PRTTexture* m_original = nullptr;
    PRTTexture* m_noise[NOISE_TEXTURES] = {};
};
