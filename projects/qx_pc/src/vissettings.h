// Numbers of a gameplay mode's vis.ini section, read from text and kept within limits: the
// file is outside input, so NaN, infinities and out-of-range values stay harmless.
#pragma once

#include "ptypes.h"

class PConfigFile;

namespace vissettings
{
// The key's value as an integer, saturated to the i32 range; false (out untouched) without it.
bool ReadInt(const PConfigFile& config, u32 section, const char* key, i32& out);
// The key's value as a decimal, saturated to the f32 range (NaN stays NaN).
bool ReadFloat(const PConfigFile& config, u32 section, const char* key, f32& out);
// value within low..high; NaN becomes low.
f32 Limit(f32 value, f32 low, f32 high);
i32 Limit(i32 value, i32 low, i32 high);
} // namespace vissettings
