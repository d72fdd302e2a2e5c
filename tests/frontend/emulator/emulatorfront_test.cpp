/*
 * Drives EmulatorFront from outside with one small playfield program. A test inserts it as a
 * chosen cartridge index, Start ties it to a mode, and every Pass sends fake input through Update,
 * after which events, display window, paddle resistance or award state are read back from the
 * host. Host, mode and input are shared within a test, so held keys and switch positions carry
 * from one pass to the next. Some tests edit the global cartridge and award tables, which teardown
 * puts back.
 */
#include "emulate2600.h"

#include "EventTable.h"
#include "Md5.h"
#include "awardrules.h"
#include "cartridgetable.h"
#include "inputactions.h"
#include "pmemorytracker.h"
#include "visualizations.h"

#include "../fixtures/frontend_fakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using fetest::FakeInput;

// A memory-tracker copy of the text, as the loader hands the properties over.
char* TrackedText(const std::string& text)
{
    // The copy has no terminating zero, so its length must travel with the pointer, as Insert
    // does.
    auto* out = static_cast<char*>(PMemoryTracker::Global().Alloc(static_cast<u32>(text.size()), 16,
                                                                  __LINE__, "emulatorfront_test"));
    std::memcpy(out, text.data(), text.size());
    return out;
}

class Host : public ::testing::Test
{
protected:
    // Insert hashes these bytes for the MD5 key, so the image has to be loaded before a test body
    // runs.
    void SetUp() override { m_rom = fetest::TestRom("playfield"); }
    void TearDown() override
    {
        ResetCartridgeTable();
        FillAwardCheckerTable();
    }

    // The playfield program as cartridge `index`, with these property lines.
    void Insert(i32 index, const std::string& properties = "")
    {
        if (!properties.empty())
        {
            // The entry is keyed by the MD5 of the very image inserted below, so the same
            // properties apply under whatever index a test picks.
            const std::string text = "\"Cartridge.MD5\" \"" +
                                     Md5Hex(m_rom.data(), static_cast<u32>(m_rom.size())) + "\"\n" +
                                     properties + "\"\"\n\n";
            // Loaded ahead of Start, because tests read the name and window straight after it. A
            // failed ASSERT here leaves only Insert; the calling test goes on.
            ASSERT_TRUE(
                m_host->LoadPropertiesFromMemory(TrackedText(text), static_cast<u32>(text.size())));
        }
        m_host->SetRom(index, m_rom.data(), static_cast<u32>(m_rom.size()), nullptr, 0);
        ASSERT_TRUE(m_host->Start(&m_mode));
    }

    i32 Event(i32 index) const { return m_host->GetEvents()->Get(index); }

    // One pass with the input as set, then the presses end.
    void Pass()
    {
        // Update has to see the presses before NextPoll ends them. A second Pass without a new
        // Press therefore counts as a button kept down, not as another press.
        m_host->Update(&m_input);
        m_input.NextPoll();
    }

    // Members are built in this order, so the fake core is in place before the host and the mode
    // exist, and it outlives both.
    fetest::FakeEngineCore m_core;
    std::vector<u8> m_rom;
    std::unique_ptr<EmulatorFront> m_host = std::make_unique<EmulatorFront>();
    Visualization m_mode;
    FakeInput m_input;
};

TEST_F(Host, NamesTheCartridgeFromItsPropertiesOnceStarted)
{
    EXPECT_STREQ(m_host->GetName(), "No ROM Loaded");
    Insert(2, "\"Cartridge.Name\" \"Bands\"\n");
    EXPECT_STREQ(m_host->GetName(), "Bands");
    // The properties above give no size, so 160 x 210 is what a cartridge gets without one.
    EXPECT_EQ(m_host->GetWidth(), 160);
    EXPECT_EQ(m_host->GetHeight(), 210);
}

