// The Windows interfaces the platform layer and the settings program call, in one include.
#pragma once

#include <win32/mmsystem.h>
#include <win32/winbase.h>
#include <win32/windef.h>
#include <win32/winuser.h>
