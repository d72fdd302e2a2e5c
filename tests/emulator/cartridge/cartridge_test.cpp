// Type detection, the factory, and the hotspots and RAM ports of every bank-switching scheme,
// each on a bus of its own with images whose bytes name their bank.
#include "support/emucpu_flatram.h"

#include "Cartridge.h"
#include "CartridgeProperties.h"
#include "Machine.h"
#include "SystemBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Bytes that differ from block to block, so that no block rule matches by accident.
std::vector<u8> Noise(u32 size, u32 seed = 1)
{
    std::vector<u8> image(size);
    u32 v = seed;
    for (u8& b : image)
    {
        v = v * 1103515245u + 12345u;
        b = static_cast<u8>(v >> 16);
    }
    return image;
}

// Every byte holds the number of the block of blockSize bytes it lies in.
std::vector<u8> Banked(u32 size, u32 blockSize)
{
    std::vector<u8> image(size);
    for (u32 i = 0; i < size; ++i)
        image[i] = static_cast<u8>(i / blockSize);
    return image;
}

struct DetectCase
{
    const char* name;
    std::function<std::vector<u8>()> image;
    const char* type;
};

class DetectType : public ::testing::TestWithParam<DetectCase>
{
};

std::vector<u8> Repeat(const std::vector<u8>& block, u32 times)
{
    std::vector<u8> image;
    for (u32 i = 0; i < times; ++i)
        image.insert(image.end(), block.begin(), block.end());
    return image;
}

std::vector<u8> WithUniformStart(std::vector<u8> image)
{
    std::fill(image.begin(), image.begin() + 256, 0xFF);
    return image;
}
} // namespace

