// The private-profile (ini) reads of the settings file and playlists, and the file test of
// playlist entries, for the game's own code, which calls no window-system function itself.
#pragma once

#include "ptypes.h"

// The key's value (the default when absent) copied into buffer, cut to size - 1 characters;
// the characters copied.
u32 PDXWGetProfileString(const char* section, const char* key, const char* defaultValue,
                         char* buffer, u32 size, const char* fileName);
// The key's leading decimal value, or the default when absent.
u32 PDXWGetProfileInt(const char* section, const char* key, i32 defaultValue, const char* fileName);
// size bytes of the key's structure form; false when absent, of another size or damaged.
bool PDXWGetProfileStruct(const char* section, const char* key, void* data, u32 size,
                          const char* fileName);
// Whether the path names something the window system's attribute call finds ("\" and letter
// case mapped as the file layer maps them).
bool PDXWFileExists(const char* path);
