// Where the TIA reports its audio register writes; the host turns them into samples.
#pragma once

#include "ptypes.h"

// Audio register indices as passed to SoundOutput.
enum SoundRegister : u32
{
    SOUND_AUDF0 = 0,
    SOUND_AUDF1 = 1,
    SOUND_AUDC0 = 2,
    SOUND_AUDC1 = 3,
    SOUND_AUDV0 = 4,
    SOUND_AUDV1 = 5,
};

// While 0 the TIA drops every AUDV0 write (the host renders that channel itself).
extern u8 Audv0WritesEnabled;

class SoundOutput
{
public:
    SoundOutput() = default;
    virtual ~SoundOutput() = default;

    virtual void SetRegister(u32 index, u8 value);
    virtual void SetRegisterAt(u32 index, u8 value, u32 cyclesSincePrevious);
    virtual void SetPaused(bool paused);
};
