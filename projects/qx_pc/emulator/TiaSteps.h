// Columns of a scan line eight at a time in one 64-bit word or sixteen in a vector: the
// background and playfield of a stretch of columns, then the objects over it with their colours
// and collision latches.
#pragma once

#include "TiaTables.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace tiadraw
{
static_assert(std::endian::native == std::endian::little,
              "eight-column words keep the leftmost column in their lowest byte");

constexpr u64 kEveryByte = 0x0101010101010101ull;
inline u64 Columns8(const u8* p)
{
    u64 w;
    std::memcpy(&w, p, sizeof(w));
    return w;
}

// Byte masks of two playfield cells (eight columns) by their two bits: 0xFF where set.
constexpr u64 kCellPairs[4] = {0, 0x00000000FFFFFFFFull, 0xFFFFFFFF00000000ull, ~0ull};

// What a stretch of pixels is drawn from, gathered once for all its steps.
struct Stretch
{
    u8* line; // column 0 of the line being drawn
    u64 cells;
    u64 background;
    u64 playfield[2]; // by half line
    const u8* p0;
    const u8* p1;
    const u8* m0;
    const u8* m1;
    const u8* bl;
    u64 m0Mask, m1Mask, blMask;
    u64 g0, g1;
    u64 player0Colour, player1Colour;
    const u8* colours;
    const u8* priority[2];
    const u16* collisions;
    u32 objectSteps; // bit k: the step from column 8k may show an object
};

// Bit 7 of each byte that is not 0.
inline u64 NonZeroBytes(u64 w)
{
    return (((w & ~(kEveryByte * 0x80)) + kEveryByte * 0x7F) | w) & (kEveryByte * 0x80);
}

// The objects over the playfield in the step from column x, within the valid bytes of v, by
// the priorities of the mode; Others tells whether a missile or the ball may show.
template <bool Others>
[[gnu::always_inline]] inline u64 ComposeStep(const Stretch& s, u32 x, u64 valid, u64 v,
                                              u16& collisions)
{
    const u32 half = x >= 80 ? 1 : 0;
    const u64 pfMask = kCellPairs[(s.cells >> (x >> 2)) & 3];
    const u64 player0 = Columns8(s.p0 + x) & s.g0;
    const u64 player1 = Columns8(s.p1 + x) & s.g1;
    u64 missile0 = 0, missile1 = 0, ball = 0;
    if constexpr (Others)
    {
        missile0 = Columns8(s.m0 + x) & s.m0Mask;
        missile1 = Columns8(s.m1 + x) & s.m1Mask;
        ball = Columns8(s.bl + x) & s.blMask;
    }
    const u64 objects = ball | missile0 | missile1 | player0 | player1;
    if ((objects & valid) == 0)
        return v;
    // Bit 7 of a byte: its column holds an object pixel.
    u64 flags = NonZeroBytes(objects) & valid;
    // The object bits of each column, one byte each.
    const u64 bits = (pfMask & (kEveryByte * TIA::kPF)) | ball | missile0 | missile1 |
                     (NonZeroBytes(player1) >> 5) | (NonZeroBytes(player0) >> 7);
    // Straight from one object column to the next by the trailing zeros.
    for (; flags != 0; flags &= flags - 1)
    {
        const u32 j = static_cast<u32>(std::countr_zero(flags)) >> 3;
        const u32 b = static_cast<u8>(bits >> (8 * j));
        collisions |= s.collisions[b];
        const u64 colour = s.colours[s.priority[half][b]];
        v = (v & ~(0xFFull << (8 * j))) | (colour << (8 * j));
    }
    return v;
}

// The bounds of the eight-column steps over columns [column, end), from the multiple of 8 at or
// before the first column, so that a step lies in one half line and covers two playfield
// cells, and the bytes of the end steps inside the stretch.
struct StepRange
{
    u32 firstStep, lastStep;
    u64 headValid, tailValid;

    StepRange(u32 column, u32 end)
        : firstStep(column & ~(kStepColumns - 1)), lastStep((end - 1) & ~(kStepColumns - 1)),
          headValid(~0ull << (8 * (column - firstStep))),
          tailValid(~0ull >> (8 * (lastStep + kStepColumns - end)))
    {
    }
};

// Sixteen columns at a time for the background and playfield: four cells.
constexpr u32 kGroupColumns = 16;
using Columns16 = u64 __attribute__((vector_size(kGroupColumns)));
// A group reaches at most kGroupColumns - 1 bytes before and after its stretch.
static_assert(TIA::kBufferPad >= kGroupColumns - 1);
static_assert(80 % kGroupColumns == 0, "a half line is a whole number of groups");

inline Columns16 Load16(const u8* p)
{
    Columns16 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void Store16(u8* p, Columns16 v)
{
    std::memcpy(p, &v, sizeof(v));
}

// Byte masks of four cells (sixteen columns) by their four bits, and of the columns of a group
// from each of its columns on (all 0 from column 16).
struct GroupMasks
{
    Columns16 cells[16];
    Columns16 from[kGroupColumns + 1];

    constexpr GroupMasks() : cells{}, from{}
    {
        for (u32 c = 0; c < 16; ++c)
            cells[c] = Columns16{kCellPairs[c & 3], kCellPairs[c >> 2]};
        for (u32 j = 0; j <= kGroupColumns; ++j)
            from[j] = Columns16{j >= 8 ? 0 : ~0ull << (8 * j), j >= 16  ? 0
                                                               : j <= 8 ? ~0ull
                                                                        : ~0ull << (8 * (j - 8))};
    }
};
inline constexpr GroupMasks kGroupMasks;

// The background and playfield of columns [a, b) with the colour words of s, for a < b: whole
// groups are written, the columns of a group outside the stretch are left as they are.
[[gnu::always_inline]] inline void FillPlayfield(const Stretch& s, u32 a, u32 b)
{
    u8* const line = s.line;
    const Columns16 background = {s.background, s.background};
    // Background xor playfield colour by half line.
    const Columns16 diff[2] = {background ^ s.playfield[0], background ^ s.playfield[1]};
    auto colours = [&](u32 x, u64 cells)
    { return background ^ (diff[x >= 80 ? 1 : 0] & kGroupMasks.cells[cells & 15]); };
    auto blend = [&](u32 x, u32 from, u32 to)
    {
        const Columns16 mask = kGroupMasks.from[from - x] & ~kGroupMasks.from[to - x];
        const Columns16 v = Load16(line + x);
        Store16(line + x, (v & ~mask) | (colours(x, s.cells >> (x >> 2)) & mask));
    };
    u32 x = a & ~(kGroupColumns - 1);
    if (x != a || b < x + kGroupColumns)
    {
        blend(x, a, std::min(b, x + kGroupColumns));
        x += kGroupColumns;
    }
    // Whole groups by half line, the cells of each as the byte offset of their mask.
    const u8* const masks = reinterpret_cast<const u8*>(kGroupMasks.cells);
    static_assert(sizeof(Columns16) == 16);
    auto group = [&](u32 at, const Columns16& d, u64 offset)
    {
        Columns16 mask;
        std::memcpy(&mask, masks + (offset & 0xF0), sizeof(mask));
        Store16(line + at, background ^ (d & mask));
    };
    while (x + kGroupColumns <= b)
    {
        const u32 half = x >= 80 ? 1 : 0;
        const u32 stop = half == 0 ? std::min(b, 80u) : b;
        const Columns16 d = diff[half];
        u64 offsets = (s.cells >> (x >> 2)) << 4;
        for (; x + 2 * kGroupColumns <= stop; x += 2 * kGroupColumns, offsets >>= 8)
        {
            group(x, d, offsets);
            group(x + kGroupColumns, d, offsets >> 4);
        }
        if (x + kGroupColumns <= stop)
        {
            group(x, d, offsets);
            x += kGroupColumns;
        }
    }
    if (x < b)
        blend(x, x, b);
}

// A pattern row is read sixteen columns at a time from any group of the line.
static_assert(kPatternRow >= 160 + (159 & ~(kGroupColumns - 1)) + kGroupColumns);

// What the players of one state are drawn with sixteen columns at a time: their graphics bytes
// and colours in every column.
struct PlayerColumns
{
    Columns16 g0, g1, colour0, colour1;

    PlayerColumns(u64 graphics0, u64 graphics1, u64 player0Colour, u64 player1Colour)
        : g0{graphics0, graphics0}, g1{graphics1, graphics1}, colour0{player0Colour, player0Colour},
          colour1{player1Colour, player1Colour}
    {
    }
};

// The latches of the pairs of the players and the playfield, from the collision table.
constexpr u16 kPlayersLatch = kTables.collision[TIA::kP0 | TIA::kP1];
constexpr u16 kPlayerPlayfieldLatches =
    kTables.collision[TIA::kP0 | TIA::kPF] | kTables.collision[TIA::kP1 | TIA::kPF];

// The players alone over the playfield in the group from column x, within the valid columns of
// v: player 0 over player 1 over the playfield. clear holds the latches of the three pairs still
// looked for (a subset of kPlayersLatch and kPlayerPlayfieldLatches); those found leave it.
[[gnu::always_inline]] inline Columns16 ComposePlayers(const PlayerColumns& p, const u8* row0,
                                                       const u8* row1, u64 cells, u32 x,
                                                       Columns16 valid, Columns16 v, u16& clear)
{
    using Bytes16 = u8 __attribute__((vector_size(kGroupColumns)));
    constexpr u16 kPlayer0Playfield = kTables.collision[TIA::kP0 | TIA::kPF];
    constexpr u16 kPlayer1Playfield = kTables.collision[TIA::kP1 | TIA::kPF];
    // The valid columns where a player's row meets a set bit of its graphics.
    auto shows = [&](const u8* row, const Columns16& graphics)
    {
        return valid & ~reinterpret_cast<Columns16>(
                           reinterpret_cast<Bytes16>(Load16(row + x) & graphics) == 0);
    };
    const Columns16 mask0 = shows(row0, p.g0);
    const Columns16 mask1 = shows(row1, p.g1);
    // Latches once set stay set: only the pairs still clear are looked for.
    if (clear != 0)
    {
        auto any = [](Columns16 w) { return (w[0] | w[1]) != 0; };
        u16 found = 0;
        if ((clear & kPlayersLatch) != 0 && any(mask0 & mask1))
            found |= kPlayersLatch;
        if ((clear & (kPlayer0Playfield | kPlayer1Playfield)) != 0)
        {
            const Columns16 onPlayfield = kGroupMasks.cells[(cells >> (x >> 2)) & 15];
            if ((clear & kPlayer0Playfield) != 0 && any(mask0 & onPlayfield))
                found |= kPlayer0Playfield;
            if ((clear & kPlayer1Playfield) != 0 && any(mask1 & onPlayfield))
                found |= kPlayer1Playfield;
        }
        clear = static_cast<u16>(clear & ~found);
    }
    v = (v & ~mask1) | (p.colour1 & mask1);
    return (v & ~mask0) | (p.colour0 & mask0);
}

// Bit 2j of the groups from steps (bit k: the step from column 8k): group j may show an object.
inline u32 GroupsOfSteps(u32 steps)
{
    return (steps | (steps >> 1)) & 0x55555u;
}

// The players alone over the drawn playfield of columns [column, end), sixteen columns at a
// time in the groups where one may show (no missile or ball, no score or priority mode).
// Returns the collision latches.
[[gnu::always_inline]] inline u16 DrawPlayerGroups(const Stretch& s, u32 column, u32 end,
                                                   u16 collisions)
{
    const u32 firstGroup = column & ~(kGroupColumns - 1);
    const u32 lastGroup = (end - 1) & ~(kGroupColumns - 1);
    const Columns16 headValid = kGroupMasks.from[column - firstGroup];
    const Columns16 tailValid = ~kGroupMasks.from[end - lastGroup];
    u32 groups = GroupsOfSteps(s.objectSteps & ((2u << (lastGroup / kStepColumns + 1)) - 1) &
                               ~((1u << (firstGroup / kStepColumns)) - 1));
    const PlayerColumns p(s.g0, s.g1, s.player0Colour, s.player1Colour);
    u8* const line = s.line;
    const u16 lookedFor = static_cast<u16>(~collisions & (kPlayersLatch | kPlayerPlayfieldLatches));
    u16 clear = lookedFor;
    for (; groups != 0; groups &= groups - 1)
    {
        const u32 x = static_cast<u32>(std::countr_zero(groups)) * kStepColumns;
        Columns16 valid = ~Columns16{};
        if (x == firstGroup)
            valid &= headValid;
        if (x == lastGroup)
            valid &= tailValid;
        Store16(line + x,
                ComposePlayers(p, s.p0, s.p1, s.cells, x, valid, Load16(line + x), clear));
    }
    return static_cast<u16>(collisions | (lookedFor & ~clear));
}

// The column of the end mark after a log's last run: past every column.
constexpr u8 kEndColumn = 0xFF;
static_assert(kEndColumn >= 160 + kGroupColumns);

// The line's background and playfield sixteen columns at a time, in the runs of a line's log:
// the background and playfield colours (indices 0 and 1) of run k from its column on, the runs
// in column order and after the last a run from kEndColumn.
template <typename PlayfieldRun>
[[gnu::always_inline]] inline void FillRunsLine(u8* line, u64 cells, const PlayfieldRun* run)
{
    // Each group from the colours of the run it starts in, the columns of each later run
    // starting inside it laid over.
    u32 next = run[1].column;
    Columns16 background{}, diff{};
    auto colours = [&]
    {
        const u64 b = run->colours[0] * kEveryByte;
        background = Columns16{b, b};
        diff = background ^ (run->colours[1] * kEveryByte);
    };
    auto advance = [&]
    {
        ++run;
        next = run[1].column;
        colours();
    };
    colours();
    u64 c = cells;
    // Every group in a straight line; a run starting inside a group is laid over it.
#pragma GCC unroll 10
    for (u32 x = 0; x < 160; x += kGroupColumns, c >>= 4)
    {
        Columns16 v = background ^ (diff & kGroupMasks.cells[c & 15]);
        while (next < x + kGroupColumns)
        {
            assert(next >= x); // the runs in column order
            const Columns16 from = kGroupMasks.from[next - x];
            advance();
            v = (v & ~from) | ((background ^ (diff & kGroupMasks.cells[c & 15])) & from);
        }
        Store16(line + x, v);
    }
}

// The players alone (no missile or ball, no score or priority mode) over a line's drawn
// background and playfield sixteen columns at a time, in the runs of a line's log: the players'
// graphics and colours (indices 2 and 3) of run k from its column on, the runs in column order
// and after the last a run from kEndColumn. steps0 and steps1 hold the steps where player 0 and
// player 1 of any run may show. Returns the collision latches.
template <typename ObjectRun>
[[gnu::always_inline]] inline u16 DrawPlayersOverLine(u8* line, u64 cells, const ObjectRun* run,
                                                      const u8* row0, const u8* row1, u32 steps0,
                                                      u32 steps1, u16 collisions)
{
    // The players in the groups where one may show, each part of a group with its run's state.
    u32 groups = GroupsOfSteps(steps0 | steps1);
    if (groups == 0)
        return collisions;
    // Players in no common step never overlap.
    const u16 lookedFor = static_cast<u16>(
        ~collisions & (kPlayerPlayfieldLatches | ((steps0 & steps1) != 0 ? kPlayersLatch : 0)));
    u16 clear = lookedFor;
    u32 next = run[1].column;
    auto players = [&]
    {
        return PlayerColumns(run->shown[0] * kEveryByte, run->shown[1] * kEveryByte,
                             run->colours[2] * kEveryByte, run->colours[3] * kEveryByte);
    };
    PlayerColumns p = players();
    auto advance = [&]
    {
        ++run;
        next = run[1].column;
        p = players();
    };
    for (; groups != 0; groups &= groups - 1)
    {
        const u32 x = static_cast<u32>(std::countr_zero(groups)) * kStepColumns;
        while (next <= x)
            advance();
        Columns16 v = Load16(line + x);
        Columns16 valid = ~Columns16{};
        while (next < x + kGroupColumns)
        {
            assert(next > x); // the runs in column order
            const Columns16 from = kGroupMasks.from[next - x];
            v = ComposePlayers(p, row0, row1, cells, x, valid & ~from, v, clear);
            valid &= from;
            advance();
        }
        Store16(line + x, ComposePlayers(p, row0, row1, cells, x, valid, v, clear));
    }
    return static_cast<u16>(collisions | (lookedFor & ~clear));
}

// The objects over the drawn playfield of columns [column, end), in the steps that may show
// one. Others tells whether a missile or the ball may show; PlayersOnly: no missile or ball
// may, and the players are drawn over the playfield without the score colours. Returns the
// collision latches.
template <bool Others, bool PlayersOnly, bool WithPlayfield>
[[gnu::always_inline]] inline u16 DrawObjectSteps(const Stretch& s, u32 column, u32 end,
                                                  u16 collisions)
{
    if constexpr (WithPlayfield)
        FillPlayfield(s, column, end);
    if constexpr (PlayersOnly)
        return DrawPlayerGroups(s, column, end, collisions);
    const StepRange r(column, end);
    u8* const line = s.line;
    const u32 first = r.firstStep / kStepColumns;
    const u32 last = r.lastStep / kStepColumns;
    u32 steps = s.objectSteps & ((2u << last) - 1) & ~((1u << first) - 1);
    for (; steps != 0; steps &= steps - 1)
    {
        const u32 x = static_cast<u32>(std::countr_zero(steps)) * kStepColumns;
        u64 stepValid = ~0ull;
        if (x == r.firstStep)
            stepValid &= r.headValid;
        if (x == r.lastStep)
            stepValid &= r.tailValid;
        u64 v;
        std::memcpy(&v, line + x, sizeof(v));
        v = ComposeStep<Others>(s, x, stepValid, v, collisions);
        std::memcpy(line + x, &v, sizeof(v));
    }
    return collisions;
}

// The state the objects of a stretch are drawn with.
struct ObjectState
{
    const u8* const* rows; // by object, from column 0
    const u32* steps;      // by object
    u8 enabled;
    u8 shown[2];
};

// The objects of one state over [column, end) of a stretch (and its playfield first when
// WithPlayfield, else it is drawn); s holds the line, its cells, colours and priorities.
// Returns the collision latches. This copy is for the caller's own code.
template <bool WithPlayfield>
[[gnu::always_inline]] inline u16 DrawObjectsHere(Stretch& s, const ObjectState& o, u8 mode,
                                                  u32 column, u32 end, u16 collisions)
{
    // In the TIA's object order, which it checks at compile time.
    constexpr u32 kRowP0 = 0, kRowP1 = 1, kRowM0 = 2, kRowM1 = 3, kRowBL = 4;
    auto enabled = [&](u8 bit) { return (o.enabled & bit) ? ~0ull : 0; };
    // Only the objects that the chosen steps look at. A player is enabled exactly when its
    // shown graphics byte is not 0, so only the missiles and the ball need their enabled bits
    // as masks.
    s.collisions = kTables.collision;
    s.objectSteps = ((o.enabled & TIA::kP0) ? o.steps[kRowP0] : 0) |
                    ((o.enabled & TIA::kP1) ? o.steps[kRowP1] : 0) |
                    ((o.enabled & TIA::kM0) ? o.steps[kRowM0] : 0) |
                    ((o.enabled & TIA::kM1) ? o.steps[kRowM1] : 0) |
                    ((o.enabled & TIA::kBL) ? o.steps[kRowBL] : 0);
    s.p0 = o.rows[kRowP0];
    s.p1 = o.rows[kRowP1];
    s.g0 = o.shown[0] * kEveryByte;
    s.g1 = o.shown[1] * kEveryByte;
    if ((o.enabled & (TIA::kM0 | TIA::kM1 | TIA::kBL)) == 0)
    {
        if (mode == 0)
        {
            s.player0Colour = s.colours[2] * kEveryByte;
            s.player1Colour = s.colours[3] * kEveryByte;
            return DrawObjectSteps<false, true, WithPlayfield>(s, column, end, collisions);
        }
        return DrawObjectSteps<false, false, WithPlayfield>(s, column, end, collisions);
    }
    s.m0 = o.rows[kRowM0];
    s.m1 = o.rows[kRowM1];
    s.bl = o.rows[kRowBL];
    s.m0Mask = enabled(TIA::kM0) & (kEveryByte * TIA::kM0);
    s.m1Mask = enabled(TIA::kM1) & (kEveryByte * TIA::kM1);
    s.blMask = enabled(TIA::kBL) & (kEveryByte * TIA::kBL);
    return DrawObjectSteps<true, false, WithPlayfield>(s, column, end, collisions);
}

// The same as a function of its own.
template <bool WithPlayfield>
inline u16 DrawObjects(Stretch& s, const ObjectState& o, u8 mode, u32 column, u32 end,
                       u16 collisions)
{
    return DrawObjectsHere<WithPlayfield>(s, o, mode, column, end, collisions);
}

// A stretch of the line from column 0 at line, with the cells and the priorities of the mode.
inline Stretch LineStretch(u8* line, u64 cells, const u8 (&priority)[2][256], u8 mode)
{
    Stretch s;
    s.line = line;
    s.cells = cells;
    s.priority[0] = priority[0] + mode;
    s.priority[1] = priority[1] + mode;
    return s;
}

// Background and playfield colours of a stretch.
inline void SetPlayfieldColours(Stretch& s)
{
    s.background = s.colours[0] * kEveryByte;
    s.playfield[0] = s.colours[s.priority[0][TIA::kPF]] * kEveryByte;
    s.playfield[1] = s.colours[s.priority[1][TIA::kPF]] * kEveryByte;
}

// Draws the background and playfield of columns [column, end) (one colour when they look the
// same); the copy for the caller's own code, and a function.
[[gnu::always_inline]] inline void DrawPlayfieldHere(const Stretch& s, u32 column, u32 end)
{
    if (s.cells == 0 || (s.playfield[0] == s.background && s.playfield[1] == s.background))
        std::memset(s.line + column, s.colours[0], end - column);
    else
        FillPlayfield(s, column, end);
}
} // namespace tiadraw
