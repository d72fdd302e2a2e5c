// The Direct3D render device and the frame's primitive batcher.
#include "pdxrenderdevice.h"

#include "pdxcubemap.h"
#include "pdxexec.h"
#include "pdxrenderstate.h"
#include "pdxshaderbridge.h"
#include "pdxtexture.h"
#include "pmatrix.h"
#include "prtclist.h"
#include "prtenginecore.h"
#include "prtimmediatequeue.h"
#include "prtresource.h"
#include "system/pdxwviewport.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

// Owns the frame on the Direct3D side: it sets up the viewport and device, replays the recorded
// command list and draws the queued immediate primitives. CreateViewport must succeed before Init,
// and Init makes the render state that Render, the batcher and the matrix getters work on.
// BeginFrame and EndFrame open and close the viewports for recording; Render then runs the first
// viewport's list through the operation handlers. Flush drains the immediate queue, removing even
// records it cannot draw, since its loop ends only when the queue is empty. Procedural textures
// are built during Init and released with the device.
void PDXPrimitiveBatcher::Flush()
{
    PDXRenderState& s = *g_renderState;
    s.SetAlphaBlending(true);
    // Replaces the world matrix of the last model drawn, which would otherwise move the queued
    // vertices too.
    s.SetWorldAlways(PMatrix());
    // The queue's vertices are 36-byte position, normal, colour, texture vertices: their format
    // is set here. With whatever the list left current they would be read in another layout
    // (sprites' colour from a normal), and a 48-byte weighted format would read past them.
    s.device->SetVertexShader(PDX_FVF_QUAD);
    // Indexed by the record's type, so the order here must match the numbering of those types.
    static const D3DPRIMITIVETYPE types[6] = {D3DPT_POINTLIST,     D3DPT_LINELIST,
                                              D3DPT_LINESTRIP,     D3DPT_TRIANGLELIST,
                                              D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};
    while (PRTImmediatePrimitive* record = g_immediateQueue.Head())
    {
        s.SetSourceBlend(record->sourceBlend);
        s.SetDestinationBlend(record->destinationBlend);
        // Only the low byte counts: 0x100 turns depth writing off.
        s.SetDepthWrite((record->depthWrite & 0xFF) != 0);
        if (record->type < 6 && record->primitiveCount > 0 && record->vertices)
        {
            s.device->DrawPrimitiveUP(types[record->type], record->primitiveCount, record->vertices,
                                      sizeof(PRTImmediateVertex));
        }
        g_immediateQueue.Remove(record);
    }
}

PDXRenderDevice::PDXRenderDevice()
{
    m_width = 640;
    m_height = 480;
}

// Textures, shaders and render state go before the viewports, from which the device pointer was
// obtained. The device and the Direct3D object are not released here, only forgotten.
PDXRenderDevice::~PDXRenderDevice()
{
    ReleaseProceduralTextures();
    PDXReleaseDefaultShaders();
    delete g_renderState;
    g_renderState = nullptr;
    for (PDXWViewport* viewport : m_viewports)
    {
        delete viewport;
    }
    m_viewports.clear();
    // The global device is cleared only if it is still this one, so a device set by someone else
    // stays.
    if (PDXGetDevice() == m_device)
    {
        PDXSetDevice(nullptr);
    }
    m_device = nullptr;
    m_d3d = nullptr;
}

PRTViewport* PDXRenderDevice::GetViewport(u32 index)
{
    return index < m_viewports.size() ? m_viewports[index] : nullptr;
}

