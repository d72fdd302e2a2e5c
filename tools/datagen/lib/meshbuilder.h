// Procedural meshes for the sample models: quads, boxes and cylinders gathered per material
// and written as skinned .rtm models (the form the game draws) through PRTModel.
#pragma once

#include "ptypes.h"

#include <string>
#include <vector>

class PRTModel;

struct MeshPoint
{
    f32 x, y, z;
};

class MeshBuilder
{
public:
    // The drawn skinned form: flags 0x11 and a triangle list. Models without the skinned
    // flag are recorded behind an ADDLIST, which draws nothing, so every model is skinned.
    static constexpr u32 FLAGS = 0x11;
    static constexpr u32 FILE_TRIANGLE_LIST = 38;

    // Faces added from now on belong to the material of that name (a new one is appended to
    // the model's shader names).
    void SetMaterial(const std::string& name);
    // Faces added from now on are also emitted with the opposite winding, for models drawn
    // through a shader that culls.
    void SetBothWindings(bool on) { m_bothWindings = on; }
    // Points given from now on are world points of a model placed at `position`, turned by
    // `angle` radians about z and scaled by `scale`: they are stored in the model's frame.
    void SetFrame(MeshPoint position, f32 angle, f32 scale);

    // Corners in order around the face; texture v runs from 0 at p0-p1 to 1 at p3-p2.
    void Quad(MeshPoint p0, MeshPoint p1, MeshPoint p2, MeshPoint p3);
    // An axis-aligned box, each face mapped over the whole picture.
    void Box(MeshPoint min, MeshPoint max);
    // An upright cylinder from base to base + height, with caps when asked.
    void Cylinder(MeshPoint base, f32 radius, f32 height, u32 segments, bool caps);

    u32 VertexCount() const { return static_cast<u32>(m_vertices.size() / 8); }
    u32 TriangleCount() const;
    const std::vector<std::string>& Materials() const { return m_materials; }

    // Fills a skinned model: vertex format 0 (position, normal, texture pair), u16 indices
    // ordered by material, one group {shader index, start index, triangles} per material,
    // the bounds, and the shader set and names. False when the mesh is empty or too large
    // for 16-bit indices.
    bool Build(PRTModel& model, const std::string& shaderSet) const;
    bool Save(const std::string& path, const std::string& shaderSet) const;

private:
    MeshPoint ToModel(MeshPoint p) const;
    MeshPoint TurnNormal(MeshPoint n) const;
    u32 Vertex(MeshPoint p, MeshPoint n, f32 u, f32 v);
    void Triangle(u32 a, u32 b, u32 c);

    std::vector<f32> m_vertices; // 8 floats a vertex
    std::vector<std::string> m_materials;
    std::vector<std::vector<u32>> m_triangles; // per material, 3 indices a triangle
    u32 m_material = 0;
    bool m_bothWindings = false;
    MeshPoint m_position{0, 0, 0};
    f32 m_angle = 0.0f;
    f32 m_scale = 1.0f;
};
