// Whole-file replacement through a flushed temporary file and a rename.
#include "durablefile.h"

#include "system/pdxwfilehooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace
{

// Writes the new contents to a ".tmp" file beside the target, flushes it and renames it over the
// target, then flushes the folder so the rename itself reaches the disk. ReplaceFileDurably
// resolves the name and hands the work to a Replacement, whose Run goes through the steps in that
// order, asking the hook before each. Its destructor tidies up after an early return, guided by
// m_fd and m_removeTemp.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const u8* data, u32 size)
{
    while (size > 0)
    {
        // One call may take only part of the data, so the loop advances by what was accepted. An
        // interrupted call is retried; a return of zero counts as failure, which keeps the loop
        // from spinning.
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<u32>(n);
    }
    return true;
}

class Replacement
{
public:
    Replacement(const std::string& path, DurableStepHook hook)
        : m_path(path), m_temp(path + ".tmp"), m_hook(hook)
    {
    }
    ~Replacement()
    {
        if (m_fd >= 0)
            close(m_fd);
        if (m_removeTemp)
            unlink(m_temp.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool Run(const u8* data, u32 size)
    {
        if (!Step(DurableStep::OpenTemp))
            return false;
        m_fd = open(m_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return false;
        // Set only after the open succeeds, so a failed open removes nothing.
        m_removeTemp = true;
        if (!Step(DurableStep::WriteTemp) || !WriteAll(m_fd, data, size) ||
            !Step(DurableStep::FlushTemp) || fsync(m_fd) != 0)
            return false;
        const int fd = m_fd;
        // Forgotten before closing: the descriptor must not be closed again by the destructor,
        // even when close reports an error.
        m_fd = -1;
        if (close(fd) != 0 || !Step(DurableStep::Rename) ||
            std::rename(m_temp.c_str(), m_path.c_str()) != 0)
            return false;
        // After the rename the temporary name no longer exists, so there is nothing left to
        // remove.
        m_removeTemp = false;
        if (!Step(DurableStep::FlushFolder))
            return false;
        // The new file is in place; a folder that cannot be flushed still holds it.
        const int folder = open(FolderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
        {
            fsync(folder);
            close(folder);
        }
        return true;
    }

private:
    bool Step(DurableStep step)
    {
        const DurableOutcome outcome = m_hook ? m_hook(step) : DurableOutcome::Continue;
        if (outcome == DurableOutcome::Crash)
        {
            // What a stopped program leaves: the temporary file stays, open or not.
            m_removeTemp = false;
            if (m_fd >= 0)
                close(m_fd);
            m_fd = -1;
        }
        return outcome == DurableOutcome::Continue;
    }

    std::string m_path;
    std::string m_temp;
    DurableStepHook m_hook;
    int m_fd = -1;
    bool m_removeTemp = false;
};

} // namespace

bool ReplaceFileDurably(const char* name, const void* data, u32 size, DurableStepHook hook)
{
    // Null data is accepted with size 0, which replaces the target with an empty file.
    std::string path;
    if (data == nullptr && size != 0)
        return false;
    // The file a load opens, whatever the letter case of its folders on disk.
    if (!FileHostPath(name, path))
        return false;
    Replacement replacement(path, hook);
    return replacement.Run(static_cast<const u8*>(data), size);
}