TEST_F(Host, RefusesToStartWithoutAnImageOrAMode)
{
    EXPECT_FALSE(m_host->Start(&m_mode)); // nothing inserted
    // A null image counts as no image even with a length of 4096: the size reads 0 and Start
    // refuses.
    m_host->SetRom(3, nullptr, 4096, nullptr, 0);
    EXPECT_EQ(m_host->GetRomSize(), 0u);
    EXPECT_FALSE(m_host->Start(&m_mode));
    EXPECT_EQ(m_host->GetConsole(), nullptr);
    EXPECT_EQ(m_host->Update(&m_input), nullptr);

    m_host->SetRom(3, m_rom.data(), static_cast<u32>(m_rom.size()), nullptr, 0);
    // A refused Start keeps the image, so the next Start with a mode succeeds without another
    // SetRom.
    EXPECT_FALSE(m_host->Start(nullptr));
    EXPECT_EQ(m_host->GetConsole(), nullptr);
    ASSERT_TRUE(m_host->Start(&m_mode));
    EXPECT_NE(m_host->GetConsole(), nullptr);
}

TEST_F(Host, AnImageLargerThanTheBufferIsCutToIt)
{
    std::vector<u8> big(EmulatorFront::ROM_BUFFER_SIZE + 4096, 0xEA);
    const char vis[] = "[GAME CROP]\n1 2 3 4\n";
    // The length leaves out the terminator, so the string comparison below relies on the host
    // ending its own copy with a zero.
    m_host->SetRom(5, big.data(), static_cast<u32>(big.size()), vis, sizeof vis - 1);
    EXPECT_EQ(m_host->GetRomSize(), EmulatorFront::ROM_BUFFER_SIZE);
    EXPECT_STREQ(m_host->GetSettingsText(), vis); // the copy after the buffer is intact
    // Inserting without a settings text drops the previous cartridge's text; otherwise its crop
    // would reach the new game.
    m_host->SetRom(5, m_rom.data(), static_cast<u32>(m_rom.size()), nullptr, 0);
    EXPECT_EQ(m_host->GetSettingsText(), nullptr);
}

TEST_F(Host, DisplayWindowComesFromTheAdjustRowAndTheXStart)
{
    struct Case
    {
        i32 cartridge;
        const char* xStart;
        i32 window[4];
    };
    // The first number depends on both inputs: cartridge 2 gets 8 for an XStart of 0 or 16 but 0
    // for 8, while cartridge 0 stays at 0 even for 0. Index -1 has no row and shows the whole 160
    // x 210.
    const Case cases[] = {
        {2, "0", {8, 0, 160, 210}},   {2, "16", {8, 0, 160, 210}}, {2, "8", {0, 0, 160, 210}},
        {0, "0", {0, 0, 160, 210}},   {36, "8", {8, 0, 144, 202}}, {61, "8", {0, 0, 160, 162}},
        {57, "8", {0, 24, 160, 210}}, {-1, "8", {0, 0, 160, 210}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.cartridge << " XStart " << c.xStart);
        // The host is reused and the MD5 stays the same, so the entry loaded last has to win over
        // the earlier XStart.
        Insert(c.cartridge, std::string("\"Display.XStart\" \"") + c.xStart + "\"\n");
        const i32* w = m_host->GetDisplayWindow();
        EXPECT_EQ(std::vector<i32>(w, w + 4), std::vector<i32>(c.window, c.window + 4));
    }
}

TEST_F(Host, ConsoleSwitchesToggleOnlyOnANewPress)
{
    Insert(2);
    Pass();
    EXPECT_EQ(Event(EventId::ConsoleLeftDifficultyA), 1);
    EXPECT_EQ(Event(EventId::ConsoleRightDifficultyA), 1);
    EXPECT_EQ(Event(EventId::ConsoleColor), 1);
    EXPECT_EQ(Event(EventId::ConsoleLeftDifficultyB), 0);

    // One mask presses two buttons. Were the second pass to toggle again, the switches would be
    // back at A and colour.
    m_input.Press(0, INPUT_LEFT_DIFFICULTY | INPUT_TV_TYPE);
    Pass();
    Pass(); // still held
    EXPECT_EQ(Event(EventId::ConsoleLeftDifficultyB), 1);
    EXPECT_EQ(Event(EventId::ConsoleLeftDifficultyA), 0);
    EXPECT_EQ(Event(EventId::ConsoleBlackWhite), 1);
    EXPECT_EQ(Event(EventId::ConsoleColor), 0);

    // Select is momentary, unlike the switches above: 1 in the pass with the press, 0 in the next.
    m_input.Press(0, INPUT_GAME_SELECT);
    Pass();
    EXPECT_EQ(Event(EventId::ConsoleSelect), 1);
    Pass();
    EXPECT_EQ(Event(EventId::ConsoleSelect), 0);
}

