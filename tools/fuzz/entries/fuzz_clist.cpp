// Compiled command lists from a bounded memory stream: the records walked by an executor that
// reads every word, and the stored block written out and read again to the same bytes.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "pfile.h"
#include "prtclist.h"

#include <cstring>
#include <vector>

namespace qxfuzz
{

namespace
{

// Reads every word the record's operation has, as a platform handler would.
void ReadRecord(RTCLExecContext& context)
{
    const RTCLWord* record = context.current;
    const u32 words = PRTCList::GetOpSize(RTCLArg(record, 0));
    volatile RTCLWord sink = 0;
    for (u32 i = 0; i < words; ++i)
        sink = sink + record[i];
}

} // namespace

void FuzzCommandList(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const u32 alignment = 4u << (in.Byte() % 3);
    std::vector<std::uint8_t> copy = in.RestCopy();
    PFile stream;
    if (!stream.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, copy.data(),
                           static_cast<u32>(copy.size())))
        return;
    PRTCList list;
    const bool loaded = list.Load(&stream, alignment);
    stream.Close();
    if (!loaded)
        return;

    RTCLHandler handlers[RTCL_OP_COUNT];
    for (RTCLHandler& h : handlers)
        h = ReadRecord;
    RTCLExecContext context;
    list.Execute(context, handlers);

    std::vector<u8> saved(4 + list.GetStoredSize());
    PFile out;
    Check(out.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_WRITE, saved.data(),
                         static_cast<u32>(saved.size())) &&
              list.Save(&out),
          "a loaded list saves");
    out.Close();
    PFile back;
    back.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, saved.data(),
                    static_cast<u32>(saved.size()));
    PRTCList again;
    Check(again.Load(&back, alignment), "a saved list loads");
    Check(again.GetOpCount() == list.GetOpCount() &&
              again.GetStoredSize() == list.GetStoredSize() &&
              std::memcmp(again.GetStoredBlock(), list.GetStoredBlock(), list.GetStoredSize()) == 0,
          "a saved list reads back to the same block");
}

} // namespace qxfuzz
