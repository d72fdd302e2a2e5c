// The overlay script (.ovl) reader: lines of space-separated tokens, blocks of overlays and
// animations, and the keyword table that sets their fields.
#include "pfile.h"
#include "pkeyword.h"
#include "plinereader.h"
#include "pmemorytracker.h"
#include "prtoverlaymgr.h"
#include "prtresource.h"
#include "ptokenizer.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The values index TOKENS, so the order here must match that array, and KW_COUNT has to stay last.
enum Keyword : u32
{
    KW_OVERLAY,
    KW_OVERLAYANIM,
    KW_TEXTURE,
    KW_SHADER,
    KW_UV,
    KW_SIZE,
    KW_CENTER,
    KW_PARENT,
    KW_POSITION,
    KW_SCALE,
    KW_COLOR,
    KW_COLORBLEND,
    KW_BLENDALPHA,
    KW_COLORSTART,
    KW_COLORFINAL,
    KW_SCALEBLEND,
    KW_SCALESTART,
    KW_SCALEFINAL,
    KW_POSITIONBLEND,
    KW_POSITIONSTART,
    KW_POSITIONFINAL,
    KW_ATSTART,
    KW_ATFINAL,
    KW_REMOVE,
    KW_STOPRENDER,
    KW_DELAY,
    KW_COUNT
};

const PKeyword KEYWORDS[KW_COUNT] = {
    {"overlay", KW_OVERLAY},
    {"overlayanim", KW_OVERLAYANIM},
    {"texture", KW_TEXTURE},
    {"shader", KW_SHADER},
    {"uv", KW_UV},
    {"size", KW_SIZE},
    {"center", KW_CENTER},
    {"parent", KW_PARENT},
    {"position", KW_POSITION},
    {"scale", KW_SCALE},
    {"color", KW_COLOR},
    {"colorblend", KW_COLORBLEND},
    {"blendalpha", KW_BLENDALPHA},
    {"colorstart", KW_COLORSTART},
    {"colorfinal", KW_COLORFINAL},
    {"scaleblend", KW_SCALEBLEND},
    {"scalestart", KW_SCALESTART},
    {"scalefinal", KW_SCALEFINAL},
    {"positionblend", KW_POSITIONBLEND},
    {"positionstart", KW_POSITIONSTART},
    {"positionfinal", KW_POSITIONFINAL},
    {"atstart", KW_ATSTART},
    {"atfinal", KW_ATFINAL},
    {"remove", KW_REMOVE},
    {"stoprender", KW_STOPRENDER},
    {"delay", KW_DELAY},
};

// Tokens of each row, the keyword included.
const u8 TOKENS[KW_COUNT] = {2, 3, 2, 2, 5, 3, 3, 2, 3, 3, 5, 5, 1,
                             5, 5, 5, 3, 3, 5, 3, 3, 3, 3, 1, 1, 2};

// The longest rows, such as uv with four numbers, have five tokens. A longer row needs this raised
// along with its entry in TOKENS.
constexpr u32 MAX_TOKENS = 5;
constexpr i32 LINE_BYTES = 256;

// Text that does not begin with a number reads as 0, as atof reports no error.
f32 Number(const char* token)
{
    return static_cast<f32>(std::atof(token));
}

// The flag of a curve name for a channel's hermite, linear and difference bits; 0 for none.
u32 CurveFlag(const char* name, u32 hermite, u32 linear, u32 difference)
{
    const PString curve(name);
    if (curve.CompareNoCase("hermite") == 0)
        return hermite;
    if (curve.CompareNoCase("linear") == 0)
        return linear;
    if (curve.CompareNoCase("difference") == 0)
        return difference;
    return 0;
}

// Fills all four places of a start or final value, with zeros for those the line does not give.
// "scalestart 2 3" has two values and stores 2, 3, 0, 0.
void SetValue(f32* keys, char* const* tokens, u32 count)
{
    for (u32 i = 0; i < 4; ++i)
        keys[i] = i < count ? Number(tokens[1 + i]) : 0.0f;
}
} // namespace

