// Shaders: stages of complete render states with up to four texture units, parameter bindings
// and animated matrices and vectors; the built-in textures and parameter sources they name.
#pragma once

#include "pmatrix.h"
#include "pstring.h"
#include "ptypes.h"

class PRTRenderDevice;
class PRTTexture;

constexpr u32 RTSHADER_MAX_STAGE_UNITS = 4;
constexpr u32 RTSHADER_MATRICES = 6;
constexpr u32 RTSHADER_VECTORS = 16;
constexpr u32 RTSHADER_MAX_GENERATIONS = 32;
constexpr u32 RTSHADER_MAX_MODIFICATIONS = 32;
constexpr u32 RTSHADER_MAX_PARAMETERS = 8;
constexpr u32 RTSHADER_VARIABLES = 256;
constexpr u32 RTSHADER_VECTOR_SOURCES = 12;
constexpr u32 RTSHADER_MATRIX_SOURCES = 7;
constexpr u32 RTSHADER_DEFAULT_SORT = 16;
// A unit's slot when it names no texture.
constexpr u32 RTSHADER_NO_SLOT = 0xFFFFFFFFu;

// Targets of parameters and modifications.
enum PRTShaderTargetKind : u8
{
    RTSHADER_TARGET_VECTOR = 1,
    RTSHADER_TARGET_MATRIX = 2
};

// Modification functions, by number.
enum PRTShaderModFunction : u8
{
    RTSHADER_MOD_SET,
    RTSHADER_MOD_ADD,
    RTSHADER_MOD_MULT,
    RTSHADER_MOD_ROTATE,
    RTSHADER_MOD_SCALE,
    RTSHADER_MOD_TRANSLATE,
    RTSHADER_MOD_IDENTITY,
    RTSHADER_MOD_STRETCH,
    RTSHADER_MOD_TEXROTATE,
    RTSHADER_MOD_COUNT
};

// Generation functions, by number.
enum PRTShaderGenFunction : u8
{
    RTSHADER_GEN_UVECTOR,
    RTSHADER_GEN_UMATRIX,
    RTSHADER_GEN_LINEAR,
    RTSHADER_GEN_SINE,
    RTSHADER_GEN_TRIANGLE,
    RTSHADER_GEN_SQUARE,
    RTSHADER_GEN_SAWTOOTH,
    RTSHADER_GEN_INVSAWTOOTH,
    RTSHADER_GEN_RANDOM,
    RTSHADER_GEN_COUNT
};

struct PRTShaderTextureUnit
{
    u32 slot = RTSHADER_NO_SLOT;   // index into the shader's slots until resolution
    PRTTexture* texture = nullptr; // after resolution
    u32 addressMode = 1;           // wrap
    u32 minFilter = 2;             // linear
    u32 magFilter = 2;
    u32 coordinateGeneration = 0;
    u8 scale = 0;
    u8 unitIndex = 0;
    u8 mipmap = 1;
    u8 stageIndex = 0;
};

struct PRTShaderGeneration
{
    u8 function;
    u8 firstArgument;
    u8 firstOutput;
};

struct PRTShaderModification
{
    u8 function;
    u8 targetIndex;
    u8 targetKind;
    u8 firstInput;
};

struct PRTShaderParameter
{
    u8 source;
    u8 kind;
    u8 target;
};

// A complete set of render states. Values are those of Direct3D 8.
struct PRTShaderStage
{
    u8 alphaTestOn = 0;
    u8 stencilOn = 0;
    u8 depthWrite = 1;
    u8 lightBlend = 0;
    u8 polygonOffsetOn = 0;
    u8 modificationCount = 0;
    u8 generationCount = 0;
    u8 variablesUsed = 1; // variable 0 is never handed out
    u8 parameterCount = 0;
    f32 polygonOffset = 0.0f;
    u32 sourceBlend = 2;      // one
    u32 destinationBlend = 1; // zero
    u32 blendOperation = 1;   // add
    u32 depthFunction = 4;    // less or equal
    u32 alphaFunction = 8;    // always
    u32 fillMode = 3;         // solid
    u32 cullMode = 2;         // counter-clockwise
    u32 colorWriteMask = 7;   // rgb
    u32 stencilFunction = 8;  // always
    u32 stencilPass = 1;      // keep
    u32 stencilFail = 1;
    u32 stencilDepthFail = 1;
    u32 stencilMask = 0xFFFFFFFFu;
    u32 stencilWriteMask = 0xFFFFFFFFu;
    u8 stencilReference = 0;
    u8 alphaReference = 0;
    u8 textureMatrixChanged = 0;
    // The program handle arrays of the programs named (null: none).
    const u32* pixelProgram = nullptr;
    const u32* vertexProgram = nullptr;
    PMatrix matrices[RTSHADER_MATRICES];
    f32 vectors[RTSHADER_VECTORS][4] = {};
    PRTShaderTextureUnit units[RTSHADER_MAX_STAGE_UNITS];
    PRTShaderGeneration generations[RTSHADER_MAX_GENERATIONS] = {};
    PRTShaderModification modifications[RTSHADER_MAX_MODIFICATIONS] = {};
    PRTShaderParameter parameters[RTSHADER_MAX_PARAMETERS] = {};
    f32 variables[RTSHADER_VARIABLES] = {};

