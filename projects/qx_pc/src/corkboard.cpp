// The corkboard on the room's wall.
#include "corkboard.h"

#include "pfile.h"
#include "pmatrix.h"
#include "pnumeric.h"
#include "prandom.h"
#include "prtclist.h"
#include "prtclops.h"
#include "prtresource.h"
#include "prttexture.h"
#include "prtviewport.h"
#include "roomhost.h"
#include "roomlight.h"

#include <cmath>
#include <numbers>
#include <vector>

// Pins earned patches at slightly random places and draws them on the cork board, with an enlarged
// copy of the chosen one in zoom mode. Init must come before MarkEarnedPatches, because it builds
// the layout and clears the marks. StepPatch picks an earned patch, loads its own picture and
// starts a slide that Render advances. While m_zoomMoving is set further steps are ignored, so a
// slide ends only if Render keeps being called or SetZoom clears the flag. The class owns the
// enlarged texture and the two lights.
const char* const PatchTextureTable[PATCH_ROWS] = {
    nullptr,
    "/qx/patches/1.rtt",
    "/qx/patches/2.rtt",
    "/qx/patches/3.rtt",
    "/qx/patches/4.rtt",
    "/qx/patches/5.rtt",
    "/qx/patches/6.rtt",
    "/qx/patches/7.rtt",
    "/qx/patches/8.rtt",
    "/qx/patches/9.rtt",
    "/qx/patches/10.rtt",
    "/qx/patches/11.rtt",
    "/qx/patches/12.rtt",
    "/qx/patches/13.rtt",
    "/qx/patches/14.rtt",
    "/qx/patches/15.rtt",
    "/qx/patches/16.rtt",
    "/qx/patches/17.rtt",
    "/qx/patches/18.rtt",
    "/qx/patches/19.rtt",
    "/qx/patches/20.rtt",
    "/qx/patches/21.rtt",
    "/qx/patches/22.rtt",
    "/qx/patches/23.rtt",
    "/qx/patches/24.rtt",
    "/qx/patches/25.rtt",
    "/qx/patches/26.rtt",
    "/qx/patches/27.rtt",
    "/qx/patches/28.rtt",
    "/qx/patches/29.rtt",
    "/qx/patches/30.rtt",
    "/qx/patches/31.rtt",
    "/qx/patches/32.rtt",
    "/qx/patches/33.rtt",
    "/qx/patches/34.rtt",
    "/qx/patches/35.rtt",
    "/qx/patches/36.rtt",
    "/qx/patches/37.rtt",
    "/qx/patches/38.rtt",
    "/qx/patches/39.rtt",
    "/qx/patches/40.rtt",
    "/qx/patches/41.rtt",
    "/qx/patches/42.rtt",
};

namespace
{
constexpr f32 HALF_PI = std::numbers::pi_v<f32> / 2.0f;
// The patch sheet is an 8 x 8 grid of 64-pixel cells on 512 pixels.
constexpr f32 CELL = 64.0f / 512.0f;
constexpr u32 LARGE_PATCH = 42;
constexpr f32 PATCHES_ORIGIN[3] = {300.0f, 440.0f, 680.0f};
constexpr f32 ZOOM_TARGET[3] = {635.0f, -280.0f, 940.0f};
constexpr f32 ZOOM_SLIDE = 400.0f;
constexpr f32 ZOOM_EASE = 0.25f;
constexpr f32 ZOOM_ARRIVED = 10.0f;
} // namespace

Corkboard::Corkboard() : m_board(RoomQuad::Make(-600.0f, -420.0f, 1200.0f, 840.0f, 0, 0, 1, 1)) {}

Corkboard::~Corkboard()
{
    ReleaseZoomTexture();
    delete[] m_lights;
}

// May be called again: the old enlarged texture is released, the lights are reused, and the
// patches get a new random layout with no marks.
bool Corkboard::Init(RoomHost* host, u32 cork, u32 /*cork2*/, u32 patches, u32 patches2, f32 x,
                     f32 y, f32 z)
{
    m_host = host;
    m_cork = cork;
    m_patches = patches;
    m_patches2 = patches2;
    Layout();
    if (m_lights == nullptr)
        m_lights = new RoomLight[2];
    SetLights();
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    m_selected = 0;
    ReleaseZoomTexture();
    for (u8& earned : m_earned)
        earned = 0;
    return true;
}

