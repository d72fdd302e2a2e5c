// The clips the cartridge table names: the intro clips and the commercials of
// "/qx/data/cartridges.txt", each with the caption its picture shows.
#pragma once

#include <string>
#include <vector>

namespace datagen
{

struct ClipEntry
{
    std::string file;    // under the run folder, "qx/vis/<name>.cm"
    std::string caption; // lines separated by "\n"
    bool intro = false;
};

// The table's [INTRO] paths (captioned with the title of the cartridge whose stem names the
// clip) and the commercial clips of its [CARTRIDGES] rows
// (stem|title|label|flags|folder|clip1|clip2|ctitle1|ctitle2, "-" for none), each clip once.
// A clip must name a file of the folder ".\qx\vis" ending ".cm" (the folder may be left out);
// any other name, and a row too short to hold its clips, is left out.
std::vector<ClipEntry> ClipsOfCartridgeTable(const std::string& tablePath);

// The clip file under the run folder for a clip name of the table, or "" when the name does
// not stay inside ".\qx\vis" as a plain ".cm" file name.
std::string ClipFile(const std::string& name);

} // namespace datagen
