// The award rules: for each cartridge, RAM contents give the awards, the best score, the samples
// and the message the rule's thresholds call for, each award once.
#include "awardrules.h"

#include "RiotRam.h"
#include "progressrecord.h"
#include "prtenginecore.h"
#include "prtsoundsystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Keeps the sample numbers in the order they are played, so a test can check both which awards
// were given and their order.
class RecordingSound : public PRTSoundSystem
{
public:
    void PlaySongSample(i32 index) override { samples.push_back(index); }
    std::vector<i32> samples;
};

// Time stands still until a test sets frameSeconds, so rules that count play time give nothing by
// accident in the threshold cases.
class SteppedCore : public PRTEngineCore
{
public:
    f32 GetFrameTime() override { return frameSeconds; }
    f32 frameSeconds = 0.0f;
};

// Comparing the whole record as bytes also catches a write to a field or cartridge that the rule
// should have left alone.
std::string Bytes(const ProgressRecord& r)
{
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Points the global sound system and engine core at its own recording ones, and starts each test
// from a reset record, cleared RAM and a zero reset count.
class AwardRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FillAwardCheckerTable();
        ResetProgressRecord(g_progressRecord);
        std::memset(RiotRam, 0, sizeof RiotRam);
        g_soundSystem = &sound;
        g_engineCore = &core;
        // Every title names its award, so a message tells which one was given.
        for (i32 id = 0; id < PATCH_TITLE_COUNT; ++id)
        {
            patchNames[id] = "P" + std::to_string(id);
            PatchTitleTable[id] = patchNames[id].c_str();
        }
        for (i32 c = 0; c < CARTRIDGE_COUNT; ++c)
        {
            commercialNames[c] = "C" + std::to_string(c);
            CommercialTitleTable[c][0] = commercialNames[c].c_str();
        }
        ResetAwardCounter();
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they must be cleared before it is
        // destroyed.
        g_soundSystem = nullptr;
        g_engineCore = nullptr;
    }

    // One armed frame of the current cartridge's rule.
    const char* Frame(i32 cartridge)
    {
        // The old message is cleared first, so a non-null result means that this very frame gave
        // an award.
        ClearAwardMessage();
        AwardCheckerTable[cartridge]();
        return GetAwardMessage();
    }

    RecordingSound sound;
    SteppedCore core;
    // The title tables hold only pointers into these strings, so the strings have to live as long
    // as the rules may read a title.
    std::string patchNames[PATCH_TITLE_COUNT];
    std::string commercialNames[CARTRIDGE_COUNT];
};

// One RAM picture and what it must lead to. In awards, M14 unlocks mode 14, C gives the
// commercial, and P7@2 puts patch 7 into the second patch slot. The field best is the score
// expected in the record afterwards, whether or not it beats bestBefore. Rules that wait for a
// clock to stop need two frames, since they must see the same time twice.
struct RuleCase
{
    i32 cartridge;
    std::vector<std::pair<i32, u8>> ram; // offset, byte
    const char* awards;                  // in the order given: "M<mode>", "C", "P<id>@<level>"
    i32 best;
    i32 bestBefore = 0;
    i32 frames = 1;
};