// Reads the whole file into one buffer, with an extra byte for the terminator that Parse needs.
// The buffer can be freed after parsing because the parser works on its own copy of each line. A
// file that does not open, or a failed allocation, loads nothing.
void PRTOverlayMgr::Load(const char* path)
{
    PFile file;
    if (!path || !file.Open(path, PFile::MODE_RB))
        return;
    const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
    char* text = size >= 0 ? static_cast<char*>(PMemoryTracker::Global().AllocAt(
                                 static_cast<u32>(size) + 1, __LINE__, "prtoverlaymgr"))
                           : nullptr;
    if (!text)
    {
        file.Close();
        return;
    }
    file.Read(text, static_cast<u32>(size));
    file.Close();
    text[size] = '\0';
    Parse(text);
    PMemoryTracker::Global().Free(text);
}

// The open overlay or animation is kept here between lines, as ParseLine sees one line at a time.
// A stop ends the reading, but what earlier lines have built stays.
void PRTOverlayMgr::Parse(const char* text)
{
    PRTOverlay* openOverlay = nullptr;
    PRTOverlayAnim* openAnim = nullptr;
    const char* cursor = text;
    char line[LINE_BYTES];
    bool stop = false;
    // The last line counts only when a line feed ends it.
    while (!stop && NextTextLine(&cursor, line, LINE_BYTES, "//", true))
        ParseLine(line, openOverlay, openAnim, stop);
}

