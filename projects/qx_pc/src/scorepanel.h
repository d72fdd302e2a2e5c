// The notebook's page of best scores: 25 numbers laid out in digit quads from one texture strip
// on a page picture.
#pragma once

#include "pmatrix.h"
#include "ptypes.h"
#include "roomquad.h"

class PRTViewport;
struct ProgressRecord;

// The cartridges whose best scores the page lists, top line first.
inline constexpr u32 SCORE_LINES = 25;
extern const i32 ScoreOrderTable[SCORE_LINES];

class ScorePanel
{
public:
    static constexpr u32 MAX_QUADS = 250;

    ScorePanel();

    void Init(u32 pageTexture, u32 digitsTexture, f32 x, f32 y, f32 z, f32 angleX, f32 angleY,
              f32 angleZ, const ProgressRecord* record);
    // Lays out the 25 best scores of the record from the first quad on.
    void ShowBestScores(const ProgressRecord* record);
    // One number from (x, y): a digit quad per character; any other character takes its slot
    // empty. Nothing once the quads are used up.
    void LayoutNumber(i32 value, f32 x, f32 y, f32 width, f32 height, f32 advance);
    void Render(PRTViewport* viewport);

    u32 GetQuadCount() const { return m_count; }
    const RoomQuad& GetQuad(u32 index) const { return m_quads[index]; }

private:
    void SetupGlyphs();

    f32 m_position[3] = {};
    f32 m_angles[3] = {};
    RoomQuad m_page;
    u32 m_pageTexture = 0;
    PMatrix m_matrix;
    u32 m_digitsTexture = 0;
    u32 m_count = 0;
    RoomQuad m_glyphs[10];
    RoomQuad m_quads[MAX_QUADS];
};
