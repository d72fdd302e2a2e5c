// The Direct3D 8 object and device over an OpenGL compatibility context.
// Fixed-function only. Direct3D's conventions are kept: row-vector matrices, clip depth 0..1,
// pixel centres on integer coordinates, clockwise front faces, and its default states.
#include <d3d8/d3d8.h>
#include <d3d8/d3d8gl.h>
#include <d3d8/d3d8memory.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
QxD3D8WindowResolver g_resolver = nullptr;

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
    PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;
    PFNGLPROVOKINGVERTEXPROC ProvokingVertex = nullptr;

    bool Load()
    {
        auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
        GenFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
        DeleteFramebuffers =
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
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
        BlendEquation = reinterpret_cast<PFNGLBLENDEQUATIONPROC>(get("glBlendEquation"));
        ProvokingVertex = reinterpret_cast<PFNGLPROVOKINGVERTEXPROC>(get("glProvokingVertex"));
        return GenFramebuffers && DeleteFramebuffers && BindFramebuffer &&
               FramebufferRenderbuffer && CheckFramebufferStatus && GenRenderbuffers &&
               DeleteRenderbuffers && BindRenderbuffer && RenderbufferStorage && BlitFramebuffer;
    }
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

bool GlFormatOf(D3DFORMAT format, GlPixelFormat& out)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    case D3DFMT_X8R8G8B8:
        out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    case D3DFMT_R5G6B5:
        out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    case D3DFMT_A1R5G5B5:
        out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        return true;
    case D3DFMT_X1R5G5B5:
        out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        return true;
    case D3DFMT_A4R4G4B4:
        out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
        return true;
    case D3DFMT_X4R4G4B4:
        out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
        return true;
    case D3DFMT_A8:
        out = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    case D3DFMT_L8:
        out = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE};
        return true;
    case D3DFMT_A8L8:
        out = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    default:
        return false;
    }
}

bool TextureFormatSupported(D3DFORMAT format)
{
    GlPixelFormat unused;
    return GlFormatOf(format, unused);
}

