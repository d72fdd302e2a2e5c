// Generated shader scripts read back by the engine's parser.
#include "prtshader.h"
#include "prtshaderscript.h"
#include "shaderscript.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
TEST(GeneratedShaderScript, ParsesIntoTheShadersItDescribes)
{
    ShaderScript script;
    script.Add("desk", {ShaderScript::Textured("/qx/textures/desk")});
    script.Add("glow", {ShaderScript::Textured("/qx/textures/a"), {"blendFunc add"}});
    script.Add("bare", {});
    script.Add("last", {ShaderScript::Textured("/qx/textures/b")});

    PRTShaderLog log;
    std::vector<std::unique_ptr<PRTShader>> shaders;
    // The parser takes the cursor's address and moves it past what it has read, so each turn of
    // the loop starts where the last one ended. script has to stay unchanged meanwhile, as the
    // cursor points into its text.
    const char* cursor = script.Text().c_str();
    for (;;)
    {
        auto shader = std::make_unique<PRTShader>();
        if (!PRTParseShader(&cursor, *shader, log))
            break;
        shaders.push_back(std::move(shader));
    }
    // A shader given no stage still has one, so the shaders after it are read.
    ASSERT_EQ(shaders.size(), 4u);
    // Finding "last" at index 3 shows that "bare", added with no stages, did not swallow the
    // shader after it.
    EXPECT_STREQ(shaders[3]->name.CStr(), "last");
    EXPECT_EQ(shaders[2]->stageCount, 1u);
    const PRTShader& desk = *shaders[0];
    EXPECT_EQ(desk.stageCount, 1u);
    EXPECT_EQ(desk.sort, 16u);
    EXPECT_EQ(desk.stages[0].cullMode, 1u);
    EXPECT_STREQ(const_cast<PRTShader&>(desk).Slot(desk.stages[0].units[0].slot)->name.CStr(),
                 "/qx/textures/desk");
    ASSERT_EQ(shaders[1]->stageCount, 2u);
    // Stage 1 of "glow" is the hand-written {"blendFunc add"}, so this checks that a raw line
    // reaches the parser intact.
    EXPECT_EQ(shaders[1]->stages[1].destinationBlend, 2u);
    // The log is shared by every parse call, including the final one that returned false, so
    // reaching the end of the text must not log a message either.
    EXPECT_TRUE(log.Messages().empty());
}
} // namespace
