#include "prtshader.h"
#include "prtshadermanager.h"
#include "prtshaderscript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Parses every shader of a text with the stage programs registered, so that a valid script
// leaves the log empty.
class Script : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = g_shaderManager;
        g_shaderManager = &manager;
        manager.RegisterVertexShader("q3vertex", 0, 7);
        manager.RegisterPixelShader("q3pixel", 0, 9);
    }
    void TearDown() override { g_shaderManager = previous; }

    void Parse(const std::string& text)
    {
        shaders.clear();
        log.Clear();
        const char* cursor = text.c_str();
        for (;;)
        {
            auto shader = std::make_unique<PRTShader>();
            if (!PRTParseShader(&cursor, *shader, log))
                break;
            shaders.push_back(std::move(shader));
        }
    }
    // One shader of one stage holding the given body lines.
    PRTShaderStage& Stage(const std::string& lines)
    {
        Parse("s\n{\n{\n" + lines + "\n}\n}\n");
        EXPECT_EQ(shaders.size(), 1u);
        return shaders.at(0)->stages[0];
    }

    PRTShaderManager manager;
    PRTShaderManager* previous = nullptr;
    PRTShaderLog log;
    std::vector<std::unique_ptr<PRTShader>> shaders;
};

struct Case
{
    const char* name;
    const char* body; // lines of one stage
    std::vector<std::string> messages;
};

TEST_F(Script, LogLinesOfValidAndBrokenLines)
{
    const std::string failedTexture = "failed to execute command 'texture' \n";
    const std::vector<Case> cases = {
        {"valid stage",
         "texture(0, wood)\nblendFunc blend\ncullMode none\ndepthWrite false\n"
         "alphaFunc greater\nalphaRef 128\ntcMod scroll 0.5 0\n",
         {}},
        {"unknown command", "frobnicate 1", {"unknown command 'frobnicate' \n"}},
        {"too few arguments", "texture 0", {"command 'texture' requires 2 arguments \n"}},
        {"unit out of range",
         "texture 4 wood",
         {"texture unit 4, int 'Texture' command is out of the range 0 to 4\n", failedTexture}},
        {"repeat mode",
         "textureRepeat 0 sideways",
         {"Invalid texture repeat mode 'sideways'",
          "failed to execute command 'textureRepeat' \n"}},
        {"scale flag",
         "textureScale 0 maybe",
         {"Invalid parameter 'maybe', for command 'textureScale'",
          "failed to execute command 'textureScale' \n"}},
        {"blend preset",
         "blendFunc nonsense",
         {"Invalid blend function 'nonsense'", "failed to execute command 'blendFunc' \n"}},
        {"destination factor",
         "blendFunc one seven",
         {"Invalid destination blend mode 'seven'", "failed to execute command 'blendFunc' \n"}},
        {"sort range",
         "sort 32",
         {"Sort value 32 is out of range, maximum is 32\n", "failed to execute command 'sort' \n"}},
        {"colour write fails quietly",
         "colorWrite purple",
         {"failed to execute command 'colorWrite' \n"}},
        {"missing pixel program",
         "pixelShader missing",
         {"Pixel shader 'missing' not found.\n", "failed to execute command 'pixelShader' \n"}},
        {"parameter target",
         "parameter colour0 entColor",
         {"invalid target colour0 in 'parameter' command, target must be a vector or matrix.\n",
          "failed to execute command 'parameter' \n"}},
        {"vector register beyond the vectors",
         "parameter vector16 entColor",
         {"texture unit 16, in 'parameter' command is out of the range 0 to 16\n",
          "failed to execute command 'parameter' \n"}},
        {"matrix register beyond the matrices",
         "parameter matrix6 viewMatrix",
         {"texture unit 6, in 'parameter' command is out of the range 0 to 6\n",
          "failed to execute command 'parameter' \n"}},
        {"matrix source beyond the matrix sources",
         "parameter matrix0 viewUp",
         {"Invalid parameter viewUp\n", "failed to execute command 'parameter' \n"}},
        {"rgbGen wave form",
         "rgbGen wave cosine 0 1 0 1",
         {"Invalid rgb generation wave form cosine", "failed to execute command 'rgbGen' \n"}},
        {"tcMod mode",
         "tcMod wobble 1",
         {"Invalid texture coordinate modification mode 'wobble'",
          "failed to execute command 'tcMod' \n"}},
        {"tcMod stretch form",
         "tcMod stretch zigzag 0 1 0 1",
         {"Invalid strech wave form zigzag", "failed to execute command 'tcMod' \n"}},
        {"modification without arguments",
         "set vector0 1 2 3 4",
         {"modification function missing arguments"}},
        {"modification target", "set(matrix7, 1)", {"invalid modifiction target 'matrix7' "}},
        {"unknown generation function",
         "set(vector0, cosine(1))",
         {"unknown argument 'cosine' in mod function parameter list \n"}},
        {"generation without arguments",
         "set(vector0, sine)",
         {"function 'sine' missing arguments"}},
        {"too many outputs",
         "scale(vector0, umatrix(1))",
         {"geration function 'umatrix' had to many outputs for specifed use \n"}},
    };
    for (const Case& c : cases)
    {
        Stage(c.body);
        EXPECT_EQ(log.Messages(), c.messages) << c.name;
    }
}

