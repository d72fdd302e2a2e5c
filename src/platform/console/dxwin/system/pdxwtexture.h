// The texture manager's texture: a Direct3D texture that uploads palettised pictures as
// palettised device textures when the device offers them.
#pragma once

#include "system/pdxtexture.h"

class PDXWTexture : public PDXTexture
{
public:
    PDXWTexture() = default;

    // PDXTexture::Load reads the stream and then calls this LoadFile.
    bool LoadFile(const char* name) override;

protected:
    // The palettised upload: indices into a P8 texture, the palette into a palette number.
    bool UploadPalettised(u8* block);
};
