// Package, asset-list and enciphered-file writing.
#include "packagewriter.h"

#include "pcipher.h"
#include "pcodec.h"
#include "ppackage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace datagen
{
// Provides a temporary staging directory that lives as long as its object, whole-file reading and
// writing, and the packing steps for packages, asset lists and enciphered files. The constructor
// reports no failure and leaves the path empty instead, which the destructor takes to mean there
// is nothing to remove.
StagingDir::StagingDir()
{
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        return;
    std::string pattern = (base / "qx-datagen-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

StagingDir::~StagingDir()
{
    if (m_path.empty())
        return;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

// Creates the parent directories but not the file itself. The argument must not start with a
// slash, since joining an absolute path would drop the staging directory.
std::string StagingDir::Make(const std::string& relative) const
{
    const std::filesystem::path path = std::filesystem::path(m_path) / relative;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return path.string();
}

bool ReadFileBytes(const std::string& path, std::vector<u8>& bytes)
{
    // Opened at the end so that the first tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return static_cast<bool>(in);
}

bool WriteFileBytes(const std::string& path, const std::vector<u8>& bytes)
{
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closed before the test so that errors from the final flush count as well.
    out.close();
    return !out.fail();
}

bool WriteFileText(const std::string& path, const std::string& text)
{
    return WriteFileBytes(path, std::vector<u8>(text.begin(), text.end()));
}

bool WritePackage(const std::string& path, const std::vector<std::string>& files,
                  std::string& error)
{
    PPackage package;
    package.SetWriteMethod(PCODEC_NONE);
    // Stops at the first file that cannot be added, before anything is written to the target path.
    for (const std::string& file : files)
        if (!package.AddFile(file.c_str(), nullptr))
        {
            error = "cannot add " + file + " to " + path;
            return false;
        }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!package.Rebuild(path.c_str()))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The result starts with the unpacked size, low byte first, so 0x1234 is stored as 34 12 00 00.
// The buffer is sized for the worst case and trimmed once the packed length is known.
std::vector<u8> PackAssetList(const std::vector<u8>& bytes)
{
    const u32 size = static_cast<u32>(bytes.size());
    std::vector<u8> out(4 + CodecMaxEncodedSize(PCODEC_LZSS, size));
    for (u32 i = 0; i < 4; ++i)
        out[i] = static_cast<u8>(size >> (8 * i));
    std::vector<u8> ring(kLzssRingSize);
    // Empty input skips the encoder and gives just the four size bytes.
    const i32 packed =
        size ? LzssEncode(out.data() + 4, bytes.data(), ring.data(), static_cast<i32>(size)) : 0;
    out.resize(4 + static_cast<size_t>(packed > 0 ? packed : 0));
    return out;
}

// Works on its own copy, so the caller's bytes stay as they were; the length does not change.
std::vector<u8> EncipherDataFile(std::vector<u8> bytes)
{
    TeaEncipherBuffer(bytes.data(), static_cast<i32>(bytes.size()), nullptr);
    return bytes;
}
} // namespace datagen
