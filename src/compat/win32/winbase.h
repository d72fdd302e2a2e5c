// Kernel subset: Sleep and the private-profile (ini file) functions.
#pragma once

#include <win32/windef.h>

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

// File attributes. A file is read-only when this process may not write it; clearing the
// attribute gives its owner the write permission, setting it takes every write permission away.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// INVALID_FILE_ATTRIBUTES when nothing of that name exists.
DWORD GetFileAttributesA(LPCSTR fileName);
// Only the read-only attribute changes anything.
BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes);

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// File search over one folder: "folder\pattern", where the pattern's "*" and "?" match
// ignoring case and "*.*" matches every name. The names come in the order of their
// upper-case spelling, "." and ".." included, as an NTFS folder gives them. INVALID_HANDLE_VALUE
// when the folder cannot be read or nothing matches.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);

// The length without the terminator; when the buffer is too small, the size it needs with the
// terminator (and nothing is copied); 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
