// The TKX co-processor cartridge (fetchers, random numbers, music) and the multi-load
// cartridge (BIOS, access-count writes, loader).
#include "support/emucpu_flatram.h"

#include "CartridgeAR.h"
#include "CartridgeTKX.h"
#include "Cpu6502High.h"
#include "SystemBus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct TkxBus
{
    SystemBus bus{13, 6};
    CartridgeTKX* cart;

    explicit TkxBus(const std::vector<u8>& image)
    {
        bus.AttachDevice(new EmuFlatRam);
        cart = new CartridgeTKX(image.data(), static_cast<u32>(image.size()));
        bus.AttachDevice(cart);
        bus.Reset();
    }
};

std::vector<u8> TkxImage()
{
    std::vector<u8> image(10240);
    for (u32 i = 0; i < 8192; ++i)
        image[i] = static_cast<u8>(i >> 12); // program bank number
    for (u32 i = 0; i < 2048; ++i)
        image[8192 + i] = static_cast<u8>(i * 7);
    return image;
}

void ResetMusic()
{
    std::memset(&TkxMusicState, 0, sizeof(TkxMusicState));
    TkxMusicSoftEdges = 0;
}
} // namespace

TEST(CartridgeTKX, RandomNumberStepsOnEveryAccess)
{
    TkxBus t(TkxImage());
    // Each access steps first: 1 -> 3 -> 7 -> 15.
    EXPECT_EQ(t.bus.Peek(0x1000), 3);
    EXPECT_EQ(t.bus.Peek(0x1001), 7);
    t.bus.Poke(0x1070, 0); // reset to 1 (after its own step)
    EXPECT_EQ(t.bus.Peek(0x1002), 3);
}

TEST(CartridgeTKX, FetchersReadDisplayDataDownwards)
{
    TkxBus t(TkxImage());
    // Counter 0 reads display byte 2047, then wraps to 2047.
    EXPECT_EQ(t.bus.Peek(0x1008), static_cast<u8>(2047 * 7));
    EXPECT_EQ(t.cart->Counter(0), 2047);
    EXPECT_EQ(t.bus.Peek(0x1008), 0);

    // Counter high write: 0x12 gives 0x200 | the low byte, and clears the flag.
    t.bus.Poke(0x1051, 0x34);
    t.bus.Poke(0x1059, 0x12);
    EXPECT_EQ(t.cart->Counter(1), 0x234);
    EXPECT_EQ(t.cart->Flag(1), 0x00);

    // Top equal to the counter's low byte sets the flag; group 2 masks with it.
    t.bus.Poke(0x1041, 0x34);
    EXPECT_EQ(t.bus.Peek(0x1011), static_cast<u8>((2047 - 0x234) * 7));
    EXPECT_EQ(t.cart->Flag(1), 0xFF);
    // Bottom equal to the low byte clears it.
    t.bus.Poke(0x1049, 0x33);
    EXPECT_EQ(t.bus.Peek(0x1011), 0x00);
    EXPECT_EQ(t.cart->Flag(1), 0x00);
    // Group 7 returns the flag and counts down.
    EXPECT_EQ(t.bus.Peek(0x1039), 0x00);
    EXPECT_EQ(t.cart->Counter(1), 0x231);
}

TEST(CartridgeTKX, BanksAndMusicToggle)
{
    ResetMusic();
    TkxBus t(TkxImage());
    EXPECT_EQ(t.bus.Peek(0x1100), 1);
    EXPECT_EQ(t.bus.Peek(0x1FF8), 0);
    EXPECT_EQ(t.bus.Peek(0x1100), 0);
    t.bus.Poke(0x1FF9, 0);
    EXPECT_EQ(t.bus.Peek(0x1100), 1);

    // The toggle starts as image byte 6 of bank 0 (0 here).
    EXPECT_EQ(t.bus.Peek(0x1004), 0);
    EXPECT_EQ(t.bus.Peek(0x1004), 0);
    t.bus.Poke(0x1045, 4); // voice 0 top
    EXPECT_EQ(t.bus.Peek(0x1005), 1);
    EXPECT_EQ(t.bus.Peek(0x1005), 1);
    EXPECT_EQ(TkxMusicState.tops[0], 4);
}

namespace
{
struct Voice
{
    u8 mode;
    std::vector<u8> expected;
};

class TkxVoice : public ::testing::TestWithParam<Voice>
{
};
} // namespace

TEST_P(TkxVoice, PeriodFourDutyOne)
{
    ResetMusic();
    TkxMusicState.tops[0] = 4;
    TkxMusicState.bottoms[0] = 1;
    TkxMusicState.modes[0] = GetParam().mode;
    std::vector<u8> out(8);
    RenderTkxMusic(out.data(), 8);
    EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, TkxVoice,
                         ::testing::Values(Voice{3, {32, 32, 0, 0, 32, 32, 0, 0}},
                                           Voice{1, {32, 32, 32, 32, 32, 32, 32, 32}},
                                           Voice{0, {0, 0, 0, 0, 0, 0, 0, 0}},
                                           Voice{2, {0, 0, 0, 0, 0, 0, 0, 0}}));

namespace
{
// A bus with flat RAM below the cartridge and the High processor, whose distinct-access count
// drives the write protocol.
struct ArBus
{
    SystemBus bus{13, 6};
    Cpu6502High* cpu = new Cpu6502High(1);
    EmuFlatRam* ram = new EmuFlatRam;
    CartridgeAR* cart;

