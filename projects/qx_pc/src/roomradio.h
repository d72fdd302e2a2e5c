// What the menu room asks of its radio. This base is a radio that is off and draws nothing;
// the working radio derives from it.
#pragma once

#include "ptypes.h"

class entityStatic;
class PRTViewport;

class RoomRadio
{
public:
    // The tuner's knob index.
    static constexpr i32 KNOB_TUNER = 3;

    RoomRadio() = default;
    RoomRadio(const RoomRadio&) = delete;
    RoomRadio& operator=(const RoomRadio&) = delete;
    virtual ~RoomRadio() = default;

    // Given the knob and radio models (never null) and the radio's placement.
    virtual bool Init(entityStatic* /*knob*/, entityStatic* /*radio*/, f32 /*scale*/,
                      f32 /*rotation*/, f32 /*x*/, f32 /*y*/, f32 /*z*/)
    {
        return true;
    }
    virtual void LoadTextures() {}
    // The four saved settings; true when nothing changed since the last call or SetSettings.
    virtual bool GetSettings(i32* on, i32* game, i32* music, i32* effects)
    {
        *on = 0;
        *game = 0;
        *music = 0;
        *effects = 0;
        return true;
    }
    virtual void SetSettings(i32 /*on*/, i32 /*game*/, i32 /*music*/, i32 /*effects*/) {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void Render(PRTViewport* /*viewport*/) {}
    virtual void TogglePower() {}
    virtual void Tune(i32 /*step*/) {}
    virtual void StepKnob(i32 /*step*/) {}
    virtual void KnobUp() {}
    virtual void KnobDown() {}
    virtual void SetHighlight(bool /*on*/) {}
    virtual void ClearKnobSelection() {}
    virtual bool IsOn() const { return false; }
    // 1 to 7.
    virtual i32 GetStation() const { return 1; }
    // 0 game, 1 music, 2 effects, 3 tuner, -1 none.
    virtual i32 GetSelectedKnob() const { return -1; }
};
