// Recording steps shared by the gameplay modes.
#include "visdraw.h"

#include "pmatrix.h"
#include "prand.h"
#include "prtclist.h"
#include "prtclops.h"
#include "prtrenderdevice.h"
#include "prttexture.h"
#include "prtvertex.h"
#include "prtviewport.h"

namespace visdraw
{
namespace
{
// Wraps the recording calls that the gameplay modes share, so that each passes the same formats
// and state codes. The list functions do nothing on a null list, and View does nothing on a null
// viewport. Camera only builds a matrix and hands it to View, while SetClearFlags finds viewport 0
// through g_renderDevice.
constexpr u32 kSpriteFormat = RTVERTEX_SPRITE_RU;
constexpr u32 kTriangleList = 4;

// Render states take 0 for on and 1 for off.
void Switch(PRTCList* list, u32 kind, bool on)
{
    if (list)
        list->RenderState(0, on ? 0 : 1, kind);
}
} // namespace

void Camera(PRTViewport* viewport, const PVec3& eye, const PVec3& target, const PVec3& up)
{
    PMatrix view;
    view.LookAt(eye, target, up);
    View(viewport, view);
}

void View(PRTViewport* viewport, const PMatrix& view)
{
    if (!viewport)
        return;
    // The matrix has to be set first, or the view emitted would be the previous one.
    viewport->SetViewMatrix(&view, true, false);
    viewport->EmitView();
}

void WorldIdentity(PRTCList* list)
{
    // Built on the first call and then shared; it relies on a new PMatrix being the identity.
    static const PMatrix identity;
    if (list)
        list->LoadMat(identity.m, 1);
}

void SetBlend(PRTCList* list, u32 source, u32 destination)
{
    if (list)
        list->AlphaBlend(source, destination, 0, 0, 0, 0);
}

void Depth(PRTCList* list, bool on)
{
    Switch(list, RTCL_STATE_DEPTH_TEST, on);
}

void Lighting(PRTCList* list, bool on)
{
    Switch(list, RTCL_STATE_LIGHTING, on);
}

void Texturing(PRTCList* list, bool on)
{
    Switch(list, RTCL_STATE_TEXTURING, on);
}

void PointFilter(PRTCList* list, PRTTexture* texture)
{
    if (list)
        list->TextureFilterMode(texture, 0, 0);
}

void LinearFilter(PRTCList* list, PRTTexture* texture)
{
    if (list)
        list->TextureFilterMode(texture, 1, 1);
}

void Sprites(PRTCList* list, const PRTSpriteQuad* quads, u32 count)
{
    if (list)
        list->SpriteList(quads, kSpriteFormat, count, 0);
}

void MeshDraw(PRTCList* list, u32 indexBuffer, u32 vertexBuffer, u32 vertexCount, u32 triangles)
{
    if (!list)
        return;
    // Both buffers have to be selected before the primitive call that draws from them.
    list->IndexList(indexBuffer, 0);
    list->VertexList(vertexBuffer, RTVERTEX_STATIC, vertexCount);
    list->PrimitiveObject(kTriangleList, 0, triangles, 1);
}

void SetClearFlags(u32 flags)
{
    if (PRTViewport* viewport = g_renderDevice ? g_renderDevice->GetViewport(0) : nullptr)
        viewport->SetClearFlags(flags);
}

u32 Random()
{
    return PRand();
}

f32 UnitRandom()
{
    // The factor is about 1/32767: a PRand value of 16384 gives about 0.5 and 32767 gives about 1.
    return static_cast<f32>(PRand()) * 3.051851e-05f;
}
} // namespace visdraw
