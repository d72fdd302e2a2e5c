// Shaders and their stages: defaults, texture resolution, parameter binding and the stage
// update.
#include "prtshader.h"

#include "pfile.h"
#include "prand.h"
#include "prtrenderdevice.h"
#include "prtresource.h"
#include "prttexture.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace
{
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kDegrees = kPi / 180.0f;

// The texture pointers start out null and are filled in through PRTBuiltinTextures. That has to
// happen before a shader resolves its textures, since ResolveTextures copies each pointer once.
// The last value is the kind; kind 1 marks the units that ScaleUnits later works on.
PRTBuiltinTexture g_builtins[RTSHADER_BUILTIN_COUNT] = {
    {"NORMAL_MAP", nullptr, 0},   {"ATTENUATION_2D", nullptr, 0}, {"ATTENUATION_1D", nullptr, 0},
    {"SPOT_ATTN_1D", nullptr, 0}, {"DEFAULT_NSMAP", nullptr, 0},  {"SURFACE_NSMAP", nullptr, 1},
    {"CHECKER", nullptr, 0},
};

f32 g_vectorSources[RTSHADER_VECTOR_SOURCES][4] = {};
// Pointers into the device's matrices and not copies, so ApplyParameters reads their current
// contents. They must not outlive the device; SetDeviceMatrices(nullptr) clears them.
const PMatrix* g_matrixSources[RTSHADER_MATRIX_SOURCES] = {};

PRTShader* g_defaults[2] = {nullptr, nullptr};

// The order is the search order: LoadSlotTexture takes the first extension for which a file
// exists.
const char* const kTextureExtensions[] = {"rtt", "dds", "tga", "png", "gif"};

// The fractional part of v (v minus v truncated towards zero).
f32 Fraction(f32 v)
{
    // The sign is kept: -1.25 gives -0.25, so Wave can receive a negative p.
    return v - std::trunc(v);
}

// The ranges differ by shape: sine and square swing between -1 and 1, whereas the triangle stays
// between 0 and 1 for p from 0 to 1. The square is low in its first half.
f32 Wave(u8 function, f32 p)
{
    switch (function)
    {
    case RTSHADER_GEN_SINE:
        return std::sin(2.0f * kPi * p);
    case RTSHADER_GEN_TRIANGLE:
        // Starts halfway up: p = 0 gives 0.5, 0.25 gives 1, 0.75 gives 0 and p near 1 returns to
        // 0.5, so the wave joins up with its next period.
        if (p < 0.25f)
            return 0.5f + 2.0f * p;
        if (p <= 0.75f)
            return 1.0f - 2.0f * (p - 0.25f);
        return 2.0f * (p - 0.75f);
    case RTSHADER_GEN_SQUARE:
        return p <= 0.5f ? -1.0f : 1.0f;
    case RTSHADER_GEN_SAWTOOTH:
        return p;
    default: // inverse sawtooth
        return 1.0f - p;
    }
}

void Generate(PRTShaderStage& stage, const PRTShaderGeneration& g, u32 t)
{
    // Arguments and results share the stage's variables, so a generation can use what an earlier
    // one has written.
    const f32* in = stage.variables + g.firstArgument;
    f32* out = stage.variables + g.firstOutput;
    switch (g.function)
    {
    case RTSHADER_GEN_UVECTOR:
        for (u32 i = 0; i < 4; ++i)
            out[i] = in[0];
        break;
    case RTSHADER_GEN_UMATRIX:
        for (u32 i = 0; i < 16; ++i)
            out[i] = in[0];
        break;
    case RTSHADER_GEN_LINEAR:
        // t counts thousandths of the unit that the rate is given in: t = 2000 with a rate of 0.5
        // gives 1.
        out[0] = static_cast<f32>(t) * in[0] * 0.001f;
        break;
    case RTSHADER_GEN_RANDOM:
        // Maps a random value of 0 to in[0] and one of 32767 to in[1].
        out[0] = in[0] + (in[1] - in[0]) * static_cast<f32>(PRand()) / 32767.0f;
        break;
    default:
    {
        // The four arguments act as base, amplitude, phase and frequency. The phase is added
        // before the frequency multiplies, so it is a shift in time. With t = 250, phase 0 and
        // frequency 1, v is 0.25, and a sine gives base plus amplitude.
        const f32 v = (static_cast<f32>(t) * 0.001f + in[2]) * in[3];
        out[0] = in[0] + in[1] * Wave(g.function, Fraction(v));
        break;
    }
    }
}

void ModifyVector(f32* vector, u8 function, const f32* in)
{
    switch (function)
    {
    case RTSHADER_MOD_SET:
        std::memcpy(vector, in, 4 * sizeof(f32));
        break;
    case RTSHADER_MOD_ADD:
    case RTSHADER_MOD_TRANSLATE:
        for (u32 i = 0; i < 4; ++i)
            vector[i] += in[i];
        break;
    case RTSHADER_MOD_SCALE:
        for (u32 i = 0; i < 4; ++i)
            vector[i] *= in[i];
        break;
    case RTSHADER_MOD_ROTATE:
    {
        // The angles go in as given, whereas ModifyMatrix converts its own from degrees. The
        // fourth component takes no part and keeps its value.
        PMatrix r;
        r.RotateX(in[0]);
        r.RotateY(in[1]);
        r.RotateZ(in[2]);
        PVec3 v{vector[0], vector[1], vector[2]};
        PVec3 turned;
        r.RotateVector(turned, v);
        vector[0] = turned.x;
        vector[1] = turned.y;
        vector[2] = turned.z;
        break;
    }
    case RTSHADER_MOD_IDENTITY:
        // For a vector the neutral value is all ones, which leaves anything it multiplies
        // unchanged.
        for (u32 i = 0; i < 4; ++i)
            vector[i] = 1.0f;
        break;
    default: // mult, stretch and texRotate leave a vector as it is
        break;
    }
}

void AroundCentre(PMatrix& m, void (*inner)(PMatrix&, f32), f32 value)
{
    // The middle of a texture is at (0.5, 0.5). It is moved to the origin and back, since
    // otherwise the scale or rotation would work from the corner of the texture.
    m.Translate(-0.5f, -0.5f, 0.0f);
    inner(m, value);
    m.Translate(0.5f, 0.5f, 0.0f);
}

void ModifyMatrix(PMatrix& m, u8 function, const f32* in)
{
    switch (function)
    {
    case RTSHADER_MOD_SET:
        m.Set(in);
        break;
    case RTSHADER_MOD_ADD:
    {
        PMatrix add;
        add.Set(in);
        m.Add(add);
        break;
    }
    case RTSHADER_MOD_MULT:
    {
        PMatrix other;
        other.Set(in);
        PMatrix::Multiply(m, m, other);
        break;
    }
    case RTSHADER_MOD_ROTATE:
        m.RotateX(in[0] * kDegrees);
        m.RotateY(in[1] * kDegrees);
        m.RotateZ(in[2] * kDegrees);
        break;
    case RTSHADER_MOD_SCALE:
        m.Scale3(in[0], in[1], in[2]);
        break;
    case RTSHADER_MOD_TRANSLATE:
        m.Translate(in[0], in[1], in[2]);
        break;
    case RTSHADER_MOD_IDENTITY:
        m.SetIdentity();
        break;
    case RTSHADER_MOD_STRETCH:
        AroundCentre(
            m,
            [](PMatrix& target, f32 s)
            {
                // Coordinates are divided by s, which makes the picture s times larger: with s = 2
                // the range 0 to 1 becomes 0.25 to 0.75. A stretch of 0 gives factor 0 instead of
                // a division by zero, and all coordinates fall on the centre.
                const f32 inverse = s != 0.0f ? 1.0f / s : 0.0f;
                target.Scale3(inverse, inverse, 0.0f);
            },
            in[0]);
        break;
    case RTSHADER_MOD_TEXROTATE:
        AroundCentre(
            m, [](PMatrix& target, f32 a) { target.RotateZ(a * kDegrees); }, in[0]);
        break;
    default:
        break;
    }
}

std::string WithoutExtension(const char* name)
{
    std::string s(name);
    const size_t dot = s.rfind('.');
    const size_t slash = s.rfind('/');
    // A dot before the last slash belongs to a directory: "maps/wall.tga" becomes "maps/wall", but
    // "maps.v2/wall" stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        s.erase(dot);
    return s;
}

bool FileExists(const char* name)
{
    return g_fileExistsHook != nullptr ? g_fileExistsHook(name) : FileExistsDefault(name);
}

// The first texture file of that name under one of the known extensions, loaded through the
// texture manager; null when none exists or it does not load.
PRTTexture* LoadSlotTexture(const char* name)
{
    const std::string stem = WithoutExtension(name);
    for (const char* extension : kTextureExtensions)
    {
        const std::string file = stem + "." + extension;
        if (!FileExists(file.c_str()))
            continue;
        if (g_textureManager == nullptr)
            return nullptr;
        const u32 handle = g_textureManager->LoadByName(file.c_str());
        // The first file that exists decides, and no further extension is tried if it fails to
        // load. Handle 0 means failure, and the cast gives null for a resource that is not a
        // texture.
        return handle != 0 ? dynamic_cast<PRTTexture*>(g_textureManager->Get(handle)) : nullptr;
    }
    return nullptr;
}
} // namespace

