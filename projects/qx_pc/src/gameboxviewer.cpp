// The game-box viewer.
#include "gameboxviewer.h"

#include "inputactions.h"
#include "pmatrix.h"
#include "pnumeric.h"
#include "progressrecord.h"
#include "prtclist.h"
#include "prtclops.h"
#include "prtentitystatic.h"
#include "prtinputmanager.h"
#include "prtresource.h"
#include "prtshader.h"
#include "prttexture.h"
#include "prtviewport.h"
#include "roomhost.h"
#include "roomlight.h"
#include "roomshader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Flies a picked cartridge from its place to the viewing anchor and lets the player step through
// the views of its package. Open sets the start, the targets and STATE_OPENING; after that
// Animate, called once a frame, takes input while STATE_OPEN is set, eases positions towards their
// targets and turns each arrival into a state change or a result. A view change uses two
// positions, m_position for the entering view and m_leaving for the one going out, and Render
// draws both. SetModels has to come before Open, which copies the anchor it stores.
constexpr f32 HALF_PI = std::numbers::pi_v<f32> / 2.0f;
constexpr f32 ARRIVED = 0.1f;
// Where objects enter from and leave to beside the anchor.
constexpr f32 SIDE = 300.0f;
constexpr f32 POINTER_TURN = 0.16f;
constexpr i32 MENU_DEVICE = 0;
constexpr i32 POINTER_DEVICE = 1;

void Set(f32* out, f32 x, f32 y, f32 z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void Copy(f32* out, const f32* in)
{
    Set(out, in[0], in[1], in[2]);
}

void Ease(f32* value, const f32* target, f32 t)
{
    // Each call covers part of the remaining gap, so motion slows near the target and may never
    // land on it exactly; Arrived therefore tests a distance.
    for (u32 i = 0; i < 3; ++i)
        value[i] = Lerp(t, target[i], value[i]);
}

bool Arrived(const f32* value, const f32* target)
{
    const f32 dx = value[0] - target[0];
    const f32 dy = value[1] - target[1];
    const f32 dz = value[2] - target[2];
    // Straight-line distance over all three axes: 0.05 off on each gives about 0.087 and counts as
    // arrived, 0.06 on each gives about 0.104 and does not.
    return std::sqrt(dx * dx + dy * dy + dz * dz) < ARRIVED;
}

i32 WrapView(i32 view)
{
    // Makes the views a ring: stepping left from 0 gives -1 and wraps to 4, stepping right from 4
    // gives 5 and wraps to 0.
    if (view < 0)
        return GameBoxViewer::VIEW_COUNT - 1;
    if (view >= GameBoxViewer::VIEW_COUNT)
        return 0;
    return view;
}

PRTTexture* TextureOf(u32 handle)
{
    if (handle == 0 || g_textureManager == nullptr)
        return nullptr;
    // The cast gives null when the handle names a resource of another type, so callers see the
    // same answer as for no picture.
    return dynamic_cast<PRTTexture*>(g_textureManager->Get(handle));
}

void SetShaderPicture(PRTShader* shader, u32 handle)
{
    if (shader != nullptr && shader->stages != nullptr && shader->stageCount > 0)
        shader->stages[0].units[0].texture = TextureOf(handle);
}
} // namespace

GameBoxViewer::GameBoxViewer()
    : m_coverQuad(RoomQuad::Make(-50.0f, -50.0f, 100.0f, 100.0f, 0, 0, 1, 1))
{
}

void GameBoxViewer::SetModels(f32 x, f32 y, f32 z, entityStatic* tvIcon, entityStatic* box,
                              entityStatic* cartridge, RoomLight* light)
{
    Set(m_rest, x, y, z);
    m_tvIcon = tvIcon;
    m_box = box;
    m_cartridge = cartridge;
    m_light = light;
    // Forgets the loaded package, so the next LoadCartridgeInfo fetches the textures again instead
    // of taking its short path.
    m_loadedCartridge = NO_CARTRIDGE;
}

