// Both programs started where no display can be reached (DISPLAY unset, as over ssh) and no
// video driver asked for: each ends at once with its start-up message on standard error.
#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

struct Outcome
{
    bool ended = false;
    int status = 0;
    std::string errors;
};

// The environment of this process without a display or a chosen video driver; no leak check
// in the child, whose failed start-up leaves what it made, as the program does.
std::vector<std::string> EnvironmentWithoutDisplay()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER" &&
            name != "ASAN_OPTIONS" && name != "LSAN_OPTIONS")
            env.push_back(entry);
    }
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
}

// Runs the program in `dir` with its standard error in a file there; a program still running
// after a generous deadline is killed and counts as not ended.
Outcome RunWithoutDisplay(const std::string& program, const qxtest::TempDir& dir)
{
    std::vector<std::string> env = EnvironmentWithoutDisplay();
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    const std::string errors = dir / "stderr.txt";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0)
        return outcome;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (waitpid(pid, &outcome.status, WNOHANG) == pid)
        {
            outcome.ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!outcome.ended)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    outcome.errors = dir.Read("stderr.txt");
    return outcome;
}

TEST(NoDisplay, EachProgramEndsWithItsStartupMessage)
{
    struct Case
    {
        const char* program;
        const char* message;
    } cases[] = {
        {QX_BINARY_DIR "/projects/qx_pc/src/qxrv",
         "Zentoro Pellmoor: Failed to initialize Direct3D, DirectX version 8.1 or higher is "
         "Required.\n"},
        {QX_BINARY_DIR "/projects/qx_pc/config/qxconfig",
         "Zentoro Pellmoor: Ravelle Edition: DirectX version 8.1 or higher is Required.\nIf you "
         "have just installed DirectX, please reboot your computer.\n"},
    };
    for (const Case& c : cases)
    {
        qxtest::TempDir dir;
        const Outcome outcome = RunWithoutDisplay(c.program, dir);
        EXPECT_TRUE(outcome.ended) << c.program << " ran on without a display";
        if (!outcome.ended)
            continue;
        EXPECT_TRUE(WIFEXITED(outcome.status)) << c.program;
        EXPECT_NE(WEXITSTATUS(outcome.status), 0) << c.program;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.program << " said:\n"
                                                                     << outcome.errors;
    }
}

} // namespace
