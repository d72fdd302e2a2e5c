// The award rules of the 39 cartridges that have them, and the operations they share.
#include "awardrules.h"

#include "RiotRam.h"
#include "pnumeric.h"
#include "prtenginecore.h"
#include "prtsoundsystem.h"

// Judges the current cartridge by its RAM. FillAwardCheckerTable fills the table, ResetAwardChecks
// names the cartridge, and its rule then decodes bytes, compares them with thresholds and calls
// the functions that give awards. Those write through Current() into g_progressRecord and do
// nothing where a slot or flag is already set, so a rule can run again and again with its
// condition still true. Timers and earlier readings live in the one g_award. Until
// ResetAwardChecks has run, Current() is null and nothing is stored or given.
AwardChecker AwardCheckerTable[CARTRIDGE_COUNT] = {};

const char* const GameplayModeTitleTable[GAMEPLAY_MODE_COUNT] = {
    "\"Classic Gameplay Mode.\"",     "\"Cube Gameplay Mode.\"",
    "\"Ricochet Gameplay Mode.\"",    "\"Whirl Gameplay Mode.\"",
    "\"Bungee Gameplay Mode.\"",      "\"Tilt-O-Vision Gameplay Mode.\"",
    "\"Motion-Blur Gameplay Mode.\"", "\"Breathing Gameplay Mode.\"",
    "\"Warped Gameplay Mode.\"",      "\"Distortion Gameplay Mode.\"",
    "\"Starfield Gameplay Mode.\"",   "\"Hyperspace Gameplay Mode.\"",
    "\"V-Hold Gameplay Mode.\"",      "\"Multi-Screen Gameplay Mode.\"",
    "\"Disco Gameplay Mode.\"",       "\"Cloud-Cover Gameplay Mode.\"",
};

