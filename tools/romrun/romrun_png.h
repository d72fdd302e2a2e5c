// romrun's frame writer: a frame of palette indices as an 8-bit RGB PNG file.
#pragma once

#include "ptypes.h"

#include <string>

// palette: 256 entries of 0x00RRGGBB. False when the file cannot be written whole.
bool WritePng(const std::string& path, const u8* frame, u32 width, u32 height, const u32* palette);