TEST_F(AwardRulesTest, EachRuleGivesWhatItsThresholdsCallForOnce)
{
    // Most score bytes are packed decimal. For cartridge 0, offsets 35, 34 and 33 count ten
    // thousands, hundreds and units, so 02 99 99 reads 29999, one short of the award at 30000.
    // Other layouts differ: cartridge 43 counts dozens, so 3 and 1 make 3 * 12 + 1 = 37. Cartridge
    // 41 stores digits times eight, so 8 and 16 make 12000, to which 88 and 128 add nothing.
    const RuleCase cases[] = {
        {0, {{35, 0x03}}, "M14", 30000},
        {0, {{35, 0x02}, {34, 0x99}, {33, 0x99}}, "", 29999},
        {1, {{54, 0x33}, {55, 0x30}}, "C", 3330},
        {1, {{0, 2}, {54, 0x54}}, "P4@1", 5400},
        {1, {{54, 0x33}, {55, 0x31}}, "", 3331, 9999}, // stored even when lower
        {1, {{54, 0x10}, {83, 1}}, "", 1000},
        {2, {{0, 8}, {10, 0x25}}, "P1@1", 2500},
        {2, {{0, 7}, {10, 0x25}}, "", 2500},
        {4, {{18, 0x81}}, "C", 0},
        {4, {{18, 0x80}}, "", 0},
        {7, {{110, 0x80}}, "M6 C P2@1", 8000},
        {7, {{110, 0x40}}, "M6", 4000},
        {10, {{90, 0x02}, {91, 0x50}}, "M4 P27@1", 25000},
        {10, {{90, 0x01}, {91, 0x75}}, "P27@1", 17500},
        {11, {{31, 0x01}, {23, 0x90}}, "P5@1 P7@2 P6@3", 19000},
        {11, {{23, 0x85}}, "P5@1 P7@2", 8500},
        {11, {{31, 0x01}, {23, 0x11}, {24, 0x10}}, "", 0}, // 11110 is ignored
        {11, {{2, 1}, {23, 0x90}}, "", 0},
        {13, {{38, 0x02}, {37, 0x50}}, "M8 P8@1 P20@2", 25000},
        {16, {{41, 0x25}}, "P22@1", 2500},
        {18, {{61, 0x99}}, "M9", 0},
        {18, {{0, 1}, {61, 0x99}}, "", 0},
        {19, {{103, 0x30}}, "C", 30},
        {19, {{0, 6}, {104, 0x10}}, "P24@1", 0},
        {19, {{0, 4}, {104, 0x10}}, "", 0},
        {21, {{72, 0x01}, {73, 0x20}}, "M12 P23@1", 12000},
        {23, {{107, 0x03}, {108, 0x50}}, "", 0},              // the clock still runs
        {23, {{107, 0x03}, {108, 0x50}}, "C P25@1", 0, 0, 2}, // stopped at 35000
        {23, {{107, 0x04}, {108, 0x50}}, "C", 0, 0, 2},
        {23, {{0, 3}, {107, 0x23}}, "P25@1", 0, 0, 2},
        {23, {{0, 3}, {107, 0x23}, {109, 0x01}}, "", 0, 0, 2},
        {23, {}, "", 0, 0, 2}, // a time of 0 never stopped
        {24, {{55, 0x07}, {56, 0x50}}, "P9@1", 75000},
        {25, {{10, 0x03}, {11, 0x02}}, "P3@1", 0},
        {25, {{6, 0x02}, {7, 0x01}, {10, 0x04}}, "C", 0},
        {25, {{6, 0x02}, {10, 0x04}}, "", 0}, // 120 s is not enough
        {26, {{44, 0x01}}, "C", 10000},
        {27, {{36, 0x02}}, "C P10@1", 200},
        {28, {{26, 0x01}}, "P26@1", 10000},
        {29, {{108, 0x20}}, "C", 200000}, // the patch tests are bounded above
        {29, {{108, 0x10}}, "P41@2", 100000},
        {29, {{108, 0x01}}, "P11@1", 10000},
        {30, {{91, 0x04}, {92, 0x50}}, "M10 C P18@1", 45000, 40000},
        {30, {{91, 0x04}, {92, 0x50}}, "M10 C P18@1", 0}, // a jump of 10000 is not stored
        {30, {{90, 0x01}}, "", 0},                        // 1000000 is out of range
        // Saved best scores are read from a file: any value compares without overflow.
        {30, {{92, 0x50}}, "M10", 5000, -4999},
        {30, {{92, 0x50}}, "M10", INT32_MIN, INT32_MIN},
        {30, {{92, 0x50}}, "M10", INT32_MAX, INT32_MAX},
        {31, {{15, 0x10}}, "M11", 1000},
        {32, {{86, 0x50}}, "P12@1", 5000},
        {32, {{0, 1}, {86, 0x50}}, "", 5000},
        {34, {{85, 0x02}}, "C P32@1", 20000},
        {35, {{71, 0x09}, {72, 0x90}}, "C M1 P30@1", 99000},
        {35, {{71, 0x11}, {72, 0x11}, {73, 0x10}}, "", 111110},
        {36, {{56, 0x01}}, "M3 P28@1", 10000},
        {37, {{89, 0x01}, {90, 0x50}}, "P33@1", 15000},
        {37, {{89, 0xB2}, {90, 0x11}, {91, 0x01}}, "", 1121101}, // 112 from a bad digit
        {38, {{0, 2}, {69, 0x01}}, "P13@1", 0},
        {38, {{0, 2}}, "", 0},
        {41, {{77, 88}, {79, 8}, {81, 16}, {83, 0}, {85, 128}, {87, 0}}, "M15 C P34@1", 12000},
        {41, {{77, 0}, {79, 0}, {81, 40}, {83, 0}, {85, 0}, {87, 0}}, "M15", 5000},
        {42, {{14, 0x01}, {16, 0x60}}, "M2", 16000},
        {43, {{54, 4}}, "M7 P19@1", 48},
        {43, {{54, 3}, {53, 1}}, "M7", 37},
        {44, {{58, 0x03}, {57, 0x50}}, "P35@1", 35000},
        {46, {{12, 2}, {105, 0x32}}, "P31@1", 3200},
        {46, {{105, 0x35}}, "C", 3500},
        {46, {{104, 0x01}, {105, 0x51}, {106, 0x10}}, "", 500, 500}, // 11110 is not stored
        {47, {{38, 0x37}}, "P36@1", 37},
        {47, {{38, 0x37}, {25, 1}}, "", 37},
        {48, {{4, 1}}, "P15@1", 0},
        {48, {{4, 3}}, "P29@2", 0},
        {51, {{60, 0x15}}, "M13 C P14@1", 1500},
        {51, {{60, 0x10}}, "C", 1000},
        {53, {{71, 6}, {72, 5}}, "P17@1 C", 0},
        {53, {{71, 6}, {72, 6}}, "", 0},
        {3, {{0, 0x99}, {35, 0x99}, {100, 0x99}}, "", 0}, // an empty rule
    };
    // Each case starts from a fresh record, RAM and sample list, so that no filled award slot from
    // an earlier case can hold back an award here. The cartridge 30 cases with extreme best scores
    // are there because a plain subtraction of the two scores would overflow.
    for (const RuleCase& c : cases)
    {
        std::ostringstream name;
        name << "cartridge " << c.cartridge << " awards '" << c.awards << "' over best "
             << c.bestBefore;
        SCOPED_TRACE(name.str());
        ResetProgressRecord(g_progressRecord);
        g_progressRecord.cartridges[c.cartridge].bestScore = c.bestBefore;
        std::memset(RiotRam, 0, sizeof RiotRam);
        for (const auto& [offset, value] : c.ram)
            RiotRam[offset] = value;
        sound.samples.clear();

        // The expected record starts as a copy of the real one before any frame runs. Each listed
        // award is then applied to it by hand, along with its sample: 10 for a mode, 2 for a
        // commercial, 3 for a patch.
        ProgressRecord expected = g_progressRecord;
        std::vector<i32> samples;
        std::string message;
        std::istringstream awards(c.awards);
        for (std::string a; awards >> a;)
        {
            CartridgeProgress& p = expected.cartridges[c.cartridge];
            if (a[0] == 'M')
            {
                const i32 mode = std::stoi(a.substr(1));
                // A mode is noted twice: as a flag for the whole record, and as a number on the
                // cartridge that unlocked it.
                expected.modeUnlocked[mode] = 1;
                p.modeUnlocked = static_cast<u8>(mode);
                samples.push_back(10);
                // Several awards may fall in one frame, and each replaces the message, so only
                // that of the last award in the list is expected. Mode titles are the real ones,
                // as the fixture does not rename them.
                message = GameplayModeTitleTable[mode];
            }
            else if (a[0] == 'C')
            {
                p.commercial[0] = 1;
                samples.push_back(2);
                message = "C" + std::to_string(c.cartridge);
            }
            else
            {
                // For P27@1 the @ is at position 3, so the two characters after the P give 27, and
                // level 1 becomes slot 0.
                const std::size_t at = a.find('@');
                const i32 id = std::stoi(a.substr(1, at - 1));
                p.patch[std::stoi(a.substr(at + 1)) - 1] = static_cast<u8>(id);
                samples.push_back(3);
                message = "P" + std::to_string(id);
            }
        }
        expected.cartridges[c.cartridge].bestScore = c.best;

        // The checks are reset after the RAM is filled and before the first frame, and the frames
        // of a case then run without another reset.
        ResetAwardChecks(c.cartridge);
        std::string last;
        for (i32 f = 0; f < c.frames; ++f)
            if (const char* m = Frame(c.cartridge))
                last = m;
        EXPECT_EQ(last, message);
        EXPECT_EQ(sound.samples, samples);
        // A reset record has saved at 1, and any award or change of best score must bring it to 0.
        // A frame that changes nothing has to leave it at 1.
        const bool changed = !samples.empty() || c.best != c.bestBefore;
        EXPECT_EQ(g_progressRecord.saved, changed ? 0u : 1u);
        // The flag has just been checked by itself, so it is copied over to keep it out of the
        // byte comparison.
        expected.saved = g_progressRecord.saved;
        EXPECT_EQ(Bytes(g_progressRecord), Bytes(expected));

        // The filled slots keep the next frame silent.
        if (!samples.empty())
        {
            EXPECT_EQ(Frame(c.cartridge), nullptr);
            EXPECT_EQ(sound.samples, samples);
        }
    }
}

