// The menu room's navigation: input moves the focus, enters and leaves items, turns the rack,
// picks a cartridge and opens its box; the focus moves carry the camera to an item.
#include "scene.h"

#include "inputactions.h"
#include "prtinputmanager.h"
#include "roomhost.h"
#include "roomsound.h"

#include <cmath>
#include <numbers>

namespace
{
// Turns one frame of input into changes of focus, room state, camera targets and rack picks.
// HandleInput reads the devices and calls StepFocus, ChangeItem or the focused item's own
// controls, and ChangeItem asks ActivateItem whether the item can be entered. They share the ROOM_
// bits in m_state: what one call sets there decides what the next may do. On the rack, TurnRack
// and PickCartridge choose a shelf and a slot, UpdatePick turns them into a cartridge and a
// position, and OpenGameBox hands both to the viewer, so UpdatePick has to run before it.
constexpr f32 PI = std::numbers::pi_v<f32>;
// The first frames ignore the pointer's X axis.
constexpr u32 POINTER_SETTLE_FRAMES = 60;
// Slides are distances from the rack's axis as UpdatePick uses them. On the front face y = 100 -
// slide, so a cartridge at rest is at y 0 and one fully out at y -60.
constexpr f32 SLIDE_IN = 100.0f;
constexpr f32 SLIDE_OUT = 160.0f;
constexpr f32 VIEWER_AMBIENT = 0.2f;
constexpr f32 VIEWER_DIFFUSE = 1.0f;
constexpr f32 VIEWER_DIRECTION[3] = {0.2f, -1.0f, 0.5f};

// f is the share of a: 1 gives a, 0 gives b. With f = 0.25, a.x = 100 and b.x = 20 the result is
// 25 + 15 = 40.
PVec3 Blend(const PVec3& a, const PVec3& b, f32 f)
{
    return PVec3{a.x * f + b.x * (1.0f - f), a.y * f + b.y * (1.0f - f),
                 a.z * f + b.z * (1.0f - f)};
}
} // namespace

// The step is signed and unbounded; the results are s modulo 9 and 5 - s modulo 6, in 0..8 and
// 0..5. The periods differ, so six steps bring back the same face with another shelf: step 0 gives
// shelf 0 on face 5, step 6 gives shelf 6 on face 5.
void MenuRoomScreen::FacingShelf(i32 s, i32* shelf, i32* frontFace)
{
    if (s >= 0)
    {
        *shelf = s % 9;
        *frontFace = 5 - s % 6;
    }
    else
    {
        // The % operator keeps the sign of its left side, so negative steps are worked out on n =
        // -s. Step -1 gives shelf 8 on face 0. Step -9 gives (9 - 0) % 9 = 0, where the outer % 9
        // stops the shelf from becoming 9.
        const i32 n = -s;
        *shelf = (9 - n % 9) % 9;
        // A multiple of six gives -1 here, which wraps to face 5, the face of step 0.
        const i32 face = n % 6 - 1;
        *frontFace = face < 0 ? 5 : face;
    }
}

void MenuRoomScreen::SetFocusLightTargets(f32 ambient, f32 diffuse)
{
    m_focusAmbientTarget = ambient;
    m_focusDiffuseTarget = diffuse;
}

