// A box with a caption and a bar filled in proportion to a value.
#pragma once

#include "prtwidget.h"

class PRTProgressBar : public PRTWidget
{
public:
    PRTProgressBar();

    void Create(const char* caption, u8 centreVertically, u8 centreHorizontally, u8 fit);
    // The caption setter: sets and measures the caption and makes room for the bar.
    void SetText(const char* caption) override;
    void Draw(PRTViewport* viewport, const PRTWidgetRect* parent) override;
    void SetValue(f32 value) { m_value = value; }
    void SetMaximum(f32 maximum) { m_maximum = maximum; }

    i32 GetBarY() const { return m_barY; }
    const PRTSpriteQuad& GetBarQuad() const { return m_barQuad; }
    const PRTSpriteQuad& GetFillQuad() const { return m_fillQuad; }

private:
    u8 m_centreVertically = 0;
    u8 m_centreHorizontally = 0;
    u8 m_fit = 0;
    f32 m_value = 0;
    f32 m_maximum = 1;
    i32 m_barY = 0;
    i32 m_barWidth = 300;
    i32 m_barHeight = 30;
    PRTSpriteQuad m_barQuad = {};
    PRTSpriteQuad m_fillQuad = {};
};
