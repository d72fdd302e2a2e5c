// The platform-neutral viewport's matrices and frame-list operations.
#include "prtviewport.h"

#include "pmatrix.h"

#include <cstring>

// Keeps a viewport's rectangle, clear colour and matrices, and records matrix loads into command
// lists. Each list has its own matrices: slot 0 for the view, slot 1 for the projection and slot 2
// for a further one. Setters store values, and the Emit methods read them back from the current
// list and record them there, so a matrix has to be set before it is emitted.
PRTViewport::PRTViewport(u32 width, u32 height, u32 bitsPerPixel, u32 depthBits, u32 stencilBits,
                         u32 refresh, bool fullscreen)
    : m_fullscreen(fullscreen ? 1 : 0), m_rect{0, 0, static_cast<i32>(width),
                                               static_cast<i32>(height)},
      m_bitsPerPixel(bitsPerPixel), m_depthBits(depthBits), m_stencilBits(stencilBits),
      m_refresh(refresh)
{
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

// A null matrix with record set emits the stored projection again. Even when both is set, the load
// is recorded in the current list only.
void PRTViewport::SetProjectionMatrix(const PMatrix* matrix, bool both, bool record)
{
    if (matrix != nullptr)
    {
        if (both)
            for (PRTViewCList& list : m_lists)
                list.GetMatrix(1) = *matrix;
        else
            GetCurrentList()->GetMatrix(1) = *matrix;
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
                list.GetMatrix(0) = *matrix;
        else
            GetCurrentList()->GetMatrix(0) = *matrix;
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
            list.GetMatrix(2) = *matrix;
    GetCurrentList()->GetMatrix(2) = *matrix;
}

void PRTViewport::SetVectors(const f32* row0, const f32* row1)
{
    // A row is four floats, 16 bytes, and a null row keeps its old values. Nothing is recorded
    // until EmitViewMatrices.
    if (row0 != nullptr)
        std::memcpy(m_matrix.m, row0, 16);
    if (row1 != nullptr)
        std::memcpy(m_matrix.m + 4, row1, 16);
}

void PRTViewport::EmitViewProjection()
{
    PRTViewCList* list = GetCurrentList();
    PMatrix product;
    // The view is the first operand and the projection the second; matrix products do not commute,
    // so the order matters.
    PMatrix::Multiply(product, list->GetMatrix(0), list->GetMatrix(1));
    list->LoadMat(product.m, RTCL_MATRIX_VIEWPROJECTION);
}

void PRTViewport::EmitViewMatrices()
{
    PRTViewCList* list = GetCurrentList();
    PMatrix product;
    PMatrix::Multiply(product, list->GetMatrix(0), list->GetMatrix(2));
    list->LoadMat(product.m, RTCL_MATRIX_VIEW_FURTHER);
    // This matrix belongs to the viewport and not to a list, so SetVectors affects whichever list
    // is current when it is emitted.
    list->LoadMat(m_matrix.m, RTCL_MATRIX_VECTORS);
}

void PRTViewport::EmitProjection()
{
    PRTViewCList* list = GetCurrentList();
    list->LoadMat(list->GetMatrix(1).m, RTCL_MATRIX_PROJECTION);
}

void PRTViewport::EmitView()
{
    PRTViewCList* list = GetCurrentList();
    list->LoadMat(list->GetMatrix(0).m, RTCL_MATRIX_VIEW);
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
    // Full screen reports 4:3 whatever the rectangle holds, and a height of 0 takes the same value
    // to avoid the division. A 1280 by 720 window gives about 1.78.
    if (m_fullscreen || m_rect[3] == 0)
        return 1.3333334f;
    return static_cast<f32>(m_rect[2]) / static_cast<f32>(m_rect[3]);
}
