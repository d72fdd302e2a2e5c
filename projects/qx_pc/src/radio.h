// The room's radio: seven stations played through the sound system's net stream, the power
// switch, the tuner and the game, music and effects volume knobs.
#pragma once

#include "ptypes.h"

class entityStatic;
class StationPlaylists;

class Radio
{
public:
    enum Knob : i32
    {
        KNOB_NONE = -1,
        KNOB_GAME = 0,
        KNOB_MUSIC = 1,
        KNOB_EFFECTS = 2,
        KNOB_TUNER = 3,
    };
    static constexpr i32 KNOB_COUNT = 4;
    static constexpr f32 HIGHLIGHT_IDLE = 0.45f;
    static constexpr f32 CLICK_INTERVAL = 0.15f;
    static constexpr i32 SAMPLE_CLICK = 4;
    static constexpr i32 SAMPLE_STATIC = 15; // three kinds of static from here

    Radio() = default;
    Radio(const Radio&) = delete;
    Radio& operator=(const Radio&) = delete;

    // The stations the radio plays; null while there is no application.
    void SetPlaylists(StationPlaylists* playlists) { m_playlists = playlists; }
    // The knob and radio models (null leaves the radio undrawn) and the radio's placement.
    bool Init(entityStatic* knob, entityStatic* radio, f32 scale, f32 rotation, f32 x, f32 y,
              f32 z);
    void Start();
    void Restart();
    void PlayIfOn();
    void PlayNext();
    void PowerOn();
    void PowerOff();
    void TogglePower();
    void Tune(i32 step);
    void KnobDown();
    void KnobUp();
    void StepKnob(i32 step);
    void SelectKnob();
    void ClearKnobSelection();
    void SetHighlight(bool on) { m_highlighted = on; }
    // The settings and whether they are unchanged since the last call or SetSettings.
    bool GetSettings(i32* on, i32* game, i32* music, i32* effects);
    void SetSettings(i32 on, i32 game, i32 music, i32 effects);
    void ApplyVolumes();
    // Every pass: a finished entry is followed by the next one within 32 frames.
    void Update();

    bool IsOn() const { return m_on; }
    i32 Station() const { return m_station; }
    i32 SelectedKnob() const { return m_selected; }
    i32 Volume(i32 knob) const;
    f32 HighlightTarget(i32 knob) const { return m_highlightTarget[knob]; }
    // The highlight shown per knob, moved halfway to its target by each drawing.
    f32 HighlightValue(i32 knob) const { return m_highlightValue[knob]; }
    void StepHighlights();
    entityStatic* RadioModel() const { return m_radioModel; }
    entityStatic* KnobModel() const { return m_knobModel; }
    f32 Scale() const { return m_scale; }
    // About z.
    f32 Rotation() const { return m_rotation; }
    const f32* Position() const { return m_position; }
    // The tuner face shown with the focus: 2..8 for stations 1..7, highlighted while the
    // tuner is the selected knob.
    i32 FaceNumber() const { return m_face; }
    bool FaceHighlighted() const { return m_faceHighlighted; }

private:
    void OpenNextEntry();
    void ShowStationFace();
    i32* VolumeOf(i32 knob);
    void ChangeVolume(i32 delta);

    bool m_started = false;
    bool m_on = false;
    bool m_highlighted = false;
    bool m_unchanged = true;
    i32 m_staticChoice = 0;
    i32 m_station = 1;
    entityStatic* m_radioModel = nullptr;
    entityStatic* m_knobModel = nullptr;
    f32 m_scale = 1.0f;
    f32 m_rotation = 0.0f;
    f32 m_position[3] = {};
    i32 m_face = 2;
    bool m_faceHighlighted = false;
    i32 m_gameVolume = 100;
    i32 m_effectsVolume = 52;
    i32 m_musicVolume = 70;
    i32 m_selected = KNOB_NONE;
    i32 m_previous = KNOB_NONE;
    f32 m_clickTimer = 0.0f;
    f32 m_highlightTarget[KNOB_COUNT] = {};
    f32 m_highlightValue[KNOB_COUNT] = {};
    StationPlaylists* m_playlists = nullptr;
};
