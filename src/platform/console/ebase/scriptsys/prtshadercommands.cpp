// The shader script's 33 commands, their keyword tables and the rewritten Quake-style
// commands.
#include "pkeyword.h"
#include "prtshader.h"
#include "prtshadermanager.h"
#include "prtshaderparse.h"
#include "prtshaderscript.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace shaderscript
{
namespace
{
// Executes one line of a shader script against a shader and, inside a stage body, its current
// stage. RunCommand cuts the line into tokens, finds the command in a table, checks the argument
// count and hands a Context to the handler. Handlers turn keywords into numbers through the tables
// and store them in the shader, the stage or one of its texture units. The older style of command
// writes newer lines instead and runs those. A handler that answers false makes RunCommand log the
// failure.
constexpr u32 kUnits = RTSHADER_MAX_STAGE_UNITS;

// The size comes from the array's type, so passing a plain pointer does not compile.
template <size_t N> constexpr u32 Count(const PKeyword (&)[N])
{
    return static_cast<u32>(N);
}

// Shared by the depth, alpha and stencil tests.
const PKeyword kCompare[] = {{"never", 1},   {"less", 2},     {"equal", 3},  {"lequal", 4},
                             {"greater", 5}, {"notequal", 6}, {"gequal", 7}, {"always", 8}};
// These numbers index the factor pairs in CmdBlendFunc, so the two have to change together.
const PKeyword kBlendPresets[] = {{"add", 0}, {"filter", 1}, {"blend", 2}, {"light", 3}};
// Two spellings lead to the same factors: dstColor and gl_dst_color are both 9.
const PKeyword kBlendFactors[] = {{"zero", 1},
                                  {"one", 2},
                                  {"srcColor", 3},
                                  {"invSrcColor", 4},
                                  {"srcAlpha", 5},
                                  {"invSrcAlpha", 6},
                                  {"dstAlpha", 7},
                                  {"invDstAlpha", 8},
                                  {"dstColor", 9},
                                  {"invDstColor", 10},
                                  {"srcAlphaSat", 11},
                                  {"gl_zero", 1},
                                  {"gl_one", 2},
                                  {"gl_src_color", 3},
                                  {"gl_one_minus_src_color", 4},
                                  {"gl_src_alpha", 5},
                                  {"gl_one_minus_src_alpha", 6},
                                  {"gl_dst_color", 9},
                                  {"gl_one_minus_dst_color", 10},
                                  {"gl_dst_alpha", 7},
                                  {"gl_one_minus_dst_alpha", 8}};
const PKeyword kBlendOps[] = {
    {"add", 1}, {"subtract", 2}, {"revSubtract", 3}, {"min", 4}, {"max", 5}};
const PKeyword kFillModes[] = {{"point", 1}, {"wireframe", 2}, {"wire", 2}, {"soild", 3}};
const PKeyword kCullModes[] = {{"none", 1}, {"cw", 3}, {"ccw", 2}};
const PKeyword kStencilOps[] = {{"keep", 1},    {"zero", 2},   {"0", 2},
                                {"replace", 3}, {"incsat", 4}, {"decsat", 5},
                                {"invert", 6},  {"incr", 7},   {"decr", 8}};
const PKeyword kBooleans[] = {{"true", 1}, {"yes", 1}, {"1", 1}, {"false", 0}, {"no", 0}, {"0", 0}};
const PKeyword kAddressModes[] = {{"wrap", 1}, {"mirror", 2}, {"clamp", 3}, {"border", 4}};
const PKeyword kCoordinateGen[] = {
    {"base", 0}, {"sphere", 65536}, {"environment", 65536}, {"cube", 196608}};
// The values are bit masks: rgb 7 and alpha 8 together make all, 15.
const PKeyword kColourWrite[] = {{"false", 0}, {"none", 0}, {"all", 15}, {"rgb", 7}, {"alpha", 8}};
// One bit for each name, because CmdSurfaceParam combines them.
const PKeyword kSurfaceParams[] = {{"transparent", 1}, {"noDraw", 2},    {"nonSolid", 4},
                                   {"noShadow", 8},    {"occluder", 16}, {"nolight", 32}};
// Names with the same number sort alike, such as detailWorld and banner at 64.
const PKeyword kSortNames[] = {{"opaque", 16},
                               {"portal", 4},
                               {"sky", 1},
                               {"detailWorld", 64},
                               {"banner", 64},
                               {"blendModel", 1024},
                               {"underwater", 1024},
                               {"particle", 16384},
                               {"blendWorld", 262144},
                               {"additive", 262144},
                               {"blendPlayer", 4194304},
                               {"nearest", 4194304},
                               {"uiBottom", 67108864},
                               {"uiCenter", 268435456},
                               {"uiTop", 1073741824}};
// The numbering starts again at viewMatrix. The kind of target decides which set a number belongs
// to: 4 is entColor for a vector and invWorldViewMatrix for a matrix.
const PKeyword kParameterSources[] = {
    {"entPosition", 0},        {"entRotation", 1},   {"entScale", 2},    {"entRadius", 3},
    {"entColor", 4},           {"ambientColor", 5},  {"dirColor", 6},    {"lightDir", 7},
    {"viewPosition", 8},       {"viewForward", 9},   {"viewRight", 10},  {"viewUp", 11},
    {"viewMatrix", 0},         {"invViewMatrix", 1}, {"worldMatrix", 2}, {"worldViewMatrix", 3},
    {"invWorldViewMatrix", 4}, {"entMatrix", 5},     {"lightMatrix", 6}};
// The numbers are the cases of the switch in CmdTcMod; turb is the one its default takes.
const PKeyword kTcModModes[] = {
    {"rotate", 0}, {"scale", 1}, {"scroll", 2}, {"stretch", 3}, {"turb", 4}};
const PKeyword kRgbGenModes[] = {{"identity", 0},        {"identityLighting", 0}, {"wave", 1},
                                 {"entity", 2},          {"oneMinusEntity", 3},   {"vertex", 4},
                                 {"lightingDiffuse", 5}, {"ambient", 6}};
// The numbers index kWaveFunctions, so a new form needs a name at the same place there.
const PKeyword kWaveForms[] = {
    {"sin", 0}, {"triangle", 1}, {"square", 2}, {"sawtooth", 3}, {"inversesawtooth", 4}};

// The generation function names in wave-form order, as the rewritten lines spell them.
const char* const kWaveFunctions[] = {"sine", "triangle", "square", "sawtooth", "invSawtooth"};

bool Lookup(u32& value, const char* name, const PKeyword* table, u32 count)
{
    return LookupKeyword(&value, name, table, count, true);
}

// Command form: blanks, tabs, carriage returns, commas, semicolons and parentheses separate.
u32 SplitCommand(char* line, char* tokens[kMaxTokens])
{
    u32 count = 0;
    for (char* p = line; *p != '\0';)
    {
        // Overwriting separators also ends the token before them. The line "texture(0, wall)"
        // becomes the tokens texture, 0 and wall.
        while (*p != '\0' && std::strchr(" \t\r,;()", *p) != nullptr)
            *p++ = '\0';
        if (*p == '\0')
            break;
        // Further tokens are dropped. The last one kept is already terminated, since the
        // separators after it have been cleared by now.
        if (count == kMaxTokens)
            break;
        tokens[count++] = p;
        while (*p != '\0' && std::strchr(" \t\r,;()", *p) == nullptr)
            ++p;
    }
    return count;
}

// What a handler gets to work with. The tokens point into the line RunCommand was given, so a
// handler that wants to keep one has to copy the text.
struct Context
{
    PRTShader& shader;
    // Null outside a stage body; handlers that write stage state answer false then.
    PRTShaderStage* stage;
    PRTShaderLog& log;
    u32 count; // tokens, the command included
    char** tokens;

    // Argument 0 is the command's name. An index past the end gives an empty string, so handlers
    // can ask for optional arguments without checking the count.
    const char* Arg(u32 i) const { return i < count ? tokens[i] : ""; }
};

// Declared apart from its definition so that the attribute can be attached. It makes the compiler
// check the arguments from the third parameter on against the format in the second.
bool Run(Context& c, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Formats a rewritten line and runs it like a body line.
bool Run(Context& c, const char* format, ...)
{
    // The new line has its own buffer, so the tokens of the outer command stay intact for further
    // calls. A result longer than the buffer is cut by vsnprintf.
    char line[kLineSize * 2];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return PRTExecuteShaderLine(line, c.shader, c.stage, c.log);
}

// The texture unit of argument 1, or null (logged) when out of range or outside a stage.
PRTShaderTextureUnit* Unit(Context& c)
{
    // Nothing is logged at this point; RunCommand still reports that the command failed.
    if (c.stage == nullptr)
        return nullptr;
    const int unit = std::atoi(c.Arg(1));
    // The sign is tested before the cast, which would turn a negative number into a large one.
    if (unit < 0 || static_cast<u32>(unit) >= kUnits)
    {
        c.log.Message("texture unit %i, int 'Texture' command is out of the range 0 to %i\n", unit,
                      static_cast<int>(kUnits));
        return nullptr;
    }
    return &c.stage->units[unit];
}

// Keyword argument i of a stage command into target; logs message with the argument when the
// keyword is unknown.
bool StageKeyword(Context& c, u32 i, u32& target, const PKeyword* table, u32 count,
                  const char* message)
{
    if (c.stage == nullptr)
        return false;
    // The lookup goes into a local, so the target keeps its value when the keyword is unknown.
    u32 value;
    if (!Lookup(value, c.Arg(i), table, count))
    {
        if (message != nullptr)
            c.log.Message(message, c.Arg(i));
        return false;
    }
    target = value;
    return true;
}

bool CmdTexture(Context& c)
{
    PRTShaderTextureUnit* unit = Unit(c);
    if (unit == nullptr)
        return false;
    // The unit refers to its texture by slot number in the shader. The slot is resolved before
    // anything is stored, so a failure leaves the unit's former slot alone.
    const u32 slot = c.shader.TextureSlot(c.Arg(2));
    if (slot == RTSHADER_NO_SLOT)
        return false;
    unit->slot = slot;
    return true;
}

bool CmdTextureRepeat(Context& c)
{
    PRTShaderTextureUnit* unit = Unit(c);
    // The unit is tested first because its field is passed by reference in the same expression.
    return unit != nullptr &&
           StageKeyword(c, 2, unit->addressMode, kAddressModes, Count(kAddressModes),
                        "Invalid texture repeat mode '%s'");
}

bool CmdTextureGen(Context& c)
{
    PRTShaderTextureUnit* unit = Unit(c);
    return unit != nullptr &&
           StageKeyword(c, 2, unit->coordinateGeneration, kCoordinateGen, Count(kCoordinateGen),
                        "Invalid texture coordinate generation mode '%s'");
}

// The member pointer picks the field, which lets the scale and mipmap commands share the parsing
// and the error message.
bool UnitFlag(Context& c, u8 PRTShaderTextureUnit::*flag)
{
    PRTShaderTextureUnit* unit = Unit(c);
    if (unit == nullptr)
        return false;
    u32 value;
    if (!Lookup(value, c.Arg(2), kBooleans, Count(kBooleans)))
    {
        c.log.Message("Invalid parameter '%s', for command '%s'", c.Arg(2), c.Arg(0));
        return false;
    }
    unit->*flag = static_cast<u8>(value);
    return true;
}

bool CmdTextureScale(Context& c)
{
    return UnitFlag(c, &PRTShaderTextureUnit::scale);
}

bool CmdTextureMipMap(Context& c)
{
    return UnitFlag(c, &PRTShaderTextureUnit::mipmap);
}

bool Program(Context& c, const u32* PRTShaderStage::*field, bool pixel)
{
    // With no shader manager the command counts as done and the stage's program is left alone, so
    // such a script does not fail on it.
    if (g_shaderManager == nullptr)
        return true;
    if (c.stage == nullptr)
        return false;
    const u32* handles = pixel ? g_shaderManager->FindPixelShader(c.Arg(1))
                               : g_shaderManager->FindVertexShader(c.Arg(1));
    if (handles == nullptr)
    {
        if (pixel)
            c.log.Message("Pixel shader '%s' not found.\n", c.Arg(1));
        else
            c.log.Message("Vertex shader '%s' not found", c.Arg(1));
        return false;
    }
    // The stage keeps the manager's pointer, not a copy, so the handles have to stay valid for as
    // long as the stage uses them.
    c.stage->*field = handles;
    return true;
}

bool CmdPixelShader(Context& c)
{
    return Program(c, &PRTShaderStage::pixelProgram, true);
}

bool CmdVertexShader(Context& c)
{
    return Program(c, &PRTShaderStage::vertexProgram, false);
}

bool CmdBumpmap(Context& c)
{
    PRTShaderTextureSlot* slot = c.shader.Slot(c.shader.NormalMapSlot());
    // The name can change only while the slot has no texture. In the other cases the command does
    // nothing and still succeeds, and it needs no stage.
    if (slot != nullptr && slot->texture == nullptr)
        slot->name = c.Arg(1);
    return true;
}

bool CmdSort(Context& c)
{
    u32 value;
    // Names are tried first; what is not in the table is read as a number from 0 to 31.
    if (Lookup(value, c.Arg(1), kSortNames, Count(kSortNames)))
    {
        c.shader.sort = value;
        return true;
    }
    const int number = std::atoi(c.Arg(1));
    if (number < 0 || number >= 32)
    {
        c.log.Message("Sort value %i is out of range, maximum is %i\n", number, 32);
        return false;
    }
    c.shader.sort = static_cast<u32>(number);
    return true;
}

// Ties a vector or matrix of the stage to a source. For example, parameter(vector1, dirColor)
// stores source 6, kind vector and index 1.
bool CmdParameter(Context& c)
{
    if (c.stage == nullptr)
        return false;
    u8 kind;
    const char* digits;
    // The target word is split into its kind and the digits that follow, so vector1 gives the
    // vector kind and "1".
    if (!ParseTarget(c.Arg(1), kind, digits))
    {
        c.log.Message(
            "invalid target %s in 'parameter' command, target must be a vector or matrix.\n",
            c.Arg(1));
        return false;
    }
    // Bindings index the stage's vectors and matrices and the source tables: each kind is
    // held to its own arrays.
    const bool vector = kind == RTSHADER_TARGET_VECTOR;
    const int limit = vector ? RTSHADER_VECTORS : RTSHADER_MATRICES;
    const int index = std::atoi(digits);
    if (index < 0 || index >= limit)
    {
        c.log.Message("texture unit %i, in 'parameter' command is out of the range 0 to %i\n",
                      index, limit);
        return false;
    }
    u32 source;
    if (!Lookup(source, c.Arg(2), kParameterSources, Count(kParameterSources)) ||
        source >= (vector ? RTSHADER_VECTOR_SOURCES : RTSHADER_MATRIX_SOURCES))
    {
        c.log.Message("Invalid parameter %s\n", c.Arg(2));
        return false;
    }
    // A full list fails before the count moves, so the write below stays inside the array.
    if (c.stage->parameterCount >= RTSHADER_MAX_PARAMETERS)
        return false;
    // Both casts keep their values as long as the limits tested above fit a byte.
    c.stage->parameters[c.stage->parameterCount++] = {static_cast<u8>(source), kind,
                                                      static_cast<u8>(index)};
    // Marks the whole shader, not the stage, as soon as one binding exists.
    c.shader.usesParameters = 1;
    return true;
}

bool CmdBlendFunc(Context& c)
{
    PRTShaderStage* s = c.stage;
    if (s == nullptr)
        return false;
    // Fewer than three tokens means a single argument, which has to be a preset name.
    if (c.count < 3)
    {
        u32 preset;
        if (!Lookup(preset, c.Arg(1), kBlendPresets, Count(kBlendPresets)))
        {
            c.log.Message("Invalid blend function '%s'", c.Arg(1));
            return false;
        }
        // Pairs in the numbers of kBlendFactors: add is one and one, filter is dstColor and zero,
        // blend is srcAlpha and invSrcAlpha, light is one and zero.
        static const u32 factors[4][2] = {{2, 2}, {9, 1}, {5, 6}, {2, 1}};
        s->sourceBlend = factors[preset][0];
        s->destinationBlend = factors[preset][1];
        // Only the light preset sets this mark; another preset or an explicit pair clears it
        // again.
        s->lightBlend = preset == 3 ? 1 : 0;
        return true;
    }
    // Both factors are looked up before either is stored, so a bad second name does not leave half
    // a pair behind.
    u32 source, destination;
    if (!Lookup(source, c.Arg(1), kBlendFactors, Count(kBlendFactors)))
    {
        c.log.Message("Invalid source blend mode '%s'", c.Arg(1));
        return false;
    }
    if (!Lookup(destination, c.Arg(2), kBlendFactors, Count(kBlendFactors)))
    {
        c.log.Message("Invalid destination blend mode '%s'", c.Arg(2));
        return false;
    }
    s->sourceBlend = source;
    s->destinationBlend = destination;
    s->lightBlend = 0;
    return true;
}

bool CmdBlendOp(Context& c)
{
    // The stage is tested here although StageKeyword does so too, because the reference to its
    // field is formed before that call.
    return c.stage != nullptr && StageKeyword(c, 1, c.stage->blendOperation, kBlendOps,
                                              Count(kBlendOps), "Invalid blending operation '%s'");
}

bool CmdColorWrite(Context& c)
{
    return c.stage != nullptr &&
           StageKeyword(c, 1, c.stage->colorWriteMask, kColourWrite, Count(kColourWrite), nullptr);
}

bool CmdDepthWrite(Context& c)
{
    // StageKeyword writes a u32 and the field is a byte, so the value passes through a local.
    u32 value = 0;
    if (c.stage == nullptr ||
        !StageKeyword(c, 1, value, kBooleans, Count(kBooleans), "Invalid depth write mode '%s'"))
        return false;
    c.stage->depthWrite = static_cast<u8>(value);
    return true;
}

bool CmdDepthFunc(Context& c)
{
    return c.stage != nullptr && StageKeyword(c, 1, c.stage->depthFunction, kCompare,
                                              Count(kCompare), "Invalid depth test function '%s'");
}

bool CmdAlphaFunc(Context& c)
{
    if (c.stage == nullptr || !StageKeyword(c, 1, c.stage->alphaFunction, kCompare, Count(kCompare),
                                            "Invalid alpha test function '%s'"))
        return false;
    // Choosing a function also switches the test on; setting the reference value alone does not.
    c.stage->alphaTestOn = 1;
    return true;
}

bool CmdAlphaRef(Context& c)
{
    if (c.stage == nullptr)
        return false;
    // Only the low eight bits are kept, so 256 becomes 0.
    c.stage->alphaReference = static_cast<u8>(std::atoi(c.Arg(1)));
    return true;
}

bool CmdCullMode(Context& c)
{
    return c.stage != nullptr && StageKeyword(c, 1, c.stage->cullMode, kCullModes,
                                              Count(kCullModes), "Invalid culling mode '%s'");
}

bool CmdFillMode(Context& c)
{
    return c.stage != nullptr && StageKeyword(c, 1, c.stage->fillMode, kFillModes,
                                              Count(kFillModes), "Invalid fill mode '%s'");
}

bool CmdSurfaceParam(Context& c)
{
    u32 value;
    if (!Lookup(value, c.Arg(1), kSurfaceParams, Count(kSurfaceParams)))
    {
        c.log.Message("Invalid surface parameter '%s'", c.Arg(1));
        return false;
    }
    // Flags add up over several lines: transparent and noShadow together give 9. They belong to
    // the shader, so no stage is needed.
    c.shader.surfaceFlags |= value;
    return true;
}

bool CmdPolygonOffset(Context& c)
{
    if (c.stage == nullptr)
        return false;
    c.stage->polygonOffset = static_cast<f32>(std::atof(c.Arg(1)));
    // The offset is switched on even when its value is 0.
    c.stage->polygonOffsetOn = 1;
    return true;
}

bool CmdStencilFunc(Context& c)
{
    if (c.stage == nullptr || !StageKeyword(c, 1, c.stage->stencilFunction, kCompare,
                                            Count(kCompare), "Invalid stencil test function '%s'"))
        return false;
    // The test comes on with its function; the reference, the masks and the three operations leave
    // this switch as it is.
    c.stage->stencilOn = 1;
    return true;
}

bool CmdStencilRef(Context& c)
{
    if (c.stage == nullptr)
        return false;
    c.stage->stencilReference = static_cast<u8>(std::atoi(c.Arg(1)));
    return true;
}

bool CmdStencilPass(Context& c)
{
    // The pass, fail and zfail commands share kStencilOps, where "zero" and "0" mean the same
    // operation.
    return c.stage != nullptr &&
           StageKeyword(c, 1, c.stage->stencilPass, kStencilOps, Count(kStencilOps),
                        "Invalid stencil pass operation '%s'");
}

bool CmdStencilFail(Context& c)
{
    return c.stage != nullptr &&
           StageKeyword(c, 1, c.stage->stencilFail, kStencilOps, Count(kStencilOps),
                        "Invalid stencil fail operation '%s'");
}

bool CmdStencilZFail(Context& c)
{
    return c.stage != nullptr &&
           StageKeyword(c, 1, c.stage->stencilDepthFail, kStencilOps, Count(kStencilOps),
                        "Invalid stencil zfail operation '%s'");
}

bool StencilBits(Context& c, u32& target)
{
    if (c.stage == nullptr)
        return false;
    // The count includes the command's name, so four arguments make five tokens.
    if (c.count < 5)
    {
        c.log.Message("Command '%s' requires 4 arguments", c.Arg(0));
        return false;
    }
    const auto byte = [&c](u32 i) { return static_cast<u32>(std::atoi(c.Arg(i))) & 0xFF; };
    // Packs the arguments two bits apart with the first one highest: 3, 2, 1, 0 gives 192 + 32 + 4
    // + 0, or 228.
    target = byte(1) * 64 | byte(2) * 16 | byte(3) * 4 | byte(4);
    return true;
}

bool CmdStencilMask(Context& c)
{
    return c.stage != nullptr && StencilBits(c, c.stage->stencilMask);
}

bool CmdStencilWriteMask(Context& c)
{
    return c.stage != nullptr && StencilBits(c, c.stage->stencilWriteMask);
}

bool CmdMap(Context& c)
{
    // The line "map wall" runs as texture(0, wall) and then textureScale(0, true). The first
    // result is held back so that the second line runs even if the first fails; both must succeed
    // for a true answer.
    const bool texture = Run(c, "texture(0, %s)", c.Arg(1));
    return Run(c, "textureScale(0, true)") && texture;
}

bool CmdClampMap(Context& c)
{
    // Like CmdMap, but the second line sets unit 0 to clamp instead of switching its scale flag
    // on.
    const bool texture = Run(c, "texture(0, %s)", c.Arg(1));
    return Run(c, "textureRepeat(0, clamp)") && texture;
}

bool CmdRgbGen(Context& c)
{
    u32 mode;
    if (!Lookup(mode, c.Arg(1), kRgbGenModes, Count(kRgbGenModes)))
    {
        c.log.Message("Invalid rgb generation mode '%s'", c.Arg(1));
        return false;
    }
    switch (mode)
    {
    case 1:
    {
        u32 form;
        if (!Lookup(form, c.Arg(2), kWaveForms, Count(kWaveForms)))
        {
            c.log.Message("Invalid rgb generation wave form %s", c.Arg(2));
            return false;
        }
        // The four numbers follow the form: "rgbGen wave sin 0.5 0.5 0 1" becomes set(vector0,
        // uvector(sine(0.5, 0.5, 0, 1))). They are passed on as text and not checked here.
        return Run(c, "set(vector0, uvector(%s(%s, %s, %s, %s)))", kWaveFunctions[form], c.Arg(3),
                   c.Arg(4), c.Arg(5), c.Arg(6));
    }
    case 2:
        return Run(c, "parameter(vector0, entColor)");
    case 6:
    {
        // Fills vectors 0 to 2. The three lines run whatever the others answer, and one failure
        // fails the command.
        const bool ambient = Run(c, "parameter(vector0, ambientColor)");
        const bool direct = Run(c, "parameter(vector1, dirColor)");
        return Run(c, "parameter(vector2, lightDir)") && ambient && direct;
    }
    // Modes 0, 3, 4 and 5 end up here, so oneMinusEntity, vertex and lightingDiffuse give the same
    // line as identity.
    default:
        return Run(c, "identity(vector0)");
    }
}

// Does for unit 0 what textureGen does for a unit named by number.
bool CmdTcGen(Context& c)
{
    return c.stage != nullptr &&
           StageKeyword(c, 1, c.stage->units[0].coordinateGeneration, kCoordinateGen,
                        Count(kCoordinateGen), "Invalid texture coordinate generation mode '%s'");
}

bool CmdTcMod(Context& c)
{
    u32 mode;
    if (!Lookup(mode, c.Arg(1), kTcModModes, Count(kTcModModes)))
    {
        c.log.Message("Invalid texture coordinate modification mode '%s'", c.Arg(1));
        return false;
    }
    // Each case rewrites the line as an operation on matrix0. For example, "tcMod scroll 0.1 0.2"
    // becomes translate(matrix0, linear(0.1), linear(0.2), 0).
    switch (mode)
    {
    case 0:
        return Run(c, "texRotate(matrix0, linear(%s))", c.Arg(2));
    case 1:
        return Run(c, "scale(matrix0, %s, %s, 0)", c.Arg(2), c.Arg(3));
    case 2:
        return Run(c, "translate(matrix0, linear(%s), linear(%s), 0)", c.Arg(2), c.Arg(3));
    case 3:
    {
        // The wave form takes argument 2, which moves its four numbers to arguments 3 to 6.
        u32 form;
        if (!Lookup(form, c.Arg(2), kWaveForms, Count(kWaveForms)))
        {
            c.log.Message("Invalid strech wave form %s", c.Arg(2));
            return false;
        }
        return Run(c, "stretch(matrix0, %s(%s, %s, %s, %s))", kWaveFunctions[form], c.Arg(3),
                   c.Arg(4), c.Arg(5), c.Arg(6));
    }
    default:
        // Both axes get the same sine, except that the third number is 0.5 higher for the second
        // axis: "turb 0 0.1 0.25 2" gives 0.25 and 0.750000. That sum is why this argument is
        // converted to a number while the others stay text.
        return Run(c, "scale(matrix0, sine(%s, %s, %s, %s), sine(%s, %s, %f, %s))", c.Arg(2),
                   c.Arg(3), c.Arg(4), c.Arg(5), c.Arg(2), c.Arg(3), std::atof(c.Arg(4)) + 0.5,
                   c.Arg(5));
    }
}

// Ties a command's name to its handler. The minimum counts arguments without the name itself.
struct Command
{
    char name[40];
    bool (*handler)(Context&);
    u8 minimum;
};

// Searched from the top without regard to case, so two names that differ only in case would always
// lead to the first. A minimum here lets the handler count on those arguments being present.
const Command kCommands[] = {
    {"texture", CmdTexture, 2},
    {"textureRepeat", CmdTextureRepeat, 2},
    {"textureGen", CmdTextureGen, 2},
    {"textureScale", CmdTextureScale, 2},
    {"textureMipMap", CmdTextureMipMap, 2},
    {"pixelShader", CmdPixelShader, 1},
    {"vertexShader", CmdVertexShader, 1},
    {"bumpmap", CmdBumpmap, 1},
    {"sort", CmdSort, 1},
    {"parameter", CmdParameter, 2},
    {"blendFunc", CmdBlendFunc, 1},
    {"blendop", CmdBlendOp, 1},
    {"colorWrite", CmdColorWrite, 1},
    {"depthWrite", CmdDepthWrite, 1},
    {"depthFunc", CmdDepthFunc, 1},
    {"alphaFunc", CmdAlphaFunc, 1},
    {"alphaRef", CmdAlphaRef, 1},
    {"cullMode", CmdCullMode, 1},
    {"fillMode", CmdFillMode, 1},
    {"surfaceparam", CmdSurfaceParam, 1},
    {"polygonOffset", CmdPolygonOffset, 1},
    {"stencilFunc", CmdStencilFunc, 1},
    {"stencilRef", CmdStencilRef, 1},
    {"stencilPass", CmdStencilPass, 1},
    {"stencilFail", CmdStencilFail, 1},
    {"stencilZFail", CmdStencilZFail, 1},
    {"stencilMask", CmdStencilMask, 4},
    {"stencilWriteMask", CmdStencilWriteMask, 4},
    {"map", CmdMap, 1},
    {"clampMap", CmdClampMap, 1},
    {"rgbGen", CmdRgbGen, 1},
    {"tcGen", CmdTcGen, 1},
    {"tcMod", CmdTcMod, 1},
};
// Stops the build when an entry is added or removed without changing the number here.
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 33);

} // namespace

// The line is cut in place, so it has to be writable and is no longer whole afterwards.
bool RunCommand(char* line, PRTShader& shader, PRTShaderStage* stage, PRTShaderLog& log)
{
    char* tokens[kMaxTokens];
    const u32 count = SplitCommand(line, tokens);
    // A line of nothing but separators is no error.
    if (count == 0)
        return true;
    for (const Command& command : kCommands)
    {
        if (strcasecmp(command.name, tokens[0]) != 0)
            continue;
        // The subtraction cannot wrap, since a count of zero has already returned. Extra arguments
        // are accepted and left to the handler.
        if (count - 1 < command.minimum)
        {
            log.Message("command '%s' requires %i arguments \n", tokens[0],
                        static_cast<int>(command.minimum));
            return false;
        }
        Context context{shader, stage, log, count, tokens};
        if (!command.handler(context))
        {
            // Comes in addition to what the handler may have logged, so one mistake can produce
            // two messages.
            log.Message("failed to execute command '%s' \n", tokens[0]);
            return false;
        }
        return true;
    }
    log.Message("unknown command '%s' \n", tokens[0]);
    return false;
}
} // namespace shaderscript