TEST_F(Host, PlayerOneAndTwoDirectionsFromBitsAndAxes)
{
    m_host->m_playerOneDevice = 0;
    m_host->m_playerTwoDevice = 2;
    Insert(2);
    m_input.held[0] = INPUT_UP | INPUT_FIRE;
    // Axes add to the bits: 0.5 on x gives device 0 right besides its held up, and 0.4 on y gives
    // device 2 down, so positive y points down.
    m_input.x[0] = 0.5f;
    m_input.y[2] = 0.4f;
    m_input.held[2] = INPUT_LEFT | INPUT_FIRE;
    Pass();
    const i32 expected[][2] = {
        {EventId::JoystickZeroUp, 1},    {EventId::JoystickZeroDown, 0},
        {EventId::JoystickZeroRight, 1}, {EventId::JoystickZeroLeft, 0},
        {EventId::JoystickZeroFire, 1},  {EventId::JoystickOneDown, 1},
        {EventId::JoystickOneLeft, 1},   {EventId::JoystickOneFire, 1},
        {EventId::JoystickOneUp, 0},     {EventId::JoystickOneRight, 0},
    };
    for (const auto& [index, value] : expected)
        EXPECT_EQ(Event(index), value) << index;
}

TEST_F(Host, PaddleResistanceMovesTowardsTheCentreWithAutocenter)
{
    m_host->m_autocenter = 1;
    m_host->m_paddleDevice = 1;
    CartridgeTable[27].flags = CARTRIDGE_FLAG_PADDLES;
    Insert(27);
    ASSERT_TRUE(m_host->IsPaddleGame());
    // Each pass closes 30 percent of the gap to 465000: 500000 becomes 489500, then 482150.
    f32 expected = 500000.0f;
    for (int i = 0; i < 40; ++i)
    {
        Pass();
        expected += 0.3f * (465000.0f - expected);
        ASSERT_NEAR(m_host->GetPaddleResistance(), expected, 1.0f) << i;
        EXPECT_EQ(Event(EventId::PaddleZeroResistance), Event(EventId::PaddleOneResistance));
    }
    // Held left turns it by 150 x 100 a pass, never past the end.
    m_input.held[1] = INPUT_LEFT | INPUT_FIRE;
    // From about 465000 the end is 535000 away, which takes 36 passes of 15000, so 60 are enough
    // to meet the limit. A centring pull during the turn would hold the value far short of it.
    for (int i = 0; i < 60; ++i)
        Pass();
    EXPECT_EQ(m_host->GetPaddleResistance(), 1000000.0f);
    EXPECT_EQ(Event(EventId::PaddleZeroResistance), 1000000);
    EXPECT_EQ(Event(EventId::PaddleZeroFire), 1);
    EXPECT_EQ(Event(EventId::PaddleOneFire), 1);
}

// Table entries are plain functions without a context argument, so the count has to live in a
// global that the test zeroes itself.
int g_checks = 0;
void CountCheck()
{
    ++g_checks;
}

TEST_F(Host, AwardChecksRunWhileArmedOnceTheResetDelayHasPassed)
{
    AwardCheckerTable[0] = CountCheck;
    AwardCheckerTable[2] = CountCheck;
    AwardCheckerTable[46] = CountCheck;
    g_checks = 0;
    CartridgeTable[0].flags = CARTRIDGE_FLAG_ARMED;
    Insert(0); // armed from the start, timer already at 0
    Pass();
    EXPECT_EQ(g_checks, 1);

    m_input.Press(0, INPUT_GAME_RESET);
    // None of the 14 passes after the reset may check. Of the next two exactly one does, taking
    // the count from 1 to 2.
    for (int i = 0; i < 14; ++i)
        Pass();
    EXPECT_EQ(g_checks, 1);
    Pass();
    Pass();
    EXPECT_EQ(g_checks, 2);

    m_input.Press(0, INPUT_GAME_SELECT);
    Pass();
    EXPECT_FALSE(m_host->IsAwardArmed());

    Insert(2); // not armed until Game Reset
    EXPECT_FALSE(m_host->IsAwardArmed());
    Insert(46);
    m_input.Press(0, INPUT_GAME_RESET);
    Pass();
    m_input.Press(0, INPUT_GAME_SELECT);
    Pass();
    EXPECT_TRUE(m_host->IsAwardArmed()); // 46 stays armed through Game Select
}

} // namespace
