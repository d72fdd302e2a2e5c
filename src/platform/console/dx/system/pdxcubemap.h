// Cube textures: six square faces of one managed-pool Direct3D cube texture.
#pragma once

#include "system/pdxwtexture.h"

class PDXCubeMap : public PDXWTexture
{
public:
    PDXCubeMap() = default;

    // A cube map registered with the texture manager (without a name) and created.
    static PDXCubeMap* CreateNew(u32 format, u32 width, u32 height);

    bool LoadFile(const char* name) override;
    void Create(u32 format, u32 paletteFormat, u32 width, u32 height, bool allocate) override;
    bool Load(PFile*) override { return false; }
    // Copies edge x edge pixels into a face (0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z).
    void LoadFace(const u8* pixels, u32 face);

    IDirect3DCubeTexture8* GetCube() const { return m_cube; }

private:
    IDirect3DCubeTexture8* m_cube = nullptr;
};
