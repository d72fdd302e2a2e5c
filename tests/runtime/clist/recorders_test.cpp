// Every recorder: the operation it records, its size in words, the argument words and what it
// adds to the list's byte total; and the three tables indexed by operation code.
#include "prtclist.h"
#include "prtvertex.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Needs 41 bits, so on a 64-bit build a recorder that squeezed an address through a u32 would lose
// the top digits and fail. The mask lets the constant fit a 32-bit build too. It points at
// nothing, so no recorder under test may read through it.
const RTCLWord P1 = 0x12345678ABCull & UINTPTR_MAX; // stands for an address
// Fits 32 bits with the top bit set, so widening it through a signed type would show up as a
// changed word.
const RTCLWord P2 = 0x0FEDCBA98ull & UINTPTR_MAX;

// Gives the word a recorder stores for a float: its bit pattern, zero-extended, not its value
// converted to an integer. F(1) is 0x3F800000.
RTCLWord F(f32 v)
{
    return std::bit_cast<u32>(v);
}

// One row of the recorder table: a call that records exactly one record, and what that record must
// look like. EveryRecorderWritesItsRecord checks the record itself, and
// SizesMatchRecordersAndNamesAsGiven checks the same word count against the size table.
struct RecorderCase
{
    const char* name;
    std::function<void(PRTCList&)> record;
    u32 opcode;
    // Includes the opcode and link words, so it is always two more than the number of args.
    u32 words;
    // Argument words w2...; kAny marks a word checked separately (a copy's address).
    std::vector<RTCLWord> args;
    // Bytes the record adds to the list total beyond its own words, such as vertices, indices or a
    // copied matrix. It is 0 where the recorder counts no data.
    u32 dataBytes;
};

// No row expects this value for real; the nearest, the negative line count, is the u32 0xFFFFFFFD.
constexpr RTCLWord kAny = ~RTCLWord{0};

// All sixteen elements differ, so a copy that is shifted, transposed or cut short cannot compare
// equal.
const f32 kMatrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const f32 kVec3[3] = {0.5f, -1.0f, 2.0f};

