// The render-state cache: the last value given to each Direct3D state, so that the executors
// send a state only when it changes.
#pragma once

#include "pdxshaderbridge.h"
#include "pmatrix.h"
#include "ptypes.h"

#include <d3d8/d3d8.h>

class PRTTexture;

class PDXRenderState
{
public:
    // Every value starts defined (Direct3D's defaults where the frame reset leaves a state
    // alone); the device receives the ones the reset never sends.
    explicit PDXRenderState(IDirect3DDevice8* device);
    PDXRenderState(const PDXRenderState&) = delete;
    PDXRenderState& operator=(const PDXRenderState&) = delete;
    virtual ~PDXRenderState() = default;

    // Null matrices are ignored.
    void SetProjection(const PMatrix* matrix);
    void SetView(const PMatrix* matrix);
    void SetWorld(const PMatrix* matrix);
    void SetWorldAlways(const PMatrix& matrix);

    // Compare with the cache; send and store only a different value.
    void SetState(u32& cached, D3DRENDERSTATETYPE state, u32 value);
    void SetFlag(u8& cached, D3DRENDERSTATETYPE state, bool on);
    void SetDepthTest(bool on) { SetFlag(depthTestOn, D3DRS_ZENABLE, on); }
    void SetAlphaBlending(bool on) { SetFlag(alphaBlendingOn, D3DRS_ALPHABLENDENABLE, on); }
    void SetDepthWrite(bool on) { SetFlag(depthWriteOn, D3DRS_ZWRITEENABLE, on); }
    void SetCullMode(u32 mode) { SetState(cullMode, D3DRS_CULLMODE, mode); }
    void SetSourceBlend(u32 factor) { SetState(sourceBlend, D3DRS_SRCBLEND, factor); }
    void SetDestinationBlend(u32 factor) { SetState(destinationBlend, D3DRS_DESTBLEND, factor); }

    IDirect3DDevice8* Device() const { return device; }

    u32 shaderMask = 0xFFFFFFFFu;
    u32 blendOperation = D3DBLENDOP_ADD;
    u32 sourceBlend = D3DBLEND_ONE;
    u32 destinationBlend = D3DBLEND_ZERO;
    u32 fillMode = D3DFILL_SOLID;
    u32 depthFunction = D3DCMP_LESSEQUAL;
    u32 alphaFunction = D3DCMP_ALWAYS;
    u32 cullMode = D3DCULL_CCW;
    u32 stencilFunction = D3DCMP_ALWAYS;
    u32 stencilPass = D3DSTENCILOP_KEEP;
    u32 stencilFail = D3DSTENCILOP_KEEP;
    u32 stencilDepthFail = D3DSTENCILOP_KEEP;
    u32 stencilMask = 0xFFFFFFFFu;
    u32 stencilWriteMask = 0xFFFFFFFFu;
    u8 stencilReference = 0;
    u8 alphaReference = 0;
    u8 depthTestOn = 1;
    u8 depthWriteOn = 1;
    u8 alphaTestOn = 0;
    u8 stencilOn = 0;
    u8 lightingOn = 0;
    u8 specularOn = 0;
    u8 texturingOn = 1;
    u8 alphaBlendingOn = 1;
    u32 addressMode = D3DTADDRESS_WRAP;
    u32 minFilter = D3DTEXF_LINEAR;
    u32 magFilter = D3DTEXF_LINEAR;
    // Blends the two nearest mip levels of textures that have them (the stage's mipmap flag).
    u32 mipFilter = D3DTEXF_LINEAR;
    PMatrix projection;
    PMatrix view;
    PMatrix world;
    u32 vertexFormat = 0;
    PRTTexture* texture = nullptr;
    PDXShaderStage* stage = nullptr;
    PDXShader* groupShader = nullptr;
    const PDXShaderTable* shaderTable = nullptr;
    IDirect3DDevice8* device = nullptr;
};

extern PDXRenderState* g_renderState;