namespace
{

// One instance: the rules of different cartridges never run together.
struct AwardState
{
    // Summed by the timed rules themselves, one frame time per run; it stands still for a
    // cartridge whose rule does not add to it.
    f32 elapsedSeconds = 0.0f;
    i32 words[3] = {};
    // -1 means none yet; Current() then returns null, which turns the giving functions into
    // no-ops.
    i32 cartridge = -1;
    // ResetAwardChecks leaves this alone, since Rule15 counts across those calls.
    i32 resetCounter = 0;
    const char* message = nullptr;
} g_award;

struct DigitMapEntry
{
    u8 value;
    u8 digit;
};
// Digit d from 1 to 9 is the value 8 * d, so 72 is 9; the digit 0 has three values: 0, 88 and 128.
constexpr DigitMapEntry kDigitMap[] = {{0, 0},  {88, 0}, {128, 0}, {8, 1},  {16, 2}, {24, 3},
                                       {32, 4}, {40, 5}, {48, 6},  {56, 7}, {64, 8}, {72, 9}};

// The range check here is what lets callers index other tables by g_award.cartridge once they hold
// a non-null result.
CartridgeProgress* Current()
{
    if (g_award.cartridge < 0 || g_award.cartridge >= CARTRIDGE_COUNT)
        return nullptr;
    return &g_progressRecord.cartridges[g_award.cartridge];
}

void PlayAwardSample(i32 index)
{
    if (g_soundSystem != nullptr)
        g_soundSystem->PlaySongSample(index);
}

// Without an engine no time passes, so the timed rules stand still.
f32 FrameSeconds()
{
    return g_engineCore != nullptr ? g_engineCore->GetFrameTime() : 0.0f;
}

i32 B(i32 n)
{
    return ReadRamBcd(n);
}

// Three BCD bytes as one six-digit number, the first the most significant.
i32 Score3(i32 high, i32 middle, i32 low)
{
    // Readings of 1, 23 and 45 give (1 * 100 + 23) * 100 + 45 = 12345.
    return (B(high) * 100 + B(middle)) * 100 + B(low);
}

// Stores the value even when it is lower than the one held, and marks the record unsaved each
// time. The rules that use it pass a time, where a greater value is not a better one.
void BestScoreEveryRun(i32 value)
{
    if (CartridgeProgress* c = Current())
    {
        c->bestScore = value;
        g_progressRecord.saved = 0;
    }
}

void C1()
{
    AwardCommercial(1, 1);
}

void EmptyRule() {}

void Rule0()
{
    // The most significant byte is at the highest address here; other rules run upwards or skip
    // addresses, so the argument order matters.
    const i32 s = Score3(35, 34, 33);
    BestScoreIfGreater(s);
    if (s >= 30000)
        UnlockGameplayMode(14);
}

void Rule1()
{
    const i32 g = B(0);
    // The first byte counts 60 of the second, and that sum is scaled by 100 for the third: 0, 33
    // and 30 give 3330, which just meets the first limit.
    const i32 t = (B(53) * 60 + B(54)) * 100 + B(55);
    const i32 e = B(83);
    BestScoreEveryRun(t);
    if (g == 0 && e == 0 && t <= 3330)
        C1();
    else if (g == 2 && e == 0 && t <= 5400)
        AwardPatch(4, 1);
}

void Rule2()
{
    const i32 g = B(0);
    const i32 s = Score3(11, 10, 9);
    BestScoreIfGreater(s);
    if (g >= 8 && s >= 2500)
        AwardPatch(1, 1);
}

void Rule4()
{
    if (B(18) > 80)
        C1();
}

void Rule7()
{
    const i32 s = Score3(108, 110, 111);
    BestScoreIfGreater(s);
    // The tests are independent, so a first reading of 8000 gives all three awards in one run; the
    // message left is then the patch's, being the last given.
    if (s >= 4000)
        UnlockGameplayMode(6);
    if (s >= 6000)
        C1();
    if (s >= 8000)
        AwardPatch(2, 1);
}

void Rule10()
{
    const i32 s = Score3(90, 91, 92);
    BestScoreIfGreater(s);
    if (s >= 25000)
        UnlockGameplayMode(4);
    if (s >= 17500)
        AwardPatch(27, 1);
}

void Rule11()
{
    const i32 g = B(2);
    // The leading digits are the difference of two bytes: 5 and 3, then 23 and 45, give (2 * 100 +
    // 23) * 100 + 45 = 22345.
    const i32 s = ((B(31) - B(30)) * 100 + B(23)) * 100 + B(24);
    // Leaves before the best score is touched, so neither this one reading nor another value of g
    // can be recorded.
    if (s == 11110 || g != 0)
        return;
    BestScoreIfGreater(s);
    if (s >= 8000)
        AwardPatch(5, 1);
    if (s >= 8500)
        AwardPatch(7, 2);
    if (s >= 9000)
        AwardPatch(6, 3);
}

void Rule13()
{
    const i32 s = Score3(38, 37, 36);
    BestScoreIfGreater(s);
    if (s >= 10000)
        UnlockGameplayMode(8);
    if (s >= 15000)
        AwardPatch(8, 1);
    if (s >= 25000)
        AwardPatch(20, 2);
}

// Counts Game Resets since the cartridge was started: the first run after a reset sees the
// elapsed seconds still at 0.
void Rule15()
{
    BestScoreIfGreater(B(54) * 100 + B(53));
    if (g_award.elapsedSeconds == 0.0f)
        ++g_award.resetCounter;
    // The count stays at 10 until the next reset, so this holds on every run in between; the
    // filled slot keeps the patch from being given twice.
    if (g_award.resetCounter == 10)
        AwardPatch(42, 1);
    if (g_award.resetCounter == 20)
        AwardPatch(21, 2);
    // Added last: the test for 0 above must see the value that ResetAwardChecks left.
    g_award.elapsedSeconds += FrameSeconds();
}

void Rule16()
{
    const i32 s = Score3(42, 41, 40);
    BestScoreIfGreater(s);
    if (s >= 2500)
        AwardPatch(22, 1);
}

void Rule18()
{
    if (B(0) == 0 && B(61) == 99)
        UnlockGameplayMode(9);
}

void Rule19()
{
    const i32 g = B(0);
    const i32 a = B(103);
    const i32 b = B(104);
    // Either reading can earn the awards below, but only a is kept as the best score.
    BestScoreIfGreater(a);
    if (g == 0 && (a >= 30 || b >= 30))
        C1();
    else if ((g == 2 || g == 6) && (a >= 10 || b >= 10))
        AwardPatch(24, 1);
}

void Rule21()
{
    const i32 s = Score3(72, 73, 74);
    BestScoreIfGreater(s);
    if (s >= 4000)
        UnlockGameplayMode(12);
    if (s >= 12000)
        AwardPatch(23, 1);
}

// Awards only once the clock has stopped: the same non-zero time two runs running.
void Rule23()
{
    const i32 g = B(0);
    const i32 t = Score3(107, 108, 109);
    // Compared before words[0] is overwritten below. Readings of 4000, 4100 and 4100 count as
    // stopped on the third run.
    const bool stopped = t == g_award.words[0] && t != 0;
    g_award.words[1] = g_award.words[0];
    g_award.words[0] = t;
    if (!stopped)
        return;
    if (g == 0)
    {
        // A stopped time of 34000 passes both limits and gives the commercial and the patch
        // together.
        if (t <= 45000)
            C1();
        if (t <= 35000)
            AwardPatch(25, 1);
    }
    else if ((g == 1 && t <= 100000) || (g == 2 && t <= 130000) || (g == 3 && t <= 230000))
        AwardPatch(25, 1);
}

void Rule24()
{
    const i32 s = Score3(55, 56, 57);
    BestScoreIfGreater(s);
    if (s >= 75000)
        AwardPatch(9, 1);
}

void Rule25()
{
    if (B(0) != 0)
        return;
    const i32 t = B(6) * 60 + B(7);
    const i32 a = B(10);
    const i32 b = B(11);
    // At t == 0 a lead of a over b is enough; otherwise t must be at least 121, for example bytes
    // 2 and 1, with a at 4 or more.
    if (t == 0)
    {
        if (a > b)
            AwardPatch(3, 1);
    }
    else if (t > 120 && a >= 4)
        C1();
}

void Rule26()
{
    const i32 s = Score3(44, 42, 40);
    BestScoreIfGreater(s);
    if (s >= 10000)
        C1();
}

void Rule27()
{
    const i32 s = B(36) * 100 + B(37);
    BestScoreIfGreater(s);
    if (s >= 150)
        C1();
    if (s >= 200)
        AwardPatch(10, 1);
}

void Rule28()
{
    const i32 s = Score3(26, 27, 28);
    BestScoreIfGreater(s);
    if (s >= 10000)
        AwardPatch(26, 1);
}

void Rule29()
{
    const i32 s = Score3(108, 109, 110);
    BestScoreIfGreater(s);
    // These are bands, not rising thresholds: a first reading of 250000 gives only the commercial,
    // while a score that climbs through the bands collects all three.
    if (s >= 10000 && s < 100000)
        AwardPatch(11, 1);
    if (s >= 100000 && s < 200000)
        AwardPatch(41, 2);
    if (s >= 200000)
        C1();
}

// A reading far above the best is taken for garbage: not stored, still tested. The best comes
// from a saved file and may be any value, so the distance is taken in 64 bits.
void Rule30()
{
    const i32 s = ((B(90) * 100 + B(91)) * 100 + B(92)) * 100 + B(93);
    // With a best of 2000, a reading of 11999 is stored and 12000 is not.
    if (const CartridgeProgress* c = Current();
        c != nullptr && static_cast<i64>(s) - c->bestScore < 10000)
        BestScoreIfGreater(s);
    // The upper limit stands in for the distance check above, which guards only the best score and
    // not the awards.
    if (s >= 5000 && s < 1000000)
        UnlockGameplayMode(10);
    if (s >= 15000 && s < 1000000)
        C1();
    if (s >= 45000 && s < 1000000)
        AwardPatch(18, 1);
}

void Rule31()
{
    const i32 s = Score3(17, 15, 13);
    BestScoreIfGreater(s);
    if (s >= 1000)
        UnlockGameplayMode(11);
}

void Rule32()
{
    const i32 g = B(0);
    const i32 s = Score3(88, 86, 84);
    BestScoreIfGreater(s);
    if (g == 0 && s >= 5000)
        AwardPatch(12, 1);
}

void Rule34()
{
    const i32 s = Score3(85, 86, 87);
    BestScoreIfGreater(s);
    if (s >= 12000)
        C1();
    if (s >= 20000)
        AwardPatch(32, 1);
}

void Rule35()
{
    const i32 s = Score3(71, 72, 73);
    BestScoreIfGreater(s);
    if (s == 111110)
        return;
    if (s >= 25000)
        C1();
    if (s >= 45000)
        UnlockGameplayMode(1);
    if (s >= 99000)
        AwardPatch(30, 1);
}

void Rule36()
{
    const i32 s = Score3(56, 57, 58);
    BestScoreIfGreater(s);
    if (s >= 7500)
        UnlockGameplayMode(3);
    if (s >= 10000)
        AwardPatch(28, 1);
}

void Rule37()
{
    const i32 s = Score3(89, 90, 91);
    BestScoreIfGreater(s);
    if (s != 1121101 && s >= 15000)
        AwardPatch(33, 1);
}

void Rule38()
{
    const i32 t = B(67) * 60 + B(69);
    if (t > 0 && B(0) == 2)
        AwardPatch(13, 1);
}

void Rule41()
{
    i32 s = 0;
    // Six single digits at every second address, most significant first. Bytes 0, 0, 32, 88, 88,
    // 88 map to 0, 0, 4, 0, 0, 0 and give 4000.
    for (i32 n = 77; n <= 87; n += 2)
        s = s * 10 + MapRamValue(n);
    BestScoreIfGreater(s);
    if (s >= 4000)
        UnlockGameplayMode(15);
    if (s >= 8000)
        C1();
    if (s >= 12000)
        AwardPatch(34, 1);
}

void Rule42()
{
    const i32 s = Score3(14, 16, 18);
    BestScoreIfGreater(s);
    if (s >= 16000)
        UnlockGameplayMode(2);
}

void Rule43()
{
    // These bytes are plain binary, not BCD, and byte 54 counts twelves: 3 and 1 give 37, 4 and 0
    // give 48, the two limits below.
    const i32 s = ReadRam(54) * 12 + ReadRam(53);
    BestScoreIfGreater(s);
    if (s >= 37)
        UnlockGameplayMode(7);
    if (s >= 48)
        AwardPatch(19, 1);
}

void Rule44()
{
    const i32 s = Score3(58, 57, 56);
    BestScoreIfGreater(s);
    if (s >= 35000)
        AwardPatch(35, 1);
}

void Rule46()
{
    const i32 g = B(12);
    const i32 t = (B(104) * 60 + B(105)) * 100 + B(106);
    const i32 e = B(107);
    // Keeps this one reading out of the best score; the tests below need no such guard, as it is
    // above both their limits.
    if (t != 11110)
        BestScoreEveryRun(t);
    if (g == 2 && e == 0 && t <= 3200)
        AwardPatch(31, 1);
    else if (g == 0 && e == 0 && t <= 3500)
        C1();
}

void Rule47()
{
    const i32 a = B(25);
    const i32 b = B(83);
    const i32 t = B(30) * 60 + B(38);
    BestScoreEveryRun(t);
    if (a == 0 && b == 0 && t <= 37)
        AwardPatch(36, 1);
}

void Rule48()
{
    const i32 v = B(4);
    if (v == 1)
        AwardPatch(15, 1);
    if (v == 3)
        AwardPatch(29, 2);
}

void Rule49()
{
    // Time alone earns these awards; no RAM is read, and the sum starts again only with
    // ResetAwardChecks.
    g_award.elapsedSeconds += FrameSeconds();
    if (g_award.elapsedSeconds >= 180.0f)
        UnlockGameplayMode(5);
    if (g_award.elapsedSeconds >= 300.0f)
        AwardPatch(16, 1);
}

void Rule51()
{
    const i32 s = B(60) * 100 + B(56);
    BestScoreIfGreater(s);
    if (s >= 1400)
        UnlockGameplayMode(13);
    if (s >= 1000)
        C1();
    if (s >= 1500)
        AwardPatch(14, 1);
}

void Rule52()
{
    const i32 g = B(0);
    // The seconds run on whatever B(0) reads, so a change of g does not restart them. Each g from
    // 0 to 3 fills its own patch level, so all four patches can be held together.
    g_award.elapsedSeconds += FrameSeconds();
    const f32 elapsed = g_award.elapsedSeconds;
    if (g == 0)
    {
        if (elapsed >= 120.0f)
            C1();
        if (elapsed >= 300.0f)
            AwardPatch(37, 1);
    }
    else if (g == 1 && elapsed >= 300.0f)
        AwardPatch(40, 2);
    else if (g == 2 && elapsed >= 180.0f)
        AwardPatch(38, 3);
    else if (g == 3 && elapsed >= 220.0f)
        AwardPatch(39, 4);
}

void Rule53()
{
    if (B(0) == 0 && B(71) == 6 && B(72) < 6)
    {
        // Given before the commercial, whose message therefore replaces the patch's when both are
        // new.
        AwardPatch(17, 1);
        C1();
    }
}

// Ties a rule to its table index; a new rule needs a row in kRules, or its cartridge keeps
// EmptyRule. The index must be below CARTRIDGE_COUNT, as the fill does not check it.
struct RuleRow
{
    i32 cartridge;
    AwardChecker rule;
};
constexpr RuleRow kRules[] = {
    {0, Rule0},   {1, Rule1},   {2, Rule2},   {4, Rule4},   {7, Rule7},   {10, Rule10},
    {11, Rule11}, {13, Rule13}, {15, Rule15}, {16, Rule16}, {18, Rule18}, {19, Rule19},
    {21, Rule21}, {23, Rule23}, {24, Rule24}, {25, Rule25}, {26, Rule26}, {27, Rule27},
    {28, Rule28}, {29, Rule29}, {30, Rule30}, {31, Rule31}, {32, Rule32}, {34, Rule34},
    {35, Rule35}, {36, Rule36}, {37, Rule37}, {38, Rule38}, {41, Rule41}, {42, Rule42},
    {43, Rule43}, {44, Rule44}, {46, Rule46}, {47, Rule47}, {48, Rule48}, {49, Rule49},
    {51, Rule51}, {52, Rule52}, {53, Rule53},
};

// Cartridge 17 is not on the rack, so it can never be started.
constexpr i32 kOffRack = 17;

} // namespace

