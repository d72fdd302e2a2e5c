// Two-channel TIA sound generator: poly4/poly5/poly9 dividers stepped once per output sample.
#include "TiaSound.h"

#include "TiaRegister.h"
#include "prandom.h"

namespace
{
const u8 Poly4Table[15] = {1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0};
const u8 Poly5Table[31] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0,
                           1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1};
// The ones at indexes 1 and 19 let two reloads in 31 through, 18 and 13 steps apart.
const u8 Div31Table[31] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
u8 Poly9Table[511];

// A dividerCount of 0 means the channel is halted and its output holds its level.
struct Channel
{
    u8 control;
    u8 divider;
    u8 volume;
    u8 output;
    u8 dividerCount;
    u8 dividerMax;
    u8 poly4;
    u8 poly5;
    u16 poly9;
};

Channel channels[2];
u16 sampleCounter;
u16 sampleStep;

// Counts one generator clock. Only a clock that finds dividerCount at 1 reloads it and may change
// the output.
void Step(Channel& ch)
{
    if (ch.dividerCount > 1)
    {
        --ch.dividerCount;
        return;
    }
    if (ch.dividerCount != 1)
        return;
    ch.dividerCount = ch.dividerMax;
    ch.poly5 = static_cast<u8>((ch.poly5 + 1) % 31);
    const u8 c = ch.control;
    // With bit 1 clear every reload passes; otherwise bit 0 picks the table that gates it. poly5
    // has moved on even when the gate blocks.
    const bool tick = (c & 0x02) == 0 || ((c & 0x01) == 0 && Div31Table[ch.poly5]) ||
                      ((c & 0x01) != 0 && Poly5Table[ch.poly5]);
    if (!tick)
        return;
    if (c & 0x04)
    {
        ch.output = ch.output ? 0 : ch.volume;
    }
    else if (c & 0x08)
    {
        if (c == 0x08)
        {
            ch.poly9 = static_cast<u16>((ch.poly9 + 1) % 511);
            ch.output = Poly9Table[ch.poly9] ? ch.volume : 0;
        }
        else
        {
            ch.output = Poly5Table[ch.poly5] ? ch.volume : 0;
        }
    }
    else
    {
        ch.poly4 = static_cast<u8>((ch.poly4 + 1) % 15);
        ch.output = Poly4Table[ch.poly4] ? ch.volume : 0;
    }
}
} // namespace

namespace TiaSound
{
void Init(u32 generatorRate, u32 outputRate)
{
    for (u8& bit : Poly9Table)
        bit = static_cast<u8>(RandomInt() & 1);
    // Generator clocks per sample in 8.8 fixed point: rates of 3 to 2 give 384.
    sampleStep = static_cast<u16>((generatorRate << 8) / outputRate);
    sampleCounter = 0;
    channels[0] = Channel{};
    channels[1] = Channel{};
}

void SetRegister(u32 address, u8 value)
{
    Channel* ch = nullptr;
    switch (address)
    {
    case AUDC0:
    case AUDC1:
        ch = &channels[address - AUDC0];
        ch->control = value & 0x0F;
        break;
    case AUDF0:
    case AUDF1:
        ch = &channels[address - AUDF0];
        ch->divider = value & 0x1F;
        break;
    case AUDV0:
    case AUDV1:
        ch = &channels[address - AUDV0];
        // At most 120, so the sum of both channels fits a byte.
        ch->volume = static_cast<u8>((value & 0x0F) * 8);
        break;
    default:
        return;
    }
    u8 newMax = 0;
    if (ch->control == 0)
    {
        // Control 0 gives a constant level; newMax stays 0, which halts the divider below.
        ch->output = ch->volume;
    }
    else
    {
        newMax = static_cast<u8>(ch->divider + 1);
        // Both bits set make the period three times longer: divider 31 gives 96.
        if ((ch->control & 0x0C) == 0x0C)
            newMax = static_cast<u8>(newMax * 3);
    }
    if (newMax != ch->dividerMax)
    {
        ch->dividerMax = newMax;
        // A running countdown finishes with its old length; only a halted channel starts, or a
        // zero period stops, at once.
        if (ch->dividerCount == 0 || newMax == 0)
            ch->dividerCount = newMax;
    }
}

void Process(u8* buffer, u32 count)
{
    // Work on local copies so the loop keeps its state in registers.
    Channel c0 = channels[0];
    Channel c1 = channels[1];
    u16 counter = sampleCounter;
    while (count > 0)
    {
        Step(c0);
        Step(c1);
        // Each clock takes 256, and a sample is due when less than 256 remains. The remainder
        // carries over, so a step of 384 gives two samples every three clocks.
        counter = static_cast<u16>(counter - 256);
        if (counter < 256)
        {
            counter = static_cast<u16>(counter + sampleStep);
            *buffer++ = static_cast<u8>(c0.output + c1.output);
            --count;
        }
    }
    channels[0] = c0;
    channels[1] = c1;
    sampleCounter = counter;
}
} // namespace TiaSound
