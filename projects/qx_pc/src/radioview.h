// How the room draws its radio: the radio model under the tuner face of the current station,
// and while the radio has the focus its three volume knobs as sliders in their lanes.
#pragma once

#include "ptypes.h"
#include "roomlight.h"

class PRTViewport;
class Radio;
class RoomHost;

class RadioView
{
public:
    // Faces 1 to 8 ("tuner1.rtt" ...), highlighted faces 2 to 8 ("tunerhl2.rtt" ...).
    static constexpr u32 FACE_COUNT = 9;

    RadioView();
    RadioView(const RadioView&) = delete;
    RadioView& operator=(const RadioView&) = delete;
    // Releases the faces.
    ~RadioView();

    // The faces, found by name.
    void Init(RoomHost* host);
    // The radio's models at its placement; it steps the radio's shown highlights. Nothing for a
    // radio without its models.
    void Render(PRTViewport* viewport, Radio& radio, bool focused);

    u32 GetFace(u32 n) const { return n < FACE_COUNT ? m_faces[n] : 0; }
    u32 GetHighlightFace(u32 n) const { return n < FACE_COUNT ? m_highlightFaces[n] : 0; }

private:
    u32 m_faces[FACE_COUNT] = {};
    u32 m_highlightFaces[FACE_COUNT] = {};
    // The knobs' own light records: the plain one and the selected knob's.
    RoomLight m_knobLight;
    RoomLight m_selectedLight;
};
