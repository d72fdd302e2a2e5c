// Texture-manager textures with palettised uploads.
#include "pdxwtexture.h"

#include "pmemorytracker.h"

#include <d3d8/d3d8.h>

#include <cstring>

// Turns a named picture into a Direct3D texture by one of three paths. DDS names go straight to
// LoadDds; other names are first built into a memory block holding a header, the palette and the
// pixels. A picture with a palette whose size needs no expansion goes to UploadPalettised, which
// frees the block itself, and the rest go to UploadBlock. The palettised path also holds a device
// palette number in m_paletteNumber, which it exchanges at each upload.
bool PDXWTexture::LoadFile(const char* name)
{
    if (IsDdsName(name))
    {
        return LoadDds(name);
    }
    u32 blockBytes = 0;
    u8* block = BuildBlock(name, blockBytes);
    if (!block)
    {
        return false;
    }
    if (HasPalette() && !NeedsExpansion(1u << GetLog2Width(), 1u << GetLog2Height()))
    {
        return UploadPalettised(block);
    }
    return UploadBlock(block, blockBytes, "pdxwtexture", 256);
}

bool PDXWTexture::UploadPalettised(u8* block)
{
    IDirect3DDevice8* device = PDXGetDevice();
    const u32 width = 1u << GetLog2Width();
    const u32 height = 1u << GetLog2Height();
    const u32 paletteBytes = GetPaletteBytes();
    IDirect3DTexture8* texture = nullptr;
    // The managed pool can be locked directly, and its contents survive a device reset.
    if (device &&
        device->CreateTexture(width, height, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &texture) ==
            D3D_OK &&
        texture)
    {
        D3DLOCKED_RECT locked{};
        const u32 bpp = PDXTextureFormatOf(m_formatWord).bytesPerPixel;
        // Widened to 64 bits before multiplying so that the product cannot wrap. A 256 by 128
        // picture at one byte per pixel needs 32768 bytes of pixels, and with fewer the copy is
        // skipped so that it cannot read past them.
        const bool whole = static_cast<u64>(width) * height * bpp <= GetPixelBytes();
        if (whole && texture->LockRect(0, &locked, nullptr, 0) == D3D_OK)
        {
            const u8* indices = block + TGA_HEADER_BYTES + paletteBytes;
            for (u32 y = 0; y < height; ++y)
            {
                // Copied row by row because the device's pitch may be larger than a row of the
                // source.
                std::memcpy(static_cast<u8*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                            indices + static_cast<size_t>(y) * width * bpp, width * bpp);
            }
            texture->UnlockRect(0);
        }
        // An upload again gives its old number back first, so that none is lost.
        if (m_paletteNumber != 0)
        {
            GiveBackPaletteNumber(m_paletteNumber);
        }
        m_paletteNumber = TakePaletteNumber();
        PALETTEENTRY entries[256] = {};
        // Capped at the 1024 bytes of the table; a palette of 64 bytes fills 16 entries and the
        // rest stay zero.
        std::memcpy(entries, block + TGA_HEADER_BYTES,
                    paletteBytes < sizeof entries ? paletteBytes : sizeof entries);
        D3DCAPS8 caps{};
        device->GetDeviceCaps(&caps);
        if (!(caps.TextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE))
        {
            entries[0].peFlags = 255;
        }
        device->SetPaletteEntries(m_paletteNumber, entries);
    }
    // The block is consumed whether or not a texture was made, so the caller must not touch it
    // afterwards.
    PMemoryTracker::Global().Free(block);
    SetD3DTexture(texture);
    return true;
}