// Builds the rows afresh on each call. Expected args follow the record's word order, which is not
// always the call's: Texture(3, 42, p2) stores 42 before 3, and RenderStateSwapped(1, 5, 0) stores
// 0, 1, 5. Some arguments leave no word, such as the second of Custom and the first of
// AlphaFunction, and BillboardParticles gains a trailing 0. A new recorder needs a row here to be
// covered by both tests that use the table.
std::vector<RecorderCase> Cases()
{
    using L = PRTCList&;
    // The lambdas capture these by value, so the rows stay valid after this function returns.
    const RTCLValue p1(reinterpret_cast<const void*>(P1));
    const RTCLValue p2(reinterpret_cast<const void*>(P2));
    // The same address as p1 but as a plain pointer, for the sprite and quad recorders.
    const void* v1 = reinterpret_cast<const void*>(P1);
    // Some count words are derived. A fan of 10 vertices stores 9 but still adds 10 * 32 = 320
    // bytes, or 10 * 12 = 120 with a stride of 12. An indexed strip of 12 indices stores 10 and
    // adds 12 * 2 = 24 bytes; an indexed list of 4 triangles stores 4 and adds 4 * 3 * 2 = 24.
    // LineListOffsetInd halves its count towards zero: 7 gives 3 and -7 gives -3, where an
    // arithmetic shift would give -4.
    return {
        {"EndList", [](L l) { l.EndList(); }, RTCL_OP_ENDLIST, 2, {}, 0},
        {"ShaderTable", [=](L l) { l.ShaderTable(p1); }, RTCL_OP_SHADERTABLE, 3, {P1}, 0},
        {"ModelShader", [](L l) { l.ModelShader(7); }, RTCL_OP_MODELSHADER, 3, {7}, 0},
        {"Shader", [=](L l) { l.Shader(p1); }, RTCL_OP_SHADER, 3, {P1}, 0},
        {"VertShader", [](L l) { l.VertShader(11); }, RTCL_OP_VERTSHADER, 3, {11}, 0},
        {"PixelShader", [](L l) { l.PixelShader(12); }, RTCL_OP_PIXELSHADER, 3, {12}, 0},
        {"ShaderParameterMatrix",
         [](L l) { l.ShaderParameterMatrix(3, kMatrix); },
         RTCL_OP_SHADER_PARAMETER,
         8,
         {2, 3, kAny, 0, 0, 0},
         64},
        {"ShaderParameterVec3",
         [](L l) { l.ShaderParameterVec3(4, kVec3); },
         RTCL_OP_SHADER_PARAMETER,
         8,
         {1, 4, F(0.5f), F(-1.0f), F(2.0f), 0},
         0},
        {"ShaderParameter",
         [](L l) { l.ShaderParameter(5, 1, 2, 3, 4); },
         RTCL_OP_SHADER_PARAMETER,
         8,
         {1, 5, F(1), F(2), F(3), F(4)},
         0},
        {"Texture", [=](L l) { l.Texture(3, 42, p2); }, RTCL_OP_TEXTURE, 5, {42, 3, P2}, 0},
        {"LoadMat", [](L l) { l.LoadMat(kMatrix, 4); }, RTCL_OP_LOADMAT, 4, {kAny, 4}, 64},
        {"LoadMatSet", [](L l) { l.LoadMatSet(1, 2, 3); }, RTCL_OP_LOADMAT_SET, 5, {1, 2, 3}, 0},
        {"LoadMatStack", [](L l) { l.LoadMatStack(1, 2); }, RTCL_OP_LOADMAT_STACK, 4, {1, 2}, 0},
        {"LoadMatInd",
         [](L l) { l.LoadMatInd(1, 2, 3, 4); },
         RTCL_OP_LOADMAT_IND,
         6,
         {1, 2, 3, 4},
         0},
        {"Custom", [](L l) { l.Custom(9, 10); }, RTCL_OP_CUSTOM, 3, {9}, 0},
        {"TextureState",
         [](L l) { l.TextureState(1, 2, 3); },
         RTCL_OP_TEXTURE_STATE,
         5,
         {1, 2, 3},
         0},
        {"Light", [=](L l) { l.Light(p1); }, RTCL_OP_LIGHT, 3, {P1}, 0},
        {"ProjectedShadow", [](L l) { l.ProjectedShadow(6); }, RTCL_OP_PROJECTED_SHADOW, 3, {6}, 0},
        {"ProjectedShadowProj",
         [](L l) { l.ProjectedShadowProj(6); },
         RTCL_OP_PROJECTED_SHADOW_PROJ,
         3,
         {6},
         0},
        {"LineList",
         [=](L l) { l.LineList(p1, RTVERTEX_STATIC, 4); },
         RTCL_OP_LINELIST,
         5,
         {P1, 0, 4},
         128},
        {"LineStrip",
         [=](L l) { l.LineStrip(p1, RTVERTEX_WEIGHTED, 2); },
         RTCL_OP_LINESTRIP,
         5,
         {P1, 1, 2},
         96},
        {"PointList",
         [=](L l) { l.PointList(p1, RTVERTEX_SPRITE, 3); },
         RTCL_OP_POINTLIST,
         5,
         {P1, 19, 3},
         72},
        {"TriFan",
         [=](L l) { l.TriFan(p1, RTVERTEX_STATIC, 10, 0); },
         RTCL_OP_TRIFAN,
         5,
         {P1, 0, 9},
         320},
        {"TriFan stride",
         [=](L l) { l.TriFan(p1, RTVERTEX_STATIC, 10, 12); },
         RTCL_OP_TRIFAN,
         5,
         {P1, 0, 9},
         120},
        {"TriStrip",
         [=](L l) { l.TriStrip(p1, RTVERTEX_STATIC, 4, 77); },
         RTCL_OP_TRISTRIP,
         6,
         {P1, 0, 4, 77},
         128},
        {"TriList",
         [=](L l) { l.TriList(p1, RTVERTEX_STATICBMP, 3, 0); },
         RTCL_OP_TRILIST,
         5,
         {P1, 2, 3},
         168},
        {"TriList stride",
         [=](L l) { l.TriList(p1, RTVERTEX_STATIC, 3, 40); },
         RTCL_OP_TRILIST,
         5,
         {P1, 0, 3},
         120},
        {"VertexList",
         [=](L l) { l.VertexList(p1, RTVERTEX_STATIC, 3); },
         RTCL_OP_VERTEXLIST,
         5,
         {P1, 0, 3},
         96},
        {"IndexList", [=](L l) { l.IndexList(p1, 17); }, RTCL_OP_INDEXLIST, 4, {P1, 17}, 0},
        {"TriListInd", [=](L l) { l.TriListInd(p1, 4); }, RTCL_OP_TRILIST_IND, 4, {P1, 4}, 24},
        {"TriStripInd", [=](L l) { l.TriStripInd(p1, 12); }, RTCL_OP_TRISTRIP_IND, 4, {P1, 10}, 24},
        {"TriListOffset",
         [](L l) { l.TriListOffset(5, RTVERTEX_STATIC, 2); },
         RTCL_OP_TRILIST_OFFSET,
         5,
         {5, 0, 2},
         64},
        {"PointListOffset",
         [](L l) { l.PointListOffset(5, RTVERTEX_SHADOW, 2); },
         RTCL_OP_POINTLIST_OFFSET,
         5,
         {5, 17, 2},
         48},
        {"IQuadOffset",
         [](L l) { l.IQuadOffset(5, RTVERTEX_STATIC, 1); },
         RTCL_OP_IQUAD_OFFSET,
         5,
         {5, 0, 1},
         32},
        {"TriStripOffset",
         [](L l) { l.TriStripOffset(5, RTVERTEX_STATIC, 1); },
         RTCL_OP_TRISTRIP_OFFSET,
         5,
         {5, 0, 1},
         32},
        {"VBlendStripOffset",
         [](L l) { l.VBlendStripOffset(5, RTVERTEX_WEIGHTED, 1); },
         RTCL_OP_VBLEND_STRIP_OFFSET,
         5,
         {5, 1, 1},
         48},
        {"TriListOffsetInd",
         [](L l) { l.TriListOffsetInd(5, 6); },
         RTCL_OP_TRILIST_OFFSET_IND,
         4,
         {5, 6},
         0},
        {"TriStripOffsetInd",
         [](L l) { l.TriStripOffsetInd(5, 9); },
         RTCL_OP_TRISTRIP_OFFSET_IND,
         4,
         {5, 7},
         0},
        {"LineListOffsetInd",
         [](L l) { l.LineListOffsetInd(5, 7); },
         RTCL_OP_LINELIST_OFFSET_IND,
         4,
         {5, 3},
         0},
        {"LineListOffsetInd negative",
         [](L l) { l.LineListOffsetInd(5, -7); },
         RTCL_OP_LINELIST_OFFSET_IND,
         4,
         {5, static_cast<u32>(-3)},
         0},
        {"WeightedModel", [=](L l) { l.WeightedModel(p1); }, RTCL_OP_WEIGHTED_MODEL, 3, {P1}, 0},
        {"WeightedModelBase",
         [=](L l) { l.WeightedModelBase(p1, 0x1FF & 0xFF); },
         RTCL_OP_WEIGHTED_MODEL_BASE,
         4,
         {P1, 0xFF},
         0},
        {"GeometryParticles",
         [](L l) { l.GeometryParticles(1, 2, 3); },
         RTCL_OP_GEOMTRY_PARTICLES,
         5,
         {1, 2, 3},
         0},
        {"BillboardParticles",
         [](L l) { l.BillboardParticles(1, 2, 3); },
         RTCL_OP_BILLBOARD_PARTICLES,
         6,
         {1, 2, 3, 0},
         0},
        {"PrimitiveObjectGroup",
         [](L l) { l.PrimitiveObjectGroup(1, 2, 3); },
         RTCL_OP_PRIMITIVE_OBJECT_GROUP,
         5,
         {1, 2, 3},
         0},
        {"PrimitiveShaderGroup",
         [=](L l) { l.PrimitiveShaderGroup(4, p2, 3); },
         RTCL_OP_PRIMITIVE_SHADER_GROUP,
         5,
         {4, P2, 3},
         0},
        {"PrimitiveGroup",
         [](L l) { l.PrimitiveGroup(1, 2); },
         RTCL_OP_PRIMITIVE_GROUP,
         4,
         {1, 2},
         0},
        {"PrimitiveObject",
         [](L l) { l.PrimitiveObject(4, 0, 100, 1); },
         RTCL_OP_PRIMITIVE_OBJECT,
         6,
         {4, 0, 100, 1},
         0},
        {"RenderStateSwapped",
         [](L l) { l.RenderStateSwapped(1, 5, 0); },
         RTCL_OP_RENDER_STATE,
         5,
         {0, 1, 5},
         0},
        {"RenderState", [](L l) { l.RenderState(0, 1, 5); }, RTCL_OP_RENDER_STATE, 5, {0, 1, 5}, 0},
        {"FogMode", [](L l) { l.FogMode(1, 2, 3, 4); }, RTCL_OP_FOG_MODE, 6, {1, 2, 3, 4}, 0},
        {"VBlendSet2", [](L l) { l.VBlendSet2(1, 2, 3); }, RTCL_OP_VBLEND_SET2, 5, {1, 2, 3}, 0},
        {"SpriteList",
         [=](L l) { l.SpriteList(v1, RTVERTEX_SPRITE_RU, 3, 0x7F); },
         RTCL_OP_SPRITELIST,
         6,
         {P1, 14, 3, 0x7F},
         60},
        {"AlphaBlend",
         [](L l) { l.AlphaBlend(5, 6, 0, 0, 0, 0); },
         RTCL_OP_ALPHA_BLEND,
         8,
         {5, 6, 0, 0, 0, 0},
         0},
        {"AlphaFunction",
         [](L l) { l.AlphaFunction(1, 2, 3); },
         RTCL_OP_ALPHA_FUNCTION,
         4,
         {2, 3},
         0},
        {"ClearBuffer",
         [](L l) { l.ClearBuffer(1, 2, 3, 4); },
         RTCL_OP_CLEAR_BUFFER,
         6,
         {1, 2, 3, 4},
         0},
        {"MultisampleMode", [](L l) { l.MultisampleMode(2); }, RTCL_OP_MULTISAMPLE_MODE, 3, {2}, 0},
        {"LightBlendFunc",
         [](L l) { l.LightBlendFunc(1, 2); },
         RTCL_OP_LIGHT_BLEND_FUNC,
         4,
         {1, 2},
         0},
        {"NormalSpecularMap",
         [](L l) { l.NormalSpecularMap(1, 2, 3); },
         RTCL_OP_NORMAL_SPECULAR_MAP,
         5,
         {1, 2, 3},
         0},
        {"UpdateVertexBuffer",
         [](L l) { l.UpdateVertexBuffer(1, 18, 3, 4, 44, 6); },
         RTCL_OP_UPDATE_VERTEX_BUFFER,
         8,
         {1, 18, 3, 4, 44, 6},
         0},
        {"Quad", [=](L l) { l.Quad(v1); }, RTCL_OP_QUAD, 3, {P1}, 0},
        {"QuadList", [=](L l) { l.QuadList(v1, 5); }, RTCL_OP_OUADLIST, 4, {P1, 5}, 0},
        {"TexturePalette",
         [](L l) { l.TexturePalette(1, 2); },
         RTCL_OP_TEXTURE_PALETTE,
         4,
         {1, 2},
         0},
        {"TextureFilterMode",
         [=](L l) { l.TextureFilterMode(p1, 1, 0); },
         RTCL_OP_TEXTURE_FILTER_MODE,
         5,
         {P1, 1, 0},
         0},
        {"TextureUpdate",
         [=](L l) { l.TextureUpdate(p1, 256, 256, reinterpret_cast<void*>(P2)); },
         RTCL_OP_TEXTURE_UPDATE,
         6,
         {P1, 256, 256, P2},
         0},
    };
}

