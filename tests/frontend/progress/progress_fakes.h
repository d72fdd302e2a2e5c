// Stand-ins the progress tests hand to the store: scripted answers and a room that counts.
#pragma once

#include "progressstore.h"
#include "support/input_stub.h"

class AnswerInput : public qxtest::InputStub
{
public:
    bool IsValidDevice(i32) override { return true; }
    u32 GetPressed(i32 device) override { return device == 0 ? pressed : 0; }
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
