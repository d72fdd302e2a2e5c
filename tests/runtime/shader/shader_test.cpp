/*
 * Drives the shader runtime from short script texts: a script is parsed into a shader, then
 * updated at a given millisecond, fed external parameters or bound to textures, and the resulting
 * stage vectors, matrices and texture slots are compared with worked values. The later tests go
 * through the shader manager, which finds script files relative to the current directory, keeps
 * their tables and hands out shaders, sets and program handles. Much of this state is global
 * (texture manager, shader manager, device, parameter vectors, built-in textures, defaults), so a
 * test that replaces such a value puts it back before it ends.
 */
#include "pfile.h"
#include "prand.h"
#include "prtrenderdevice.h"
#include "prtresource.h"
#include "prtshader.h"
#include "prtshadermanager.h"
#include "prtshaderscript.h"
#include "prttexture.h"
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Loads every name as a fresh 2^log2 x 2^log2 texture and records loads and releases.
class LoadingTextures : public PRTResourceManager
{
public:
    // Takes over the global texture manager for its own lifetime. A shader that should release its
    // textures here has to be destroyed while this object still exists.
    LoadingTextures() : m_previous(g_textureManager) { g_textureManager = this; }
    ~LoadingTextures() override { g_textureManager = m_previous; }

    u32 LoadByName(const char* name, u32) override
    {
        // The name is stored exactly as received, so a test can see which file extension the
        // resolver settled on.
        loads.push_back(name);
        auto texture = std::make_unique<PRTTexture>();
        texture->m_widthWord = log2Size;
        texture->m_heightWord = log2Size;
        // The counter starts at 1 and is raised before use, so the first texture gets handle 2 and
        // the second 3. The release checks rely on these numbers.
        texture->handle = ++m_counter;
        const u32 handle = texture->handle;
        m_objects[handle] = std::move(texture);
        return handle;
    }
    PRTResource* Get(u32 handle) override
    {
        auto it = m_objects.find(handle);
        return it == m_objects.end() ? nullptr : it->second.get();
    }
    void Release(u32 handle) override
    {
        // Recorded before the lookup, so releasing an unknown handle or releasing twice would also
        // show up in the list.
        releases.push_back(handle);
        m_objects.erase(handle);
    }

    std::vector<std::string> loads;
    std::vector<u32> releases;
    u32 log2Size = 6;

private:
    PRTResourceManager* m_previous;
    std::map<u32, std::unique_ptr<PRTResource>> m_objects;
    u32 m_counter = 1;
};

// Uses EXPECT rather than ASSERT because the function returns a value. A failed parse is therefore
// reported with its text, and the caller still gets a shader object.
std::unique_ptr<PRTShader> ParseOne(const std::string& text)
{
    auto shader = std::make_unique<PRTShader>();
    PRTShaderLog log;
    const char* cursor = text.c_str();
    EXPECT_TRUE(PRTParseShader(&cursor, *shader, log)) << text;
    return shader;
}

// Wraps the lines in the outer braces of a shader named s and the inner braces of its single
// stage.
std::unique_ptr<PRTShader> OneStage(const std::string& lines)
{
    return ParseOne("s\n{\n{\n" + lines + "\n}\n}\n");
}

// Vector 0's first component after the stage update at t.
TEST(ShaderUpdate, GenerationFunctionsOverTime)
{
    struct Case
    {
        const char* call;
        u32 t;
        f32 want;
    };
    // Times are in milliseconds, and the four arguments act as base, amplitude, phase and
    // frequency. For example, sine(2, 3, 0.5, 1) at 250 is 2 + 3 * sin(2 pi * 0.75) = -1, and
    // sawtooth(1, 2, 0, 2) at 1100 is 1 + 2 * frac(2.2) = 1.4. The triangle runs between 0 and 1,
    // starting halfway up.
    const Case cases[] = {
        {"sine(0, 1, 0, 1)", 250, 1.0f},
        {"sine(0, 1, 0, 1)", 500, 0.0f},
        {"sine(2, 3, 0.5, 1)", 250, -1.0f},
        {"square(0, 1, 0, 1)", 500, -1.0f},
        {"square(0, 1, 0, 1)", 750, 1.0f},
        {"triangle(0, 1, 0, 1)", 0, 0.5f},
        {"triangle(0, 1, 0, 1)", 250, 1.0f},
        {"triangle(0, 1, 0, 1)", 900, 0.3f},
        {"sawtooth(1, 2, 0, 2)", 1100, 1.4f},
        {"invSawtooth(0, 1, 0, 1)", 250, 0.75f},
        {"linear(2)", 1500, 3.0f},
    };
    for (const Case& c : cases)
    {
        auto shader = OneStage(std::string("set(vector0, uvector(") + c.call + "))");
        shader->UpdateStage(c.t);
        EXPECT_NEAR(shader->stages[0].vectors[0][0], c.want, 1e-5f) << c.call << " at " << c.t;
        // uvector spreads its one value over the vector, so the last component has to equal the
        // first.
        EXPECT_EQ(shader->stages[0].vectors[0][3], shader->stages[0].vectors[0][0]);
        EXPECT_EQ(shader->updateTime, c.t);
    }
}