TEST(Recorders, EveryRecorderWritesItsRecord)
{
    for (const RecorderCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        // Frame memory hands out consecutive blocks, so the distance to the next record
        // shows the size that was allocated.
        PRTCList list(RTCL_MEMORY_FRAME);
        c.record(list);
        // Stops here if a recorder wrote nothing or more than one record, since the checks below
        // look at the first only.
        ASSERT_EQ(list.GetOpCount(), 1u);
        const RTCLWord* record = list.GetFirstOp();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(RTCLArg(record, 0), c.opcode);
        // The link is 0 because nothing follows yet; the EndList added below changes that.
        EXPECT_EQ(record[1], 0u);
        // The total counts 4 bytes per word even where an RTCLWord is 8 bytes wide. LoadMat gives
        // 4 * 4 + 64 = 80.
        EXPECT_EQ(list.GetByteSize(), 4 * c.words + c.dataBytes);
        // Checks the row against itself, so that too long an args list cannot make the loop below
        // read beyond the record.
        ASSERT_EQ(c.args.size() + 2, c.words);
        for (size_t i = 0; i < c.args.size(); ++i)
        {
            if (c.args[i] != kAny)
            {
                EXPECT_EQ(record[2 + i], c.args[i]) << "word " << i + 2;
            }
        }
        // These two are left out because a copied matrix also takes frame memory, so the next
        // record need not follow directly. The test goes by opcode, so the ShaderParameter forms
        // that copy nothing are skipped as well.
        if (c.opcode != RTCL_OP_LOADMAT && c.opcode != RTCL_OP_SHADER_PARAMETER)
        {
            // Only there to give the record a successor whose address can be measured.
            list.EndList();
            const RTCLWord* next = RTCLNext(record);
            // Unlike the byte total, this is the real size in memory: a three-word Shader record
            // spans 24 bytes where RTCLWord has 8.
            EXPECT_EQ(reinterpret_cast<const u8*>(next) - reinterpret_cast<const u8*>(record),
                      static_cast<std::ptrdiff_t>(c.words * sizeof(RTCLWord)));
        }
    }
}

