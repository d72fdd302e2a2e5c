// A skinned model lit by the room light and drawn with the stages of a shader script, rendered
// headless and read back. Expected colours follow from the light, the textures and the blend;
// the quad's edges from Direct3D's viewport mapping and fill rule.
#include "platform/model/skinned_file.h"
#include "prtclist.h"
#include "prtshadermanager.h"
#include "prttexture.h"
#include "support/base_tempdir.h"
#include "support/render_headless_frame.h"
#include "system/pdxmodel.h"
#include "system/pdxrenderstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using qxtest::Near;
using qxtest::Rgb;
using qxtest::Skinned;

// A 64 x 64 texture file: memory rows 0 to 31 (the picture's top) red | green, rows 32 to 63
// blue | white; or one colour.
bool WriteTexture(const std::string& path, bool quadrants, u32 colour)
{
    PRTTexture t;
    t.Create(RTTEXT_A8R8G8B8, 0, 64, 64, true);
    for (u32 r = 0; r < 64; ++r)
        for (u32 c = 0; c < 64; ++c)
        {
            const u32 value = !quadrants ? colour
                              : r < 32   ? (c < 32 ? 0xFFFF0000 : 0xFF00FF00)
                                         : (c < 32 ? 0xFF0000FF : 0xFFFFFFFF);
            std::memcpy(t.m_pixels + 4 * (r * 64 + c), &value, 4);
        }
    return t.SaveFile(path.c_str());
}

class ModelGolden : public qxtest::HeadlessFrame
{
protected:
    void SetUp() override
    {
        HeadlessFrame::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WriteTexture(dir / "quads.rtt", true, 0));
        ASSERT_TRUE(WriteTexture(dir / "tint.rtt", false, 0xFF404040));
        // The sine moves vector 0 between 0.5 and 1; the second stage adds the tint.
        ASSERT_TRUE(dir.Write("lit.ash", "plate\n{\n\t{\n\t\ttexture 0 " + dir / "quads" +
                                             "\n\t\tcullMode none\n"
                                             "\t\trgbGen wave sin 0.5 0.5 0 1\n\t}\n"
                                             "\t{\n\t\ttexture 0 " +
                                             dir / "tint" + "\n\t\tblendFunc add\n\t}\n}\n"));
        // One quad across the middle of the view: x and y from -0.5 to 0.5 at depth 0.5,
        // facing the viewer, v = 0 along its lower edge.
        Skinned plate;
        plate.shaderSet = dir / "lit.ash";
        plate.shaderNames = {"plate"};
        for (int i = 0; i < 4; ++i)
        {
            const f32 u = static_cast<f32>(i & 1), v = static_cast<f32>(i >> 1);
            plate.verticesA.push_back({u - 0.5f, v - 0.5f, 0.5f, 0, 0, -1, u, v});
        }
        plate.indicesA = {0, 1, 2, 2, 1, 3};
        plate.groups = {0, 0, 2};
        ASSERT_TRUE(dir.Write("plate.rtm", plate.Write()));
        ASSERT_TRUE(model->LoadFile((dir / "plate.rtm").c_str()));
        set = shaders->GetShaderSet(model->m_shaderSetName.CStr(), model->m_shaderNames);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->count, 1u);
        ASSERT_NE(set->shaders[0], nullptr);
    }
    void TearDown() override
    {
        model.reset();
        shaders.reset();
        HeadlessFrame::TearDown();
    }

    void Render()
    {
        PRTCList* list = BeginLitFromFront(0.0f, {0.75f, 0.75f, 0.75f});
        list->ShaderTable(set);
        model->Draw(list);
        Finish();
    }

    qxtest::TempDir dir;
    std::unique_ptr<PRTShaderManager> shaders = std::make_unique<PRTShaderManager>();
    std::unique_ptr<PDXModel> model = std::make_unique<PDXModel>();
    PRTShaderSet* set = nullptr;
};

TEST_F(ModelGolden, LitTexturedModelWithAnAddedStage)
{
    Render();
    // Each texel at three quarters of the light, plus the tint (64) at three quarters: 48.
    const Rgb clear{128, 128, 128};
    EXPECT_TRUE(Near(At(240, 180), {239, 48, 48})) << At(240, 180);
    EXPECT_TRUE(Near(At(400, 180), {48, 239, 48})) << At(400, 180);
    EXPECT_TRUE(Near(At(240, 300), {48, 48, 239})) << At(240, 300);
    EXPECT_TRUE(Near(At(400, 300), {239, 239, 239})) << At(400, 300);
    // The quad spans x 160 to 480 on the screen: columns 160 to 479 are inside. (Texels at
    // the quad's edge blend with the wrapped side of the picture, so only coverage is
    // checked there.)
    EXPECT_EQ(At(159, 200), clear);
    EXPECT_NE(At(160, 200), clear);
    EXPECT_NE(At(479, 300), clear);
    EXPECT_EQ(At(480, 300), clear);
}

TEST_F(ModelGolden, TopAndBottomEdgesFollowTheFillRule)
{
    Render();
    const Rgb clear{128, 128, 128};
    // y from 0.5 to -0.5 maps to rows 120 to 360; pixel centres on the top edge are inside,
    // on the bottom edge outside: rows 120 to 359.
    EXPECT_EQ(At(200, 119), clear);
    EXPECT_NE(At(200, 120), clear);
    EXPECT_NE(At(400, 359), clear);
    EXPECT_EQ(At(400, 360), clear);
}

// The sine-driven vector of the first stage at two times. The executors send a stage's render
// states and its first texture unit, not its vectors (no stage program is bound), so the
// animated value reaches the applied stage while the picture stays the same.
TEST_F(ModelGolden, SineDrivenParameterAtTwoTimes)
{
    PRTShader& shader = *set->shaders[0];
    shader.UpdateStage(0);
    Render();
    EXPECT_FLOAT_EQ(shader.stages[0].vectors[0][0], 0.5f);
    const std::vector<u8> first = Pixels();
    shader.UpdateStage(250);
    Render();
    EXPECT_FLOAT_EQ(shader.stages[0].vectors[0][0], 1.0f);
    EXPECT_EQ(g_renderState->stage, &shader.stages[1]);
    EXPECT_TRUE(Near(At(240, 180), {239, 48, 48})) << At(240, 180);
    EXPECT_EQ(Pixels(), first);
}
} // namespace