// Works in three stages: focus steps, entering or leaving, then the focused item's controls. Each
// stage tests m_state afresh, so RIGHT and FIRE in one frame first move the focus and then enter
// the newly focused item.
void MenuRoomScreen::HandleInput()
{
    if (m_input == nullptr)
        return;
    u32 pressed = m_input->GetPressed(m_menuDevice);
    const u32 held = m_input->GetButtons(m_menuDevice);
    if (m_host != nullptr && m_host->IsInputBlocked())
        return;
    f32 axisX = 0.0f;
    // The pointer's axis counts only while one of its buttons is down; otherwise it stays 0 and
    // turns no knob.
    if (m_input->GetButtons(m_pointerDevice) != 0)
        axisX = m_input->GetAxisX(m_pointerDevice, 0);
    if (RoomFrameCount() < POINTER_SETTLE_FRAMES)
        axisX = 0.0f;
    // The four queries add directions to pressed but not to held. The radio's knob branches test
    // held first, so there a queried direction alone does nothing.
    const u32 extra[4] = {INPUT_LEFT, INPUT_RIGHT, INPUT_UP, INPUT_DOWN};
    const bool queries[4] = {m_input->Query14(m_menuDevice, 1), m_input->Query15(m_menuDevice, 1),
                             m_input->Query16(m_menuDevice, 1), m_input->Query17(m_menuDevice, 1)};
    for (u32 i = 0; i < 4; ++i)
        if (queries[i])
            pressed |= extra[i];
    auto isPressed = [pressed](u32 action) { return (pressed & action) != 0; };
    auto isHeld = [held](u32 action) { return (held & action) != 0; };

    if (!InState(ROOM_CLOSE_UP))
    {
        if (isPressed(INPUT_RIGHT))
        {
            RoomPlaySample(ROOM_SAMPLE_FOCUS_STEPPED);
            StepFocus(+1);
        }
        else if (isPressed(INPUT_LEFT))
        {
            RoomPlaySample(ROOM_SAMPLE_FOCUS_STEPPED);
            StepFocus(-1);
        }
    }
    if (!InState(ROOM_FADING_IN | ROOM_TRANSIT | ROOM_FADING_OUT))
    {
        // In close-up FIRE still reaches ChangeItem(+1), which returns at once and leaves the
        // press to the item's controls below. Leaving waits for the rack to stop, because
        // PickCartridge(2), which puts the cartridge back, does nothing while the rack turns.
        if (isPressed(INPUT_FIRE))
            ChangeItem(+1);
        else if (isPressed(INPUT_BACK) && !InState(ROOM_RACK_TURNING))
            ChangeItem(-1);
    }
    // Testing ROOM_TRANSIT as well keeps one press from acting twice: the FIRE that has just
    // entered the TV set both bits, and without this test it would go on to the TV's own FIRE
    // below.
    if (!InState(ROOM_CLOSE_UP) || InState(ROOM_TRANSIT))
        return;
    switch (m_focus)
    {
    case ROOM_ITEM_RADIO:
        if (isPressed(INPUT_FIRE))
            m_radio.TogglePower();
        else if (isPressed(INPUT_DOWN))
        {
            m_radio.StepKnob(+1);
            RoomPlaySample(ROOM_SAMPLE_LEFT);
        }
        else if (isPressed(INPUT_UP))
        {
            m_radio.StepKnob(-1);
            RoomPlaySample(ROOM_SAMPLE_LEFT);
        }
        else if (isHeld(INPUT_RIGHT) || axisX > 0.0f)
        {
            // On the tuner a fresh press makes one Tune step. Later frames with the key still
            // held, the pointer axis and the other knobs go through KnobUp instead.
            if (isPressed(INPUT_RIGHT) && m_radio.SelectedKnob() == Radio::KNOB_TUNER)
                m_radio.Tune(+1);
            else
                m_radio.KnobUp();
        }
        else if (isHeld(INPUT_LEFT) || axisX < 0.0f)
        {
            if (isPressed(INPUT_LEFT) && m_radio.SelectedKnob() == Radio::KNOB_TUNER)
                m_radio.Tune(-1);
            else
                m_radio.KnobDown();
        }
        break;
    case ROOM_ITEM_TV:
        if (!InState(ROOM_ITEM_MODE))
            break;
        if (isPressed(INPUT_LEFT))
            StepVisualization(+1);
        else if (isPressed(INPUT_RIGHT))
            StepVisualization(-1);
        if (isPressed(INPUT_FIRE) && !InState(ROOM_FOCUS_MOVE))
            ChangeItem(2);
        break;
    case ROOM_ITEM_CORKBOARD:
        if (isPressed(INPUT_RIGHT))
            m_corkboard.StepPatch(+1);
        if (isPressed(INPUT_LEFT))
            m_corkboard.StepPatch(-1);
        break;
    case ROOM_ITEM_RACK:
        if (isPressed(INPUT_RIGHT))
            TurnRack(+1);
        if (isPressed(INPUT_LEFT))
            TurnRack(-1);
        if (isPressed(INPUT_DOWN))
            PickCartridge(+1);
        if (isPressed(INPUT_UP))
            PickCartridge(-1);
        if (InState(ROOM_PICKED) && isPressed(INPUT_FIRE))
        {
            // The slide and the rack angle may have moved since the pick, so the position is
            // worked out again just before the box opens from it.
            UpdatePick();
            OpenGameBox();
        }
        break;
    default:
        break;
    }
}