TEST_F(AwardRulesTest, TheTableHasARuleForEveryCartridgeOnTheRack)
{
    // Cartridge 17 is the one entry without a rule, so a caller has to test for null before
    // calling. An empty rule, such as that of cartridge 3, is still a real function.
    for (i32 c = 0; c < CARTRIDGE_COUNT; ++c)
        EXPECT_EQ(AwardCheckerTable[c] == nullptr, c == 17) << c;
}

// Mode flags are shared by all cartridges. With mode 14 already set, cartridge 0 gets no message,
// sample or mode number of its own, yet its best score of 30000 is still stored.
TEST_F(AwardRulesTest, AModeAlreadyUnlockedIsNotGivenAgain)
{
    g_progressRecord.modeUnlocked[14] = 1;
    RiotRam[35] = 0x03;
    ResetAwardChecks(0);
    EXPECT_EQ(Frame(0), nullptr);
    EXPECT_TRUE(sound.samples.empty());
    EXPECT_EQ(g_progressRecord.cartridges[0].modeUnlocked, 0);
    EXPECT_EQ(g_progressRecord.cartridges[0].bestScore, 30000);
}

// This RAM would give patch 15 in the first slot. As the slot already holds 7, nothing is written
// and the record still counts as saved.
TEST_F(AwardRulesTest, ALaterPatchNeverReplacesTheOneOfItsLevel)
{
    g_progressRecord.cartridges[48].patch[0] = 7;
    RiotRam[4] = 1;
    ResetAwardChecks(48);
    EXPECT_EQ(Frame(48), nullptr);
    EXPECT_EQ(g_progressRecord.cartridges[48].patch[0], 7);
    EXPECT_EQ(g_progressRecord.saved, 1u);
}

