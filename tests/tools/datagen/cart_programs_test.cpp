// The collection's cartridge programs on the emulated console: every one runs and draws, and
// scripted play moves what each cartridge's award rule reads far enough to earn its award.
#include "Cpu6502.h"
#include "RiotRam.h"
#include "SystemBus.h"
#include "support/emumachine_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int kRows = 89;
// The one row with a 10240-byte image; it also needs its type named in the properties.
constexpr int kTkxRow = 35;
// The programs' own RAM bytes the scripted players look at.
constexpr int kPlayerX = 112;
constexpr int kTargetX = 113;
// Zero means the race script steers right; any other value means left.
constexpr int kRaceDirection = 96;

// The row number is padded to two digits, so row 5 is read from row05.bin. A file that cannot be
// opened gives an empty image.
std::vector<u8> Image(int row)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/carts/row%02d.bin", row);
    std::ifstream in(std::string(QX_BINARY_DIR) + name, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decides both the controller named in the properties and the way Play aims, so the two agree for
// a row.
bool Paddles(int row)
{
    return row == 27 || row == 79;
}

emumachine::Properties RowProperties(int row)
{
    emumachine::Properties p;
    if (row == kTkxRow)
        p.push_back({"Cartridge.Type", "TKX"});
    if (Paddles(row))
        p.push_back({"Controller.Left", "Paddles"});
    return p;
}

// Reads a RAM byte as two decimal digits, one per nibble: 0x47 gives 7 + 4 * 10 = 47. Nibbles
// above 9 are not rejected, so 0x1F gives 25. RiotRam is global, which lets the rules below run
// without being handed a console.
int B(int n)
{
    return (RiotRam[n] & 15) + (RiotRam[n] >> 4) * 10;
}

int R(int n)
{
    return RiotRam[n];
}

// The digit map of cartridge 41's rule: eight times the digit.
int D(int n)
{
    const int v = RiotRam[n];
    // 40 gives 5 and 72 gives 9, while 88 and 128 count as 0. Any other byte is returned
    // unchanged, so 41 stays 41 and can add more than one digit's worth to a score.
    return (v == 88 || v == 128) ? 0 : (v % 8 == 0 && v <= 72 ? v / 8 : v);
}

bool Jammed(emumachine::Console& console)
{
    return (console.machine().Bus().Processor()->ExecutionStatus() & Cpu6502::kFatal) != 0;
}

TEST(CartPrograms, EveryProgramRunsWithoutAJamAndItsPictureChanges)
{
    for (int row = 0; row < kRows; ++row)
    {
        const std::vector<u8> image = Image(row);
        ASSERT_EQ(image.size(), row == kTkxRow ? 10240u : 4096u) << row;
        emumachine::Console console(image, RowProperties(row));
        console.Run(60);
        // The picture is copied because the next Run draws new frames, and the comparison needs
        // the old one. One byte is kept per pixel, 160 across and 210 down.
        const std::vector<u8> before(console.frames().CurrentFrame(),
                                     console.frames().CurrentFrame() + 160 * 210);
        console.Run(60);
        EXPECT_FALSE(Jammed(console)) << row;
        EXPECT_EQ(console.frames().Scanlines(), 262u) << row;
        EXPECT_FALSE(std::equal(before.begin(), before.end(), console.frames().CurrentFrame()))
            << row;
    }
}

TEST(CartPrograms, AllImagesDiffer)
{
    std::vector<std::string> digests;
    for (int row = 0; row < kRows; ++row)
    {
        const std::vector<u8> image = Image(row);
        digests.push_back(Md5Hex(image.data(), static_cast<u32>(image.size())));
    }
    std::sort(digests.begin(), digests.end());
    // Sorting puts equal digests side by side, so one pass over neighbours finds any duplicate.
    EXPECT_EQ(std::adjacent_find(digests.begin(), digests.end()), digests.end());
}

// How a cartridge is played: shoot the falling targets, run the race, or nothing but time.
enum class Script
{
    Shoot,
    Race,
    Wait,
};

// Called once before each frame. It clears the whole range of events first, so a direction or
// button from the last frame is not held by accident; the loop relies on the order of the EventId
// values. Positions come from RAM as the previous frame left it, and Script::Wait sets nothing
// further.
void Play(emumachine::Console& console, int row, Script script, int frame)
{
    EventTable& e = console.events();
    for (int i = EventId::ConsoleSelect; i <= EventId::PaddleOneFire; ++i)
        e.Set(i, 0);
    const int player = R(kPlayerX);
    const int target = R(kTargetX);
    if (script == Script::Race)
    {
        e.Set(R(kRaceDirection) == 0 ? EventId::JoystickZeroRight : EventId::JoystickZeroLeft, 1);
        e.Set(EventId::JoystickZeroFire, 1);
    }
    else if (script == Script::Shoot && Paddles(row))
    {
        // The resistance whose charging time puts the player under the target.
        const int lines = (161 - target) * 8 / 5;
        // A target further right needs a smaller resistance. Target 81 gives 80 * 8 / 5 = 128
        // lines and 128 * 3992 + 2000 = 512976. Target 161 gives 2000, raised to 80000, and target
        // 1 gives 1023952, lowered to 1000000.
        const int resistance = std::clamp(lines * 3992 + 2000, 80000, 1000000);
        e.Set(EventId::PaddleZeroResistance, resistance);
        e.Set(EventId::PaddleOneResistance, resistance);
        // Fires on even frames only, so the button is let go between shots.
        e.Set(EventId::PaddleZeroFire, std::abs(player - target) <= 3 && frame % 2 == 0);
        e.Set(EventId::PaddleOneFire, std::abs(player - target) <= 3 && frame % 2 == 0);
    }
    else if (script == Script::Shoot)
    {
        // Within one position of the target the stick is left alone, so the player does not swing
        // back and forth. For a target at 80, 78 moves right, 79 to 81 stay and 82 moves left.
        // Fire is allowed one position wider, so 78 moves and shoots at once.
        if (player < target - 1)
            e.Set(EventId::JoystickZeroRight, 1);
        else if (player > target + 1)
            e.Set(EventId::JoystickZeroLeft, 1);
        e.Set(EventId::JoystickZeroFire, std::abs(player - target) <= 2);
    }
}

struct RuleCase
{
    int row;
    Script script;
    int selects; // Game Select presses before play: the game number
    int frames;  // at most
    // Asked once after each frame. It may keep state between calls, as the rule for row 23 does.
    std::function<bool()> earned;
};

// Each rule of the award table as it reads the RAM, with the first award it gives.
std::vector<RuleCase> RuleCases()
{
    // Most scores are pairs of decimal digits joined by hundreds, highest pair first in the
    // formula, though the RAM order differs between rows. For row 0, bytes 0x03, 0x00, 0x00 at 35,
    // 34 and 33 give (3 * 100 + 0) * 100 + 0 = 30000, just enough.
    return {
        {0, Script::Wait, 0, 400, [] { return (B(35) * 100 + B(34)) * 100 + B(33) >= 30000; }},
        {1, Script::Race, 0, 2000,
         []
         {
             // The first value counts sixties of the second, and the third is hundredths: 0, 33
             // and 30 give 3330, the slowest time accepted. Zero is refused, so a clock that has
             // not started earns nothing.
             const int t = (B(53) * 60 + B(54)) * 100 + B(55);
             return B(0) == 0 && B(83) == 0 && t > 0 && t <= 3330;
         }},
        {2, Script::Shoot, 8, 3000,
         [] { return B(0) >= 8 && (B(11) * 100 + B(10)) * 100 + B(9) >= 2500; }},
        {4, Script::Shoot, 0, 2000, [] { return B(18) > 80; }},
        {7, Script::Shoot, 0, 3000, [] { return (B(108) * 100 + B(110)) * 100 + B(111) >= 4000; }},
        {10, Script::Shoot, 0, 3000, [] { return (B(90) * 100 + B(91)) * 100 + B(92) >= 17500; }},
        {11, Script::Shoot, 0, 4000,
         []
         {
             const int s = ((B(31) - B(30)) * 100 + B(23)) * 100 + B(24);
             return B(2) == 0 && s != 11110 && s >= 8000;
         }},
        {13, Script::Shoot, 0, 3000, [] { return (B(38) * 100 + B(37)) * 100 + B(36) >= 10000; }},
        {15, Script::Shoot, 0, 1000, [] { return B(54) * 100 + B(53) > 0; }},
        {16, Script::Shoot, 0, 2000, [] { return (B(42) * 100 + B(41)) * 100 + B(40) >= 2500; }},
        {18, Script::Shoot, 0, 4000, [] { return B(0) == 0 && B(61) == 99; }},
        {19, Script::Shoot, 0, 6000, [] { return B(0) == 0 && (B(103) >= 30 || B(104) >= 30); }},
        {21, Script::Shoot, 0, 2000, [] { return (B(72) * 100 + B(73)) * 100 + B(74) >= 4000; }},
        {23, Script::Race, 0, 3000,
         [previous = -1]() mutable
         {
             // The clock counts as stopped when two calls in a row see the same nonzero value:
             // 40000, 40012, 40012 earns on the third. Starting previous at -1 keeps the first
             // call from matching, and it is updated on every call, whether or not the other
             // conditions hold.
             const int t = (B(107) * 100 + B(108)) * 100 + B(109);
             const bool stopped = t == previous && t != 0;
             previous = t;
             return B(0) == 0 && stopped && t <= 45000;
         }},
        {24, Script::Shoot, 0, 3000, [] { return (B(55) * 100 + B(56)) * 100 + B(57) >= 75000; }},
        {25, Script::Shoot, 0, 3600,
         [] { return B(0) == 0 && B(6) * 60 + B(7) > 120 && B(10) >= 4; }},
        {26, Script::Shoot, 0, 3000, [] { return (B(44) * 100 + B(42)) * 100 + B(40) >= 10000; }},
        {27, Script::Shoot, 0, 4000, [] { return B(36) * 100 + B(37) >= 150; }},
        {28, Script::Shoot, 0, 3000, [] { return (B(26) * 100 + B(27)) * 100 + B(28) >= 10000; }},
        {29, Script::Shoot, 0, 2000,
         []
         {
             const int s = (B(108) * 100 + B(109)) * 100 + B(110);
             return s >= 10000 && s < 100000;
         }},
        {30, Script::Shoot, 0, 2000,
         [] { return ((B(90) * 100 + B(91)) * 100 + B(92)) * 100 + B(93) >= 5000; }},
        {31, Script::Shoot, 0, 3000, [] { return (B(17) * 100 + B(15)) * 100 + B(13) >= 1000; }},
        {32, Script::Shoot, 0, 3000,
         [] { return B(0) == 0 && (B(88) * 100 + B(86)) * 100 + B(84) >= 5000; }},
        {34, Script::Shoot, 0, 3000, [] { return (B(85) * 100 + B(86)) * 100 + B(87) >= 12000; }},
        {35, Script::Shoot, 0, 3000,
         []
         {
             const int s = (B(71) * 100 + B(72)) * 100 + B(73);
             return s != 111110 && s >= 25000;
         }},
        {36, Script::Shoot, 0, 3000, [] { return (B(56) * 100 + B(57)) * 100 + B(58) >= 7500; }},
        {37, Script::Shoot, 0, 4000,
         []
         {
             // The refused value lies above 999999, so it can come up only when the byte at 89 has
             // a nibble above 9, for example 112, 11 and 1.
             const int s = (B(89) * 100 + B(90)) * 100 + B(91);
             return s != 1121101 && s >= 15000;
         }},
        {38, Script::Race, 2, 200, [] { return B(0) == 2 && B(67) * 60 + B(69) > 0; }},
        {41, Script::Shoot, 0, 3000,
         []
         {
             // Reads every second byte from 77 to 87, one digit each, highest first. A 32 at 81
             // with zeros elsewhere is a 4 in the thousands place, giving 4000.
             int s = 0;
             for (int n = 77; n <= 87; n += 2)
                 s = s * 10 + D(n);
             return s >= 4000;
         }},
        {42, Script::Shoot, 0, 3000, [] { return (B(14) * 100 + B(16)) * 100 + B(18) >= 16000; }},
        {43, Script::Shoot, 0, 3000, [] { return R(54) * 12 + R(53) >= 37; }},
        {44, Script::Shoot, 0, 3000, [] { return (B(58) * 100 + B(57)) * 100 + B(56) >= 35000; }},
        {46, Script::Race, 0, 2000,
         []
         {
             const int t = (B(104) * 60 + B(105)) * 100 + B(106);
             return B(12) == 0 && B(107) == 0 && t != 11110 && t > 0 && t <= 3500;
         }},
        {47, Script::Race, 0, 2000,
         [] {
             return B(25) == 0 && B(83) == 0 && B(30) * 60 + B(38) > 0 && B(30) * 60 + B(38) <= 37;
         }},
        {48, Script::Shoot, 0, 2000, [] { return B(4) == 1; }},
        {51, Script::Shoot, 0, 3000, [] { return B(60) * 100 + B(56) >= 1000; }},
        {52, Script::Wait, 3, 10, [] { return B(0) == 3; }},
        {53, Script::Shoot, 0, 3000, [] { return B(0) == 0 && B(71) == 6 && B(72) < 6; }},
    };
}

TEST(CartPrograms, ScriptedPlayEarnsEachRulesFirstAward)
{
    for (RuleCase& c : RuleCases())
    {
        emumachine::Console console(Image(c.row), RowProperties(c.row));
        console.Run(2);
        // Each press is held for one frame and released for one, so repeated presses stay
        // distinct. Row 52 makes three and its rule then looks for 3 in byte 0.
        for (int i = 0; i < c.selects; ++i)
        {
            console.events().Set(EventId::ConsoleSelect, 1);
            console.Run(1);
            console.events().Set(EventId::ConsoleSelect, 0);
            console.Run(1);
        }
        // Declared outside the loop so that the message can give the number of frames played. The
        // rule is tested after every frame because a state that earns the award may not last.
        int frame = 0;
        bool earned = false;
        for (; frame < c.frames && !earned; ++frame)
        {
            Play(console, c.row, c.script, frame);
            console.Run(1);
            earned = c.earned();
        }
        EXPECT_TRUE(earned) << "cartridge " << c.row << " after " << frame << " frames";
    }
}

// Without play no rule finds its award, except those of cartridges 0 and 4, whose counts grow
// by themselves.
TEST(CartPrograms, IdleConsolesEarnNothing)
{
    // RuleCases builds a new list, so the remembered clock of row 23 starts afresh. Select is not
    // pressed here either.
    for (RuleCase& c : RuleCases())
    {
        if (c.row == 0 || c.row == 4)
            continue;
        emumachine::Console console(Image(c.row), RowProperties(c.row));
        bool earned = false;
        for (int frame = 0; frame < 300 && !earned; ++frame)
        {
            console.Run(1);
            earned = c.earned();
        }
        EXPECT_FALSE(earned) << "cartridge " << c.row;
    }
}
} // namespace
