// .ls1 lists through PPackage and LzssEncode.
#include "texturelist.h"

#include "painter.h"
#include "pcodec.h"
#include "pendian.h"
#include "ppackage.h"
#include "settingsfile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace datagen
{

// Builds the package as a real file beside the target, reads it back into memory, deletes it and
// compresses the bytes into the final list. An empty file list, a package that reads back empty or
// a failed encoding returns false before the list is written. The package file is only a stepping
// stone, so a failure to delete it is ignored.
bool WriteTextureList(const std::vector<std::string>& files, const std::string& path)
{
    if (files.empty() || !MakeParentDirs(path))
        return false;
    const std::string packagePath = path + ".pkg";
    {
        // The scope ends the package's life before its file is read back and removed.
        PPackage package;
        for (const std::string& file : files)
            if (!package.AddFile(file.c_str(), nullptr))
                return false;
        if (!package.Rebuild(packagePath.c_str()))
            return false;
    }
    std::vector<u8> image;
    {
        std::ifstream in(packagePath, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ec;
    std::filesystem::remove(packagePath, ec);
    if (image.empty())
        return false;

    const u32 size = static_cast<u32>(image.size());
    // Four header bytes precede the worst-case payload; only 4 + packed bytes are written out.
    std::vector<u8> out(4 + CodecMaxEncodedSize(PCODEC_LZSS, size));
    std::vector<u8> ring(kCodecWorkSize);
    const i32 packed =
        LzssEncode(out.data() + 4, image.data(), ring.data(), static_cast<i32>(size));
    if (packed <= 0)
        return false;
    StoreLe32(out.data(), size);
    return WriteDataFile(path, std::string_view(reinterpret_cast<const char*>(out.data()),
                                                4 + static_cast<size_t>(packed)));
}

} // namespace datagen
