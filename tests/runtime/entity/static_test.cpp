// Model and static entities against a fake model manager and shader source: models by handle,
// shader sets, and what they record into the viewport's frame list.
#include "entity_fakes.h"
#include "prtentitystatic.h"
#include "prtviewport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using enttest::FakeModel;
using enttest::FakeModelManager;
using enttest::FakeShader;
using enttest::FakeShaderSource;
using enttest::Op;
using enttest::Records;

const f32 kMin[3] = {-1, -2, -3};
const f32 kMax[3] = {1, 2, 3};

class StaticEntities : public ::testing::Test
{
protected:
    StaticEntities()
    {
        // Three shader names are given, of which scene.ash has wood and glass while own.ash has
        // wood alone. The name "missing" is in neither file.
        FakeModel& skinned = models.Offer("/qx/models/tv.rtm", RTMODEL_SKINNED);
        skinned.SetBounds(kMin, kMax);
        skinned.m_shaderSetName = "/qx/shaders/own.ash";
        skinned.m_shaderNames.Append("wood");
        skinned.m_shaderNames.Append("glass");
        skinned.m_shaderNames.Append("missing");
        // The desk model gets no shader names, so its active shader set has a count of 0.
        models.Offer("/qx/models/desk.rtm", 0).SetBounds(kMin, kMax);
        // The values are the sort mask, the normal map and the base texture size. Wood's 64 x 32
        // comes back in the lit pass, and its mask differs between the two files (0x10 and 0x01),
        // which tells which file was used.
        shaders.Add("/qx/shaders/scene.ash", "wood", {0x10, &normalMap, 64, 32});
        shaders.Add("/qx/shaders/scene.ash", "glass", {0x04, nullptr, 8, 8});
        shaders.Add("/qx/shaders/own.ash", "wood", {0x01, nullptr, 16, 16});
    }

    std::vector<Op> Recorded() { return Records(*viewport.GetCurrentList()); }
    // Records pile up in the list, so a test rewinds before a draw whose records it wants to see
    // alone.
    void Rewind() { viewport.GetCurrentList()->Rewind(); }

    static void ExpectMatrixRecord(const Op& op, const Entity& e)
    {
        // A failed ASSERT leaves just this helper, not the calling test. It is enough to keep the
        // argument reads below off a record of another kind.
        ASSERT_EQ(op.opcode, static_cast<u32>(RTCL_OP_LOADMAT));
        EXPECT_EQ(op.args[1], 1u) << "world matrix kind";
        // The record's first argument is an address. The 64 bytes behind it, 16 floats, are
        // compared by content, so the record need not point at the entity's own matrix.
        EXPECT_EQ(std::memcmp(reinterpret_cast<const f32*>(op.args[0]), e.GetMatrix().m, 64), 0);
    }
    static void ExpectMark(const Op& op, u32 mark)
    {
        EXPECT_EQ(op.opcode, static_cast<u32>(RTCL_OP_SHADER));
        EXPECT_EQ(op.args[0], mark);
    }

    // Entities are locals of the test bodies and are destroyed before these fixture members, so a
    // model can still be given back to its manager.
    FakeModelManager models;
    FakeShaderSource shaders;
    // Just the address matters: the lit pass test looks for it in the record.
    int normalMap = 0;
    PRTViewport viewport{640, 480, 32, 24, 8, 60, false};
};

TEST_F(StaticEntities, LoadModelTakesBoundsAndShaderSet)
{
    entityStatic e(0, 0);
    EXPECT_EQ(e.GetState(), static_cast<u32>(ENTITY_STATE_VISIBLE | ENTITY_STATE_DRAWN));
    ASSERT_TRUE(e.LoadModel("/qx/models/tv.rtm", "/qx/shaders/scene.ash"));
    EXPECT_EQ(e.GetModelHandle(), 2u);
    EXPECT_EQ(e.LocalMin().y, -2);
    EXPECT_EQ(e.LocalMax().z, 3);
    EXPECT_EQ(shaders.lastFile, "/qx/shaders/scene.ash");
    const PRTShaderSet& set = e.GetActiveShaderSet();
    ASSERT_EQ(set.count, 3u);
    EXPECT_NE(set.shaders[0], nullptr);
    EXPECT_EQ(set.shaders[2], nullptr) << "a name the file lacks";
    // Wood and glass are combined: 0x10 | 0x04 = 0x14. The null third shader adds nothing.
    EXPECT_EQ(e.GetSortMask(), 0x14u);

    // Without a set name the model's own shader file is used.
    entityStatic own(0, 0);
    ASSERT_TRUE(own.SetModel("/qx/models/tv.rtm"));
    EXPECT_EQ(shaders.lastFile, "/qx/shaders/own.ash");
    // own.ash has wood only, with mask 0x01, so glass and "missing" stay out of the mask.
    EXPECT_EQ(own.GetSortMask(), 0x01u);
    // Both e and own are still alive here and hold one reference each to handle 2.
    EXPECT_EQ(models.RefCount(2), 2u) << "one model shared by name";
}

