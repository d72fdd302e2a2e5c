// Linked into every test binary: SDL runs headless unless the caller chose a driver.
#include <cstdlib>

namespace
{
struct HeadlessDrivers
{
    HeadlessDrivers()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} const g_headlessDrivers;
} // namespace
