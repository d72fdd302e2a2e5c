// Reference package builder for the tests.
#include "support/frest_package_builder.h"

#include "pcodec.h"

#include <cstring>

namespace frest
{
namespace
{
// Bytes a raw entry takes up in the file. At least one byte of padding always follows: 100 gives
// 128, 64 gives 128 and 0 gives 64.
u32 Slot(u32 size)
{
    return (size & ~63u) + 64;
}

std::vector<u8> Pack(const std::vector<u8>& in, u32 method)
{
    // Empty input stays empty under every method, so its stored size is 0 and no encoder is
    // called.
    if (in.empty() || method == PCODEC_NONE)
        return in;
    std::vector<u8> out(CodecMaxEncodedSize(method, static_cast<u32>(in.size())));
    std::vector<u8> work(kCodecWorkSize);
    u32 n = 0;
    switch (method)
    {
    case PCODEC_RLE:
        n = static_cast<u32>(RleEncode(out.data(), in.data(), static_cast<i32>(in.size())));
        break;
    case PCODEC_LZO1X:
        Lzo1xCompress(in.data(), static_cast<u32>(in.size()), out.data(), &n, work.data());
        break;
    case PCODEC_LZSS:
        n = static_cast<u32>(
            LzssEncode(out.data(), in.data(), work.data(), static_cast<i32>(in.size())));
        break;
    }
    // The buffer was sized for the worst case; only the n bytes the encoder produced are kept. A
    // method with no case above leaves n at 0 and yields an empty result.
    out.resize(n);
    return out;
}
} // namespace

// Needs at + 3 to lie inside the file. Each byte is widened to u32 before shifting, so a high byte
// of 0x80 or more does not shift into the sign of an int.
u32 PackWord(const std::vector<u8>& file, size_t at)
{
    return u32(file[at]) | u32(file[at + 1]) << 8 | u32(file[at + 2]) << 16 |
           u32(file[at + 3]) << 24;
}

void SetPackWord(std::vector<u8>& file, size_t at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<u8>(value >> (8 * i));
}

// Lays out a 64-byte header, one 84-byte record per entry, then the data. Everything is packed
// first, because the header holds totals and the records hold offsets that depend on the stored
// sizes.
std::vector<u8> BuildPackage(const std::vector<PackEntry>& entries, u32 method)
{
    const u32 n = static_cast<u32>(entries.size());
    std::vector<std::vector<u8>> stored;
    u32 storedSum = 0, unpackedSum = 0, slotSum = 0, dataSize = 0;
    for (const PackEntry& e : entries)
    {
        stored.push_back(Pack(e.bytes, method));
        const u32 s = static_cast<u32>(stored.back().size());
        storedSum += s;
        unpackedSum += static_cast<u32>(e.bytes.size());
        slotSum += Slot(s);
        dataSize += method == PCODEC_NONE ? Slot(s) : s;
    }
    std::vector<u8> file(64 + 84 * n, 0);
    SetPackWord(file, 0, 64 + 84 * n + dataSize);
    SetPackWord(file, 4, n);
    SetPackWord(file, 8, storedSum);
    SetPackWord(file, 12, unpackedSum);
    SetPackWord(file, 20, method);
    SetPackWord(file, 28, 64);
    SetPackWord(file, 32, slotSum);
    // Data starts right after the records. Two raw entries of 100 and 10 bytes get offsets 232 and
    // 360, and the file ends at 232 + 128 + 64 = 424.
    u32 offset = 64 + 84 * n;
    for (u32 i = 0; i < n; ++i)
    {
        const size_t at = 64 + 84 * i;
        const u32 s = static_cast<u32>(stored[i].size());
        SetPackWord(file, at + 0, s);
        SetPackWord(file, at + 4, offset);
        SetPackWord(file, at + 8, static_cast<u32>(entries[i].bytes.size()));
        SetPackWord(file, at + 16, method);
        // The name fills the record's last 64 bytes. A shorter one is followed by the zeros
        // already there; one of 64 bytes or more is cut and has no terminator.
        std::memcpy(file.data() + at + 20, entries[i].name.c_str(),
                    std::min<size_t>(entries[i].name.size(), 64));
        offset += method == PCODEC_NONE ? Slot(s) : s;
    }
    for (u32 i = 0; i < n; ++i)
    {
        // Appends in the same order and with the same padding rule as the offsets above; changing
        // one without the other makes records point at the wrong data. A raw entry of 100 bytes
        // gets 28 zeros.
        file.insert(file.end(), stored[i].begin(), stored[i].end());
        if (method == PCODEC_NONE)
            file.resize(file.size() + Slot(static_cast<u32>(stored[i].size())) - stored[i].size(),
                        0);
    }
    return file;
}
} // namespace frest
