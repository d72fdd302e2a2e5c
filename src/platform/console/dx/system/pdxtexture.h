// Direct3D textures: a runtime texture's picture put behind an in-memory TGA header and
// uploaded through D3DX into a managed-pool texture, and the texture-format table.
#pragma once

#include "prttexture.h"
#include "ptypes.h"

#include <d3d8/d3d8.h>

// One row of the texture-format table, indexed by the RTTEXT_* format.
struct PDXTextureFormat
{
    u32 rtFormat;
    D3DFORMAT d3dFormat; // (D3DFORMAT)-1 when the device has none
    u32 bytesPerPixel;
};
constexpr u32 PDX_TEXTURE_FORMAT_COUNT = 14;
// The row of the low four bits of a format word (rows past the table answer the none row).
const PDXTextureFormat& PDXTextureFormatOf(u32 formatWord);

// The Direct3D device textures are made on (the render device's, or one a test sets).
IDirect3DDevice8* PDXGetDevice();
void PDXSetDevice(IDirect3DDevice8* device);
// Whether the device accepts textures of a format (false without a device).
bool PDXCheckTextureFormat(D3DFORMAT format);
// The uploaded device texture of a runtime texture; null for none or one not made here.
IDirect3DBaseTexture8* PDXDeviceTextureOf(PRTTexture* texture);

class PDXTexture : public PRTTexture
{
public:
    // Bytes of the in-memory TGA header put in front of the picture.
    static constexpr u32 TGA_HEADER_BYTES = 18;

    PDXTexture() = default;
    ~PDXTexture() override;

    bool LoadFile(const char* name) override;
    bool Load(PFile* stream) override;
    void SetPalette(u8* pixels, u8* palette, bool keepOrder) override;
    bool NeedsExpansion(u32 width, u32 height) override;

    // The uploaded texture (a cube texture for cube maps); null before the upload.
    IDirect3DBaseTexture8* GetD3DTexture() const { return m_d3dTexture; }
    u32 GetPaletteNumber() const { return m_paletteNumber; }
    bool IsLocked() const { return m_locked != 0; }

    // Level 0 of a 2D texture: the bits and the row pitch, null when the lock fails.
    u8* LockLevel0(u32& pitch);
    void UnlockLevel0();

    // Writes the in-memory TGA header for this texture's picture into `out`.
    void WriteTgaHeader(u8* out) const;

    // Palette numbers: the last one given back, else one more than the highest so far.
    static u32 TakePaletteNumber();
    static void GiveBackPaletteNumber(u32 number);

protected:
    // A name containing ".dds" anywhere names a DDS file, which D3DX reads whole.
    static bool IsDdsName(const char* name);
    bool LoadDds(const char* name);
    // Builds the TGA block from a named .rtt file or the texture's own picture (name null);
    // null when there is nothing to upload.
    u8* BuildBlock(const char* name, u32& blockBytes);
    // D3DX upload of a TGA block (freed in any case).
    bool UploadBlock(u8* block, u32 blockBytes, const char* stem, u32 line);
    void SetD3DTexture(IDirect3DBaseTexture8* texture);
    void ReleaseD3DTexture();

    u32 m_paletteNumber = 0;
    u8 m_flag = 0;
    u8 m_locked = 0;
    IDirect3DBaseTexture8* m_d3dTexture = nullptr;
};
