// The radio's power, tuning, knobs and playlist playback.
#include "radio.h"

#include "pnumeric.h"
#include "prtenginecore.h"
#include "prtsoundsystem.h"
#include "stationplaylists.h"

#include <algorithm>

namespace
{
// Keeps the radio's power, station, volumes and knob selection and turns them into calls on the
// sound system. Starting, powering on, tuning and the poll in Update all lead to OpenNextEntry,
// which closes the current stream and opens the next entry of the tuned station. Volumes are kept
// as 0 to 100 and passed on as 0 to 1. ChangeVolume clears m_unchanged, and GetSettings and
// SetSettings set it again, which is how the owner learns of a change. Without a sound system the
// state still changes but nothing plays.
PRTSoundSystem* Sound()
{
    return g_soundSystem;
}
} // namespace

bool Radio::Init(entityStatic* knob, entityStatic* radio, f32 scale, f32 rotation, f32 x, f32 y,
                 f32 z)
{
    m_knobModel = knob;
    m_radioModel = radio;
    m_scale = scale;
    m_rotation = rotation;
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    m_selected = KNOB_NONE;
    m_previous = KNOB_NONE;
    ApplyVolumes();
    m_clickTimer = 0.0f;
    m_station = 1;
    for (i32 k = 0; k < KNOB_COUNT; ++k)
        m_highlightTarget[k] = m_highlightValue[k] = HIGHLIGHT_IDLE;
    // Comes after the station and the selection are reset, because the face is worked out from
    // both.
    ShowStationFace();
    return true;
}

void Radio::Start()
{
    m_started = true;
    Restart();
}

void Radio::Restart()
{
    const u32 ms = g_engineCore != nullptr ? g_engineCore->GetElapsedMs() : 0;
    // Picks one of the three static samples until the next restart: 3001 ms gives 1, so Tune plays
    // sample 15 + 1 = 16.
    m_staticChoice = static_cast<i32>(ms % 3);
    PlayIfOn();
}

void Radio::OpenNextEntry()
{
    PRTSoundSystem* sound = Sound();
    if (m_playlists == nullptr || sound == nullptr)
        return;
    // If the old stream cannot be closed, no new one is opened and the playlist is not asked for
    // an entry.
    if (sound->StopNetStream() == RTNET_CLOSE_FAILED)
        return;
    sound->OpenNetStream(m_playlists->NextPlaylistEntry(m_station), false);
}

void Radio::PlayIfOn()
{
    if (m_on)
        OpenNextEntry();
}

// Unlike PlayIfOn, this does not look at the power switch.
void Radio::PlayNext()
{
    OpenNextEntry();
}

void Radio::PowerOn()
{
    m_on = true;
    PlayIfOn();
}

void Radio::PowerOff()
{
    m_on = false;
    if (PRTSoundSystem* sound = Sound())
        sound->StopNetStream();
}

void Radio::TogglePower()
{
    if (m_on)
        PowerOff();
    else
        PowerOn();
}

void Radio::Tune(i32 step)
{
    // Tuning also switches the radio on. The flag is set directly, since PowerOn would first open
    // an entry of the station being left.
    m_on = true;
    if (PRTSoundSystem* sound = Sound())
        sound->PlaySongSample(SAMPLE_STATIC + m_staticChoice);
    m_station += step;
    // The stations form a ring: 7 + 1 = 8 becomes 1, and 1 - 1 = 0 becomes 7.
    if (m_station < 1)
        m_station = 7;
    else if (m_station > 7)
        m_station = 1;
    ShowStationFace();
    OpenNextEntry();
}

void Radio::ShowStationFace()
{
    m_face = m_station + 1;
    m_faceHighlighted = m_selected == KNOB_TUNER;
}

i32* Radio::VolumeOf(i32 knob)
{
    switch (knob)
    {
    case KNOB_GAME:
        return &m_gameVolume;
    case KNOB_MUSIC:
        return &m_musicVolume;
    case KNOB_EFFECTS:
        return &m_effectsVolume;
    default:
        return nullptr;
    }
}

i32 Radio::Volume(i32 knob) const
{
    switch (knob)
    {
    case KNOB_GAME:
        return m_gameVolume;
    case KNOB_MUSIC:
        return m_musicVolume;
    case KNOB_EFFECTS:
        return m_effectsVolume;
    default:
        return 0;
    }
}

