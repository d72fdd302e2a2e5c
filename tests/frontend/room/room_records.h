// Reading back what the room recorded: the operations of a frame list in order.
#pragma once

#include "prtclist.h"
#include "prtclops.h"

#include <vector>

namespace roomtest
{

// Walks a frame list by its links: word 0 of a record is its code, word 1 the address of the next,
// and null ends the walk. Each Op points into the list, so it is good only while those records
// stand.
struct Op
{
    u32 code;
    const RTCLWord* words;
    // Indices count from the record's start, so 2 is the first word after code and link.
    u32 Arg(u32 i) const { return static_cast<u32>(words[i]); }
    template <typename T> const T* Ptr(u32 i) const { return reinterpret_cast<const T*>(words[i]); }
    f32 Float(u32 i) const { return RTCLWordFloat(words[i]); }
};

inline std::vector<Op> Ops(const PRTCList& list)
{
    std::vector<Op> ops;
    for (const RTCLWord* r = list.GetFirstOp(); r != nullptr;
         r = reinterpret_cast<const RTCLWord*>(r[1]))
        ops.push_back({static_cast<u32>(r[0]), r});
    return ops;
}

inline std::vector<Op> OpsOf(const PRTCList& list, u32 code)
{
    std::vector<Op> found;
    for (const Op& op : Ops(list))
        if (op.code == code)
            found.push_back(op);
    return found;
}

} // namespace roomtest
