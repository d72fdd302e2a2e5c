// The texture manager's texture: a Direct3D texture that uploads palettised pictures as
// palettised device textures when the device offers them.
#pragma once

#include "system/pdxtexture.h"

class PDXWTexture : public PDXTexture
{
public:
    PDXWTexture() = default;

    bool LoadFile(const char* name) override;
    bool Load(PFile* stream) override;

protected:
    // The palettised upload: indices into a P8 texture, the palette into a palette number.
    bool UploadPalettised(u8* block);
};
