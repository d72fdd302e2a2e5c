// Compiled command lists: a recorded chain and its data copied into one contiguous block in
// which links and data pointers are byte offsets, so that the block can be stored in a file.
#pragma once

#include "prtclist.h"

// Fixup flags given to every fixup while compiling or relocating.
enum RTCLFixupFlags : u32
{
    RTCL_FIXUP_COPY = 0x4,
    RTCL_FIXUP_INLINE_PIXELS = 0x40,
    RTCL_FIXUP_LAST = 0x100,
    RTCL_FIXUP_RELOCATE = 0x200
};

class PRTCListCompiled : public PRTCList
{
public:
    PRTCListCompiled() : PRTCList(RTCL_MEMORY_PAGED_8K) {}
    explicit PRTCListCompiled(u32 memoryKind) : PRTCList(memoryKind) {}

    // Copies the recorded chain into one block with data aligned to `alignment` (a power of
    // two from 2 to 256); `flags` must hold RTCL_FIXUP_COPY, RTCL_FIXUP_INLINE_PIXELS is
    // optional. False, with the list unchanged, when an argument is bad or a record's
    // operation cannot be compiled.
    virtual bool Compile(u32 flags, u32 alignment);
    // The (n+1)-th record with that opcode in chain order, or null.
    virtual RTCLWord* FindOp(u32 opcode, u32 n) const;
};
