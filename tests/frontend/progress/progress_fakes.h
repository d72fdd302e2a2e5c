// Stand-ins the progress tests hand to the store: scripted answers and a room that counts.
#pragma once

#include "progressstore.h"
#include "prtinputmanager.h"

class AnswerInput : public PRTInputManager
{
public:
    bool Init(u32, void*, void*) override { return true; }
    void Poll() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    bool IsValidDevice(i32) override { return true; }
    f32 Query6(i32, i32) override { return 0; }
    u32 GetButtons(i32) override { return 0; }
    f32 Query8(i32, i32) override { return 0; }
    u32 GetPressed(i32 device) override { return device == 0 ? pressed : 0; }
    bool IsButtonDown(i32, u32) override { return false; }
    bool WasButtonPressed(i32, u32) override { return false; }
    f32 GetAxisX(i32, i32) override { return 0; }
    f32 GetAxisY(i32, i32) override { return 0; }
    bool Query14(i32, i32) override { return false; }
    bool Query15(i32, i32) override { return false; }
    bool Query16(i32, i32) override { return false; }
    bool Query17(i32, i32) override { return false; }
    u32 pressed = 0;
};

class CountingRoom : public ProgressRoom
{
public:
    void ApplySavedSettings() override { ++applied; }
    void CaptureRadioSettings() override { ++captured; }
    void RefreshCorkboard() override { ++refreshed; }
    int applied = 0;
    int captured = 0;
    int refreshed = 0;
};
