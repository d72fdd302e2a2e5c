// Render command vocabulary: the RTCL_OP_* codes, the in-memory record words and the compile,
// execute and load tables indexed by operation code.
#pragma once

#include "ptypes.h"

#include <bit>
#include <cstdint>
#include <type_traits>

class PRTCList;
class PRTPrimitiveBatcher;

enum RTCLOp : u32
{
    RTCL_OP_NOOP = 0,
    RTCL_OP_STARTLIST = 1,
    RTCL_OP_ENDLIST = 2,
    RTCL_OP_LOADMAT_STACK = 3,
    RTCL_OP_LOADMAT_SET = 4,
    RTCL_OP_PUSHSTATE = 5,
    RTCL_OP_POPSTATE = 6,
    RTCL_OP_PUSHMAT = 7,
    RTCL_OP_POPMAT = 8,
    RTCL_OP_LOADMAT = 9,
    RTCL_OP_LOADMAT_IND = 10,
    RTCL_OP_INDEXLIST = 11,
    RTCL_OP_VERTEXLIST = 12,
    RTCL_OP_TRILIST = 13,
    RTCL_OP_TRIFAN = 14,
    RTCL_OP_TRISTRIP = 15,
    RTCL_OP_TRIMORPH = 16,
    RTCL_OP_LINELIST = 17,
    RTCL_OP_LINESTRIP = 18,
    RTCL_OP_POINTLIST = 19,
    RTCL_OP_UNUSED = 20,
    RTCL_OP_SHADERTABLE = 21,
    RTCL_OP_MODELSHADER = 22,
    RTCL_OP_SHADER = 23,
    RTCL_OP_VERTSHADER = 24,
    RTCL_OP_PIXELSHADER = 25,
    RTCL_OP_TEXTURE = 26,
    RTCL_OP_TEXTURE_INL = 27,
    RTCL_OP_LIGHT = 28,
    RTCL_OP_VOLUME_LIGHT = 29,
    RTCL_OP_ADDLIST = 30,
    RTCL_OP_CALLLIST = 31,
    RTCL_OP_CONTINUE = 32,
    RTCL_OP_TEXTURE_STATE = 33,
    RTCL_OP_COMBINE_STATE = 34,
    RTCL_OP_RENDER_STATE = 35,
    RTCL_OP_CUSTOM = 36,
    RTCL_OP_CALLBACK_FUNC = 37,
    RTCL_OP_TRILIST_IND = 38,
    RTCL_OP_TRISTRIP_IND = 39,
    RTCL_OP_TRILIST_OFFSET = 40,
    RTCL_OP_TRISTRIP_OFFSET = 41,
    RTCL_OP_TRILIST_OFFSET_IND = 42,
    RTCL_OP_VBLEND_STRIP_OFFSET = 43,
    RTCL_OP_TEXTURE_MAT = 44,
    RTCL_OP_POINTLIST_OFFSET = 45,
    RTCL_OP_PROJECTED_SHADOW = 46,
    RTCL_OP_PROJECTED_SHADOW_PROJ = 47,
    RTCL_OP_IQUAD_OFFSET = 48,
    RTCL_OP_VBLEND_SET2 = 49,
    RTCL_OP_SPRITELIST = 50,
    RTCL_OP_ALPHA_BLEND = 51,
    RTCL_OP_ALPHA_FUNCTION = 52,
    RTCL_OP_TRISTRIP_OFFSET_IND = 53,
    RTCL_OP_LINELIST_OFFSET_IND = 54,
    RTCL_OP_SHADER_PARAMETER = 55,
    RTCL_OP_PRIMITIVE_OBJECT_GROUP = 56,
    RTCL_OP_PRIMITIVE_SHADER_GROUP = 57,
    RTCL_OP_PRIMITIVE_GROUP = 58,
    RTCL_OP_PRIMITIVE_OBJECT = 59,
    RTCL_OP_CLEAR_BUFFER = 60,
    RTCL_OP_LIGHT_BLEND_FUNC = 61,
    RTCL_OP_NORMAL_SPECULAR_MAP = 62,
    RTCL_OP_WEIGHTED_MODEL = 63,
    RTCL_OP_WEIGHTED_MODEL_BASE = 64,
    RTCL_OP_GEOMTRY_PARTICLES = 65,
    RTCL_OP_BILLBOARD_PARTICLES = 66,
    RTCL_OP_MULTISAMPLE_MODE = 67,
    RTCL_OP_FOG_MODE = 68,
    RTCL_OP_UPDATE_VERTEX_BUFFER = 69,
    RTCL_OP_QUAD = 70,
    RTCL_OP_TEXTURE_PALETTE = 71,
    RTCL_OP_TEXTURE_FILTER_MODE = 72,
    RTCL_OP_TEXTURE_UPDATE = 73,
    RTCL_OP_OUADLIST = 74,
    RTCL_OP_ERROR = 75,
    RTCL_OP_COUNT = 76
};

constexpr u32 RTCL_LOAD_TABLE_SIZE = 62;

