// Shaders from script text reaching the executors: parameter bindings copied into the stage
// that is applied, and the stage's states sent to the device.
#include <support/render_recording_device.h>

#include "prtclist.h"
#include "prtshader.h"
#include "prtshadermanager.h"
#include "prtshaderscript.h"
#include "system/pdxbufferpool.h"
#include "system/pdxexec.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxrenderstate.h"
#include "system/pdxshaderbridge.h"
#include "system/pdxtexture.h"
#include "system/pdxwenginecore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
using qxtest::RecordingDevice;

// Parses shader scripts, draws one small mesh through them and checks what reached the device. The
// text becomes a shader, a command list records the shader table, buffers and group, and executing
// the list copies parameter values into each stage, applies it and draws. Device, render state,
// buffer pool and parameter vectors are globals, so the fixture must set them before any list runs
// and clear them afterwards. A last test, outside the fixture, covers the shader manager's
// creation and deletion.
class ShaderBinding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = new RecordingDevice();
        PDXSetDevice(dev);
        g_renderState = new PDXRenderState(dev);
        PDXExec::InstallHandlers();
        pool = std::make_unique<PDXBufferPool>(dev);
        g_bufferPool = pool.get();
    }
    // Undone in reverse: the pool gives up its buffers and the render state goes while the device
    // still exists, and the device is released last.
    void TearDown() override
    {
        g_bufferPool = nullptr;
        pool.reset();
        delete g_renderState;
        g_renderState = nullptr;
        PDXSetDevice(nullptr);
        dev->Release();
        // The parameter vectors are global and outlive the fixture, so values written by one test
        // would leak into the next.
        for (int i = 0; i < 12; ++i)
            for (int k = 0; k < 4; ++k)
                PDXShaderParameterVector(i)[k] = 0.0f;
    }

    // The parser moves the cursor through the text, which must stay alive for the call. A failed
    // parse is reported, but the shader is still returned.
    std::unique_ptr<PRTShader> Parse(const std::string& text)
    {
        auto shader = std::make_unique<PRTShader>();
        PRTShaderLog log;
        const char* cursor = text.c_str();
        EXPECT_TRUE(PRTParseShader(&cursor, *shader, log));
        return shader;
    }

    // One group of two triangles drawn through shader 0 of the set.
    void DrawGroup(PRTShaderSet& set)
    {
        const u16 indices[6] = {0, 1, 2, 2, 1, 3};
        // Zeroed positions will do, because only the recorded calls are examined and nothing is
        // rasterised.
        const f32 vertices[4 * 6] = {};
        const u32 vb = pool->CreateVertexBuffer(4, 19, vertices);
        const u32 ib = pool->CreateIndexBuffer(6, indices);
        static const u32 groups[3] = {0, 0, 2};
        list.ShaderTable(&set);
        list.IndexList(ib, 0);
        list.VertexList(vb, 19, 4);
        list.PrimitiveShaderGroup(4, groups, 1);
        // Drops the calls made while creating the buffers, leaving only those of the execution.
        dev->Clear();
        // The list is executed before returning, so the set and the local data need to live only
        // for this call.
        PDXRenderDevice::ExecuteFrameList(&list, 1);
    }

    RecordingDevice* dev = nullptr;
    std::unique_ptr<PDXBufferPool> pool;
    PRTCList list{RTCL_MEMORY_PAGED_8K};
};

TEST_F(ShaderBinding, ParametersReachTheAppliedStage)
{
    auto shader = Parse("lit\n{\n{\nparameter vector3 entPosition\nrgbGen ambient\n"
                        "blendFunc add\ncullMode none\n}\n}\n");
    PRTShader* shaders[1] = {shader.get()};
    PRTShaderSet set{1, shaders};
    // The sources as the platform layer leaves them: entPosition and ambientColor.
    const f32 position[4] = {1.5f, 2.0f, 3.0f, 4.0f};
    const f32 ambient[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::copy(position, position + 4, PDXShaderParameterVector(0));
    std::copy(ambient, ambient + 4, PDXShaderParameterVector(5));
    DrawGroup(set);

    // The render state points at the shader's own stage, not at a copy, so the bound values can be
    // read through it.
    ASSERT_EQ(g_renderState->stage, &shader->stages[0]);
    const f32* vector3 = g_renderState->stage->vectors[3];
    // Source 0 lands in vector 3, as the script's vector3 asks, while the ambient source 5 lands
    // in vector 0 through rgbGen.
    EXPECT_FLOAT_EQ(vector3[0], 1.5f);
    EXPECT_FLOAT_EQ(vector3[3], 4.0f);
    EXPECT_FLOAT_EQ(g_renderState->stage->vectors[0][1], 0.5f);
    EXPECT_EQ(dev->Count("DRAWIDX"), 1u);
    EXPECT_TRUE(dev->Has("RS 19 2")) << "source blend one";
    EXPECT_TRUE(dev->Has("RS 20 2")) << "destination blend one";
    EXPECT_TRUE(dev->Has("RS 22 1")) << "cull none";
}

TEST_F(ShaderBinding, EveryStageIsAppliedAndDrawn)
{
    auto shader = Parse("two\n{\n{\ndepthWrite false\n}\n{\nblendFunc filter\n}\n}\n");
    PRTShader* shaders[1] = {shader.get()};
    PRTShaderSet set{1, shaders};
    DrawGroup(set);
    // One group with a two-stage shader gives two draws, one for each stage.
    EXPECT_EQ(dev->Count("DRAWIDX"), 2u);
    EXPECT_TRUE(dev->Has("RS 14 0")) << "first stage: depth write off";
    EXPECT_TRUE(dev->Has("RS 19 9")) << "second stage: destination colour";
    // The stage applied last stays current after the list ends.
    EXPECT_EQ(g_renderState->stage, &shader->stages[1]);
}

TEST(ShaderManagerLife, MadeAndDeletedByTheEngineFactory)
{
    const PDXWEngineFactory factory = PDXWDefaultEngineFactory();
    // A manager left by an earlier test would make the checks below meaningless, so the test stops
    // here.
    ASSERT_EQ(g_shaderManager, nullptr);
    factory.createShaderManager();
    EXPECT_NE(g_shaderManager, nullptr);
    factory.deleteShaderManager();
    // Deleting must also clear the global, or later code would take it for a live manager.
    EXPECT_EQ(g_shaderManager, nullptr);
}
} // namespace