TEST(Recorders, CopiedMatricesAreAlignedCopies)
{
    PRTCList list(RTCL_MEMORY_FRAME);
    list.LoadMat(kMatrix, 1);
    list.ShaderParameterMatrix(2, kMatrix);
    for (const RTCLWord* r = list.GetFirstOp(); r != nullptr; r = RTCLNext(r))
    {
        // LOADMAT keeps the address in its first argument word; a shader parameter has two
        // argument words before it, which puts it in word 4.
        const u32 word = RTCLArg(r, 0) == RTCL_OP_LOADMAT ? 2 : 4;
        const f32* copy = RTCLPtr<const f32>(r, word);
        // The list must hold its own copy, so that a caller may reuse its matrix after recording.
        EXPECT_NE(copy, kMatrix);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
        EXPECT_EQ(std::memcmp(copy, kMatrix, 64), 0);
    }
}

TEST(Recorders, InlineTextureAndAddListSizes)
{
    PRTCList list(RTCL_MEMORY_FRAME);
    RTCLInlineTexture texture;
    // The format sits in the low 8 bits and the pixel byte count above them; the shift binds
    // tighter than the or, so no brackets are needed.
    texture.words[5] = 512u << 8 | RTTEXT_A8;
    list.TextureInl(&texture);
    // Three record words, the 48-byte descriptor and the 512 pixel bytes: 572 in all.
    EXPECT_EQ(list.GetByteSize(), 12u + 48 + 512);
    // The descriptor is referred to, not copied, so it has to outlive the list.
    EXPECT_EQ(RTCLPtr<const RTCLInlineTexture>(list.GetFirstOp(), 2), &texture);

    PRTCList other(RTCL_MEMORY_FRAME);
    other.AddList(&list);
    // AddList stores the address of the other list's first record instead of copying its records,
    // so that list must keep its memory for as long as this one is used.
    EXPECT_EQ(RTCLPtr<const RTCLWord>(other.GetFirstOp(), 2), list.GetFirstOp());
    // The added list's 572 bytes count in full on top of the 12-byte record: 584.
    EXPECT_EQ(other.GetByteSize(), 12u + list.GetByteSize());
}

