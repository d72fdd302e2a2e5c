// GL entry points that the device looks up at run time.
#include <d3d8/d3d8gldevice.h>

namespace compat::d3d8
{
// A GL context must be current for the lookups. The members are filled in one by one and stay
// filled when the result is false, so after a failure some may be usable and others null.
bool GlExtensions::Load()
{
    // The lookup returns an untyped pointer, so the compiler cannot check that a name and the type
    // it is cast to belong together; both must be changed in step.
    auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
    GenFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
    DeleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
    BindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
    FramebufferRenderbuffer =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(get("glFramebufferRenderbuffer"));
    CheckFramebufferStatus =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(get("glCheckFramebufferStatus"));
    GenRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(get("glGenRenderbuffers"));
    DeleteRenderbuffers =
        reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(get("glDeleteRenderbuffers"));
    BindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(get("glBindRenderbuffer"));
    RenderbufferStorage =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(get("glRenderbufferStorage"));
    BlitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(get("glBlitFramebuffer"));
    GetFramebufferAttachmentParameteriv =
        reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC>(
            get("glGetFramebufferAttachmentParameteriv"));
    // This pointer may be null even after a successful load, and so may ProvokingVertex,
    // ActiveTexture, ClientActiveTexture and GetFramebufferAttachmentParameteriv. Code that calls
    // them has to test them first, as Draw does with ClientActiveTexture.
    BlendEquation = reinterpret_cast<PFNGLBLENDEQUATIONPROC>(get("glBlendEquation"));
    ProvokingVertex = reinterpret_cast<PFNGLPROVOKINGVERTEXPROC>(get("glProvokingVertex"));
    GenBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(get("glGenBuffers"));
    DeleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(get("glDeleteBuffers"));
    BindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(get("glBindBuffer"));
    BufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(get("glBufferData"));
    BufferSubData = reinterpret_cast<PFNGLBUFFERSUBDATAPROC>(get("glBufferSubData"));
    ActiveTexture = reinterpret_cast<PFNGLACTIVETEXTUREPROC>(get("glActiveTexture"));
    ClientActiveTexture =
        reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(get("glClientActiveTexture"));
    // Framebuffers, renderbuffers and buffer objects are required: one missing function among
    // those named here makes the load fail.
    return GenFramebuffers && DeleteFramebuffers && BindFramebuffer && FramebufferRenderbuffer &&
           CheckFramebufferStatus && GenRenderbuffers && DeleteRenderbuffers && BindRenderbuffer &&
           RenderbufferStorage && BlitFramebuffer && GenBuffers && DeleteBuffers && BindBuffer &&
           BufferData && BufferSubData;
}
} // namespace compat::d3d8