TEST(ShaderUpdate, RandomUsesTheEngineRand)
{
    auto shader = OneStage("set(vector0, uvector(random(10, 20)))");
    PSeedRand(1); // first value 41
    shader->UpdateStage(0);
    // The random value is divided by 32767 and scaled to the range: 10 + 10 * 41 / 32767 is about
    // 10.0125.
    EXPECT_NEAR(shader->stages[0].vectors[0][0], 10.0f + 10.0f * 41.0f / 32767.0f, 1e-5f);
}

TEST(ShaderUpdate, MatrixModificationsAreTransposed)
{
    // translate adds to elements 12 and 13; the update hands the matrices over transposed.
    auto shader = OneStage("translate(matrix0, 0.25, linear(1), 0)\nscale(matrix1, 2, 3, 1)\n"
                           "texRotate(matrix2, 90)");
    // At 500 ms linear(1) yields 0.5, which is the y translation expected below.
    shader->UpdateStage(500);
    const f32* m0 = shader->stages[0].matrices[0].m;
    EXPECT_FLOAT_EQ(m0[3], 0.25f);
    EXPECT_FLOAT_EQ(m0[7], 0.5f);
    // Element 12 held the x translation before transposing, so a zero here shows that it really
    // moved to element 3.
    EXPECT_FLOAT_EQ(m0[12], 0.0f);
    const f32* m1 = shader->stages[0].matrices[1].m;
    EXPECT_FLOAT_EQ(m1[0], 2.0f);
    EXPECT_FLOAT_EQ(m1[5], 3.0f);
    // A quarter turn about the picture's centre takes the corner (0, 0) to (1, 0): p x M with
    // row vectors, read back through the transposed matrix.
    const f32* m2 = shader->stages[0].matrices[2].m;
    // For the corner (0, 0) only the translation part counts, and transposing moved it to elements
    // 3 and 7. Relative to the centre the corner is (-0.5, -0.5); the turn makes it (0.5, -0.5),
    // and adding the centre back gives (1, 0).
    const f32 u = m2[3], v = m2[7];
    EXPECT_NEAR(u, 1.0f, 1e-5f);
    EXPECT_NEAR(v, 0.0f, 1e-5f);
    // The update starts from identity each time, so it does not accumulate.
    shader->UpdateStage(500);
    EXPECT_FLOAT_EQ(shader->stages[0].matrices[0].m[3], 0.25f);
}

TEST(ShaderUpdate, VectorModifications)
{
    auto shader = OneStage("set(vector1, 1, 2, 3, 4)\nadd(vector1, 1, 1, 1, 1)\n"
                           "scale(vector1, 2, 2, 2, 0.5)\nidentity(vector2)\n"
                           "mult(vector3, 5, 5, 5, 5)");
    shader->UpdateStage(0);
    // The lines apply in script order: (1, 2, 3, 4) plus ones is (2, 3, 4, 5), then scaling by (2,
    // 2, 2, 0.5) gives (4, 6, 8, 2.5). The identity vector is all ones, and mult on an untouched
    // vector stays 0 because vectors start at zero.
    const f32 want[4] = {4, 6, 8, 2.5f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(shader->stages[0].vectors[1][i], want[i]);
        EXPECT_FLOAT_EQ(shader->stages[0].vectors[2][i], 1.0f);
        EXPECT_FLOAT_EQ(shader->stages[0].vectors[3][i], 0.0f);
    }
}

