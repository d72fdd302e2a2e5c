// Texture files (.rtt) from a bounded memory stream and from a file; a texture that loads is
// written out and read again to the same bytes.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "pfile.h"
#include "prttexture.h"

#include <vector>

namespace qxfuzz
{

void FuzzTexture(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> copy(data, data + size);
    PFile stream;
    if (!stream.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, copy.data(),
                           static_cast<u32>(copy.size())))
        return;
    PRTTexture fromMemory;
    const bool loaded = fromMemory.Load(&stream);
    stream.Close();

    MemoryFiles files;
    files.Add("/fuzz/input.rtt", copy);
    PRTTexture fromFile;
    Check(fromFile.LoadFile("/fuzz/input.rtt") == loaded, "a file and a stream read alike");
    if (!loaded)
        return;

    Check(fromFile.SaveFile("/fuzz/first.rtt"), "a loaded texture saves");
    files.Add("/fuzz/first.rtt", files.Written("/fuzz/first.rtt"));
    PRTTexture again;
    Check(again.LoadFile("/fuzz/first.rtt"), "a saved texture loads");
    Check(again.SaveFile("/fuzz/second.rtt"), "a reloaded texture saves");
    Check(files.Written("/fuzz/second.rtt") == files.Written("/fuzz/first.rtt"),
          "a saved texture reads back to the same file");
}

} // namespace qxfuzz