// Uploads one level of a memory surface chain to the bound GL texture target.
void UploadLevel(GLenum target, D3DFORMAT format, const QxSurfaceChain& chain, UINT level,
                 bool allocate)
{
    GlPixelFormat gl{};
    GlFormatOf(format, gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const GLsizei w = static_cast<GLsizei>(chain.Width(level));
    const GLsizei h = static_cast<GLsizei>(chain.Height(level));
    if (allocate)
    {
        glTexImage2D(target, static_cast<GLint>(level), gl.internal, w, h, 0, gl.format, gl.type,
                     chain.Bits(level));
    }
    else
    {
        glTexSubImage2D(target, static_cast<GLint>(level), 0, 0, w, h, gl.format, gl.type,
                        chain.Bits(level));
    }
}

// Sampler values last given to a GL texture object (GL keeps them per texture, Direct3D
// per stage).
struct SamplerState
{
    DWORD minFilter = 0xFFFFFFFF, magFilter = 0, mipFilter = 0, addressU = 0, addressV = 0,
          addressW = 0;
};

class GlTexture;
class GlCubeTexture;

// Lets the device find the GL name of any of its textures through the base interface.
struct GlBindable
{
    virtual GLenum Target() const = 0;
    virtual GLuint Name() const = 0;
    virtual bool HasMips() const = 0;
    SamplerState sampler;

protected:
    ~GlBindable() = default;
};

class GlTexture final : public QxMemoryTexture, public GlBindable
{
public:
    GlTexture(std::shared_ptr<GlContextLife> life, UINT width, UINT height, UINT levels,
              DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : QxMemoryTexture(width, height, levels, usage, format, pool), m_life(std::move(life))
    {
        glGenTextures(1, &m_name);
        glBindTexture(GL_TEXTURE_2D, m_name);
        for (UINT i = 0; i < Chain().Levels(); ++i)
        {
            UploadLevel(GL_TEXTURE_2D, Format(), Chain(), i, true);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                        static_cast<GLint>(Chain().Levels() - 1));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~GlTexture() override
    {
        if (m_life->alive)
        {
            glDeleteTextures(1, &m_name);
        }
    }
    GLenum Target() const override { return GL_TEXTURE_2D; }
    GLuint Name() const override { return m_name; }
    bool HasMips() const override { return Chain().Levels() > 1; }

protected:
    void OnLevelChanged(UINT level) override
    {
        if (!m_life->alive)
        {
            return;
        }
        glBindTexture(GL_TEXTURE_2D, m_name);
        UploadLevel(GL_TEXTURE_2D, Format(), Chain(), level, false);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

private:
    std::shared_ptr<GlContextLife> m_life;
    GLuint m_name = 0;
};

class GlCubeTexture final : public QxMemoryCubeTexture, public GlBindable
{
public:
    GlCubeTexture(std::shared_ptr<GlContextLife> life, UINT edge, UINT levels, DWORD usage,
                  D3DFORMAT format, D3DPOOL pool)
        : QxMemoryCubeTexture(edge, levels, usage, format, pool), m_life(std::move(life))
    {
        glGenTextures(1, &m_name);
        glBindTexture(GL_TEXTURE_CUBE_MAP, m_name);
        for (UINT f = 0; f < 6; ++f)
        {
            for (UINT i = 0; i < Face(f).Levels(); ++i)
            {
                UploadLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, Format(), Face(f), i, true);
            }
        }
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL,
                        static_cast<GLint>(Face(0).Levels() - 1));
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    ~GlCubeTexture() override
    {
        if (m_life->alive)
        {
            glDeleteTextures(1, &m_name);
        }
    }
    GLenum Target() const override { return GL_TEXTURE_CUBE_MAP; }
    GLuint Name() const override { return m_name; }
    bool HasMips() const override { return Face(0).Levels() > 1; }

protected:
    void OnFaceChanged(UINT face, UINT level) override
    {
        if (!m_life->alive)
        {
            return;
        }
        glBindTexture(GL_TEXTURE_CUBE_MAP, m_name);
        UploadLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, Format(), Face(face), level, false);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }

private:
    std::shared_ptr<GlContextLife> m_life;
    GLuint m_name = 0;
};

GlBindable* BindableOf(IDirect3DBaseTexture8* texture)
{
    if (!texture)
    {
        return nullptr;
    }
    if (texture->GetType() == D3DRTYPE_TEXTURE)
    {
        return dynamic_cast<GlTexture*>(texture);
    }
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
    {
        return dynamic_cast<GlCubeTexture*>(texture);
    }
    return nullptr;
}

GLenum GlCompare(DWORD func)
{
    static const GLenum map[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return func <= 8 ? map[func] : GL_ALWAYS;
}

GLenum GlBlend(DWORD factor)
{
    switch (factor)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

GLenum GlStencilOp(DWORD op)
{
    switch (op)
    {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

GLenum GlPrimitive(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLE_FAN;
    }
}

GLint GlAddress(DWORD mode)
{
    switch (mode)
    {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_MIRRORONCE:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

float BitsFloat(DWORD d)
{
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

void ColorValue(D3DCOLOR c, float out[4])
{
    out[0] = ((c >> 16) & 255) / 255.0f;
    out[1] = ((c >> 8) & 255) / 255.0f;
    out[2] = (c & 255) / 255.0f;
    out[3] = (c >> 24) / 255.0f;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

class GlDirect3D;

class GlDevice final : public compat::RefCounted<IDirect3DDevice8>
{
public:
    GlDevice(GlDirect3D* d3d, SDL_Window* window, SDL_GLContext context, const GlExtensions& gl)
        : m_d3d(d3d), m_window(window), m_context(context), m_gl(gl),
          m_life(std::make_shared<GlContextLife>())
    {
    }
    ~GlDevice() override;

    bool Setup(const D3DPRESENT_PARAMETERS& params);
    bool ReadBack(std::vector<std::uint8_t>& rgba, UINT& width, UINT& height);

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D8** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    BOOL ShowCursor(BOOL show) override
    {
        const int previous = SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        return previous == SDL_ENABLE;
    }
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override
    {
        if (!params || !Setup(*params))
        {
            return D3DERR_INVALIDCALL;
        }
        return D3D_OK;
    }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override
    {
        if (!texture || width == 0 || height == 0 || width > 8192 || height > 8192 ||
            !TextureFormatSupported(format))
        {
            return D3DERR_INVALIDCALL;
        }
        *texture = new GlTexture(m_life, width, height, levels, usage, format, pool);
        return D3D_OK;
    }
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture8** texture) override
    {
        if (!texture || edge == 0 || edge > 8192 || !TextureFormatSupported(format))
        {
            return D3DERR_INVALIDCALL;
        }
        *texture = new GlCubeTexture(m_life, edge, levels, usage, format, pool);
        return D3D_OK;
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override
    {
        if (!buffer || length == 0 || length > (1u << 28))
        {
            return D3DERR_INVALIDCALL;
        }
        *buffer = new QxMemoryVertexBuffer(length, usage, fvf, pool);
        return D3D_OK;
    }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override
    {
        if (!buffer || length == 0 || length > (1u << 28) ||
            (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        {
            return D3DERR_INVALIDCALL;
        }
        *buffer = new QxMemoryIndexBuffer(length, usage, format, pool);
        return D3D_OK;
    }

    HRESULT BeginScene() override
    {
        if (m_inScene)
        {
            return D3DERR_INVALIDCALL;
        }
        m_inScene = true;
        return D3D_OK;
    }
    HRESULT EndScene() override
    {
        if (!m_inScene)
        {
            return D3DERR_INVALIDCALL;
        }
        m_inScene = false;
        glFlush();
        return D3D_OK;
    }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        D3DMATRIX* slot = TransformSlot(state);
        if (!slot || !matrix)
        {
            return D3DERR_INVALIDCALL;
        }
        *slot = *matrix;
        m_transformsDirty = true;
        return D3D_OK;
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override
    {
        D3DMATRIX* slot = TransformSlot(state);
        if (!slot || !matrix)
        {
            return D3DERR_INVALIDCALL;
        }
        *matrix = *slot;
        return D3D_OK;
    }
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override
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
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override
    {
        if (!viewport)
        {
            return D3DERR_INVALIDCALL;
        }
        *viewport = m_viewport;
        return D3D_OK;
    }
    HRESULT SetMaterial(const D3DMATERIAL8* material) override
    {
        if (!material)
        {
            return D3DERR_INVALIDCALL;
        }
        m_material = *material;
        return D3D_OK;
    }
    HRESULT GetMaterial(D3DMATERIAL8* material) override
    {
        if (!material)
        {
            return D3DERR_INVALIDCALL;
        }
        *material = m_material;
        return D3D_OK;
    }
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override
    {
        if (!light || index >= kLights)
        {
            return D3DERR_INVALIDCALL;
        }
        m_lights[index] = *light;
        m_lightSet[index] = true;
        return D3D_OK;
    }
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override
    {
        if (!light || index >= kLights || !m_lightSet[index])
        {
            return D3DERR_INVALIDCALL;
        }
        *light = m_lights[index];
        return D3D_OK;
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override
    {
        if (index >= kLights)
        {
            return D3DERR_INVALIDCALL;
        }
        if (!m_lightSet[index])
        {
            // Direct3D enables a default white directional light pointing down +z.
            m_lights[index] = D3DLIGHT8{};
            m_lights[index].Type = D3DLIGHT_DIRECTIONAL;
            m_lights[index].Diffuse = {1, 1, 1, 0};
            m_lights[index].Direction = {0, 0, 1};
            m_lightSet[index] = true;
        }
        m_lightOn[index] = enable != 0;
        return D3D_OK;
    }
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override
    {
        if (!enable || index >= kLights || !m_lightSet[index])
        {
            return D3DERR_INVALIDCALL;
        }
        *enable = m_lightOn[index];
        return D3D_OK;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        if (static_cast<DWORD>(state) >= D3DRS_MAX)
        {
            return D3DERR_INVALIDCALL;
        }
        m_rs[state] = value;
        ApplyRenderState(state);
        return D3D_OK;
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override
    {
        if (!value || static_cast<DWORD>(state) >= D3DRS_MAX)
        {
            return D3DERR_INVALIDCALL;
        }
        *value = m_rs[state];
        return D3D_OK;
    }

    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override
    {
        if (stage >= kStages)
        {
            return D3DERR_INVALIDCALL;
        }
        if (texture)
        {
            texture->AddRef();
        }
        if (m_textures[stage])
        {
            m_textures[stage]->Release();
        }
        m_textures[stage] = texture;
        return D3D_OK;
    }
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override
    {
        if (!texture || stage >= kStages)
        {
            return D3DERR_INVALIDCALL;
        }
        *texture = m_textures[stage];
        if (*texture)
        {
            (*texture)->AddRef();
        }
        return D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        if (stage >= kStages || static_cast<DWORD>(type) >= D3DTSS_MAX)
        {
            return D3DERR_INVALIDCALL;
        }
        m_tss[stage][type] = value;
        return D3D_OK;
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override
    {
        if (!value || stage >= kStages || static_cast<DWORD>(type) >= D3DTSS_MAX)
        {
            return D3DERR_INVALIDCALL;
        }
        *value = m_tss[stage][type];
        return D3D_OK;
    }
    // Palettised textures are not offered (CheckDeviceFormat refuses P8), so palettes are
    // accepted and never sampled.
    HRESULT SetPaletteEntries(UINT, const PALETTEENTRY* entries) override
    {
        return entries ? D3D_OK : D3DERR_INVALIDCALL;
    }
    HRESULT SetCurrentTexturePalette(UINT) override { return D3D_OK; }

    HRESULT SetVertexShader(DWORD handle) override
    {
        m_fvf = handle;
        return D3D_OK;
    }
    HRESULT GetVertexShader(DWORD* handle) override
    {
        if (!handle)
        {
            return D3DERR_INVALIDCALL;
        }
        *handle = m_fvf;
        return D3D_OK;
    }
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override
    {
        if (stream != 0)
        {
            return D3DERR_INVALIDCALL;
        }
        if (buffer)
        {
            buffer->AddRef();
        }
        if (m_stream)
        {
            m_stream->Release();
        }
        m_stream = buffer;
        m_streamStride = stride;
        return D3D_OK;
    }
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override
    {
        if (buffer)
        {
            buffer->AddRef();
        }
        if (m_indices)
        {
            m_indices->Release();
        }
        m_indices = buffer;
        m_baseVertex = baseVertexIndex;
        return D3D_OK;
    }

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

    D3DMATRIX* TransformSlot(D3DTRANSFORMSTATETYPE state)
    {
        switch (state)
        {
        case D3DTS_WORLD:
            return &m_world;
        case D3DTS_VIEW:
            return &m_view;
        case D3DTS_PROJECTION:
            return &m_projection;
        case D3DTS_TEXTURE0:
            return &m_texture0;
        default:
            return nullptr;
        }
    }

    void ResetStates();
    void ApplyRenderState(D3DRENDERSTATETYPE state);
    void ApplyViewport();
    void ApplyTransforms(bool pretransformed);
    void ApplyLighting(const QxFvfLayout& layout);
    void ApplyStage0(const QxFvfLayout& layout);
    bool CreateTargets();
    void DestroyTargets();
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT count, const BYTE* vertices, UINT vertexBytes,
                 UINT stride, const void* indices, GLenum indexType, UINT indexBytes);

    GlDirect3D* m_d3d;
    SDL_Window* m_window;
    SDL_GLContext m_context;
    GlExtensions m_gl;
    std::shared_ptr<GlContextLife> m_life;
    D3DPRESENT_PARAMETERS m_params{};
    GLuint m_fbo = 0, m_colour = 0, m_depth = 0;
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
    DWORD m_fvf = 0;
    IDirect3DVertexBuffer8* m_stream = nullptr;
    UINT m_streamStride = 0;
    IDirect3DIndexBuffer8* m_indices = nullptr;
    UINT m_baseVertex = 0;
};

class GlDirect3D final : public compat::RefCounted<IDirect3D8>
{
public:
    GlDirect3D() = default;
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
        caps->DeviceType = type;
        caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                            D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP |
                            D3DPTEXTURECAPS_MIPCUBEMAP;
        caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
        caps->MaxTextureBlendStages = 1;
        caps->MaxSimultaneousTextures = 1;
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

GlDevice::~GlDevice()
{
    for (auto& t : m_textures)
    {
        if (t)
        {
            t->Release();
        }
    }
    if (m_stream)
    {
        m_stream->Release();
    }
    if (m_indices)
    {
        m_indices->Release();
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    DestroyTargets();
    m_life->alive = false;
    SDL_GL_DeleteContext(m_context);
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
    return m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, caps);
}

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

// The back buffer and the automatic depth-stencil buffer are our own framebuffer, so that
// their formats follow the present parameters whatever the window's visual is.
bool GlDevice::CreateTargets()
{
    DestroyTargets();
    const GLsizei w = static_cast<GLsizei>(m_params.BackBufferWidth);
    const GLsizei h = static_cast<GLsizei>(m_params.BackBufferHeight);
    m_gl.GenFramebuffers(1, &m_fbo);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_gl.GenRenderbuffers(1, &m_colour);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_colour);
    m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    if (m_params.EnableAutoDepthStencil)
    {
        GLenum storage = GL_DEPTH_COMPONENT24;
        GLenum attachment = GL_DEPTH_ATTACHMENT;
        switch (m_params.AutoDepthStencilFormat)
        {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
            storage = GL_DEPTH_COMPONENT16;
            break;
        case D3DFMT_D15S1:
        case D3DFMT_D24S8:
        case D3DFMT_D24X4S4:
            storage = GL_DEPTH24_STENCIL8;
            attachment = GL_DEPTH_STENCIL_ATTACHMENT;
            break;
        default:
            break;
        }
        m_gl.GenRenderbuffers(1, &m_depth);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_depth);
        m_gl.RenderbufferStorage(GL_RENDERBUFFER, storage, w, h);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, m_depth);
    }
    return m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool GlDevice::Setup(const D3DPRESENT_PARAMETERS& params)
{
    D3DPRESENT_PARAMETERS p = params;
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0)
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        if (p.BackBufferWidth == 0)
        {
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
    SDL_GL_MakeCurrent(m_window, m_context);
    if (!CreateTargets())
    {
        return false;
    }
    m_viewport = {0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
    ResetStates();
    return true;
}

void GlDevice::ResetStates()
{
    std::fill(std::begin(m_rs), std::end(m_rs), 0u);
    m_rs[D3DRS_ZENABLE] = m_params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    m_rs[D3DRS_ZWRITEENABLE] = TRUE;
    m_rs[D3DRS_LASTPIXEL] = TRUE;
    m_rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_rs[D3DRS_FOGEND] = FloatBits(1.0f);
    m_rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    m_rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    m_rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    m_rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    m_rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    m_rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    m_rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    m_rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    m_rs[D3DRS_CLIPPING] = TRUE;
    m_rs[D3DRS_LIGHTING] = TRUE;
    m_rs[D3DRS_COLORVERTEX] = TRUE;
    m_rs[D3DRS_LOCALVIEWER] = TRUE;
    m_rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    m_rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    m_rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    m_rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    m_rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    m_rs[D3DRS_COLORWRITEENABLE] = 0xFu;
    m_rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (UINT s = 0; s < kStages; ++s)
    {
        DWORD* t = m_tss[s];
        std::fill(t, t + D3DTSS_MAX, 0u);
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_TEXCOORDINDEX] = s;
        t[D3DTSS_ADDRESSU] = t[D3DTSS_ADDRESSV] = t[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        t[D3DTSS_MAXANISOTROPY] = 1;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    m_world = m_view = m_projection = m_texture0 = Identity();
    m_transformsDirty = true;
    m_material = D3DMATERIAL8{};
    m_material.Diffuse = {1, 1, 1, 0};
    for (UINT i = 0; i < kLights; ++i)
    {
        m_lightSet[i] = m_lightOn[i] = false;
    }
    for (auto& t : m_textures)
    {
        if (t)
        {
            t->Release();
            t = nullptr;
        }
    }

    glDisable(GL_DITHER);
    glDisable(GL_FOG);
    glShadeModel(GL_SMOOTH);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    if (m_gl.ProvokingVertex)
    {
        m_gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    }
    for (DWORD s = 0; s < D3DRS_MAX; ++s)
    {
        ApplyRenderState(static_cast<D3DRENDERSTATETYPE>(s));
    }
    ApplyViewport();
}

void GlDevice::ApplyViewport()
{
    const GLint y = static_cast<GLint>(m_params.BackBufferHeight) -
                    static_cast<GLint>(m_viewport.Y + m_viewport.Height);
    glViewport(static_cast<GLint>(m_viewport.X), y, static_cast<GLsizei>(m_viewport.Width),
               static_cast<GLsizei>(m_viewport.Height));
    glDepthRange(m_viewport.MinZ, m_viewport.MaxZ);
    m_transformsDirty = true;
}

void GlDevice::ApplyRenderState(D3DRENDERSTATETYPE state)
{
    const DWORD v = m_rs[state];
    auto enable = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    switch (state)
    {
    case D3DRS_ZENABLE:
        enable(GL_DEPTH_TEST, v != D3DZB_FALSE && m_params.EnableAutoDepthStencil);
        break;
    case D3DRS_FILLMODE:
        glPolygonMode(GL_FRONT_AND_BACK, v == D3DFILL_POINT       ? GL_POINT
                                         : v == D3DFILL_WIREFRAME ? GL_LINE
                                                                  : GL_FILL);
        break;
    case D3DRS_SHADEMODE:
        glShadeModel(v == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
        break;
    case D3DRS_ZWRITEENABLE:
        glDepthMask(v ? GL_TRUE : GL_FALSE);
        break;
    case D3DRS_ALPHATESTENABLE:
        enable(GL_ALPHA_TEST, v != 0);
        break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    {
        GLenum src = GlBlend(m_rs[D3DRS_SRCBLEND]);
        GLenum dst = GlBlend(m_rs[D3DRS_DESTBLEND]);
        if (m_rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA)
        {
            src = GL_SRC_ALPHA;
            dst = GL_ONE_MINUS_SRC_ALPHA;
        }
        else if (m_rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA)
        {
            src = GL_ONE_MINUS_SRC_ALPHA;
            dst = GL_SRC_ALPHA;
        }
        glBlendFunc(src, dst);
        break;
    }
    case D3DRS_CULLMODE:
        // Direct3D's screen has y downwards: its clockwise is GL's clockwise on screen.
        glFrontFace(GL_CW);
        if (v == D3DCULL_CCW)
        {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
        else if (v == D3DCULL_CW)
        {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
        }
        else
        {
            glDisable(GL_CULL_FACE);
        }
        break;
    case D3DRS_ZFUNC:
        glDepthFunc(GlCompare(v));
        break;
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
        glAlphaFunc(GlCompare(m_rs[D3DRS_ALPHAFUNC]), (m_rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
        break;
    case D3DRS_DITHERENABLE:
        enable(GL_DITHER, v != 0);
        break;
    case D3DRS_ALPHABLENDENABLE:
        enable(GL_BLEND, v != 0);
        break;
    case D3DRS_STENCILENABLE:
        enable(GL_STENCIL_TEST, v != 0);
        break;
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
        glStencilOp(GlStencilOp(m_rs[D3DRS_STENCILFAIL]), GlStencilOp(m_rs[D3DRS_STENCILZFAIL]),
                    GlStencilOp(m_rs[D3DRS_STENCILPASS]));
        break;
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
        glStencilFunc(GlCompare(m_rs[D3DRS_STENCILFUNC]),
                      static_cast<GLint>(m_rs[D3DRS_STENCILREF]), m_rs[D3DRS_STENCILMASK]);
        break;
    case D3DRS_STENCILWRITEMASK:
        glStencilMask(v);
        break;
    case D3DRS_NORMALIZENORMALS:
        enable(GL_NORMALIZE, v != 0);
        break;
    case D3DRS_LOCALVIEWER:
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, v ? GL_TRUE : GL_FALSE);
        break;
    case D3DRS_POINTSIZE:
        glPointSize(std::max(BitsFloat(v), 1.0f));
        break;
    case D3DRS_COLORWRITEENABLE:
        glColorMask((v & 1) != 0, (v & 2) != 0, (v & 4) != 0, (v & 8) != 0);
        break;
    case D3DRS_BLENDOP:
        if (m_gl.BlendEquation)
        {
            static const GLenum ops[] = {GL_FUNC_ADD,      GL_FUNC_ADD,
                                         GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT,
                                         GL_MIN,           GL_MAX};
            m_gl.BlendEquation(v <= 5 ? ops[v] : GL_FUNC_ADD);
        }
        break;
    default:
        break;
    }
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
        return flags ? D3DERR_INVALIDCALL : D3D_OK;
    }
    // A clear writes every channel and the whole depth and stencil whatever the states say.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    glEnable(GL_SCISSOR_TEST);
    const GLint bottom = static_cast<GLint>(m_params.BackBufferHeight);
    auto clearBox = [&](LONG x1, LONG y1, LONG x2, LONG y2)
    {
        x1 = std::max<LONG>(x1, static_cast<LONG>(m_viewport.X));
        y1 = std::max<LONG>(y1, static_cast<LONG>(m_viewport.Y));
        x2 = std::min<LONG>(x2, static_cast<LONG>(m_viewport.X + m_viewport.Width));
        y2 = std::min<LONG>(y2, static_cast<LONG>(m_viewport.Y + m_viewport.Height));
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
    ApplyRenderState(D3DRS_COLORWRITEENABLE);
    ApplyRenderState(D3DRS_ZWRITEENABLE);
    ApplyRenderState(D3DRS_STENCILWRITEMASK);
    return D3D_OK;
}

HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*)
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLint bw = static_cast<GLint>(m_params.BackBufferWidth);
    const GLint bh = static_cast<GLint>(m_params.BackBufferHeight);
    // Scaled to fit the window with its proportions kept; the bars are black.
    GLint dw = w, dh = h;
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
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyRenderState(D3DRS_COLORWRITEENABLE);
    }
    m_gl.BlitFramebuffer(0, 0, bw, bh, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                         (dw == bw && dh == bh) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    return D3D_OK;
}

bool GlDevice::ReadBack(std::vector<std::uint8_t>& rgba, UINT& width, UINT& height)
{
    width = m_params.BackBufferWidth;
    height = m_params.BackBufferHeight;
    std::vector<std::uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glFinish();
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                 GL_UNSIGNED_BYTE, raw.data());
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (UINT y = 0; y < height; ++y)
    {
        std::memcpy(rgba.data() + y * row, raw.data() + (height - 1 - y) * row, row);
    }
    return true;
}

void GlDevice::ApplyTransforms(bool pretransformed)
{
    if (!m_transformsDirty && pretransformed == m_lastPretransformed)
    {
        return;
    }
    m_transformsDirty = false;
    m_lastPretransformed = pretransformed;
    const float vw = static_cast<float>(std::max<DWORD>(m_viewport.Width, 1));
    const float vh = static_cast<float>(std::max<DWORD>(m_viewport.Height, 1));
    // Clip depth 0..1 becomes GL's -1..1, and pixel centres move onto integer coordinates.
    const GLfloat fix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 1.0f / vw, -1.0f / vh, -1, 1};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(fix);
    if (pretransformed)
    {
        // Screen pixels with y downwards and depth 0..1.
        const GLfloat screen[16] = {2.0f / vw, 0, 0, 0, 0,  -2.0f / vh, 0, 0,
                                    0,         0, 1, 0, -1, 1,          0, 1};
        glMultMatrixf(screen);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    else
    {
        glMultMatrixf(&m_projection._11);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_view._11);
        glMultMatrixf(&m_world._11);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void GlDevice::ApplyLighting(const QxFvfLayout& layout)
{
    const bool lit = m_rs[D3DRS_LIGHTING] != 0 && !layout.rhw;
    if (!lit)
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        return;
    }
    const bool specular = m_rs[D3DRS_SPECULARENABLE] != 0;
    glEnable(GL_LIGHTING);
    float ambient[4];
    ColorValue(m_rs[D3DRS_AMBIENT], ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                  specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    // Light positions are given in world space: specify them under the view matrix alone.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(&m_view._11);
    const float zero[4] = {0, 0, 0, 0};
    for (UINT i = 0; i < kLights; ++i)
    {
        const GLenum id = GL_LIGHT0 + i;
        if (!m_lightOn[i])
        {
            glDisable(id);
            continue;
        }
        const D3DLIGHT8& l = m_lights[i];
        glEnable(id);
        glLightfv(id, GL_AMBIENT, &l.Ambient.r);
        glLightfv(id, GL_DIFFUSE, &l.Diffuse.r);
        glLightfv(id, GL_SPECULAR, specular ? &l.Specular.r : zero);
        if (l.Type == D3DLIGHT_DIRECTIONAL)
        {
            const float dir[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0};
            glLightfv(id, GL_POSITION, dir);
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
        }
        else
        {
            const float pos[4] = {l.Position.x, l.Position.y, l.Position.z, 1};
            glLightfv(id, GL_POSITION, pos);
            glLightf(id, GL_CONSTANT_ATTENUATION, l.Attenuation0);
            glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
            if (l.Type == D3DLIGHT_SPOT)
            {
                const float dir[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                glLightfv(id, GL_SPOT_DIRECTION, dir);
                glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.Phi * 28.6478898f, 0.0f, 90.0f));
                glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            }
            else
            {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
    }
    glPopMatrix();
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m_material.Ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m_material.Diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? &m_material.Specular.r : zero);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m_material.Emissive.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_material.Power, 0.0f, 128.0f));
    const bool vertexDiffuse = m_rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0 &&
                               m_rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool vertexAmbient = m_rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0 &&
                               m_rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    if (vertexDiffuse || vertexAmbient)
    {
        glColorMaterial(GL_FRONT_AND_BACK, vertexDiffuse && vertexAmbient ? GL_AMBIENT_AND_DIFFUSE
                                           : vertexDiffuse                ? GL_DIFFUSE
                                                                          : GL_AMBIENT);
        glEnable(GL_COLOR_MATERIAL);
    }
    else
    {
        glDisable(GL_COLOR_MATERIAL);
    }
}

struct CombineSource
{
    GLint source;
    GLint operand;
};

CombineSource CombineArg(DWORD arg, bool alpha)
{
    CombineSource s{GL_PRIMARY_COLOR, alpha ? GL_SRC_ALPHA : GL_SRC_COLOR};
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_TEXTURE:
        s.source = GL_TEXTURE;
        break;
    case D3DTA_TFACTOR:
        s.source = GL_CONSTANT;
        break;
    default:
        s.source = GL_PRIMARY_COLOR;
        break;
    }
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    if (alpha || (arg & D3DTA_ALPHAREPLICATE))
    {
        s.operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    }
    else
    {
        s.operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    }
    return s;
}

// Sets one half (colour or alpha) of GL's combiner from a Direct3D stage operation.
void SetCombine(DWORD op, DWORD arg1, DWORD arg2, bool alpha)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src[3] = {static_cast<GLenum>(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB),
                           static_cast<GLenum>(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                           static_cast<GLenum>(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
    const GLenum opd[3] = {static_cast<GLenum>(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                           static_cast<GLenum>(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                           static_cast<GLenum>(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
    const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    CombineSource a = CombineArg(arg1, alpha);
    CombineSource b = CombineArg(arg2, alpha);
    GLint mode = GL_MODULATE;
    GLfloat factor = 1.0f;
    CombineSource lerp{GL_PRIMARY_COLOR, GL_SRC_ALPHA};
    switch (op)
    {
    case D3DTOP_DISABLE:
        mode = GL_REPLACE;
        a = {GL_PRIMARY_COLOR, alpha ? GL_SRC_ALPHA : GL_SRC_COLOR};
        break;
    case D3DTOP_SELECTARG1:
        mode = GL_REPLACE;
        break;
    case D3DTOP_SELECTARG2:
        mode = GL_REPLACE;
        a = b;
        break;
    case D3DTOP_MODULATE2X:
        factor = 2.0f;
        break;
    case D3DTOP_MODULATE4X:
        factor = 4.0f;
        break;
    case D3DTOP_ADD:
    case D3DTOP_ADDSMOOTH:
        mode = GL_ADD;
        break;
    case D3DTOP_ADDSIGNED:
        mode = GL_ADD_SIGNED;
        break;
    case D3DTOP_ADDSIGNED2X:
        mode = GL_ADD_SIGNED;
        factor = 2.0f;
        break;
    case D3DTOP_SUBTRACT:
        mode = GL_SUBTRACT;
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
        mode = GL_INTERPOLATE;
        break;
    case D3DTOP_BLENDTEXTUREALPHA:
        mode = GL_INTERPOLATE;
        lerp.source = GL_TEXTURE;
        break;
    case D3DTOP_BLENDFACTORALPHA:
        mode = GL_INTERPOLATE;
        lerp.source = GL_CONSTANT;
        break;
    default:
        break;
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, mode);
    glTexEnvi(GL_TEXTURE_ENV, src[0], a.source);
    glTexEnvi(GL_TEXTURE_ENV, opd[0], a.operand);
    glTexEnvi(GL_TEXTURE_ENV, src[1], b.source);
    glTexEnvi(GL_TEXTURE_ENV, opd[1], b.operand);
    glTexEnvi(GL_TEXTURE_ENV, src[2], lerp.source);
    glTexEnvi(GL_TEXTURE_ENV, opd[2], lerp.operand);
    glTexEnvf(GL_TEXTURE_ENV, scale, factor);
}

void GlDevice::ApplyStage0(const QxFvfLayout&)
{
    const DWORD* t = m_tss[0];
    GlBindable* texture = BindableOf(m_textures[0]);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    if (!texture || t[D3DTSS_COLOROP] == D3DTOP_DISABLE)
    {
        // No texture: the stage passes the diffuse colour on, as a white texture would.
        return;
    }
    const GLenum target = texture->Target();
    glBindTexture(target, texture->Name());
    glEnable(target);
    SamplerState want;
    want.minFilter = t[D3DTSS_MINFILTER];
    want.magFilter = t[D3DTSS_MAGFILTER];
    want.mipFilter = texture->HasMips() ? t[D3DTSS_MIPFILTER] : static_cast<DWORD>(D3DTEXF_NONE);
    want.addressU = t[D3DTSS_ADDRESSU];
    want.addressV = t[D3DTSS_ADDRESSV];
    want.addressW = t[D3DTSS_ADDRESSW];
    SamplerState& have = texture->sampler;
    if (std::memcmp(&have, &want, sizeof want) != 0)
    {
        const bool linear = want.minFilter >= D3DTEXF_LINEAR;
        GLint minf = linear ? GL_LINEAR : GL_NEAREST;
        if (want.mipFilter == D3DTEXF_POINT)
        {
            minf = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        }
        else if (want.mipFilter >= D3DTEXF_LINEAR)
        {
            minf = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minf);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER,
                        want.magFilter >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GlAddress(want.addressU));
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GlAddress(want.addressV));
        glTexParameteri(target, GL_TEXTURE_WRAP_R, GlAddress(want.addressW));
        have = want;
    }
    float factor[4];
    ColorValue(m_rs[D3DRS_TEXTUREFACTOR], factor);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    SetCombine(t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2], false);
    SetCombine(t[D3DTSS_ALPHAOP], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2], true);
}

HRESULT GlDevice::Draw(D3DPRIMITIVETYPE type, UINT count, const BYTE* vertices, UINT vertexBytes,
                       UINT stride, const void* indices, GLenum indexType, UINT indexBytes)
{
    const QxFvfLayout layout = QxD3DDecodeFvfForStride(m_fvf, stride);
    const UINT n = QxD3DVertexCount(type, count);
    if (n == 0 || count == 0)
    {
        return count == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    }
    if (layout.positionCount == 0 || !vertices || stride < layout.stride)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT available =
        vertexBytes < layout.stride ? 0 : (vertexBytes - layout.stride) / stride + 1;
    if (indices)
    {
        const UINT size = indexType == GL_UNSIGNED_INT ? 4 : 2;
        if (static_cast<std::uint64_t>(n) * size > indexBytes)
        {
            return D3DERR_INVALIDCALL;
        }
        UINT highest = 0;
        for (UINT i = 0; i < n; ++i)
        {
            UINT index;
            if (size == 4)
            {
                std::memcpy(&index, static_cast<const BYTE*>(indices) + 4 * i, 4);
            }
            else
            {
                std::uint16_t s;
                std::memcpy(&s, static_cast<const BYTE*>(indices) + 2 * i, 2);
                index = s;
            }
            highest = std::max(highest, index);
        }
        if (highest >= available)
        {
            return D3DERR_INVALIDCALL;
        }
    }
    else if (n > available)
    {
        return D3DERR_INVALIDCALL;
    }

    ApplyTransforms(layout.rhw);
    ApplyLighting(layout);
    ApplyStage0(layout);

    const GLsizei s = static_cast<GLsizei>(stride);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(layout.rhw ? 3 : static_cast<GLint>(layout.positionCount), GL_FLOAT, s,
                    vertices);
    if (layout.normal >= 0)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, s, vertices + layout.normal);
    }
    else
    {
        glNormal3f(0, 0, 0);
    }
    if (layout.diffuse >= 0)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, s, vertices + layout.diffuse);
    }
    else
    {
        glColor4f(1, 1, 1, 1);
    }
    const UINT set = m_tss[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    if (set < layout.texCount)
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(static_cast<GLint>(layout.texSize[set]), GL_FLOAT, s,
                          vertices + layout.texOffset[set]);
    }
    if (indices)
    {
        glDrawElements(GlPrimitive(type), static_cast<GLsizei>(n), indexType, indices);
    }
    else
    {
        glDrawArrays(GlPrimitive(type), 0, static_cast<GLsizei>(n));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count)
{
    auto* vb = dynamic_cast<QxMemoryVertexBuffer*>(m_stream);
    if (!vb || m_streamStride == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    const std::uint64_t offset = static_cast<std::uint64_t>(startVertex) * m_streamStride;
    if (offset >= vb->Length())
    {
        return D3DERR_INVALIDCALL;
    }
    return Draw(type, count, vb->Data() + offset, vb->Length() - static_cast<UINT>(offset),
                m_streamStride, nullptr, 0, 0);
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex,
                                       UINT count)
{
    auto* vb = dynamic_cast<QxMemoryVertexBuffer*>(m_stream);
    auto* ib = dynamic_cast<QxMemoryIndexBuffer*>(m_indices);
    if (!vb || !ib || m_streamStride == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT size = ib->Format() == D3DFMT_INDEX32 ? 4 : 2;
    const std::uint64_t indexOffset = static_cast<std::uint64_t>(startIndex) * size;
    const std::uint64_t vertexOffset = static_cast<std::uint64_t>(m_baseVertex) * m_streamStride;
    if (indexOffset >= ib->Length() || vertexOffset >= vb->Length())
    {
        return D3DERR_INVALIDCALL;
    }
    return Draw(type, count, vb->Data() + vertexOffset,
                vb->Length() - static_cast<UINT>(vertexOffset), m_streamStride,
                ib->Data() + indexOffset, size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                ib->Length() - static_cast<UINT>(indexOffset));
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride)
{
    const UINT n = QxD3DVertexCount(type, count);
    return Draw(type, count, static_cast<const BYTE*>(data), n * stride, stride, nullptr, 0, 0);
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                         UINT count, const void* indices, D3DFORMAT indexFormat,
                                         const void* data, UINT stride)
{
    if (!indices)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT size = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    const UINT n = QxD3DVertexCount(type, count);
    return Draw(type, count, static_cast<const BYTE*>(data), (minIndex + numVertices) * stride,
                stride, indices, size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, n * size);
}

HRESULT GlDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device)
{
    if (!device || !params || adapter != 0 || type != D3DDEVTYPE_HAL)
    {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    SDL_Window* window =
        QxD3D8ResolveWindow(params->hDeviceWindow ? params->hDeviceWindow : focusWindow);
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
    {
        return D3DERR_INVALIDCALL;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
    {
        return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(params->FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_ONE ? 1
                                                                                              : 0);
    GlExtensions gl;
    if (!gl.Load())
    {
        SDL_GL_DeleteContext(context);
        return D3DERR_NOTAVAILABLE;
    }
    AddRef();
    auto* created = new GlDevice(this, window, context, gl);
    if (!created->Setup(*params))
    {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    *device = created;
    return D3D_OK;
}
} // namespace

void QxD3D8SetWindowResolver(QxD3D8WindowResolver resolver)
{
    g_resolver = resolver;
}

SDL_Window* QxD3D8ResolveWindow(HWND window)
{
    if (g_resolver)
    {
        return g_resolver(window);
    }
    return reinterpret_cast<SDL_Window*>(window);
}

bool QxD3D8ReadBackBuffer(IDirect3DDevice8* device, std::vector<std::uint8_t>& rgba, UINT& width,
                          UINT& height)
{
    auto* gl = dynamic_cast<GlDevice*>(device);
    return gl && gl->ReadBack(rgba, width, height);
}

IDirect3D8* Direct3DCreate8(UINT)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return nullptr;
    }
    return new GlDirect3D();
}
