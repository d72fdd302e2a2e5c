// What the video options ask of the default display adapter (adapter 0, hardware device), so
// that the mode list can be built from Direct3D or, in tests, from a made-up adapter.
#pragma once

#include <d3d8/d3d8.h>

#include <memory>

// The D3DCAPS2 bit of a device that can render in a window.
inline constexpr DWORD kCaps2CanRenderWindowed = 0x00080000;

class DisplayAdapter
{
public:
    virtual ~DisplayAdapter() = default;

    virtual HRESULT GetDeviceCaps(D3DCAPS8* caps) = 0;
    virtual HRESULT GetAdapterDisplayMode(D3DDISPLAYMODE* mode) = 0;
    virtual UINT GetAdapterModeCount() = 0;
    virtual HRESULT EnumAdapterModes(UINT index, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT CheckDeviceType(D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                                    BOOL windowed) = 0;
    virtual HRESULT CheckDepthStencilMatch(D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                           D3DFORMAT depthStencilFormat) = 0;
};

// The adapter of a Direct3D 8 object (Direct3DCreate8 with SDK version 220); null when Direct3D
// cannot be created.
std::unique_ptr<DisplayAdapter> CreateDirect3DAdapter();
