// How the room draws its radio.
#include "radioview.h"

#include "pmatrix.h"
#include "prtclist.h"
#include "prtclops.h"
#include "prtentitystatic.h"
#include "prtresource.h"
#include "prtviewport.h"
#include "radio.h"
#include "roomhost.h"

#include <cstdio>

namespace
{
// The knobs' base: turned about z, then moved to above the radio's face.
constexpr f32 KNOB_ROTATION = -0.9071f;
constexpr f32 KNOB_BASE[3] = {770.0f, -220.0f, 255.0f};
// Game, music and effects, each in its lane across the base.
constexpr i32 KNOBS[3] = {Radio::KNOB_GAME, Radio::KNOB_MUSIC, Radio::KNOB_EFFECTS};
// Offsets across the base, before it is turned: music runs down the middle with the other two 37
// to either side.
constexpr f32 LANES[3] = {37.0f, 0.0f, -37.0f};
constexpr f32 ACROSS = 0.45f;
} // namespace

RadioView::RadioView()
{
    // Only the direction is set here; the other values stay as RoomLight sets them up.
    m_knobLight.SetDirection(1, 1, 1);
    m_selectedLight.SetAmbient(1, 1, 1, 1);
    m_selectedLight.SetDiffuse(1, 0, 0, 0);
    m_selectedLight.SetDirection(1, 1, 1);
}

RadioView::~RadioView()
{
    for (u32* table : {m_faces, m_highlightFaces})
        for (u32 n = 0; n < FACE_COUNT; ++n)
        {
            // Slots that Init never fills, such as face 0, hold 0 and are skipped.
            if (table[n] != 0 && g_textureManager != nullptr)
                g_textureManager->Release(table[n]);
            table[n] = 0;
        }
}

void RadioView::Init(RoomHost* host)
{
    if (host == nullptr)
        return;
    char name[32];
    // Face 1 is the one shown without focus and the stations use 2 and up, so station 3 takes
    // tuner4.rtt and tunerhl4.rtt. Face 1 has no highlighted form.
    for (u32 n = 1; n < FACE_COUNT; ++n)
    {
        std::snprintf(name, sizeof name, "tuner%u.rtt", n);
        // A slot already filled is kept, so a repeated Init looks up only the textures that are
        // still 0.
        if (m_faces[n] == 0)
            m_faces[n] = host->FindTexture(name);
        std::snprintf(name, sizeof name, "tunerhl%u.rtt", n);
        if (n >= 2 && m_highlightFaces[n] == 0)
            m_highlightFaces[n] = host->FindTexture(name);
    }
}

// Draws the radio body with the face the Radio object asks for, then, when focused, one shared
// knob model three times. The matrix work per knob has two stages: the first finds where the knob
// sits, the second places and draws it.
void RadioView::Render(PRTViewport* viewport, Radio& radio, bool focused)
{
    PRTCList* list = viewport != nullptr ? viewport->GetCurrentList() : nullptr;
    entityStatic* model = radio.RadioModel();
    entityStatic* knobModel = radio.KnobModel();
    if (list == nullptr || model == nullptr || knobModel == nullptr)
        return;
    // Moves the highlights once per drawing, before the focus test, so they keep settling while
    // the radio is out of focus. Drawing twice in a frame would move them twice.
    radio.StepHighlights();
    const f32 scale = radio.Scale();
    const f32* at = radio.Position();
    model->SetTransform(scale, scale, scale, 0, 0, radio.Rotation(), at[0], at[1], at[2]);
    if (!focused)
    {
        // Without focus the plain face is enough, and the knobs are not drawn.
        model->RenderWithTexture(viewport, m_faces[1]);
        return;
    }
    const u32 face = static_cast<u32>(radio.FaceNumber());
    model->RenderWithTexture(viewport,
                             radio.FaceHighlighted() ? GetHighlightFace(face) : GetFace(face));
    for (u32 i = 0; i < 3; ++i)
    {
        const i32 knob = KNOBS[i];
        const bool selected = radio.SelectedKnob() == knob;
        // Along the lane by the volume, across by the lane, then through the base: the same
        // turn as the knob's own and the radio's, so the lanes run along the radio.
        knobModel->SetTransform(1.0f, 1.0f, 1.0f, 0, 0, KNOB_ROTATION, KNOB_BASE[0], KNOB_BASE[1],
                                KNOB_BASE[2]);
        // The transform just set is used only for its matrix. Its unit scale keeps the offsets at
        // full length: a music volume of 70 is the point (70, 0, 0) before the base's turn and
        // move.
        PVec3 place;
        knobModel->GetMatrix().TransformPoint(
            place, PVec3{static_cast<f32>(radio.Volume(knob)), LANES[i], 0.0f});
        list->LoadMatSet(selected ? &m_selectedLight : &m_knobLight, RoomLight::LOADMAT_KIND,
                         RoomLight::LOADMAT_WORD);
        // Paired with the call after the knob is drawn, so the changed state covers the selected
        // knob and does not carry over to what follows.
        if (selected)
            list->RenderState(0, 0, RTCL_STATE_SPECULAR);
        // The highlight is the z scale, so a knob grows from 0.45 at rest towards 1 when selected,
        // while ACROSS narrows it along y.
        knobModel->SetTransform(1.0f, ACROSS, radio.HighlightValue(knob), 0, 0, KNOB_ROTATION,
                                place.x, place.y, place.z);
        knobModel->Render(viewport);
        if (selected)
            list->RenderState(0, 1, RTCL_STATE_SPECULAR);
    }
}
