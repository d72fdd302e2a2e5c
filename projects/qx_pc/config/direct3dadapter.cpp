// The display adapter over our Direct3D 8 layer. The layer renders through an SDL window and
// offers no CheckDeviceType or CheckDepthStencilMatch; what they answer follows from what it
// can do: any window, the two back-buffer formats the options list, and the depth formats that
// CheckDeviceFormat accepts as depth-stencil surfaces.
#include "displayadapter.h"

namespace
{

class Direct3DAdapter final : public DisplayAdapter
{
public:
    explicit Direct3DAdapter(IDirect3D8* d3d) : m_d3d(d3d) {}
    ~Direct3DAdapter() override { m_d3d->Release(); }
    Direct3DAdapter(const Direct3DAdapter&) = delete;
    Direct3DAdapter& operator=(const Direct3DAdapter&) = delete;

    HRESULT GetDeviceCaps(D3DCAPS8* caps) override
    {
        const HRESULT hr = m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, caps);
        if (SUCCEEDED(hr))
            caps->Caps2 |= kCaps2CanRenderWindowed;
        return hr;
    }
    HRESULT GetAdapterDisplayMode(D3DDISPLAYMODE* mode) override
    {
        return m_d3d->GetAdapterDisplayMode(0, mode);
    }
    UINT GetAdapterModeCount() override { return m_d3d->GetAdapterModeCount(0); }
    HRESULT EnumAdapterModes(UINT index, D3DDISPLAYMODE* mode) override
    {
        return m_d3d->EnumAdapterModes(0, index, mode);
    }
    HRESULT CheckDeviceType(D3DFORMAT displayFormat, D3DFORMAT backBufferFormat, BOOL) override
    {
        const bool presentable = displayFormat == D3DFMT_X8R8G8B8 || displayFormat == D3DFMT_R5G6B5;
        return presentable && backBufferFormat == displayFormat ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(D3DFORMAT adapterFormat, D3DFORMAT,
                                   D3DFORMAT depthStencilFormat) override
    {
        return m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                        D3DRTYPE_SURFACE, depthStencilFormat);
    }

private:
    IDirect3D8* m_d3d;
};

} // namespace

std::unique_ptr<DisplayAdapter> CreateDirect3DAdapter()
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d)
        return nullptr;
    return std::make_unique<Direct3DAdapter>(d3d);
}
