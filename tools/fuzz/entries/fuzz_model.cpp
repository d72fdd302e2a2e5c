// Models (.rtm), static with their compiled command list or skinned: read by the runtime's
// reader, written out and read again to the same bytes, and loaded by the platform layer onto
// a recording device (its command list converted, its buffers taken from the pool).
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "prtmodel.h"
#include "support/render_recording_device.h"
#include "support/runtime_fakes.h"
#include "system/pdxbufferpool.h"
#include "system/pdxmodel.h"
#include "system/pdxtexture.h"

#include <memory>
#include <vector>

namespace qxfuzz
{

namespace
{

void LoadOnDevice(const char* path)
{
    auto* device = new qxtest::RecordingDevice();
    PDXSetDevice(device);
    {
        rttest::FakeTextureManager textures;
        auto pool = std::make_unique<PDXBufferPool>(device);
        g_bufferPool = pool.get();
        {
            PDXModel model;
            model.LoadFile(path);
        }
        g_bufferPool = nullptr;
    }
    PDXSetDevice(nullptr);
    device->Release();
}

} // namespace

void FuzzModel(const std::uint8_t* data, std::size_t size)
{
    MemoryFiles files;
    files.Add("/fuzz/input.rtm", std::vector<std::uint8_t>(data, data + size));
    LoadOnDevice("/fuzz/input.rtm");

    PRTModel model;
    if (!model.LoadFile("/fuzz/input.rtm"))
        return;
    Check(model.Save("/fuzz/first.rtm"), "a loaded model saves");
    files.Add("/fuzz/first.rtm", files.Written("/fuzz/first.rtm"));
    PRTModel again;
    Check(again.LoadFile("/fuzz/first.rtm"), "a saved model loads");
    Check(again.Save("/fuzz/second.rtm"), "a reloaded model saves");
    Check(files.Written("/fuzz/second.rtm") == files.Written("/fuzz/first.rtm"),
          "a saved model reads back to the same file");
}

} // namespace qxfuzz
