// Writes the sample textures under the run folder given: the room's list
// qx/assets/textures.ls1 (with the manual's font sheets when make-fonts has written them, and
// the notebook page naming the games of the cartridge table), the legal notice
// qx/texture/legal.rtt, the model surfaces in qx/textures and the award patches
// qx/patches/1.rtt to 42.rtt.
#include "packagewriter.h"
#include "textureart.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

int g_failures = 0;

void Check(bool ok, const std::string& what)
{
    if (!ok)
    {
        std::fprintf(stderr, "make-textures: cannot write %s\n", what.c_str());
        ++g_failures;
    }
}

void WriteRoomList(const std::string& run, const std::vector<std::string>& scoreTitles)
{
    datagen::StagingDir staging;
    if (staging.Path().empty())
    {
        Check(false, "a staging folder for textures.ls1");
        return;
    }
    std::vector<std::string> files;
    for (const datagen::NamedPicture& picture : datagen::RoomPictures(scoreTitles))
    {
        files.push_back(staging.Path() + "/" + picture.name);
        Check(picture.image.SaveRtt(files.back(), false, picture.mipLevels), files.back());
    }
    // The manual's fonts are loaded with their sheets found by name in the room's list.
    for (const char* sheet : {"twcent.rtt", "twcent_b.rtt", "twcent_i.rtt"})
    {
        const std::string path = run + "/qx/fonts/" + sheet;
        if (std::filesystem::exists(path))
            files.push_back(path);
        else
            std::fprintf(stderr, "make-textures: no %s yet, left out of textures.ls1\n",
                         path.c_str());
    }
    const std::string list = run + "/qx/assets/textures.ls1";
    const std::string package = staging.Make("textures.pkg");
    std::string error;
    std::vector<u8> bytes;
    if (!datagen::WritePackage(package, files, error))
        Check(false, list + " (" + error + ")");
    else
        Check(datagen::ReadFileBytes(package, bytes) &&
                  datagen::WriteFileBytes(list, datagen::PackAssetList(bytes)),
              list);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-textures RUN_DIR\n");
        return 2;
    }
    const std::string run = argv[1];
    if (!datagen::TextureLettersReady())
    {
        std::fprintf(stderr, "make-textures: cannot read the DejaVu face the pictures are "
                             "lettered with\n");
        return 1;
    }
    datagen::CartTable table;
    std::string error;
    if (!datagen::ReadCartTable(QX_CART_TABLE, table, error))
    {
        std::fprintf(stderr, "make-textures: %s\n", error.c_str());
        return 1;
    }
    WriteRoomList(run, datagen::ScoreTitles(table));

    const std::string legal = run + "/qx/texture/legal.rtt";
    Check(datagen::LegalNotice().SaveRtt(legal), legal);

    for (const datagen::NamedPicture& picture : datagen::SurfacePictures())
    {
        const std::string path = run + "/qx/textures/" + picture.name;
        Check(picture.image.SaveRtt(path, false, picture.mipLevels), path);
    }

    // The zoomed patches; 42, the large one, has twice the texels.
    for (i32 id = 1; id <= 42; ++id)
    {
        const std::string path = run + "/qx/patches/" + std::to_string(id) + ".rtt";
        const i32 side = id == 42 ? 256 : 128;
        Check(datagen::PatchPicture(id, side, side).SaveRtt(path), path);
    }
    return g_failures == 0 ? 0 : 1;
}
