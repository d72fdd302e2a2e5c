// The colour-keyed gameplay mode base: the cartridge's rom.vis names console colours that are
// drawn see-through, so that what the mode draws behind the picture shows through them.
#pragma once

#include "visualizations.h"

class TransparentVisualization : public Visualization
{
public:
    TransparentVisualization();

    // Clears the alpha bit of the "MASK LIST" colours, fills the mask table from
    // "MASK RECT" and, with the brighten flag, makes dark colours lighter and opaque.
    void ReadGameSettings(const PConfigFile& config) override;
    // The colour-keyed picture; nothing without a quad.
    void Render(const PRTSpriteQuad* quad, PRTCList* list, PRTViewport* viewport) override;
    const char* GetName() const override { return "TRANSPARENT"; }

    // 256 bytes: 0 for the entries "MASK RECT" covers, else 1. Nothing draws with it.
    const u8* GetMask() const { return m_mask; }

protected:
    // The picture quad over what is drawn, its masked entries see-through.
    void DrawKeyedPicture(const PRTSpriteQuad* quad, PRTCList* list);

    u8 m_mask[256];
    u8 m_brighten = 0;

private:
    void MaskColour(i32 r, i32 g, i32 b);
};
