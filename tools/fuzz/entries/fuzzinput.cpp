// Helpers of the fuzz entries.
#include "fuzzinput.h"

#include "pfile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace qxfuzz
{

namespace
{

// Serves the file layer from memory: reads come from g_files through fmemopen, and writes go to a
// memory stream whose bytes CloseFromMemory moves to g_written, where Written finds them. The
// hooks carry no object pointer, so this state is global. Keep one MemoryFiles alive at a time,
// since the saved hooks have a single slot each and the destructor clears both maps.
std::map<std::string, std::vector<std::uint8_t>> g_files;
std::map<std::string, std::vector<std::uint8_t>> g_written;

// One open write stream. It stays on the heap at a fixed address because open_memstream keeps
// pointers to buffer and size and updates them on flush and close.
struct Output
{
    std::string name;
    char* buffer = nullptr;
    std::size_t size = 0;
};
std::map<PFileHandle, Output*> g_outputs;
PFileOpenFn g_previousOpen = nullptr;
PFileCloseFn g_previousClose = nullptr;
PFileExistsFn g_previousExists = nullptr;

PFileHandle OpenFromMemory(const char* name, u32 mode)
{
    if (name != nullptr && mode == PFile::MODE_WB)
    {
        auto* output = new Output{name};
        std::FILE* file = open_memstream(&output->buffer, &output->size);
        if (file == nullptr)
        {
            delete output;
            return nullptr;
        }
        g_outputs[file] = output;
        return file;
    }
    if (name == nullptr || mode != PFile::MODE_RB)
        return nullptr;
    auto it = g_files.find(name);
    if (it == g_files.end())
        return nullptr;
    // fmemopen wants a buffer even for an empty file.
    std::vector<std::uint8_t>& bytes = it->second;
    static std::uint8_t empty[1];
    void* buffer = bytes.empty() ? empty : bytes.data();
    // The stream reads the vector's own storage, so the same name must not be added again while it
    // is open.
    return fmemopen(buffer, bytes.size(), "rb");
}

void CloseFromMemory(PFileHandle handle)
{
    // Only write streams are in g_outputs; for a read stream the close ends after fclose.
    auto it = g_outputs.find(handle);
    // Closing flushes the stream and makes buffer and size final, so it comes before the copy.
    std::fclose(static_cast<std::FILE*>(handle));
    if (it == g_outputs.end())
        return;
    Output* output = it->second;
    // A second write to the same name replaces the first.
    g_written[output->name].assign(output->buffer, output->buffer + output->size);
    std::free(output->buffer);
    delete output;
    g_outputs.erase(it);
}

bool ExistsInMemory(const char* name)
{
    return name != nullptr && g_files.count(name) != 0;
}

} // namespace

std::uint8_t InputCursor::Byte()
{
    if (m_used >= m_size)
        return 0;
    return m_data[m_used++];
}

// Low byte first: if only 01 02 are left, the result is 0x00000201.
std::uint32_t InputCursor::Word()
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return value;
}

MemoryFiles::MemoryFiles()
{
    // Saved before the new hooks go in, so that the destructor can put them back.
    g_previousOpen = g_fileOpenHook;
    g_previousClose = g_fileCloseHook;
    g_previousExists = g_fileExistsHook;
    PFile::SetOpenCloseHooks(OpenFromMemory, CloseFromMemory);
    PFile::SetExistsHook(ExistsInMemory);
}

MemoryFiles::~MemoryFiles()
{
    PFile::SetOpenCloseHooks(g_previousOpen, g_previousClose);
    PFile::SetExistsHook(g_previousExists);
    g_files.clear();
    g_written.clear();
}

void MemoryFiles::Add(const std::string& name, std::vector<std::uint8_t> bytes)
{
    g_files[name] = std::move(bytes);
}

std::vector<std::uint8_t> MemoryFiles::Written(const std::string& name) const
{
    auto it = g_written.find(name);
    return it == g_written.end() ? std::vector<std::uint8_t>{} : it->second;
}

std::string WriteTempFile(const std::string& name, const std::uint8_t* bytes, std::size_t size)
{
    // Runs on the first call only; later calls share the folder, and a repeated name overwrites
    // its file.
    static const std::string folder = []
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/qxfuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return std::string();
        // The exit handler captures nothing, so the path must be static. It is built before atexit
        // registers the handler, and is therefore destroyed after the handler has run.
        static std::string removed = pattern;
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(removed, ignored);
            });
        return pattern;
    }();
    if (folder.empty())
        return {};
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return out ? path : std::string();
}

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace qxfuzz
