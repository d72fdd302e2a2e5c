// Page decoding, direct windows, device calls, cycle rebasing, reset and teardown order.
#include "Cpu6502Low.h"
#include "SystemBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Together these tests pin down how SystemBus decodes pages, chooses between direct memory and
// device calls, and orders reset and destruction. Probe devices and a CPU subclass append lines to
// one journal through Note, so order across separate objects can be compared as a single list. The
// fixture points this pointer at its own vector before a test body runs and clears it afterwards;
// while it is null, Note drops the line.
std::vector<std::string>* gJournal = nullptr;

void Note(const std::string& line)
{
    if (gJournal)
        gJournal->push_back(line);
}

// Claims a range of pages; reads come through the device, writes either directly or through it.
class ProbeDevice : public BusDevice
{
public:
    ProbeDevice(const char* name, u16 firstPage, u16 pageCount, bool directPoke)
        : mName(name), mFirstPage(firstPage), mPageCount(pageCount), mDirectPoke(directPoke)
    {
    }
    ~ProbeDevice() override { Note(std::string("delete ") + mName); }

    const char* Name() const override { return mName; }
    void Reset() override { Note(std::string("reset ") + mName); }
    void RebaseCycles() override
    {
        // Logs the count the bus still holds during the call, so the journal shows that rebasing
        // comes before the count is zeroed. It needs mBus, which MapPages sets.
        Note(std::string("rebase ") + mName + " at " + std::to_string(mBus->Cycles()));
    }
    void MapPages(SystemBus* bus) override
    {
        mBus = bus;
        // The read pointer is null, so reads arrive in Peek. With mDirectPoke, every claimed page
        // shares the same 64 bytes, so written offsets must stay below 64 even on a bus with
        // larger pages.
        for (u16 p = mFirstPage; p < mFirstPage + mPageCount; ++p)
            bus->SetPageAccess(p, PageAccess{nullptr, mDirectPoke ? bytes : nullptr, this});
    }
    u8 Peek(u16 address) override
    {
        peeks.push_back(address);
        // A fixed non-zero answer tells a device read apart from the 0 of an unclaimed page.
        return 0x5A;
    }
    void Poke(u16 address, u8 value) override { pokes.push_back({address, value}); }

    u8 bytes[64] = {};
    std::vector<u16> peeks;
    std::vector<std::pair<u16, u8>> pokes;

private:
    const char* mName;
    u16 mFirstPage;
    u16 mPageCount;
    bool mDirectPoke;
};

class RecordingCpu : public Cpu6502Low
{
public:
    RecordingCpu() : Cpu6502Low(1) {}
    ~RecordingCpu() override { Note("delete cpu"); }
    void Reset() override
    {
        // Noted before the base class runs, so the entry marks when the processor's reset begins.
        Note("reset cpu");
        Cpu6502Low::Reset();
    }
};

class BusTest : public ::testing::Test
{
protected:
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
    std::vector<std::string> journal;
};

TEST_F(BusTest, FreshBusAnswersEveryReadWithZeroAndReports)
{
    SystemBus bus;
    // 13 address bits with 64-byte pages give 8192 / 64 = 128 pages.
    EXPECT_EQ(bus.PageCount(), 128);
    EXPECT_EQ(bus.AddressMask(), 0x1FFF);
    // Leaves a non-zero value on the data bus, so the later check for 0 proves that the read
    // replaced it.
    bus.Poke(0x0010, 0x41);
    EXPECT_EQ(bus.DataBusValue(), 0x41);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(bus.Peek(0x1ABC), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "NullDevice: peek(1abc)\n");
    EXPECT_EQ(bus.DataBusValue(), 0);
    ::testing::internal::CaptureStderr();
    bus.Poke(0xF00, 'Q');
    // The address prints in hex without leading zeros, the value as a raw character.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "NullDevice: poke(f00,Q)\n");
    EXPECT_EQ(bus.Cycles(), 0u);
}

TEST_F(BusTest, HighAddressBitsOnlyMirror)
{
    SystemBus bus;
    auto* device = new ProbeDevice("probe", 0x20, 1, true); // 0x0800..0x083F
    bus.AttachDevice(device);
    for (u32 high = 0; high < 8; ++high)
    {
        // For example, high = 3 gives 0x6805, which masks to 0x0805: page 0x20, offset 5. Storing
        // a different value each round keeps a leftover byte from passing.
        const u16 address = static_cast<u16>((high << 13) | 0x0805);
        bus.Poke(address, static_cast<u8>(high + 1));
        EXPECT_EQ(device->bytes[5], high + 1);
        bus.Peek(address);
        EXPECT_EQ(device->peeks.back(), address); // the device sees the full address
    }
    EXPECT_TRUE(device->pokes.empty()); // direct writes never call the device
    bus.Poke(0x0806, 0x77);
    EXPECT_EQ(bus.DataBusValue(), 0x77);
}