// Allows a single viewport: a second call answers null. A viewport that did not initialise is
// deleted and also gives null. outCount is written only on success.
PRTViewport* PDXRenderDevice::CreateViewport(u32& outCount, u32 width, u32 height, u32 bitsPerPixel,
                                             u32 depthBits, u32 stencilBits, u32 refresh,
                                             bool fullscreen)
{
    if (!m_viewports.empty())
    {
        return nullptr;
    }
    auto* viewport = new (std::nothrow)
        PDXWViewport(width, height, bitsPerPixel, depthBits, stencilBits, refresh, fullscreen);
    if (!viewport)
    {
        return nullptr;
    }
    if (!viewport->IsInitialised())
    {
        delete viewport;
        return nullptr;
    }
    m_d3d = viewport->GetD3D();
    m_device = viewport->GetDevice();
    // The back buffer format is kept for CheckTextureFormat, and the global device is set here so
    // that it is in place before Init creates resources.
    if (m_device)
    {
        m_device->GetDeviceCaps(&m_caps);
        m_backBufferFormat = viewport->GetBackBufferFormat();
        PDXSetDevice(m_device);
    }
    m_viewports.push_back(viewport);
    outCount = static_cast<u32>(m_viewports.size());
    return viewport;
}

// Fails without a viewport, because the render state is built on its device. Null options mean
// that both the procedural textures and the default shaders are made.
bool PDXRenderDevice::Init(const PRTRenderDeviceOptions* options)
{
    const PRTRenderDeviceOptions both{1, 1};
    const PRTRenderDeviceOptions& o = options ? *options : both;
    if (m_viewports.empty())
    {
        return false;
    }
    if (g_engineCore)
    {
        g_engineCore->OnDeviceInit(this);
    }
    // Deleting the earlier state lets Init be called again without losing its memory.
    delete g_renderState;
    g_renderState = new (std::nothrow) PDXRenderState(m_device);
    PDXExec::InstallHandlers();
    if (o.createProceduralTextures)
    {
        CreateProceduralTextures();
    }
    PDXSetShaderDeviceMatrices(this);
    if (o.createDefaultShaders)
    {
        PDXCreateDefaultShaders();
    }
    return true;
}

// Switches between buffers 0 and 1, so successive frames record into different ones. The index is
// set before the viewport is opened and rewound.
void PDXRenderDevice::BeginFrame()
{
    m_bufferIndex = m_bufferIndex == 0 ? 1 : 0;
    // The test comes before the decrement, so the unsigned index never passes below 0: two
    // viewports are visited as 1, 0, and none gives no pass.
    for (size_t i = m_viewports.size(); i-- > 0;)
    {
        m_viewports[i]->SetBufferIndex(m_bufferIndex);
        m_viewports[i]->Open();
        m_viewports[i]->Rewind();
    }
    m_inFrame = 1;
}

void PDXRenderDevice::EndFrame()
{
    m_inFrame = 0;
    for (size_t i = m_viewports.size(); i-- > 0;)
    {
        m_viewports[i]->Close();
    }
}

// Walks the list and calls the handler of each record. A handler may move context.current, and the
// walk goes on after the record it is left on. A null list still resets the states and flushes the
// queue. The answer is the count kept by the outer list, not the number of handlers called.
u32 PDXRenderDevice::ExecuteFrameList(const PRTCList* list, u32 viewportCount)
{
    PDXPrimitiveBatcher batcher;
    RTCLExecContext context{nullptr, viewportCount, &batcher};
    PDXExec::ResetFrameStates();
    std::vector<RTCLWord*>& returns = PDXExec::ReturnStack();
    context.current = list ? list->GetFirstOp() : nullptr;
    while (context.current)
    {
        const u32 op = RTCLArg(context.current, 0);
        // An operation without a handler is never called.
        const RTCLHandler handler = op < RTCL_OP_COUNT ? PRTCList::GetOpHandler(op) : nullptr;
        if (handler)
        {
            handler(context);
        }
        // A handler ends the whole run by setting the current record to null; the return stack is
        // then not consulted.
        if (!context.current)
        {
            break;
        }
        // At the end of a list the walk resumes at the last record pushed on the return stack.
        // That record is itself run next, so whoever pushes must push the one to resume at, not
        // the one already done.
        RTCLWord* next = RTCLNext(context.current);
        if (!next && !returns.empty())
        {
            next = returns.back();
            returns.pop_back();
        }
        context.current = next;
    }
    // Draws the primitives still queued when the list ends.
    batcher.Flush();
    return list ? list->GetOpCount() : 0;
}

