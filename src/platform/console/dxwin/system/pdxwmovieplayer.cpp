/*
 * Plays one movie clip at a time as a blocking call: control stays in Play until the clip
 * completes, a key skips it, the window is closed or the device check fails. Play checks the file,
 * has BuildGraph make the filter graph and its three control interfaces, puts the video window
 * inside the render window and then loops over graph events and window messages. Init must have
 * stored a window first, or Play returns at once. The interface pointers are held only from
 * BuildGraph to ReleaseInterfaces, which every later exit of Play calls.
 */
#include "pdxwmovieplayer.h"

#include "pdxwviewport.h"

#include "pfile.h"

#include <dshow/dshow.h>
#include <win32/windows.h>

namespace
{
constexpr i32 kEnded = 0;
constexpr i32 kSkipped = 1;
constexpr i32 kKeepPlaying = 2;
constexpr i32 kFileMissing = 3;
constexpr i32 kNoGraph = 4;
constexpr i32 kQuit = 5;
constexpr int kNameLength = 260;

// File names reach the graph as UTF-16; ours are UTF-8. At most kNameLength - 1 units.
void Widen(const char* text, char16_t* out)
{
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // The room test leaves two units spare because one character can take a surrogate pair:
    // starting at n = 257, the pair fills 257 and 258 and the terminator lands on 259, the last
    // element. A longer name is cut.
    while (*p && n < kNameLength - 2)
    {
        std::uint32_t c = *p++;
        // The lead byte gives the number of continuation bytes, and the mask keeps its payload
        // bits. For C3 A9, extra is 1, C3 is masked to 3 and the loop brings in 29 hex, giving E9.
        // A byte that is no continuation byte, such as the terminator, ends the loop early.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra)
            c &= 0x3F >> extra;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra)
            c = (c << 6) | (*p++ & 0x3F);
        if (c >= 0x10000)
        {
            // U+1F600 becomes F600 here, which splits into D83D and DE00.
            c -= 0x10000;
            out[n++] = static_cast<char16_t>(0xD800 + (c >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        else
        {
            out[n++] = static_cast<char16_t>(c);
        }
    }
    out[n] = 0;
}
} // namespace

PDXWMoviePlayer::~PDXWMoviePlayer()
{
    ReleaseInterfaces();
}

bool PDXWMoviePlayer::Init(void* window, PRTViewport* viewport)
{
    m_window = window;
    m_viewport = viewport;
    return true;
}

void PDXWMoviePlayer::ReleaseInterfaces()
{
    if (m_events)
        m_events->Release();
    m_events = nullptr;
    if (m_videoWindow)
        m_videoWindow->Release();
    m_videoWindow = nullptr;
    if (m_control)
        m_control->Release();
    m_control = nullptr;
    if (m_graph)
        m_graph->Release();
    m_graph = nullptr;
}

bool PDXWMoviePlayer::BuildGraph(const char* file)
{
    ReleaseInterfaces();
    char16_t name[kNameLength];
    Widen(file, name);
    void* object = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IGraphBuilder, &object)))
    {
        m_graph = static_cast<IGraphBuilder*>(object);
        if (SUCCEEDED(m_graph->RenderFile(name, nullptr)))
        {
            if (SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, &object)))
                m_control = static_cast<IMediaControl*>(object);
            if (SUCCEEDED(m_graph->QueryInterface(IID_IVideoWindow, &object)))
                m_videoWindow = static_cast<IVideoWindow*>(object);
            if (SUCCEEDED(m_graph->QueryInterface(IID_IMediaEventEx, &object)))
                m_events = static_cast<IMediaEventEx*>(object);
        }
    }
    // Play uses all of these interfaces without further tests, so a partial set is released and
    // the pointers end up either all set or all null.
    if (m_graph && m_control && m_videoWindow && m_events)
        return true;
    ReleaseInterfaces();
    return false;
}

i32 PDXWMoviePlayer::PumpMessages(bool allowSkip)
{
    HWND window = static_cast<HWND>(m_window);
    MSG msg;
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_DESTROY || msg.message == WM_CLOSE || msg.message == WM_QUIT)
        {
            // The quit is posted again because this loop has taken the message out of the queue,
            // and the program's own loop still has to see one.
            PostQuitMessage(0);
            return kQuit;
        }
        if (msg.message == WM_KEYDOWN)
        {
            if (allowSkip &&
                (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE || msg.wParam == VK_SPACE))
                return kSkipped;
            // Key presses are neither translated nor dispatched, so the window procedure does not
            // act on them while a clip runs.
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return kKeepPlaying;
}

i32 PDXWMoviePlayer::Play(const char* file, i32, i32, i32, bool allowSkip)
{
    if (!m_window)
        return kNoGraph;
    if (!file || !*file)
        return kFileMissing;
    {
        // Opening the file first separates a missing file, result 3, from one that no graph can be
        // built for, result 4.
        PFile probe;
        if (!probe.Open(file, PFile::MODE_RB))
            return kFileMissing;
        probe.Close();
    }
    if (!BuildGraph(file))
        return kNoGraph;
    HWND window = static_cast<HWND>(m_window);
    if (FAILED(m_videoWindow->put_Owner(reinterpret_cast<OAHWND>(window))) ||
        FAILED(m_videoWindow->put_WindowStyle(static_cast<long>(WS_CHILD | WS_CLIPSIBLINGS))))
    {
        ReleaseInterfaces();
        return kNoGraph;
    }
    auto* viewport = dynamic_cast<PDXWViewport*>(m_viewport);
    if (viewport)
        compat::dshow::SetVideoWindowDevice(m_videoWindow, viewport->GetDevice());

    if (m_viewport)
    {
        m_viewport->BeginFrame();
        if (m_viewport->GetPresentParity() == 0)
            m_viewport->EndFrame();
        m_viewport->EndFrame();
    }

    RECT client = {};
    GetClientRect(window, &client);
    m_videoWindow->SetWindowPosition(0, 0, client.right, client.bottom);
    m_videoWindow->put_Visible(OAFALSE);
    m_control->Run();
    m_control->Stop();
    m_control->Pause();
    m_videoWindow->put_Visible(OATRUE);
    UpdateWindow(window);
    SetActiveWindow(window);
    SetForegroundWindow(window);
    SetFocus(window);
    m_control->Run();
    m_videoWindow->HideCursor(OATRUE);

    i32 result = kEnded;
    while (true)
    {
        if (viewport && !viewport->CheckDevice())
        {
            result = kEnded;
            break;
        }
        long code = 0;
        LONG_PTR p1 = 0;
        LONG_PTR p2 = 0;
        // The timeout of 0 makes this a poll. At most one event is taken per pass, and each one
        // taken must have its parameters freed.
        if (SUCCEEDED(m_events->GetEvent(&code, &p1, &p2, 0)))
        {
            m_events->FreeEventParams(code, p1, p2);
            if (code == EC_COMPLETE)
            {
                result = kEnded;
                break;
            }
        }
        m_videoWindow->put_Visible(OATRUE);
        InvalidateRect(window, nullptr, FALSE);
        const i32 r = PumpMessages(allowSkip);
        // The 100 ms pause of the loop; the video window presents its pictures meanwhile.
        long ignored = 0;
        m_events->WaitForCompletion(100, &ignored);
        if (r != kKeepPlaying)
        {
            result = r;
            break;
        }
    }
    m_control->Stop();
    m_videoWindow->put_Visible(OAFALSE);
    ReleaseInterfaces();
    return result;
}
