// Linked into every test binary: SDL runs headless unless the caller chose a driver, and in the
// sanitizer build leak checks run with the driver libraries' suppressions.
#include <cstdlib>

namespace
{
struct HeadlessDrivers
{
    HeadlessDrivers()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // llvmpipe draws on the calling thread. Its rasteriser threads otherwise end inside
        // exit(), where LeakSanitizer's stop of the process's threads has crashed on them.
        setenv("LP_NUM_THREADS", "0", 0);
    }
} const g_headlessDrivers;
} // namespace

#if defined(QX_SANITIZE)
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" QX_SOURCE_DIR "/tests/lsan.supp";
}

// SDL and the GL driver unload libraries (libEGL, the Mesa driver) when video shuts down. An
// unloaded library's globals no longer hold on to what it keeps for the process, and its code
// can no longer be named in a report, so a library-named suppression could not match either.
// Libraries stay mapped until exit instead.
extern "C" int dlclose(void*)
{
    return 0;
}
#endif
