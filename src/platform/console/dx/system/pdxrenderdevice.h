// The Direct3D render device: owns the viewport, creates the render-state cache, drives the
// frame protocol of the frame lists and renders a frame through the executors.
#pragma once

#include "prtprimitivebatcher.h"
#include "prtrenderdevice.h"
#include "ptypes.h"

#include <d3d8/d3d8.h>

#include <vector>

class PDXWViewport;
class PRTCList;

// The frame's batcher: draws and empties the immediate primitive queue.
class PDXPrimitiveBatcher : public PRTPrimitiveBatcher
{
public:
    ~PDXPrimitiveBatcher() override = default;
    virtual void Flush();
};

class PDXRenderDevice : public PRTRenderDevice
{
public:
    PDXRenderDevice();
    ~PDXRenderDevice() override;

    bool Init(const PRTRenderDeviceOptions* options) override;
    void BeginFrame() override;
    void EndFrame() override;
    void Render() override;
    void Shutdown() override {}
    PRTViewport* GetViewport(u32 index) override;
    PRTViewport* CreateViewport(u32& outCount, u32 width, u32 height, u32 bitsPerPixel,
                                u32 depthBits, u32 stencilBits, u32 refresh,
                                bool fullscreen) override;
    const PMatrix* GetViewMatrix() override;
    const PMatrix* GetWorldMatrix() override;
    const PMatrix* GetProjectionMatrix() override;

    bool CheckTextureFormat(D3DFORMAT format) const;

    IDirect3D8* GetD3D() const { return m_d3d; }
    IDirect3DDevice8* GetDevice() const { return m_device; }
    const D3DCAPS8& GetCaps() const { return m_caps; }
    u32 GetBufferIndex() const { return m_bufferIndex; }
    bool InFrame() const { return m_inFrame != 0; }
    u32 GetLastOpCount() const { return m_lastOpCount; }

    // Resets the cached states, executes a list's records through the execute table and
    // draws the immediate primitive queue; answers the list's operation count. Needs
    // g_renderState.
    static u32 ExecuteFrameList(const PRTCList* list, u32 viewportCount);

private:
    void CreateProceduralTextures();
    void ReleaseProceduralTextures();

    u32 m_lastOpCount = 0;
    std::vector<PDXWViewport*> m_viewports;
    u32 m_bufferIndex = 1;
    u8 m_inFrame = 0;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    D3DCAPS8 m_caps{};
    D3DFORMAT m_backBufferFormat = D3DFMT_UNKNOWN;
};