TEST_F(AwardRulesTest, TimedRulesCountArmedSeconds)
{
    struct Case
    {
        i32 cartridge;
        u8 variation;
        i32 seconds;       // whole seconds of play
        const char* first; // the message at the first second that gives something
        i32 firstAt;
        const char* second;
        i32 secondAt;
    };
    const Case cases[] = {
        {49, 0, 300, "\"Tilt-O-Vision Gameplay Mode.\"", 180, "P16", 300},
        {52, 0, 300, "C52", 120, "P37", 300},
        {52, 1, 300, "P40", 300, nullptr, 0},
        {52, 2, 300, "P38", 180, nullptr, 0},
        {52, 3, 300, "P39", 220, nullptr, 0},
    };
    // One frame lasts one second here, so the frame number is also the play time in seconds.
    core.frameSeconds = 1.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cartridge * 10 + c.variation);
        ResetProgressRecord(g_progressRecord);
        RiotRam[0] = c.variation;
        // The reset also takes the play time back to zero. Without that, the cartridge 52 cases,
        // which run one after another, would reach their marks too early.
        ResetAwardChecks(c.cartridge);
        std::vector<std::pair<i32, std::string>> given;
        for (i32 s = 1; s <= c.seconds; ++s)
            if (const char* m = Frame(c.cartridge))
                given.emplace_back(s, m);
        // The complete list of awards with their times is compared, so one that comes early, late
        // or twice fails the test. A null second message means that just one is due in the whole
        // run.
        std::vector<std::pair<i32, std::string>> expected = {{c.firstAt, c.first}};
        if (c.second)
            expected.emplace_back(c.secondAt, c.second);
        EXPECT_EQ(given, expected);
    }
}

