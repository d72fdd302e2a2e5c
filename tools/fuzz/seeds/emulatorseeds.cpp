// Seeds of the emulator's readers: a cartridge image of every scheme's size, each bank holding
// a program that draws frames, and a properties database text.
#include "seeds.h"

#include "Md5.h"

#include <string>

namespace qxseeds
{

namespace
{

// At $F000 of every 4K bank: clear interrupts, then frames of three VSYNC lines and 256 lines
// of changing background colour.
const std::uint8_t kProgram[] = {
    0x78,             // SEI
    0xD8,             // CLD
    0xA2, 0xFF,       // LDX #$FF
    0x9A,             // TXS
    0xA9, 0x02,       // frame: LDA #2
    0x85, 0x00,       // STA VSYNC
    0x85, 0x02,       // STA WSYNC
    0x85, 0x02,       // STA WSYNC
    0x85, 0x02,       // STA WSYNC
    0xA9, 0x00,       // LDA #0
    0x85, 0x00,       // STA VSYNC
    0xA2, 0x00,       // LDX #0
    0x86, 0x09,       // line: STX COLUBK
    0x85, 0x02,       // STA WSYNC
    0xCA,             // DEX
    0xD0, 0xF9,       // BNE line
    0x4C, 0x05, 0xF0, // JMP frame
};

// The program at the start of every bank and the reset vector at each bank's end.
Bytes Image(std::size_t size, std::size_t bank)
{
    Bytes image(size, 0xEA);
    for (std::size_t start = 0; start + bank <= size; start += bank)
    {
        std::copy(std::begin(kProgram), std::end(kProgram), image.begin() + start);
        image[start + bank - 4] = 0x00;
        image[start + bank - 3] = 0xF0;
    }
    return image;
}

struct Scheme
{
    const char* type;
    std::size_t size;
    std::size_t bank;
};

// In the entry's order of types; the last ones are detected from the size alone.
const Scheme kSchemes[] = {
    {"2K", 2048, 2048},    {"3F", 8192, 2048},    {"4K", 4096, 4096},  {"AR", 8448, 2048},
    {"TKX", 10240, 4096},  {"E0", 8192, 1024},    {"E7", 16384, 2048}, {"F4SC", 32768, 4096},
    {"F6", 16384, 4096},   {"F6SC", 16384, 4096}, {"F8", 8192, 4096},  {"F8SC", 8192, 4096},
    {"FASC", 12288, 4096}, {"FE", 8192, 4096},    {"MC", 32768, 1024}, {"MB", 65536, 4096},
    {"CV", 2048, 2048},
};

} // namespace

void MakeEmulatorSeeds()
{
    std::uint8_t index = 0;
    std::string properties;
    for (const Scheme& s : kSchemes)
    {
        const Bytes image = Image(s.size, s.bank);
        Seed("cartridge", std::string("type-") + s.type, WithOptions({index++}, image));
        properties += "\"Cartridge.MD5\" \"" +
                      Md5Hex(image.data(), static_cast<u32>(image.size())) +
                      "\"\n\"Cartridge.Name\" \"Seed " + s.type + "\"\n\"Cartridge.Type\" \"" +
                      s.type + "\"\n\"\"\n";
    }
    for (std::size_t size : {2048u, 4096u, 8192u, 12288u, 16384u, 32768u, 8448u * 3})
        Seed("cartridge", "detect-" + std::to_string(size), WithOptions({0xFF}, Image(size, 4096)));

    properties += "\"Cartridge.MD5\" \"0123456789abcdef0123456789abcdef\"\n"
                  "\"Controller.Left\" \"Paddles\"\n"
                  "\"Display.Height\"\t\"250\"\n"
                  "\"\"\n\n";
    Seed("properties", "records", FromText(properties));

    Seed("carttable", "rows",
         FromText("# the collection\n"
                  "[CARTRIDGES]\n"
                  "c00|First Game|c00.rtt|0x10|rpf1|-|-|-|-\n"
                  "c01|Paddle Game|c01.rtt|1|rpf2|com1.cm|com2.cm|"
                  "\"One\"|\"Two\"\n"
                  "short|line\n"
                  "[PATCHES]\n"
                  "First patch\n"
                  "[INTRO]\n"
                  ".\\qx\\vis\\intro1.cm\n"));
}

} // namespace qxseeds