TEST_F(StaticEntities, MissingModelsFailAndDrawNothing)
{
    entityStatic e(0, 0);
    EXPECT_FALSE(e.LoadModel("/qx/models/none.rtm", "/qx/shaders/scene.ash"));
    EXPECT_EQ(e.GetModel(), nullptr);
    EXPECT_EQ(e.GetSortMask(), 0u);
    // A pass is handed over as a pointer to bytes whose first byte is the kind.
    const u8 pass[1] = {RENDER_PASS_PLAIN};
    e.Render(&viewport);
    e.RenderWithTexture(&viewport, 5);
    e.RenderPass(&viewport, pass);
    EXPECT_TRUE(Recorded().empty());

    // The manager pointer is global, so it has to be put back for the code that runs after this
    // test. The check in between is an EXPECT, which carries on after a failure and so reaches the
    // restoring line.
    PRTResourceManager* saved = g_modelManager;
    g_modelManager = nullptr;
    EXPECT_FALSE(e.SetModel("/qx/models/tv.rtm")) << "no model manager";
    g_modelManager = saved;
}

TEST_F(StaticEntities, ModelsAreReleasedOnceEach)
{
    // Held by unique_ptr so that the test picks the moment each entity dies.
    auto first = std::make_unique<entityStatic>(0, 0);
    auto second = std::make_unique<entityStatic>(1, 0);
    ASSERT_TRUE(first->SetModel("/qx/models/tv.rtm"));
    ASSERT_TRUE(second->SetModel("/qx/models/tv.rtm"));
    const u32 tv = first->GetModelHandle();
    EXPECT_EQ(models.RefCount(tv), 2u);

    first.reset();
    EXPECT_EQ(models.RefCount(tv), 1u) << "the other entity still holds the model";
    // Drawing after the first entity is gone shows that the shared model was not torn down with
    // it.
    second->Render(&viewport);
    EXPECT_FALSE(Recorded().empty());

    // Loading another model gives the earlier one back.
    ASSERT_TRUE(second->SetModel("/qx/models/desk.rtm"));
    EXPECT_EQ(models.RefCount(tv), 0u);
    // The one live model is now the desk, and it goes with the second entity.
    EXPECT_EQ(models.Live(), 1u);
    second.reset();
    EXPECT_EQ(models.Live(), 0u);
}

// SHADERTABLE always names a shader set {count, shaders}, which is how the executor reads it:
// the override when one is set on an unskinned model, else the entity's active set.
TEST_F(StaticEntities, RenderRecordsTableMatrixAndDraw)
{
    // One null shader is enough, since the set is never executed here. Its count of 1 differs from
    // the desk's 0 and the skinned model's 3, so the recorded count alone tells the sets apart.
    PRTShader* overrideShaders[1] = {};
    const PRTShaderSet overrideTable{1, overrideShaders};
    const struct
    {
        const char* what;
        const char* model;
        bool withOverride;
        u32 count; // shaders in the recorded set
    } cases[] = {
        {"unskinned", "/qx/models/desk.rtm", false, 0},
        {"unskinned with override", "/qx/models/desk.rtm", true, 1},
        {"skinned ignores the override", "/qx/models/tv.rtm", true, 3},
        {"skinned", "/qx/models/tv.rtm", false, 3},
    };
    for (const auto& c : cases)
    {
        entityStatic e(0, 0);
        ASSERT_TRUE(e.LoadModel(c.model, "/qx/shaders/scene.ash"));
        if (c.withOverride)
            e.SetShaderTable(&overrideTable);
        e.SetTransform(1, 2, 3, 0.1f, 0.2f, 0.3f, 10, 20, 30);
        // The viewport is shared by the rows, so the earlier row's three records must go before
        // this draw.
        Rewind();
        e.Render(&viewport);
        const std::vector<Op> ops = Recorded();
        ASSERT_EQ(ops.size(), 3u) << c.what;
        EXPECT_EQ(ops[0].opcode, static_cast<u32>(RTCL_OP_SHADERTABLE)) << c.what;
        const auto* table = reinterpret_cast<const PRTShaderSet*>(ops[0].args[0]);
        const bool overridden = c.withOverride && !e.GetModel()->IsSkinned();
        // Addresses are compared, not contents: the record has to name the very set, not an equal
        // copy.
        EXPECT_EQ(table, overridden ? &overrideTable : &e.GetActiveShaderSet()) << c.what;
        EXPECT_NE(static_cast<const void*>(table), &e.GetModel()->m_elements) << c.what;
        EXPECT_EQ(table->count, c.count) << c.what;
        ExpectMatrixRecord(ops[1], e);
        ExpectMark(ops[2], enttest::DRAW_MARK);
    }
}

