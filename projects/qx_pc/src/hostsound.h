// The front end's sound output of the emulated console: audio register writes go on to the
// TIA sound generator, whose samples the host renders once per emulated frame.
#pragma once

#include "SoundOutput.h"

class HostSoundOutput : public SoundOutput
{
public:
    // Sets the generator up at 31,000 samples a second.
    HostSoundOutput();

    // Sound registers 0 to 5 (AUDF0, AUDF1, AUDC0, AUDC1, AUDV0, AUDV1); others are ignored.
    void SetRegister(u32 index, u8 value) override;
};
