// Procedural meshes written as skinned .rtm models.
#include "meshbuilder.h"

#include "pmemorytracker.h"
#include "prtmodel.h"
#include "prtvertex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace
{
// Gathers faces into one shared vertex array and one index list per material, then copies them
// into a model. The shape methods go through Vertex, which moves world points into the model's
// frame, and Triangle, which files indices under the current material. The frame, material and
// winding settings act only on faces added after them, so they have to be set first. Build lays
// the lists end to end as groups, and Save builds a temporary model and writes it out.
constexpr f32 kTwoPi = 6.28318530718f;

MeshPoint Minus(MeshPoint a, MeshPoint b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

MeshPoint Cross(MeshPoint a, MeshPoint b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector comes back unchanged instead of being divided by zero, so a quad without area gets
// a zero normal.
MeshPoint Normalised(MeshPoint v)
{
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? MeshPoint{v.x / length, v.y / length, v.z / length} : v;
}
} // namespace

// Names and triangle lists grow together, so one index addresses both; a name seen before selects
// its existing list again.
void MeshBuilder::SetMaterial(const std::string& name)
{
    auto it = std::find(m_materials.begin(), m_materials.end(), name);
    if (it == m_materials.end())
    {
        m_materials.push_back(name);
        m_triangles.emplace_back();
        it = m_materials.end() - 1;
    }
    m_material = static_cast<u32>(it - m_materials.begin());
}

void MeshBuilder::SetFrame(MeshPoint position, f32 angle, f32 scale)
{
    m_position = position;
    m_angle = angle;
    // ToModel divides by the scale, so zero is replaced by 1.
    m_scale = scale != 0.0f ? scale : 1.0f;
}

// Undoes the placement in reverse: subtract the position, turn by -angle, divide by the scale.
// With position (10, 0, 0), a quarter turn and scale 2, the world point (10, 4, 0) becomes (2, 0,
// 0).
MeshPoint MeshBuilder::ToModel(MeshPoint p) const
{
    const MeshPoint d = Minus(p, m_position);
    const f32 c = std::cos(-m_angle), s = std::sin(-m_angle);
    return {(d.x * c - d.y * s) / m_scale, (d.x * s + d.y * c) / m_scale, d.z / m_scale};
}

// A direction is only turned: moving or scaling it would spoil its unit length.
MeshPoint MeshBuilder::TurnNormal(MeshPoint n) const
{
    const f32 c = std::cos(-m_angle), s = std::sin(-m_angle);
    return {n.x * c - n.y * s, n.x * s + n.y * c, n.z};
}

// Appends without looking for an equal vertex, so corners that share a place can keep their own
// normals and texture coordinates. The order of the eight floats is the layout Build copies out
// unchanged.
u32 MeshBuilder::Vertex(MeshPoint p, MeshPoint n, f32 u, f32 v)
{
    const MeshPoint m = ToModel(p);
    const MeshPoint t = TurnNormal(n);
    const f32 values[8] = {m.x, m.y, m.z, t.x, t.y, t.z, u, v};
    m_vertices.insert(m_vertices.end(), values, values + 8);
    return VertexCount() - 1;
}

void MeshBuilder::Triangle(u32 a, u32 b, u32 c)
{
    // Faces added before any SetMaterial call still need a list to go to.
    if (m_triangles.empty())
        SetMaterial("default");
    std::vector<u32>& list = m_triangles[m_material];
    list.insert(list.end(), {a, b, c});
    // The reversed copy uses the same vertices, so it keeps the front's normals; it also counts in
    // TriangleCount.
    if (m_bothWindings)
        list.insert(list.end(), {a, c, b});
}

// The flat normal comes from the edges p0-p1 and p0-p3, so the corners have to run
// counter-clockwise as seen from the side it points to. The four corners are expected to lie in
// one plane, as p2 has no say in the normal.
void MeshBuilder::Quad(MeshPoint p0, MeshPoint p1, MeshPoint p2, MeshPoint p3)
{
    const MeshPoint n = Normalised(Cross(Minus(p1, p0), Minus(p3, p0)));
    const u32 a = Vertex(p0, n, 0, 0);
    const u32 b = Vertex(p1, n, 1, 0);
    const u32 c = Vertex(p2, n, 1, 1);
    const u32 d = Vertex(p3, n, 0, 1);
    Triangle(a, b, c);
    Triangle(a, c, d);
}

// Each coordinate of lo has to be below that of hi: swapping a single axis would turn the normals
// inward.
void MeshBuilder::Box(MeshPoint lo, MeshPoint hi)
{
    const MeshPoint c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                            {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                            {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Each face's corners go round it so that its normal points out of the box; v = 0 on
    // the lower edge of the upright faces.
    Quad(c[0], c[1], c[5], c[4]); // -y
    Quad(c[1], c[2], c[6], c[5]); // +x
    Quad(c[2], c[3], c[7], c[6]); // +y
    Quad(c[3], c[0], c[4], c[7]); // -x
    Quad(c[4], c[5], c[6], c[7]); // +z
    Quad(c[3], c[2], c[1], c[0]); // -z
}

void MeshBuilder::Cylinder(MeshPoint base, f32 radius, f32 height, u32 segments, bool caps)
{
    // Fewer than three sides enclose nothing, so smaller counts are raised.
    segments = std::max<u32>(segments, 3);
    for (u32 i = 0; i < segments; ++i)
    {
        const f32 a0 = kTwoPi * static_cast<f32>(i) / static_cast<f32>(segments);
        // The last segment ends at the full turn with u = 1 instead of going back to the first
        // vertices, whose u is 0, so the texture does not run backwards across the seam.
        const f32 a1 = kTwoPi * static_cast<f32>(i + 1) / static_cast<f32>(segments);
        const MeshPoint n0{std::cos(a0), std::sin(a0), 0}, n1{std::cos(a1), std::sin(a1), 0};
        const MeshPoint b0{base.x + radius * n0.x, base.y + radius * n0.y, base.z};
        const MeshPoint b1{base.x + radius * n1.x, base.y + radius * n1.y, base.z};
        const f32 u0 = static_cast<f32>(i) / static_cast<f32>(segments);
        const f32 u1 = static_cast<f32>(i + 1) / static_cast<f32>(segments);
        const u32 a = Vertex(b0, n0, u0, 0);
        const u32 b = Vertex(b1, n1, u1, 0);
        const u32 c = Vertex({b1.x, b1.y, b1.z + height}, n1, u1, 1);
        const u32 d = Vertex({b0.x, b0.y, b0.z + height}, n0, u0, 1);
        Triangle(a, b, c);
        Triangle(a, c, d);
        if (!caps)
            continue;
        const MeshPoint up{0, 0, 1}, down{0, 0, -1};
        const f32 h = base.z + height;
        // Caps need vertices of their own because their normals point along z, not outwards. A
        // segment thus costs 10 vertices with caps and 4 without, which counts towards the limit
        // in Build.
        const u32 t0 = Vertex({base.x, base.y, h}, up, 0.5f, 0.5f);
        const u32 t1 = Vertex({b0.x, b0.y, h}, up, 0.5f + 0.5f * n0.x, 0.5f + 0.5f * n0.y);
        const u32 t2 = Vertex({b1.x, b1.y, h}, up, 0.5f + 0.5f * n1.x, 0.5f + 0.5f * n1.y);
        Triangle(t0, t1, t2);
        const u32 d0 = Vertex(base, down, 0.5f, 0.5f);
        // The rim is taken in the opposite order to the top cap so that this triangle faces down.
        const u32 d1 = Vertex(b1, down, 0.5f + 0.5f * n1.x, 0.5f + 0.5f * n1.y);
        const u32 d2 = Vertex(b0, down, 0.5f + 0.5f * n0.x, 0.5f + 0.5f * n0.y);
        Triangle(d0, d1, d2);
    }
}

u32 MeshBuilder::TriangleCount() const
{
    size_t n = 0;
    for (const auto& list : m_triangles)
        n += list.size() / 3;
    return static_cast<u32>(n);
}

bool MeshBuilder::Build(PRTModel& model, const std::string& shaderSet) const
{
    const u32 vertices = VertexCount();
    const u32 indices = 3 * TriangleCount();
    // Indices are narrowed to 16 bits below. Testing before Reset leaves the caller's model
    // untouched when the mesh is refused.
    if (vertices == 0 || indices == 0 || vertices > 0xFFFF)
        return false;
    model.Reset();
    model.m_flags = FLAGS;
    model.SetFilePrimitiveType(FILE_TRIANGLE_LIST);
    u8* v = model.AllocVertices(vertices, RTVERTEX_STATIC);
    u16* ix = model.AllocIndices(indices);
    const u32 groups = static_cast<u32>(m_materials.size());
    auto* records = static_cast<u32*>(
        PMemoryTracker::Global().Alloc(groups * PRTModel::GROUP_BYTES, 4, __LINE__, "meshbuilder"));
    if (v == nullptr || ix == nullptr || records == nullptr)
        return false;
    // A plain copy, which relies on the model's vertex format being the same eight floats that
    // Vertex stores.
    std::memcpy(v, m_vertices.data(), m_vertices.size() * sizeof(f32));
    model.m_groups = reinterpret_cast<u8*>(records);
    model.m_groupCount = groups;
    u32 at = 0;
    for (u32 g = 0; g < groups; ++g)
    {
        // The start counts indices but the length counts triangles: materials with 12 and 4
        // triangles give {0, 0, 12} and {1, 36, 4}. A material without faces still gets a group,
        // with length 0.
        records[3 * g] = g;
        records[3 * g + 1] = at;
        records[3 * g + 2] = static_cast<u32>(m_triangles[g].size() / 3);
        for (u32 index : m_triangles[g])
            ix[at++] = static_cast<u16>(index);
    }
    // The vertex array is known not to be empty here, so its first position can seed both corners
    // of the bounds.
    f32 lo[3] = {m_vertices[0], m_vertices[1], m_vertices[2]};
    f32 hi[3] = {lo[0], lo[1], lo[2]};
    for (size_t i = 0; i < m_vertices.size(); i += 8)
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min(lo[k], m_vertices[i + k]);
            hi[k] = std::max(hi[k], m_vertices[i + k]);
        }
    model.SetBounds(lo, hi);
    model.m_shaderSetName = shaderSet.c_str();
    // Appended in the order of the groups, because a group refers to its shader by this index.
    for (const std::string& name : m_materials)
        model.m_shaderNames.Append(PString(name.c_str()));
    return true;
}

bool MeshBuilder::Save(const std::string& path, const std::string& shaderSet) const
{
    PRTModel model;
    if (!Build(model, shaderSet))
        return false;
    std::error_code error;
    // The error code keeps this call from throwing; its value is not looked at, and the result of
    // the model's Save decides.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return model.Save(path.c_str());
}
