// Temporary directories for file tests.
#include "base_tempdir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qxtest
{

TempDir::TempDir()
{
    // mkdtemp overwrites the six X's in place, so it needs this writable string; after the call
    // the string holds the real folder name, which is what m_path keeps.
    std::string pattern = (std::filesystem::temp_directory_path() / "qxtest.XXXXXX").string();
    // Without a folder every path would name a place outside it: the test fails instead.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Errors go into ec, because a destructor must not throw. Owner rights are added back first,
    // since a test may have taken them from the folder, and without them its entries cannot be
    // removed.
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::operator/(const std::string& relative) const
{
    return m_path + "/" + relative;
}

bool TempDir::Write(const std::string& relative, const std::string& contents) const
{
    std::filesystem::path p = *this / relative;
    std::error_code ec;
    // The result is not tested here: without its parent folder the file fails to open, and the
    // stream state returned below is false.
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << contents;
    return static_cast<bool>(out);
}

std::string TempDir::Read(const std::string& relative) const
{
    std::ifstream in(*this / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::MakeDir(const std::string& relative) const
{
    std::error_code ec;
    std::filesystem::create_directories(*this / relative, ec);
    return !ec;
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& dir)
{
    std::error_code ec;
    // Saved before the change, for the destructor to return to. Declare this object after the
    // TempDir it enters: destruction runs in reverse, so the process leaves the folder before it
    // is removed.
    m_previous = std::filesystem::current_path(ec).string();
    std::filesystem::current_path(dir, ec);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
}

} // namespace qxtest
