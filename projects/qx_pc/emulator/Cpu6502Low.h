// 6502 variant that charges table cycles per instruction and makes only the data accesses.
#pragma once

#include "Cpu6502.h"

class Cpu6502Low : public Cpu6502
{
public:
    explicit Cpu6502Low(u32 systemCyclesPerProcessorCycle);
    bool Run(u32 count) override;
};
