// The render-state cache.
#include "pdxrenderstate.h"

#include <cstring>

// Passes Direct3D states and transforms to the device through a cache that remembers the last
// value sent. States and flags are compared first and dropped when equal, while matrices are
// stored and sent on every call.
PDXRenderState* g_renderState = nullptr;

namespace
{
const D3DMATRIX* AsD3D(const PMatrix& m)
{
    // The cast below reads the matrix in place, so the build must stop if the two sizes ever
    // differ.
    static_assert(sizeof(PMatrix) == sizeof(D3DMATRIX));
    return reinterpret_cast<const D3DMATRIX*>(m.m);
}
} // namespace

PDXRenderState::PDXRenderState(IDirect3DDevice8* d) : device(d)
{
    if (device)
    {
        device->SetRenderState(D3DRS_BLENDOP, blendOperation);
        device->SetRenderState(D3DRS_STENCILWRITEMASK, stencilWriteMask);
    }
}

void PDXRenderState::SetProjection(const PMatrix* matrix)
{
    if (matrix)
    {
        projection.Set(*matrix);
        device->SetTransform(D3DTS_PROJECTION, AsD3D(projection));
    }
}

void PDXRenderState::SetView(const PMatrix* matrix)
{
    if (matrix)
    {
        view.Set(*matrix);
        device->SetTransform(D3DTS_VIEW, AsD3D(view));
    }
}

void PDXRenderState::SetWorld(const PMatrix* matrix)
{
    if (matrix)
    {
        SetWorldAlways(*matrix);
    }
}

void PDXRenderState::SetWorldAlways(const PMatrix& matrix)
{
    world.Set(matrix);
    device->SetTransform(D3DTS_WORLD, AsD3D(world));
}

void PDXRenderState::SetState(u32& cached, D3DRENDERSTATETYPE state, u32 value)
{
    // A state set on the device past this cache leaves `cached` stale, and a later call with the
    // cached value would then send nothing.
    if (cached != value)
    {
        cached = value;
        device->SetRenderState(state, value);
    }
}

void PDXRenderState::SetFlag(u8& cached, D3DRENDERSTATETYPE state, bool on)
{
    if (cached != static_cast<u8>(on))
    {
        cached = on;
        device->SetRenderState(state, on ? TRUE : FALSE);
    }
}
