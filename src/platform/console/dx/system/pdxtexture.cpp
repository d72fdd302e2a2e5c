// Direct3D textures: TGA blocks, D3DX uploads, palette numbers and level-0 locks.
#include "pdxtexture.h"

#include "pdxcheckresult.h"
#include "pfile.h"
#include "pmemorytracker.h"

#include <d3d8/d3dx8.h>

#include <cstring>
#include <vector>

namespace
{
// Turns a picture into a managed Direct3D texture by building a TGA image in memory and letting
// D3DX decode it. BuildBlock copies palette and pixels behind a header and frees the picture;
// UploadBlock then consumes the block and gives the result to SetD3DTexture, which drops the
// previous texture. DDS files skip the block building and go to D3DX as they are. The device must
// be set through PDXSetDevice first, or loads fail.
constexpr D3DFORMAT kNoFormat = static_cast<D3DFORMAT>(-1);

// Rows are found by position, not by rtFormat, so their order must follow the RTTEXT_* values.
const PDXTextureFormat kFormats[PDX_TEXTURE_FORMAT_COUNT] = {
    {RTTEXT_R8G8B8, kNoFormat, 3},         {RTTEXT_A8R8G8B8, D3DFMT_A8R8G8B8, 4},
    {RTTEXT_R5G6B5, D3DFMT_R5G6B5, 2},     {RTTEXT_R5G5B5, D3DFMT_X1R5G5B5, 2},
    {RTTEXT_A1R5G5B5, D3DFMT_A1R5G5B5, 2}, {RTTEXT_A4R4G4B4, D3DFMT_A4R4G4B4, 2},
    {RTTEXT_R3G3B2, kNoFormat, 0},         {RTTEXT_A8, D3DFMT_A8, 1},
    {RTTEXT_A8R3G3B2, kNoFormat, 0},       {RTTEXT_X4R4G4B4, kNoFormat, 0},
    {RTTEXT_CLUT8, D3DFMT_P8, 1},          {RTTEXT_CLUT4, kNoFormat, 0},
    {RTTEXT_A8L8, D3DFMT_A8L8, 2},         {RTTEXT_A4L4, kNoFormat, 0},
};

IDirect3DDevice8* g_device = nullptr;

// Palette numbers given back, reused last first.
std::vector<u32>& TextureIdFreeList()
{
    static std::vector<u32> list;
    return list;
}
u32 g_textureIdCounter = 0;

u8* AllocBlock(u32 size)
{
    return static_cast<u8*>(PMemoryTracker::Global().Alloc(size, 16, __LINE__, "pdxtexture"));
}

void FreeBlock(u8* block)
{
    if (block)
    {
        PMemoryTracker::Global().Free(block);
    }
}

void Put16(u8* p, u32 v)
{
    // TGA stores words low byte first: 256 becomes the bytes 0 and 1.
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
} // namespace

const PDXTextureFormat& PDXTextureFormatOf(u32 formatWord)
{
    const u32 index = formatWord & 0xF;
    // Four bits reach 15 but the last row is 13, so 14 and 15 fall back to the A4L4 row, with no
    // device format and 0 bytes per pixel.
    return kFormats[index < PDX_TEXTURE_FORMAT_COUNT ? index : RTTEXT_A4L4];
}

IDirect3DDevice8* PDXGetDevice()
{
    return g_device;
}

void PDXSetDevice(IDirect3DDevice8* device)
{
    g_device = device;
}

IDirect3DBaseTexture8* PDXDeviceTextureOf(PRTTexture* texture)
{
    auto* dx = dynamic_cast<PDXTexture*>(texture);
    return dx ? dx->GetD3DTexture() : nullptr;
}

bool PDXCheckTextureFormat(D3DFORMAT format)
{
    IDirect3DDevice8* device = PDXGetDevice();
    IDirect3D8* d3d = nullptr;
    if (!device || device->GetDirect3D(&d3d) != D3D_OK || !d3d)
    {
        return false;
    }
    D3DDISPLAYMODE mode{};
    device->GetDisplayMode(&mode);
    const bool ok = d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, 0,
                                           D3DRTYPE_TEXTURE, format) == D3D_OK;
    // GetDirect3D added a reference to the interface, which has to be given back here.
    d3d->Release();
    return ok;
}

PDXTexture::~PDXTexture()
{
    if (m_paletteNumber != 0)
    {
        GiveBackPaletteNumber(m_paletteNumber);
        m_paletteNumber = 0;
    }
    ReleaseD3DTexture();
}

u32 PDXTexture::TakePaletteNumber()
{
    std::vector<u32>& list = TextureIdFreeList();
    if (!list.empty())
    {
        const u32 number = list.back();
        list.pop_back();
        return number;
    }
    // The first number made is 1, which leaves 0 free to mean that a texture holds none; the
    // destructor relies on this.
    return ++g_textureIdCounter;
}

void PDXTexture::GiveBackPaletteNumber(u32 number)
{
    TextureIdFreeList().push_back(number);
}

// Takes over the caller's reference without adding one. The texture passed in must not be the one
// already held, since that is released first.
void PDXTexture::SetD3DTexture(IDirect3DBaseTexture8* texture)
{
    ReleaseD3DTexture();
    m_d3dTexture = texture;
}

void PDXTexture::ReleaseD3DTexture()
{
    if (m_d3dTexture)
    {
        m_d3dTexture->Release();
        m_d3dTexture = nullptr;
    }
}

void PDXTexture::WriteTgaHeader(u8* out) const
{
    const bool palette = HasPalette();
    const u32 bpp = PDXTextureFormatOf(m_formatWord).bytesPerPixel;
    std::memset(out, 0, TGA_HEADER_BYTES);
    out[1] = palette ? 1 : 0;
    // TGA image type 1 is colour-mapped, 2 true colour and 3 greyscale. One-byte formats without a
    // palette, such as A8, go in as greyscale.
    out[2] = palette ? 1 : (bpp == 1 ? 3 : 2);
    // The header announces 256 entries of 32 bits, so the palette copied behind it has to fill
    // 1024 bytes, or D3DX would look for the pixels in the wrong place.
    Put16(out + 5, palette ? 256 : 0);
    out[7] = palette ? 32 : 0;
    Put16(out + 12, 1u << GetLog2Width());
    Put16(out + 14, 1u << GetLog2Height());
    out[16] = static_cast<u8>(8 * bpp);
}

bool PDXTexture::IsDdsName(const char* name)
{
    return name && std::strstr(name, ".dds");
}

bool PDXTexture::LoadDds(const char* name)
{
    IDirect3DDevice8* device = PDXGetDevice();
    PFile file;
    if (!device || !file.Open(name, PFile::MODE_RB))
    {
        return false;
    }
    const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
    bool ok = false;
    // Rejects an empty file and a negative size, which the cast to u32 would turn into a huge
    // allocation.
    if (size > 0)
    {
        u8* block = AllocBlock(static_cast<u32>(size));
        if (block)
        {
            file.Read(block, static_cast<u32>(size));
            IDirect3DTexture8* texture = nullptr;
            const HRESULT hr =
                D3DXCreateTextureFromFileInMemory(device, block, static_cast<UINT>(size), &texture);
            if (!CheckResult(hr, "pdxtexture", 544) && texture)
            {
                // Reached only once D3DX has succeeded, so a failed load leaves the current
                // picture and texture in place.
                FreeData();
                SetD3DTexture(texture);
                ok = true;
            }
            FreeBlock(block);
        }
    }
    file.Close();
    return ok;
}

u8* PDXTexture::BuildBlock(const char* name, u32& blockBytes)
{
    if (name)
    {
        // The runtime's reader: this class's Load would upload (and free the picture) at once.
        PFile file;
        if (!file.Open(name, PFile::MODE_RB))
        {
            return nullptr;
        }
        const bool read = PRTTexture::Load(&file);
        file.Close();
        if (!read)
        {
            return nullptr;
        }
    }
    const u32 paletteBytes = HasPalette() ? GetPaletteBytes() : 0;
    const u32 pixelBytes = GetPixelBytes();
    if ((pixelBytes != 0 && !m_pixels) || (paletteBytes != 0 && !m_palette))
    {
        return nullptr;
    }
    // With a 1024-byte palette and 4096 bytes of pixels the block takes 18 + 1024 + 4096 = 5138
    // bytes, and the pixels start at offset 1042.
    blockBytes = TGA_HEADER_BYTES + paletteBytes + pixelBytes;
    u8* block = AllocBlock(blockBytes);
    if (!block)
    {
        return nullptr;
    }
    if (paletteBytes)
    {
        std::memcpy(block + TGA_HEADER_BYTES, m_palette, paletteBytes);
    }
    if (pixelBytes)
    {
        std::memcpy(block + TGA_HEADER_BYTES + paletteBytes, m_pixels, pixelBytes);
    }
    // The header is written after this and the upload reads the sizes again, so FreeData must
    // leave the format word and dimensions intact.
    FreeData();
    WriteTgaHeader(block);
    return block;
}

