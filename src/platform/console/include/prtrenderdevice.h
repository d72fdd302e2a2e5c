// The platform-neutral render device: frame protocol over its viewports, frame rendering and
// the matrices that shader parameters read. Every operation has a harmless default.
#pragma once

#include "ptypes.h"

class PRTViewport;
struct PMatrix;

// The two option bytes of PRTRenderDevice::Init (a null pointer means both on).
struct PRTRenderDeviceOptions
{
    u8 createDefaultShaders;
    u8 createProceduralTextures;
};

class PRTRenderDevice
{
public:
    PRTRenderDevice() = default;
    PRTRenderDevice(const PRTRenderDevice&) = delete;
    PRTRenderDevice& operator=(const PRTRenderDevice&) = delete;
    virtual ~PRTRenderDevice() = default;

    virtual bool Init(const PRTRenderDeviceOptions* /*options*/) { return false; }
    // Flips the buffer index; every viewport, last to first, takes it, then opens and rewinds
    // its current frame list.
    virtual void BeginFrame() {}
    // Closes every viewport's current frame list.
    virtual void EndFrame() {}
    // Per viewport: executes its current list, draws the immediate primitive queue, presents.
    virtual void Render() {}
    virtual void Shutdown() {}
    virtual PRTViewport* GetViewport(u32 /*index*/) { return nullptr; }
    virtual PRTViewport* CreateViewport(u32& /*outCount*/, u32 /*width*/, u32 /*height*/,
                                        u32 /*bitsPerPixel*/, u32 /*depthBits*/,
                                        u32 /*stencilBits*/, u32 /*refresh*/, bool /*fullscreen*/)
    {
        return nullptr;
    }
    virtual u32 GetWidth() { return m_width; }
    virtual u32 GetHeight() { return m_height; }
    virtual const PMatrix* GetViewMatrix() { return nullptr; }
    virtual const PMatrix* GetInverseViewMatrix() { return nullptr; }
    virtual const PMatrix* GetWorldMatrix() { return nullptr; }
    virtual const PMatrix* GetWorldViewMatrix() { return nullptr; }
    virtual const PMatrix* GetProjectionMatrix() { return nullptr; }
    virtual const PMatrix* GetFurtherMatrix() { return nullptr; }

protected:
    u32 m_width = 0;
    u32 m_height = 0;
};

// The one render device of the program; set and cleared by the platform's engine core.
extern PRTRenderDevice* g_renderDevice;