// The role of what an RTCL_OP_LOADMAT or RTCL_OP_LOADMAT_SET record loads (its w3).
enum RTCLMatrixKind : u32
{
    RTCL_MATRIX_VIEWPROJECTION = 0,
    RTCL_MATRIX_WORLD = 1,
    RTCL_MATRIX_LIGHT = 4, // a directional light record, not a matrix
    RTCL_MATRIX_VIEW_FURTHER = 6,
    RTCL_MATRIX_PROJECTION = 7,
    RTCL_MATRIX_VIEW = 8,
    RTCL_MATRIX_VECTORS = 10
};

// The state an RTCL_OP_RENDER_STATE record sets (its w4). The on/off states are on for the
// value 0.
enum RTCLStateKind : u32
{
    RTCL_STATE_TEXTURING = 5,
    RTCL_STATE_LIGHTING = 11,
    RTCL_STATE_DEPTH_TEST = 14,
    RTCL_STATE_SPECULAR = 17,
    RTCL_STATE_SHADER_MASK = 47, // the value is the mask
    RTCL_STATE_VIEW_SCALE = 55
};

// One word of a record in memory. A word is pointer-sized so that links and data arguments
// hold real addresses; every other argument is a 32-bit value, zero-extended. The logical
// layout (word 0 opcode, word 1 link, words 2... arguments) and the word counts are those of
// the stored 32-bit form.
using RTCLWord = std::uintptr_t;

// An argument word built from either an address or a 32-bit value.
struct RTCLValue
{
    RTCLWord word = 0;

    constexpr RTCLValue() = default;
    constexpr RTCLValue(std::nullptr_t) {}
    RTCLValue(const volatile void* p) : word(reinterpret_cast<RTCLWord>(p)) {}
    // 32-bit and smaller values are zero-extended; a pointer-sized value (a record word)
    // is kept whole.
    template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    constexpr RTCLValue(T v)
        : word(sizeof(T) > 4 ? static_cast<RTCLWord>(v)
                             : static_cast<RTCLWord>(static_cast<u32>(v)))
    {
    }
};

inline RTCLWord RTCLFloatWord(f32 v)
{
    return std::bit_cast<u32>(v);
}
inline f32 RTCLWordFloat(RTCLWord w)
{
    return std::bit_cast<f32>(static_cast<u32>(w));
}
inline u32 RTCLArg(const RTCLWord* record, u32 word)
{
    return static_cast<u32>(record[word]);
}
template <typename T> T* RTCLPtr(const RTCLWord* record, u32 word)
{
    return reinterpret_cast<T*>(record[word]);
}
inline RTCLWord* RTCLNext(const RTCLWord* record)
{
    return reinterpret_cast<RTCLWord*>(record[1]);
}

// What compiling does with a record's data (see prtclcompile.h).
enum RTCLFixup : u32
{
    RTCL_FIXUP_NONE = 0,
    RTCL_FIXUP_PLAIN,
    RTCL_FIXUP_MATRIX,
    RTCL_FIXUP_INLINE_TEXTURE,
    RTCL_FIXUP_VERTEX_DATA,
    RTCL_FIXUP_INDEX_DATA
};

// How many vertices or indices the data of a vertex- or index-data record holds, from the
// record's count word: a fan records its vertex count less one, an indexed strip its index
// count less two (their primitive counts), an indexed list its triangles.
inline u64 RTCLDataCount(u32 opcode, u32 countWord)
{
    switch (opcode)
    {
    case RTCL_OP_TRIFAN:
        return static_cast<u32>(countWord + 1);
    case RTCL_OP_TRISTRIP_IND:
        return static_cast<u32>(countWord + 2);
    case RTCL_OP_TRILIST_IND:
        return 3ull * countWord;
    default:
        return countWord;
    }
}

// What the platform layer hands to every handler; a handler may move `current`.
struct RTCLExecContext
{
    RTCLWord* current = nullptr;
    u32 viewportCount = 0;
    PRTPrimitiveBatcher* batcher = nullptr;
};

using RTCLHandler = void (*)(RTCLExecContext& context);
// A model loader's conversion step: reads `record` and records its converted form into `target`.
using RTCLLoader = int (*)(RTCLWord* record, PRTCList* target);

struct RTCLCompileEntry
{
    const char* name;
    u32 size; // words copied when compiling; 0 for operations never compiled
    RTCLFixup fixup;
};

struct RTCLExecEntry
{
    const char* name;
    u32 primitive; // 1 for the drawing operations a model loader turns into buffer draws
    u32 reserved;  // always 0
    RTCLHandler handler;
};

struct RTCLLoadEntry
{
    const char* name;
    RTCLLoader loader;
};

extern const RTCLCompileEntry RTCLCompileTable[RTCL_OP_COUNT];
// Handlers and loaders belong to the platform layer, which installs them at start-up
// (PRTCList::SetOpHandler / SetOpLoader).
extern RTCLExecEntry RTCLExecTable[RTCL_OP_COUNT];
extern RTCLLoadEntry RTCLLoadTable[RTCL_LOAD_TABLE_SIZE];

// Walks a chain of records from `first`, calling each record's handler from `handlers`
// (RTCLExecTable's when null) and following the link of the possibly moved current record.
// A record whose operation has no handler, or whose code is out of range, is skipped.
// Returns the number of records visited.
u32 RTCLExecute(RTCLWord* first, RTCLExecContext& context, const RTCLHandler* handlers = nullptr);
