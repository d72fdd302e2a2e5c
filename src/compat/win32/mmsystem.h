// Multimedia timer subset: the millisecond system clock (CLOCK_MONOTONIC, u32 that wraps).
#pragma once

#include <win32/windef.h>

using MMRESULT = UINT;
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

DWORD timeGetTime();
// The clock always has 1 ms resolution here; the period calls only check their argument.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
