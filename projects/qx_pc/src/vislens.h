// The lens gameplay mode base, the picture on a grid of cells whose depth its mode moves, and
// FISHEYE, whose grid bulges in a wave.
#pragma once

#include "vismesh.h"
#include "visualizations.h"

#include <vector>

class LensVisualization : public Visualization
{
public:
    static constexpr i32 MAX_SEGMENTS = 100;

    // "xSegments", "ySegments": 1 to 100 cells across and down.
    void ReadSettings(const PConfigFile& config, u32 section) override;
    // A flat grid of (xSegments + 1) x (ySegments + 1) vertices at the origin and its
    // triangles; no mesh without a cell.
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    void Release() override;

    i32 GetXSegments() const { return m_xSegments; }
    i32 GetYSegments() const { return m_ySegments; }
    // Buffer-pool slots of the grid, 0 without one.
    u32 GetVertexBuffer() const { return m_mesh.GetVertexBuffer(); }
    u32 GetIndexBuffer() const { return m_mesh.GetIndexBuffer(); }

protected:
    // Moves the grid's vertices; called at the start of each render.
    virtual void Animate() = 0;

    // Built-in 0 x 0, kept when vis.ini has no section: such a grid has no cells.
    i32 m_xSegments = 0;
    i32 m_ySegments = 0;
    VisMesh m_mesh;
};

class FisheyeVisualization : public LensVisualization
{
public:
    // Also "amplitude" (1 to 100) and "frequency" (0 to 10 radians a second).
    void ReadSettings(const PConfigFile& config, u32 section) override;
    // Spreads the grid over 100 x 100 with the display window's texture coordinates.
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    void Release() override;
    const char* GetName() const override { return "FISHEYE"; }

    f32 GetAmplitude() const { return m_amplitude; }
    f32 GetFrequency() const { return m_frequency; }

protected:
    // Each vertex's depth is the sum of its row's and its column's share of the wave.
    void Animate() override;

private:
    f32 m_amplitude = 10.0f;
    f32 m_frequency = 1.0f;
    // Column offsets, then row offsets.
    std::vector<f32> m_offsets;
};