// Walks the sheet eight cells to a row, starting at v 0.875 and going down by 0.125, while the
// pins go down 105 units a row. Patch 10, second in the second row, takes the cell at u 0.125, v
// 0.75. The random terms alter only the place on the board, never the cell.
void Corkboard::Layout()
{
    f32 u = 0.0f;
    f32 v = 1.0f - CELL;
    f32 x = -100.0f;
    f32 rowBase = 580.0f;
    f32 size[2] = {92.0f, 92.0f};
    for (u32 id = 1; id <= LAST_PATCH; ++id)
    {
        // The size stays changed for the rest of the loop, which affects 41 and 42; the quad of 42
        // is replaced after the loop.
        if (id == 41)
        {
            size[0] = 160.0f;
            size[1] = 140.0f;
        }
        const f32 y = rowBase + 35.0f + RandomFloat(1.0f) * 0.15f * 75.0f;
        m_quads[id] = RoomQuad::Make(x, y, size[0], size[1], u, v, CELL, CELL);
        if (id % 8 != 0)
        {
            x += 90.0f + RandomFloat(1.0f) * 0.5f * 75.0f;
            u += CELL;
        }
        else
        {
            u = 0.0f;
            x = -100.0f + RandomFloat(1.0f) * 75.0f;
            rowBase -= 105.0f;
            v -= CELL;
        }
    }
    // Replaces the one-cell quad the loop made for this id with a region 0.5 wide and 0.375 high
    // on the sheet.
    m_quads[LARGE_PATCH] =
        RoomQuad::Make(550.0f, -100.0f, 310.0f, 250.0f, 0.371f, 0.0f, 0.5f, 0.375f);
}

// Record 0 is the dim light and record 1 the bright one; Render relies on this order. With diffuse
// at zero, the ambient level alone tells them apart.
void Corkboard::SetLights()
{
    if (m_lights == nullptr)
        return;
    const f32 levels[2] = {0.45f, 0.7f};
    for (u32 i = 0; i < 2; ++i)
    {
        m_lights[i].SetAmbient(levels[i], levels[i], levels[i], levels[i]);
        m_lights[i].SetDiffuse(0, 0, 0, 0);
        m_lights[i].SetDirection(0, 0, 1);
    }
}

void Corkboard::MarkEarnedPatches(const ProgressRecord* record)
{
    if (record == nullptr)
        return;
    for (const CartridgeProgress& cartridge : record->cartridges)
    {
        for (u8 id : cartridge.patch)
        {
            // A saved file may hold any byte; only awarded ids have a place on the board.
            if (id != 0 && id <= LAST_PATCH)
                m_earned[id] = 1;
        }
    }
}

// Either way the selection is dropped, so after switching on nothing is enlarged until StepPatch
// finds an earned patch.
void Corkboard::SetZoom(bool on)
{
    m_zoomOn = on;
    m_selected = 0;
    m_zoomMoving = 0;
    if (!on)
        ReleaseZoomTexture();
}

// Searches from the neighbour of the current patch to the end of the range, then wraps round. With
// 3 and 7 earned and 7 selected, +1 finds nothing in 8 to 42 and wraps to 3. With nothing
// selected, -1 starts its search at 42. Any direction that is not positive goes backwards.
void Corkboard::StepPatch(i32 direction)
{
    if (m_zoomMoving != 0)
        return;
    i32 found = 0;
    if (direction > 0)
    {
        for (i32 id = m_selected + 1; id <= static_cast<i32>(LAST_PATCH) && !found; ++id)
            found = m_earned[id] ? id : 0;
        for (i32 id = 1; id <= static_cast<i32>(LAST_PATCH) && !found; ++id)
            found = m_earned[id] ? id : 0;
    }
    else
    {
        for (i32 id = m_selected - 1; id >= 1 && !found; --id)
            found = m_earned[id] ? id : 0;
        for (i32 id = static_cast<i32>(LAST_PATCH); id >= 1 && !found; --id)
            found = m_earned[id] ? id : 0;
    }
    // When the selected patch is the only earned one, the wrap finds it again; it is then neither
    // reloaded nor slid in a second time.
    if (found != 0 && found != m_selected)
    {
        m_selected = found;
        LoadPatchTexture(found);
    }
}

void Corkboard::ReleaseZoomTexture()
{
    if (m_zoomTexture != 0 && g_textureManager != nullptr)
        g_textureManager->Release(m_zoomTexture);
    // Cleared even when there is no manager, so a repeated call does not release the same handle
    // twice.
    m_zoomTexture = 0;
}

