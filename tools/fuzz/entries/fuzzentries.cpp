// The table of fuzz targets.
#include "fuzzentries.h"

#include <cstring>

namespace qxfuzz
{

namespace
{

// FindTarget compares these names exactly, case included, and returns the first match, so a
// repeated name would hide the later row. A new entry function is reached through Targets or
// FindTarget only once it has a row here.
const Target kTargets[] = {
    {"package", FuzzPackage},
    {"codecs", FuzzCodecs},
    {"cipher", FuzzCipher},
    {"config", FuzzConfig},
    {"text", FuzzText},
    {"gif", FuzzGif},
    {"cartridge", FuzzCartridge},
    {"properties", FuzzProperties},
    {"clist", FuzzCommandList},
    {"rtt", FuzzTexture},
    {"ash", FuzzShaderScript},
    {"rtf", FuzzFont},
    {"ovl", FuzzOverlay},
    {"rtm", FuzzModel},
    {"image", FuzzImage},
    {"pdxtexture", FuzzPlatformTexture},
    {"fsb", FuzzSoundBank},
    {"profile", FuzzProfile},
    {"entityscript", FuzzEntityScript},
    {"carttable", FuzzCartridgeTable},
    {"html", FuzzHtml},
    {"radio", FuzzRadio},
    {"progress", FuzzProgress},
    {"vis", FuzzVis},
    {"settings", FuzzSettings},
};

} // namespace

// The count pointer is written without a test and must not be null. The table is static, so
// callers never free it.
const Target* Targets(std::size_t* count)
{
    *count = sizeof kTargets / sizeof kTargets[0];
    return kTargets;
}

const Target* FindTarget(const char* name)
{
    // A null name matches no row, as the test comes before strcmp.
    for (const Target& t : kTargets)
        if (name != nullptr && std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

} // namespace qxfuzz