// Moves the focus in the overview only; the eye goes to the overview point while the look-at point
// pans from the old item to the new one.
void MenuRoomScreen::StepFocus(i32 direction)
{
    if (InState(ROOM_CLOSE_UP | ROOM_TRANSIT))
        return;
    const i32 old = m_focus;
    // Adding the count keeps the left side of % from going negative: from item 0 a step of -1
    // gives ROOM_ITEM_COUNT - 1.
    m_focus = (m_focus + direction + ROOM_ITEM_COUNT) % ROOM_ITEM_COUNT;
    m_eyeTarget = RoomCameraPoints::overviewEye;
    // The pan starts at the old item's point, so a step taken during a pan does not continue from
    // where the look-at point had got to.
    m_lookAt = RoomCameraPoints::lookAt[old];
    m_lookAtTarget = RoomCameraPoints::lookAt[m_focus];
    m_state |= ROOM_LOOK_PAN;
}

// A direction of +1 enters the focused item from the overview, -1 leaves a close-up, and 2 goes on
// from the TV's close-up to its play view.
void MenuRoomScreen::ChangeItem(i32 direction)
{
    if (InState(ROOM_TRANSIT))
        return;
    // Recorded before the checks below, so it also holds a request that is then dropped, such as
    // +1 in close-up.
    m_lastChange = direction;
    if (direction == +1)
    {
        if (InState(ROOM_CLOSE_UP))
            return;
        // Has to come before ActivateItem, which sets both targets back to 1 when it refuses the
        // item.
        SetFocusLightTargets(0.25f, 0.5f);
        // Used only if ActivateItem returns true; otherwise the item was refused or its Focus
        // method has already set the camera targets, which must not be overwritten.
        const PVec3 eye =
            m_focus == ROOM_ITEM_RACK
                ? RoomCameraPoints::rackEntryEye
                : Blend(RoomCameraPoints::closeUp[m_focus], RoomCameraPoints::overviewEye,
                        RoomCameraPoints::closeUpFactor[m_focus]);
        if (ActivateItem())
        {
            m_eyeTarget = eye;
            m_lookAtTarget = RoomCameraPoints::closeUp[m_focus];
            m_state |= ROOM_TRANSIT;
        }
        RoomPlaySample(ROOM_SAMPLE_ENTERED);
    }
    else if (direction == -1)
    {
        if (!InState(ROOM_CLOSE_UP))
            return;
        m_eyeTarget = RoomCameraPoints::overviewEye;
        m_lookAtTarget = RoomCameraPoints::lookAt[m_focus];
        m_state &= ~ROOM_CLOSE_UP;
        m_state |= ROOM_TRANSIT;
        SetFocusLightTargets(1.0f, 1.0f);
        switch (m_focus)
        {
        case ROOM_ITEM_RACK:
            // Slides the picked cartridge back in. The call sets ROOM_PICKED again, so the bit can
            // be cleared only after this switch.
            PickCartridge(2);
            StartOverlay("ItemHelp", "GoOut");
            break;
        case ROOM_ITEM_TV:
            StartOverlay("ItemHelp", "GoOut");
            break;
        case ROOM_ITEM_RADIO:
            m_radio.SetHighlight(false);
            m_radio.ClearKnobSelection();
            break;
        case ROOM_ITEM_CORKBOARD:
            m_corkboard.SetZoom(false);
            break;
        default:
            break;
        }
        m_state &= ~ROOM_PICKED;
        RoomPlaySample(ROOM_SAMPLE_LEFT);
    }
    else if (direction == 2)
    {
        if (ActivateItem())
        {
            m_eyeTarget = RoomCameraPoints::tvPlayEye;
            m_lookAtTarget = RoomCameraPoints::closeUp[m_focus];
            m_state |= ROOM_TRANSIT | ROOM_CLOSE_UP;
        }
        RoomPlaySample(ROOM_SAMPLE_ENTERED);
    }
}