TEST(Recorders, NoRecordRecorders)
{
    PRTCList list(RTCL_MEMORY_FRAME);
    // Both calls take arguments but leave no trace, so the list looks as if it had never been
    // used.
    list.Unused1(1, 2, 3);
    list.Unused2(1, 2, 3);
    EXPECT_EQ(list.GetFirstOp(), nullptr);
    EXPECT_EQ(list.GetByteSize(), 0u);
    EXPECT_EQ(list.GetOpCount(), 0u);
}

TEST(Recorders, LastVertexData)
{
    PRTCList list(RTCL_MEMORY_FRAME);
    const void* data = nullptr;
    // Starts at a value other than 0 to show that a failed query resets it.
    u32 count = 5;
    EXPECT_FALSE(list.GetVertexData(data, count));
    EXPECT_EQ(count, 0u);
    // Three static vertices of 32 bytes each.
    const u8 vertices[96] = {};
    list.VertexList(vertices, RTVERTEX_STATIC, 3);
    EXPECT_TRUE(list.GetVertexData(data, count));
    // The query hands back the caller's own address, not a copy.
    EXPECT_EQ(data, vertices);
    EXPECT_EQ(count, 3u);
    const u8 quads[20] = {};
    list.SpriteList(quads, RTVERTEX_SPRITE_RU, 1, 0);
    // The latest vertex data wins: the sprite list replaces the vertex list as the answer.
    list.GetVertexData(data, count);
    EXPECT_EQ(data, quads);
}

