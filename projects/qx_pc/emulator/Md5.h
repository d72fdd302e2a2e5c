// MD5 digests of cartridge images, the key of the properties database and the type table.
#pragma once

#include "ptypes.h"

#include <string>

// The digest of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(const u8* data, u32 length);
