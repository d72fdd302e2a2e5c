// Texture lists (.ls1): a package of texture files, the whole package packed with LZSS behind
// a u32 holding its unpacked size; written with the engine's package writer and LZSS encoder.
#pragma once

#include <string>
#include <vector>

namespace datagen
{

// Each file goes in under its file name, stored; false when a file cannot be read or the list
// cannot be written.
bool WriteTextureList(const std::vector<std::string>& files, const std::string& path);

} // namespace datagen
