// The game program's entry: hands the engine the front end's application maker, then runs the
// engine's start-up, main loop and shutdown.
#include "frontendapp.h"
#include "system/pdxwenginecore.h"

#include <win32/winuser.h>

#include <cstdlib>

namespace
{

// There is no module handle on this platform; a distinct address stands for it.
char g_moduleToken;

PRTApplication* MakeFrontEndApp()
{
    return CreateFrontEndApp();
}

} // namespace

int main()
{
    PDXWSetApplicationMaker(MakeFrontEndApp);
    const HRESULT result =
        WinMain(reinterpret_cast<HINSTANCE>(&g_moduleToken), nullptr, nullptr, SW_SHOWDEFAULT);
    return result == S_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
