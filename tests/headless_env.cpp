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

#if defined(QX_SANITIZE)
// The GL driver and SDL keep allocations until exit; leak reports would be theirs, not ours.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif
