// Texture images (TGA, DDS, PNG, JPEG) through the decoder and the D3DX loaders into textures
// and cube maps of a recording device, in the format and level count the input chooses.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "support/render_recording_device.h"

#include <d3d8/d3dx8.h>
#include <d3d8/d3dx8image.h>

namespace qxfuzz
{

namespace
{

const D3DFORMAT kFormats[] = {D3DFMT_UNKNOWN,  D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                              D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_DXT1,     D3DFMT_DXT5,
                              D3DFMT_P8,       D3DFMT_L8,       D3DFMT_A8};

} // namespace

void FuzzImage(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const std::uint8_t options = in.Byte();
    const D3DFORMAT format = kFormats[(options & 15) % (sizeof kFormats / sizeof kFormats[0])];
    const UINT levels = (options >> 4) & 3; // 0: the whole chain
    const auto* file = static_cast<const BYTE*>(in.Rest());
    const auto length = static_cast<UINT>(in.RestSize());

    compat::d3d8::Image image;
    compat::d3d8::DecodeImage(file, length, image);

    auto* device = new qxtest::RecordingDevice();
    IDirect3DTexture8* texture = nullptr;
    if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(
            device, file, length, D3DX_DEFAULT, D3DX_DEFAULT, levels, 0, format, D3DPOOL_MANAGED,
            D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture)))
        texture->Release();
    if ((options & 0x40) != 0)
    {
        IDirect3DCubeTexture8* cube = nullptr;
        if (SUCCEEDED(D3DXCreateCubeTextureFromFileInMemory(device, file, length, &cube)))
            cube->Release();
    }
    device->Release();
}

} // namespace qxfuzz
