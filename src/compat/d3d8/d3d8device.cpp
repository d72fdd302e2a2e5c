// The Direct3D 8 object, and the device's core over an OpenGL compatibility context: set-up,
// the back buffer (its own, or the window's where that is the same), clear, viewport and
// present. Fixed-function only; Direct3D's conventions are kept: row-vector matrices, clip
// depth 0..1, pixel centres on integer coordinates, clockwise front faces, and its default
// states.
#include <d3d8/d3d8gl.h>
#include <d3d8/d3d8gldevice.h>
#include <win32/sdlwindow.h>

#include <algorithm>

namespace compat::d3d8
{
namespace
{
// Sets up and runs the frame cycle of a Direct3D device on an OpenGL context. Direct3DCreate8
// starts SDL video and returns the enumerating object, whose CreateDevice makes the context and
// passes the present parameters to Setup. Setup builds the off-screen buffers and decides whether
// frames may go straight into the window; ChooseTarget then binds one or the other, and Present
// shows the frame and chooses again. Most sizes come from the settled m_params, and rectangles are
// flipped on the way to GL, whose origin is at the bottom left. The resolver below is one setting
// for the whole process.
WindowResolver g_resolver = nullptr;
} // namespace

class GlDirect3D final : public compat::RefCounted<IDirect3D8>
{
public:
    GlDirect3D() = default;
    // Balances the SDL_InitSubSystem in Direct3DCreate8. Each device holds a reference to this
    // object, so video stays up until the last context is gone.
    ~GlDirect3D() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        SDL_DisplayMode desktop{};
        if (adapter != 0 || !mode || SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        {
            return D3DERR_INVALIDCALL;
        }
        *mode = {static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                 static_cast<UINT>(desktop.refresh_rate), D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    UINT GetAdapterModeCount(UINT adapter) override
    {
        // SDL reports failure as a negative number; it becomes zero here, so a caller's
        // enumeration loop simply does not run.
        const int n = adapter == 0 ? SDL_GetNumDisplayModes(0) : 0;
        return n > 0 ? static_cast<UINT>(n) : 0;
    }
    HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode) override
    {
        SDL_DisplayMode m{};
        if (adapter != 0 || !mode || SDL_GetDisplayMode(0, static_cast<int>(index), &m) != 0)
        {
            return D3DERR_INVALIDCALL;
        }
        // Only modes of 16 bits a pixel are reported as R5G6B5; one of 24 or 32 bits becomes
        // X8R8G8B8.
        const D3DFORMAT format = SDL_BITSPERPIXEL(m.format) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
        *mode = {static_cast<UINT>(m.w), static_cast<UINT>(m.h), static_cast<UINT>(m.refresh_rate),
                 format};
        return D3D_OK;
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage,
                              D3DRESOURCETYPE rtype, D3DFORMAT format) override
    {
        if (adapter != 0)
        {
            return D3DERR_INVALIDCALL;
        }
        // Tested before the resource type, because a depth buffer is asked about as a surface and
        // would otherwise be judged by the texture formats.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
        {
            switch (format)
            {
            case D3DFMT_D16:
            case D3DFMT_D16_LOCKABLE:
            case D3DFMT_D15S1:
            case D3DFMT_D24S8:
            case D3DFMT_D24X8:
            case D3DFMT_D24X4S4:
            case D3DFMT_D32:
                return D3D_OK;
            default:
                return D3DERR_NOTAVAILABLE;
            }
        }
        if (rtype == D3DRTYPE_TEXTURE || rtype == D3DRTYPE_CUBETEXTURE || rtype == D3DRTYPE_SURFACE)
        {
            return TextureFormatSupported(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override
    {
        if (adapter != 0 || !caps)
        {
            return D3DERR_INVALIDCALL;
        }
        *caps = D3DCAPS8{};
        // The structure was zeroed first, so a capability not named here reads as absent.
        caps->DeviceType = type;
        caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                            D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP |
                            D3DPTEXTURECAPS_MIPCUBEMAP;
        // Setup holds back buffers to the same 8192 limit.
        caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
        caps->MaxTextureBlendStages = 1;
        caps->MaxSimultaneousTextures = 1;
        // Matches kLights, the size of the device's light arrays.
        caps->MaxActiveLights = 8;
        caps->MaxPointSize = 64.0f;
        caps->MaxPrimitiveCount = 0xFFFFF;
        caps->MaxVertexIndex = 0xFFFFFF;
        caps->MaxStreams = 1;
        caps->MaxStreamStride = 255;
        return D3D_OK;
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behavior,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override;
};

// Takes over the context and the reference to d3d that CreateDevice added. The entry points are
// copied because GL buffers keep a reference to the device's own table. The device has no targets
// until Setup succeeds.
GlDevice::GlDevice(GlDirect3D* d3d, SDL_Window* window, SDL_GLContext context,
                   const GlExtensions& gl)
    : m_d3d(d3d), m_window(window), m_context(context), m_gl(gl),
      m_life(std::make_shared<GlContextLife>())
{
}

GlDevice::~GlDevice()
{
    for (auto& t : m_textures)
    {
        Hold(t, nullptr);
    }
    Hold(m_stream, nullptr);
    Hold(m_indices, nullptr);
    // The framebuffer and renderbuffers belong to this context, so it must be current before
    // DestroyTargets deletes them.
    SDL_GL_MakeCurrent(m_window, m_context);
    DestroyTargets();
    // Cleared before the context goes, so that a buffer still held by a caller skips its GL
    // deletion later.
    m_life->alive = false;
    SDL_GL_DeleteContext(m_context);
    // Comes last because it may drop the final reference, and that destructor shuts down SDL
    // video, which the context needed until now.
    m_d3d->Release();
}

HRESULT GlDevice::GetDirect3D(IDirect3D8** d3d)
{
    if (!d3d)
    {
        return D3DERR_INVALIDCALL;
    }
    m_d3d->AddRef();
    *d3d = m_d3d;
    return D3D_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS8* caps)
{
    // Adapter 0 and the HAL type are the only pair CreateDevice accepts.
    return m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, caps);
}

// Answers from the settled present parameters, in which zero sizes have already been replaced by
// real ones.
HRESULT GlDevice::GetDisplayMode(D3DDISPLAYMODE* mode)
{
    if (!mode)
    {
        return D3DERR_INVALIDCALL;
    }
    *mode = {m_params.BackBufferWidth, m_params.BackBufferHeight,
             m_params.FullScreen_RefreshRateInHz, m_params.BackBufferFormat};
    return D3D_OK;
}

BOOL GlDevice::ShowCursor(BOOL show)
{
    // SDL returns the state before the change, which is the answer wanted here.
    const int previous = SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    return previous == SDL_ENABLE;
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params || !Setup(*params))
    {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT GlDevice::BeginScene()
{
    if (m_inScene)
    {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = true;
    return D3D_OK;
}

HRESULT GlDevice::EndScene()
{
    if (!m_inScene)
    {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = false;
    // Hands the queued commands to the driver without waiting for them to finish.
    glFlush();
    return D3D_OK;
}

// The viewport must lie inside the back buffer: on one 640 wide, X 600 with Width 40 is accepted
// and Width 41 is refused, leaving the old viewport in place.
HRESULT GlDevice::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (!viewport || viewport->X + viewport->Width > m_params.BackBufferWidth ||
        viewport->Y + viewport->Height > m_params.BackBufferHeight)
    {
        return D3DERR_INVALIDCALL;
    }
    m_viewport = *viewport;
    ApplyViewport();
    return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT8* viewport)
{
    if (!viewport)
    {
        return D3DERR_INVALIDCALL;
    }
    *viewport = m_viewport;
    return D3D_OK;
}

// Each name is zeroed once deleted, so this can run before any target exists, as on the first
// CreateTargets, or after a Setup that failed early.
void GlDevice::DestroyTargets()
{
    if (m_fbo)
    {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        m_gl.DeleteFramebuffers(1, &m_fbo);
        m_fbo = 0;
    }
    if (m_colour)
    {
        m_gl.DeleteRenderbuffers(1, &m_colour);
        m_colour = 0;
    }
    if (m_depth)
    {
        m_gl.DeleteRenderbuffers(1, &m_depth);
        m_depth = 0;
    }
}

DepthStorage DepthStorageOf(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        return {GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT, 16, 0};
    // The stencil formats share one combined storage, so D15S1 and D24X4S4 get more depth or
    // stencil bits than they name.
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
        return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, 24, 8};
    // Other formats, such as D24X8 and D32, take the defaults of DepthStorage: 24 bits of depth
    // and no stencil.
    default:
        return {};
    }
}

// The back buffer and the automatic depth-stencil buffer are our own framebuffer, so that
// their formats follow the present parameters whatever the window's visual is.
bool GlDevice::CreateTargets()
{
    // A Reset comes through here as well, and without this the previous buffers would leak.
    DestroyTargets();
    const GLsizei w = static_cast<GLsizei>(m_params.BackBufferWidth);
    const GLsizei h = static_cast<GLsizei>(m_params.BackBufferHeight);
    m_gl.GenFramebuffers(1, &m_fbo);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_gl.GenRenderbuffers(1, &m_colour);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_colour);
    // The storage is RGBA8 for any BackBufferFormat. WindowBufferMatches asks the window for the
    // same eight bits a channel, so the two must change together.
    m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    if (m_params.EnableAutoDepthStencil)
    {
        const DepthStorage depth = DepthStorageOf(m_params.AutoDepthStencilFormat);
        m_gl.GenRenderbuffers(1, &m_depth);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_depth);
        m_gl.RenderbufferStorage(GL_RENDERBUFFER, depth.storage, w, h);
        // The attachment point comes with the storage, since a combined depth-stencil buffer has
        // to be attached for both uses.
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, depth.attachment, GL_RENDERBUFFER, m_depth);
    }
    return m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Drawing into the window saves copying each frame into it. That is the same picture only
// when the window's colour, depth and stencil bits serve as our own buffers' do, it is not
// multisampled, and a frame's back buffer need not survive its Present (the discard effect).
bool GlDevice::WindowBufferMatches()
{
    if (!m_gl.GetFramebufferAttachmentParameteriv || !m_params.EnableAutoDepthStencil ||
        m_params.SwapEffect != D3DSWAPEFFECT_DISCARD ||
        m_params.MultiSampleType != D3DMULTISAMPLE_NONE)
    {
        return false;
    }
    // The queries below describe the bound framebuffer, so the window's must be bound first. It
    // stays bound on return, and Setup calls ChooseTarget next to bind the right one.
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // The type is asked first because asking the size of an absent attachment is a GL error; an
    // absent one counts as zero bits.
    auto bits = [this](GLenum attachment, GLenum size)
    {
        GLint type = GL_NONE;
        m_gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        GLint value = 0;
        if (type != GL_NONE)
        {
            m_gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
        }
        return value;
    };
    // A format without stencil keeps the stencil test off (see D3DRS_STENCILENABLE), so the
    // window's stencil bits are then never used.
    const DepthStorage depth = DepthStorageOf(m_params.AutoDepthStencilFormat);
    const GLint stencil = bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    // Depth must match exactly. With a window of 24 depth and 8 stencil bits, D24S8 and D24X8
    // match, but D16 does not, since 24 is not 16.
    return sampleBuffers == 0 && bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
           bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
           bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
           bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 8 &&
           bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) == depth.depthBits &&
           (depth.stencilBits == 0 || stencil == depth.stencilBits);
}

// The next frame goes into the window when it has the back buffer's size, else into our
// own buffers, which Present scales into the window.
void GlDevice::ChooseTarget()
{
    int w = 0, h = 0;
    // This is the size in pixels, which on a high-density display can exceed the window's nominal
    // size.
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    m_direct = m_windowMatches && static_cast<UINT>(w) == m_params.BackBufferWidth &&
               static_cast<UINT>(h) == m_params.BackBufferHeight;
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, Target());
}

// Works on a copy of the parameters, fills in what was left zero and switches the display before
// m_params is replaced. The targets, the window comparison and the viewport then all read the
// settled values.
bool GlDevice::Setup(const D3DPRESENT_PARAMETERS& params)
{
    D3DPRESENT_PARAMETERS p = params;
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0)
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        if (p.BackBufferWidth == 0)
        {
            // A window can report a zero size, and a renderbuffer of zero width or height would
            // leave the framebuffer incomplete.
            p.BackBufferWidth = static_cast<UINT>(std::max(w, 1));
        }
        if (p.BackBufferHeight == 0)
        {
            p.BackBufferHeight = static_cast<UINT>(std::max(h, 1));
        }
    }
    if (p.BackBufferWidth > 8192 || p.BackBufferHeight > 8192)
    {
        return false;
    }
    if (p.BackBufferCount == 0)
    {
        p.BackBufferCount = 1;
    }
    if (!p.Windowed)
    {
        // The display mode nearest the request; where the display has none, the desktop's
        // mode, with the back buffer scaled into it at Present.
        const SDL_DisplayMode want{0, static_cast<int>(p.BackBufferWidth),
                                   static_cast<int>(p.BackBufferHeight),
                                   static_cast<int>(p.FullScreen_RefreshRateInHz), nullptr};
        SDL_DisplayMode closest{};
        Uint32 flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
        // SDL looks for a mode at least as large as the request, so 640x480 may give 800x600, with
        // the frame scaled up at Present. If nothing is large enough it returns null and the
        // desktop flag stands.
        if (SDL_GetClosestDisplayMode(0, &want, &closest) && closest.w > 0 && closest.h > 0 &&
            SDL_SetWindowDisplayMode(m_window, &closest) == 0)
        {
            flag = SDL_WINDOW_FULLSCREEN;
        }
        if (SDL_SetWindowFullscreen(m_window, flag) != 0)
        {
            return false;
        }
    }
    m_params = p;
    // The GL calls from here on act on the current context, and another device's may be current
    // when Reset is called.
    SDL_GL_MakeCurrent(m_window, m_context);
    if (!CreateTargets())
    {
        return false;
    }
    // Needs the context current and m_params settled. The formats are compared once per set-up,
    // while ChooseTarget compares the sizes for each frame.
    m_windowMatches = WindowBufferMatches();
    ChooseTarget();
    m_viewport = {0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
    ResetStates();
    return true;
}