bool GameBoxViewer::Open(f32 x, f32 y, f32 z, u32 /*unused*/, i32 cartridge, f32 ambient,
                         f32 diffuse, const f32* direction)
{
    Set(m_position, x, y, z);
    // Kept as the place to fly back to when the player closes the viewer; m_position itself moves
    // every frame.
    Copy(m_start, m_position);
    Set(m_rotation, 0, 0, 0);
    Copy(m_target, m_rest);
    Set(m_rotationTarget, -0.9f, 0.0f, 0.2f);
    // Assigned whole, not merged, so no motion left from an earlier visit carries on.
    m_state = STATE_OPENING;
    m_openedCartridge = cartridge;
    m_fullTexture = m_host != nullptr ? m_host->GetCartridgeArt(cartridge, ROOM_ART_FULL) : 0;
    m_view = VIEW_CARTRIDGE;
    m_previousView = VIEW_NONE;
    m_ambient = ambient;
    m_diffuse = diffuse;
    // A null direction keeps the one from the previous Open.
    if (direction != nullptr)
        Copy(m_lightDirection, direction);
    if (m_light != nullptr)
    {
        m_light->SetAmbient(ambient, ambient, ambient, ambient);
        m_light->SetDiffuse(diffuse, diffuse, diffuse, 0.0f);
        m_light->SetDirection(m_lightDirection[0], m_lightDirection[1], m_lightDirection[2]);
    }
    // Only selects the package. Its textures and available views are read by LoadCartridgeInfo
    // when the flight ends, and input stays off until then.
    if (m_host != nullptr)
        m_host->SelectPackage(cartridge);
    m_packageOpened = 1;
    m_result = RESULT_NONE;
    return true;
}

i32 GameBoxViewer::Animate(bool withInput)
{
    // Cleared on each call, so a result is reported for one frame only and the caller must act on
    // it then.
    m_result = RESULT_NONE;
    // Runs before the motion steps, so a press starts moving things in the same frame. Starting a
    // motion clears STATE_OPEN, which shuts input off until that motion ends.
    if (withInput && (m_state & STATE_OPEN) != 0 && m_input != nullptr)
        HandleInput();
    if ((m_state & STATE_OPENING) != 0)
    {
        Ease(m_position, m_target, 0.2f);
        Ease(m_rotation, m_rotationTarget, 0.1f);
        if (Arrived(m_position, m_target))
        {
            // Done before STATE_OPEN is set, so the first input already finds the right views
            // available.
            LoadCartridgeInfo();
            m_state = (m_state & ~STATE_OPENING) | STATE_OPEN;
        }
    }
    if ((m_state & (STATE_MOVING_IN | STATE_MOVING_BACK)) != 0)
    {
        Ease(m_position, m_target, 0.2f * 0.3f);
        if (Arrived(m_position, m_target))
            m_state = (m_state & ~(STATE_MOVING_IN | STATE_MOVING_BACK)) | STATE_OPEN;
    }
    if ((m_state & STATE_CLOSING) != 0)
    {
        // Z is eased with a different factor from x and y, which bends the path back to the start;
        // Arrived still waits for all three axes.
        m_position[0] = Lerp(0.2f, m_target[0], m_position[0]);
        m_position[1] = Lerp(0.2f, m_target[1], m_position[1]);
        m_position[2] = Lerp(0.8f, m_target[2], m_position[2]);
        Ease(m_rotation, m_rotationTarget, 0.3f);
        if (Arrived(m_position, m_target))
        {
            m_state = (m_state & ~STATE_CLOSING) | STATE_OPEN;
            m_result = RESULT_CLOSED;
        }
    }
    if ((m_state & STATE_CHANGING) != 0)
    {
        Ease(m_position, m_target, 0.25f);
        Ease(m_leaving, m_leavingTarget, 0.25f);
        Ease(m_rotation, m_rotationTarget, 0.1f);
        // Only the entering view is tested. Clearing m_previousView then stops Render from drawing
        // the one that left.
        if (Arrived(m_position, m_target))
        {
            m_state = (m_state & ~STATE_CHANGING) | STATE_OPEN;
            m_previousView = VIEW_NONE;
        }
    }
    if ((m_state & STATE_TAKING) != 0)
    {
        // Only m_leaving moves here: ActivateView has made the cartridge the previous view and
        // left no current one.
        Ease(m_leaving, m_leavingTarget, 0.25f);
        if (Arrived(m_leaving, m_leavingTarget))
        {
            m_result = RESULT_TAKEN;
            m_state = STATE_OPEN;
        }
    }
    return m_result;
}

