// The grid modes: the picture on one 100 x 100 quad seen by a moving camera and drawn
// additively over the fading earlier frames. WHIRL turns it ever faster, TILT rocks it about
// two axes, BUNGEE swings the camera towards it and away.
#pragma once

#include "pmatrix.h"
#include "visdraw.h"
#include "visualizations.h"

class GridVisualization : public Visualization
{
public:
    GridVisualization();

    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    // Nothing without a viewport.
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    void Release() override;

    const visdraw::QuadVertex* GetQuad() const { return m_quad; }

protected:
    // One frame's camera and the quad's world matrix; moves the mode on.
    virtual void Animate(PMatrix& view, PMatrix& world) = 0;

    visdraw::QuadVertex m_quad[4] = {};
};

class WhirlVisualization : public GridVisualization
{
public:
    // Used without a WHIRL section in vis.ini, which is where the speeds normally come from.
    static constexpr f32 DEFAULT_MIN_SPEED = 0.01f;
    static constexpr f32 DEFAULT_MAX_SPEED = 0.05f;
    static constexpr i32 DEFAULT_MAX_TIME = 60;

    void ReadSettings(const PConfigFile& config, u32 section) override;
    const char* GetName() const override { return "WHIRL"; }

    f32 GetMinSpeed() const { return m_minSpeed; }
    f32 GetMaxSpeed() const { return m_maxSpeed; }
    i32 GetMaxTime() const { return m_maxTime; }
    f32 GetAngle() const { return m_angle; }

protected:
    void Animate(PMatrix& view, PMatrix& world) override;

private:
    f32 m_angle = 0.0f;
    f32 m_minSpeed = DEFAULT_MIN_SPEED;
    f32 m_maxSpeed = DEFAULT_MAX_SPEED;
    i32 m_maxTime = DEFAULT_MAX_TIME;
};

class TiltVisualization : public GridVisualization
{
public:
    void ReadSettings(const PConfigFile& config, u32 section) override;
    const char* GetName() const override { return "TILT"; }

    f32 GetXRange() const { return m_xRange; }
    f32 GetYRange() const { return m_yRange; }
    f32 GetSpeed() const { return m_speed; }
    f32 GetXAngle() const { return m_xAngle; }
    f32 GetYAngle() const { return m_yAngle; }
    f32 GetXSpeed() const { return m_xSpeed; }
    f32 GetYSpeed() const { return m_ySpeed; }

protected:
    void Animate(PMatrix& view, PMatrix& world) override;

private:
    // A new speed magnitude: the random spread over the least speed.
    f32 NextSpeed() const;
    // Moves one angle by its speed and turns it back at the range.
    void Swing(f32& angle, f32& speed, f32 range) const;

    f32 m_xRange = 0.8f;
    f32 m_yRange = 0.8f;
    f32 m_speed = 0.01f;
    f32 m_xAngle = 0.0f;
    f32 m_yAngle = 0.0f;
    // The least speed, until the settings draw random ones.
    f32 m_xSpeed = 0.1f;
    f32 m_ySpeed = 0.1f;
};

class BungeeVisualization : public GridVisualization
{
public:
    void ReadSettings(const PConfigFile& config, u32 section) override;
    const char* GetName() const override { return "BUNGEE"; }

    // The camera's distance from the picture after t seconds.
    f32 Distance(f32 t) const;

    f32 GetMinHeight() const { return m_minHeight; }
    f32 GetMaxHeight() const { return m_maxHeight; }
    f32 GetMinFrequency() const { return m_minFrequency; }
    f32 GetMaxFrequency() const { return m_maxFrequency; }
    f32 GetMaxTime() const { return m_maxTime; }

protected:
    void Animate(PMatrix& view, PMatrix& world) override;

private:
    f32 m_minHeight = 80.0f;
    f32 m_maxHeight = 300.0f;
    f32 m_minFrequency = 0.1f;
    f32 m_maxFrequency = 1.0f;
    f32 m_maxTime = 240.0f;
};
