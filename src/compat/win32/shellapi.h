// Shell subset: starting a program, as the settings program starts the game.
#pragma once

#include <win32/windef.h>

// ShellExecute results at or below 32 are errors.
inline constexpr INT_PTR SE_ERR_FNF = 2;
inline constexpr INT_PTR SE_ERR_PNF = 3;
inline constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
inline constexpr INT_PTR SE_ERR_OOM = 8;
inline constexpr INT_PTR SE_ERR_NOASSOC = 31;

// The "open" verb (or none) on a program file starts it with no arguments, in `directory` or,
// when that is null, in the current one; the caller does not wait for it. Parameters and other
// verbs are not supported (SE_ERR_NOASSOC). A file that is missing or cannot be started shows
// a message box naming it. The result is above 32 on success.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT show);
