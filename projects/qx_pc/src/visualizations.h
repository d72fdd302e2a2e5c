// Gameplay modes: the base class, itself the plain mode CLASSIC, which turns each emulated frame
// of palette indices into the 256 x 256 game texture and draws it; the mode clock; and the
// mode's settings from vis.ini and the cartridge's rom.vis.
#pragma once

#include "pmatrix.h"
#include "prtprimitivebatcher.h"
#include "pstring.h"
#include "ptypes.h"

class PConfigFile;
class PRTCList;
class PRTTexture;
class PRTViewport;

class Visualization
{
public:
    static constexpr i32 TEXTURE_SIZE = 256;

    Visualization();
    Visualization(const Visualization&) = delete;
    Visualization& operator=(const Visualization&) = delete;
    // Releases both textures.
    virtual ~Visualization();

    virtual void ReadSettings(const PConfigFile& /*config*/, u32 /*section*/) {}
    virtual void ReadGameSettings(const PConfigFile& /*config*/) {}
    // Remakes the game texture (and the background) for a frame of this size; (x0, y0) to
    // (x1, y1) is the shown window of the frame in texels.
    virtual void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1);
    // 256 console colours 0x00RRGGBB.
    virtual void SetPalette(const u32* colours);
    // Converts the frame into the staging picture and records its upload into viewport 0's
    // current list; rows and columns past the texture are left out.
    virtual void UpdateFrame(const u8* frame, i32 width, i32 height);
    // Draws the picture quad; nothing without one.
    virtual void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport);
    virtual void Release();
    // Also the mode's section name in vis.ini.
    virtual const char* GetName() const { return "CLASSIC"; }

    // The screen size full-screen drawing uses (the application gives 640 x 480).
    static void SetScreenSize(i32 width, i32 height);
    static i32 ScreenWidth();
    static i32 ScreenHeight();

    // The mode's section of the parsed vis.ini: display name, background, ReadSettings.
    void LoadIniSection(const PConfigFile& config);
    // The cartridge's rom.vis text (terminated) or null.
    void LoadGameSettings(const char* text);

    // The mode clock: seconds since the last reset, counted in engine frames at 60 a second.
    void ResetTimer();
    void UpdateTimer();
    f32 GetSeconds() const { return m_seconds; }

    // The name vis.ini gives the mode, else its own.
    const char* GetDisplayName() const
    {
        return m_displayName.IsEmpty() ? GetName() : m_displayName.CStr();
    }
    const i32* GetGameCrop() const { return m_gameCrop; }
    PRTTexture* GetGameTexture() const { return m_gameTexture; }
    const u16* GetPalette16() const { return m_palette16; }
    i32 GetBackgroundWidth() const { return m_backgroundWidth; }
    i32 GetBackgroundHeight() const { return m_backgroundHeight; }
    // The staging picture all modes share: 256 rows of 256 A1R5G5B5 pixels.
    static const u16* GetStagingPicture();

    // The first index from `first` whose colour's blue, green and red each lie within
    // `tolerance` of b, g and r; -1 when none. Without colours: `first` when below 256.
    static i32 FindColour(u8 b, u8 g, u8 r, i32 first, i32 tolerance, const u32* colours);

protected:
    // Multiplies what the viewport shows by a / 255: an untextured full-screen quad.
    void DrawFade(PRTCList* list, u8 a);

    u8 m_textureEnabled = 1;
    u8 m_hasBackground = 0;
    f32 m_seconds = 0.0f;
    u32 m_timerFrame = 0;
    i32 m_gameCrop[4] = {};
    i32 m_frameWidth = 0;
    i32 m_frameHeight = 0;
    i32 m_textureWidth = TEXTURE_SIZE;
    i32 m_textureHeight = TEXTURE_SIZE;
    i32 m_backgroundWidth = 0;
    i32 m_backgroundHeight = 0;
    PString m_backgroundName;
    PRTSpriteQuad m_fadeQuad = {};
    // The picture's world matrix of the colour-keyed modes.
    PMatrix m_matrix;
    PRTTexture* m_background = nullptr;
    PRTTexture* m_gameTexture = nullptr;
    u16 m_palette16[256] = {};
    u32 m_colours[256] = {};
    PString m_displayName;

private:
    static void ReleaseTexture(PRTTexture*& texture);
};