class FixedDevice : public PRTRenderDevice
{
public:
    const PMatrix* GetViewMatrix() override { return &view; }
    PMatrix view;
};

TEST(ShaderParameters, BindingsCopyTheSources)
{
    // Covers both spellings of a binding, with and without parentheses, and leaves the middle
    // stage empty to show that bindings belong to one stage.
    auto shader = ParseOne("s\n{\n{\nparameter vector3 entPosition\nparameter matrix1 viewMatrix\n"
                           "}\n{\n}\n{\nparameter(vector3, entPosition)\n"
                           "parameter matrix2 entMatrix\n}\n}\n");
    FixedDevice device;
    device.view.SetTranslation(7, 8, 9);
    PRTShader::SetDeviceMatrices(&device);
    // This points into storage shared by all shaders, so what is written here is visible to
    // ApplyParameters and must be zeroed again at the end of the test.
    f32* position = PRTShaderParameterVector(0);
    const f32 value[4] = {1.5f, -2, 3, 1};
    for (int i = 0; i < 4; ++i)
        position[i] = value[i];
    shader->ApplyParameters();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(shader->stages[0].vectors[3][i], value[i]);
        EXPECT_EQ(shader->stages[1].vectors[3][i], 0.0f) << "stage without the binding";
        EXPECT_EQ(shader->stages[2].vectors[3][i], value[i]);
    }
    // The translation is still at element 12: a bound matrix is copied as it is, unlike the ones
    // UpdateStage transposes.
    EXPECT_FLOAT_EQ(shader->stages[0].matrices[1].m[12], 7.0f);
    // entMatrix has no source: that binding is skipped.
    EXPECT_FLOAT_EQ(shader->stages[2].matrices[2].m[12], 0.0f);
    // The device is a local variable, so the class-wide setting is cleared before it goes out of
    // scope.
    PRTShader::SetDeviceMatrices(nullptr);

    auto plain = OneStage("texture 0 wood");
    // The shared position still holds 1.5 here, so a zero in the stage proves that a shader
    // without bindings picks up nothing.
    plain->ApplyParameters();
    EXPECT_EQ(plain->usesParameters, 0);
    EXPECT_EQ(plain->stages[0].vectors[3][0], 0.0f);
    for (int i = 0; i < 4; ++i)
        position[i] = 0;
}

// Runs each test inside its own temporary directory with a fresh manager installed globally.
// Member order matters: members are destroyed in reverse, so the old current directory is restored
// before the temporary one is removed.
class ShaderFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cwd = std::make_unique<qxtest::ScopedCurrentDir>(dir.path());
        previous = g_shaderManager;
        g_shaderManager = &manager;
    }
    void TearDown() override { g_shaderManager = previous; }

    qxtest::TempDir dir;
    std::unique_ptr<qxtest::ScopedCurrentDir> cwd;
    PRTShaderManager manager;
    PRTShaderManager* previous = nullptr;
};

TEST_F(ShaderFiles, LoadFileByNameAndExtension)
{
    ASSERT_TRUE(dir.Write("data/scene.ash", "one\n{\n{\n}\n}\n"));
    ASSERT_TRUE(dir.Write("data/scene.bsh", "two\n{\n{\n}\n}\n"));
    ASSERT_TRUE(dir.Write("data/other.txt", "three\n{\n{\n}\n}\n"));
    PRTShaderManager::ShaderTable* table = nullptr;
    ASSERT_TRUE(manager.LoadFile("data/scene", table));
    // With no extension given, scene.ash is preferred to scene.bsh, so the table holds "one".
    PRTShader* one = nullptr;
    EXPECT_TRUE(table->Find(PString("one"), one));

    PRTShaderManager::ShaderTable* again = nullptr;
    std::remove((dir / "data/scene.ash").c_str());
    ASSERT_TRUE(manager.LoadFile("data/scene", again)) << "answered from the loaded table";
    EXPECT_EQ(again, table);

    // Refused even though data/scene.bsh exists, while an explicit .txt extension is accepted as
    // written.
    EXPECT_FALSE(manager.LoadFile("data/scene.BSH", again));
    ASSERT_TRUE(manager.LoadFile("data/other.txt", again));
    EXPECT_TRUE(again->Find(PString("three"), one));
    EXPECT_FALSE(manager.LoadFile("data/missing", again));
}

