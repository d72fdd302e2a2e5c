// The warp gameplay mode base, the picture on a lit relief of square columns, and its modes
// WARPED (a dome) and ESCHER (a relief rolling across the picture).
#pragma once

#include "roomlight.h"
#include "vismesh.h"
#include "visualizations.h"

#include <vector>

class WarpVisualization : public Visualization
{
public:
    WarpVisualization(i32 xCells, i32 yCells);

    // Columns of height 0 over 100 x 100, the whole frame's texture coordinates, the light.
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    void Release() override;

    i32 GetXCells() const { return m_xCells; }
    i32 GetYCells() const { return m_yCells; }
    u32 GetVertexBuffer() const { return m_mesh.GetVertexBuffer(); }
    u32 GetIndexBuffer() const { return m_mesh.GetIndexBuffer(); }
    const RoomLight& GetLight() const { return m_light; }

    static constexpr u32 VERTICES_PER_CELL = 20;
    static constexpr u32 INDICES_PER_CELL = 30;

protected:
    // Moves the relief; called at the start of each render.
    virtual void Animate() = 0;
    // Height of cell (i, j), 0 to 4.
    virtual f32 CellHeight(i32 i, i32 j) const = 0;
    // Raises every column's top to its CellHeight.
    void WriteHeights();
    u32 CellCount() const { return static_cast<u32>(m_xCells * m_yCells); }

private:
    i32 m_xCells;
    i32 m_yCells;
    f32 m_width = 100.0f;
    f32 m_height = 100.0f;
    VisMesh m_mesh;
    RoomLight m_light;
};

class WarpedVisualization : public WarpVisualization
{
public:
    WarpedVisualization() : WarpVisualization(18, 18) {}
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    const char* GetName() const override { return "WARPED"; }

protected:
    void Animate() override {}
    // Highest in the middle.
    f32 CellHeight(i32 i, i32 j) const override;
};

class EscherVisualization : public WarpVisualization
{
public:
    static constexpr i32 TABLE_SIZE = 576;

    EscherVisualization();
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    const char* GetName() const override { return "ESCHER"; }

protected:
    // The relief of the current phases, then both phases one step on.
    void Animate() override;
    f32 CellHeight(i32 i, i32 j) const override;

private:
    static constexpr i32 STEP = 24;
    std::vector<f32> m_tableA;
    std::vector<f32> m_tableB;
    i32 m_phaseA = 0;
    i32 m_phaseB = 0;
};