TEST_F(BusTest, LaterDevicesOverrideEarlierClaims)
{
    SystemBus bus;
    auto* first = new ProbeDevice("first", 0, 4, false);
    // Claims pages 2 to 5, overlapping the first device on pages 2 and 3. Address 0x0040 is page 1
    // and 0x0080 is page 2, so the two reads fall on either side of the takeover.
    auto* second = new ProbeDevice("second", 2, 4, false);
    bus.AttachDevice(first);
    bus.AttachDevice(second);
    bus.Peek(0x0040);
    bus.Peek(0x0080);
    EXPECT_EQ(first->peeks, std::vector<u16>{0x0040});
    EXPECT_EQ(second->peeks, std::vector<u16>{0x0080});
    EXPECT_EQ(bus.PageAccess(3).device, second);
    EXPECT_EQ(bus.DeviceCount(), 2u);
}

TEST_F(BusTest, FetchReadsLikePeekAndFollowsRemapping)
{
    SystemBus bus;
    auto* device = new ProbeDevice("probe", 0x40, 1, false); // 0x1000..0x103F
    bus.AttachDevice(device);
    u8 bankA[64];
    u8 bankB[64];
    for (u32 i = 0; i < 64; ++i)
    {
        bankA[i] = static_cast<u8>(i);
        bankB[i] = static_cast<u8>(0x80 | i);
    }
    bus.SetPageAccess(0x41, PageAccess{bankA, nullptr, device}); // 0x1040..0x107F
    struct Case
    {
        u16 address;
        u8 value;
    };
    // Both ends of the window, a mirror of it, the device page next to it and back.
    const Case cases[] = {{0x1040, 0x00}, {0x107F, 0x3F}, {0xF041, 0x01},
                          {0x1000, 0x5A}, {0x103F, 0x5A}, {0x1042, 0x02}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(bus.Fetch(c.address), c.value) << std::hex << c.address;
        EXPECT_EQ(bus.DataBusValue(), c.value);
        EXPECT_EQ(bus.Peek(c.address), c.value) << std::hex << c.address;
    }
    // Two entries per address, one from Fetch and one from Peek; the window addresses add none
    // because their bytes come straight from bankA.
    EXPECT_EQ(device->peeks, (std::vector<u16>{0x1000, 0x1000, 0x103F, 0x103F}));
    device->peeks.clear();
    // Words in the window, across its ends and in the device page; the high byte stays on
    // the data bus.
    struct WordCase
    {
        u16 address;
        u16 word;
    };
    // Low byte first: 0x103F takes 0x5A from the device, then 0x00 from bankA[0], giving 0x005A.
    const WordCase words[] = {
        {0x1040, 0x0100}, {0x107E, 0x3F3E}, {0x103F, 0x005A}, {0x1000, 0x5A5A}, {0xF07E, 0x3F3E}};
    for (const WordCase& w : words)
    {
        EXPECT_EQ(bus.FetchWord(w.address), w.word) << std::hex << w.address;
        EXPECT_EQ(bus.DataBusValue(), w.word >> 8);
    }
    EXPECT_EQ(device->peeks, (std::vector<u16>{0x103F, 0x1000, 0x1001}));
    ::testing::internal::CaptureStderr();
    // From the window's last byte (the last case left it on this mirror) into a page with no
    // device, which reads 0.
    EXPECT_EQ(bus.FetchWord(0xF07F), 0x003F);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "NullDevice: peek(f080)\n");
    // The previous fetches used this page's window, so a bus that kept the old pointer would still
    // return 0x02 here.
    bus.SetPageAccess(0x41, PageAccess{bankB, nullptr, device});
    EXPECT_EQ(bus.Fetch(0x1042), 0x82);
    // With no direct read pointer, the same address must go back to calling the device.
    bus.SetPageAccess(0x41, PageAccess{nullptr, nullptr, device});
    EXPECT_EQ(bus.Fetch(0x1042), 0x5A);
    EXPECT_EQ(device->peeks.back(), 0x1042);
}