TEST_F(ShaderFiles, GetShaderByFileAndName)
{
    ASSERT_TRUE(dir.Write("s/room.ash", "desk\n{\n{\ntexture 0 checker\n}\n}\n"
                                        "desk\n{\n{\n}\n{\n}\n}\n"
                                        "lamp\n{\n{\n}\n}\n"));
    // The part after the last slash is the shader's name, the rest is the file. Passing false
    // leaves the textures unresolved; asking again with true resolves the same object.
    PRTShader* desk = manager.GetShader("s/room.ash/desk", false);
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->stageCount, 1u) << "the first shader of a name is kept";
    EXPECT_FALSE(desk->TexturesResolved());
    EXPECT_EQ(manager.GetShader("s/room.ash/desk", true), desk);
    EXPECT_TRUE(desk->TexturesResolved());
    EXPECT_EQ(manager.ResolvedCount(), 1u);
    // The file defines three shaders, but the second desk is dropped, which leaves desk and lamp.
    EXPECT_EQ(manager.ParsedCount(), 2u);
    EXPECT_EQ(manager.GetShader("s/room.ash/chair", true), nullptr);
    EXPECT_EQ(manager.GetShader("s/hall.ash/desk", true), nullptr);
    EXPECT_EQ(manager.GetShader("nofile", true), nullptr);
}

TEST_F(ShaderFiles, TextureResolution)
{
    LoadingTextures textures;
    // The built-in table is global, and this entry will point at a local texture, so it is reset
    // at the end. The script spells the name in capitals to show that case is ignored.
    PRTBuiltinTexture& checker = PRTBuiltinTextures()[6];
    PRTTexture builtin;
    checker.texture = &builtin;
    // The content does not matter, because the resolver only needs the files to exist and
    // LoadingTextures does not read them.
    ASSERT_TRUE(dir.Write("t/wood.dds", "x"));
    ASSERT_TRUE(dir.Write("t/wood.png", "x"));
    ASSERT_TRUE(dir.Write("t/stone.gif", "x"));
    {
        // The script asks for wood.tga, which does not exist: the extension is replaced and .dds
        // wins over .png. The inner block ends the shader's life so that its releases can be
        // checked afterwards.
        auto shader = OneStage("texture 0 CHECKER\ntexture 1 t/wood.tga\ntexture 2 t/stone\n"
                               "texture 3 t/missing");
        EXPECT_FALSE(shader->ResolveTextures()) << "one slot has no file";
        const PRTShaderStage& stage = shader->stages[0];
        EXPECT_EQ(stage.units[0].texture, &builtin);
        EXPECT_EQ(textures.loads, (std::vector<std::string>{"t/wood.dds", "t/stone.gif"}));
        EXPECT_NE(stage.units[1].texture, nullptr);
        EXPECT_EQ(stage.units[1].unitIndex, 1);
        EXPECT_EQ(stage.units[3].texture, nullptr);
        EXPECT_EQ(stage.units[2].stageIndex, 0);
    }
    // Destruction gives back the two loaded textures only: not the built-in one, and
    // nothing for the slots that never loaded.
    EXPECT_EQ(textures.releases, (std::vector<u32>{2, 3}));
    checker.texture = nullptr;
}

TEST_F(ShaderFiles, ShaderSetsAreResolvedWithNullForMissingNames)
{
    LoadingTextures textures;
    ASSERT_TRUE(dir.Write("scene.ash", "a\n{\n{\ntexture 0 tex/a\n}\n}\nb\n{\n{\n}\n}\n"));
    ASSERT_TRUE(dir.Write("tex/a.rtt", "x"));
    PArray<PString> names;
    names.Append(PString("b"));
    names.Append(PString("nothere"));
    names.Append(PString("a"));
    // The set follows the order of the requested names, not that of the file, and a missing name
    // keeps its position as null. Indices into the name list therefore stay valid for the set.
    PRTShaderSet* set = manager.GetShaderSet("scene.ash", names);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count, 3u);
    EXPECT_STREQ(set->shaders[0]->name.CStr(), "b");
    EXPECT_EQ(set->shaders[1], nullptr);
    ASSERT_NE(set->shaders[2], nullptr);
    EXPECT_NE(set->shaders[2]->stages[0].units[0].texture, nullptr);
    EXPECT_EQ(textures.loads, std::vector<std::string>{"tex/a.rtt"});
}