TEST_F(StaticEntities, TexturedAndPassDraws)
{
    entityStatic e(0, 0);
    ASSERT_TRUE(e.LoadModel("/qx/models/tv.rtm", "/qx/shaders/scene.ash"));
    // The arguments are scale, rotation and position, in that order.
    e.SetTransform(0.25f, 0.25f, 0.25f, 0.9f, 0, 0, -50, -200, 100);

    // The textured draw records a texture where Render records the shader table, and the model
    // answers with its geometry mark instead of the draw mark.
    e.RenderWithTexture(&viewport, 7);
    std::vector<Op> ops = Recorded();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].opcode, static_cast<u32>(RTCL_OP_TEXTURE));
    EXPECT_EQ(ops[0].args, (std::vector<RTCLWord>{7, 1, 0})) << "handle, flags, no object";
    ExpectMatrixRecord(ops[1], e);
    ExpectMark(ops[2], enttest::GEOMETRY_MARK);

    // Lit pass: the first shader's normal map and base texture size.
    Rewind();
    const u8 lit[1] = {RENDER_PASS_LIT};
    e.RenderPass(&viewport, lit);
    ops = Recorded();
    ASSERT_EQ(ops.size(), 3u);
    ExpectMatrixRecord(ops[0], e);
    EXPECT_EQ(ops[1].opcode, static_cast<u32>(RTCL_OP_NORMAL_SPECULAR_MAP));
    EXPECT_EQ(ops[1].args[0], reinterpret_cast<RTCLWord>(&normalMap));
    // Floats travel inside command words, so they are converted back before comparing. 64 and 32
    // are wood's size, wood being the first name of the set.
    EXPECT_EQ(RTCLWordFloat(ops[1].args[1]), 64.0f);
    EXPECT_EQ(RTCLWordFloat(ops[1].args[2]), 32.0f);
    ExpectMark(ops[2], enttest::GEOMETRY_MARK);

    // Both shadow kinds give the same two records, matrix and shadow mark, with no shader table or
    // texture.
    for (u8 kind : {RENDER_PASS_SHADOW, RENDER_PASS_SHADOW_2})
    {
        Rewind();
        const u8 shadow[1] = {kind};
        e.RenderPass(&viewport, shadow);
        ops = Recorded();
        ASSERT_EQ(ops.size(), 2u) << int(kind);
        ExpectMatrixRecord(ops[0], e);
        ExpectMark(ops[1], enttest::SHADOW_MARK);
        // The model receives the same pointer that was given to RenderPass, not a copy of the pass
        // bytes.
        EXPECT_EQ(static_cast<FakeModel*>(e.GetModel())->shadowLight, shadow);
    }

    Rewind();
    const u8 plain[1] = {RENDER_PASS_PLAIN};
    e.RenderPass(&viewport, plain);
    ops = Recorded();
    ASSERT_EQ(ops.size(), 3u);
    // The plain pass gives the same three records as Render does for a skinned model.
    EXPECT_EQ(ops[0].args[0], reinterpret_cast<RTCLWord>(&e.GetActiveShaderSet()));
    ExpectMatrixRecord(ops[1], e);
    ExpectMark(ops[2], enttest::DRAW_MARK);

    // One rewind covers both draws below, so the empty list at the end speaks for the unknown kind
    // and for the desk alike.
    Rewind();
    const u8 other[1] = {5};
    e.RenderPass(&viewport, other);
    entityStatic desk(0, 0);
    ASSERT_TRUE(desk.SetModel("/qx/models/desk.rtm"));
    desk.RenderPass(&viewport, plain);
    EXPECT_TRUE(Recorded().empty()) << "unknown kinds and unskinned models have no passes";
}

TEST_F(StaticEntities, InvalidateHandsThePositionToTheModel)
{
    entityStatic e(0, 0);
    ASSERT_TRUE(e.SetModel("/qx/models/tv.rtm"));
    auto* model = static_cast<FakeModel*>(e.GetModel());
    // Bits 0 and 1 leave the model alone. Bit 2 hands it the address of the entity's position, so
    // the model sees later moves through that pointer.
    e.Invalidate(nullptr, 0x3);
    EXPECT_EQ(model->hooked, nullptr);
    e.Invalidate(nullptr, 0x4);
    EXPECT_EQ(model->hooked, &e.GetPosition());
}
} // namespace
