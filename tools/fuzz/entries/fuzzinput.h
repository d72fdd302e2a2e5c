// Helpers of the fuzz entries: leading bytes that choose a reader's options, inputs served as
// engine files from memory, and a check that stops the run on a wrong result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxfuzz
{

// Takes option bytes and words from the front of an input; past its end they read as 0.
class InputCursor
{
public:
    InputCursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte();
    std::uint32_t Word();
    // The bytes not taken yet.
    const std::uint8_t* Rest() const { return m_data + m_used; }
    std::size_t RestSize() const { return m_size - m_used; }
    std::vector<std::uint8_t> RestCopy() const { return {Rest(), Rest() + RestSize()}; }
    // The rest as a NUL-terminated text (embedded NULs stay and end it early).
    std::string RestText() const { return {reinterpret_cast<const char*>(Rest()), RestSize()}; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_used = 0;
};

// While it lives, the file layer's open hook serves the added names from memory for reading,
// collects what is written to any name opened with mode 1 ("wb"), and refuses everything
// else, so a reader never reaches the disk.
class MemoryFiles
{
public:
    MemoryFiles();
    ~MemoryFiles();
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    void Add(const std::string& name, std::vector<std::uint8_t> bytes);
    // The bytes last written to the name and closed; empty when none were.
    std::vector<std::uint8_t> Written(const std::string& name) const;
};

// A path in this process's own temporary folder (removed at exit), for readers that open files
// themselves; the file holds `bytes`. Empty when it cannot be written.
std::string WriteTempFile(const std::string& name, const std::uint8_t* bytes, std::size_t size);

// Prints what failed and aborts, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

} // namespace qxfuzz
