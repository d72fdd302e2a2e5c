// The engine core's file-layer hooks: engine paths beginning with "/" name files under the
// current directory; "\" becomes "/"; a name not found as spelled is found ignoring case.
#pragma once

#include "pfile.h"
#include "ptypes.h"

#include <string>

// Longest name beginning with "/" that the hooks accept.
inline constexpr u32 kFileHookMaxName = 256;

// The file-system path that the hooks open for an engine name: "/x" is "./x", "\" becomes "/",
// and each component that exists with other letter case is spelled as on disk (a missing file
// keeps its spelling inside the folders found). False for an empty or over-long name.
bool FileHostPath(const char* name, std::string& path);
// A C file (FILE*) for the name in the file layer's mode (0 "rb", 1 "wb", 2 "wb+", 3 "a",
// 4 "a+"), or null. Only regular files are opened.
PFileHandle FileOpenHook(const char* name, u32 mode);
// True when the name is a regular file that can be opened for reading.
bool FileExistsHook(const char* name);
