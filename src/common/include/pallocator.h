// The allocator interface shared by the engine's page pools and frame allocators.
#pragma once

#include "ptypes.h"

class PAllocator
{
public:
    virtual ~PAllocator() = default;

    // Null when the request cannot be satisfied.
    virtual void* Alloc(u32 size, u32 alignment) = 0;
    virtual void Free(void* p) = 0;
    // Gives every page back.
    virtual void FreeAll() = 0;
    // Starts again from the beginning without giving memory back.
    virtual void Rewind() = 0;
    virtual void SetFill(u8 fillFlag, u8 fillByte) = 0;
};