// True tells ChangeItem to set the camera targets and start the transit. False means that the item
// was refused or that a Focus method has already aimed the camera.
bool MenuRoomScreen::ActivateItem()
{
    auto fadeOut = [this]
    {
        m_state &= ~ROOM_FADING_IN;
        m_state |= ROOM_FADING_OUT;
    };
    auto refuse = [this]
    {
        SetFocusLightTargets(1.0f, 1.0f);
        RoomPlaySample(ROOM_SAMPLE_REFUSED);
    };
    switch (m_focus)
    {
    case ROOM_ITEM_CONSOLE:
        if (!m_chosen)
        {
            refuse();
            return false;
        }
        fadeOut();
        return true;
    case ROOM_ITEM_TV:
        // The TV is entered in two steps: the first FIRE, from the overview, moves to its close-up
        // through FocusTv, and the second, from the close-up, fades out. Without m_chosen the
        // first is refused.
        if (!m_chosen)
        {
            if (!InState(ROOM_CLOSE_UP))
                refuse();
            return false;
        }
        if (!InState(ROOM_CLOSE_UP))
        {
            FocusTv();
            StartOverlay("ItemHelp", "ComeIn");
            return false;
        }
        fadeOut();
        StartOverlay("ItemHelp", "GoOut");
        return true;
    case ROOM_ITEM_CORKBOARD:
        FocusCorkboard();
        return false;
    case ROOM_ITEM_RADIO:
        FocusRadio();
        return false;
    case ROOM_ITEM_RACK:
        StartOverlay("ItemHelp", "ComeIn");
        return true;
    case ROOM_ITEM_NOTEBOOK:
        FocusNotebook();
        return false;
    case ROOM_ITEM_CREDITS:
        fadeOut();
        return true;
    default:
        return false;
    }
}

// Sets m_focus itself, so it does not depend on StepFocus having reached the TV. It looks at the
// TV's overview point; ChangeItem(2) later moves on to the close-up point.
void MenuRoomScreen::FocusTv()
{
    m_focus = ROOM_ITEM_TV;
    m_eyeTarget = RoomCameraPoints::tvEye;
    m_lookAtTarget = RoomCameraPoints::lookAt[ROOM_ITEM_TV];
    m_state &= ~ROOM_PICKED;
    m_state |= ROOM_FOCUS_MOVE | ROOM_CLOSE_UP | ROOM_TRANSIT;
}

// The zoom switched on here stays until ChangeItem(-1) switches it off.
void MenuRoomScreen::FocusCorkboard()
{
    m_focus = ROOM_ITEM_CORKBOARD;
    m_eyeTarget = RoomCameraPoints::corkboardEye;
    m_lookAtTarget = RoomCameraPoints::closeUp[ROOM_ITEM_CORKBOARD];
    m_corkboard.SetZoom(true);
    m_state &= ~ROOM_PICKED;
    m_state |= ROOM_FOCUS_MOVE | ROOM_CLOSE_UP | ROOM_TRANSIT;
}

void MenuRoomScreen::FocusNotebook()
{
    m_focus = ROOM_ITEM_NOTEBOOK;
    m_eyeTarget = RoomCameraPoints::notebookEye;
    m_lookAtTarget = RoomCameraPoints::closeUp[ROOM_ITEM_NOTEBOOK];
    m_state &= ~ROOM_PICKED;
    m_state |= ROOM_FOCUS_MOVE | ROOM_CLOSE_UP | ROOM_TRANSIT;
}

void MenuRoomScreen::FocusRadio()
{
    m_focus = ROOM_ITEM_RADIO;
    m_eyeTarget = RoomCameraPoints::radioEye;
    m_lookAtTarget = RoomCameraPoints::radioLookAt;
    m_radio.SetHighlight(true);
    m_state &= ~ROOM_PICKED;
    m_state |= ROOM_FOCUS_MOVE;
}

// Requests made during a turn are dropped, not queued, so the step and the target angle stay one
// face apart at most per turn.
void MenuRoomScreen::TurnRack(i32 direction)
{
    if (InState(ROOM_RACK_TURNING | ROOM_TRANSIT))
        return;
    m_rackStep += direction;
    // Taken from the whole step count rather than added to the last angle, so rounding does not
    // build up. Step 2 gives 2 x PI / 3, or 120 degrees.
    m_rackTargetAngle = static_cast<f32>(m_rackStep) * PI / 3.0f;
    i32 face = 0;
    FacingShelf(m_rackStep, &m_facingShelf, &face);
    m_state &= ~ROOM_PICKED;
    // With no slot picked, the next PickCartridge starts at slot 0 of the new shelf.
    m_pickedSlot = -1;
    m_state |= ROOM_RACK_TURNING;
    RoomPlaySample(ROOM_SAMPLE_RACK_TURNED);
}

