// The screens the application shows in turn; each pass's Update gives the next application
// state.
#pragma once

#include "ptypes.h"

class PRTFont;
class PRTInputManager;
class PRTViewport;

class ScreenBase
{
public:
    ScreenBase() = default;
    ScreenBase(const ScreenBase&) = delete;
    ScreenBase& operator=(const ScreenBase&) = delete;
    virtual ~ScreenBase() = default;

    virtual bool Init(u32 argument) = 0;
    virtual i32 Update() = 0;
    // Records the screen's drawing into the viewport's current list.
    virtual void Render(PRTViewport* viewport) = 0;
    virtual void Refresh() = 0;
    virtual bool IsReady() = 0;
    virtual u32 GetFlags() = 0;
    virtual void SetFlags(u32 flags) = 0;
    virtual void SetDevice(PRTViewport* viewport) = 0;
    virtual void SetInput(PRTInputManager* input) = 0;
    virtual void SetFont(PRTFont* font) = 0;
};