bool PDXTexture::UploadBlock(u8* block, u32 blockBytes, const char* stem, u32 line)
{
    IDirect3DDevice8* device = PDXGetDevice();
    IDirect3DTexture8* texture = nullptr;
    // Without a device the texture stays null, so the check after the upload returns before the
    // device is used.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (device)
    {
        D3DXIMAGE_INFO info{};
        // Sizes are rebuilt from their logarithms, so 6 gives 64. The low four bits of
        // m_paletteWord are passed as the mip level count, where 0 asks D3DX for the full chain.
        hr = D3DXCreateTextureFromFileInMemoryEx(
            device, block, blockBytes, 1u << GetLog2Width(), 1u << GetLog2Height(),
            m_paletteWord & 0xF, 0, PDXTextureFormatOf(m_formatWord).d3dFormat, D3DPOOL_MANAGED,
            D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture);
    }
    // Freed on failure too: nothing refers to the block any more (the picture it was built from
    // is gone), so keeping it would leak a whole picture with every failed upload.
    FreeBlock(block);
    if (CheckResult(hr, stem, line) || !texture)
    {
        return false;
    }
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    // The device holds a reference to a bound texture, so the binding is undone. The stage states
    // set above stay in effect.
    device->SetTexture(0, nullptr);
    SetD3DTexture(texture);
    return true;
}

bool PDXTexture::LoadFile(const char* name)
{
    if (IsDdsName(name))
    {
        return LoadDds(name);
    }
    u32 blockBytes = 0;
    u8* block = BuildBlock(name, blockBytes);
    return block && UploadBlock(block, blockBytes, "pdxtexture", 480);
}

bool PDXTexture::Load(PFile* stream)
{
    if (!PRTTexture::Load(stream))
    {
        return false;
    }
    // The null name makes BuildBlock use the picture just read instead of opening a file.
    return LoadFile(nullptr);
}

void PDXTexture::SetPalette(u8* pixels, u8* palette, bool keepOrder)
{
    PRTTexture::SetPalette(pixels, palette, false);
    if (palette && !keepOrder)
    {
        for (u32 i = 0; i < 256; ++i)
        {
            // Swaps bytes 0 and 2 of a four-byte entry in the caller's own buffer, for entry 3
            // bytes 12 and 14. Running the loop again on the same buffer would undo the swap.
            std::swap(palette[4 * i], palette[4 * i + 2]);
        }
    }
    LoadFile(nullptr);
}

bool PDXTexture::NeedsExpansion(u32 width, u32 height)
{
    IDirect3DDevice8* device = PDXGetDevice();
    if (!device || !PDXCheckTextureFormat(D3DFMT_P8))
    {
        return true;
    }
    IDirect3DTexture8* probe = nullptr;
    // Format support alone does not settle it, so a one-level P8 texture of the asked size is
    // created as a trial and released again.
    if (device->CreateTexture(width, height, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &probe) != D3D_OK ||
        !probe)
    {
        return true;
    }
    probe->Release();
    return false;
}

u8* PDXTexture::LockLevel0(u32& pitch)
{
    auto* texture = dynamic_cast<IDirect3DTexture8*>(m_d3dTexture);
    D3DLOCKED_RECT locked{};
    // One lock may be held at a time: a second call before UnlockLevel0 gets null and a pitch of
    // 0.
    if (!texture || m_locked || texture->LockRect(0, &locked, nullptr, 0) != D3D_OK)
    {
        pitch = 0;
        return nullptr;
    }
    m_locked = 1;
    pitch = static_cast<u32>(locked.Pitch);
    return static_cast<u8*>(locked.pBits);
}

void PDXTexture::UnlockLevel0()
{
    auto* texture = dynamic_cast<IDirect3DTexture8*>(m_d3dTexture);
    if (texture && m_locked)
    {
        texture->UnlockRect(0);
    }
    m_locked = 0;
}
