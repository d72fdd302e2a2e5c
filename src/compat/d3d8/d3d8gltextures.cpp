// Textures and cube textures as GL texture objects over their memory copies, and stage 0's
// texture and sampler.
#include <d3d8/d3d8gldevice.h>

#include <algorithm>
#include <utility>

namespace compat::d3d8
{
namespace
{
// Uploads one level of a memory surface chain to the bound GL texture target.
void UploadLevel(GLenum target, D3DFORMAT format, const SurfaceChain& chain, UINT level,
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

// Lets the device find the GL name of any of its textures through the base interface.
class GlBindable
{
public:
    virtual GLenum Target() const = 0;
    virtual GLuint Name() const = 0;
    virtual bool HasMips() const = 0;
    // Level 0's size for a flat texture, 0 for a cube.
    virtual UINT FlatWidth() const = 0;
    virtual UINT FlatHeight() const = 0;
    SamplerState& Sampler() { return m_sampler; }

protected:
    ~GlBindable() = default;

private:
    SamplerState m_sampler;
};

class GlTexture final : public MemoryTexture, public GlBindable
{
public:
    GlTexture(std::shared_ptr<GlContextLife> life, UINT width, UINT height, UINT levels,
              DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : MemoryTexture(width, height, levels, usage, format, pool), m_life(std::move(life))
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
    UINT FlatWidth() const override { return Chain().Width(0); }
    UINT FlatHeight() const override { return Chain().Height(0); }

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

class GlCubeTexture final : public MemoryCubeTexture, public GlBindable
{
public:
    GlCubeTexture(std::shared_ptr<GlContextLife> life, UINT edge, UINT levels, DWORD usage,
                  D3DFORMAT format, D3DPOOL pool)
        : MemoryCubeTexture(edge, levels, usage, format, pool), m_life(std::move(life))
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
    UINT FlatWidth() const override { return 0; }
    UINT FlatHeight() const override { return 0; }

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
} // namespace

HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (!texture || width == 0 || height == 0 || width > 8192 || height > 8192 ||
        !TextureFormatSupported(format))
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = new GlTexture(m_life, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT GlDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                    D3DPOOL pool, IDirect3DCubeTexture8** texture)
{
    if (!texture || edge == 0 || edge > 8192 || !TextureFormatSupported(format))
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = new GlCubeTexture(m_life, edge, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= kStages)
    {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_textures[stage], texture);
    return D3D_OK;
}

HRESULT GlDevice::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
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

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kStages || static_cast<DWORD>(type) >= D3DTSS_MAX)
    {
        return D3DERR_INVALIDCALL;
    }
    m_tss[stage][type] = value;
    return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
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
HRESULT GlDevice::SetPaletteEntries(UINT, const PALETTEENTRY* entries)
{
    return entries ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlDevice::SetCurrentTexturePalette(UINT)
{
    return D3D_OK;
}

namespace
{
// a * b, as Direct3D composes transforms (row vectors).
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    const float(*x)[4] = reinterpret_cast<const float(*)[4]>(&a._11);
    const float(*y)[4] = reinterpret_cast<const float(*)[4]>(&b._11);
    float(*out)[4] = reinterpret_cast<float(*)[4]>(&r._11);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            out[i][j] =
                x[i][0] * y[0][j] + x[i][1] * y[1][j] + x[i][2] * y[2][j] + x[i][3] * y[3][j];
        }
    }
    return r;
}
} // namespace

// Whether the stage's texture is only magnified by this draw (see d3d8glmagnify.h).
bool GlDevice::OnlyMagnifies(const FvfLayout& layout, TexturedTriangles draw, UINT stage,
                             float width, float height)
{
    const DWORD index = m_tss[stage][D3DTSS_TEXCOORDINDEX];
    if (layout.rhw || index >= layout.texCount || layout.texSize[index] != 2 || width <= 0 ||
        height <= 0)
    {
        return false;
    }
    draw.texOffset = static_cast<UINT>(layout.texOffset[index]);
    const D3DMATRIX clip = Multiply(Multiply(m_world, m_view), m_projection);
    return MagnifiesEverywhere(draw, clip, static_cast<float>(m_viewport.Width),
                               static_cast<float>(m_viewport.Height), width, height);
}

GLuint GlDevice::WhiteTexture()
{
    if (m_white == 0)
    {
        const GLubyte white[4] = {255, 255, 255, 255};
        glGenTextures(1, &m_white);
        glBindTexture(GL_TEXTURE_2D, m_white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return m_white;
}

UINT GlDevice::ApplyStages(const FvfLayout& layout, const TexturedTriangles& draw)
{
    // Stage 0 without a texture passes the diffuse colour on, as a white texture would, and
    // ends the cascade; a later stage without one samples white.
    UINT used = 0;
    while (used < m_maxUnits && m_tss[used][D3DTSS_COLOROP] != D3DTOP_DISABLE &&
           (used > 0 || BindableOf(m_textures[0])))
    {
        ++used;
    }
    for (UINT s = 0; s < std::max(used, m_glUnits); ++s)
    {
        if (m_gl.ActiveTexture)
        {
            m_gl.ActiveTexture(GL_TEXTURE0 + s);
        }
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        if (s >= used)
        {
            continue;
        }
        const DWORD* t = m_tss[s];
        GlBindable* texture = BindableOf(m_textures[s]);
        if (!texture)
        {
            glBindTexture(GL_TEXTURE_2D, WhiteTexture());
            glEnable(GL_TEXTURE_2D);
            ApplyCombiner(s);
            continue;
        }
        const GLenum target = texture->Target();
        glBindTexture(target, texture->Name());
        glEnable(target);
        SamplerState want;
        want.minFilter = t[D3DTSS_MINFILTER];
        want.magFilter = t[D3DTSS_MAGFILTER];
        want.mipFilter =
            texture->HasMips() ? t[D3DTSS_MIPFILTER] : static_cast<DWORD>(D3DTEXF_NONE);
        // Where the draw only magnifies, GL filters with the magnification filter anyway:
        // asking for it without the mip chain gives the same pixels for less work.
        if (want.mipFilter != D3DTEXF_NONE &&
            OnlyMagnifies(layout, draw, s, static_cast<float>(texture->FlatWidth()),
                          static_cast<float>(texture->FlatHeight())))
        {
            want.mipFilter = D3DTEXF_NONE;
            want.minFilter = want.magFilter;
        }
        want.addressU = t[D3DTSS_ADDRESSU];
        want.addressV = t[D3DTSS_ADDRESSV];
        want.addressW = t[D3DTSS_ADDRESSW];
        SamplerState& have = texture->Sampler();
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
        ApplyCombiner(s);
    }
    if (m_gl.ActiveTexture)
    {
        m_gl.ActiveTexture(GL_TEXTURE0);
    }
    m_glUnits = std::max<UINT>(used, 1);
    return m_glUnits;
}
} // namespace compat::d3d8
