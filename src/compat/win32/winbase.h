// Kernel subset: Sleep and the private-profile (ini file) functions.
#pragma once

#include <win32/windef.h>

inline constexpr DWORD INFINITE = 0xFFFFFFFF;

// Sleeps at least the given milliseconds; 0 yields the processor.
void Sleep(DWORD milliseconds);

// Private-profile files with the Windows semantics: section and key names match ignoring
// case, the first occurrence wins, values are trimmed (and lose one pair of enclosing
// quotes), writes replace a key in place or add it at the end of its section, and the
// structure form is the bytes as upper-case hexadecimal followed by a checksum byte (the sum
// of the bytes modulo 256). "\" in file names becomes "/", a file name not found as spelled is
// looked up ignoring case, and a name without a folder is relative to the current directory.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
BOOL GetPrivateProfileStructA(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR fileName);
// A null key deletes the section, a null value deletes the key, all null flushes (nothing is
// cached here). Names and values holding a line break are refused.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
BOOL WritePrivateProfileStructA(LPCSTR section, LPCSTR key, LPCVOID data, UINT size,
                                LPCSTR fileName);
