// The one test that Direct3D and D3DX results pass through.
#pragma once

#include "ptypes.h"

#include <d3d8/d3d8types.h>

// True when the result is a failure (not D3D_OK); the error's name is formatted, not shown.
bool CheckResult(HRESULT result, const char* sourceStem, u32 line);
