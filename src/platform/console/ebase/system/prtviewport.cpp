// The platform-neutral viewport's matrices and frame-list operations.
#include "prtviewport.h"

#include "pmatrix.h"

#include <cstring>

namespace
{

void Identity(f32* m)
{
    for (u32 i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Row-vector convention: out = a x b.
void Multiply(const f32* a, const f32* b, f32* out)
{
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c)
        {
            f32 sum = 0.0f;
            for (u32 k = 0; k < 4; ++k)
                sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
}

} // namespace

PRTViewport::PRTViewport(u32 width, u32 height, u32 bitsPerPixel, u32 depthBits, u32 stencilBits,
                         u32 refresh, bool fullscreen)
    : m_fullscreen(fullscreen ? 1 : 0), m_rect{0, 0, static_cast<i32>(width),
                                               static_cast<i32>(height)},
      m_bitsPerPixel(bitsPerPixel), m_depthBits(depthBits), m_stencilBits(stencilBits),
      m_refresh(refresh)
{
    Identity(m_matrix);
}

PRTViewport::~PRTViewport()
{
    for (PRTViewCList& list : m_lists)
    {
        list.Open();
        list.Release();
    }
}

void PRTViewport::SetClearColor(u8 r, u8 g, u8 b, u8 a)
{
    m_clearColor[0] = r;
    m_clearColor[1] = g;
    m_clearColor[2] = b;
    m_clearColor[3] = a;
}

void PRTViewport::SetRect(i32 x, i32 y, i32 width, i32 height)
{
    m_rect[0] = x;
    m_rect[1] = y;
    m_rect[2] = width;
    m_rect[3] = height;
}

void PRTViewport::SetProjectionMatrix(const PMatrix* matrix, bool both, bool record)
{
    if (matrix != nullptr)
    {
        if (both)
            for (PRTViewCList& list : m_lists)
                std::memcpy(list.GetMatrix(1), matrix->m, 64);
        else
            std::memcpy(GetCurrentList()->GetMatrix(1), matrix->m, 64);
    }
    if (record)
        EmitProjection();
}

void PRTViewport::SetViewMatrix(const PMatrix* matrix, bool both, bool record)
{
    if (matrix != nullptr)
    {
        if (both)
            for (PRTViewCList& list : m_lists)
                std::memcpy(list.GetMatrix(0), matrix->m, 64);
        else
            std::memcpy(GetCurrentList()->GetMatrix(0), matrix->m, 64);
    }
    if (record)
        EmitView();
}

void PRTViewport::SetMatrix3(const PMatrix* matrix, bool both)
{
    if (matrix == nullptr)
        return;
    if (both)
        for (PRTViewCList& list : m_lists)
            std::memcpy(list.GetMatrix(2), matrix->m, 64);
    std::memcpy(GetCurrentList()->GetMatrix(2), matrix->m, 64);
}

void PRTViewport::SetVectors(const f32* row0, const f32* row1)
{
    if (row0 != nullptr)
        std::memcpy(m_matrix, row0, 16);
    if (row1 != nullptr)
        std::memcpy(m_matrix + 4, row1, 16);
}

void PRTViewport::EmitViewProjection()
{
    PRTViewCList* list = GetCurrentList();
    alignas(16) f32 product[16];
    Multiply(list->GetMatrix(0), list->GetMatrix(1), product);
    list->LoadMat(product, RTCL_MATRIX_VIEWPROJECTION);
}

void PRTViewport::EmitViewMatrices()
{
    PRTViewCList* list = GetCurrentList();
    alignas(16) f32 product[16];
    Multiply(list->GetMatrix(0), list->GetMatrix(2), product);
    list->LoadMat(product, RTCL_MATRIX_VIEW_FURTHER);
    list->LoadMat(m_matrix, RTCL_MATRIX_VECTORS);
}

void PRTViewport::EmitProjection()
{
    PRTViewCList* list = GetCurrentList();
    list->LoadMat(list->GetMatrix(1), RTCL_MATRIX_PROJECTION);
}

void PRTViewport::EmitView()
{
    PRTViewCList* list = GetCurrentList();
    list->LoadMat(list->GetMatrix(0), RTCL_MATRIX_VIEW);
}

void PRTViewport::AddList(const PRTCList* list)
{
    GetCurrentList()->AddList(list);
}

void PRTViewport::Rewind()
{
    GetCurrentList()->Rewind();
}

void PRTViewport::Open()
{
    GetCurrentList()->Open();
}

void PRTViewport::Close()
{
    GetCurrentList()->Close();
}

f32 PRTViewport::GetAspect()
{
    if (m_fullscreen || m_rect[3] == 0)
        return 1.3333334f;
    return static_cast<f32>(m_rect[2]) / static_cast<f32>(m_rect[3]);
}
