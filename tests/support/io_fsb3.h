// Writes FSB3 sample banks for tests: full 3.0/3.1 headers or basic headers after the first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace iotest
{
struct Fsb3Sample
{
    std::string name;
    std::uint32_t mode = 0x08 | 0x20 | 0x80; // 8-bit unsigned mono
    std::int32_t frequency = 22050;
    std::uint16_t volume = 255;
    std::int16_t pan = 128;
    std::uint16_t channels = 1;
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;
    std::vector<std::uint8_t> data;    // raw sample bytes
    std::uint32_t lengthInSamples = 0; // 0: worked out from the data
};

// The bank's bytes; version 0x00030001 gives 80-byte headers, 0x00030000 72-byte ones.
std::vector<std::uint8_t> MakeFsb3(const std::vector<Fsb3Sample>& samples,
                                   std::uint32_t version = 0x00030001, bool basicHeaders = false);

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
} // namespace iotest