void GlDevice::ApplyViewport()
{
    // Direct3D measures Y down from the top and GL up from the bottom. In a 480 high back buffer,
    // a viewport at Y 0 with Height 100 starts at GL row 380.
    const GLint y = static_cast<GLint>(m_params.BackBufferHeight) -
                    static_cast<GLint>(m_viewport.Y + m_viewport.Height);
    glViewport(static_cast<GLint>(m_viewport.X), y, static_cast<GLsizei>(m_viewport.Width),
               static_cast<GLsizei>(m_viewport.Height));
    glDepthRange(m_viewport.MinZ, m_viewport.MaxZ);
    // A new viewport means the transforms have to be set up again.
    m_transformsDirty = true;
}

HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil)
{
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET)
    {
        float c[4];
        ColorValue(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_ZBUFFER) && m_params.EnableAutoDepthStencil)
    {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_STENCIL) && m_params.EnableAutoDepthStencil)
    {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0)
    {
        // No flags at all is a successful no-op. Flags that name only depth or stencil fail when
        // the device has no depth buffer, since nothing is left to clear.
        return flags ? D3DERR_INVALIDCALL : D3D_OK;
    }
    // A clear writes every channel and the whole depth and stencil whatever the states say.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    // glClear ignores the GL viewport but obeys the scissor box, so the box is what confines each
    // clear.
    glEnable(GL_SCISSOR_TEST);
    const GLint bottom = static_cast<GLint>(m_params.BackBufferHeight);
    // Clips a box to the viewport, then flips it for GL. With a 640x480 viewport and back buffer,
    // the box 600,10 to 700,20 is cut to x2 = 640 and becomes a scissor at 600,460 of size 40x10.
    auto clearBox = [&](LONG x1, LONG y1, LONG x2, LONG y2)
    {
        x1 = std::max<LONG>(x1, static_cast<LONG>(m_viewport.X));
        y1 = std::max<LONG>(y1, static_cast<LONG>(m_viewport.Y));
        x2 = std::min<LONG>(x2, static_cast<LONG>(m_viewport.X + m_viewport.Width));
        y2 = std::min<LONG>(y2, static_cast<LONG>(m_viewport.Y + m_viewport.Height));
        // A box wholly outside the viewport ends up with crossed edges; glScissor rejects a
        // negative size, so it is skipped.
        if (x1 < x2 && y1 < y2)
        {
            glScissor(x1, bottom - y2, x2 - x1, y2 - y1);
            glClear(mask);
        }
    };
    if (count == 0 || !rects)
    {
        clearBox(0, 0, static_cast<LONG>(m_params.BackBufferWidth),
                 static_cast<LONG>(m_params.BackBufferHeight));
    }
    else
    {
        for (DWORD i = 0; i < count; ++i)
        {
            clearBox(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    // The three write masks were forced open above; later draws rely on the caller's values being
    // put back.
    ApplyRenderState(D3DRS_COLORWRITEENABLE);
    ApplyRenderState(D3DRS_ZWRITEENABLE);
    ApplyRenderState(D3DRS_STENCILWRITEMASK);
    return D3D_OK;
}

// Our own back buffer, scaled to fit the window with its proportions kept; the bars are black.
void GlDevice::ScaleIntoWindow()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLint bw = static_cast<GLint>(m_params.BackBufferWidth);
    const GLint bh = static_cast<GLint>(m_params.BackBufferHeight);
    GLint dw = w, dh = h;
    // Compares the window's proportions with the back buffer's by cross-multiplying, in 64 bits so
    // that the products cannot overflow. For 640x480 in a 1920x1080 window, 921600 exceeds 691200,
    // so the picture is 1440 wide with a bar of 240 on each side.
    if (static_cast<long long>(w) * bh > static_cast<long long>(h) * bw)
    {
        dw = static_cast<GLint>(static_cast<long long>(h) * bw / bh);
    }
    else
    {
        dh = static_cast<GLint>(static_cast<long long>(w) * bh / bw);
    }
    const GLint dx = (w - dw) / 2, dy = (h - dh) / 2;
    if (dw != w || dh != h)
    {
        glDisable(GL_SCISSOR_TEST);
        // glClear obeys the colour mask, so bars would keep old pixels in any masked channel; the
        // caller's mask is reapplied below. The clear colour needs no restoring, as Clear sets its
        // own.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyRenderState(D3DRS_COLORWRITEENABLE);
    }
    // An unscaled picture is copied exactly; filtering is used only when the size changes.
    m_gl.BlitFramebuffer(0, 0, bw, bh, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                         (dw == bw && dh == bh) ? GL_NEAREST : GL_LINEAR);
}

HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (!m_direct)
    {
        ScaleIntoWindow();
    }
    SDL_GL_SwapWindow(m_window);
    // The window may have been resized, so the target is chosen anew for each frame. This also
    // undoes the split read and draw bindings that ScaleIntoWindow leaves.
    ChooseTarget();
    return D3D_OK;
}

