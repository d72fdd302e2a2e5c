// Cube textures.
#include "pdxcubemap.h"

#include "pdxcheckresult.h"
#include "prtresource.h"

#include <d3d8/d3dx8.h>

#include <algorithm>
#include <cstring>

// Builds cube textures and fills their faces, either from pixels in memory or from a cube file.
// CreateNew registers the object and then calls Create, which sets the format words and makes an
// empty device cube; LoadFace copies one face at a time into it. LoadFile replaces that cube with
// one read by D3DX. m_cube and the base class's device texture are set together, so both name the
// same cube.
PDXCubeMap* PDXCubeMap::CreateNew(u32 format, u32 width, u32 height)
{
    auto* cube = new PDXCubeMap();
    if (g_textureManager)
    {
        g_textureManager->Register(cube, nullptr);
    }
    cube->Create(format, format, width, height, false);
    return cube;
}

void PDXCubeMap::Create(u32 format, u32 paletteFormat, u32 width, u32 height, bool)
{
    // Only the words: the faces live in the device texture.
    PRTTexture::Create(format & 0xF, 0, width, height, false);
    // Keeps the low four bits and puts the palette format in bits 8 to 11: format 3 gives 0x300.
    m_paletteWord = (m_paletteWord & 0xF) | (paletteFormat & 0xF) << 8;
    m_widthWord &= ~PALETTE_BIT;
    SetD3DTexture(nullptr);
    m_cube = nullptr;
    IDirect3DDevice8* device = PDXGetDevice();
    IDirect3DCubeTexture8* cube = nullptr;
    // The edge comes from the width alone, since cube faces are square.
    if (device && device->CreateCubeTexture(1u << GetLog2Width(), 1, 0, D3DFMT_A8R8G8B8,
                                            D3DPOOL_MANAGED, &cube) == D3D_OK)
    {
        m_cube = cube;
        SetD3DTexture(cube);
    }
}

void PDXCubeMap::LoadFace(const u8* pixels, u32 face)
{
    if (!pixels || !m_cube || face >= 6)
    {
        return;
    }
    const auto f = static_cast<D3DCUBEMAP_FACES>(face);
    D3DSURFACE_DESC level{};
    D3DLOCKED_RECT locked{};
    if (m_cube->GetLevelDesc(0, &level) != D3D_OK ||
        CheckResult(m_cube->LockRect(f, 0, &locked, nullptr, 0), "pdxcubemap", 124))
    {
        return;
    }
    const u32 edge = 1u << GetLog2Width();
    const u32 bpp = PDXTextureFormatOf(m_formatWord).bytesPerPixel;
    // Never more than the device face holds: its rows (A8R8G8B8 when made here, a cube read
    // from a file has its own edge and format) and its height.
    const u32 row = std::min(edge * (bpp < 4 ? bpp : 4), static_cast<u32>(locked.Pitch));
    const u32 rows = std::min(edge, level.Height);
    for (u32 y = 0; y < rows; ++y)
    {
        // Source rows are edge * bpp bytes apart and device rows Pitch bytes apart, so the two
        // advance separately.
        std::memcpy(static_cast<u8*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    pixels + static_cast<size_t>(y) * edge * bpp, row);
    }
    m_cube->UnlockRect(f, 0);
}

bool PDXCubeMap::LoadFile(const char* name)
{
    IDirect3DDevice8* device = PDXGetDevice();
    IDirect3DCubeTexture8* cube = nullptr;
    if (!name || !device ||
        CheckResult(D3DXCreateCubeTextureFromFile(device, name, &cube), "pdxcubemap", 90) || !cube)
    {
        return false;
    }
    // Reached only on success; a failed load leaves the earlier cube in place.
    m_cube = cube;
    SetD3DTexture(cube);
    return true;
}