// ResetAwardChecks counts game resets, while ResetAwardCounter sets that count to zero. The tenth
// reset fills the first patch slot with 42 and the twentieth fills the second with 21.
TEST_F(AwardRulesTest, EveryTenthGameResetSinceTheCartridgeStartedGivesAPatch)
{
    core.frameSeconds = 0.5f;
    std::vector<std::pair<i32, std::string>> given;
    for (i32 reset = 1; reset <= 25; ++reset)
    {
        ResetAwardChecks(15);
        // Three frames follow each reset, to show that the award comes once per tenth reset and
        // not on every frame after it.
        for (i32 f = 0; f < 3; ++f)
            if (const char* m = Frame(15))
                given.emplace_back(reset, m);
    }
    const std::vector<std::pair<i32, std::string>> expected = {{10, "P42"}, {20, "P21"}};
    EXPECT_EQ(given, expected);
    EXPECT_EQ(g_progressRecord.cartridges[15].patch[0], 42);
    EXPECT_EQ(g_progressRecord.cartridges[15].patch[1], 21);

    // Starting the cartridge again begins a new count.
    ResetProgressRecord(g_progressRecord);
    // The count stood at 25. Had it gone on, the fifth reset below would be the thirtieth; counted
    // from zero, all nine stay short of ten.
    ResetAwardCounter();
    for (i32 reset = 1; reset <= 9; ++reset)
    {
        ResetAwardChecks(15);
        EXPECT_EQ(Frame(15), nullptr);
    }
}

// The high digit times ten plus the low digit, with no check that either is below ten: 0x0A gives
// 10, the same as 0x10, and 0xFF gives 150 + 15 = 165. Rules can therefore see more than 99 from
// one byte.
TEST_F(AwardRulesTest, BcdBytesWithBadDigitsAreComparedAsTheyRead)
{
    const std::pair<u8, i32> cases[] = {{0x00, 0},  {0x09, 9},   {0x10, 10}, {0x99, 99},
                                        {0x0A, 10}, {0xA0, 100}, {0xFF, 165}};
    for (const auto& [byte, value] : cases)
    {
        RiotRam[5] = byte;
        EXPECT_EQ(ReadRamBcd(5), value) << int(byte);
    }
}

} // namespace