void Corkboard::LoadPatchTexture(i32 id)
{
    // The old picture goes first, so any failure below leaves no enlarged patch rather than the
    // previous one under a new selection.
    ReleaseZoomTexture();
    std::vector<u8> bytes;
    if (m_host == nullptr || !m_host->LoadFile(PatchTextureTable[id], bytes) ||
        g_textureManager == nullptr)
        return;
    auto* texture = dynamic_cast<PRTTexture*>(g_textureManager->Create());
    if (texture == nullptr)
        return;
    // The file carries a handle word of its own; the manager's is the one that counts.
    const u32 handle = texture->handle;
    PFile stream;
    const bool loaded = stream.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, bytes.data(),
                                          static_cast<u32>(bytes.size())) &&
                        texture->Load(&stream);
    stream.Close();
    // Restored before the result is tested, because the failure path also needs the manager's
    // handle to release the entry.
    texture->handle = handle;
    if (!loaded)
    {
        g_textureManager->Release(handle);
        return;
    }
    m_zoomTexture = handle;
    if (id == static_cast<i32>(LARGE_PATCH))
        m_zoomQuad = RoomQuad::Make(-67.0f, -50.0f, 250.0f, 200.0f, 0, 0, 1, 1);
    else
        m_zoomQuad = RoomQuad::Make(0, 0, 100.0f, 100.0f, 0, 0, 1, 1);
    // Only x is moved off the target afterwards: it starts at 235 for an even patch and at 1035
    // for an odd one, against a target of 635.
    for (u32 i = 0; i < 3; ++i)
    {
        m_zoomTarget[i] = ZOOM_TARGET[i];
        m_zoomPosition[i] = ZOOM_TARGET[i];
    }
    // Even patches slide in from the left, odd ones from the right.
    m_zoomPosition[0] += id % 2 == 0 ? -ZOOM_SLIDE : ZOOM_SLIDE;
    // Set only once everything has loaded, so a failed load does not block the next StepPatch.
    m_zoomMoving = 1;
}

void Corkboard::Render(PRTViewport* viewport)
{
    PRTCList* list = viewport != nullptr ? viewport->GetCurrentList() : nullptr;
    if (list == nullptr)
        return;
    SetLights();
    PMatrix board;
    board.SetScaling(1.0f, 1.125f, 1.0f);
    board.RotateX(HALF_PI);
    board.Translate(m_position[0], m_position[1], m_position[2]);
    list->LoadMat(board.m, RTCL_MATRIX_WORLD);
    list->Texture(1, m_cork, nullptr);
    list->Quad(&m_board);

    PMatrix patches;
    patches.SetScaling(1.0f, 1.0f, 1.0f);
    patches.RotateX(HALF_PI);
    patches.Translate(PATCHES_ORIGIN[0], PATCHES_ORIGIN[1], PATCHES_ORIGIN[2]);
    list->Texture(1, m_patches, nullptr);
    list->AlphaBlend(5, 6, 0, 1, 0, 0);
    list->LoadMat(patches.m, RTCL_MATRIX_WORLD);
    RoomLight* dim = m_lights;
    RoomLight* bright = m_lights != nullptr ? m_lights + 1 : nullptr;
    // Row 0 has no quad from Layout, but its mark is never set, so it is always skipped. A
    // selection of 0 therefore leaves every drawn patch bright.
    for (u32 id = 0; id < PATCH_ROWS; ++id)
    {
        if (m_earned[id] == 0)
            continue;
        // The selected patch shows darker on the board while its copy is enlarged.
        list->LoadMatSet(static_cast<i32>(id) == m_selected ? dim : bright, RoomLight::LOADMAT_KIND,
                         RoomLight::LOADMAT_WORD);
        list->Quad(&m_quads[id]);
    }

    if (m_zoomOn == 0)
        return;
    // The loop may have ended with the dim light loaded, so the bright one is set again for the
    // enlarged copy.
    list->LoadMatSet(bright, RoomLight::LOADMAT_KIND, RoomLight::LOADMAT_WORD);
    if (m_zoomTexture == 0)
        return;
    // The copy moves one step per call, not by elapsed time, so the slide's speed follows the
    // frame rate.
    for (u32 i = 0; i < 3; ++i)
        m_zoomPosition[i] = Lerp(ZOOM_EASE, m_zoomTarget[i], m_zoomPosition[i]);
    PMatrix zoom;
    zoom.RotateX(HALF_PI);
    zoom.Translate(m_zoomPosition[0], m_zoomPosition[1], m_zoomPosition[2]);
    list->LoadMat(zoom.m, RTCL_MATRIX_WORLD);
    list->Texture(1, m_zoomTexture, nullptr);
    list->AlphaBlend(5, 6, 0, 1, 0, 0);
    list->Quad(&m_zoomQuad);
    // Testing x is enough because y and z start on their targets. Inside 10 units StepPatch is
    // allowed again, while later calls go on easing the copy into place.
    if (std::fabs(m_zoomPosition[0] - m_zoomTarget[0]) < ZOOM_ARRIVED)
        m_zoomMoving = 0;
}
