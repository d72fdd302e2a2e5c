// How the host drives the console one television frame at a time and takes the picture.
#pragma once

#include "ptypes.h"

class FrameSource
{
public:
    FrameSource() = default;
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;
    virtual ~FrameSource() = default;

    // Emulates one frame (nothing while paused).
    virtual void RunFrame() = 0;
    // False when the flag already had that value.
    virtual bool Pause(bool paused) = 0;
    // Overlay text shown for the given number of frames.
    virtual void ShowMessage(const char* text, i32 frames) = 0;
    // Height rows of Width palette indices drawn by the last RunFrame.
    virtual const u8* CurrentFrame() const = 0;
    // The buffer drawn by the run before it.
    virtual const u8* PreviousFrame() const = 0;
    // 256 colours 0x00RRGGBB indexed by a frame byte.
    virtual const u32* Palette() const = 0;
    virtual u32 Height() const = 0;
    virtual u32 Width() const = 0;
    // Scan lines of the last frame.
    virtual u32 Scanlines() const = 0;
};
