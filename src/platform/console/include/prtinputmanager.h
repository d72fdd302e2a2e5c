// The platform-neutral input manager: devices polled into held and newly pressed action bits.
// Every operation is supplied by the working class.
#pragma once

#include "ptypes.h"

class PRTInputManager
{
public:
    PRTInputManager() = default;
    PRTInputManager(const PRTInputManager&) = delete;
    PRTInputManager& operator=(const PRTInputManager&) = delete;
    virtual ~PRTInputManager() = default;

    virtual bool Init(u32 a, void* instance, void* window) = 0;
    virtual void Poll() = 0;
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    virtual bool IsValidDevice(i32 index) = 0;
    virtual f32 Query6(i32 device, i32 a) = 0;
    // Held action bits.
    virtual u32 GetButtons(i32 device) = 0;
    virtual f32 Query8(i32 device, i32 a) = 0;
    // Action bits newly pressed in the last poll.
    virtual u32 GetPressed(i32 device) = 0;
    virtual bool IsButtonDown(i32 device, u32 mask) = 0;
    virtual bool WasButtonPressed(i32 device, u32 mask) = 0;
    // -1 to 1.
    virtual f32 GetAxisX(i32 device, i32 a) = 0;
    virtual f32 GetAxisY(i32 device, i32 a) = 0;
    virtual bool Query14(i32 a, i32 b) = 0;
    virtual bool Query15(i32 a, i32 b) = 0;
    virtual bool Query16(i32 a, i32 b) = 0;
    virtual bool Query17(i32 a, i32 b) = 0;
};