// A bank's pages read as one window, up to a page whose bytes lie elsewhere; a new mapping of
// any page in it, not only the one fetched from, is seen by the next fetch.
TEST_F(BusTest, FetchWindowSpansABanksPagesAndFollowsTheirRemapping)
{
    SystemBus bus;
    auto* device = new ProbeDevice("probe", 0x40, 1, false); // 0x1000..0x103F
    bus.AttachDevice(device);
    u8 bank[192];
    u8 other[64];
    u8 replacement[64];
    for (u32 i = 0; i < 192; ++i)
        bank[i] = static_cast<u8>(i);
    for (u32 i = 0; i < 64; ++i)
    {
        other[i] = static_cast<u8>(0xC0 | i);
        replacement[i] = static_cast<u8>(0x80 | i);
    }
    // The three pages point at consecutive parts of bank, so address 0x1040 + n reads bank[n]; the
    // mirror 0xF0FF gives n = 0xBF.
    for (u16 page = 0; page < 3; ++page) // 0x1040..0x10FF
        bus.SetPageAccess(static_cast<u16>(0x41 + page),
                          PageAccess{bank + 64 * page, nullptr, device});
    bus.SetPageAccess(0x44, PageAccess{other, nullptr, device}); // 0x1100..0x113F
    struct Case
    {
        u16 address;
        u8 value;
    };
    const Case cases[] = {{0x1041, 0x01}, {0x10BF, 0x7F}, {0x10C0, 0x80},
                          {0xF0FF, 0xBF}, {0x1100, 0xC0}, {0x1050, 0x10}};
    for (const Case& c : cases)
        EXPECT_EQ(bus.Fetch(c.address), c.value) << std::hex << c.address;
    // The low byte is bank[0x3F] and the high byte is bank[0x40], the first of the next page.
    EXPECT_EQ(bus.FetchWord(0x107F), 0x403F); // across two pages of the bank
    EXPECT_TRUE(device->peeks.empty());
    bus.SetPageAccess(0x43, PageAccess{replacement, nullptr, device});
    EXPECT_EQ(bus.Fetch(0x10C5), 0x85);
    EXPECT_EQ(bus.Fetch(0x1045), 0x05);
    EXPECT_EQ(bus.FetchWord(0x10BF), 0x807F);
}

TEST_F(BusTest, FlatSixteenBitGeometry)
{
    SystemBus bus(16, 8);
    EXPECT_EQ(bus.PageCount(), 256);
    auto* device = new ProbeDevice("probe", 0xFF, 1, true);
    bus.AttachDevice(device);
    bus.Poke(0xFF10, 3);
    EXPECT_EQ(device->bytes[0x10], 3);
    ::testing::internal::CaptureStderr();
    // On a 13-bit bus this would mirror 0xFF10; with 16 bits it is page 0x1F, which no device
    // claims.
    bus.Peek(0x1F10);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "NullDevice: peek(1f10)\n");
}

TEST_F(BusTest, ResetOrderAndRebase)
{
    {
        SystemBus bus;
        auto* cpu = new RecordingCpu;
        bus.AttachCpu(cpu);
        EXPECT_EQ(bus.Processor(), cpu);
        EXPECT_EQ(cpu->Bus(), &bus);
        bus.AttachDevice(new ProbeDevice("a", 0, 127, false));
        // Page 127 covers 0x1FC0 to 0x1FFF, and the vector at 0xFFFC mirrors to 0x1FFC. Both
        // vector bytes read 0x5A, hence the PC of 0x5A5A.
        bus.AttachDevice(new ProbeDevice("b", 127, 1, false)); // holds the reset vector
        bus.AddCycles(123);
        bus.Reset();
        EXPECT_EQ(bus.Cycles(), 0u);
        EXPECT_EQ(cpu->PC(), 0x5A5A);
        EXPECT_EQ(bus.DataBusValue(), 0x5A);
    }
    // Every device is rebased before any is reset, and the processor resets last. The inner scope
    // ends before the comparison, so the deletions by the owning bus are journaled too.
    const std::vector<std::string> expected = {"rebase a at 123", "rebase b at 123", "reset a",
                                               "reset b",         "reset cpu",       "delete a",
                                               "delete b",        "delete cpu"};
    EXPECT_EQ(journal, expected);
}

TEST_F(BusTest, ResetWithoutProcessorResetsOnlyDevices)
{
    {
        SystemBus bus;
        bus.AttachDevice(new ProbeDevice("a", 0, 1, false));
        bus.AddCycles(5);
        bus.ResetCycles();
        EXPECT_EQ(bus.Cycles(), 0u);
        bus.Reset();
    }
    // ResetCycles rebases at 5 and then zeroes the count, so the rebase inside Reset reports 0.
    const std::vector<std::string> expected = {"rebase a at 5", "rebase a at 0", "reset a",
                                               "delete a"};
    EXPECT_EQ(journal, expected);
}

TEST_F(BusTest, NullDeviceAlone)
{
    NullDevice null;
    EXPECT_STREQ(null.Name(), "NULL");
    EXPECT_EQ(null.Bus(), nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(null.Peek(0xFFFF), 0);
    null.Poke(0, 0);
    const std::string text = ::testing::internal::GetCapturedStderr();
    // Poking 0 prints a real NUL character, so the expected text is joined as std::string; a plain
    // C string would end there.
    EXPECT_EQ(text, std::string("NullDevice: peek(ffff)\nNullDevice: poke(0,") + '\0' + ")\n");
}
} // namespace
