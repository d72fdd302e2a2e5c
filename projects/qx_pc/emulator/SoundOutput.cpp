// Harmless defaults of the sound output interface.
#include "SoundOutput.h"

u8 Audv0WritesEnabled = 0;

void SoundOutput::SetRegister(u32, u8) {}

void SoundOutput::SetRegisterAt(u32 index, u8 value, u32)
{
    SetRegister(index, value);
}

void SoundOutput::SetPaused(bool) {}
