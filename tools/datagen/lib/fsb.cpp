// The FSB3 writer.
#include "fsb.h"

#include <algorithm>
#include <cstring>

namespace datagen
{

namespace
{

// Serialises samples into a bank held in memory: a 24-byte file header, one 80-byte record per
// sample, then the PCM of the samples back to back. Fsb3Bank fills the records and the PCM in one
// pass and in the same order; that order has to hold, as a record stores its sizes but no data
// offset. The file header is written last because it needs both totals. The Put helpers write the
// low byte first whatever the host's byte order.
constexpr u32 kVersion31 = 0x00030001;
// Has to equal what the loop appends per sample: 2 + 30 + 24 + 8 + 8 + 8 = 80.
constexpr u16 kHeaderBytes = 80;
// Loop off, 16 bits, mono, signed.
constexpr u32 kMode = 0x1 | 0x10 | 0x20 | 0x100;

void Put16(std::vector<u8>& out, u32 v)
{
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}

void Put32(std::vector<u8>& out, u32 v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutFloat(std::vector<u8>& out, f32 v)
{
    u32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(out, bits);
}

} // namespace

std::vector<u8> Fsb3Bank(const std::vector<FsbSample>& samples)
{
    std::vector<u8> headers;
    std::vector<u8> data;
    for (const FsbSample& s : samples)
    {
        const u32 frames = static_cast<u32>(s.pcm.size());
        Put16(headers, kHeaderBytes);
        // Zero-filled with at most 29 bytes copied, so the field keeps a closing zero.
        char name[30] = {};
        std::memcpy(name, s.name.data(), std::min(s.name.size(), sizeof(name) - 1));
        headers.insert(headers.end(), name, name + sizeof(name));
        Put32(headers, frames);
        Put32(headers, frames * 2);
        Put32(headers, 0);                           // loop start
        // The last frame is inclusive; the test keeps an empty sample from wrapping to 0xFFFFFFFF.
        Put32(headers, frames > 0 ? frames - 1 : 0); // loop end
        Put32(headers, kMode);
        Put32(headers, static_cast<u32>(s.frequency));
        Put16(headers, s.volume);
        Put16(headers, static_cast<u16>(s.pan));
        Put16(headers, s.priority);
        Put16(headers, 1); // channels
        PutFloat(headers, 1.0f);
        PutFloat(headers, 10000.0f);
        Put32(headers, 0); // frequency, volume and pan variation
        Put16(headers, 0);
        Put16(headers, 0);
        for (i16 v : s.pcm)
            Put16(data, static_cast<u16>(v));
    }
    std::vector<u8> bank = {'F', 'S', 'B', '3'};
    Put32(bank, static_cast<u32>(samples.size()));
    Put32(bank, static_cast<u32>(headers.size()));
    Put32(bank, static_cast<u32>(data.size()));
    Put32(bank, kVersion31);
    Put32(bank, 0); // flags: full headers, samples as stored
    bank.insert(bank.end(), headers.begin(), headers.end());
    bank.insert(bank.end(), data.begin(), data.end());
    return bank;
}

} // namespace datagen
