// The collection's cartridge table source (carttable.txt): the game's rows, patch titles and
// intro clips, each row's program symbols and the cartridges delivered enciphered.
#pragma once

#include "ptypes.h"

#include <string>
#include <vector>

namespace datagen
{
inline constexpr u32 kCartridgeCount = 89;
inline constexpr u32 kPatchCount = 42;
inline constexpr u32 kIntroClipCount = 3;
inline constexpr u32 kFlagPaddles = 0x1;
inline constexpr u32 kFlagArmed = 0x10;

struct CartRow
{
    std::string stem;
    std::string title;
    std::string label;
    u32 flags = 0;
    std::string folder; // "rpf1" or "rpf2"
    // Empty where the row has none.
    std::string clip1, clip2;
    std::string commercial1, commercial2;
    // The program's symbols: "KIND=1", "AUTO", ...
    std::vector<std::string> program;
    bool enciphered = false;

    // The value of a program symbol ("1" for a bare one), empty when the row does not set it.
    std::string Symbol(const std::string& name) const;
    bool IsTkx() const { return Symbol("TKX") == "1"; }
};

struct CartTable
{
    std::vector<CartRow> rows;
    std::vector<std::string> patches;
    std::vector<std::string> intro;
};

// Reads and checks the source: 89 rows with a program line each, 42 patch titles and three
// intro clips, every text within what the game's reader takes. False with a message otherwise.
bool ReadCartTable(const std::string& path, CartTable& table, std::string& error);

// The game's table file: [CARTRIDGES], [PATCHES] and [INTRO] in the source's own line form.
std::string GameTableText(const CartTable& table);
} // namespace datagen
