// Seeds of the runtime's readers: compiled command lists, textures of several formats, a
// shader script, an overlay script with chained animations and a skinned model.
#include "seeds.h"

#include "meshbuilder.h"
#include "overlayscript.h"
#include "pfile.h"
#include "prtclcompile.h"
#include "prtmodel.h"
#include "prttexture.h"
#include "shaderscript.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace qxseeds
{

namespace
{

// Turns what a writer saved to disk into a seed in memory, then deletes the file. A file that
// cannot be opened gives an empty vector, not an error.
Bytes ReadAndRemove(const std::string& path)
{
    Bytes bytes;
    {
        // The inner scope closes the stream before the removal, because some platforms refuse to
        // delete an open file.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path.c_str());
    return bytes;
}

// The result depends on the name alone, so a caller must read and remove its file before the next
// save to the same path.
std::string Scratch(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Lays out a compiled list as one choice byte, the block size in 32 bits and then the block
// itself. Call it after Compile has succeeded, as CommandLists does.
Bytes Stored(const PRTCList& list, std::uint8_t alignmentChoice)
{
    Bytes out = {alignmentChoice};
    PutLe32(out, list.GetStoredSize());
    out.insert(out.end(), list.GetStoredBlock(), list.GetStoredBlock() + list.GetStoredSize());
    return out;
}

void CommandLists()
{
    f32 vertices[3 * 8] = {};
    for (int i = 0; i < 24; ++i)
        vertices[i] = static_cast<f32>(i);
    u16 indices[3] = {0, 1, 2};
    const f32 matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    PRTCListCompiled list;
    list.LoadMat(matrix, 8);
    list.Shader(5);
    list.VertexList(vertices, RTVERTEX_STATIC, 3);
    list.TriListInd(indices, 1);
    if (list.Compile(RTCL_FIXUP_COPY, 16))
        Seed("clist", "geometry", Stored(list, 2));

    u8 pixels[16] = {};
    RTCLInlineTexture texture;
    // The shift binds tighter than the or, so 16 lands at bit 8 (0x1000) and the format is merged
    // in after that.
    texture.words[5] = 16u << 8 | RTTEXT_A8;
    texture.words[7] = 2;
    // Only the address is stored here, so the array has to stay alive while the list is compiled.
    texture.pixels = pixels;
    PRTCListCompiled inlined;
    inlined.TextureInl(&texture);
    inlined.Shader(1);
    if (inlined.Compile(RTCL_FIXUP_COPY | RTCL_FIXUP_INLINE_PIXELS, 4))
        Seed("clist", "inline-texture", Stored(inlined, 0));
}

void Textures()
{
    struct Kind
    {
        u32 format, paletteFormat, width, height;
    } kinds[] = {{RTTEXT_A8R8G8B8, 0, 16, 16},
                 {RTTEXT_R5G6B5, 0, 32, 8},
                 {RTTEXT_CLUT8, RTTEXT_A8R8G8B8, 16, 16},
                 {RTTEXT_CLUT4, RTTEXT_R5G6B5, 8, 8},
                 {RTTEXT_A8, 0, 4, 64}};
    // Counts saved textures, not kinds: if the second kind failed to save, the third would be
    // named format1.
    int n = 0;
    for (const Kind& k : kinds)
    {
        PRTTexture texture;
        texture.Create(k.format, k.paletteFormat, k.width, k.height, true);
        const u32 bytes = texture.GetPixelBytes();
        // The null test sits in the loop condition, so a texture without pixels is left unfilled
        // and still goes to SaveFile. The factor 13 is odd, so the bytes run through all 256
        // values before they repeat; i = 20 gives 260, stored as 4.
        for (u32 i = 0; texture.m_pixels != nullptr && i < bytes; ++i)
            texture.m_pixels[i] = static_cast<u8>(i * 13);
        const std::string path = Scratch("qxseed.rtt");
        if (texture.SaveFile(path.c_str()))
            Seed("rtt", "format" + std::to_string(n++), ReadAndRemove(path));
    }
}

void Scripts()
{
    ShaderScript shaders;
    shaders.Add("wall", {ShaderScript::Textured("/qx/textures/wallpa01")});
    shaders.Add("glass",
                {ShaderScript::Textured("/qx/textures/clouds"),
                 {"texture 0 /qx/textures/star", "blend add", "textureRepeat 1"}},
                {"cullMode none"});
    Seed("ash", "two-shaders", FromText(shaders.Text()));

    datagen::OverlayScript overlays;
    overlays.Add(datagen::OverlaySpec{"Logo", "/qx/overlays/logo.rtt", 256, 128, 320, 240});
    overlays.Add(datagen::OverlaySpec{"Caption", "/qx/overlays/caption.rtt", 128, 32, 320, 400});
    // The animations refer to one another by overlay and name: Caption Show names Logo ComeIn,
    // which in turn names Logo GoOut. Renaming one means changing the line that points at it.
    overlays.Add(datagen::AnimSpec{"Logo",
                                   "ComeIn",
                                   {"colorblend linear 1.5", "colorstart 0 0 0 255",
                                    "colorfinal 255 255 255 255", "atfinal Logo GoOut"}});
    overlays.Add(datagen::AnimSpec{"Logo",
                                   "GoOut",
                                   {"scaleblend hermite 1 0 0", "scalestart 1 1", "scalefinal 0 0",
                                    "positionblend difference 2", "positionstart 320 240",
                                    "positionfinal 0 0", "stoprender"}});
    overlays.Add(datagen::AnimSpec{
        "Caption", "Show", {"delay 0.5", "atstart Logo ComeIn", "blendalpha 1", "remove"}});
    Seed("ovl", "chained", FromText(overlays.Text()));
}

void EntityScripts()
{
    // One text covers several spellings: bracketed and bare vectors, commas, a semicolon, tab
    // indents, and comments both on their own line and after values.
    const char* const script = "// the room\n"
                               "entity entityCamera\n"
                               "  position (0, -400, 120)\n"
                               "  rotation 0, 0.5; 0\n"
                               "entity entityStatic\n"
                               "\tscale 2 2 2 // doubled\n"
                               "entity entityEmitterStandard\n"
                               "  spawnRate 40\n"
                               "  velocity 0 0 10\n";
    // Both seeds carry the same text and differ only in the leading option byte, 0 or 1.
    Seed("entityscript", "room-text", WithOptions({0}, FromText(script)));
    Seed("entityscript", "room-file", WithOptions({1}, FromText(script)));
}

void Models()
{
    MeshBuilder mesh;
    mesh.SetMaterial("wall");
    mesh.Box({0, 0, 0}, {10, 20, 30});
    mesh.SetMaterial("glass");
    mesh.Cylinder({0, 0, 0}, 5, 10, 6, true);
    const std::string path = Scratch("qxseed.rtm");
    if (mesh.Save(path, "scene"))
        Seed("rtm", "skinned-box", ReadAndRemove(path));

    // A static model: names, no collections, and a compiled list of geometry.
    f32 vertices[3 * 8] = {};
    for (int i = 0; i < 24; ++i)
        vertices[i] = static_cast<f32>(i % 5);
    u16 indices[3] = {0, 1, 2};
    PRTCListCompiled list;
    list.VertexList(vertices, RTVERTEX_STATIC, 3);
    list.TriListInd(indices, 1);
    PRTModel model;
    model.m_flags = RTMODEL_NO_COLLECTIONS;
    model.m_name = "triangle";
    model.m_auxName = "scene";
    // The order matters: CopyTo takes the compiled list and Save writes the model that received
    // it. The first failure stops the chain and no seed is written.
    if (list.Compile(RTCL_FIXUP_COPY, 16) && list.CopyTo(model.m_commandList) &&
        model.Save(path.c_str()))
        Seed("rtm", "static-triangle", ReadAndRemove(path));
}

} // namespace

void MakeRuntimeSeeds()
{
    CommandLists();
    Textures();
    Scripts();
    EntityScripts();
    Models();
}

} // namespace qxseeds