// Defaults go in first and the rows then overwrite them, so the order of the loops matters.
// EmptyRule lets a caller run the checker of a cartridge without awards like any other; only the
// kOffRack entry is null.
void FillAwardCheckerTable()
{
    for (i32 i = 0; i < CARTRIDGE_COUNT; ++i)
        AwardCheckerTable[i] = i == kOffRack ? nullptr : EmptyRule;
    for (const RuleRow& row : kRules)
        AwardCheckerTable[row.cartridge] = row.rule;
}

// Call it before a cartridge's rule runs, so that no time or reading of the previous one counts.
// The message and the reset counter are kept and have their own clearing functions.
void ResetAwardChecks(i32 cartridge)
{
    g_award.elapsedSeconds = 0.0f;
    for (i32& w : g_award.words)
        w = 0;
    g_award.cartridge = cartridge;
}

void ResetAwardCounter()
{
    g_award.resetCounter = 0;
}

void ClearAwardMessage()
{
    g_award.message = nullptr;
}

const char* GetAwardMessage()
{
    return g_award.message;
}

u8 ReadRam(i32 n)
{
    // The mask keeps the index within 0 to 127, so 128 reads byte 0 again.
    return RiotRam[n & 127];
}

i32 ReadRamBcd(i32 n)
{
    return BcdToInt(ReadRam(n));
}