TEST_P(DetectType, GivesTheScheme)
{
    const std::vector<u8> image = GetParam().image();
    EXPECT_EQ(Cartridge::DetectType(image.data(), static_cast<u32>(image.size())), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Images, DetectType,
    ::testing::Values(
        DetectCase{"Empty", [] { return std::vector<u8>(); }, "AR"},
        DetectCase{"OneLoad", [] { return Noise(8448); }, "AR"},
        DetectCase{"ThreeLoads", [] { return Noise(25344); }, "AR"},
        DetectCase{"Size2K", [] { return Noise(2048); }, "2K"},
        DetectCase{"EqualHalves4K", [] { return Repeat(Noise(2048), 2); }, "2K"},
        DetectCase{"Size4K", [] { return Noise(4096); }, "4K"},
        DetectCase{"Size8K", [] { return Noise(8192); }, "F8"},
        DetectCase{"EqualHalves16K", [] { return Repeat(Noise(8192), 2); }, "F8"},
        DetectCase{"UniformStart16K", [] { return WithUniformStart(Noise(16384)); }, "F6SC"},
        DetectCase{"Plain16K", [] { return Noise(16384); }, "F6"},
        DetectCase{"Size12K", [] { return Noise(12288); }, "FASC"},
        DetectCase{"Size32K", [] { return Noise(32768); }, "F4SC"},
        // The block rules come before the size table.
        DetectCase{"Equal4KBlocks32K", [] { return Repeat(Noise(4096), 8); }, "4K"},
        DetectCase{"Equal2KBlocks32K", [] { return Repeat(Noise(2048), 16); }, "2K"},
        DetectCase{"Size64K", [] { return Noise(65536); }, "MB"},
        DetectCase{"Size128K", [] { return Noise(131072); }, "MC"},
        DetectCase{"Odd3000", [] { return Noise(3000); }, "F6"},
        DetectCase{"Odd3000UniformStart", [] { return WithUniformStart(Noise(3000)); }, "F6SC"},
        // Too short for the 256-byte test.
        DetectCase{"Short100", [] { return std::vector<u8>(100, 0xEA); }, "F6"}),
    [](const auto& test) { return std::string(test.param.name); });

namespace
{
std::unique_ptr<Cartridge> Make(const std::string& type, const std::vector<u8>& image)
{
    CartridgeProperties props(Machine::DefaultProperties());
    props.Set("Cartridge.Type", type);
    return Cartridge::Create(image.data(), static_cast<u32>(image.size()), props);
}

// A bus with a flat RAM under the cartridge, so that the cartridge's own pages show.
struct CartBus
{
    SystemBus bus{13, 6};
    Cartridge* cart = nullptr;

    CartBus(const std::string& type, const std::vector<u8>& image)
    {
        bus.AttachDevice(new EmuFlatRam);
        std::unique_ptr<Cartridge> made = Make(type, image);
        cart = made.get();
        if (made)
            bus.AttachDevice(made.release());
        bus.Reset();
    }
};
} // namespace

TEST(CartridgeCreate, EveryTypeNamesItsClass)
{
    const char* types[] = {"2K",   "3F", "4K",   "AR",   "TKX", "E0", "E7", "F4SC", "F6",
                           "F6SC", "F8", "F8SC", "FASC", "FE",  "MC", "MB", "CV"};
    const std::vector<u8> image = Noise(16384);
    for (const char* type : types)
    {
        std::unique_ptr<Cartridge> cart = Make(type, image);
        ASSERT_NE(cart, nullptr) << type;
        EXPECT_EQ(std::string(cart->Name()), std::string("Cartridge") + type);
    }
}

TEST(CartridgeCreate, UnknownTypeGivesNone)
{
    const std::vector<u8> image = Noise(8192);
    EXPECT_EQ(Make("f8", image), nullptr);
    EXPECT_EQ(Make("", image), nullptr);
    EXPECT_NE(Make("Auto-detect", image), nullptr);
}

TEST(CartridgeCreate, FixedSizeSchemesCopyOnlyWhatTheImageHas)
{
    // A 2 KB image as F8 (8 KB): bank 1 is beyond the image and reads as zero.
    CartBus f8("F8", Banked(2048, 1024));
    EXPECT_EQ(f8.bus.Peek(0x1400), 0x00);
    f8.bus.Peek(0x1FF8);
    EXPECT_EQ(f8.bus.Peek(0x1400), 0x01);
    // A 10-byte image reads like the full-size image that holds those bytes and zeros in place
    // of the missing ones (MC places its image at the end of its ROM area).
    struct FixedSize
    {
        const char* type;
        u32 size;
        bool atEnd;
    };
    for (const FixedSize& f : {FixedSize{"2K", 2048, false},
                               {"4K", 4096, false},
                               {"E0", 8192, false},
                               {"E7", 16384, false},
                               {"F4SC", 32768, false},
                               {"F6", 16384, false},
                               {"F6SC", 16384, false},
                               {"F8SC", 8192, false},
                               {"FASC", 12288, false},
                               {"FE", 8192, false},
                               {"MB", 65536, false},
                               {"MC", 131072, true}})
    {
        const std::vector<u8> bytes(10, 0xAB);
        std::vector<u8> full(f.size, 0);
        std::copy(bytes.begin(), bytes.end(), f.atEnd ? full.end() - 10 : full.begin());
        CartBus tiny(f.type, bytes);
        CartBus padded(f.type, full);
        ASSERT_NE(tiny.cart, nullptr) << f.type;
        for (u32 a = 0x1000; a < 0x2000; a += 0x55)
            ASSERT_EQ(tiny.bus.Peek(static_cast<u16>(a)), padded.bus.Peek(static_cast<u16>(a)))
                << f.type << " " << std::hex << a;
    }
    // Schemes that take the image's own size: reads stay inside what they hold (the sanitizer
    // build checks) and give the same bytes on every construction.
    for (const char* type : {"CV", "3F", "TKX", "AR"})
    {
        CartBus first(type, std::vector<u8>(10, 0xAB));
        CartBus second(type, std::vector<u8>(10, 0xAB));
        ASSERT_NE(first.cart, nullptr) << type;
        for (u32 a = 0x1000; a < 0x2000; a += 0x155)
            EXPECT_EQ(first.bus.Peek(static_cast<u16>(a)), second.bus.Peek(static_cast<u16>(a)))
                << type << " " << std::hex << a;
    }
}

namespace
{
// One access or check on a scheme's bus: read, write, or read and expect.
struct Step
{
    char op; // 'r' read, 'w' write, 'e' read and expect value
    u16 address;
    u8 value;
};

struct SchemeCase
{
    const char* name;
    const char* type;
    u32 size;
    u32 blockSize;
    std::vector<Step> steps;
};

class Hotspots : public ::testing::TestWithParam<SchemeCase>
{
};
} // namespace

// Reads as data and as instruction fetches, whose page window must follow every switch.
TEST_P(Hotspots, SelectTheBanks)
{
    const SchemeCase& c = GetParam();
    for (const bool fetch : {false, true})
    {
        CartBus cb(c.type, Banked(c.size, c.blockSize));
        ASSERT_NE(cb.cart, nullptr);
        const auto read = [&](u16 address)
        { return fetch ? cb.bus.Fetch(address) : cb.bus.Peek(address); };
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const Step& s = c.steps[i];
            if (s.op == 'w')
                cb.bus.Poke(s.address, s.value);
            else if (s.op == 'r')
                read(s.address);
            else
                EXPECT_EQ(read(s.address), s.value) << (fetch ? "fetch" : "peek") << " step " << i
                                                    << " address " << std::hex << s.address;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, Hotspots,
    ::testing::Values(
        SchemeCase{"F8",
                   "F8",
                   8192,
                   4096,
                   {{'e', 0x1000, 1},
                    // The switch happens before the read.
                    {'e', 0x1FF8, 0},
                    {'e', 0x1000, 0},
                    {'w', 0x1FF9, 0x00},
                    {'e', 0x1FFF, 1},
                    {'e', 0x1000, 1}}},
        SchemeCase{"F6",
                   "F6",
                   16384,
                   4096,
                   {{'e', 0x1000, 0}, {'r', 0x1FF6, 0}, {'r', 0x1FF9, 0}, {'e', 0x1800, 3}}},
        SchemeCase{"F4SC",
                   "F4SC",
                   32768,
                   4096,
                   {{'e', 0x1100, 7}, {'r', 0x1FF4, 0}, {'e', 0x1100, 0}, {'e', 0x1FFB, 7}}},
        SchemeCase{"FASC",
                   "FASC",
                   12288,
                   4096,
                   {{'e', 0x1200, 2},
                    {'r', 0x1FF8, 0},
                    {'e', 0x1200, 0},
                    {'r', 0x1FFA, 0},
                    {'e', 0x1F00, 2},
                    // 256 bytes of RAM: write 0x1000-0x10FF, read 0x1100-0x11FF.
                    {'w', 0x10FF, 0x77},
                    {'e', 0x11FF, 0x77}}},
        SchemeCase{"F8SC",
                   "F8SC",
                   8192,
                   4096,
                   {{'e', 0x1100, 1},
                    {'w', 0x1010, 0x5A},
                    {'e', 0x1090, 0x5A},
                    // Reading the write port gives the ROM byte of the current bank.
                    {'e', 0x1010, 1},
                    // Writes to the read port and to ROM are ignored.
                    {'w', 0x1090, 0x00},
                    {'e', 0x1090, 0x5A}}},
        SchemeCase{"F6SC",
                   "F6SC",
                   16384,
                   4096,
                   {{'e', 0x1100, 0},
                    {'r', 0x1FF7, 0},
                    {'e', 0x1100, 1},
                    {'w', 0x107F, 9},
                    {'e', 0x10FF, 9}}},
        SchemeCase{"MB",
                   "MB",
                   65536,
                   4096,
                   {{'e', 0x1000, 1},
                    {'r', 0x1FF0, 0},
                    {'e', 0x1000, 2},
                    {'w', 0x1FF0, 0},
                    {'e', 0x1000, 3}}},
        SchemeCase{"E0",
                   "E0",
                   8192,
                   1024,
                   {{'e', 0x1000, 4},
                    {'e', 0x1400, 5},
                    {'e', 0x1800, 6},
                    {'e', 0x1C00, 7},
                    {'r', 0x1FE9, 0},
                    {'e', 0x1400, 1},
                    {'w', 0x1FF3, 0},
                    {'e', 0x1800, 3},
                    {'e', 0x1FE0, 7}}},
        SchemeCase{"E7",
                   "E7",
                   16384,
                   2048,
                   {{'e', 0x1000, 0},
                    {'e', 0x1A00, 7},
                    {'r', 0x1FE3, 0},
                    {'e', 0x17FF, 3},
                    // Bank 7: 1 KB of RAM, written low, read high.
                    {'r', 0x1FE7, 0},
                    {'w', 0x1001, 0x31},
                    {'e', 0x1401, 0x31},
                    // RAM pages: written at 0x1800, read at 0x1900.
                    {'r', 0x1FE9, 0},
                    {'w', 0x1822, 0x44},
                    {'e', 0x1922, 0x44},
                    {'r', 0x1FE8, 0},
                    {'w', 0x1822, 0x55},
                    {'e', 0x1922, 0x55},
                    {'r', 0x1FE9, 0},
                    {'e', 0x1922, 0x44}}},
        SchemeCase{"FE", "FE", 8192, 4096, {{'e', 0xF000, 0}, {'e', 0xD000, 1}, {'e', 0xFFFF, 0}}},
        SchemeCase{"TwoK", "2K", 2048, 1024, {{'e', 0x1000, 0}, {'e', 0x1C00, 1}}},
        SchemeCase{"FourK", "4K", 4096, 1024, {{'e', 0x1000, 0}, {'e', 0x1FFF, 3}}},
        SchemeCase{"CV",
                   "CV",
                   4096,
                   1024,
                   {// ROM is the second 2 KB, the RAM starts as the first 1 KB.
                    {'e', 0x1800, 2},
                    {'e', 0x1000, 0},
                    {'w', 0x1400, 0x66},
                    {'e', 0x1000, 0x66},
                    // Reading the write port gives ROM[address & 0x7FF].
                    {'e', 0x1401, 3}}},
        SchemeCase{"ThreeF",
                   "3F",
                   8192,
                   2048,
                   {{'e', 0x1000, 0},
                    {'e', 0x1800, 3},
                    // Four banks: 5 selects bank 1.
                    {'w', 0x003F, 5},
                    {'e', 0x1000, 1},
                    {'e', 0x1800, 3},
                    {'w', 0x0000, 2},
                    {'e', 0x17FF, 2}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CartridgeRam, SchemesStartWithIdenticalRam)
{
    // RAM byte i holds the low byte of value i + 1 of the power-on sequence, value = (value x
    // 2416 + 374441) mod 1771875 from 1117: byte 0 is 0xF6 (1301238), byte 127 is 0x06, byte
    // 255 0xA4, byte 1023 0x37, byte 1024 0xB4, bytes 2560 and 3071 0x55 and 0x8C.
    struct Read
    {
        u16 address;
        u8 value;
    };
    struct
    {
        const char* type;
        std::vector<Read> reads;
    } cases[] = {{"F8SC", {{0x1080, 0xF6}, {0x10FF, 0x06}}},
                 {"FASC", {{0x1100, 0xF6}, {0x11FF, 0xA4}}},
                 // The 1 KB block, then RAM page 0 (byte 1024).
                 {"E7", {{0x1400, 0xF6}, {0x17FF, 0x37}, {0x1900, 0xB4}}},
                 // Block 5 of 512 bytes: bytes 2560 to 3071.
                 {"MC", {{0x1200, 0x55}, {0x13FF, 0x8C}}}};
    for (const auto& c : cases)
    {
        // Different images, the same power-on RAM.
        CartBus a(c.type, Noise(131072, 1));
        CartBus b(c.type, Noise(131072, 7));
        for (CartBus* cb : {&a, &b})
        {
            cb->bus.Peek(0x1FE7);     // E7: bank 7 shows the 1 KB RAM
            cb->bus.Poke(0x3C, 0x05); // MC: window 0 shows RAM block 5
        }
        for (const Read& r : c.reads)
        {
            EXPECT_EQ(a.bus.Peek(r.address), r.value) << c.type << " " << std::hex << r.address;
            EXPECT_EQ(b.bus.Peek(r.address), r.value) << c.type << " " << std::hex << r.address;
        }
    }
}

namespace
{
// Claims page 0 like the TIA and records what reaches it.
class PageZeroRecorder : public EmuRecordingRam
{
public:
    void MapPages(SystemBus* bus) override
    {
        mBus = bus;
        bus->SetPageAccess(0, PageAccess{nullptr, nullptr, this});
    }
};

struct PageZeroBus
{
    SystemBus bus{13, 6};
    PageZeroRecorder* tia = new PageZeroRecorder;
    Cartridge* cart;

    PageZeroBus(const std::string& type, const std::vector<u8>& image)
    {
        tia->memory[0x07] = 0xC0;
        bus.AttachDevice(tia);
        std::unique_ptr<Cartridge> made = Make(type, image);
        cart = made.get();
        bus.AttachDevice(made.release());
        bus.Reset();
    }
};
} // namespace

TEST(PageZeroSchemes, ThreeFKeepsTheTiaRegisters)
{
    PageZeroBus pz("3F", Banked(8192, 2048));
    // A register read answers from the TIA, not from ROM.
    EXPECT_EQ(pz.bus.Peek(0x0007), 0xC0);
    // A register write selects a bank and reaches the TIA.
    pz.bus.Poke(0x0009, 2);
    EXPECT_EQ(pz.bus.Peek(0x1000), 2);
    ASSERT_EQ(pz.tia->log.size(), 2u);
    EXPECT_TRUE(pz.tia->log[1].write);
    EXPECT_EQ(pz.tia->log[1].address, 0x0009);
    EXPECT_EQ(pz.tia->log[1].value, 2);
}

TEST(PageZeroSchemes, McWatchesOnlyItsBlockRegisters)
{
    PageZeroBus pz("MC", Noise(131072));
    pz.bus.Poke(0x3C, 0x05); // window 0: RAM block 5
    pz.bus.Poke(0x1000, 0x99);
    EXPECT_EQ(pz.bus.Peek(0x1200), 0x99);
    // Reading the write port clears the byte.
    EXPECT_EQ(pz.bus.Peek(0x1000), 0x00);
    EXPECT_EQ(pz.bus.Peek(0x1200), 0x00);
    // A TIA register write in page 0 does not reach the RAM of window 0.
    pz.bus.Poke(0x1000, 0x11);
    pz.bus.Poke(0x0000, 0x22);
    EXPECT_EQ(pz.bus.Peek(0x1200), 0x11);
    EXPECT_EQ(pz.bus.Peek(0x0007), 0xC0);
    ASSERT_EQ(pz.tia->log.size(), 3u);
    EXPECT_EQ(pz.tia->log[0].address, 0x3C);
    EXPECT_EQ(pz.tia->log[1].address, 0x00);
}

TEST(PageZeroSchemes, McRomBlocksAndBootMode)
{
    std::vector<u8> image = Banked(131072, 1024);
    PageZeroBus pz("MC", image);
    pz.bus.Poke(0x3D, 0x80 | 9);
    EXPECT_EQ(pz.bus.Peek(0x1400), 9);
    pz.bus.Poke(0x3F, 0x80 | 3);
    EXPECT_EQ(pz.bus.Peek(0x1C00), 3);
    // Reading the reset vector turns on boot mode: window 3 shows the last block.
    EXPECT_EQ(pz.bus.Peek(0x1FFC), 127);
    EXPECT_EQ(pz.bus.Peek(0x1C00), 127);
    pz.bus.Peek(0x1000);
    EXPECT_EQ(pz.bus.Peek(0x1C00), 3);
}