// Handles one line: braces first, then the check of keyword and token count, then the lines that
// open a block, and last the fields of the open block. At most one of overlay and animation is
// open at a time.
void PRTOverlayMgr::ParseLine(char* line, PRTOverlay*& openOverlay, PRTOverlayAnim*& openAnim,
                              bool& stop)
{
    PTokenizer tokenizer;
    const i32 count = tokenizer.Split(" ", line, false);
    if (count <= 0)
        return;
    char* tokens[MAX_TOKENS] = {};
    for (u32 i = 0; i < MAX_TOKENS; ++i)
        tokens[i] = tokenizer.Next(line);
    const char* first = tokens[0];
    const bool blockOpen = openOverlay || openAnim;
    if (std::strcmp(first, "{") == 0)
    {
        // A brace with no open block stops the script. This is also what happens after an overlay
        // or animation could not be created, so its fields are not read.
        stop = !blockOpen;
        return;
    }
    if (std::strcmp(first, "}") == 0)
    {
        openOverlay = nullptr;
        openAnim = nullptr;
        return;
    }
    u32 keyword = 0;
    // The exact count must match, so the cases below can read their tokens without further tests.
    // An unknown keyword or a wrong count ends the script here.
    if (!LookupKeyword(&keyword, first, KEYWORDS, KW_COUNT, true) || count != TOKENS[keyword])
    {
        stop = true;
        return;
    }
    PRTOverlay* o = openOverlay;
    PRTOverlayAnim* a = openAnim;
    const u32 values = static_cast<u32>(count) - 1;
    switch (keyword)
    {
    case KW_OVERLAY:
        // Blocks do not nest: an overlay line inside an open block is passed over, and that block
        // stays open.
        if (!blockOpen)
            openOverlay = CreateOverlay(PString(tokens[1]));
        return;
    case KW_OVERLAYANIM:
        if (!blockOpen)
            openAnim = CreateAnim(PString(tokens[1]), PString(tokens[2]));
        return;
    // These two are accepted, so that scripts containing them go on loading, but they set nothing.
    case KW_SHADER:
    case KW_PARENT:
        return;
    default:
        break;
    }
    if (o)
    {
        switch (keyword)
        {
        case KW_TEXTURE:
            // The overlay holds one texture, which FreeOverlay gives back once, so a second
            // texture line must release the first.
            if (o->texture != 0 && g_textureManager)
                g_textureManager->Release(o->texture);
            o->texture = g_textureManager ? g_textureManager->LoadByName(tokens[1]) : 0;
            break;
        case KW_UV:
            for (u32 i = 0; i < 4; ++i)
                o->uv[i] = Number(tokens[1 + i]);
            break;
        case KW_SIZE:
            o->size[0] = Number(tokens[1]);
            o->size[1] = Number(tokens[2]);
            // The script gives only x and y for size, centre, position and scale; the third
            // component is set to 0.
            o->size[2] = 0.0f;
            break;
        case KW_CENTER:
            o->centre[0] = Number(tokens[1]);
            o->centre[1] = Number(tokens[2]);
            o->centre[2] = 0.0f;
            break;
        case KW_POSITION:
            o->position[0] = Number(tokens[1]);
            o->position[1] = Number(tokens[2]);
            o->position[2] = 0.0f;
            break;
        case KW_SCALE:
            o->scale[0] = Number(tokens[1]);
            o->scale[1] = Number(tokens[2]);
            o->scale[2] = 0.0f;
            break;
        case KW_COLOR:
            for (u32 i = 0; i < 4; ++i)
                o->colour[i] = Number(tokens[1 + i]);
            break;
        default:
            break;
        }
        return;
    }
    // A field line outside any block is ignored and does not stop the script.
    if (!a)
        return;
    PRTOverlayKeys* keys = nullptr;
    switch (keyword)
    {
    case KW_COLORBLEND:
    case KW_SCALEBLEND:
    case KW_POSITIONBLEND:
    {
        if (keyword == KW_COLORBLEND)
        {
            // An unknown curve name adds no flag. The numbers are still stored, but without a
            // curve flag the channel stays inactive.
            a->flags |= CurveFlag(tokens[1], RTOVERLAY_COLOR_HERMITE, RTOVERLAY_COLOR_LINEAR,
                                  RTOVERLAY_COLOR_DIFFERENCE);
            keys = Keys(a->colour);
        }
        else if (keyword == KW_SCALEBLEND)
        {
            a->flags |= CurveFlag(tokens[1], RTOVERLAY_SCALE_HERMITE, RTOVERLAY_SCALE_LINEAR,
                                  RTOVERLAY_SCALE_DIFFERENCE);
            keys = Keys(a->scale);
        }
        else
        {
            a->flags |= CurveFlag(tokens[1], RTOVERLAY_POSITION_HERMITE, RTOVERLAY_POSITION_LINEAR,
                                  RTOVERLAY_POSITION_DIFFERENCE);
            keys = Keys(a->position);
        }
        // The first of the three numbers is the duration for hermite and linear, or the rate for
        // difference. The other two are used by the hermite blend only.
        if (keys)
            for (u32 i = 0; i < 3; ++i)
                keys->k[i] = Number(tokens[2 + i]);
        break;
    }
    case KW_BLENDALPHA:
        a->flags |= RTOVERLAY_BLENDALPHA;
        break;
    case KW_COLORSTART:
    case KW_COLORFINAL:
        a->flags |= keyword == KW_COLORSTART ? RTOVERLAY_COLORSTART : RTOVERLAY_COLORFINAL;
        // The start value sits at 3 to 6 and the final value at 7 to 10, behind the three curve
        // numbers. These offsets must agree with those in ApplyChannelStart.
        if ((keys = Keys(a->colour)))
            SetValue(keys->k + (keyword == KW_COLORSTART ? 3 : 7), tokens, values);
        break;
    case KW_SCALESTART:
    case KW_SCALEFINAL:
        a->flags |= keyword == KW_SCALESTART ? RTOVERLAY_SCALESTART : RTOVERLAY_SCALEFINAL;
        if ((keys = Keys(a->scale)))
            SetValue(keys->k + (keyword == KW_SCALESTART ? 3 : 7), tokens, values);
        break;
    case KW_POSITIONSTART:
    case KW_POSITIONFINAL:
        a->flags |= keyword == KW_POSITIONSTART ? RTOVERLAY_POSITIONSTART : RTOVERLAY_POSITIONFINAL;
        if ((keys = Keys(a->position)))
            SetValue(keys->k + (keyword == KW_POSITIONSTART ? 3 : 7), tokens, values);
        break;
    // Only the names are kept, and they are looked up when the animation starts. It may therefore
    // name an animation that appears later in the script.
    case KW_ATSTART:
        a->flags |= RTOVERLAY_ATSTART;
        a->atStartOverlay = tokens[1];
        a->atStartAnim = tokens[2];
        break;
    case KW_ATFINAL:
        a->flags |= RTOVERLAY_ATFINAL;
        a->atFinalOverlay = tokens[1];
        a->atFinalAnim = tokens[2];
        break;
    case KW_REMOVE:
        a->flags |= RTOVERLAY_REMOVE;
        break;
    case KW_STOPRENDER:
        a->flags |= RTOVERLAY_STOPRENDER;
        break;
    case KW_DELAY:
        a->flags |= RTOVERLAY_DELAY;
        // The delay uses only the first number of its key block, in the same time unit as the
        // frame time passed to Update.
        if ((keys = Keys(a->delay)))
            keys->k[0] = Number(tokens[1]);
        break;
    default:
        break;
    }
}
