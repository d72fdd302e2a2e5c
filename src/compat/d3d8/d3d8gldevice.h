// What the pieces of the GL-backed Direct3D 8 device share: the GL entry points it loads,
// the device class itself, and small conversions. Private to the d3d8 layer.
#pragma once

#include <d3d8/d3d8.h>
#include <d3d8/d3d8glmagnify.h>
#include <d3d8/d3d8memory.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace compat::d3d8
{
// Entry points beyond what the GL library exports on every system.
struct GlExtensions
{
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC GetFramebufferAttachmentParameteriv = nullptr;
    PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;
    PFNGLPROVOKINGVERTEXPROC ProvokingVertex = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
    // Without these, only texture stage 0 is drawn.
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;

    // False when an entry point the device cannot do without is missing.
    bool Load();
};

// Shared by a device and its GL resources, so that a resource released after its device
// does not call into a destroyed context.
struct GlContextLife
{
    bool alive = true;
};

struct GlPixelFormat
{
    GLint internal;
    GLenum format;
    GLenum type;
};

bool GlFormatOf(D3DFORMAT format, GlPixelFormat& out);

// How the automatic depth-stencil buffer of a format is stored.
struct DepthStorage
{
    GLenum storage = GL_DEPTH_COMPONENT24;
    GLenum attachment = GL_DEPTH_ATTACHMENT;
    GLint depthBits = 24;
    GLint stencilBits = 0;
};
DepthStorage DepthStorageOf(D3DFORMAT format);
bool TextureFormatSupported(D3DFORMAT format);

inline DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

inline float BitsFloat(DWORD d)
{
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

inline void ColorValue(D3DCOLOR c, float out[4])
{
    out[0] = ((c >> 16) & 255) / 255.0f;
    out[1] = ((c >> 8) & 255) / 255.0f;
    out[2] = (c & 255) / 255.0f;
    out[3] = (c >> 24) / 255.0f;
}

inline D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// A vertex or index buffer kept in a GL buffer object beside its memory copy. Lock writes the
// copy; what an Unlock changed is sent to GL when a draw next uses the buffer.
template <class Memory> class GlBuffer final : public Memory
{
public:
    template <class... Args>
    GlBuffer(std::shared_ptr<GlContextLife> life, const GlExtensions& gl, GLenum target,
             Args... args);
    ~GlBuffer() override;
    // Sends what changed since the last call; the buffer is left bound to its target.
    GLuint Upload();

protected:
    void OnBytesChanged(UINT offset, UINT size) override;

private:
    std::shared_ptr<GlContextLife> m_life;
    const GlExtensions& m_gl; // the device's: used only while its context is alive
    GLenum m_target;
    GLuint m_name = 0;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
};
using GlVertexBuffer = GlBuffer<MemoryVertexBuffer>;
using GlIndexBuffer = GlBuffer<MemoryIndexBuffer>;

// Where a draw's vertices or indices are read from: a GL buffer object, or client memory.
struct DrawSource
{
    GLuint buffer = 0;
    const BYTE* memory = nullptr;
    std::size_t offset = 0;
    const BYTE* copy = nullptr; // the first vertex's bytes in memory, whichever GL reads

    // The address GL takes for the byte at offset + extra.
    const void* At(std::size_t extra) const
    {
        return buffer ? reinterpret_cast<const void*>(offset + extra) : memory + offset + extra;
    }
};

// The indices of an indexed draw, and how their range is found.
struct IndexSource
{
    DrawSource at;
    UINT size = 2;                             // bytes per index
    UINT available = 0;                        // indices from the first one to the end of the data
    const MemoryIndexBuffer* buffer = nullptr; // its kept ranges, from index first on
    UINT first = 0;
    const BYTE* memory = nullptr; // else the indices themselves, scanned

    // The first index's bytes in memory.
    const BYTE* Copy() const { return buffer ? buffer->Data() + first * size : memory; }
};

// Points a device slot at another object: the new one gains a reference, the old one loses its.
template <class T> void Hold(T*& slot, std::type_identity_t<T>* next)
{
    if (next)
    {
        next->AddRef();
    }
    if (slot)
    {
        slot->Release();
    }
    slot = next;
}

class GlDirect3D;

class GlDevice final : public compat::RefCounted<IDirect3DDevice8>
{
public:
    GlDevice(GlDirect3D* d3d, SDL_Window* window, SDL_GLContext context, const GlExtensions& gl);
    ~GlDevice() override;

    bool Setup(const D3DPRESENT_PARAMETERS& params);
    bool ReadBack(std::vector<std::uint8_t>& rgba, UINT& width, UINT& height);

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D8** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override;
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;

    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetPaletteEntries(UINT number, const PALETTEENTRY* entries) override;
    HRESULT SetCurrentTexturePalette(UINT number) override;

    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT GetVertexShader(DWORD* handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data,
                            UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                   UINT count, const void* indices, D3DFORMAT indexFormat,
                                   const void* data, UINT stride) override;

private:
    static constexpr UINT kLights = 8;
    static constexpr UINT kStages = 8;

    D3DMATRIX* TransformSlot(D3DTRANSFORMSTATETYPE state);
    void ResetStates();
    void ApplyRenderState(D3DRENDERSTATETYPE state);
    void ApplyViewport();
    void ApplyTransforms(bool pretransformed);
    void ApplyLighting(const FvfLayout& layout);
    // Binds the textures, samplers and combiners of the enabled texture stages; answers how
    // many GL texture units the draw uses (at least one).
    UINT ApplyStages(const FvfLayout& layout, const TexturedTriangles& draw);
    void ApplyCombiner(UINT stage);
    bool OnlyMagnifies(const FvfLayout& layout, TexturedTriangles draw, UINT stage, float width,
                       float height);
    GLuint WhiteTexture();
    bool CreateTargets();
    void DestroyTargets();
    bool WindowBufferMatches();
    void ChooseTarget();
    void ScaleIntoWindow();
    GLuint Target() const { return m_direct ? 0 : m_fbo; }
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT count, const DrawSource& vertices, UINT vertexBytes,
                 UINT stride, const IndexSource* indices);

    GlDirect3D* m_d3d;
    SDL_Window* m_window;
    SDL_GLContext m_context;
    GlExtensions m_gl;
    std::shared_ptr<GlContextLife> m_life;
    D3DPRESENT_PARAMETERS m_params{};
    GLuint m_fbo = 0, m_colour = 0, m_depth = 0;
    // The window's own buffers have the formats of ours, so frames of the window's size are
    // drawn straight into it; m_direct says whether this frame is.
    bool m_windowMatches = false;
    bool m_direct = false;
    bool m_inScene = false;

    DWORD m_rs[D3DRS_MAX] = {};
    DWORD m_tss[kStages][D3DTSS_MAX] = {};
    D3DMATRIX m_world = Identity(), m_view = Identity(), m_projection = Identity(),
              m_texture0 = Identity();
    bool m_transformsDirty = true;
    bool m_lastPretransformed = false;
    D3DVIEWPORT8 m_viewport{};
    D3DMATERIAL8 m_material{};
    D3DLIGHT8 m_lights[kLights] = {};
    bool m_lightSet[kLights] = {};
    bool m_lightOn[kLights] = {};
    IDirect3DBaseTexture8* m_textures[kStages] = {};
    UINT m_glUnits = 1;  // GL texture units the last draw enabled
    UINT m_maxUnits = 1; // GL texture units the device drives
    GLuint m_white = 0;  // sampled by a stage without a texture
    DWORD m_fvf = 0;
    IDirect3DVertexBuffer8* m_stream = nullptr;
    UINT m_streamStride = 0;
    IDirect3DIndexBuffer8* m_indices = nullptr;
    UINT m_baseVertex = 0;
};
} // namespace compat::d3d8
