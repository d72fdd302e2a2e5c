// Millisecond clock and sleeping over POSIX.
#include <win32/mmsystem.h>
#include <win32/winbase.h>

#include <cerrno>
#include <ctime>
#include <sched.h>

// Supplies 32-bit millisecond readings of the monotonic clock, which wrap after about 49.7 days,
// and sleeps that survive signals; the period calls just reject zero.
DWORD timeGetTime()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

MMRESULT timeBeginPeriod(UINT period)
{
    return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period)
{
    return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
    {
        sched_yield();
        return;
    }
    timespec want;
    want.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    want.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    timespec left;
    // A signal ends nanosleep early with the unslept time in left, so the loop sleeps the
    // remainder, not the whole time again.
    while (nanosleep(&want, &left) != 0 && errno == EINTR)
        want = left;
}