// With no slot picked, either direction takes slot 0. After that +1 and -1 step through the shelf,
// and 2 slides the cartridge back in while keeping its slot.
void MenuRoomScreen::PickCartridge(i32 direction)
{
    if (InState(ROOM_RACK_TURNING))
        return;
    const i32 count = RackShelfTable[m_facingShelf].count;
    if (m_pickedSlot < 0)
    {
        m_pickedSlot = 0;
        m_previousPickedSlot = -1;
        if (count <= 0)
        {
            RoomPlaySample(ROOM_SAMPLE_REFUSED);
            return;
        }
        m_pickedSlide = SLIDE_IN;
        m_pickedSlideTarget = SLIDE_OUT;
        m_previousSlide = SLIDE_IN;
        m_previousSlideTarget = SLIDE_IN;
    }
    else if (direction == 2)
    {
        m_pickedSlide = m_pickedSlideTarget = SLIDE_IN;
        m_previousSlide = m_previousSlideTarget = SLIDE_IN;
    }
    else
    {
        // The old cartridge slides in from 160 to 100 while the new one slides out from 100 to
        // 160. The slot wraps at both ends: with 4 cartridges, 3 + 1 gives 0 and 0 - 1 gives 3.
        m_previousPickedSlot = m_pickedSlot;
        m_pickedSlot += direction;
        if (m_pickedSlot < 0)
            m_pickedSlot = count - 1;
        else if (m_pickedSlot >= count)
            m_pickedSlot = 0;
        m_pickedSlide = SLIDE_IN;
        m_pickedSlideTarget = SLIDE_OUT;
        m_previousSlide = SLIDE_OUT;
        m_previousSlideTarget = SLIDE_IN;
    }
    m_state |= ROOM_PICKED | ROOM_SLIDING;
    RoomPlaySample(ROOM_SAMPLE_LEFT);
    UpdatePick();
}

void MenuRoomScreen::UpdatePick()
{
    i32 face = 0;
    FacingShelf(m_rackStep, &m_facingShelf, &face);
    const RackShelf& shelf = RackShelfTable[m_facingShelf];
    // Keeps the cartridge lookup within the shelf; on return the last cartridge and position stay
    // as they were.
    if (!InState(ROOM_PICKED) || m_pickedSlot < 0 || m_pickedSlot >= shelf.count)
        return;
    const f32 angle = FaceAngle(face);
    m_selectedCartridge = shelf.cartridge[m_pickedSlot];
    // With the rack at rest the front face is at 270 degrees, so x is -700 and the slide acts
    // along y alone. Slots are 31 apart downwards in z: slot 2 is at 320 - 62 = 258.
    m_pickedPosition[0] = std::cos(angle) * 100.0f - 700.0f;
    m_pickedPosition[1] = std::sin(angle) * m_pickedSlide + 100.0f;
    m_pickedPosition[2] = 320.0f - 31.0f * static_cast<f32>(m_pickedSlot);
}

// Follows the rack's current angle, not its target, so a position moves with a turning rack. At
// rest on step 1 the front face is 4: 60 - 30 + 240 = 270 degrees.
f32 MenuRoomScreen::FaceAngle(i32 face) const
{
    return m_rackAngle - PI / 6.0f + static_cast<f32>(face) * PI / 3.0f;
}

// Relies on the position and cartridge that UpdatePick stored last.
void MenuRoomScreen::OpenGameBox()
{
    if (m_pickedSlot == -1 || (m_host != nullptr && m_host->IsPackagePending()))
    {
        RoomPlaySample(ROOM_SAMPLE_REFUSED);
        return;
    }
    m_viewer.Open(m_pickedPosition[0], m_pickedPosition[1], m_pickedPosition[2], 0,
                  m_selectedCartridge, VIEWER_AMBIENT, VIEWER_DIFFUSE, VIEWER_DIRECTION);
    m_state |= ROOM_VIEWER_OPEN;
    RoomPlaySample(ROOM_SAMPLE_BOX_OPENED);
}