TEST(Recorders, ArgumentWordsKeepAddressesAndZeroExtendValues)
{
    PRTCList list;
    const RTCLWord address = reinterpret_cast<RTCLWord>(&list);
    // Mixes argument types in one call: a full address, a negative int, a u8 above 127 and an
    // enumerator. Each must land in its word without sign extension or truncation.
    list.LoadMatInd(address, -1, static_cast<u8>(200), RTCL_OP_ERROR);
    const RTCLWord* r = list.GetFirstOp();
    EXPECT_EQ(r[2], address);
    // On a 64-bit build a sign-extended -1 would fill all 64 bits and fail here.
    EXPECT_EQ(r[3], 0xFFFFFFFFu);
    EXPECT_EQ(r[4], 200u);
    EXPECT_EQ(r[5], 75u);
}

TEST(Recorders, ListWithoutMemoryRecordsNothing)
{
    // A list made with 0 has no memory object, so recorders must cope with getting no record.
    // LoadMat is tried too because it also needs room for the matrix copy.
    PRTCList list(0);
    EXPECT_EQ(list.GetMemory(), nullptr);
    list.EndList();
    list.LoadMat(kMatrix, 1);
    EXPECT_EQ(list.GetFirstOp(), nullptr);
    EXPECT_EQ(list.GetByteSize(), 0u);
}

TEST(OpTables, SizesMatchRecordersAndNamesAsGiven)
{
    for (const RecorderCase& c : Cases())
    {
        // ENDLIST is the exception: its record takes two words, yet the size table says 0, as
        // checked after the loop.
        if (c.opcode != RTCL_OP_ENDLIST)
        {
            EXPECT_EQ(PRTCList::GetOpSize(c.opcode), c.words) << c.name;
        }
    }
    EXPECT_EQ(PRTCList::GetOpSize(RTCL_OP_ENDLIST), 0u);

    struct Name
    {
        u32 opcode;
        const char* compile;
        const char* exec;
    };
    // Compared letter by letter, uneven spellings included, so a changed table string must be
    // changed here too.
    const Name names[] = {
        {0, "COMPILE_RTCL_OP_NOOP", "RTCL_OP_NOOP"},
        {38, "COMPILE_RTCL_OP_TRILIST_IND", "RTCL_OP_TRILIST_IND"},
        {65, "COMPILE_RTCL_OP_GEOMERTY_PARTICLES", "RTCL_OP_GEOMTRY_PARTICLES"},
        {72, "COMOILE_RTCL_OP_TEXTURE_FILTER_MODE", "RTCL_OP_TEXTURE_FILTER_MODE"},
        {74, "COMPILE_RTCL_OP_QUADLIST", "RTCL_OP_OUADLIST"},
        {75, "COMPILE_RTCL_OP_ERROR", "RTCL_OP_ERROR"},
    };
    for (const Name& n : names)
    {
        EXPECT_STREQ(PRTCList::GetOpName(n.opcode), n.compile);
        EXPECT_STREQ(PRTCList::GetOpExecName(n.opcode), n.exec);
    }
    // 75 is the last opcode named above; one past it gives null instead of reading beyond the
    // table.
    EXPECT_EQ(PRTCList::GetOpName(76), nullptr);

    struct Load
    {
        // A row of the load table, which is not an opcode throughout: RTCL_OP_ERROR is opcode 75
        // but its entry is in row 61.
        u32 row;
        const char* name;
    };
    const Load loads[] = {
        {2, "LOAD: RTCL_OP_ENDLIST"},
        {3, "LOAD: RTCL_OP_UNUSED"},
        {4, "LOAD: RTCL_OP_UNUSED"},
        {35, "LOAD: RTCL_OP_RENDERS_STATE"},
        {42, "LOAD: RTCL_OP_TRILIST_OFFSET_IND"},
        {43, "LOAD: RTCL_OP_TRISTRIP_OFFSET_IND"},
        {49, "LOAD: RTCL_OP_PRIMITIVE_OBJECT"},
        {50, "LOAD: RTCL_OP_CLEAR_STENCIL,"},
        {51, "LOAD: RTCL_OP_RESERVED_3"},
        {60, "LOAD: RTCL_OP_RESERVED_12"},
        {61, "LOAD: RTCL_OP_ERROR"},
    };
    // Prints the row on failure, since several rows share the same text.
    for (const Load& l : loads)
        EXPECT_STREQ(RTCLLoadTable[l.row].name, l.name) << l.row;
    EXPECT_EQ(PRTCList::GetOpLoader(61), nullptr);
    EXPECT_EQ(PRTCList::GetOpLoader(75), nullptr);
}