// Draws only the first viewport, though the handlers are told how many there are. The list has to
// run between the viewport's BeginFrame and EndFrame.
void PDXRenderDevice::Render()
{
    if (m_viewports.empty() || !g_renderState)
    {
        return;
    }
    PDXWViewport* viewport = m_viewports[0];
    viewport->BeginFrame();
    m_lastOpCount =
        ExecuteFrameList(viewport->GetCurrentList(), static_cast<u32>(m_viewports.size()));
    viewport->EndFrame();
}

// The pointer leads into the render state, so it must not be kept across Init or the device's
// destruction. The same holds for the two getters below.
const PMatrix* PDXRenderDevice::GetViewMatrix()
{
    return g_renderState ? &g_renderState->view : nullptr;
}

const PMatrix* PDXRenderDevice::GetWorldMatrix()
{
    return g_renderState ? &g_renderState->world : nullptr;
}

const PMatrix* PDXRenderDevice::GetProjectionMatrix()
{
    return g_renderState ? &g_renderState->projection : nullptr;
}

// The answer depends on the back buffer format stored by CreateViewport; without a Direct3D object
// it is false.
bool PDXRenderDevice::CheckTextureFormat(D3DFORMAT format) const
{
    return m_d3d && m_d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_backBufferFormat,
                                             0, D3DRTYPE_TEXTURE, format) == D3D_OK;
}

namespace
{
// Maps a texel number from 0 to 127 to its centre on a scale from -2 to 2: 0 gives about -1.984,
// 64 about 0.016 and 127 about 1.984.
f32 C(u32 i)
{
    return 2.0f * ((2.0f * i + 1.0f) / 128.0f - 1.0f);
}

// Writes in memory order, which for A8R8G8B8 on a little-endian machine is blue, green, red,
// alpha.
void FillPixel(u8* p, u8 a, u8 b, u8 c, u8 d)
{
    p[0] = a;
    p[1] = b;
    p[2] = c;
    p[3] = d;
}

// A filled A8R8G8B8 texture from the texture manager, uploaded; null without a manager.
template <typename Fill> PRTTexture* MakeTexture(u32 width, u32 height, u32 mips, Fill fill)
{
    PRTTexture* texture = PRTTexture::CreateTexture(RTTEXT_A8R8G8B8, 0, width, height, true);
    if (!texture || !texture->m_pixels)
    {
        return texture;
    }
    for (u32 y = 0; y < height; ++y)
    {
        for (u32 x = 0; x < width; ++x)
        {
            // Rows follow each other without padding, 4 bytes a pixel. The fill function takes the
            // row before the column.
            fill(texture->m_pixels + 4 * (static_cast<size_t>(y) * width + x), y, x);
        }
    }
    if (mips)
    {
        // Replaces the low four bits and keeps the others; a mips value of 0 leaves the word as
        // the texture was created.
        texture->m_paletteWord = (texture->m_paletteWord & ~0xFu) | mips;
    }
    texture->LoadFile(nullptr);
    return texture;
}
} // namespace