PRTBuiltinTexture* PRTBuiltinTextures()
{
    return g_builtins;
}

// Hands out the stored row itself, so a caller can write four floats into it for ApplyParameters
// to copy. An index out of range gives null, which ApplyParameters skips.
f32* PRTShaderParameterVector(u32 index)
{
    return index < RTSHADER_VECTOR_SOURCES ? g_vectorSources[index] : nullptr;
}

const PMatrix* PRTShaderParameterMatrix(u32 index)
{
    return index < RTSHADER_MATRIX_SOURCES ? g_matrixSources[index] : nullptr;
}

// ---------------------------------------------------------------------------------------------

void PRTShaderStage::Evaluate(u32 t)
{
    // Matrices start from identity at each evaluation, so their modifications do not pile up from
    // one update to the next. Vectors are not reset: an add without a set before it builds on the
    // previous result.
    for (PMatrix& m : matrices)
        m.SetIdentity();
    // All generations run before the first modification, because modifications read their inputs
    // from the variables written here.
    for (u32 i = 0; i < generationCount && i < RTSHADER_MAX_GENERATIONS; ++i)
        Generate(*this, generations[i], t);
    for (u32 i = 0; i < modificationCount && i < RTSHADER_MAX_MODIFICATIONS; ++i)
    {
        const PRTShaderModification& mod = modifications[i];
        const f32* in = variables + mod.firstInput;
        if (mod.targetKind == RTSHADER_TARGET_VECTOR && mod.targetIndex < RTSHADER_VECTORS)
            ModifyVector(vectors[mod.targetIndex], mod.function, in);
        else if (mod.targetKind == RTSHADER_TARGET_MATRIX && mod.targetIndex < RTSHADER_MATRICES)
            ModifyMatrix(matrices[mod.targetIndex], mod.function, in);
    }
}