i32 MapRamValue(i32 n)
{
    const u8 value = ReadRam(n);
    for (const DigitMapEntry& e : kDigitMap)
        if (e.value == value)
            return e.digit;
    return value;
}

// Level 1 to 4 picks the slot, which holds the patch number itself. Since 0 marks an empty slot,
// patch 0 is refused. The first patch in a slot stays, even if a later call brings another number.
void AwardPatch(i32 patchId, i32 level)
{
    CartridgeProgress* c = Current();
    if (c == nullptr || level < 1 || level > 4 || patchId < 1 || patchId >= PATCH_TITLE_COUNT)
        return;
    u8& slot = c->patch[level - 1];
    if (slot != 0)
        return;
    slot = static_cast<u8>(patchId);
    g_award.message = PatchTitleTable[patchId];
    g_progressRecord.saved = 0;
    PlayAwardSample(AWARD_SAMPLE_PATCH);
}

// The value must not be 0: the slot would still look empty, and each run would give the award and
// play its sample again.
void AwardCommercial(u8 value, i32 slot)
{
    CartridgeProgress* c = Current();
    if (c == nullptr || slot < 1 || slot > 2 || c->commercial[slot - 1] != 0)
        return;
    c->commercial[slot - 1] = value;
    g_award.message = CommercialTitleTable[g_award.cartridge][slot - 1];
    g_progressRecord.saved = 0;
    PlayAwardSample(AWARD_SAMPLE_COMMERCIAL);
}

// The flag belongs to the whole record, not to one cartridge: a mode unlocked by any cartridge is
// not given again by another.
void UnlockGameplayMode(i32 mode)
{
    CartridgeProgress* c = Current();
    if (c == nullptr || mode < 0 || mode >= GAMEPLAY_MODE_COUNT ||
        g_progressRecord.modeUnlocked[mode] != 0)
        return;
    g_progressRecord.modeUnlocked[mode] = 1;
    g_award.message = GameplayModeTitleTable[mode];
    // Noted only by the cartridge that unlocked the mode; a second mode from the same cartridge
    // would overwrite the first.
    c->modeUnlocked = static_cast<u8>(mode);
    g_progressRecord.saved = 0;
    PlayAwardSample(AWARD_SAMPLE_MODE);
}

// An equal value changes nothing, so a score that stands still does not mark the record unsaved on
// each run.
void BestScoreIfGreater(i32 value)
{
    CartridgeProgress* c = Current();
    if (c != nullptr && value > c->bestScore)
    {
        c->bestScore = value;
        g_progressRecord.saved = 0;
    }
}
