// The millisecond clock and Sleep.
#include <win32/mmsystem.h>
#include <win32/winbase.h>

#include <gtest/gtest.h>

namespace
{

TEST(Timer, SleepWaitsAtLeastItsTimeOnTheClock)
{
    DWORD before = timeGetTime();
    Sleep(30);
    DWORD waited = timeGetTime() - before; // unsigned difference survives a wrap
    EXPECT_GE(waited, 30u);
    EXPECT_LT(waited, 30000u);
}

TEST(Timer, PeriodCallsCheckTheirArgument)
{
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}

} // namespace
