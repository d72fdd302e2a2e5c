// The platform-neutral viewport: display parameters, clear state, and the two frame command
// lists used on alternate frames.
#pragma once

#include "prtclist.h"
#include "pstring.h"
#include "ptypes.h"

struct PMatrix;

class PRTViewport
{
public:
    PRTViewport(u32 width, u32 height, u32 bitsPerPixel, u32 depthBits, u32 stencilBits,
                u32 refresh, bool fullscreen);
    PRTViewport(const PRTViewport&) = delete;
    PRTViewport& operator=(const PRTViewport&) = delete;
    // Opens both lists and releases their memory.
    virtual ~PRTViewport();

    virtual void SetTitle(const char* /*text*/) {}
    virtual void SetClearColor(u8 r, u8 g, u8 b, u8 a);
    virtual void SetRect(i32 x, i32 y, i32 width, i32 height);
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    // Copies into the second matrix of both lists (or of the current one); `record` then
    // records EmitProjection.
    virtual void SetProjectionMatrix(const PMatrix* matrix, bool both, bool record);
    // The same for the first matrix, then EmitView.
    virtual void SetViewMatrix(const PMatrix* matrix, bool both, bool record);
    // The third matrix: of both lists when `both`, and in any case of the current one.
    virtual void SetMatrix3(const PMatrix* matrix, bool both);
    // The first two rows of the viewport's own matrix.
    virtual void SetVectors(const f32* row0, const f32* row1);
    virtual void SetClearFlags(u32 value) { m_clearFlags = value; }
    virtual void SetBufferIndex(u32 index) { m_bufferIndex = index & 1; }
    virtual void EmitViewProjection();
    virtual void EmitViewMatrices();
    virtual void EmitProjection();
    virtual void EmitView();
    virtual void AddList(const PRTCList* list);
    virtual void Rewind();
    virtual void Open();
    virtual void Close();
    virtual PRTViewCList* GetCurrentList() { return &m_lists[m_bufferIndex]; }
    virtual u32 GetPresentParity() { return m_presentParity; }
    virtual f32 GetAspect();
    virtual u32 GetWidth() { return static_cast<u32>(m_rect[2]); }
    virtual u32 GetHeight() { return static_cast<u32>(m_rect[3]); }

    // Field access for the working viewports.
    u32 GetBufferIndex() const { return m_bufferIndex; }
    bool IsFullscreen() const { return m_fullscreen != 0; }
    const i32* GetRect() const { return m_rect; }
    u32 GetBitsPerPixel() const { return m_bitsPerPixel; }
    u32 GetDepthBits() const { return m_depthBits; }
    u32 GetStencilBits() const { return m_stencilBits; }
    u32 GetRefresh() const { return m_refresh; }
    u32 GetClearFlags() const { return m_clearFlags; }
    const PString& GetTitle() const { return m_title; }
    const u8* GetClearColor() const { return m_clearColor; }
    const f32* GetMatrix() const { return m_matrix.m; }
    PRTViewCList* GetList(u32 index) { return &m_lists[index & 1]; }

protected:
    u32 m_bufferIndex = 0;
    u32 m_presentParity = 0;
    u8 m_fullscreen = 0;
    i32 m_rect[4] = {0, 0, 0, 0};
    u32 m_bitsPerPixel = 0;
    u32 m_depthBits = 0;
    u32 m_stencilBits = 0;
    u32 m_refresh = 0;
    u32 m_clearFlags = 0;
    PString m_title;
    u8 m_clearColor[4] = {128, 128, 128, 255};
    alignas(16) PMatrix m_matrix;
    PRTViewCList m_lists[2];
};
