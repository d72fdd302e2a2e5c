// An input manager with no devices and nothing pressed: the base of the tests' scripted inputs,
// which override only the answers they script.
#pragma once

#include "prtinputmanager.h"

namespace qxtest
{

class InputStub : public PRTInputManager
{
public:
    bool Init(u32, void*, void*) override { return true; }
    void Poll() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    bool IsValidDevice(i32) override { return false; }
    f32 Query6(i32, i32) override { return 0.0f; }
    u32 GetButtons(i32) override { return 0; }
    f32 Query8(i32, i32) override { return 0.0f; }
    u32 GetPressed(i32) override { return 0; }
    bool IsButtonDown(i32, u32) override { return false; }
    bool WasButtonPressed(i32, u32) override { return false; }
    f32 GetAxisX(i32, i32) override { return 0.0f; }
    f32 GetAxisY(i32, i32) override { return 0.0f; }
    bool Query14(i32, i32) override { return false; }
    bool Query15(i32, i32) override { return false; }
    bool Query16(i32, i32) override { return false; }
    bool Query17(i32, i32) override { return false; }
};

} // namespace qxtest
