// How the menu room is seen: the camera's easing between its fixed points, the light records
// that follow the focus, and the recording of the room, its rack, its members and the fade.
#include "scene.h"

#include "pmatrix.h"
#include "pnumeric.h"
#include "prtclist.h"
#include "prtclops.h"
#include "prtentitystatic.h"
#include "prtfont.h"
#include "prtoverlaymgr.h"
#include "prtsoundsystem.h"
#include "prtvertex.h"
#include "prtviewport.h"
#include "roomhost.h"
#include "roomlight.h"
#include "roomsound.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace
{
constexpr f32 PI = std::numbers::pi_v<f32>;
constexpr f32 CAMERA_EASE = 0.19f;
// Easing covers a share of the remaining distance per call and would never quite arrive, so a
// camera move counts as finished within this many units of its target.
constexpr f32 CAMERA_ARRIVED = 20.0f;
constexpr f32 RACK_EASE = 0.45f;
constexpr f32 SLIDE_EASE = 0.5f;
// Tolerance for the rack angle and the cartridge slides, which are then set exactly to their
// targets, unlike the camera.
constexpr f32 SETTLED = 0.0005f;
constexpr f32 LIGHT_EASE = 0.19f;
// Also the resting value of the slide members in the class, whose initial 100 has to match it.
constexpr f32 RACK_RADIUS = 100.0f;
// Height of the first cartridge on a shelf. The next ones hang SHELF_STEP lower each: 320, 289,
// 258 and so on.
constexpr f32 SHELF_TOP = 320.0f;
constexpr f32 SHELF_STEP = 31.0f;
constexpr f32 CARTRIDGE_SCALE = 0.25f;

// The shell: surfaces of 2000 x 2000 half size with their light maps, and the border strip.
const RoomQuad kSurfaceQuad =
    RoomQuad::Make(-2000.0f, -2000.0f, 4000.0f, 4000.0f, 0, 0, 3.3f, 3.3f);
// Same size as the surface quad, but its texture runs across once, so the light map covers the
// whole surface while the pattern repeats 3.3 times.
const RoomQuad kLightMapQuad = RoomQuad::Make(-2000.0f, -2000.0f, 4000.0f, 4000.0f, 0, 0, 1, 1);
// 1000 by 400 units around the origin, with the texture repeated ten times along its length;
// RenderShell scales it to 4300 by 120.
const RoomQuad kBorderQuad = RoomQuad::Make(-500.0f, -200.0f, 1000.0f, 400.0f, 0, 0, 10, 1);

constexpr char STATION_NOT_AVAILABLE[] = "STATION IS NOT AVAILABLE.\n";
constexpr f32 NOT_AVAILABLE_WAIT = 1.4f;
// With a newline and the terminator this fills the 300 bytes of m_marquee exactly.
constexpr u32 MARQUEE_MAX = 298;
// A key must end within this many characters of a tag, so with the six characters of "TITLE=" the
// last start tried is 144.
constexpr u32 TAG_SEARCH = 150;

f32 Distance(const PVec3& a, const PVec3& b)
{
    const f32 dx = a.x - b.x;
    const f32 dy = a.y - b.y;
    const f32 dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Each call closes a fixed share of the gap per axis, so movement is quick at first and slows near
// the target. The speed depends on how often it is called, not on elapsed time.
void Ease(PVec3& value, const PVec3& target, f32 t)
{
    value.x = Lerp(t, target.x, value.x);
    value.y = Lerp(t, target.y, value.y);
    value.z = Lerp(t, target.z, value.z);
}

void SetStandardDirection(RoomLight& light)
{
    light.SetDirection(ROOM_LIGHT_DIRECTION[0], ROOM_LIGHT_DIRECTION[1], ROOM_LIGHT_DIRECTION[2]);
}

// The text after "TITLE=" in the first tag that holds it within its first characters.
const char* FindStreamTitle(char** tags, i32 count)
{
    // Matched with its exact case. The result points into the tag itself, so it is good only as
    // long as the tag is; BuildMarqueeText copies it at once.
    static constexpr char KEY[] = "TITLE=";
    for (i32 i = 0; tags != nullptr && i < count; ++i)
    {
        const char* tag = tags[i];
        if (tag == nullptr)
            continue;
        // Stops at the tag's terminator, and strncmp does not compare beyond it either, so a tag
        // shorter than the key is simply passed over.
        for (u32 at = 0; at + sizeof KEY - 1 <= TAG_SEARCH && tag[at] != '\0'; ++at)
            if (std::strncmp(tag + at, KEY, sizeof KEY - 1) == 0)
                return tag + at + sizeof KEY - 1;
    }
    return nullptr;
}
} // namespace

// Advances each move whose bit is set, then sends the resulting view to the viewport. The bits are
// tested independently: the rack can turn while the camera travels, and two camera bits set
// together ease the camera twice in one call.
void MenuRoomScreen::UpdateCamera()
{
    auto ease = [this]
    {
        Ease(m_eye, m_eyeTarget, CAMERA_EASE);
        Ease(m_lookAt, m_lookAtTarget, CAMERA_EASE);
    };
    if (InState(ROOM_LOOK_PAN))
    {
        ease();
        // The eye is not snapped to its target here or in the two moves below; it stays where it
        // is, up to 20 units short, until another move begins.
        if (Distance(m_eye, m_eyeTarget) < CAMERA_ARRIVED &&
            Distance(m_lookAt, m_lookAtTarget) < CAMERA_ARRIVED)
            m_state &= ~ROOM_LOOK_PAN;
    }
    if (InState(ROOM_TRANSIT))
    {
        ease();
        // Only the eye decides, so the look-at point may still be short of its target when the
        // transit ends.
        if (Distance(m_eye, m_eyeTarget) < CAMERA_ARRIVED)
        {
            m_state &= ~ROOM_TRANSIT;
            // Without the close-up bit FullRoomDrawn keeps the whole room visible, which suits a
            // camera that has stepped back.
            if (m_lastChange == +1)
                m_state |= ROOM_CLOSE_UP;
        }
    }
    if (InState(ROOM_FOCUS_MOVE))
    {
        ease();
        if (Distance(m_eye, m_eyeTarget) < CAMERA_ARRIVED)
        {
            m_state &= ~ROOM_FOCUS_MOVE;
            m_state |= ROOM_CLOSE_UP | ROOM_ITEM_MODE;
        }
    }
    if (InState(ROOM_RACK_TURNING))
    {
        m_rackAngle = Lerp(RACK_EASE, m_rackTargetAngle, m_rackAngle);
        // Snapping to the target keeps the remaining error from carrying over into the next turn.
        if (std::fabs(m_rackAngle - m_rackTargetAngle) < SETTLED)
        {
            m_rackAngle = m_rackTargetAngle;
            m_state &= ~ROOM_RACK_TURNING;
        }
    }
    if (InState(ROOM_SLIDING))
    {
        m_pickedSlide = Lerp(SLIDE_EASE, m_pickedSlideTarget, m_pickedSlide);
        m_previousSlide = Lerp(SLIDE_EASE, m_previousSlideTarget, m_previousSlide);
        // The picked cartridge alone ends the slide, and the previous one is set to its target
        // with it. Both ease by the same factor, so they settle together when they travel equally
        // far.
        if (std::fabs(m_pickedSlide - m_pickedSlideTarget) < SETTLED)
        {
            m_pickedSlide = m_pickedSlideTarget;
            m_previousSlide = m_previousSlideTarget;
            m_state &= ~ROOM_SLIDING;
        }
    }
    if (m_viewport != nullptr)
    {
        // The room's up axis is z: the floor lies at a low z and the walls stand along it.
        m_view.LookAt(m_eye, m_lookAt, PVec3{0.0f, 0.0f, 1.0f});
        m_viewport->SetViewMatrix(&m_view, true, true);
        m_viewport->EmitProjection();
    }
}

void MenuRoomScreen::SetupLights()
{
    if (m_lights == nullptr)
        return;
    // Covers the item records, the phone and the rack's cartridges, 0 to 8. Records above that are
    // left to the update functions.
    for (u32 i = 0; i <= LIGHT_RACK_CARTRIDGES; ++i)
    {
        m_lights[i].SetAmbient(0.25f, 0.25f, 0.25f, 0.25f);
        m_lights[i].SetDiffuse(0.5f, 0.5f, 0.5f, 0.0f);
        SetStandardDirection(m_lights[i]);
    }
    UpdateRackLights();
}

// Runs once per drawn room frame, from Render, so the lights advance with drawing and stand still
// while the manual is shown.
void MenuRoomScreen::UpdateLights()
{
    if (m_lights == nullptr)
        return;
    RoomLight& other = m_lights[LIGHT_OTHER];
    other.SetAmbient(0.25f, 0.25f, 0.25f, 0.25f);
    other.SetDiffuse(0.5f, 0.5f, 0.5f, 0.0f);
    SetStandardDirection(other);

    // These two follow their targets first, and the focused record below follows them, which
    // smooths a change twice.
    m_focusAmbient = Lerp(LIGHT_EASE, m_focusAmbientTarget, m_focusAmbient);
    m_focusDiffuse = Lerp(LIGHT_EASE, m_focusDiffuseTarget, m_focusDiffuse);
    for (i32 item = 0; item < ROOM_ITEM_COUNT; ++item)
    {
        // An item's number is also the index of its light record.
        RoomLight& light = m_lights[item];
        const bool focused = item == m_focus;
        // The red channel can stand for the whole ambient colour because SetAmbient below writes
        // the same value to all three. An item that loses the focus drifts back to 0.25.
        const f32 ambient = Lerp(LIGHT_EASE, focused ? m_focusAmbient : 0.25f, light.ambient[0]);
        const f32 diffuse = focused ? m_focusDiffuse : 0.5f;
        light.SetAmbient(ambient, ambient, ambient, 0.5f);
        // Only the three colour channels are eased; the fourth keeps the value it had.
        for (u32 c = 0; c < 3; ++c)
            light.diffuse[c] = Lerp(LIGHT_EASE, diffuse, light.diffuse[c]);
        SetStandardDirection(light);
    }
    UpdateRackLights();

    // No diffuse part, so walls and floor have an even brightness whatever their angle, and their
    // shading comes from the light maps.
    RoomLight& shell = m_lights[LIGHT_SHELL];
    shell.SetAmbient(0.75f, 0.75f, 0.75f, 0.75f);
    shell.SetDiffuse(0, 0, 0, 0);
    shell.SetDirection(0, 0, 1);
}

// Picks targets for the rack's cartridges and the picked one from the focus and the state, then
// eases both records. It uses m_lights without a test, so callers must have checked it for null,
// as SetupLights and UpdateLights do.
void MenuRoomScreen::UpdateRackLights()
{
    m_pickedAmbientTarget = 1.0f;
    m_pickedDiffuseTarget = 1.0f;
    if (InState(ROOM_RACK_TURNING))
    {
        m_rackAmbientTarget = 0.2f;
        m_rackDiffuseTarget = 0.5f;
    }
    if (m_focus != ROOM_ITEM_RACK)
    {
        // With the focus elsewhere both records fall to the dim level, the picked one included.
        m_rackAmbientTarget = m_pickedAmbientTarget = 0.2f;
        m_rackDiffuseTarget = m_pickedDiffuseTarget = 0.5f;
    }
    else if (InState(ROOM_CLOSE_UP | ROOM_TRANSIT))
    {
        // In a close-up the rack dims while the picked cartridge keeps its target of 1.0, so it
        // stands out from its neighbours.
        m_rackAmbientTarget = 0.2f;
        m_rackDiffuseTarget = 0.5f;
    }
    else
    {
        // The rack's cartridges light up while the rack is the focused item.
        m_rackAmbientTarget = 1.0f;
        m_rackDiffuseTarget = 1.0f;
    }
    auto ease = [](RoomLight& light, f32 ambientTarget, f32 diffuseTarget, f32 dz)
    {
        // One channel is read back as the state of the easing; that works because the calls below
        // write the same value to all four.
        const f32 ambient = Lerp(LIGHT_EASE, ambientTarget, light.ambient[0]);
        const f32 diffuse = Lerp(LIGHT_EASE, diffuseTarget, light.diffuse[0]);
        light.SetAmbient(ambient, ambient, ambient, ambient);
        light.SetDiffuse(diffuse, diffuse, diffuse, diffuse);
        light.SetDirection(0.2f, -1.0f, dz);
    };
    ease(m_lights[LIGHT_RACK_CARTRIDGES], m_rackAmbientTarget, m_rackDiffuseTarget, 0.3f);
    ease(m_lights[LIGHT_PICKED], m_pickedAmbientTarget, m_pickedDiffuseTarget, 0.5f);
}

void MenuRoomScreen::LoadLight(PRTCList* list, u32 index)
{
    list->LoadMatSet(m_lights != nullptr ? &m_lights[index] : nullptr, RoomLight::LOADMAT_KIND,
                     RoomLight::LOADMAT_WORD);
}

// Decides whether Render draws everything or just the models marked for close-ups.
bool MenuRoomScreen::FullRoomDrawn() const
{
    if (InState(ROOM_VIEWER_OPEN))
        return false;
    // The rest of the room is left out only once the camera has settled in front of the rack.
    // During a transit it is drawn, because the moving camera brings it back into view.
    return !(m_focus == ROOM_ITEM_RACK && InState(ROOM_CLOSE_UP) && !InState(ROOM_TRANSIT));
}

// Draws back to front in purpose: models, shell, rack and members first, then the viewer, the fade
// over all of them and the status line last. Light records are loaded just before the things they
// light, so moving a draw call can change its lighting.
void MenuRoomScreen::Render(PRTViewport* viewport)
{
    PRTCList* list = viewport != nullptr ? viewport->GetCurrentList() : nullptr;
    if (list == nullptr)
        return;
    if (InState(ROOM_MANUAL_SHOWN))
    {
        RenderManual(viewport);
        return;
    }
    UpdateLights();
    list->RenderState(0, 16, RTCL_STATE_SHADER_MASK);
    list->RenderState(0, 0, RTCL_STATE_LIGHTING);
    list->RenderState(0, 0, 10);
    list->RenderState(0, 1, 4);

    const bool full = FullRoomDrawn();
    for (u32 row = 0; m_models != nullptr && row < ROOM_MODEL_COUNT; ++row)
    {
        entityStatic* model = m_models[row];
        const RoomModelRecord& record = RoomModelTable[row];
        if (model == nullptr || record.draw == 0)
            continue;
        LoadLight(list, static_cast<u32>(record.light));
        model->SetTransform(record.scale[0], record.scale[1], record.scale[2], record.rotation[0],
                            record.rotation[1], record.rotation[2], record.position[0],
                            record.position[1], record.position[2]);
        // The state is 0 for rows with specular and 1 for the others; it is set per row because
        // the table mixes both.
        list->RenderState(0, record.specular != 0 ? 0 : 1, RTCL_STATE_SPECULAR);
        if (full || record.closeUps != 0)
            model->Render(viewport);
    }
    // Puts back the value used without specular, since the last row drawn may have left the other.
    list->RenderState(0, 1, RTCL_STATE_SPECULAR);

    RenderShell(list);
    if (entityStatic* rack = GetModel(ROOM_MODEL_RACK))
    {
        LoadLight(list, ROOM_ITEM_RACK);
        rack->SetTransform(1, 1, 1, 0, 0, m_rackAngle, ROOM_RACK_POSITION[0], ROOM_RACK_POSITION[1],
                           ROOM_RACK_POSITION[2]);
        rack->Render(viewport);
    }
    DrawRack(viewport, list);
    entityStatic* cartridge = GetModel(ROOM_MODEL_CART);
    if (m_chosen && cartridge != nullptr)
    {
        // The cartridge in the console, under the light the carousel left.
        cartridge->SetTransform(CARTRIDGE_SCALE, CARTRIDGE_SCALE, CARTRIDGE_SCALE, 0.9f, 0, 0,
                                -50.0f, -200.0f, 100.0f);
        cartridge->RenderWithTexture(viewport, m_chosenLabel);
    }
    // The corkboard, score panel and radio follow the same rule as the unmarked models and vanish
    // in a rack close-up or behind the viewer.
    if (full)
    {
        LoadLight(list, ROOM_ITEM_CORKBOARD);
        m_corkboard.Render(viewport);
        LoadLight(list, ROOM_ITEM_NOTEBOOK);
        m_scorePanel.Render(viewport);
        LoadLight(list, ROOM_ITEM_RADIO);
        m_radioView.Render(viewport, m_radio,
                           m_focus == ROOM_ITEM_RADIO && InState(ROOM_FOCUS_MOVE | ROOM_CLOSE_UP));
    }
    // While the manual is awaited the viewer's animation is stepped here, from the drawing.
    if (InState(ROOM_WAIT_MANUAL))
        m_viewer.Animate(false);
    if (InState(ROOM_VIEWER_OPEN | ROOM_WAIT_COMMERCIAL_1 | ROOM_WAIT_MANUAL |
                ROOM_WAIT_COMMERCIAL_2 | ROOM_MANUAL_SHOWN))
        m_viewer.Render(viewport);
    list->RenderState(0, 1, RTCL_STATE_LIGHTING);
    // Drawn after the room and the viewer so that it covers both. Lighting has just been switched,
    // and the texturing state is changed only around this untextured quad.
    if (InState(ROOM_FADING_IN | ROOM_FADING_OUT))
    {
        list->RenderState(0, 1, RTCL_STATE_TEXTURING);
        list->RenderState(0, 0, 15);
        list->AlphaBlend(0, 1, 0, 1, 0, 1);
        list->SpriteList(&m_fadeSprite, RTVERTEX_SPRITE_RU, 1, 0);
        list->RenderState(0, 0, RTCL_STATE_TEXTURING);
    }
    // Comes after the fade, so the text is not dimmed by it.
    RenderStatusLine(viewport);
}

// Lets the host run the manual for one frame. When the host reports the end, or there is no host,
// it restores the viewer state; the room itself reappears with the next Render call, because this
// one returns right afterwards.
void MenuRoomScreen::RenderManual(PRTViewport* viewport)
{
    if (m_host != nullptr && m_host->UpdateManual(viewport, m_input))
        return;
    // The fade-out bit has to go together with the manual bit, or the room would come back with
    // both fades active.
    m_state &= ~(ROOM_MANUAL_SHOWN | ROOM_FADING_OUT);
    // ROOM_PICKED is set again so that the rack behind the viewer is drawn through DrawFrontShelf,
    // with the open box's cartridge missing from its slot.
    m_state |= ROOM_VIEWER_OPEN | ROOM_PICKED | ROOM_FADING_IN;
    StartOverlay("SelectGame", "ComeIn");
    StartOverlay("ItemHelp", "ComeIn");
    if (m_overlays != nullptr && m_overlays->IsRendered("BrowserHelp"))
        StartOverlay("BrowserHelp", "GoOut");
    m_viewer.ZoomOut();
}

void MenuRoomScreen::RenderShell(PRTCList* list)
{
    LoadLight(list, LIGHT_SHELL);
    PMatrix back;
    back.RotateX(PI / 2.0f);
    // The quad lies flat in x and y, so the quarter turn about x stands it up as the wall at y =
    // 500. The side wall stands at x = 1900, and the floor needs no turn, only its height of
    // -1100.
    back.Translate(100.0f, 500.0f, 100.0f);
    PMatrix side;
    side.RotateX(-PI / 2.0f);
    side.RotateZ(PI / 2.0f);
    side.Translate(1900.0f, -1490.0f, 100.0f);
    PMatrix floor;
    floor.Translate(100.0f, -1200.0f, -1100.0f);
    const struct
    {
        // A reference to one of the matrices above, which must stay alive until the loop is done.
        const PMatrix& matrix;
        u32 surface;
        u32 lightMap;
    } surfaces[3] = {
        {back, m_textures[TEXTURE_WALLPAPER], m_textures[TEXTURE_BACK_WALL_LIGHT]},
        {side, m_textures[TEXTURE_WALLPAPER], m_textures[TEXTURE_SIDE_WALL_LIGHT]},
        {floor, m_textures[TEXTURE_CARPET], m_textures[TEXTURE_FLOOR_LIGHT]},
    };
    for (const auto& s : surfaces)
    {
        list->LoadMat(s.matrix.m, RTCL_MATRIX_WORLD);
        list->AlphaBlend(2, 1, 0, 0, 0, 0);
        list->Texture(1, s.surface, nullptr);
        list->Quad(&kSurfaceQuad);
        // The light map multiplies what is there.
        list->AlphaBlend(1, 3, 0, 0, 0, 0);
        list->Texture(1, s.lightMap, nullptr);
        list->Quad(&kLightMapQuad);
    }
    list->Texture(1, m_textures[TEXTURE_BORDER], nullptr);
    list->AlphaBlend(2, 1, 0, 0, 0, 0);
    PMatrix strip;
    // Scaled to 4300 by 120 and centred at z = -1050, the strip spans -1110 to -990 and so reaches
    // just below the floor at -1100, leaving no gap. It sits at y = 495, five units in front of
    // the wall, so the two do not fight over depth.
    strip.SetScaling(4.3f, 0.3f, 1.0f);
    strip.RotateX(PI / 2.0f);
    strip.Translate(100.0f, 495.0f, -1050.0f);
    list->LoadMat(strip.m, RTCL_MATRIX_WORLD);
    list->Quad(&kBorderQuad);
    strip.SetScaling(4.3f, 0.3f, 1.0f);
    strip.RotateX(PI / 2.0f);
    strip.RotateZ(-PI / 2.0f);
    // Ten units inside the side wall, for the same reason as the strip on the back wall.
    strip.Translate(1900.0f - 10.0f, 0.0f, -1050.0f);
    list->LoadMat(strip.m, RTCL_MATRIX_WORLD);
    list->Quad(&kBorderQuad);
}

// Draws three of the rack's six faces, the front one and its two neighbours. The step counter says
// which shelf is in front, and the neighbours show the shelves next to it in the table.
void MenuRoomScreen::DrawRack(PRTViewport* viewport, PRTCList* list)
{
    list->RenderState(0, 0, RTCL_STATE_SPECULAR);
    LoadLight(list, LIGHT_RACK_CARTRIDGES);
    i32 front = 0;
    FacingShelf(m_rackStep, &m_facingShelf, &front);
    // Adding 5 steps one face back without going negative: with front 0 the faces are 5 before and
    // 1 after.
    const i32 before = (front + 5) % 6;
    const i32 after = (front + 1) % 6;
    const bool rackCloseUp = m_focus == ROOM_ITEM_RACK && InState(ROOM_CLOSE_UP);
    const bool turning = InState(ROOM_RACK_TURNING);
    // Slides and the picked light apply only when the rack stands still in a close-up with a
    // cartridge picked.
    const bool withPicks = !turning && rackCloseUp && InState(ROOM_PICKED);
    // Full art is asked for while the rack turns or is seen close up; otherwise the shelves use
    // ROOM_ART_SHOT.
    const bool nearArt = turning || rackCloseUp;
    for (i32 face = 0; face < 6; ++face)
    {
        i32 shelf = m_facingShelf;
        // The face before the front shows the next shelf and the face after it the previous one,
        // both wrapping. With shelf 0 in front, the face after it shows the last shelf.
        if (face == before)
            shelf = (m_facingShelf + 1) % static_cast<i32>(RACK_SHELF_COUNT);
        else if (face == after)
            shelf = (m_facingShelf + RACK_SHELF_COUNT - 1) % RACK_SHELF_COUNT;
        else if (face != front)
            continue;
        // While the viewer is open the picked cartridge is not drawn, and its slot stays empty.
        if (withPicks && face == front)
            DrawFrontShelf(viewport, list, FaceAngle(face), shelf, !InState(ROOM_VIEWER_OPEN));
        else
            DrawShelf(viewport, list, FaceAngle(face), shelf, nearArt);
    }
    list->RenderState(0, 1, RTCL_STATE_SPECULAR);
}

void MenuRoomScreen::DrawShelf(PRTViewport* viewport, PRTCList* list, f32 angle, i32 shelf,
                               bool nearArt)
{
    entityStatic* cartridge = GetModel(ROOM_MODEL_CART);
    if (cartridge == nullptr)
        return;
    // The face's angle gives a point on a circle of radius 100 around the rack's centre; the whole
    // stack shares that x and y.
    const f32 x = std::cos(angle) * RACK_RADIUS + ROOM_RACK_POSITION[0];
    const f32 y = std::sin(angle) * RACK_RADIUS + ROOM_RACK_POSITION[1];
    f32 z = SHELF_TOP;
    for (i32 cart : RackShelfTable[shelf].cartridge)
    {
        // A negative entry ends the shelf, so entries behind it are not looked at.
        if (cart < 0)
            break;
        const u32 art = m_host != nullptr
                            ? m_host->GetCartridgeArt(cart, nearArt ? ROOM_ART_FULL : ROOM_ART_SHOT)
                            : 0;
        // A cartridge without art is left out and takes no height.
        if (art == 0)
            continue;
        LoadLight(list, LIGHT_RACK_CARTRIDGES);
        // Turned a quarter turn beyond the face's angle, which sets the cartridge across the
        // radius instead of along it.
        cartridge->SetTransform(CARTRIDGE_SCALE, CARTRIDGE_SCALE, CARTRIDGE_SCALE, 0, 0,
                                angle + PI / 2.0f, x, y, z);
        cartridge->RenderWithTexture(viewport, art);
        z -= SHELF_STEP;
    }
}

// Unlike DrawShelf, places each cartridge by its slot number, so one without art leaves a gap and
// the others keep their heights. That keeps m_pickedSlot in line with what is seen.
void MenuRoomScreen::DrawFrontShelf(PRTViewport* viewport, PRTCList* list, f32 angle, i32 shelf,
                                    bool drawPicked)
{
    entityStatic* cartridge = GetModel(ROOM_MODEL_CART);
    if (cartridge == nullptr)
        return;
    const RackShelf& row = RackShelfTable[shelf];
    const f32 x = std::cos(angle) * RACK_RADIUS + ROOM_RACK_POSITION[0];
    // Goes by the row's count, not by the negative end mark, and never beyond the slots a row has.
    for (i32 slot = 0; slot < row.count && slot < static_cast<i32>(RACK_SHELF_SLOTS); ++slot)
    {
        const f32 z = SHELF_TOP - SHELF_STEP * static_cast<f32>(slot);
        const i32 cart = row.cartridge[slot];
        const u32 art = m_host != nullptr ? m_host->GetCartridgeArt(cart, ROOM_ART_FULL) : 0;
        const bool picked = slot == m_pickedSlot;
        f32 slide = RACK_RADIUS;
        if (picked)
            slide = m_pickedSlide;
        else if (slot == m_previousPickedSlot)
            slide = m_previousSlide;
        // The slide replaces the radius for y only, while x keeps RACK_RADIUS, so a cartridge
        // moves straight along y. Where the sine is -1, a slide of 130 puts it 30 units further
        // out than one at rest.
        const f32 y = std::sin(angle) * slide + ROOM_RACK_POSITION[1];
        LoadLight(list, picked ? LIGHT_PICKED : LIGHT_RACK_CARTRIDGES);
        if (art != 0 && (!picked || drawPicked))
        {
            cartridge->SetTransform(CARTRIDGE_SCALE, CARTRIDGE_SCALE, CARTRIDGE_SCALE, 0, 0,
                                    angle + PI / 2.0f, x, y, z);
            cartridge->RenderWithTexture(viewport, art);
        }
        // Render draws the cartridge in the console under the record loaded last, so the picked
        // light must not be left in place.
        if (picked)
            LoadLight(list, LIGHT_RACK_CARTRIDGES);
    }
}

// Composes the radio's scrolling line: blanks, the title if a tag has one, then the stream's name.
// Without a sound system it is just the blanks and a newline, 22 characters.
void MenuRoomScreen::BuildMarqueeText()
{
    // The leading blanks let the text scroll into view instead of starting at the left edge.
    std::string text(21, ' ');
    i32 tagCount = 0;
    char** tags = g_soundSystem != nullptr ? g_soundSystem->GetNetTags(tagCount) : nullptr;
    if (const char* title = FindStreamTitle(tags, tagCount))
    {
        // Title and name are each cut to 298 characters here; together they can still be too long,
        // which the check below handles.
        text.append(title, strnlen(title, MARQUEE_MAX));
        text += " - ";
    }
    if (const char* name = g_soundSystem != nullptr ? g_soundSystem->GetNetStreamName() : nullptr)
        text.append(name, strnlen(name, MARQUEE_MAX));
    text += '\n';
    // Up to 299 characters pass as they are. Anything longer is cut to 298 and gets its newline
    // back, so with the terminator the copy below never exceeds the 300 bytes of m_marquee.
    if (text.size() > MARQUEE_MAX + 1)
    {
        text.resize(MARQUEE_MAX);
        text += '\n';
    }
    std::memcpy(m_marquee, text.c_str(), text.size() + 1);
    m_marqueeLength = static_cast<i32>(text.size());
    m_marqueeScroll = 0.0f;
}

// Prints the radio's state or title in its close-up and the mode name in the television's. The
// font is shared, so the style is saved and restored around the radio text.
void MenuRoomScreen::RenderStatusLine(PRTViewport* viewport)
{
    if (m_font == nullptr)
        return;
    if (m_radio.IsOn() && m_focus == ROOM_ITEM_RADIO && InState(ROOM_CLOSE_UP))
    {
        const PRTFontStyle saved = m_font->m_style;
        m_font->m_style.red = 10;
        m_font->m_style.green = 220;
        m_font->m_style.blue = 10;
        // No sound system is treated like a failed open and shows the same message.
        const i32 state =
            g_soundSystem != nullptr ? g_soundSystem->GetNetStreamState() : RTNET_OPEN_FAILED;
        // The timer counts one unbroken idle spell; any other state starts it again.
        if (state != RTNET_IDLE)
            m_unavailableTimer = 0.0f;
        // Emptying the marquee when the stream is not ready forces a rebuild later, so a new
        // station does not show the title of the last one.
        if (state != RTNET_READY_TAGS && state != RTNET_PLAYING)
        {
            m_marqueeLength = 0;
            m_marqueeScroll = 0.0f;
        }
        const char* text = nullptr;
        bool marquee = false;
        switch (state)
        {
        case RTNET_IDLE:
            // The message waits until more than 1.4 has been added up, so a brief idle moment
            // while stations change shows nothing.
            m_unavailableTimer += RoomFrameTime();
            if (m_unavailableTimer > NOT_AVAILABLE_WAIT)
                text = STATION_NOT_AVAILABLE;
            break;
        case RTNET_BUFFERING:
            text = "CONNECTING...\n";
            break;
        case RTNET_READY:
            text = "BUFFERING... \n";
            break;
        case RTNET_READY_TAGS:
        case RTNET_PLAYING:
        {
            // Rounds to the nearest character: a scroll of 3.4 starts at character 3 and one of
            // 3.6 at character 4.
            const i32 at = static_cast<i32>(m_marqueeScroll + 0.5f);
            // Once the scroll has passed the end, the text is built again and so picks up changed
            // tags. That frame shows no title, because text stays null.
            if (m_marquee[0] != '\0' && at >= 0 && at < m_marqueeLength)
            {
                text = m_marquee + at;
                marquee = true;
            }
            else
                BuildMarqueeText();
            break;
        }
        case RTNET_OPEN_FAILED:
            text = STATION_NOT_AVAILABLE;
            break;
        case RTNET_CLOSE_FAILED:
            m_font->m_style.red = 200;
            m_font->m_style.green = 0;
            m_font->m_style.blue = 0;
            text = "DISCONNECTING...\n";
            break;
        default:
            break;
        }
        if (text != nullptr)
        {
            m_font->m_style.size = 16;
            // Leaves room for the newline and the terminator: 300 characters and these two fill
            // m_status. The added newline ends the line even where a scrolled text has lost none
            // of its own.
            const size_t length = strnlen(text, sizeof m_status - 2);
            std::memcpy(m_status, text, length);
            m_status[length] = '\n';
            m_status[length + 1] = '\0';
            i32 width = 0, height = 0;
            m_font->Measure(m_status, width, height);
            // Messages are centred on x = 320, so one 200 wide starts at 220. The marquee has a
            // fixed start, since centring would shift it as its remaining text gets shorter.
            i32 x = marquee ? 170 : 320 - width / 2;
            i32 y = 390;
            // Stream titles and names come from outside: laid out as they are, never as a
            // format.
            m_font->Layout(m_status, x, y, nullptr);
            PRTFont::FlushLines();
            m_font->Flush(viewport, 0, true);
        }
        m_font->m_style = saved;
    }
    // The layout area is set on every call and, unlike the style, not put back afterwards.
    m_font->m_layoutX = 0;
    m_font->m_layoutY = 40;
    m_font->m_layoutWidth = 640;
    m_font->m_layoutHeight = 480;
    g_textLayout.indentOn = 0;
    // Two separate tests, because InState with both bits would accept either one.
    if (m_focus == ROOM_ITEM_TV && InState(ROOM_CLOSE_UP) && InState(ROOM_ITEM_MODE))
    {
        i32 x = 200;
        i32 y = 420;
        // An empty string stands in for a missing host, and the call below does the same for a
        // null name, so Printf gets a string either way.
        const char* name = m_host != nullptr ? m_host->GetModeName(m_currentMode) : "";
        m_font->Printf(x, y, "Mode: %s\n", name != nullptr ? name : "");
    }
    // Runs even when no mode line was printed; the radio text has already been flushed in its own
    // colours above.
    PRTFont::FlushLines();
    m_font->Flush(viewport, 0, true);
}
