// Everything the game reads about its cartridges, made from the table source and the assembled
// programs: the table file, one package per cartridge (one of them enciphered), the rack art
// list and the properties database inside the misc list.
#pragma once

#include "carttable.h"

#include <string>
#include <vector>

namespace datagen
{
inline constexpr u32 kCartImageSize = 4096;
inline constexpr u32 kTkxImageSize = 10240;

// The name of a row's assembled program in the ROM folder: "rowNN.bin".
std::string CartImageName(u32 row);
// The 89 images: 4,096 bytes each (10,240 for the TKX row), no two alike.
bool LoadCartImages(const CartTable& table, const std::string& romDir,
                    std::vector<std::vector<u8>>& images, std::string& error);
// cobalt.pro: per image its MD5, name and type, and the paddles where the row uses them; each
// record ends with an empty quoted line, and a blank line follows the last.
std::string CartPropertiesText(const CartTable& table, const std::vector<std::vector<u8>>& images);
// manual.htm: title, the game's picture (picture member "m1.gif") and how to play.
std::string CartManualHtml(const CartRow& row, u32 index);
// rom.vis: the picture window and the background colour the keyed modes leave out.
std::string CartVisText(const CartRow& row, u32 backgroundRgb);

// Writes under runDir: qx/data/cartridges.txt, qx/rpf1 and qx/rpf2 with each cartridge's
// package (.rpf, or .spn for the enciphered ones), qx/assets/artp.ls1 and qx/assets/misc.ls1.
bool MakeCarts(const std::string& tablePath, const std::string& romDir, const std::string& runDir,
               std::string& error);
} // namespace datagen