    // Identity matrices, then the generation records and the modification records at time
    // t (milliseconds).
    void Evaluate(u32 t);
};

struct PRTShaderTextureSlot
{
    u8 builtin = 0;
    u8 builtinKind = 0;
    PRTTexture* texture = nullptr;
    PString name;
};

class PRTShader
{
public:
    static constexpr u32 INITIAL_SLOT_CAPACITY = 4;

    PRTShader();
    PRTShader(const PRTShader&) = delete;
    PRTShader& operator=(const PRTShader&) = delete;
    virtual ~PRTShader();

    // Frees the stages and makes n default ones.
    void SetStageCount(u32 n);
    // A null cursor starts at the first stage; false after the last.
    bool NextStage(PRTShaderStage*& cursor) const;
    // The slot of that name (compared ignoring case), made when new; RTSHADER_NO_SLOT when no
    // room can be made.
    u32 TextureSlot(const char* name);
    // Built-in textures or texture files for every slot, once; false when a slot ends
    // without a texture (the shader is still usable).
    bool ResolveTextures();
    bool TexturesResolved() const { return m_texturesResolved != 0; }
    // Copies the parameter sources into the stages' vectors and matrices.
    void ApplyParameters();
    // The stage update at time t in milliseconds.
    void UpdateStage(u32 t);
    // Every unit bound to a kind-1 built-in slot takes this texture, scaled to a picture of
    // width x height.
    void ScaleUnits(PRTTexture* texture, u32 width, u32 height);

    PRTShaderTextureSlot* Slot(u32 index)
    {
        return index < m_slotCount ? &m_slots[index] : nullptr;
    }
    const PRTShaderTextureSlot* Slot(u32 index) const
    {
        return index < m_slotCount ? &m_slots[index] : nullptr;
    }
    u32 SlotCount() const { return m_slotCount; }
    u32 NormalMapSlot() const { return m_normalMapSlot; }

    static void CreateDefaults();
    static void ReleaseDefaults();
    // Default shader 0 or 1; null when not made.
    static PRTShader* Default(u32 index);
    static void SetDeviceMatrices(PRTRenderDevice* device);

    PString name;
    u8 usesParameters = 0;
    u32 sort = RTSHADER_DEFAULT_SORT;
    u32 updateTime = 0;
    u32 stageCount = 0;
    u32 surfaceFlags = 0;
    f32 baseTextureSize[2] = {0, 0};
    PRTShaderStage* stages = nullptr;

private:
    struct ScaledUnit
    {
        PRTShaderTextureUnit* unit;
        PRTShaderStage* stage;
    };

    void FreeStages();
    void ReleaseTextures();

    u8 m_texturesResolved = 0;
    u32 m_slotCount = 0;
    u32 m_slotCapacity = 0;
    PRTShaderTextureSlot* m_slots = nullptr;
    u32 m_normalMapSlot = RTSHADER_NO_SLOT;
    ScaledUnit* m_scaledUnits = nullptr;
    u32 m_scaledCount = 0;
};

// A model's shader table: one shader per name, null where missing.
struct PRTShaderSet
{
    u32 count = 0;
    PRTShader** shaders = nullptr;
};

// The built-in procedural textures, filled by the platform layer.
struct PRTBuiltinTexture
{
    char name[32];
    PRTTexture* texture;
    u8 kind;
};
constexpr u32 RTSHADER_BUILTIN_COUNT = 7;
PRTBuiltinTexture* PRTBuiltinTextures();

// The vector sources of shader parameters (entPosition 0 to viewUp 11); null past the table.
f32* PRTShaderParameterVector(u32 index);
// The matrix sources (viewMatrix 0 to lightMatrix 6); null when unset or past the table.
const PMatrix* PRTShaderParameterMatrix(u32 index);