// ---------------------------------------------------------------------------------------------

PRTShader::PRTShader()
{
    m_slots = new PRTShaderTextureSlot[INITIAL_SLOT_CAPACITY];
    m_slotCapacity = INITIAL_SLOT_CAPACITY;
    // Claims a slot for the default normal map in each shader, so NormalMapSlot has something to
    // refer to even when the script names no normal map.
    m_normalMapSlot = TextureSlot("DEFAULT_NSMAP");
}

PRTShader::~PRTShader()
{
    FreeStages();
    // Has to come before the slots are deleted, because it reads the texture pointers from them.
    ReleaseTextures();
    delete[] m_slots;
    delete[] m_scaledUnits;
}

void PRTShader::FreeStages()
{
    delete[] stages;
    stages = nullptr;
    stageCount = 0;
    // The scaled units point into the stages, so the list must go whenever the stages do.
    delete[] m_scaledUnits;
    m_scaledUnits = nullptr;
    m_scaledCount = 0;
}

// Loaded textures go back to the manager, but built-in ones belong to the shared table and are
// only forgotten. The pointers are cleared, so a second call releases nothing. The resolved flag
// stays set, so ResolveTextures will not load them again.
void PRTShader::ReleaseTextures()
{
    if (!m_texturesResolved || g_textureManager == nullptr)
        return;
    for (u32 i = 0; i < m_slotCount; ++i)
    {
        PRTShaderTextureSlot& slot = m_slots[i];
        // A slot whose file never loaded holds no texture: nothing to give back.
        if (!slot.builtin && slot.texture != nullptr)
            g_textureManager->Release(slot.texture->handle);
        slot.texture = nullptr;
    }
}

// Discards the existing stages with their contents. Call it before ResolveTextures, which fills in
// the texture units only once. If the allocation fails the count stays 0 and the loops over the
// stages do nothing.
void PRTShader::SetStageCount(u32 n)
{
    FreeStages();
    if (n == 0)
        return;
    stages = new (std::nothrow) PRTShaderStage[n];
    if (stages != nullptr)
        stageCount = n;
}