void PDXRenderDevice::CreateProceduralTextures()
{
    PDXBuiltinTexture* table = PDXBuiltinTextures();
    // Stores a texture under its name in the built-in table. The name must match an entry exactly,
    // as the table is the only place that keeps the pointer.
    auto set = [table](const char* name, PRTTexture* texture)
    {
        for (u32 i = 0; i < PDX_BUILTIN_TEXTURE_COUNT; ++i)
        {
            if (std::strcmp(table[i].name, name) == 0)
            {
                table[i].texture = texture;
            }
        }
    };
    set("ATTENUATION_2D", MakeTexture(128, 128, 1,
                                      [](u8* p, u32 row, u32 col)
                                      {
                                          // The product of two bell curves gives a round falloff,
                                          // from 254 next to the middle to 0 in the corners.
                                          const u8 v =
                                              static_cast<u8>(255.0f * std::exp(-C(row) * C(row)) *
                                                              std::exp(-C(col) * C(col)));
                                          FillPixel(p, v, v, v, v);
                                      }));
    set("ATTENUATION_1D", MakeTexture(4, 128, 0,
                                      [](u8* p, u32 row, u32)
                                      {
                                          // The same curve along the rows only, so the four
                                          // columns are equal. It ends at 4 in the first and last
                                          // rows, not at 0.
                                          const u8 v =
                                              static_cast<u8>(255.0f * std::exp(-C(row) * C(row)));
                                          FillPixel(p, v, v, v, v);
                                      }));
    set("SPOT_ATTN_1D",
        MakeTexture(4, 128, 0,
                    [](u8* p, u32 row, u32)
                    {
                        u8 v = 0;
                        // The first half stays black. From row 64 the value falls with the square
                        // of the distance: 255 at row 64, 191 at row 96 and 7 at row 127.
                        if (row >= 64)
                        {
                            const f32 d = row / 64.0f - 1.0f;
                            v = static_cast<u8>(255.0f * (1.0f - std::fmin(d * d, 1.0f)));
                        }
                        FillPixel(p, v, v, v, v);
                    }));
    set("DEFAULT_NSMAP",
        MakeTexture(4, 4, 0, [](u8* p, u32, u32) { FillPixel(p, 255, 128, 128, 0); }));
    set("SURFACE_NSMAP", MakeTexture(64, 64, 0,
                                     [](u8* p, u32 row, u32 col)
                                     {
                                         // Makes a board of four squares, white at top left and
                                         // bottom right and 0x80 in the other two.
                                         const bool white = (row < 32) == (col < 32);
                                         const u8 v = white ? 0xFF : 0x80;
                                         FillPixel(p, v, v, v, v);
                                     }));
    if (g_textureManager)
    {
        PDXCubeMap* cube = PDXCubeMap::CreateNew(RTTEXT_A8R8G8B8, 128, 128);
        // One face of 128 * 128 pixels at 4 bytes, 65536 in all, refilled for each of the six
        // faces.
        std::vector<u8> face(65536);
        for (u32 f = 0; f < 6; ++f)
        {
            for (u32 r = 0; r < 128; ++r)
            {
                for (u32 k = 0; k < 128; ++k)
                {
                    // Row and column become texel centres between about -0.992 and 0.992. Each
                    // face fixes one axis at 1 or -1 and spreads these two over the others.
                    const f32 a = 2.0f * (r + 0.5f) / 128.0f - 1.0f;
                    const f32 b = 2.0f * (k + 0.5f) / 128.0f - 1.0f;
                    const f32 dirs[6][3] = {{-b, -a, 1}, {b, -a, -1}, {a, 1, b},
                                            {-a, -1, b}, {1, -a, b},  {-1, -a, -b}};
                    f32 x = dirs[f][0], y = dirs[f][1], z = dirs[f][2];
                    const f32 length = std::sqrt(x * x + y * y + z * z);
                    if (length != 0.0f)
                    {
                        x /= length;
                        y /= length;
                        z /= length;
                    }
                    // Packs each component of the unit vector into a byte: -1 becomes 1, 0 becomes
                    // 128 and 1 becomes 255. The x component goes into the first byte.
                    FillPixel(face.data() + 4 * (r * 128 + k),
                              static_cast<u8>(128 - static_cast<i32>(-127.0f * x)),
                              static_cast<u8>(128 - static_cast<i32>(-127.0f * y)),
                              static_cast<u8>(128 - static_cast<i32>(-127.0f * z)), 255);
                }
            }
            cube->LoadFace(face.data(), f);
        }
        set("NORMAL_MAP", cube);
    }
}

void PDXRenderDevice::ReleaseProceduralTextures()
{
    PDXBuiltinTexture* table = PDXBuiltinTextures();
    for (u32 i = 0; i < PDX_BUILTIN_TEXTURE_COUNT; ++i)
    {
        if (PRTTexture* texture = table[i].texture)
        {
            // The manager releases a texture only if its handle still leads to this very object;
            // any other is deleted directly. Comparing the pointers keeps a handle that now names
            // another texture from releasing that one.
            if (g_textureManager && g_textureManager->Get(texture->handle) == texture)
            {
                g_textureManager->Release(texture->handle);
            }
            else
            {
                delete texture;
            }
            // Cleared so that the table holds no dangling pointer and a second call passes over
            // the entry.
            table[i].texture = nullptr;
        }
    }
}