TEST(OpTables, FixupsAndPrimitiveFlags)
{
    std::vector<u32> compilable, primitive;
    for (u32 op = 0; op < RTCL_OP_COUNT; ++op)
    {
        // An operation without a fixup cannot be compiled, so this collects what a stored list may
        // contain.
        if (PRTCList::GetOpFixup(op) != RTCL_FIXUP_NONE)
            compilable.push_back(op);
        if (PRTCList::IsOpPrimitive(op))
            primitive.push_back(op);
        // Holds only as long as nothing else in this test program installs handlers in the global
        // table.
        EXPECT_EQ(PRTCList::GetOpHandler(op), nullptr) << "handlers come from the platform";
    }
    // Ascending because the loop visits opcodes in order. Giving an operation a fixup, or
    // renumbering one, means changing this list.
    EXPECT_EQ(compilable, (std::vector<u32>{9,  10, 11, 12, 13, 14, 15, 22, 23, 24, 25, 26, 27, 33,
                                            38, 39, 40, 41, 42, 43, 45, 46, 47, 48, 49, 53, 54}));
    // Every primitive here is also in the compilable list above, but not the other way round.
    EXPECT_EQ(primitive, (std::vector<u32>{13, 14, 15, 38, 39, 40, 41, 42, 43, 45, 53, 54}));
    EXPECT_EQ(PRTCList::GetOpFixup(RTCL_OP_LOADMAT), RTCL_FIXUP_MATRIX);
    EXPECT_EQ(PRTCList::GetOpFixup(RTCL_OP_TEXTURE_INL), RTCL_FIXUP_INLINE_TEXTURE);
    EXPECT_EQ(PRTCList::GetOpFixup(RTCL_OP_TRISTRIP), RTCL_FIXUP_VERTEX_DATA);
    EXPECT_EQ(PRTCList::GetOpFixup(RTCL_OP_TRISTRIP_IND), RTCL_FIXUP_INDEX_DATA);
}

TEST(FormatTables, StridesBitsAndValues)
{
    EXPECT_EQ(RTVertexStride(RTVERTEX_SPRITE_RU), 20u);
    EXPECT_EQ(RTVertexStride(RTVERTEX_STATIC), 32u);
    EXPECT_EQ(RTVertexStride(RTVERTEX_SHADOW_WEIGHTED), 60u);
    // SPRITE is format 19, so 20 is the first unknown one; stride 0 lets callers tell it apart, as
    // no real vertex has that size.
    EXPECT_EQ(RTVertexStride(20), 0u);
    EXPECT_EQ(RTVertexVectors(RTVERTEX_SPRITE_R), 0u);
    // The trailing blanks belong to the stored name.
    EXPECT_STREQ(RTVertexFormatTable[5].name, "RTVERTEX_3x4SRX    ");
    EXPECT_STREQ(RTVertexFormatTable[8].name, "RTVERTEX_2x4XR    ");
    EXPECT_EQ(RTTextBitsPerPixel(RTTEXT_CLUT4), 4u);
    EXPECT_EQ(RTTextBitsPerPixel(RTTEXT_R8G8B8), 24u);
    // 2049: 8 in the second byte and 1 in the low byte.
    EXPECT_EQ(RTTextFormatTable[RTTEXT_CLUT8].value, 8u * 256 + 1);
    EXPECT_TRUE(RTTextIsPalettised(RTTEXT_CLUT8));
    EXPECT_FALSE(RTTextIsPalettised(RTTEXT_A8));
    // The enumerator and the table row must agree, since the table is indexed by the format.
    EXPECT_EQ(PSVERTEX_PC2T3, 11u);
    EXPECT_STREQ(PSVertexFormatTable[11].name, "PSVERTEX_PC2T3");
}

} // namespace
