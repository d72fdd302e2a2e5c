// The platform layer's texture loader on a recording device: a texture file (.rtt) turned
// into an image and uploaded in its format, a .dds through the image loader, a cube map, and
// a GIF picture as a palettised texture of the texture manager.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "prttexture.h"
#include "support/render_recording_device.h"
#include "system/pdxcubemap.h"
#include "system/pdxtexture.h"
#include "system/pdxwresourcemanager.h"
#include "system/pdxwtexture.h"

#include <string>
#include <vector>

namespace qxfuzz
{

void FuzzPlatformTexture(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const std::uint8_t kind = in.Byte() % 4;
    const char* const names[] = {"/fuzz/input.rtt", "/fuzz/input.dds", "/fuzz/cube.dds", ""};
    MemoryFiles files;
    files.Add(names[kind], in.RestCopy());

    auto* device = new qxtest::RecordingDevice();
    PDXSetDevice(device);
    {
        PDXWTextureManager manager;
        PRTResourceManager* previous = g_textureManager;
        g_textureManager = &manager;
        if (kind < 2)
        {
            PDXWTexture texture;
            texture.LoadFile(names[kind]);
        }
        else if (kind == 2)
        {
            // The cube loader reads its file itself, past the file layer.
            const std::string path = WriteTempFile("cube.dds", in.Rest(), in.RestSize());
            PDXCubeMap cube;
            if (!path.empty())
                cube.LoadFile(path.c_str());
        }
        else if (PRTTexture* picture =
                     PRTTexture::FromGif(in.Rest(), static_cast<u32>(in.RestSize())))
        {
            manager.Release(picture->handle);
        }
        g_textureManager = previous;
    }
    PDXSetDevice(nullptr);
    device->Release();
}

} // namespace qxfuzz
