// The private-profile reads over the window system's functions.
#include "pdxwprofile.h"

#include <win32/winbase.h>

// A result of size - 1 can mean a value that was cut or one that just fits; the two look alike to
// the caller.
u32 PDXWGetProfileString(const char* section, const char* key, const char* defaultValue,
                         char* buffer, u32 size, const char* fileName)
{
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
}

u32 PDXWGetProfileInt(const char* section, const char* key, i32 defaultValue, const char* fileName)
{
    return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}

bool PDXWGetProfileStruct(const char* section, const char* key, void* data, u32 size,
                          const char* fileName)
{
    return GetPrivateProfileStructA(section, key, data, size, fileName) != FALSE;
}

// A directory has attributes too, so its path also gives true; only the failure code gives false.
bool PDXWFileExists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}