bool GlDevice::ReadBack(std::vector<std::uint8_t>& rgba, UINT& width, UINT& height)
{
    width = m_params.BackBufferWidth;
    height = m_params.BackBufferHeight;
    std::vector<std::uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glFinish();
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, Target());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                 GL_UNSIGNED_BYTE, raw.data());
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, Target());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (UINT y = 0; y < height; ++y)
    {
        // GL returns the bottom row first, so the rows are reversed: at height 480, output row 0
        // comes from raw row 479.
        std::memcpy(rgba.data() + y * row, raw.data() + (height - 1 - y) * row, row);
    }
    return true;
}

HRESULT GlDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device)
{
    if (!device || !params || adapter != 0 || type != D3DDEVTYPE_HAL)
    {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    // The device window has priority, and the focus window serves only when none is given.
    SDL_Window* window = ResolveWindow(params->hDeviceWindow ? params->hDeviceWindow : focusWindow);
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
    {
        return D3DERR_INVALIDCALL;
    }
    // SDL reads these attributes when it creates a context, so they must be set before that call.
    // The compatibility profile keeps the fixed-function calls this device is built on.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
    {
        return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(window, context);
    // The interval applies to the current context, hence after MakeCurrent. Any value other than
    // D3DPRESENT_INTERVAL_ONE presents without waiting for the display.
    SDL_GL_SetSwapInterval(params->FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_ONE ? 1
                                                                                              : 0);
    GlExtensions gl;
    if (!gl.Load())
    {
        SDL_GL_DeleteContext(context);
        return D3DERR_NOTAVAILABLE;
    }
    // This reference belongs to the new device, whose destructor gives it back.
    AddRef();
    auto* created = new GlDevice(this, window, context, gl);
    if (!created->Setup(*params))
    {
        // Destroying the device also deletes the context and returns the reference added above, so
        // nothing more is undone here; *device stays null.
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    *device = created;
    return D3D_OK;
}

void SetWindowResolver(WindowResolver resolver)
{
    // Installing null brings back the plain cast in ResolveWindow.
    g_resolver = resolver;
}

SDL_Window* ResolveWindow(HWND window)
{
    if (g_resolver)
    {
        return g_resolver(window);
    }
    return reinterpret_cast<SDL_Window*>(window);
}

bool ReadBackBuffer(IDirect3DDevice8* device, std::vector<std::uint8_t>& rgba, UINT& width,
                    UINT& height)
{
    // The cast gives null for another implementation of the interface, and for a null device, so
    // both answer false.
    auto* gl = dynamic_cast<GlDevice*>(device);
    return gl && gl->ReadBack(rgba, width, height);
}
} // namespace compat::d3d8

IDirect3D8* Direct3DCreate8(UINT)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return nullptr;
    }
    // Without a display SDL falls back to a driver that shows nothing; unless that driver was
    // asked for, Direct3D is not available.
    if (compat::VideoFellBackToHeadless())
    {
        // Undoes the start above, since no object exists whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return new compat::d3d8::GlDirect3D();
}
