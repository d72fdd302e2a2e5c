// CUBE: the picture on all six faces of a lit cube turning about the vertical axis.
#pragma once

#include "roomlight.h"
#include "vismesh.h"
#include "visualizations.h"

class CubeVisualization : public Visualization
{
public:
    static constexpr u32 VERTEX_COUNT = 24;
    static constexpr u32 TRIANGLE_COUNT = 12;

    CubeVisualization();

    // Builds the cube's mesh with the display window on each face.
    void Start(i32 frameWidth, i32 frameHeight, i32 x0, i32 y0, i32 x1, i32 y1) override;
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    void Release() override;
    const char* GetName() const override { return "CUBE"; }

    const VisMesh& GetMesh() const { return m_mesh; }
    const RoomLight& GetLight() const { return m_light; }
    f32 GetAngle() const { return m_angle; }

private:
    f32 m_angle = 0.0f;
    f32 m_speed = 0.005f;
    VisMesh m_mesh;
    RoomLight m_light;
};
