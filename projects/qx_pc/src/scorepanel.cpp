// The notebook's page of best scores.
#include "scorepanel.h"

#include "progressrecord.h"
#include "prtclist.h"
#include "prtclops.h"
#include "prtviewport.h"

#include <cstdio>

// Lays out 25 best scores as textured digit quads and draws them over a page picture. Init stores
// the textures and the placement, builds the ten glyphs and then fills the lines, since
// LayoutNumber copies its quads from those glyphs. ShowBestScores can be called again with new
// scores: it restarts m_count at 0, and Render draws just the first m_count quads. The values here
// index the record's cartridges, and their order is the order of the lines.
const i32 ScoreOrderTable[SCORE_LINES] = {1,  2,  7,  10, 11, 13, 16, 19, 21, 24, 27, 28, 29,
                                          30, 32, 34, 35, 36, 37, 41, 43, 44, 46, 47, 51};

namespace
{
// Digit d spans u from d x GLYPH_U to (d + 1) x GLYPH_U of the strip.
constexpr f32 GLYPH_U = 0.09375f;
constexpr f32 GLYPH_SIZE = 32.0f;
// Lines run downwards from here: the 25th is at 174 - 24 x 15.1 = -188.4, just above the page's
// lower edge at -200.
constexpr f32 FIRST_LINE_Y = 174.0f;
constexpr f32 LINE_STEP = 15.1f;
constexpr f32 NUMBER_X = 30.0f;
constexpr f32 DIGIT_WIDTH = 11.0f;
constexpr f32 DIGIT_HEIGHT = 13.1f;
// Less than DIGIT_WIDTH, so neighbouring quads overlap by 2.5. A score of 1200 has its digits at x
// 30, 38.5, 47 and 55.5.
constexpr f32 DIGIT_ADVANCE = 8.5f;
} // namespace

ScorePanel::ScorePanel() : m_page(RoomQuad::Make(-150.0f, -200.0f, 300.0f, 390.0f, 0, 0, 1, 1)) {}

void ScorePanel::Init(u32 pageTexture, u32 digitsTexture, f32 x, f32 y, f32 z, f32 angleX,
                      f32 angleY, f32 angleZ, const ProgressRecord* record)
{
    m_pageTexture = pageTexture;
    m_digitsTexture = digitsTexture;
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    m_angles[0] = angleX;
    m_angles[1] = angleY;
    m_angles[2] = angleZ;
    SetupGlyphs();
    ShowBestScores(record);
}

void ScorePanel::SetupGlyphs()
{
    // Position and size are placeholders that LayoutNumber replaces; the part of the strip is what
    // counts. Digit 3 starts at u = 0.28125.
    for (u32 d = 0; d < 10; ++d)
        m_glyphs[d] = RoomQuad::Make(0, 0, GLYPH_SIZE, GLYPH_SIZE, d * GLYPH_U, 0, GLYPH_U, 1);
}

void ScorePanel::ShowBestScores(const ProgressRecord* record)
{
    m_count = 0;
    f32 y = FIRST_LINE_Y;
    for (i32 cartridge : ScoreOrderTable)
    {
        // Without a record each line shows 0.
        const i32 score = record != nullptr ? record->cartridges[cartridge].bestScore : 0;
        LayoutNumber(score, NUMBER_X, y, DIGIT_WIDTH, DIGIT_HEIGHT, DIGIT_ADVANCE);
        y -= LINE_STEP;
    }
}

void ScorePanel::LayoutNumber(i32 value, f32 x, f32 y, f32 width, f32 height, f32 advance)
{
    // The longest i32, -2147483648, needs 11 characters and the terminator, so 16 bytes are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    for (const char* c = text; *c != '\0' && m_count < MAX_QUADS; ++c)
    {
        RoomQuad& quad = m_quads[m_count++];
        if (*c >= '0' && *c <= '9')
        {
            quad = m_glyphs[*c - '0'];
            quad.MoveTo(x, y, width, height);
            x += advance;
        }
        else
        {
            // The slot is taken but shows nothing, whatever an earlier layout left in it.
            quad = m_glyphs[0];
            // x does not advance here, so a minus sign uses up a quad but the first digit still
            // starts at the given x.
            quad.MoveTo(x, y, 0.0f, 0.0f);
        }
    }
}

void ScorePanel::Render(PRTViewport* viewport)
{
    PRTCList* list = viewport != nullptr ? viewport->GetCurrentList() : nullptr;
    if (list == nullptr)
        return;
    // Rebuilt on each call from the stored angles and position. Rotation and translation do not
    // commute, so their order matters.
    m_matrix.SetIdentity();
    m_matrix.RotateX(m_angles[0]);
    m_matrix.RotateY(m_angles[1]);
    m_matrix.RotateZ(m_angles[2]);
    m_matrix.Translate(m_position[0], m_position[1], m_position[2]);
    list->LoadMat(m_matrix.m, RTCL_MATRIX_WORLD);
    list->Texture(1, m_pageTexture, nullptr);
    list->AlphaBlend(5, 6, 0, 1, 0, 0);
    // The page has to be drawn before the digits, which blend with what is already there.
    list->Quad(&m_page);
    list->LoadMat(m_matrix.m, RTCL_MATRIX_WORLD);
    list->Texture(1, m_digitsTexture, nullptr);
    // The digits multiply the page.
    list->AlphaBlend(1, 3, 0, 1, 0, 0);
    list->RenderState(0, 1, RTCL_STATE_DEPTH_TEST);
    list->RenderState(0, 1, RTCL_STATE_LIGHTING);
    list->QuadList(m_quads, m_count);
    // Blending and both states are set to fixed values for whatever is drawn next, not restored to
    // what they were before the call.
    list->AlphaBlend(2, 1, 0, 1, 0, 0);
    list->RenderState(0, 0, RTCL_STATE_DEPTH_TEST);
    list->RenderState(0, 0, RTCL_STATE_LIGHTING);
}
