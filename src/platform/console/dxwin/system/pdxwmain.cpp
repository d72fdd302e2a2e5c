// The game program's entry: the start-up, main loop and shutdown of the engine with the
// front end's application.
#include "frontendapp.h"
#include "system/pdxwenginecore.h"

#include <win32/winuser.h>

#include <cstdlib>

namespace
{

// There is no module handle on this platform; a distinct address stands for it.
char g_moduleToken;

} // namespace

int main()
{
    g_engineFactory.createApplication = []
    { return static_cast<PRTApplication*>(CreateFrontEndApp()); };
    HRESULT result =
        WinMain(reinterpret_cast<HINSTANCE>(&g_moduleToken), nullptr, nullptr, SW_SHOWDEFAULT);
    return result == S_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
