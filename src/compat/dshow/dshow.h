// The DirectShow subset the movie player calls: a filter graph that renders a clip file, with
// media control, video window and event interfaces (FFmpeg, the Direct3D 8 layer and SDL).
#pragma once

#include <d3d8/d3d8.h>
#include <win32/windef.h>

using OAHWND = LONG_PTR;
using OAEVENT = LONG_PTR;
inline constexpr long OAFALSE = 0;
inline constexpr long OATRUE = -1;

inline constexpr long EC_COMPLETE = 0x01;
inline constexpr long EC_USERABORT = 0x02;
inline constexpr long EC_ERRORABORT = 0x03;

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
inline constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);

extern const GUID CLSID_FilterGraph;
extern const GUID IID_IGraphBuilder;
extern const GUID IID_IMediaControl;
extern const GUID IID_IVideoWindow;
extern const GUID IID_IMediaEventEx;

// The interfaces share the Direct3D layer's reference-counted base.
struct IDSUnknown : IUnknown
{
    virtual HRESULT QueryInterface(REFIID id, void** out) = 0;
};

struct IGraphBuilder : IDSUnknown
{
    // Opens the clip and builds its decoders; file names are UTF-16.
    virtual HRESULT RenderFile(const char16_t* file, const char16_t* playList) = 0;
};

struct IMediaControl : IDSUnknown
{
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
};

struct IVideoWindow : IDSUnknown
{
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    virtual HRESULT put_WindowStyle(long style) = 0;
    virtual HRESULT SetWindowPosition(long left, long top, long width, long height) = 0;
    virtual HRESULT put_Visible(long visible) = 0;
    virtual HRESULT HideCursor(long hide) = 0;
};

struct IMediaEventEx : IDSUnknown
{
    // E_ABORT when no event arrived within the time-out (milliseconds).
    virtual HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeout) = 0;
    virtual HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
    // Waits up to `timeout` ms for the end of the clip, presenting pictures as they fall due.
    // S_OK with EC_COMPLETE once the clip has ended, else E_ABORT. The event stays queued.
    virtual HRESULT WaitForCompletion(long timeout, long* code) = 0;
};

HRESULT CoCreateInstance(REFCLSID classId, void* outer, DWORD context, REFIID interfaceId,
                         void** out);

// Our layer's addition: the Direct3D device the video window draws with (the owner window's
// device). Without one the clip runs with its sound only.
namespace compat::dshow
{
HRESULT SetVideoWindowDevice(IVideoWindow* window, IDirect3DDevice8* device);
} // namespace compat::dshow
