// The Direct3D result check.
#include "pdxcheckresult.h"

#include <d3d8/d3dx8.h>

// Compares with D3D_OK exactly, so even another success code such as S_FALSE counts as failure.
bool CheckResult(HRESULT result, const char*, u32)
{
    if (result == D3D_OK)
    {
        return false;
    }
    char text[512];
    D3DXGetErrorString(result, text, sizeof text);
    return true;
}
