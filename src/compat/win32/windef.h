// Basic Windows types, handles and result codes as the engine's platform code spells them.
// Our own declarations, sized for a 64-bit Linux build (DWORD stays 32 bits).
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

// Gives Windows names to fixed-width integers, handles, small structures and result codes so that
// code written with them builds on Linux. DWORD, LONG and HRESULT rest on 32-bit types because
// long has 64 bits there, while WPARAM, LPARAM and the _PTR types are as wide as a pointer. The
// word macros further down pack two 16-bit halves into message parameters and take them apart
// again.
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef int BOOL;
typedef float FLOAT;
typedef std::int32_t HRESULT;
typedef struct HWND__* HWND;
typedef void* HANDLE;
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
struct POINT
{
    LONG x;
    LONG y;
};
// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005u)
#define E_NOTIMPL ((HRESULT)0x80004001u)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define E_INVALIDARG ((HRESULT)0x80070057u)
// The sign bit marks failure: E_FAIL, 0x80004005, is negative as an HRESULT, while S_FALSE is 1
// and counts as success.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#ifndef S_FALSE
#define S_FALSE ((HRESULT)1)
#endif
#ifndef E_NOINTERFACE
#define E_NOINTERFACE ((HRESULT)0x80004002u)
#endif
#ifndef E_POINTER
#define E_POINTER ((HRESULT)0x80004003u)
#endif

using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using ATOM = WORD;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;

using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

// Each handle is a pointer to its own undefined structure, so the compiler rejects passing an
// HICON where an HCURSOR is expected.
#define QX_DECLARE_HANDLE(name)                                                                    \
    struct name##__;                                                                               \
    using name = name##__*

using HGDIOBJ = void*;
QX_DECLARE_HANDLE(HINSTANCE);
QX_DECLARE_HANDLE(HICON);
QX_DECLARE_HANDLE(HCURSOR);
QX_DECLARE_HANDLE(HBRUSH);
QX_DECLARE_HANDLE(HMENU);
QX_DECLARE_HANDLE(HDC);
QX_DECLARE_HANDLE(HMONITOR);
using HMODULE = HINSTANCE;

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

#ifndef QX_WIN32_GUID
#define QX_WIN32_GUID
struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
#endif
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline BOOL IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return FALSE;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return FALSE;
    return TRUE;
}

#define MAKEWORD(lo, hi)                                                                           \
    static_cast<WORD>((static_cast<WORD>(lo) & 0xff) | ((static_cast<WORD>(hi) & 0xff) << 8))
// The first argument is the low half: MAKELONG(1, 2) is 0x00020001.
#define MAKELONG(lo, hi)                                                                           \
    static_cast<LONG>((static_cast<DWORD>(lo) & 0xffff) | ((static_cast<DWORD>(hi) & 0xffff) << 16))
#define LOWORD(l) static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff)
#define HIWORD(l) static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff)
// The step through DWORD stops sign extension: MAKELPARAM(0, 0x8000) gives 0x80000000, with the
// upper 32 bits of the LPARAM clear.
#define MAKELPARAM(lo, hi) static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)))
#define MAKEWPARAM(lo, hi) static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)))
// The pointer carries a 16-bit number in place of an address and must not be read as a string.
#define MAKEINTRESOURCEA(i) reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i)))

inline constexpr DWORD MAX_PATH = 260;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
// All bits are set, so a test against null does not catch this value.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
