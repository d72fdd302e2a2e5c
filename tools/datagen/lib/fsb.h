// Sample banks in the sound library's FSB3 container: version 3.1, a full 80-byte header per
// sample, 16-bit signed mono PCM that plays once.
#pragma once

#include "ptypes.h"

#include <string>
#include <vector>

namespace datagen
{

struct FsbSample
{
    std::string name; // at most 29 characters are kept
    std::vector<i16> pcm;
    i32 frequency = 22050;
    u16 volume = 255;
    i16 pan = 128;
    u16 priority = 128;
};

std::vector<u8> Fsb3Bank(const std::vector<FsbSample>& samples);

} // namespace datagen
