// The Direct3D viewport: a runtime viewport with its Direct3D object, device and the present
// parameters kept for resets.
#pragma once

#include "prtviewport.h"

#include <d3d8/d3d8.h>

// Keeps the Direct3D objects and present parameters that belong to one viewport. The constructor
// passes the sizes to the base class and sets the clear flags, but creates nothing: the pointers
// stay null and IsInitialised false until a derived class fills the protected fields. The getters
// lend their pointers without adding a reference.
class PDXViewport : public PRTViewport
{
public:
    PDXViewport(u32 width, u32 height, u32 bitsPerPixel, u32 depthBits, u32 stencilBits,
                u32 refresh, bool fullscreen)
        : PRTViewport(width, height, bitsPerPixel, depthBits, stencilBits, refresh, fullscreen)
    {
        m_clearFlags = 7;
    }

    bool IsInitialised() const { return m_initialised != 0; }
    IDirect3D8* GetD3D() const { return m_d3d; }
    IDirect3DDevice8* GetDevice() const { return m_device; }
    HWND GetWindow() const { return m_window; }
    D3DFORMAT GetBackBufferFormat() const { return m_backBufferFormat; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_present; }

protected:
    u8 m_initialised = 0;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_present{};
    HWND m_window = nullptr;
    D3DFORMAT m_backBufferFormat = D3DFMT_UNKNOWN;
};
