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
#include <dirent.h>
#include <unistd.h>

namespace
{
// LeakSanitizer stops every thread of the process for its check at exit, and its tracer has
// crashed on a thread that was still ending then (one a library joined in its own exit
// handler, on a loaded machine). This handler runs before that check and gives such threads
// up to 200 ms to be gone.
void AwaitLoneThread()
{
    for (int wait = 0; wait < 40; ++wait)
    {
        int threads = 0;
        if (DIR* tasks = opendir("/proc/self/task"))
        {
            while (const dirent* entry = readdir(tasks))
                threads += entry->d_name[0] != '.';
            closedir(tasks);
        }
        if (threads <= 1)
            return;
        usleep(5000);
    }
}

struct LeakCheckAtExit
{
    LeakCheckAtExit() { std::atexit(AwaitLoneThread); }
} const g_leakCheckAtExit;
} // namespace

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
