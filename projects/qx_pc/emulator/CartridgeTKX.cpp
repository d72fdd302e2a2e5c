// Fetchers, random numbers and music voices of the TKX co-processor cartridge.
#include "CartridgeTKX.h"

#include "SystemBus.h"

#include <cstring>

// Register accesses drive eight fetchers whose 11-bit counters walk the display data, while other
// reads return program bytes of the selected bank. Peek and Poke both step the random register
// before anything else. Writes only store the settings of fetchers 5 to 7; a read that reaches
// MusicRead publishes them in this shared block and flips the change toggle. RenderTkxMusic
// compares the block with its applied copies, adopts what is new and mixes the three voices into
// samples.
TkxMusicStateBlock TkxMusicState;
u8 TkxMusicSoftEdges = 0;

namespace
{
// The program ROM byte that serves as the music-change toggle (bank 0, offset 6).
constexpr u32 kToggle = 6;
} // namespace

CartridgeTKX::CartridgeTKX(const u8* image, u32 size)
{
    // The program comes first in the image: of 10240 bytes, 8192 go to the two banks and 2048 to
    // the display data. A shorter image leaves the display without a source, so it is zeroed.
    CopyImage(mProgram, sizeof(mProgram), image, size);
    if (size > sizeof(mProgram))
        CopyImage(mDisplay, sizeof(mDisplay), image + sizeof(mProgram), size - sizeof(mProgram));
    else
        std::memset(mDisplay, 0, sizeof(mDisplay));
}

void CartridgeTKX::MapPages(SystemBus* bus)
{
    mBus = bus;
    MapDevice(0x1FC0, 0x2000);
    MapDevice(0x1000, 0x1080);
    SelectBank(1);
}

void CartridgeTKX::SelectBank(u16 bank)
{
    mBank = bank;
    // The window opens at 0x1080, hence the 0x080: bank 1 starts at program offset 4224. A bank
    // above 1 would point past mProgram.
    MapDirectRead(0x1080, 0x1FC0, mProgram + bank * 4096 + 0x080);
}

void CartridgeTKX::StepRandom()
{
    const u8 r = mRandom;
    const u32 ones = ((r >> 7) & 1) + ((r >> 5) & 1) + ((r >> 4) & 1) + ((r >> 3) & 1);
    // An even number of ones in bits 7, 5, 4 and 3 shifts in a 1, so 1 is followed by 3, 7, 15 and
    // 30. 0xFF would repeat itself, but the sequence from 1 never reaches it.
    const u8 feedback = (ones & 1) == 0 ? 1 : 0;
    mRandom = static_cast<u8>((r << 1) | feedback);
}

// Between matches the flag keeps its value. With top 0x20 and bottom 0x10, a falling counter has
// the flag set from low byte 0x20 down to 0x11. Top wins when both are equal.
void CartridgeTKX::UpdateFlag(u32 fetcher)
{
    Fetcher& f = mFetcher[fetcher];
    const u8 low = static_cast<u8>(f.counter);
    if (low == f.top)
        f.flag = 0xFF;
    else if (low == f.bottom)
        f.flag = 0x00;
}

u8 CartridgeTKX::MusicRead()
{
    TkxMusicStateBlock& s = TkxMusicState;
    bool changed = false;
    for (u32 v = 0; v < 3; ++v)
    {
        const Fetcher& f = mFetcher[5 + v];
        const u8 mode = static_cast<u8>((f.musicControl >> 4) & 3);
        const u8 low = static_cast<u8>(f.counter);
        changed = changed || s.tops[v] != f.top || s.bottoms[v] != f.bottom ||
                  s.counterLows[v] != low || s.modes[v] != mode;
        s.tops[v] = f.top;
        s.bottoms[v] = f.bottom;
        s.counterLows[v] = low;
        s.modes[v] = mode;
    }
    // One flip covers changes in several voices. The byte lies beneath the register addresses,
    // where Peek returns it through this method alone.
    if (changed)
        mProgram[kToggle] ^= 1;
    return mProgram[kToggle];
}

u8 CartridgeTKX::Peek(u16 address)
{
    StepRandom();
    const u16 a = address & 0xFFF;
    if (a < 0x040)
    {
        const u32 i = address & 7;
        const u32 group = (a >> 3) & 7;
        // The flag is settled from the counter before it moves, so the byte at top passes the mask
        // and the byte at bottom does not.
        UpdateFlag(i);
        Fetcher& f = mFetcher[i];
        switch (group)
        {
        case 0:
            return i < 4 ? mRandom : MusicRead();
        case 1:
        {
            // A falling counter reads the display upwards: 0x7FF gives byte 0, 0 gives byte 2047,
            // and the mask then wraps it to 0x7FF.
            const u8 value = mDisplay[2047 - f.counter];
            f.counter = (f.counter - 1) & 0x7FF;
            return value;
        }
        case 2:
        {
            const u8 value = mDisplay[2047 - f.counter] & f.flag;
            f.counter = (f.counter - 1) & 0x7FF;
            return value;
        }
        case 7:
            f.counter = (f.counter - 1) & 0x7FF;
            return f.flag;
        default:
            return 0;
        }
    }
    if (a == 0xFF8)
        SelectBank(0);
    else if (a == 0xFF9)
        SelectBank(1);
    return mProgram[mBank * 4096 + a];
}