    explicit ArBus(const std::vector<u8>& image)
    {
        bus.AttachCpu(cpu);
        bus.AttachDevice(ram);
        cart = new CartridgeAR(image.data(), static_cast<u32>(image.size()));
        bus.AttachDevice(cart);
        bus.Reset();
    }
};

// One load with valid checksums: page p goes to bank p % 3, page p / 3 of it, filled with p.
std::vector<u8> ArLoad(u8 number, u8 pages, u16 start, u8 config)
{
    std::vector<u8> load(8448, 0);
    u8* header = load.data() + 8192;
    header[0] = static_cast<u8>(start);
    header[1] = static_cast<u8>(start >> 8);
    header[2] = config;
    header[3] = pages;
    header[5] = number;
    u32 sum = 0;
    for (u32 i = 0; i < 8; ++i)
        if (i != 4)
            sum += header[i];
    header[4] = static_cast<u8>(0x55 - sum);
    for (u32 p = 0; p < 32; ++p)
    {
        std::memset(load.data() + p * 256, static_cast<int>(p), 256);
        header[16 + p] = static_cast<u8>((p % 3) | ((p / 3 % 8) << 2));
        const u32 dataSum = (p * 256) & 0xFF;
        header[64 + p] = static_cast<u8>(0x55 - header[16 + p] - dataSum);
    }
    return load;
}
} // namespace

TEST(CartridgeAR, BiosVectorsAndWindows)
{
    ArBus a(std::vector<u8>(8448, 0));
    EXPECT_EQ(a.cart->WindowOffset(0), 4096u);
    EXPECT_EQ(a.cart->WindowOffset(1), CartridgeAR::kBios);
    EXPECT_EQ(a.bus.Peek(0x1FFC), 0x0A);
    EXPECT_EQ(a.bus.Peek(0x1FFD), 0xF8);
    EXPECT_EQ(a.bus.Peek(0x1800), 0xA5);
    a.cart->Configure(0x1F);
    EXPECT_EQ(a.cart->WindowOffset(0), 2048u);
    EXPECT_EQ(a.cart->WindowOffset(1), 4096u);
    EXPECT_TRUE(a.cart->WriteEnabled());
}

TEST(CartridgeAR, FifthDistinctAccessStoresTheLatchedByte)
{
    ArBus a(std::vector<u8>(8448, 0));
    a.cart->Configure(0x02); // window 0 = bank 2, writes on
    a.cpu->Peek(0x1042);     // latch 0x42
    for (u16 addr : {0x0080, 0x0081, 0x0082, 0x0083})
        a.cpu->Peek(addr);
    a.cpu->Peek(0x1123);
    EXPECT_EQ(a.cart->Memory()[4096 + 0x123], 0x42);

    // A latch whose fifth access is elsewhere: the sixth drops it.
    a.cpu->Peek(0x1077);
    for (u16 addr : {0x0080, 0x0081, 0x0082, 0x0083, 0x0084})
        a.cpu->Peek(addr);
    const u8 before = a.cart->Memory()[4096 + 0x456];
    a.cpu->Peek(0x1456);
    EXPECT_EQ(a.cart->Memory()[4096 + 0x456], before);
}

TEST(CartridgeAR, LoadCopiesPagesAndSetsTheStart)
{
    std::vector<u8> image = ArLoad(3, 6, 0xF123, 0x0D);
    std::vector<u8> other = ArLoad(0, 1, 0xF000, 0x00);
    image.insert(image.begin(), other.begin(), other.end());
    ArBus a(image);
    testing::internal::CaptureStderr();
    a.cart->Load(3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Pages 0-5: page p in bank p % 3 at page p / 3.
    for (u32 p = 0; p < 6; ++p)
        EXPECT_EQ(a.cart->Memory()[(p % 3) * 2048 + (p / 3) * 256 + 17], p) << p;
    EXPECT_EQ(a.ram->memory[0xFE], 0x23);
    EXPECT_EQ(a.ram->memory[0xFF], 0xF1);
    EXPECT_EQ(a.ram->memory[0x80], 0x0D);
}

TEST(CartridgeAR, BadLoadsAreReportedAndBounded)
{
    {
        ArBus a{std::vector<u8>()};
        testing::internal::CaptureStderr();
        a.cart->Load(0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ERROR: Supercharger load is missing from ROM image...\n");
    }
    std::vector<u8> image = ArLoad(0, 200, 0xF000, 0);
    image[8192 + 7] ^= 1;      // header checksum
    image[8192 + 16 + 31] = 3; // page 31: skipped, and now its checksum fails
    ArBus a(image);
    testing::internal::CaptureStderr();
    a.cart->Load(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: The Supercharger header checksum is invalid...\n"
              "WARNING: Some Supercharger page checksums are invalid...\n");
    // A page count of 200 copies the 32 pages the load holds; page 31 is not copied.
    EXPECT_EQ(a.cart->Memory()[(30 % 3) * 2048 + (30 / 3 % 8) * 256], 30);
}

TEST(CartridgeAR, EveryLoadOfALongImageIsSearched)
{
    // 256 loads: the count no longer fits a byte, and the wanted one is the last.
    std::vector<u8> image;
    for (u32 i = 0; i < 255; ++i)
    {
        const std::vector<u8> load = ArLoad(1, 1, 0xF000, 0);
        image.insert(image.end(), load.begin(), load.end());
    }
    const std::vector<u8> last = ArLoad(7, 1, 0xF777, 0);
    image.insert(image.end(), last.begin(), last.end());
    ArBus a(image);
    testing::internal::CaptureStderr();
    a.cart->Load(7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(a.ram->memory[0xFF], 0xF7);
}

TEST(CartridgeAR, BiosReadOfLoadAddressLoads)
{
    ArBus a(ArLoad(0, 1, 0xF000, 0x00));
    a.ram->memory[0x80] = 0;
    a.bus.Peek(0x1850);
    EXPECT_EQ(a.cart->Header()[5], 0);
    EXPECT_EQ(a.cart->Header()[1], 0xF0);
}