// Start with a null cursor and call until it returns false. The cursor is null again at the end,
// so it can be used for another pass.
bool PRTShader::NextStage(PRTShaderStage*& cursor) const
{
    if (cursor == nullptr)
        cursor = stages;
    else
        ++cursor;
    if (stages == nullptr || cursor >= stages + stageCount)
    {
        cursor = nullptr;
        return false;
    }
    return true;
}

// Finds the slot of that name, ignoring case, or adds one, so units that name the same texture
// share an index. Slots must be added before ResolveTextures, which goes through them only once.
u32 PRTShader::TextureSlot(const char* slotName)
{
    if (slotName == nullptr)
        return RTSHADER_NO_SLOT;
    for (u32 i = 0; i < m_slotCount; ++i)
        if (strcasecmp(m_slots[i].name.CStr(), slotName) == 0)
            return i;
    // A full table doubles. Indices stay valid when it moves, but pointers to slots do not. If
    // there is no memory, the old table is left as it was.
    if (m_slotCount == m_slotCapacity)
    {
        auto* grown = new (std::nothrow) PRTShaderTextureSlot[2 * m_slotCapacity];
        if (grown == nullptr)
            return RTSHADER_NO_SLOT;
        for (u32 i = 0; i < m_slotCount; ++i)
        {
            grown[i].builtin = m_slots[i].builtin;
            grown[i].builtinKind = m_slots[i].builtinKind;
            grown[i].texture = m_slots[i].texture;
            grown[i].name = m_slots[i].name;
        }
        delete[] m_slots;
        m_slots = grown;
        m_slotCapacity *= 2;
    }
    m_slots[m_slotCount].name = slotName;
    return m_slotCount++;
}

bool PRTShader::ResolveTextures()
{
    if (m_texturesResolved)
        return true;
    // Set before the work is done, so a texture that fails to load is not tried again. A later
    // call returns true even when this one returned false.
    m_texturesResolved = 1;
    bool all = true;
    for (u32 i = 0; i < m_slotCount; ++i)
    {
        PRTShaderTextureSlot& slot = m_slots[i];
        const char* slotName = slot.name.CStr();
        bool builtin = false;
        // Built-in names are looked up before files, so a file with such a name is never loaded.
        for (const PRTBuiltinTexture& row : g_builtins)
        {
            if (strcasecmp(row.name, slotName) == 0)
            {
                slot.builtin = 1;
                slot.builtinKind = row.kind;
                slot.texture = row.texture;
                builtin = true;
                break;
            }
        }
        if (!builtin)
            slot.texture = LoadSlotTexture(slotName);
        if (slot.texture == nullptr)
            all = false;
    }
    delete[] m_scaledUnits;
    // Sized for the case that each unit of each stage is a scaled one, so the list never has to
    // grow.
    m_scaledUnits = new (std::nothrow) ScaledUnit[stageCount * RTSHADER_MAX_STAGE_UNITS];
    m_scaledCount = 0;
    for (u32 s = 0; s < stageCount; ++s)
    {
        for (u32 u = 0; u < RTSHADER_MAX_STAGE_UNITS; ++u)
        {
            PRTShaderTextureUnit& unit = stages[s].units[u];
            // An index past the table means that the unit has no texture.
            if (unit.slot >= m_slotCount)
            {
                unit.texture = nullptr;
                continue;
            }
            const PRTShaderTextureSlot& slot = m_slots[unit.slot];
            unit.texture = slot.texture;
            unit.unitIndex = static_cast<u8>(u);
            unit.stageIndex = static_cast<u8>(s);
            // Only units on a built-in of kind 1 are remembered, each with its stage, because
            // ScaleUnits must change both the unit's texture and the stage's matrix.
            if (slot.builtin && slot.builtinKind == 1 && m_scaledUnits != nullptr)
                m_scaledUnits[m_scaledCount++] = {&unit, &stages[s]};
        }
    }
    return all;
}

// Call this after UpdateStage: Evaluate sets all matrices back to identity and would wipe out
// those bound here. The matrices are copied as they are, without the transpose that UpdateStage
// applies.
void PRTShader::ApplyParameters()
{
    if (!usesParameters)
        return;
    for (u32 s = 0; s < stageCount; ++s)
    {
        PRTShaderStage& stage = stages[s];
        for (u32 i = 0; i < stage.parameterCount && i < RTSHADER_MAX_PARAMETERS; ++i)
        {
            const PRTShaderParameter& p = stage.parameters[i];
            if (p.kind == RTSHADER_TARGET_VECTOR && p.target < RTSHADER_VECTORS)
            {
                // A source that is missing or out of range leaves the stage's own value in place.
                if (const f32* source = PRTShaderParameterVector(p.source))
                    std::memcpy(stage.vectors[p.target], source, 4 * sizeof(f32));
            }
            else if (p.kind == RTSHADER_TARGET_MATRIX && p.target < RTSHADER_MATRICES)
            {
                if (const PMatrix* source = PRTShaderParameterMatrix(p.source))
                    stage.matrices[p.target] = *source;
            }
        }
    }
}

