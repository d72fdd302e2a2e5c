// Replacing a whole file so that a crash or a full disk at any moment leaves either the old
// file or the new one: a temporary file beside it, flushed, renamed over it, folder flushed.
#pragma once

#include "ptypes.h"

enum class DurableStep : i32
{
    OpenTemp,    // before the temporary file is made
    WriteTemp,   // the temporary file is open and empty
    FlushTemp,   // the data is written, not yet on disk
    Rename,      // the temporary file is complete on disk
    FlushFolder, // the new file has replaced the old one
};

enum class DurableOutcome : i32
{
    Continue,
    Fail,  // the step fails as an I/O error would: the temporary file is removed
    Crash, // the program stops here: nothing is cleaned up
};

// Watches each step; tests use it to fail or stop the save part way.
using DurableStepHook = DurableOutcome (*)(DurableStep step);

// `name` is an engine name, mapped to the file that the file layer's open hook reads. False when
// any step fails; that file is then the old one.
bool ReplaceFileDurably(const char* name, const void* data, u32 size,
                        DurableStepHook hook = nullptr);
