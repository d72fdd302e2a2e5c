// The static entity's recording into the viewport's frame list.
#include "prtentitystatic.h"

#include "prtclist.h"
#include "prtmodel.h"
#include "prtviewport.h"

namespace
{
// Records a static entity's draw commands into the viewport's current command list. Render is the
// general path, RenderPass serves skinned models pass by pass, and RenderWithTexture draws the
// bare geometry with a texture the caller names. Each path that draws loads the world matrix
// before the model records its part, and a null model or viewport records nothing.
constexpr u32 LOADMAT_WORLD = 1;
constexpr u32 TEXTURE_BY_HANDLE = 1;
constexpr u32 INVALIDATE_POSITION = 0x4;
} // namespace

entityStatic::entityStatic(u32 id, u32 flags) : PRTPhysicsEntity(id, flags | ENTITY_FLAG_STATIC)
{
    // Virtual calls made while the base class is being constructed cannot reach this override, so
    // it is run here.
    entityStatic::Reset();
}

void entityStatic::Reset()
{
    PRTPhysicsEntity::Reset();
    // Set after the base reset, so both bits are on whatever that call does to m_state.
    m_state |= ENTITY_STATE_VISIBLE | ENTITY_STATE_DRAWN;
    m_activeShaderSet = m_shaderSet;
}

void entityStatic::Render(PRTViewport* viewport)
{
    if (m_model == nullptr || viewport == nullptr)
        return;
    PRTCList* list = viewport->GetCurrentList();
    // The executor reads the table as a shader set; the model's element array is none, so an
    // unskinned model without override records its entity's own set.
    if (!m_model->IsSkinned() && m_shaderTableOverride != nullptr)
        list->ShaderTable(m_shaderTableOverride);
    else
        list->ShaderTable(&m_activeShaderSet);
    list->LoadMat(m_matrix.m, LOADMAT_WORLD);
    m_model->Draw(list);
}

void entityStatic::RenderPass(PRTViewport* viewport, const u8* pass)
{
    if (m_model == nullptr || viewport == nullptr || pass == nullptr || !m_model->IsSkinned())
        return;
    PRTCList* list = viewport->GetCurrentList();
    // The first byte of the pass selects what is recorded, and a value without a case records
    // nothing.
    switch (pass[0])
    {
    case RENDER_PASS_LIT:
    {
        // Only the first shader of the active set supplies the normal map. With an empty set or no
        // shader source the map stays null and the size 0 by 0, and the command is still recorded
        // with those values.
        const PRTShader* shader =
            m_activeShaderSet.count > 0 ? m_activeShaderSet.shaders[0] : nullptr;
        const void* normalMap = nullptr;
        f32 width = 0.0f;
        f32 height = 0.0f;
        if (shader != nullptr && g_entityShaderSource != nullptr)
        {
            normalMap = g_entityShaderSource->GetNormalMap(shader);
            g_entityShaderSource->GetBaseTextureSize(shader, width, height);
        }
        list->LoadMat(m_matrix.m, LOADMAT_WORLD);
        list->NormalSpecularMap(normalMap, RTCLFloatWord(width), RTCLFloatWord(height));
        m_model->DrawGeometry(list);
        break;
    }
    case RENDER_PASS_SHADOW:
    case RENDER_PASS_SHADOW_2:
        list->LoadMat(m_matrix.m, LOADMAT_WORLD);
        m_model->DrawShadow(list, pass);
        break;
    case RENDER_PASS_PLAIN:
        list->ShaderTable(&m_activeShaderSet);
        list->LoadMat(m_matrix.m, LOADMAT_WORLD);
        m_model->Draw(list);
        break;
    default:
        break;
    }
}

void entityStatic::RenderWithTexture(PRTViewport* viewport, u32 textureHandle)
{
    if (m_model == nullptr || viewport == nullptr)
        return;
    PRTCList* list = viewport->GetCurrentList();
    // The texture stands in for the shader table: no table is recorded here, and DrawGeometry is
    // used where Render calls Draw.
    list->Texture(TEXTURE_BY_HANDLE, textureHandle, nullptr);
    list->LoadMat(m_matrix.m, LOADMAT_WORLD);
    m_model->DrawGeometry(list);
}

void entityStatic::Invalidate(void* /*context*/, u32 bits)
{
    if ((bits & INVALIDATE_POSITION) != 0 && m_model != nullptr)
        m_model->Hook6(&m_position);
}