void PRTShader::UpdateStage(u32 t)
{
    updateTime = t;
    for (u32 s = 0; s < stageCount; ++s)
    {
        PRTShaderStage& stage = stages[s];
        stage.Evaluate(t);
        for (u32 u = 0; u < RTSHADER_MAX_STAGE_UNITS; ++u)
        {
            const PRTTexture* texture = stage.units[u].texture;
            if (texture == nullptr)
                continue;
            // Sizes are stored as powers of two, so a log of 8 gives 256. The mask keeps the shift
            // count below 32.
            const f32 width = static_cast<f32>(1u << (texture->GetLog2Width() & 31));
            const f32 height = static_cast<f32>(1u << (texture->GetLog2Height() & 31));
            // The first unit of the first stage is visited before the others, so its size is ready
            // when they are scaled. If it has no texture, the former base size stays in use.
            if (s == 0 && u == 0)
            {
                baseTextureSize[0] = width;
                baseTextureSize[1] = height;
            }
            else if (stage.units[u].scale)
            {
                // With a base width of 256 and an own width of 64 the factor is 4, so the smaller
                // texture repeats four times and its texels match those of the base.
                stage.matrices[u].Scale3(baseTextureSize[0] / width, baseTextureSize[1] / height,
                                         1.0f);
            }
        }
        // Transposing comes last, because the modifications and the scaling above work on the
        // matrices in their untransposed form.
        for (PMatrix& m : stage.matrices)
            m.Transpose();
    }
}

void PRTShader::ScaleUnits(PRTTexture* texture, u32 width, u32 height)
{
    if (texture == nullptr)
        return;
    // The share of the texture that is in use: a width of 640 in a texture 1024 wide gives 0.625.
    const f32 sx = static_cast<f32>(width) / static_cast<f32>(1u << (texture->GetLog2Width() & 31));
    const f32 sy =
        static_cast<f32>(height) / static_cast<f32>(1u << (texture->GetLog2Height() & 31));
    for (u32 i = 0; i < m_scaledCount; ++i)
    {
        ScaledUnit& entry = m_scaledUnits[i];
        PMatrix& m = entry.stage->matrices[entry.unit->unitIndex % RTSHADER_MATRICES];
        // Written over whatever UpdateStage has computed, so this has to follow it; the next
        // UpdateStage rebuilds the matrix.
        m.SetScaling(sx, sy, 1.0f);
        // Only the unit's pointer changes. The slot keeps its own texture, and ReleaseTextures,
        // which works on slots, never releases this one, so it stays with the caller.
        entry.unit->texture = texture;
        entry.stage->textureMatrixChanged = 1;
    }
}

// Creates just the defaults that are missing, so repeated calls do no harm and a failed one can be
// made good later. Until then Default returns null.
void PRTShader::CreateDefaults()
{
    for (PRTShader*& shader : g_defaults)
    {
        if (shader == nullptr)
        {
            shader = new (std::nothrow) PRTShader;
            if (shader != nullptr)
                shader->SetStageCount(1);
        }
    }
}

void PRTShader::ReleaseDefaults()
{
    for (PRTShader*& shader : g_defaults)
    {
        delete shader;
        shader = nullptr;
    }
}

PRTShader* PRTShader::Default(u32 index)
{
    return index < 2 ? g_defaults[index] : nullptr;
}

void PRTShader::SetDeviceMatrices(PRTRenderDevice* device)
{
    // All sources are cleared first, so a null device leaves no pointer to the old one behind.
    for (const PMatrix*& source : g_matrixSources)
        source = nullptr;
    if (device == nullptr)
        return;
    // These indices are the source numbers that a shader's matrix parameters refer to, so their
    // order must not change.
    g_matrixSources[0] = device->GetViewMatrix();
    g_matrixSources[1] = device->GetInverseViewMatrix();
    g_matrixSources[2] = device->GetWorldMatrix();
    g_matrixSources[3] = device->GetWorldViewMatrix();
    g_matrixSources[4] = device->GetFurtherMatrix();
}
