// The colour key of rom.vis and the colour-keyed picture.
#include "vistransparent.h"

#include "pconfigfile.h"
#include "prtclist.h"
#include "visdraw.h"

#include <algorithm>
#include <cstring>

namespace
{
// Makes chosen console colours see-through by clearing the alpha bit of their 16-bit palette
// entries; frames converted afterwards carry that bit into the texture, and the alpha blend lets
// the background show there. SetPalette must run before ReadGameSettings, as the search needs its
// colours and it makes every entry opaque again.
constexpr u16 ALPHA_BIT = 0x8000;
// Both tolerances of the colour search: an exact match first, else the first near one.
constexpr i32 NEAR_TOLERANCE = 4;
// Console colours whose channels add up to less than this are brightened by it.
constexpr u32 DARK = 30;

u16 ToA1R5G5B5(u32 r, u32 g, u32 b)
{
    // Channels must stay within 255 or they spill into the neighbouring field. (255, 128, 8) gives
    // 31, 16 and 1, so 0xFE01.
    return static_cast<u16>(ALPHA_BIT | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}
} // namespace

TransparentVisualization::TransparentVisualization()
{
    std::memset(m_mask, 1, sizeof m_mask);
}

void TransparentVisualization::MaskColour(i32 r, i32 g, i32 b)
{
    // No console colour lies outside 0..255.
    if (std::min({r, g, b}) < 0 || std::max({r, g, b}) > 255)
        return;
    const u8 r8 = static_cast<u8>(r), g8 = static_cast<u8>(g), b8 = static_cast<u8>(b);
    bool matched = false;
    // Clears every duplicate of the colour, since frames may use any of those indices; restarting
    // at i + 1 moves the search on.
    for (i32 i = FindColour(b8, g8, r8, 0, 0, m_colours); i >= 0;
         i = FindColour(b8, g8, r8, i + 1, 0, m_colours))
    {
        m_palette16[i] &= static_cast<u16>(~ALPHA_BIT);
        matched = true;
    }
    if (matched)
        return;
    const i32 near = FindColour(b8, g8, r8, 0, NEAR_TOLERANCE, m_colours);
    if (near >= 0)
        m_palette16[near] &= static_cast<u16>(~ALPHA_BIT);
}

void TransparentVisualization::ReadGameSettings(const PConfigFile& config)
{
    std::memset(m_mask, 1, sizeof m_mask);
    u32 section = 0;
    if (config.FindSection("MASK LIST", &section))
    {
        for (u32 line = 0; line < config.LineCount(section); ++line)
        {
            i32 rgb[3] = {};
            if (config.GetInts(section, line, rgb, 3) == 3)
                MaskColour(rgb[0], rgb[1], rgb[2]);
        }
    }
    if (config.FindSection("MASK RECT", &section))
    {
        constexpr i32 size = static_cast<i32>(sizeof m_mask);
        for (u32 line = 0; line < config.LineCount(section); ++line)
        {
            i32 range[2] = {};
            if (config.GetInts(section, line, range, 2) < 2)
                continue;
            // Keeps the writes inside the table. The end is exclusive: 10 and 20 clear entries 10
            // to 19, and a reversed pair clears none.
            const i32 from = std::clamp(range[0], 0, size);
            const i32 to = std::clamp(range[1], 0, size);
            for (i32 k = from; k < to; ++k)
                m_mask[k] = 0;
        }
    }
    if (!m_brighten)
        return;
    // Runs after the masking, so a dark colour that was masked turns opaque again. Each channel is
    // below 30 here, so the sums stay below 60; black becomes 0x8C63.
    for (u32 i = 0; i < 256; ++i)
    {
        const u32 c = m_colours[i];
        const u32 r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        if (r + g + b < DARK)
            m_palette16[i] = ToA1R5G5B5(r + DARK, g + DARK, b + DARK);
    }
}

void TransparentVisualization::DrawKeyedPicture(const PRTSpriteQuad* quad, PRTCList* list)
{
    if (!quad || !list)
        return;
    m_matrix.SetIdentity();
    list->LoadMat(m_matrix.m, 1);
    list->Texture(2, 0, m_gameTexture);
    visdraw::SetBlend(list, visdraw::BLEND_SRC_ALPHA, visdraw::BLEND_INV_SRC_ALPHA);
    visdraw::Sprites(list, quad);
}

void TransparentVisualization::Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport*)
{
    DrawKeyedPicture(quad, list);
}