void CartridgeTKX::Poke(u16 address, u8 value)
{
    StepRandom();
    const u16 a = address & 0xFFF;
    if (a >= 0x040 && a <= 0x07F)
    {
        Fetcher& f = mFetcher[address & 7];
        switch ((a >> 3) & 7)
        {
        case 0:
            f.top = value;
            break;
        case 1:
            f.bottom = value;
            break;
        case 2:
            f.counter = static_cast<u16>((f.counter & 0x700) | value);
            break;
        case 3:
            f.flag = 0;
            // The low three bits become the counter's high bits, while the whole value is kept for
            // the music mode: 0x35 over low byte 0x20 gives counter 0x520 and mode 3.
            f.counter = static_cast<u16>(((value << 8) | (f.counter & 0xFF)) & 0x7FF);
            f.musicControl = value;
            break;
        case 4:
            f.secondControl = value;
            break;
        case 6:
            mRandom = 1;
            break;
        default:
            break;
        }
        return;
    }
    if (a == 0xFF8)
        SelectBank(0);
    else if (a == 0xFF9)
        SelectBank(1);
}

void RenderTkxMusic(u8* buffer, u32 count)
{
    TkxMusicStateBlock& s = TkxMusicState;
    if (std::memcmp(s.tops, s.appliedTops, 3) != 0 ||
        std::memcmp(s.bottoms, s.appliedBottoms, 3) != 0 ||
        std::memcmp(s.counterLows, s.appliedCounterLows, 3) != 0 ||
        std::memcmp(s.modes, s.appliedModes, 3) != 0)
    {
        for (u32 v = 0; v < 3; ++v)
        {
            s.period[v] = s.tops[v];
            s.duty[v] = s.bottoms[v];
            if (s.period[v] == 0)
            {
                s.phase[v] = 0;
            }
            else
            {
                // Position and duty are reduced into the new period: with period 10, duty 25
                // becomes 5. Period 0 is kept away from the modulo.
                if (s.duty[v] >= s.period[v])
                    s.duty[v] = static_cast<u8>(s.duty[v] % s.period[v]);
                if (s.phase[v] >= s.period[v])
                    s.phase[v] = static_cast<u8>(s.phase[v] % s.period[v]);
            }
        }
        for (u32 v = 0; v < 3; ++v)
        {
            // Cancels the increment that opens the sample loop, so the first sample stands at the
            // reduced position; 0 wraps to 255 and back.
            s.phase[v] = static_cast<u8>(s.phase[v] - 1);
            s.phaseBase[v] = 0;
        }
        std::memcpy(s.appliedTops, s.tops, 4);
        std::memcpy(s.appliedBottoms, s.bottoms, 4);
        std::memcpy(s.appliedCounterLows, s.counterLows, 4);
        std::memcpy(s.appliedModes, s.modes, 4);
    }

    static constexpr i32 kLevel[3] = {32, 40, 48};
    for (u32 n = 0; n < count; ++n)
    {
        i32 sample = 0;
        for (u32 v = 0; v < 3; ++v)
        {
            s.phase[v] = static_cast<u8>(s.phase[v] + 1);
            if (s.phaseBase[v] + s.phase[v] >= s.period[v])
            {
                s.phaseBase[v] = static_cast<u8>(s.phaseBase[v] + s.phase[v] - s.period[v]);
                s.phase[v] = 0;
            }
            const i32 p = s.phaseBase[v] + s.phase[v];
            const i32 duty = s.duty[v];
            const i32 level = kLevel[v];
            const u8 mode = s.modes[v];
            if (mode == 1)
            {
                sample += level;
            }
            else if (mode == 3 && p <= duty)
            {
                // The ramp rises from level - 15 at position 0 to the full level at 15, then falls
                // over the pulse's last positions. The rising test comes first, so a duty below 16
                // has no falling ramp.
                if (TkxMusicSoftEdges && p < 16)
                    sample += level - 15 + p;
                else if (TkxMusicSoftEdges && p > duty - 15)
                    sample += level - 15 + (duty - p);
                else
                    sample += level;
            }
        }
        buffer[n] = static_cast<u8>(sample);
    }
}
