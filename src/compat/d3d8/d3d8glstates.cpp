// Render states: Direct3D's defaults and each state as GL state.
#include <d3d8/d3d8gldevice.h>

#include <algorithm>

namespace compat::d3d8
{
namespace
{
GLenum GlCompare(DWORD func)
{
    switch (func)
    {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum GlBlendEquation(DWORD op)
{
    switch (op)
    {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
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
} // namespace

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (static_cast<DWORD>(state) >= D3DRS_MAX)
    {
        return D3DERR_INVALIDCALL;
    }
    m_rs[state] = value;
    ApplyRenderState(state);
    return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || static_cast<DWORD>(state) >= D3DRS_MAX)
    {
        return D3DERR_INVALIDCALL;
    }
    *value = m_rs[state];
    return D3D_OK;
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
    m_rs[D3DRS_COLORWRITEENABLE] = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                   D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA;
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
        Hold(t, nullptr);
    }

    m_maxUnits = 1;
    if (m_gl.ActiveTexture && m_gl.ClientActiveTexture)
    {
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        m_maxUnits = static_cast<UINT>(std::clamp<GLint>(units, 1, kStages));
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
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    {
        ApplyRenderState(D3DRS_ALPHABLENDENABLE);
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
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
        // A test that always passes is left off.
        enable(GL_ALPHA_TEST,
               m_rs[D3DRS_ALPHATESTENABLE] != 0 && m_rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS);
        glAlphaFunc(GlCompare(m_rs[D3DRS_ALPHAFUNC]), (m_rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
        break;
    case D3DRS_DITHERENABLE:
        enable(GL_DITHER, v != 0);
        break;
    case D3DRS_ALPHABLENDENABLE:
    {
        // Source times one plus destination times zero is the source: left off, the blend
        // reads nothing back.
        const bool copies =
            m_rs[D3DRS_SRCBLEND] == D3DBLEND_ONE && m_rs[D3DRS_DESTBLEND] == D3DBLEND_ZERO &&
            (m_rs[D3DRS_BLENDOP] == D3DBLENDOP_ADD || m_rs[D3DRS_BLENDOP] == D3DBLENDOP_SUBTRACT);
        enable(GL_BLEND, v != 0 && !copies);
        break;
    }
    case D3DRS_STENCILENABLE:
        // Without a stencil buffer the test passes and writes nothing, as with it off.
        enable(GL_STENCIL_TEST,
               v != 0 && m_params.EnableAutoDepthStencil &&
                   DepthStorageOf(m_params.AutoDepthStencilFormat).stencilBits != 0);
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
        glColorMask((v & D3DCOLORWRITEENABLE_RED) != 0, (v & D3DCOLORWRITEENABLE_GREEN) != 0,
                    (v & D3DCOLORWRITEENABLE_BLUE) != 0, (v & D3DCOLORWRITEENABLE_ALPHA) != 0);
        break;
    case D3DRS_BLENDOP:
        ApplyRenderState(D3DRS_ALPHABLENDENABLE);
        if (m_gl.BlendEquation)
        {
            m_gl.BlendEquation(GlBlendEquation(v));
        }
        break;
    default:
        break;
    }
}
} // namespace compat::d3d8