void GameBoxViewer::HandleInput()
{
    u32 pressed = m_input->GetPressed(MENU_DEVICE);
    const u32 held = m_input->GetButtons(MENU_DEVICE);
    // Folded into the pressed bits, so these two queries step the views through the same code as
    // the buttons.
    if (m_input->Query14(MENU_DEVICE, 1))
        pressed |= INPUT_LEFT;
    if (m_input->Query15(MENU_DEVICE, 1))
        pressed |= INPUT_RIGHT;

    if ((pressed & INPUT_BACK) != 0 && (m_state & STATE_CLOSING) == 0)
    {
        Copy(m_target, m_start);
        Set(m_rotationTarget, 0, 0, 0);
        // With STATE_CLOSING set and STATE_OPEN gone, a fire or a left or right press in the same
        // frame can neither take the cartridge nor change the view.
        m_state = (m_state & ~STATE_OPEN) | STATE_CLOSING;
        if (m_view != VIEW_CARTRIDGE)
        {
            // The cartridge rises back into its slot from below.
            m_view = VIEW_CARTRIDGE;
            Set(m_position, m_start[0], m_start[1], m_start[2] - 100.0f);
        }
    }
    if ((pressed & INPUT_FIRE) != 0)
        ActivateView();
    if (m_input->GetButtons(POINTER_DEVICE) != 0)
    {
        m_rotation[2] += POINTER_TURN * m_input->GetAxisX(POINTER_DEVICE, 0);
        m_rotation[0] -= POINTER_TURN * m_input->GetAxisY(POINTER_DEVICE, 0);
    }
    else if (m_view == VIEW_BOX)
    {
        auto move = [this](f32 dx, f32 dy, f32 dz)
        {
            m_position[0] += dx;
            m_position[1] += dy;
            m_position[2] += dz;
            // A step that would leave the allowed y range is undone on all three axes, so the box
            // stops instead of sliding along the edge. With the anchor at y 0 and the box at 98, a
            // step of +5 gives 103, above 100, and the box stays at 98.
            if (m_position[1] > m_rest[1] + 100.0f || m_position[1] < m_rest[1] - 30.0f)
            {
                m_position[0] -= dx;
                m_position[1] -= dy;
                m_position[2] -= dz;
            }
        };
        // Uses the held buttons, so the box keeps moving every frame until the button is released.
        if ((held & INPUT_DOWN) != 0)
            move(1.0f, 5.0f, -1.0f);
        if ((held & INPUT_UP) != 0)
            move(-1.0f, -5.0f, 1.0f);
    }
    if ((pressed & INPUT_LEFT) != 0)
        StepView(-1);
    if ((pressed & INPUT_RIGHT) != 0)
        StepView(+1);
    if (m_view == VIEW_CARTRIDGE)
    {
        // Applied after the pointer has turned the model, and only in the cartridge view; the box
        // can be turned all the way round.
        m_rotation[0] = std::clamp(m_rotation[0], -1.0f, 1.0f);
        m_rotation[2] = std::clamp(m_rotation[2], -1.0f, 1.0f);
    }
}

void GameBoxViewer::ActivateView()
{
    // Taking is reported late: the view becomes VIEW_NONE, the switch below matches nothing, and
    // Animate gives RESULT_TAKEN once the cartridge has flown off to the side. The other views set
    // their result at once.
    if (m_view == VIEW_CARTRIDGE && (m_state & STATE_OPEN) != 0)
    {
        Copy(m_leaving, m_position);
        Set(m_leavingTarget, m_rest[0] + SIDE, m_rest[1], m_rest[2]);
        m_previousView = VIEW_CARTRIDGE;
        m_view = VIEW_NONE;
        m_state = (m_state & ~STATE_OPEN) | STATE_TAKING;
    }
    switch (m_view)
    {
    case VIEW_COMMERCIAL_1:
        m_result = RESULT_COMMERCIAL_1;
        break;
    case VIEW_COMMERCIAL_2:
        m_result = RESULT_COMMERCIAL_2;
        break;
    case VIEW_COVER:
        m_result = RESULT_MANUAL;
        break;
    default:
        break;
    }
}

