// The intro: three logo animations, one of three movie clips, then a legal notice faded in,
// held and faded out before the room.
#pragma once

#include "prtprimitivebatcher.h"
#include "screenbase.h"

class PRTOverlayMgr;

class IntroScreen : public ScreenBase
{
public:
    enum State : u32
    {
        STATE_LOGOS = 0x20,
        STATE_CLIP = 0x8,
        STATE_FADE_IN = 0x1,
        STATE_HOLD = 0x4,
        STATE_FADE_OUT = 0x2,
        STATE_RELEASE = 0x10,
    };
    // The longest the logos may take before the clip comes, whatever their animations do, in
    // seconds of overlay time.
    static constexpr f32 LOGO_TIME_LIMIT = 20.0f;

    IntroScreen() = default;
    // Gives the legal notice back when it is still held.
    ~IntroScreen() override;

    bool Init(u32 argument) override;
    i32 Update() override;
    void Render(PRTViewport* viewport) override;
    void Refresh() override {}
    bool IsReady() override { return true; }
    u32 GetFlags() override { return m_state; }
    void SetFlags(u32 flags) override { m_state = flags; }
    void SetDevice(PRTViewport* viewport) override { m_viewport = viewport; }
    void SetInput(PRTInputManager* input) override { m_input = input; }
    void SetFont(PRTFont* font) override { m_font = font; }
    void SetOverlays(PRTOverlayMgr* overlays) { m_overlays = overlays; }

    f32 GetAlpha() const { return m_alpha; }
    u32 GetLegalTexture() const { return m_legalTexture; }

private:
    bool LogosShown() const;
    void RemoveLogos();

    PRTViewport* m_viewport = nullptr;
    PRTOverlayMgr* m_overlays = nullptr;
    PRTFont* m_font = nullptr;
    PRTInputManager* m_input = nullptr;
    u32 m_state = STATE_LOGOS;
    u32 m_legalTexture = 0;
    f32 m_alpha = 0.0f;
    f32 m_timer = 0.0f;
    f32 m_logoTime = 0.0f;
    PRTSpriteQuad m_quad = {};
};
