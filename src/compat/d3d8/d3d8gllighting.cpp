// Fixed-function lighting and material, and stage 0's colour and alpha operations as GL's
// texture combiner.
#include <d3d8/d3d8gldevice.h>

#include <algorithm>

namespace compat::d3d8
{
namespace
{
// One argument of the combiner: where the value comes from, and whether its colour or alpha is
// read, plain or inverted.
struct CombineSource
{
    GLint source;
    GLint operand;
};

// The current colour is the diffuse one in stage 0 and the previous stage's result after it.
CombineSource CombineArg(DWORD arg, bool alpha, bool first)
{
    CombineSource s{GL_PRIMARY_COLOR, alpha ? GL_SRC_ALPHA : GL_SRC_COLOR};
    // The mask strips the complement and alpha-replicate flags, which are handled below.
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_TEXTURE:
        s.source = GL_TEXTURE;
        break;
    case D3DTA_TFACTOR:
        s.source = GL_CONSTANT;
        break;
    case D3DTA_CURRENT:
        s.source = first ? GL_PRIMARY_COLOR : GL_PREVIOUS;
        break;
    default:
        s.source = GL_PRIMARY_COLOR;
        break;
    }
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    // GL's alpha half accepts alpha operands alone. In the colour half the replicate flag spreads
    // alpha over the three channels. A complemented texture argument for colour gives GL_TEXTURE
    // with GL_ONE_MINUS_SRC_COLOR.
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
void SetCombine(DWORD op, DWORD arg1, DWORD arg2, bool alpha, bool first)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src[3] = {static_cast<GLenum>(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB),
                           static_cast<GLenum>(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                           static_cast<GLenum>(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
    const GLenum opd[3] = {static_cast<GLenum>(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                           static_cast<GLenum>(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                           static_cast<GLenum>(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
    const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    CombineSource a = CombineArg(arg1, alpha, first);
    CombineSource b = CombineArg(arg2, alpha, first);
    const GLint current = first ? GL_PRIMARY_COLOR : GL_PREVIOUS;
    // D3DTOP_MODULATE has no case of its own and ends up with these defaults, as does an operation
    // not listed.
    GLint mode = GL_MODULATE;
    GLfloat factor = 1.0f;
    // This third argument is the weight for GL_INTERPOLATE, which computes a * w + b * (1 - w).
    // With a = 0.8, b = 0.4 and a weight of 0.25 the result is 0.2 + 0.3 = 0.5. The default weight
    // is the diffuse alpha.
    CombineSource lerp{GL_PRIMARY_COLOR, GL_SRC_ALPHA};
    switch (op)
    {
    case D3DTOP_DISABLE:
        mode = GL_REPLACE;
        // A disabled half passes the current value through, whatever its arguments say.
        a = {current, alpha ? GL_SRC_ALPHA : GL_SRC_COLOR};
        break;
    case D3DTOP_SELECTARG1:
        mode = GL_REPLACE;
        break;
    case D3DTOP_SELECTARG2:
        mode = GL_REPLACE;
        // GL_REPLACE reads the first source, so the second argument has to move there.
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
        // GL_ADD_SIGNED gives a + b - 0.5 and the scale is applied afterwards: 0.75 and 0.5 give
        // 0.75, doubled to 1.5 and clamped to 1.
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
    // The scale stays in the texture unit's state, so it is written even when it is 1; otherwise
    // an earlier 2X or 4X operation would still brighten this one.
    glTexEnvf(GL_TEXTURE_ENV, scale, factor);
}
} // namespace

HRESULT GlDevice::SetMaterial(const D3DMATERIAL8* material)
{
    if (!material)
    {
        return D3DERR_INVALIDCALL;
    }
    m_material = *material;
    return D3D_OK;
}

HRESULT GlDevice::GetMaterial(D3DMATERIAL8* material)
{
    if (!material)
    {
        return D3DERR_INVALIDCALL;
    }
    *material = m_material;
    return D3D_OK;
}

// Defining a light does not switch it on; LightEnable does that.
HRESULT GlDevice::SetLight(DWORD index, const D3DLIGHT8* light)
{
    if (!light || index >= kLights)
    {
        return D3DERR_INVALIDCALL;
    }
    m_lights[index] = *light;
    m_lightSet[index] = true;
    return D3D_OK;
}

// A light that neither SetLight nor LightEnable has touched counts as missing.
HRESULT GlDevice::GetLight(DWORD index, D3DLIGHT8* light)
{
    if (!light || index >= kLights || !m_lightSet[index])
    {
        return D3DERR_INVALIDCALL;
    }
    *light = m_lights[index];
    return D3D_OK;
}

HRESULT GlDevice::LightEnable(DWORD index, BOOL enable)
{
    if (index >= kLights)
    {
        return D3DERR_INVALIDCALL;
    }
    // This happens even when the call switches the light off, so GetLight succeeds for that index
    // afterwards.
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

HRESULT GlDevice::GetLightEnable(DWORD index, BOOL* enable)
{
    if (!enable || index >= kLights || !m_lightSet[index])
    {
        return D3DERR_INVALIDCALL;
    }
    *enable = m_lightOn[index];
    return D3D_OK;
}

void GlDevice::ApplyLighting(const FvfLayout& layout)
{
    // Pretransformed vertices are left unlit whatever the render state says, and their vertex
    // colour is used directly.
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
    // Separate specular is added after texturing, so the texture does not darken the highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                  specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    // Light positions are given in world space: specify them under the view matrix alone.
    glMatrixMode(GL_MODELVIEW);
    // ApplyTransforms skips its work when nothing has changed, so the combined view and world
    // matrix must come back through the pop below; otherwise this draw and later ones would lose
    // the world transform.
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
            // Direct3D gives the direction in which the light travels, GL wants the direction
            // towards the light, with w = 0 marking it as infinitely far away. The default (0, 0,
            // 1) becomes (0, 0, -1, 0).
            const float dir[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0};
            glLightfv(id, GL_POSITION, dir);
            // The same GL light may have been a spot or an attenuated light in an earlier draw, so
            // the cone and the attenuation are reset. A cutoff of 180 means no cone.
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
                // Phi is the full cone angle in radians and the cutoff is half of it in degrees,
                // so the factor is 90 / pi. A Phi of pi / 2 gives 45. GL refuses cutoffs outside 0
                // to 90, apart from 180.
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
    // GL reports an error for a shininess outside 0 to 128 and keeps the old value.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_material.Power, 0.0f, 128.0f));
    // The vertex colour replaces the material's when the render states ask for it and the layout
    // actually has a diffuse colour; otherwise the material colours set above stand.
    const bool vertexDiffuse = m_rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0 &&
                               m_rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool vertexAmbient = m_rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0 &&
                               m_rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    if (vertexDiffuse || vertexAmbient)
    {
        // The tracked property is chosen before tracking is enabled, because enabling copies the
        // current colour into it at once.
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

// The settings go to the active texture unit, so the unit for this stage must be selected before
// the call.
void GlDevice::ApplyCombiner(UINT stage)
{
    const DWORD* t = m_tss[stage];
    float factor[4];
    ColorValue(m_rs[D3DRS_TEXTUREFACTOR], factor);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    // Colour and alpha are set up separately and may use different operations. Stage 0 has no
    // previous result, so its current colour is the primary one.
    SetCombine(t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2], false, stage == 0);
    SetCombine(t[D3DTSS_ALPHAOP], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2], true, stage == 0);
}
} // namespace compat::d3d8