TEST(ShaderPrograms, RegisteredOnceByNameAndIndex)
{
    PRTShaderManager manager;
    EXPECT_EQ(manager.FindVertexShader("basic"), nullptr);
    EXPECT_TRUE(manager.RegisterVertexShader("basic", 3, 40));
    // Registering an occupied slot again succeeds but keeps the first handle, so slot 3 stays 40
    // rather than 41.
    EXPECT_TRUE(manager.RegisterVertexShader("basic", 3, 41));
    // Index 21 is out of range for vertex shaders and 15 for pixel shaders. The refused pixel
    // registration also leaves no entry under the name, as the last check shows.
    EXPECT_FALSE(manager.RegisterVertexShader("basic", 21, 42));
    EXPECT_FALSE(manager.RegisterPixelShader("basic", 15, 42));
    const u32* handles = manager.FindVertexShader("basic");
    ASSERT_NE(handles, nullptr);
    EXPECT_EQ(handles[3], 40u);
    EXPECT_EQ(handles[0], PRTShaderManager::UNSET_HANDLE);
    EXPECT_EQ(manager.FindPixelShader("basic"), nullptr);
}

TEST(ShaderStages, NextStageWalksAndDefaultsExist)
{
    PRTShader shader;
    shader.SetStageCount(2);
    // A null cursor starts the walk at the first stage; after the last one NextStage returns
    // false.
    PRTShaderStage* cursor = nullptr;
    ASSERT_TRUE(shader.NextStage(cursor));
    EXPECT_EQ(cursor, &shader.stages[0]);
    ASSERT_TRUE(shader.NextStage(cursor));
    EXPECT_EQ(cursor, &shader.stages[1]);
    EXPECT_FALSE(shader.NextStage(cursor));

    // The defaults are shared by the class, so they are released here and read as null afterwards.
    PRTShader::CreateDefaults();
    ASSERT_NE(PRTShader::Default(0), nullptr);
    ASSERT_NE(PRTShader::Default(1), nullptr);
    EXPECT_NE(PRTShader::Default(0), PRTShader::Default(1));
    EXPECT_EQ(PRTShader::Default(0)->stageCount, 1u);
    PRTShader::ReleaseDefaults();
    EXPECT_EQ(PRTShader::Default(0), nullptr);
}
} // namespace

TEST(ShaderManagerEntitySource, EntitiesReachTheManagerWhileItExists)
{
    // The hook has to be free at the start, since a manager installs itself only when no other one
    // has.
    ASSERT_EQ(g_entityShaderSource, nullptr);
    qxtest::TempDir dir;
    qxtest::ScopedCurrentDir cwd(dir.path());
    ASSERT_TRUE(dir.Write("scene.ash", "a\n{\n{\n}\n}\nb\n{\n{\n}\n}\n"));
    {
        PRTShaderManager manager;
        ASSERT_NE(g_entityShaderSource, nullptr);
        PRTEntityShaderSource* source = g_entityShaderSource;
        {
            PRTShaderManager second;
            EXPECT_EQ(g_entityShaderSource, source) << "the first manager keeps the hook";
        }
        // Destroying the second manager must not clear a hook that belongs to the first.
        EXPECT_EQ(g_entityShaderSource, source);

        PArray<PString> names;
        names.Append(PString("b"));
        names.Append(PString("a"));
        PRTShader** shaders = source->GetShaderSet("scene.ash", names);
        ASSERT_NE(shaders, nullptr);
        ASSERT_NE(shaders[0], nullptr);
        EXPECT_STREQ(shaders[0]->name.CStr(), "b");
        // Index 1 is shader "a", because the result follows the order of the names.
        shaders[1]->sort = 0x30;
        EXPECT_EQ(source->GetSort(shaders[1]), 0x30u);
        EXPECT_EQ(source->GetNormalMap(shaders[0]), nullptr);
    }
    EXPECT_EQ(g_entityShaderSource, nullptr);
}
