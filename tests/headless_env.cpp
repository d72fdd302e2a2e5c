// Linked into every test binary: SDL runs headless unless the caller chose a driver, a test that
// leaves the file layer's hooks or the current folder changed fails, and in the sanitizer build
// leak checks run with the driver libraries' suppressions.
#include "pfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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

// What a test finds must be what it leaves, or the tests after it in the same process (in any
// order) run in a world it made.
class GlobalStateGuard : public ::testing::EmptyTestEventListener
{
    struct State
    {
        PFileReadFn read;
        PFileWriteFn write;
        PFileSeekFn seek;
        PFileExistsFn exists;
        PFileOpenFn open;
        PFileCloseFn close;
        PFileReadFn memoryRead;
        PFileWriteFn memoryWrite;
        std::string folder;

        bool operator==(const State&) const = default;
    };

    static State Now()
    {
        std::error_code ec;
        return {g_fileReadHook,       g_fileWriteHook,       g_fileSeekHook,
                g_fileExistsHook,     g_fileOpenHook,        g_fileCloseHook,
                g_fileMemoryReadHook, g_fileMemoryWriteHook, std::filesystem::current_path(ec)};
    }

    void OnTestStart(const ::testing::TestInfo&) override { m_before = Now(); }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const State after = Now();
        if (after == m_before)
            return;
        ADD_FAILURE() << "the test left "
                      << (after.folder != m_before.folder
                              ? "the current folder changed (" + after.folder + ")"
                              : "a file layer hook changed");
        // Put back, so that only this test fails.
        g_fileReadHook = m_before.read;
        g_fileWriteHook = m_before.write;
        g_fileSeekHook = m_before.seek;
        g_fileExistsHook = m_before.exists;
        g_fileOpenHook = m_before.open;
        g_fileCloseHook = m_before.close;
        g_fileMemoryReadHook = m_before.memoryRead;
        g_fileMemoryWriteHook = m_before.memoryWrite;
        std::error_code ec;
        std::filesystem::current_path(m_before.folder, ec);
    }

    State m_before{};
};

struct GuardRegistration
{
    GuardRegistration()
    {
        ::testing::UnitTest::GetInstance()->listeners().Append(new GlobalStateGuard);
    }
} const g_guardRegistration;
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

// The leak check's tracer follows the dynamic TLS blocks it saw handed out through
// __tls_get_addr; after the GL driver's libraries were loaded it has found a block there with a
// garbage range and crashed reading it ("Tracer caught signal 11"), the same way every time for
// a given build and test. Untracked, those blocks are ordinary heap blocks to the check.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:intercept_tls_get_addr=0";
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
