/*
 * Checks how PLogger keeps or forwards lines in its list, ring, callback and stdout modes, and how
 * PRegistryItem finds linked items by name. Stored lines are read back into a PString through Line
 * and LastLine, forwarded ones from g_seen or captured stdout. A full list drops new lines,
 * whereas a full ring overwrites its oldest.
 */
#include <gtest/gtest.h>

#include "plogger.h"
#include "pmemorytracker.h"
#include "pregistry.h"

#include <string>
#include <vector>

namespace
{
std::string Text(const PString& s)
{
    // Building a std::string from null is undefined, so a null CStr() becomes an empty text.
    return s.CStr() ? s.CStr() : "";
}

TEST(PLoggerModes, ListKeepsLinesUpToItsCapacity)
{
    PLogger log(PLogger::LOG_LIST, 2, nullptr);
    log.Printf(1, "line %d", 1);
    log.Write(1, "two");
    log.Write(1, "dropped");
    EXPECT_EQ(log.Count(), 2u);
    PString s;
    log.Line(0, s);
    EXPECT_EQ(Text(s), "line 1");
    log.LastLine(s);
    EXPECT_EQ(Text(s), "two");
    log.Line(7, s);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(PLoggerModes, RingOverwritesTheOldest)
{
    PLogger log(PLogger::LOG_RING, 3, nullptr);
    for (int i = 0; i < 5; ++i)
        log.Printf(2, "%d", i);
    // Five writes into three slots leave 3, 4, 2. Count is the next slot to write, 5 mod 3 = 2,
    // and LastLine reads the slot before it.
    EXPECT_TRUE(log.Wrapped());
    EXPECT_EQ(log.Count(), 2u);
    PString s;
    log.LastLine(s);
    EXPECT_EQ(Text(s), "4");
    log.Line(0, s);
    EXPECT_EQ(Text(s), "3");
    log.Line(2, s);
    EXPECT_EQ(Text(s), "2");
    log.Reset();
    EXPECT_EQ(log.Count(), 0u);
    log.LastLine(s);
    EXPECT_EQ(Text(s), "2") << "count 0 reads the last slot";

    PLogger empty(PLogger::LOG_RING, 0, nullptr);
    empty.Write(1, "nowhere to go");
    empty.LastLine(s);
    EXPECT_EQ(empty.Count(), 0u);
}

TEST(PLoggerModes, ListWritesAfterResetReuseTheirLines)
{
    PLogger log(PLogger::LOG_LIST, 2, nullptr);
    auto round = [&log](int i)
    {
        log.Printf(1, "first %d", i);
        log.Write(1, "second");
        log.Reset();
    };
    // The first round creates the two lines, so the baseline below already includes them.
    round(0);
#if !defined(QX_SANITIZE)
    // One block per line and round if the old lines were dropped instead of reused; the
    // string pool may take one more page.
    const u32 live = PMemoryTracker::Global().AllocationCount();
    for (int i = 1; i <= 100; ++i)
        round(i);
    EXPECT_LE(PMemoryTracker::Global().AllocationCount(), live + 1);
#endif
    log.Write(1, "again");
    EXPECT_EQ(log.Count(), 1u);
    PString s;
    log.Line(0, s);
    EXPECT_EQ(Text(s), "again");
    log.Line(1, s);
    EXPECT_EQ(Text(s), "second") << "Reset only rewinds the count";
}

TEST(PLoggerModes, CapacityBeyondAnArrayGetsNoLines)
{
    // Capacity times the pointer size does not fit 32 bits.
    for (u32 mode : {PLogger::LOG_LIST, PLogger::LOG_RING})
    {
        SCOPED_TRACE(mode);
        // With 8-byte pointers 0x20000001 entries need 0x100000008 bytes, which 32 bits would cut
        // to 8.
        PLogger log(mode, 0x20000001u, nullptr);
        EXPECT_EQ(log.Capacity(), 0u);
        for (int i = 0; i < 4; ++i)
            log.Write(1, "dropped");
        EXPECT_EQ(log.Count(), 0u);
        PString s("unchanged");
        log.LastLine(s);
        EXPECT_EQ(Text(s), "unchanged");
    }
}

// The callback gets only the text and no context pointer, so it collects into a global, which the
// test clears first.
std::vector<std::string> g_seen;
void Collect(const char* text)
{
    g_seen.push_back(text);
}

TEST(PLoggerModes, MaskFiltersAndCallbackReceives)
{
    g_seen.clear();
    PLogger log(PLogger::LOG_CALLBACK, 0, Collect);
    log.SetMask(0x0004);
    // One shared bit is enough: 0x0003 & 0x0004 is 0, 0x0006 & 0x0004 is 4.
    log.Write(0x0003, "filtered");
    log.Write(0x0006, "kept");
    LogPrint(&log, 4, "n=%u", 12u);
    LogPrint(nullptr, 4, "nothing");
    EXPECT_EQ(g_seen, (std::vector<std::string>{"kept", "n=12"}));

    // A long formatted line is cut to the buffer, not written past it.
    log.Printf(4, "%s", std::string(10000, 'x').c_str());
    ASSERT_EQ(g_seen.size(), 3u);
    // The last byte of the buffer is kept for the terminator.
    EXPECT_EQ(g_seen.back().size(), PLogger::kFormatBufferSize - 1);
}

TEST(PLoggerModes, StreamModes)
{
    testing::internal::CaptureStdout();
    PLogger out(PLogger::LOG_STDOUT, 0, nullptr);
    // The percent sign must come out unchanged: Write takes plain text, not a format.
    out.Write(1, "100% plain\n");
    DebugPrint(true, "shown %d\n", 1);
    DebugPrint(false, "hidden\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100% plain\nshown 1\n");
    PString s("kept");
    out.LastLine(s);
    EXPECT_EQ(Text(s), "kept");
    // Constructed without a mode: no stream yet, so nothing is written anywhere.
    PLogger bare;
    bare.Write(1, "nowhere");
}

class ValueItem : public PRegistryItem
{
public:
    ValueItem(const char* name, u32 v) : PRegistryItem(name), m_value(v) {}
    void GetValue(u32* out) const override { *out = m_value; }

private:
    u32 m_value;
};

TEST(PRegistryItemList, FindsLinkedItemsByName)
{
    ValueItem a("alpha", 5);
    ValueItem b("beta", 9);
    PRegistryItem plain("plain");
    // The list refers to these locals themselves, as Find returns their addresses, so an item has
    // to leave it when destroyed.
    a.Link();
    b.Link();
    plain.Link();
    EXPECT_EQ(PRegistryItem::Find("alpha"), &a);
    EXPECT_EQ(PRegistryItem::QueryValue("beta"), 9u);
    // PRegistryItem itself supplies no value, so a found plain item reads 0 like a missing one.
    EXPECT_EQ(PRegistryItem::QueryValue("plain"), 0u);
    EXPECT_EQ(PRegistryItem::QueryValue("gamma"), 0u);
    EXPECT_EQ(PRegistryItem::Find("Alpha"), nullptr);
    {
        ValueItem shadow("alpha", 77);
        shadow.Link();
        EXPECT_EQ(PRegistryItem::QueryValue("alpha"), 77u) << "the newest is found first";
    }
    EXPECT_EQ(PRegistryItem::QueryValue("alpha"), 5u) << "a destroyed item leaves the list";
}
} // namespace
