// The static entity: a physics entity that records its model into the viewport's frame list,
// whole, with a texture, or for one lighting or shadow pass.
#pragma once

#include "pmatrix.h"
#include "prtphysicsentity.h"
#include "ptypes.h"

// Kinds of the pass records given to RenderPass (their first byte).
enum PRTRenderPassKind : u8
{
    RENDER_PASS_LIT = 1,
    RENDER_PASS_SHADOW = 2,
    RENDER_PASS_SHADOW_2 = 3,
    RENDER_PASS_PLAIN = 4
};

class entityStatic : public PRTPhysicsEntity
{
public:
    entityStatic(u32 id, u32 flags);

    // The physics reset; visible and drawn.
    void Reset() override;
    // SHADERTABLE of a shader set, the matrix as LOADMAT kind 1, then the model's draw;
    // nothing without a model.
    void Render(PRTViewport* viewport) override;
    // Skinned models only: the lit, shadow or plain draw that the pass record's kind names.
    void RenderPass(PRTViewport* viewport, const u8* pass) override;
    // Bit 2 hands the position to the model.
    void Invalidate(void* context, u32 bits) override;

    // The matrix as given, no longer built from the transform until the next BuildMatrix.
    void SetMatrix(const PMatrix& matrix) { m_matrix = matrix; }
    // TEXTURE of the handle, the matrix, then the model's geometry.
    void RenderWithTexture(PRTViewport* viewport, u32 textureHandle);
};