void GameBoxViewer::StepView(i32 direction)
{
    if ((m_state & STATE_CLOSING) != 0)
        return;
    i32 view = WrapView(m_view + direction);
    // Skips views the package does not have. With only the cartridge and box available, a step
    // right from 0 passes 1 and stops at 2. If the current view is the only one, the search comes
    // round to it and it slides out and in again. The limit of five ends the loop when nothing is
    // available.
    for (u32 tries = 0; tries < 5 && !IsAvailable(view); ++tries)
        view = WrapView(view + direction);
    // The old view leaves on one side while the new one enters from the other: for +1 the old goes
    // to x + 300 and the new starts at x - 300.
    const f32 side = direction > 0 ? SIDE : -SIDE;
    Copy(m_leaving, m_position);
    Set(m_leavingTarget, m_rest[0] + side, m_rest[1], m_rest[2]);
    Set(m_position, m_rest[0] - side, m_rest[1], m_rest[2]);
    Copy(m_target, m_rest);
    m_previousView = m_view;
    m_view = view;
    m_state = (m_state & ~STATE_OPEN) | STATE_CHANGING;
    if (view == VIEW_BOX)
        Set(m_rotationTarget, 0.9f, 0.0f, -0.2f);
    else
        Set(m_rotationTarget, -0.9f, 0.0f, 0.2f);
}

void GameBoxViewer::ZoomIn()
{
    // Measured from the present position, not from the anchor, so a box the player has moved is
    // approached from where it is. ZoomOut goes back to the anchor instead, which drops that
    // offset.
    Set(m_target, m_position[0] - 20.0f, m_position[1] - 200.0f, m_position[2] + 20.0f);
    m_state = (m_state & ~STATE_OPEN) | STATE_MOVING_IN;
}

void GameBoxViewer::ZoomOut()
{
    Copy(m_target, m_rest);
    m_state = (m_state & ~(STATE_OPEN | STATE_MOVING_IN)) | STATE_MOVING_BACK;
}

void GameBoxViewer::LoadCartridgeInfo()
{
    if (m_host == nullptr)
        return;
    // Same package as last time: the textures are kept, but progress may have changed and Open may
    // have been given another cartridge, so the views that depend on these are worked out again.
    if (m_host->GetPackageCartridge() == m_loadedCartridge)
    {
        RefreshProgressViews();
        return;
    }
    if (m_packageOpened == 0)
    {
        m_packageOpened = 1;
        m_host->ReopenPending();
    }
    m_loadedCartridge = m_host->GetPackageCartridge();
    m_host->GetBoxTextures(&m_boxFront, &m_boxBack);
    m_cover = m_host->GetCoverTexture();
    m_available[VIEW_CARTRIDGE] = m_host->HasRom();
    RefreshProgressViews();
}

void GameBoxViewer::RefreshProgressViews()
{
    // A cartridge without a package of its own leaves the previous one current: its box, its
    // manual and its commercials are not this cartridge's.
    const bool own = m_loadedCartridge == m_openedCartridge;
    // If Open was given 12 while package 7 stayed current, the cover, the box and, through
    // inRecord below, the commercials and patches are all switched off.
    if (!own)
    {
        m_available[VIEW_COVER] = 0;
        m_available[VIEW_BOX] = 0;
    }
    else
    {
        m_available[VIEW_COVER] = m_host->HasManual();
        m_available[VIEW_BOX] = m_host->HasBoxArt();
    }
    const ProgressRecord* record = m_host->GetProgress();
    // The range is tested before the record is indexed, since m_loadedCartridge starts at -2.
    const bool inRecord =
        own && record != nullptr && m_loadedCartridge >= 0 && m_loadedCartridge < CARTRIDGE_COUNT;
    for (u32 i = 0; i < 2; ++i)
        m_available[VIEW_COMMERCIAL_1 + i] =
            inRecord && record->cartridges[m_loadedCartridge].commercial[i] != 0;
    // Slots 5 to 8 hold values, not flags, and lie past VIEW_COUNT, so IsAvailable never offers
    // them as views.
    for (u32 i = 0; i < 4; ++i)
        m_available[5 + i] = inRecord ? record->cartridges[m_loadedCartridge].patch[i] : 0;
    m_available[9] = 0;
}

