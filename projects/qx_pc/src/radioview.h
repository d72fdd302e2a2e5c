// How the room draws its radio: the radio model under the tuner face of the current station,
// and while the radio has the focus its three volume knobs as sliders in their lanes.
#pragma once

#include "ptypes.h"
#include "roomlight.h"

class entityStatic;
class PRTViewport;
class Radio;
class RoomHost;

class RadioView
{
public:
    // Faces 1 to 8 ("tuner1.rtt" ...), highlighted faces 2 to 8 ("tunerhl2.rtt" ...).
    static constexpr u32 FACE_COUNT = 9;
    // The radio's placement as the room sets it up.
    static constexpr f32 SCALE = 1.0f;
    static constexpr f32 ROTATION = -0.9071f;
    static constexpr f32 POSITION[3] = {800.0f, -250.0f, 0.0f};

    RadioView();
    RadioView(const RadioView&) = delete;
    RadioView& operator=(const RadioView&) = delete;
    // Releases the faces.
    ~RadioView();

    // The knob and radio models (never null) and the faces found by name.
    void Init(entityStatic* knob, entityStatic* radio, RoomHost* host);
    // Nothing before Init.
    void Render(PRTViewport* viewport, const Radio& radio, bool focused);

    u32 GetFace(u32 n) const { return n < FACE_COUNT ? m_faces[n] : 0; }
    u32 GetHighlightFace(u32 n) const { return n < FACE_COUNT ? m_highlightFaces[n] : 0; }
    f32 GetHighlight(u32 knob) const { return knob < 4 ? m_highlight[knob] : 0.0f; }

private:
    entityStatic* m_knob = nullptr;
    entityStatic* m_radio = nullptr;
    u32 m_faces[FACE_COUNT] = {};
    u32 m_highlightFaces[FACE_COUNT] = {};
    f32 m_highlight[4] = {0.45f, 0.45f, 0.45f, 0.45f};
    // The knobs' own light records: the plain one and the selected knob's.
    RoomLight m_knobLight;
    RoomLight m_selectedLight;
};
