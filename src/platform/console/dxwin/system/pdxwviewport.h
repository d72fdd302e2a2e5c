// The game's window of class "Viewport" and its Direct3D device: creation, per-frame clear
// and present, lost-device handling and the window's messages.
#pragma once

#include "system/pdxviewport.h"

#include <win32/windows.h>

class PDXWViewport : public PDXViewport
{
public:
    // Opens the window, then the Direct3D device; IsInitialised tells whether both exist.
    PDXWViewport(u32 width, u32 height, u32 bitsPerPixel, u32 depthBits, u32 stencilBits,
                 u32 refresh, bool fullscreen);
    ~PDXWViewport() override;

    void SetTitle(const char* text) override;
    void SetRect(i32 x, i32 y, i32 width, i32 height) override;
    void BeginFrame() override;
    void EndFrame() override;
    virtual void DestroyMainWindow();

    bool CreateMainWindow();
    bool InitDirect3D();
    // True when the device can be presented to; resets a device that can be reset.
    bool CheckDevice();

    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool IsActive() const { return m_active != 0; }
    bool HasFocus() const { return m_focus != 0; }

    // The depth-stencil format for the requested bit counts.
    static D3DFORMAT DepthFormat(u32 depthBits, u32 stencilBits);

private:
    u8 m_focus = 0;
    u8 m_active = 0;
};

// The viewport whose member procedure handles the window's messages; null until one's
// Direct3D set-up succeeds.
extern PDXWViewport* g_windowViewport;

// The product title used as the caption of the start-up message boxes.
extern const char* const PDX_PRODUCT_TITLE;
