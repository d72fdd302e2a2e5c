// ShellExecuteA over posix_spawn: programs only, started without waiting.
#include <win32/path.h>
#include <win32/shellapi.h>
#include <win32/winuser.h>

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Starts a program file as a child process and reports the outcome as a number carried in an
// HINSTANCE. ShellExecuteA turns down unsupported requests first, resolves the folder and then the
// program, checks that the program is an executable regular file and spawns it with this process's
// environment. A failure tied to a named file or folder goes through Refuse, which shows a message
// box and maps the errno value to an SE_ERR code.
extern char** environ;

namespace
{

// Any value above 32 reports success.
constexpr INT_PTR kStarted = 33;

// Errors not listed, EACCES among them, are reported as access denied.
INT_PTR ErrorOf(int error)
{
    switch (error)
    {
    case ENOENT:
        return SE_ERR_FNF;
    case ENOTDIR:
        return SE_ERR_PNF;
    case ENOMEM:
        return SE_ERR_OOM;
    default:
        return SE_ERR_ACCESSDENIED;
    }
}

HINSTANCE Result(INT_PTR value)
{
    return reinterpret_cast<HINSTANCE>(value);
}

HINSTANCE Refuse(HWND owner, const std::string& name, int error)
{
    const std::string text = "Cannot start \"" + name + "\": " + std::strerror(error) + ".";
    MessageBoxA(owner, text.c_str(), name.c_str(), MB_OK | MB_ICONHAND);
    return Result(ErrorOf(error));
}

// Owns the spawn actions so that each later return destroys them; a copy would destroy them twice.
struct FileActions
{
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

} // namespace

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT)
{
    if (!file || !*file)
        return Result(SE_ERR_FNF);
    if ((verb && *verb && strcasecmp(verb, "open") != 0) || (parameters && *parameters))
        return Result(SE_ERR_NOASSOC);

    // A relative program name is found from the folder it is started in.
    std::string dir;
    if (directory && *directory && compat::ResolvePath(directory, dir) != compat::PathLookup::Found)
        return Refuse(owner, directory, ENOENT);
    std::string spelled(file);
    // Either slash marks a rooted name. With dir "/opt/demo", "run" becomes "/opt/demo/run", while
    // "\run" stays as it is.
    if (!dir.empty() && spelled.front() != '/' && spelled.front() != '\\')
        spelled = dir + "/" + spelled;
    std::string program;
    if (compat::ResolvePath(spelled, program) != compat::PathLookup::Found)
        return Refuse(owner, file, ENOENT);
    struct stat st;
    if (stat(program.c_str(), &st) != 0)
        return Refuse(owner, file, errno);
    // The execute permission alone is not enough, since folders usually carry it too.
    if (!S_ISREG(st.st_mode) || access(program.c_str(), X_OK) != 0)
        return Refuse(owner, file, EACCES);

    FileActions actions;
    if (!dir.empty() && posix_spawn_file_actions_addchdir_np(&actions.actions, dir.c_str()) != 0)
        return Result(SE_ERR_OOM);
    // Started by its full spelling, so the child's own folder change does not move it.
    if (program.front() != '/')
    {
        // Given a null buffer, getcwd allocates one with malloc, hence the free.
        std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
        if (cwd)
            program = std::string(cwd.get()) + "/" + program;
    }
    char* argv[] = {program.data(), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself instead of setting errno.
    const int error =
        posix_spawn(&child, program.c_str(), &actions.actions, nullptr, argv, environ);
    if (error != 0)
        return Refuse(owner, file, error);
    return Result(kStarted);
}
