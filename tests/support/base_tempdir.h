// The tests' one temporary folder: a fresh, uniquely named folder for each object, removed with
// everything in it when the object goes out of scope.
#pragma once

#include <string>

namespace qxtest
{

class TempDir
{
public:
    // Throws when no folder can be made, so that a test never writes outside one.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const;

    // Writes a file (creating its folders); returns false on failure.
    bool Write(const std::string& relative, const std::string& contents) const;
    // The whole file, or an empty string when it cannot be read.
    std::string Read(const std::string& relative) const;
    bool MakeDir(const std::string& relative) const;

private:
    std::string m_path;
};

// Makes the process's current directory `dir` for the lifetime of the object.
class ScopedCurrentDir
{
public:
    explicit ScopedCurrentDir(const std::string& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::string m_previous;
};

} // namespace qxtest
