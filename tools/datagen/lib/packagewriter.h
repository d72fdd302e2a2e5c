// Package files written with the engine's package writer, the LZSS-packed asset-list form of a
// whole file and the enciphered form of a whole package; the staging folders and file reads and
// writes around them.
#pragma once

#include "ptypes.h"

#include <string>
#include <vector>

namespace datagen
{
// A new temporary folder, removed with everything in it.
class StagingDir
{
public:
    StagingDir();
    ~StagingDir();
    StagingDir(const StagingDir&) = delete;
    StagingDir& operator=(const StagingDir&) = delete;

    // Empty when no folder could be made.
    const std::string& Path() const { return m_path; }
    // Path() + "/" + relative, with its folders made.
    std::string Make(const std::string& relative) const;

private:
    std::string m_path;
};

bool ReadFileBytes(const std::string& path, std::vector<u8>& bytes);
// Makes the file's folders first.
bool WriteFileBytes(const std::string& path, const std::vector<u8>& bytes);
bool WriteFileText(const std::string& path, const std::string& text);

// A package (stored, method 0) of the files, each entry named by its file name: the package's
// own AddFile for each, then Rebuild.
bool WritePackage(const std::string& path, const std::vector<std::string>& files,
                  std::string& error);
// An asset list's bytes: the unpacked size as a little-endian u32, then the LZSS stream.
std::vector<u8> PackAssetList(const std::vector<u8>& bytes);
// Every whole 8-byte block enciphered with the data-file key.
std::vector<u8> EncipherDataFile(std::vector<u8> bytes);
} // namespace datagen
