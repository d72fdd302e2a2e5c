/*
 * Builds an FSB3 sound bank in memory from a list of samples and writes byte vectors to disk.
 * Sample headers and sample data grow in two separate buffers, because the 24-byte file header in
 * front of them states the size of each. The final bank is that header, all sample headers, then
 * all data in the same order. Numbers are stored lowest byte first.
 */
#include "io_fsb3.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace iotest
{
namespace
{
void Put16(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

void Put32(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// An explicit length wins, even if it disagrees with the data. Otherwise it is derived: 400 bytes
// with mode bit 0x10 set and 2 channels give 400 / (2 * 2) = 100 frames. A channel count of 0 is
// taken as 1 to avoid dividing by zero.
std::uint32_t Frames(const Fsb3Sample& s)
{
    if (s.lengthInSamples)
        return s.lengthInSamples;
    const std::uint32_t width = (s.mode & 0x10) ? 2 : 1;
    return static_cast<std::uint32_t>(s.data.size()) / (width * (s.channels ? s.channels : 1));
}
} // namespace

std::vector<std::uint8_t> MakeFsb3(const std::vector<Fsb3Sample>& samples, std::uint32_t version,
                                   bool basicHeaders)
{
    const bool v31 = version == 0x00030001;
    std::vector<std::uint8_t> headers;
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const Fsb3Sample& s = samples[i];
        // With basic headers only the first sample has a full one; each later sample has just
        // these 8 bytes, so its other settings do not reach the file.
        if (i > 0 && basicHeaders)
        {
            Put32(headers, Frames(s));
            Put32(headers, static_cast<std::uint32_t>(s.data.size()));
        }
        else
        {
            // The header's own size, which must match the bytes put below: 72 for the common
            // fields, plus 8 for the three extra ones when v31 is set.
            Put16(headers, v31 ? 80 : 72);
            char name[30] = {};
            // The name field is exactly 30 bytes: shorter names are padded with zeros, longer ones
            // are cut, and one of 30 or more has no terminator.
            std::memcpy(name, s.name.data(), std::min(s.name.size(), sizeof(name)));
            headers.insert(headers.end(), name, name + 30);
            Put32(headers, Frames(s));
            Put32(headers, static_cast<std::uint32_t>(s.data.size()));
            Put32(headers, s.loopStart);
            Put32(headers, s.loopEnd);
            Put32(headers, s.mode);
            Put32(headers, static_cast<std::uint32_t>(s.frequency));
            Put16(headers, s.volume);
            Put16(headers, static_cast<std::uint16_t>(s.pan));
            Put16(headers, 128);
            Put16(headers, s.channels);
            Put32(headers, 0x3F800000); // 1.0f
            Put32(headers, 0x461C4000); // 10000.0f
            if (v31)
            {
                Put32(headers, 0);
                Put16(headers, 0);
                Put16(headers, 0);
            }
        }
        data.insert(data.end(), s.data.begin(), s.data.end());
    }
    std::vector<std::uint8_t> out = {'F', 'S', 'B', '3'};
    Put32(out, static_cast<std::uint32_t>(samples.size()));
    Put32(out, static_cast<std::uint32_t>(headers.size()));
    Put32(out, static_cast<std::uint32_t>(data.size()));
    Put32(out, version);
    // Bit 0x2 tells a reader that the short headers are in use, so it must agree with the branch
    // taken in the loop.
    Put32(out, basicHeaders ? 0x3 : 0x1);
    out.insert(out.end(), headers.begin(), headers.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty vector skips the write and still leaves an empty file.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}
} // namespace iotest
