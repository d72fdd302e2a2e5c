// The clips the cartridge table names: its intro clips and commercials, each with the caption
// its picture shows.
#pragma once

#include "carttable.h"

#include <string>
#include <vector>

namespace datagen
{

struct ClipEntry
{
    std::string file;    // under the run folder: "qx/vis/<name>.cm"
    std::string caption; // lines separated by "\n"
    bool intro = false;
};

// The intro clips (captioned with the title of the cartridge whose stem names the clip, else
// "INTRO n"), then the rows' commercials ("COMMERCIAL" over the commercial's title, else the
// cartridge's); a clip named twice is made once.
std::vector<ClipEntry> ClipsOfCartTable(const CartTable& table);

} // namespace datagen
