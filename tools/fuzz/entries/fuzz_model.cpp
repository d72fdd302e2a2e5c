// Models (.rtm), static with their compiled command list or skinned: a model that loads is
// written out and read again to the same bytes.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "prtmodel.h"

#include <vector>

namespace qxfuzz
{

void FuzzModel(const std::uint8_t* data, std::size_t size)
{
    MemoryFiles files;
    files.Add("/fuzz/input.rtm", std::vector<std::uint8_t>(data, data + size));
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