TEST_F(Script, FileLevelErrorsEndTheParse)
{
    Parse("{\n}\nlater\n{\n{\n}\n}\n");
    EXPECT_TRUE(shaders.empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"unexpected { found, shader name missing"});

    // A shader without stages ends the file: the one after it is never read.
    Parse("empty\n{\n}\nlater\n{\n{\n}\n}\n");
    EXPECT_TRUE(shaders.empty());
    EXPECT_TRUE(log.Messages().empty());

    Parse("nested\n{\n{\n{\n}\n}\n}\nnext\n{\n{\n}\n}\n");
    ASSERT_EQ(shaders.size(), 2u);
    EXPECT_EQ(shaders[0]->stageCount, 1u);
    EXPECT_EQ(shaders[1]->name.CStr(), std::string("next"));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"unexpected { found. Invalid level"});
}

TEST_F(Script, ShadersStagesNamesAndComments)
{
    Parse("// a file of two shaders\n  first  \n{\n  sort additive // shader level\n{\n"
          "texture 0 a\n}\n{\ntexture 0 b\n}\n}\n\nsecond\n{\n{\n}\n}\n");
    ASSERT_EQ(shaders.size(), 2u);
    EXPECT_STREQ(shaders[0]->name.CStr(), "first");
    EXPECT_EQ(shaders[0]->stageCount, 2u);
    EXPECT_EQ(shaders[0]->sort, 262144u);
    EXPECT_STREQ(shaders[1]->name.CStr(), "second");
    EXPECT_EQ(shaders[1]->sort, 16u);
    PRTShader& s = *shaders[0];
    EXPECT_STREQ(s.Slot(s.stages[0].units[0].slot)->name.CStr(), "a");
    EXPECT_STREQ(s.Slot(s.stages[1].units[0].slot)->name.CStr(), "b");
    // Every stage took the registered programs.
    EXPECT_EQ(s.stages[1].vertexProgram, manager.FindVertexShader("q3vertex"));
    EXPECT_EQ(s.stages[1].pixelProgram, manager.FindPixelShader("q3pixel"));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(Script, CommandValues)
{
    struct Value
    {
        const char* line;
        u32 PRTShaderStage::*field;
        u32 want;
    };
    const Value values[] = {
        {"blendFunc blend", &PRTShaderStage::sourceBlend, 5},
        {"blendFunc blend", &PRTShaderStage::destinationBlend, 6},
        {"blendFunc GL_ONE gl_one", &PRTShaderStage::destinationBlend, 2},
        {"BLENDFUNC filter", &PRTShaderStage::sourceBlend, 9},
        {"blendop revSubtract", &PRTShaderStage::blendOperation, 3},
        {"depthFunc GEQUAL", &PRTShaderStage::depthFunction, 7},
        {"cullMode cw", &PRTShaderStage::cullMode, 3},
        {"fillMode wire", &PRTShaderStage::fillMode, 2},
        {"colorWrite alpha", &PRTShaderStage::colorWriteMask, 8},
        {"stencilPass 0", &PRTShaderStage::stencilPass, 2},
        {"stencilMask 1 1 1 1", &PRTShaderStage::stencilMask, 85},
        {"stencilWriteMask 3 0 0 257", &PRTShaderStage::stencilWriteMask, 193},
    };
    for (const Value& v : values)
    {
        PRTShaderStage& stage = Stage(v.line);
        EXPECT_EQ(stage.*v.field, v.want) << v.line;
        EXPECT_TRUE(log.Messages().empty()) << v.line;
    }

    PRTShaderStage& stage = Stage("alphaFunc less\nalphaRef 300\nstencilFunc equal\n"
                                  "polygonOffset -1.5\nblendFunc light\ntextureGen 1 cube\n"
                                  "textureMipMap 2 no");
    EXPECT_EQ(stage.alphaTestOn, 1);
    EXPECT_EQ(stage.alphaFunction, 2u);
    EXPECT_EQ(stage.alphaReference, 44); // low byte of 300
    EXPECT_EQ(stage.stencilOn, 1);
    EXPECT_EQ(stage.polygonOffsetOn, 1);
    EXPECT_FLOAT_EQ(stage.polygonOffset, -1.5f);
    EXPECT_EQ(stage.lightBlend, 1);
    EXPECT_EQ(stage.units[1].coordinateGeneration, 196608u);
    EXPECT_EQ(stage.units[2].mipmap, 0);

    Parse("s\n{\nsort 31\nsurfaceparam noShadow\nsurfaceparam nolight\n{\n}\n}\n");
    ASSERT_EQ(shaders.size(), 1u);
    EXPECT_EQ(shaders[0]->sort, 31u);
    EXPECT_EQ(shaders[0]->surfaceFlags, 40u);
}

TEST_F(Script, TexturesAndRewrittenCommands)
{
    PRTShaderStage& stage = Stage("texture(1, Wood)\ntexture 2 wood\nmap /qx/textures/desk\n"
                                  "clampMap /qx/textures/desk");
    PRTShader& shader = *shaders[0];
    // Slot names compare ignoring case; map and clampMap share unit 0's slot.
    EXPECT_EQ(stage.units[1].slot, stage.units[2].slot);
    EXPECT_STREQ(shader.Slot(stage.units[0].slot)->name.CStr(), "/qx/textures/desk");
    EXPECT_EQ(stage.units[0].scale, 1);
    EXPECT_EQ(stage.units[0].addressMode, 3u);
    EXPECT_EQ(stage.units[3].slot, RTSHADER_NO_SLOT);
    // The normal-map slot, then Wood and desk.
    EXPECT_EQ(shader.SlotCount(), 3u);

    PRTShaderStage& ambient = Stage("rgbGen ambient");
    ASSERT_EQ(ambient.parameterCount, 3);
    EXPECT_EQ(ambient.parameters[1].source, 6);
    EXPECT_EQ(ambient.parameters[2].source, 7);
    EXPECT_EQ(ambient.parameters[2].target, 2);
    EXPECT_EQ(shaders[0]->usesParameters, 1);

    PRTShaderStage& identity = Stage("rgbGen vertex");
    ASSERT_EQ(identity.modificationCount, 1);
    EXPECT_EQ(identity.modifications[0].function, RTSHADER_MOD_IDENTITY);
}

// Generation records and the variables they read, as the parser lays them out.
TEST_F(Script, ModificationRecordsAndVariables)
{
    // tcMod turb 0 0.25 0.1 1 is scale(matrix0, sine(0, 0.25, 0.1, 1), sine(0, 0.25, 0.6, 1)).
    PRTShaderStage& turb = Stage("tcMod turb 0 0.25 0.1 1");
    ASSERT_EQ(turb.modificationCount, 1);
    const PRTShaderModification& mod = turb.modifications[0];
    EXPECT_EQ(mod.function, RTSHADER_MOD_SCALE);
    EXPECT_EQ(mod.targetKind, RTSHADER_TARGET_MATRIX);
    EXPECT_EQ(mod.firstInput, 1); // inputs 1 to 4
    ASSERT_EQ(turb.generationCount, 2);
    EXPECT_EQ(turb.generations[0].function, RTSHADER_GEN_SINE);
    EXPECT_EQ(turb.generations[0].firstArgument, 5);
    EXPECT_EQ(turb.generations[0].firstOutput, 1);
    EXPECT_EQ(turb.generations[1].firstArgument, 9);
    EXPECT_EQ(turb.generations[1].firstOutput, 2);
    const f32 arguments[8] = {0, 0.25f, 0.1f, 1, 0, 0.25f, 0.6f, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(turb.variables[5 + i], arguments[i]) << i;
    EXPECT_EQ(turb.variablesUsed, 13);

    // Nested calls are recorded before the call that takes their output.
    PRTShaderStage& wave = Stage("rgbGen wave sin 0 1 0 2");
    ASSERT_EQ(wave.generationCount, 2);
    EXPECT_EQ(wave.generations[0].function, RTSHADER_GEN_SINE);
    EXPECT_EQ(wave.generations[1].function, RTSHADER_GEN_UVECTOR);
    EXPECT_EQ(wave.generations[0].firstOutput, wave.generations[1].firstArgument);

    // Only the target's first digit counts.
    PRTShaderStage& set = Stage("set(vector12, 1, 2, 3, 4)");
    EXPECT_EQ(set.modifications[0].targetIndex, 1);
    EXPECT_EQ(set.modifications[0].targetKind, RTSHADER_TARGET_VECTOR);
}

// A modification line that fails part-way leaves no record, generation or variable behind:
// the next line is laid out as if it had never been read, and the update keeps the target.
TEST_F(Script, FailedModificationLinesLeaveNothing)
{
    const char* const failing[] = {
        "set(vector0, umatrix(1))",                // too many outputs, after the record
        "set(vector0, 1, cosine(2))",              // unknown function after a constant
        "set(vector0, 1, 2, sine)",                // call without arguments
        "add(vector0, sine(1, 2, 3, umatrix(4)))", // nested call fails after its caller's run
    };
    for (const char* line : failing)
    {
        PRTShaderStage& stage =
            Stage(std::string("set(vector0, 7, 7, 7, 7)\n") + line + "\nset(vector1, 1, 2, 3, 4)");
        EXPECT_EQ(log.Messages().size(), 1u) << line;
        ASSERT_EQ(stage.modificationCount, 2) << line;
        EXPECT_EQ(stage.generationCount, 0) << line;
        EXPECT_EQ(stage.modifications[1].targetIndex, 1) << line;
        EXPECT_EQ(stage.modifications[1].firstInput, 5) << line;
        EXPECT_EQ(stage.variablesUsed, 9) << line;
        for (int v = 9; v < 64; ++v)
            EXPECT_EQ(stage.variables[v], 0.0f) << line << " variable " << v;
        shaders[0]->UpdateStage(0);
        EXPECT_EQ(stage.vectors[0][0], 7.0f) << line;
        EXPECT_EQ(stage.vectors[1][3], 4.0f) << line;
    }
}

TEST_F(Script, StageLimits)
{
    std::string lines;
    for (int i = 0; i < 16; ++i)
        lines += "set(matrix0, 1)\n";
    // Runs of 16 from variable 1: the sixteenth would pass the last variable.
    PRTShaderStage& full = Stage(lines);
    EXPECT_EQ(full.modificationCount, 15);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"too many variables used in stage, the limit is '256' \n"});

    lines.clear();
    for (int i = 0; i < 33; ++i)
        lines += "identity(vector0)\n";
    PRTShaderStage& many = Stage(lines);
    EXPECT_EQ(many.modificationCount, 32);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{
                                  "too many modifictions functions in stage, the limit is '32' "});

    lines.clear();
    for (int i = 0; i < 9; ++i)
        lines += "parameter vector" + std::to_string(i) + " entColor\n";
    PRTShaderStage& bound = Stage(lines);
    EXPECT_EQ(bound.parameterCount, 8);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"failed to execute command 'parameter' \n"});
}

TEST_F(Script, FreshStageDefaults)
{
    PRTShaderStage& stage = Stage("");
    EXPECT_EQ(stage.depthWrite, 1);
    EXPECT_EQ(stage.sourceBlend, 2u);
    EXPECT_EQ(stage.destinationBlend, 1u);
    EXPECT_EQ(stage.depthFunction, 4u);
    EXPECT_EQ(stage.alphaFunction, 8u);
    EXPECT_EQ(stage.cullMode, 2u);
    EXPECT_EQ(stage.colorWriteMask, 7u);
    for (const PRTShaderTextureUnit& unit : stage.units)
    {
        EXPECT_EQ(unit.slot, RTSHADER_NO_SLOT);
        EXPECT_EQ(unit.texture, nullptr);
    }
}
} // namespace