void GameBoxViewer::DrawView(PRTCList* list, PRTViewport* viewport, i32 view, const f32* position,
                             bool leaving)
{
    // Set to 0 for the drawing and to 1 again on the last line, so each case must break out of the
    // switch and not return.
    list->RenderState(0, 0, RTCL_STATE_SPECULAR);
    list->LoadMatSet(m_light, RoomLight::LOADMAT_KIND, RoomLight::LOADMAT_WORD);
    switch (view)
    {
    case VIEW_CARTRIDGE:
        if (m_cartridge != nullptr)
        {
            m_cartridge->SetTransform(0.25f, 0.25f, 0.25f, m_rotation[0], m_rotation[1],
                                      m_rotation[2], position[0], position[1], position[2]);
            m_cartridge->RenderWithTexture(viewport, m_fullTexture);
        }
        break;
    case VIEW_COVER:
    {
        PMatrix matrix;
        // Scaled and tipped a quarter turn before the move, so the position does not get scaled or
        // turned with the quad.
        matrix.SetScaling(0.9f, 1.2f, 1.0f);
        matrix.RotateX(HALF_PI);
        matrix.Translate(position[0], position[1], position[2]);
        list->Texture(1, m_cover, nullptr);
        list->LoadMat(matrix.m, RTCL_MATRIX_WORLD);
        list->Quad(&m_coverQuad);
        break;
    }
    case VIEW_BOX:
        if (m_box != nullptr)
        {
            m_box->SetTransform(1, 1, 1, m_rotation[0], m_rotation[1], m_rotation[2], position[0],
                                position[1], position[2]);
            // The pictures are put into the shaders just before the box is drawn, so a newly
            // loaded package shows without any other step.
            SetShaderPicture(RoomOwnShader(m_box, 0, ROOM_SHADER_BOX_FRONT), m_boxFront);
            SetShaderPicture(RoomOwnShader(m_box, 1, ROOM_SHADER_BOX_BACK), m_boxBack);
            m_box->Render(viewport);
        }
        break;
    case VIEW_COMMERCIAL_1:
    case VIEW_COMMERCIAL_2:
        if (m_tvIcon != nullptr)
        {
            // Both commercials share one model; only its width differs, 0.5 when current and 1.0
            // or 0.75 while leaving.
            f32 scale = 0.5f;
            if (leaving)
                scale = view == VIEW_COMMERCIAL_1 ? 1.0f : 0.75f;
            m_tvIcon->SetTransform(scale, 0.5f, 0.5f, 0, 0, 0, position[0], position[1],
                                   position[2]);
            m_tvIcon->Render(viewport);
        }
        break;
    default:
        break;
    }
    list->RenderState(0, 1, RTCL_STATE_SPECULAR);
}

void GameBoxViewer::Render(PRTViewport* viewport)
{
    PRTCList* list = viewport != nullptr ? viewport->GetCurrentList() : nullptr;
    if (list == nullptr)
        return;
    if (m_previousView != VIEW_NONE)
        DrawView(list, viewport, m_previousView, m_leaving, true);
    DrawView(list, viewport, m_view, m_position, false);
    list->Texture(1, m_fullTexture, nullptr);
    if (m_cartridge != nullptr)
    {
        // Places the same model 1000 units lower in z whatever the view, and leaves that transform
        // on it; DrawView therefore sets its own before each drawing.
        m_cartridge->SetTransform(0.25f, 0.25f, 0.25f, m_rotation[0], m_rotation[1], m_rotation[2],
                                  m_position[0], m_position[1], m_position[2] - 1000.0f);
        m_cartridge->Render(viewport);
    }
}
