// The host sound output.
#include "hostsound.h"

#include "TiaSound.h"

namespace
{
// The TIA address of each sound register index.
constexpr u32 kTiaAddress[] = {0x17, 0x18, 0x15, 0x16, 0x19, 0x1A};
} // namespace

HostSoundOutput::HostSoundOutput()
{
    TiaSound::Init(31000, 31000);
}

void HostSoundOutput::SetRegister(u32 index, u8 value)
{
    if (index < sizeof kTiaAddress / sizeof kTiaAddress[0])
        TiaSound::SetRegister(kTiaAddress[index], value);
}
