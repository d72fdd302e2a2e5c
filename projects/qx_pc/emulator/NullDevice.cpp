// Diagnostics for accesses to unclaimed pages.
#include "NullDevice.h"

#include <cstdio>

u8 NullDevice::Peek(u16 address)
{
    std::fprintf(stderr, "NullDevice: peek(%x)\n", static_cast<unsigned>(address));
    std::fflush(stderr);
    return 0;
}

void NullDevice::Poke(u16 address, u8 value)
{
    // The byte goes out as one raw character, whatever it is.
    std::fprintf(stderr, "NullDevice: poke(%x,", static_cast<unsigned>(address));
    std::fputc(value, stderr);
    std::fputs(")\n", stderr);
    std::fflush(stderr);
}