void Radio::ChangeVolume(i32 delta)
{
    m_unchanged = false;
    i32* volume = VolumeOf(m_selected);
    // The tuner and KNOB_NONE have no volume, so nothing moves and no click sounds.
    if (volume == nullptr)
        return;
    *volume = std::clamp(*volume + delta, 0, 100);
    PRTSoundSystem* sound = Sound();
    // The timer runs only while a volume is being changed. The first change clicks at once, and a
    // held key then clicks about every 0.15 seconds.
    m_clickTimer -= g_engineCore != nullptr ? g_engineCore->GetFrameTime() : 0.0f;
    if (m_clickTimer < 0.0f)
    {
        if (sound != nullptr)
        {
            const i32 level = static_cast<i32>(*volume * 0.01f);
            sound->PlaySample(SAMPLE_CLICK, level, level);
        }
        m_clickTimer = CLICK_INTERVAL;
    }
    if (sound == nullptr)
        return;
    const f32 level = *volume * 0.01f;
    if (m_selected == KNOB_GAME)
        sound->SetStreamVolume2(level, level);
    else if (m_selected == KNOB_MUSIC)
    {
        // Music can come from the net stream or from a file, so the one knob sets both volumes.
        sound->SetNetVolume2(level, level);
        sound->SetFileVolume2(level, level);
    }
    else
        sound->SetEffectsVolume2(level, level);
}

void Radio::KnobDown()
{
    ChangeVolume(-1);
}

void Radio::KnobUp()
{
    ChangeVolume(1);
}

void Radio::StepKnob(i32 step)
{
    // With nothing selected, a step forward starts at the first knob and a step back at the last.
    // Otherwise the double remainder keeps a step back in range: 0 - 1 = -1, then -1 + 4 = 3, the
    // tuner.
    if (m_selected == KNOB_NONE)
        m_selected = step > 0 ? KNOB_GAME : KNOB_TUNER;
    else
        m_selected = ((m_selected + step) % KNOB_COUNT + KNOB_COUNT) % KNOB_COUNT;
    SelectKnob();
}

void Radio::SelectKnob()
{
    if (m_selected >= 0 && m_selected < KNOB_COUNT)
        m_highlightTarget[m_selected] = 1.0f;
    // The previous knob dims only if it is a different one; otherwise selecting the same knob
    // twice would switch off its own highlight.
    if (m_previous >= 0 && m_previous < KNOB_COUNT && m_previous != m_selected)
        m_highlightTarget[m_previous] = HIGHLIGHT_IDLE;
    m_previous = m_selected;
    ShowStationFace();
}

void Radio::StepHighlights()
{
    // Goes half of the remaining way per call: from 0.45 towards 1 it gives 0.725, then 0.8625.
    for (i32 k = 0; k < KNOB_COUNT; ++k)
        m_highlightValue[k] = Lerp(0.5f, m_highlightTarget[k], m_highlightValue[k]);
}

void Radio::ClearKnobSelection()
{
    m_selected = KNOB_NONE;
    m_previous = KNOB_NONE;
    // The shown values are reset with their targets, so the highlights drop at once and do not
    // fade.
    for (i32 k = 0; k < KNOB_COUNT; ++k)
        m_highlightTarget[k] = m_highlightValue[k] = HIGHLIGHT_IDLE;
    ShowStationFace();
    m_highlighted = false;
}

bool Radio::GetSettings(i32* on, i32* game, i32* music, i32* effects)
{
    if (on != nullptr)
        *on = m_on ? 1 : 0;
    if (game != nullptr)
        *game = m_gameVolume;
    if (music != nullptr)
        *music = m_musicVolume;
    if (effects != nullptr)
        *effects = m_effectsVolume;
    // Reading the settings also resets the flag, so a change is reported to one caller only.
    const bool unchanged = m_unchanged;
    m_unchanged = true;
    return unchanged;
}

void Radio::SetSettings(i32 on, i32 game, i32 music, i32 effects)
{
    m_gameVolume = std::clamp(game, 0, 100);
    m_musicVolume = std::clamp(music, 0, 100);
    m_effectsVolume = std::clamp(effects, 0, 100);
    m_unchanged = true;
    // Volumes are set before the power, so a stream opened by PowerOn starts at the new level.
    ApplyVolumes();
    // A radio that is already on is left alone, because PowerOn would cut the current entry and
    // skip to the next.
    if (on != 0 && !m_on)
        PowerOn();
    else if (on == 0)
        PowerOff();
}

void Radio::ApplyVolumes()
{
    PRTSoundSystem* sound = Sound();
    if (sound == nullptr)
        return;
    const f32 music = m_musicVolume * 0.01f;
    const f32 effects = m_effectsVolume * 0.01f;
    const f32 game = m_gameVolume * 0.01f;
    sound->SetNetVolume2(music, music);
    sound->SetFileVolume2(music, music);
    sound->SetEffectsVolume2(effects, effects);
    sound->SetStreamVolume2(game, game);
}

void Radio::Update()
{
    // Polls on frame counts that are multiples of 32: 64 & 31 is 0, while 65 & 31 is 1 and
    // returns.
    if (g_engineCore == nullptr || (g_engineCore->GetFrameCount() & 31) != 0)
        return;
    PRTSoundSystem* sound = Sound();
    if (sound == nullptr)
        return;
    const i32 state = sound->UpdateNetStream(nullptr, nullptr);
    // m_started keeps this poll from opening an entry before Start has been called.
    if (m_started && state == RTNET_IDLE && m_on)
        OpenNextEntry();
}
