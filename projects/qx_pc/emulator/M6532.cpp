// RAM, ports and timer of the RAM-I/O-timer chip.
#include "M6532.h"

#include "ConsoleSwitches.h"
#include "Controller.h"
#include "Machine.h"
#include "RandomSource.h"
#include "RiotRam.h"
#include "SystemBus.h"

// Models the chip with the console's RAM, ports and interval timer. MapPages gives the bus direct
// pointers for the RAM pages, so Peek and Poke decode only registers. The timer does not tick: a
// write stores the value, the interval and the bus cycle, and a read works out the count from the
// cycles passed since. The first late read after expiry is stamped too, which changes later counts
// and drops the interrupt flag.
M6532::M6532(Machine& machine) : mMachine(machine)
{
    RandomSource random;
    for (u8& byte : RiotRam)
        byte = static_cast<u8>(random.Next());
    Reset();
}

void M6532::Reset()
{
    mTimer = 100;
    mIntervalShift = 6;
    mCyclesWhenSet = 0;
    mCyclesWhenFirstReadAfterExpiry = 0;
    mReadAfterExpiry = 0;
    mDdra = 0;
    mDdrb = 0;
}

void M6532::RebaseCycles()
{
    // Unsigned wrap keeps the differences to the bus counter right.
    const u32 now = mBus->Cycles();
    // Both stamps move by the same amount, as ReadTimer also uses their difference. A stamp of 100
    // rebased at cycle 1000 becomes -900 modulo 2^32, so 5 cycles after a restart from 0 the
    // difference is still 905.
    mCyclesWhenSet -= now;
    mCyclesWhenFirstReadAfterExpiry -= now;
}

void M6532::MapPages(SystemBus* bus)
{
    mBus = bus;
    const u16 pageSize = static_cast<u16>(1u << bus->PageShift());
    for (u32 address = 0; address < 0x2000; address += pageSize)
    {
        // The chip answers where address bit 12 is clear and bit 7 is set; with bit 9 clear too
        // the page is RAM. $0080 and $0180 both map to RiotRam[0], while $0280 goes to the
        // registers.
        if ((address & 0x1000) != 0 || (address & 0x0080) == 0)
            continue;
        PageAccess access;
        access.device = this;
        if ((address & 0x0200) == 0)
        {
            access.directPeekBase = &RiotRam[address & 0x7F];
            access.directPokeBase = &RiotRam[address & 0x7F];
        }
        bus->SetPageAccess(static_cast<u16>(address >> bus->PageShift()), access);
    }
}

u8 M6532::ReadTimer()
{
    const u32 now = mBus->Cycles();
    // With 100 written at shift 6 on cycle 0, a read at cycle 4 has d = 3 and gives 99.
    const u32 d = now - mCyclesWhenSet - 1;
    const u32 intervals = d >> mIntervalShift;
    const i32 t = static_cast<i32>(mTimer) - static_cast<i32>(intervals) - 1;
    if (t >= 0)
        return static_cast<u8>(t);

    // Past expiry the count falls once per cycle. In the same example cycle 6401 has e = -1 and
    // gives 255 without a stamp; at 6402 e is -2, which sets it.
    const i32 e = static_cast<i32>(mTimer << mIntervalShift) - static_cast<i32>(d) - 1;
    if (e <= -2 && mReadAfterExpiry == 0)
    {
        mReadAfterExpiry = 1;
        mCyclesWhenFirstReadAfterExpiry = now;
    }
    if (mReadAfterExpiry == 0)
        return static_cast<u8>(e);
    // After the stamp the count falls once per interval again, lowered by the lateness of that
    // read: at 6402 offset is 2 and 100 - 100 - 2 gives 254; at 6500 the result is 253.
    const u32 offset =
        mCyclesWhenFirstReadAfterExpiry - (mCyclesWhenSet + (mTimer << mIntervalShift));
    return static_cast<u8>(mTimer - intervals - offset);
}

u8 M6532::ReadInterruptFlag()
{
    const u32 d = mBus->Cycles() - mCyclesWhenSet - 1;
    const i32 t = static_cast<i32>(mTimer) - static_cast<i32>(d >> mIntervalShift) - 1;
    return (t < 0 && mReadAfterExpiry == 0) ? 0x80 : 0x00;
}

u8 M6532::Peek(u16 address)
{
    const u32 r = address & 7;
    // The timer first: programs wait for it in a tight loop.
    if ((r & 5) == INTIM)
        return ReadTimer();
    switch (r < INTIM ? r : r & 5)
    {
    case SWCHA:
    {
        Controller& left = mMachine.LeftController();
        Controller& right = mMachine.RightController();
        u8 value = 0;
        for (i32 pin = 0; pin < 4; ++pin)
        {
            if (left.ReadDigital(pin))
                value |= static_cast<u8>(0x10 << pin);
            if (right.ReadDigital(pin))
                value |= static_cast<u8>(0x01 << pin);
        }
        return value;
    }
    case SWACNT:
        return mDdra;
    case SWCHB:
        return mMachine.Switches().Update();
    case SWBCNT:
        return mDdrb;
    default: // TIMINT
        return ReadInterruptFlag();
    }
}

void M6532::Poke(u16 address, u8 value)
{
    if ((address & 7) == SWCHA)
    {
        // Bits not set as outputs in mDdra reach the controllers as low. A SWACNT write does not
        // drive the lines itself; it takes effect at the next SWCHA write.
        const u8 a = value & mDdra;
        Controller& left = mMachine.LeftController();
        Controller& right = mMachine.RightController();
        for (i32 pin = 0; pin < 4; ++pin)
        {
            left.WriteDigital(pin, (a & (0x10 << pin)) != 0);
            right.WriteDigital(pin, (a & (0x01 << pin)) != 0);
        }
    }
    else if ((address & 7) == SWACNT)
    {
        mDdra = value;
    }
    else if ((address & TIM1T) == TIM1T)
    {
        mTimer = value;
        static constexpr u32 kShifts[4] = {0, 3, 6, 10}; // TIM1T, TIM8T, TIM64T, T1024T
        // The masked address is 0x14 to 0x17 here, so the index is 0 to 3: $0296 gives 2, a shift
        // of 6 and 64 cycles per count.
        mIntervalShift = kShifts[(address & 0x17) - TIM1T];
        mCyclesWhenSet = mBus->Cycles();
        mReadAfterExpiry = 0;
    }
}
