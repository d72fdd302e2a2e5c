// Video chip registers, object positioning and motion, pixel composition, the lazy scan-line
// walker and the frame loop.
#include "TIA.h"

#include "CartridgeProperties.h"
#include "Controller.h"
#include "Cpu6502.h"
#include "Machine.h"
#include "SoundOutput.h"
#include "SystemBus.h"
#include "TIAPalette.h"
#include "TiaRegister.h"
#include "TiaSteps.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

using namespace tiadraw;

namespace
{
constexpr i64 kVsyncIdle = INT64_MAX;
constexpr i64 kNothingDeferred = INT64_MIN;
constexpr i32 kLineClocks = 228;
constexpr i32 kBlankClocks = 68;
// The playfield registers' delay by the processor cycle within the line, and by the colour
// clock from the start of a line through the line after it.
constexpr u32 kPlayfieldDelay[4] = {4, 5, 2, 3};
constexpr std::array<u8, 2 * kLineClocks> kPlayfieldDelayAt = []
{
    std::array<u8, 2 * kLineClocks> delays{};
    for (u32 h = 0; h < 2 * kLineClocks; ++h)
        delays[h] = static_cast<u8>(kPlayfieldDelay[((h % kLineClocks) / 3) & 3]);
    return delays;
}();
// mColor's index of COLUP0, COLUP1, COLUPF and COLUBK.
constexpr u32 kColourIndex[4] = {2, 3, 1, 0};
// What a write of the drawing state changes, by register: the playfield cells, one colour (bit
// 1 << its index in mColor) or the objects' graphics and enabled set.
constexpr u8 kKindCells = 0x10;
constexpr u8 kKindObjects = 0x20;
constexpr std::array<u8, 32> kWriteKind = []
{
    std::array<u8, 32> kinds{};
    for (u32 r = COLUP0; r <= COLUBK; ++r)
        kinds[r] = static_cast<u8>(1u << kColourIndex[r - COLUP0]);
    kinds[PF0] = kinds[PF1] = kinds[PF2] = kKindCells;
    kinds[GRP0] = kinds[GRP1] = kinds[ENAM0] = kinds[ENAM1] = kinds[ENABL] = kKindObjects;
    return kinds;
}();

const Tables& SharedTables()
{
    return kTables;
}

// Position change of an HMOVE by the processor cycle of the write and the motion nibble.
struct MotionRow
{
    u8 last;
    i8 delta[16];
};
constexpr MotionRow kMotion[] = {
    {3, {0, -1, -2, -3, -4, -5, -6, -7, 8, 7, 6, 5, 4, 3, 2, 1}},
    {4, {0, -1, -2, -3, -4, -5, -6, -6, 8, 7, 6, 5, 4, 3, 2, 1}},
    {6, {0, -1, -2, -3, -4, -5, -5, -5, 8, 7, 6, 5, 4, 3, 2, 1}},
    {7, {0, -1, -2, -3, -4, -4, -4, -4, 8, 7, 6, 5, 4, 3, 2, 1}},
    {8, {0, -1, -2, -3, -3, -3, -3, -3, 8, 7, 6, 5, 4, 3, 2, 1}},
    {10, {0, -1, -2, -2, -2, -2, -2, -2, 8, 7, 6, 5, 4, 3, 2, 1}},
    {11, {0, -1, -1, -1, -1, -1, -1, -1, 8, 7, 6, 5, 4, 3, 2, 1}},
    {12, {0, 0, 0, 0, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}},
    {14, {1, 1, 1, 1, 1, 1, 1, 1, 8, 7, 6, 5, 4, 3, 2, 1}},
    {15, {2, 2, 2, 2, 2, 2, 2, 2, 8, 7, 6, 5, 4, 3, 2, 2}},
    {16, {3, 3, 3, 3, 3, 3, 3, 3, 8, 7, 6, 5, 4, 3, 3, 3}},
    {18, {4, 4, 4, 4, 4, 4, 4, 4, 8, 7, 6, 5, 4, 4, 4, 4}},
    {19, {5, 5, 5, 5, 5, 5, 5, 5, 8, 7, 6, 5, 5, 5, 5, 5}},
    {20, {6, 6, 6, 6, 6, 6, 6, 6, 8, 7, 6, 6, 6, 6, 6, 6}},
    {54, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {55, {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {56, {0, 0, 0, 0, 0, 0, -1, -2, 0, 0, 0, 0, 0, 0, 0, 0}},
    {58, {0, 0, 0, 0, 0, -1, -2, -3, 0, 0, 0, 0, 0, 0, 0, 0}},
    {59, {0, 0, 0, 0, -1, -2, -3, -4, 0, 0, 0, 0, 0, 0, 0, 0}},
    {60, {0, 0, 0, -1, -2, -3, -4, -5, 0, 0, 0, 0, 0, 0, 0, 0}},
    {62, {0, 0, -1, -2, -3, -4, -5, -6, 0, 0, 0, 0, 0, 0, 0, 0}},
    {63, {0, -1, -2, -3, -4, -5, -6, -7, 0, 0, 0, 0, 0, 0, 0, 0}},
    {64, {-1, -2, -3, -4, -5, -6, -7, -8, 0, 0, 0, 0, 0, 0, 0, 0}},
    {66, {-2, -3, -4, -5, -6, -7, -8, -9, 0, 0, 0, 0, 0, 0, 0, -1}},
    {67, {-3, -4, -5, -6, -7, -8, -9, -10, 0, 0, 0, 0, 0, 0, -1, -2}},
    {68, {-4, -5, -6, -7, -8, -9, -10, -11, 0, 0, 0, 0, 0, -1, -2, -3}},
    {70, {-5, -6, -7, -8, -9, -10, -11, -12, 0, 0, 0, 0, -1, -2, -3, -4}},
    {71, {-6, -7, -8, -9, -10, -11, -12, -13, 0, 0, 0, -1, -2, -3, -4, -5}},
    {72, {-7, -8, -9, -10, -11, -12, -13, -14, 0, 0, -1, -2, -3, -4, -5, -6}},
    {74, {-8, -9, -10, -11, -12, -13, -14, -15, 0, -1, -2, -3, -4, -5, -6, -7}},
    {75, {0, -1, -2, -3, -4, -5, -6, -7, 8, 7, 6, 5, 4, 3, 2, 1}},
};

i32 HmoveMotion(u32 cycle, u32 nibble)
{
    for (const MotionRow& row : kMotion)
        if (cycle <= row.last)
            return row.delta[nibble];
    return 0;
}

bool HmoveBlank(u32 cycle)
{
    return cycle <= 20 || cycle == 75;
}

// The 20 steps of a line.
constexpr u32 kAllSteps = (1u << (160 / kStepColumns)) - 1;

i32 Wrap160(i32 position)
{
    position %= 160;
    return position < 0 ? position + 160 : position;
}

// -1 when the new position lies in the 4 clocks before a copy starts, 1 while a copy is shown,
// 0 elsewhere.
i32 PlayerResetWhen(u32 mode, i32 oldPosition, i32 newPosition)
{
    const i32 width = mode == 5 ? 16 : mode == 7 ? 32 : 8;
    for (u32 c = 0; c < kCopies[mode].count; ++c)
    {
        const i32 rel = Wrap160(newPosition - oldPosition - kCopies[mode].start[c]);
        if (rel < 4)
            return -1;
        if (rel < 4 + width)
            return 1;
    }
    return 0;
}

// Decimal text to integer with the value kept inside [lo, hi].
i64 PropertyNumber(const std::string& text, i64 lo, i64 hi)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return std::clamp<i64>(value, lo, hi);
}

// Letters and digits, five rows of four columns from the top; bit 3 of a row is its left column.
u32 OverlayGlyph(char c)
{
    static constexpr u32 kLetters[26] = {
        0x69F99, 0xE9E9E, 0x78887, 0xE999E, 0xF8E8F, 0xF8E88, 0x78B97, 0x99F99, 0xE444E,
        0x11196, 0x9ACA9, 0x8888F, 0x9FF99, 0x9DDB9, 0x69996, 0xE9E88, 0x699B7, 0xE9EA9,
        0x7861E, 0xF4444, 0x99996, 0x99966, 0x99FF9, 0x99699, 0x99744, 0xF168F};
    static constexpr u32 kDigits[10] = {0x69996, 0x26227, 0x6924F, 0xE161E, 0x99F11,
                                        0xF8E1E, 0x68E96, 0xF1244, 0x69696, 0x69716};
    if (c >= 'A' && c <= 'Z')
        return kLetters[c - 'A'];
    if (c >= '0' && c <= '9')
        return kDigits[c - '0'];
    return 0;
}
} // namespace

TIA::TIA(Machine& machine, SoundOutput* sound) : mMachine(machine), mSound(sound)
{
    const Tables& tables = SharedTables();
    // The pixel loop works on whole steps and groups of columns: it reads and writes back as
    // they were up to fifteen bytes on either side of the pixels it draws.
    mBuffers[0].reset(new u8[kBufferPad + kBufferSize + kBufferPad]());
    mBuffers[1].reset(new u8[kBufferPad + kBufferSize + kBufferPad]());
    mCurrent = mBuffers[0].get() + kBufferPad;
    mPrevious = mBuffers[1].get() + kBufferPad;
    mDrawPosition = mCurrent;
    for (u32 half = 0; half < 2; ++half)
    {
        for (u32 b = 0; b < 256; ++b)
        {
            u8 index = 0;
            if (b & kPriority)
            {
                if (b & (kP1 | kM1))
                    index = 3;
                if (b & (kP0 | kM0))
                    index = 2;
                if (b & (kBL | kPF))
                    index = 1;
            }
            else
            {
                if (b & kBL)
                    index = 1;
                if (b & kPF)
                    index = (b & kScore) ? (half == 0 ? 2 : 3) : 1;
                if (b & (kP1 | kM1))
                    index = 3;
                if (b & (kP0 | kM0))
                    index = 2;
            }
            mPriority[half][b] = index;
        }
    }
    for (u32 object = 0; object < OBJ_COUNT; ++object)
        SetPattern(object, tables.zero);
    ClearRegisters();
}

TIA::~TIA() = default;

i64 TIA::Clock() const
{
    return static_cast<i64>(mBus->Cycles()) * 3;
}

u32 TIA::LineClock(i64 clock) const
{
    const i64 h = (clock - mFrameStartClock) % kLineClocks;
    return static_cast<u32>(h < 0 ? h + kLineClocks : h);
}

void TIA::MapPages(SystemBus* bus)
{
    mBus = bus;
    bus->ResetCycles();
    const u32 pageSize = 1u << bus->PageShift();
    for (u32 address = 0; address < 0x2000; address += pageSize)
    {
        if ((address & 0x1080) != 0)
            continue;
        PageAccess access;
        access.device = this;
        bus->SetPageAccess(static_cast<u16>(address >> bus->PageShift()), access);
    }
}

void TIA::RebaseCycles()
{
    const u32 cycles = mBus->Cycles();
    const i64 clocks = static_cast<i64>(cycles) * 3;
    mLastAudioWriteCycle -= cycles;
    mDumpReleaseCycle -= cycles;
    mFrameStartClock -= clocks;
    mFrameStartCycle = mFrameStartClock / 3;
    mDisplayStartClock -= clocks;
    mDisplayStopClock -= clocks;
    mLastDrawnClock -= clocks;
    mLastHmoveClock -= clocks;
    if (mDeferredClock != kNothingDeferred)
        mDeferredClock -= clocks;
    mLogClock -= clocks;
    UpdateLogWindow();
    // The idle mark is not a time: rebasing it would let a later VSYNC clear end a frame.
    if (mVsyncFinishClock != kVsyncIdle)
        mVsyncFinishClock -= clocks;
}

void TIA::ClearRegisters()
{
    const Tables& tables = SharedTables();
    mVsync = mVblank = 0;
    mNusiz[0] = mNusiz[1] = 0;
    std::memset(mColor, 0, sizeof(mColor));
    mCtrlpf = mModeBits = 0;
    UpdatePlayfieldColours();
    mRefp[0] = mRefp[1] = 0;
    mPlayfieldBits[0] = mPlayfieldBits[1] = mPlayfieldBits[2] = 0;
    mGrp[0] = mGrp[1] = mDelayedGrp[0] = mDelayedGrp[1] = 0;
    mEnam[0] = mEnam[1] = mEnabl = mDelayedEnabl = 0;
    std::memset(mMotion, 0, sizeof(mMotion));
    mVdelp[0] = mVdelp[1] = mVdelbl = 0;
    mResmp[0] = mResmp[1] = 0;
    std::memset(mPosition, 0, sizeof(mPosition));
    mShownGrp[0] = mShownGrp[1] = 0;
    mEnabled = 0;
    mCollisions = 0;
    mFirstCopySuppressed[0] = mFirstCopySuppressed[1] = 0;
    SetPattern(OBJ_P0, tables.player[0][0]);
    SetPattern(OBJ_P1, tables.player[0][0]);
    SetPattern(OBJ_M0, tables.missile[0][0]);
    SetPattern(OBJ_M1, tables.missile[0][0]);
    SetPattern(OBJ_BL, tables.ball[0]);
    mReflected = 0;
    UpdateShownCells();
    mDumpToGround = 0;
    mDumpReleaseCycle = 0;
    mLastHmoveClock = 0;
    mHmoveBlankPending = 0;
    mM0Stepping = 0;
    mM0Phase = 0;
}

void TIA::Reset()
{
    mLastAudioWriteCycle = 0;
    std::memset(mCurrent, 0, kBufferSize);
    std::memset(mPrevious, 0, kBufferSize);
    mDrawPosition = mCurrent;
    mCopySource = nullptr;
    mJammed = 0;

    const CartridgeProperties& props = mMachine.Properties();
    // The window comes from the properties text; it is kept inside the frame buffers.
    i64 xStart = PropertyNumber(props.Get("Display.XStart"), INT32_MIN, INT32_MAX);
    i64 width = PropertyNumber(props.Get("Display.Width"), INT32_MIN, INT32_MAX);
    if (xStart < 0 || width < 1 || xStart + width > 160)
    {
        xStart = 0;
        width = 160;
    }
    mXStart = static_cast<i32>(xStart);
    mWidth = static_cast<i32>(width);
    mYStart = static_cast<i32>(PropertyNumber(props.Get("Display.YStart"), 0, 100000));
    // The walker writes (Height - 1) x Width + 160 - XStart bytes.
    const i64 maxHeight = (static_cast<i64>(kBufferSize) - 160 + xStart) / width + 1;
    mHeight = static_cast<i32>(PropertyNumber(props.Get("Display.Height"), 0, maxHeight));
    mHmoveBlanksAllowed = props.Get("Emulation.HmoveBlanks") == "Yes";
    mPal = props.Get("Display.Format") == "PAL";

    mDisplayStartOffset = static_cast<i64>(mYStart) * kLineClocks;
    mDisplayStopOffset = static_cast<i64>(mHeight) * kLineClocks + mDisplayStartOffset;
    mFrameStartClock = Clock();
    mFrameStartCycle = mFrameStartClock / 3;
    mDisplayStartClock = mFrameStartClock + mDisplayStartOffset;
    mDisplayStopClock = mFrameStartClock + mDisplayStopOffset;
    // Drawing starts at the window, as in every later frame.
    mLastDrawnClock = mDisplayStartClock;
    mClocksLeftInLine = kLineClocks;
    mVsyncFinishClock = kVsyncIdle;
    mDeferredClock = kNothingDeferred;
    mLogCount = 0;
    mLogClock = mLastDrawnClock;
    mScanlines = 0;
    mColorLoss = 0;
    ClearRegisters();
    UpdateLogWindow();
}

void TIA::RunFrame()
{
    // A jammed processor never runs again: keep the last picture instead of flickering
    // between the two buffers.
    if (mPaused || mJammed)
        return;
    std::swap(mCurrent, mPrevious);

    i64 offset = (Clock() - mFrameStartClock) % kLineClocks;
    if (offset < 0)
        offset += kLineClocks;
    mBus->ResetCycles();
    mFrameStartClock = -offset;
    mFrameStartCycle = mFrameStartClock / 3;
    mDisplayStartClock = mDisplayStartOffset - offset;
    mDisplayStopClock = mDisplayStopOffset - offset;
    mDrawPosition = mCurrent;
    mCopySource = nullptr;
    mLastDrawnClock = mDisplayStartClock;
    mClocksLeftInLine = kLineClocks;
    mLogClock = mLastDrawnClock;
    UpdateLogWindow();

    if (mPal)
    {
        mColorLoss = mScanlines & 1;
        for (u8& color : mColor)
            color = static_cast<u8>((color & 0xFE) | mColorLoss);
    }

    Cpu6502* cpu = mBus->Processor();
    if (cpu && !cpu->Run(25000))
        mJammed = 1;
    // The pixels up to the last write that left its catch-up for later, and the logged ones.
    RenderUpTo(mDeferredClock);
    mDeferredClock = kNothingDeferred;
    // What is left in the log takes effect after the last drawn pixel.
    mLogCount = 0;

    mScanlines = static_cast<u32>((Clock() - mFrameStartClock) / kLineClocks);
    if (mOverlayFrames > 0)
    {
        DrawOverlay();
        --mOverlayFrames;
    }
}

bool TIA::Pause(bool paused)
{
    const u8 flag = paused ? 1 : 0;
    if (mPaused == flag)
        return false;
    mPaused = flag;
    if (mSound)
        mSound->SetPaused(paused);
    return true;
}

void TIA::ShowMessage(const char* text, i32 frames)
{
    mOverlayText.clear();
    for (const char* p = text; p && *p; ++p)
        mOverlayText.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
    mOverlayFrames = frames;
}

void TIA::DrawOverlay()
{
    i64 count = static_cast<i64>(mOverlayText.size());
    if (mXStart + 10 + count * 5 > mWidth)
        count = std::max<i64>(0, (mWidth - mXStart - 10) / 5);
    i32 x = mXStart + 10;
    for (i64 k = 0; k < count; ++k)
    {
        const char c = mOverlayText[static_cast<size_t>(k)];
        const u32 glyph = OverlayGlyph(c);
        if (glyph == 0)
        {
            x += 3;
            continue;
        }
        for (u32 i = 0; i < 32; ++i)
        {
            if ((glyph & (1u << i)) == 0)
                continue;
            const i32 row = mHeight - 24 - static_cast<i32>(i / 4);
            const i32 col = x + 4 - static_cast<i32>(i % 4);
            if (row >= 0 && row < mHeight && col >= 0 && col < mWidth)
                mCurrent[row * mWidth + col] = 0x44;
        }
        x += 5;
    }
}

const u32* TIA::Palette() const
{
    return mMachine.Properties().Get("Display.Format") == "PAL" ? PalPalette : NtscPalette;
}

void TIA::RenderUpTo(i64 target)
{
    if (mLastDrawnClock >= mDisplayStopClock)
        return;
    // The writes of the drawing state are drawn as if each had drawn up to its effect; the
    // drawing never starts before the window.
    target = std::max(target, mLogClock);
    assert(mLastDrawnClock >= mDisplayStartClock);
    if (target <= mLastDrawnClock)
        return;
    DrawUpTo(std::min(target, mDisplayStopClock));
}

void TIA::DrawUpTo(i64 target)
{
    const u32 first = static_cast<u32>(mXStart + kBlankClocks);
    const i64 ahead = target - mLastDrawnClock;
    // The logged rest of the line, then the next line before its first drawn column: what the
    // walk does, without its steps through the skipped clocks.
    const i64 intoNext = ahead - mClocksLeftInLine;
    if (mLogCount != 0 && intoNext > 0 && intoNext <= first && !mHmoveBlankPending)
    {
        u32 hpos = static_cast<u32>(kLineClocks - mClocksLeftInLine);
        u32 n = static_cast<u32>(mClocksLeftInLine);
        if (hpos < first)
        {
            const u32 skip = std::min(first - hpos, n);
            hpos += skip;
            n -= skip;
        }
        DrawLogged(n, hpos - kBlankClocks);
        EndOfLine();
        mLastDrawnClock = target;
        mClocksLeftInLine = kLineClocks - static_cast<i32>(intoNext);
        UpdateLogWindow();
        return;
    }
    // Still before the first drawn column of the line: only the clock moves.
    if (intoNext < 0 && kLineClocks - mClocksLeftInLine + ahead <= first && !mHmoveBlankPending)
    {
        mLastDrawnClock = target;
        mClocksLeftInLine -= static_cast<i32>(ahead);
        mLogClock = target; // the window's line stays the same
        return;
    }
    WalkUpTo(target);
}

void TIA::WalkUpTo(i64 target)
{
    const u32 first = static_cast<u32>(mXStart + kBlankClocks);
    while (mLastDrawnClock < target)
    {
        u32 hpos = static_cast<u32>(kLineClocks - mClocksLeftInLine);
        u32 n;
        if (mLastDrawnClock + mClocksLeftInLine < target)
        {
            n = static_cast<u32>(mClocksLeftInLine);
            mLastDrawnClock += n;
            mClocksLeftInLine = kLineClocks;
        }
        else
        {
            n = static_cast<u32>(target - mLastDrawnClock);
            mClocksLeftInLine -= static_cast<i32>(n);
            mLastDrawnClock = target;
        }
        if (hpos < first)
        {
            const u32 skip = std::min(first - hpos, n);
            hpos += skip;
            n -= skip;
        }
        u8* start = mDrawPosition;
        if (mLogCount != 0)
            DrawLogged(n, hpos - kBlankClocks);
        else if (hpos == first && mClocksLeftInLine == kLineClocks)
            DrawLine(n, hpos - kBlankClocks);
        else if (n > 0)
            DrawPixels(n, hpos - kBlankClocks);
        if (mHmoveBlankPending && first < 76 && hpos < 76)
        {
            mCopySource = nullptr; // the line no longer shows its state alone
            std::memset(start, 0, 76 - hpos);
            if (hpos + n > 75)
                mHmoveBlankPending = 0;
        }
        if (mClocksLeftInLine == kLineClocks)
            EndOfLine();
    }
    UpdateLogWindow();
}

void TIA::DrawLine(u32 count, u32 column)
{
    u8* start = mDrawPosition;
    // The line before was drawn whole with this state and left as drawn: the same pixels, and
    // its collisions are latched already.
    if (mCopySource != nullptr && mCopyVersion == mStateVersion && mCopySource + mWidth == start)
    {
        // The lines overlap when the window is narrower than the drawn part of a line.
        std::memmove(start, mCopySource, count);
        mDrawPosition += count;
    }
    else
    {
        DrawPixels(count, column);
    }
    mCopySource = start;
    mCopyVersion = mStateVersion;
}

inline void TIA::EndOfLine()
{
    mDrawPosition += mWidth - 160 + mXStart;
    if ((mReflected ^ (mCtrlpf & 1)) | mFirstCopySuppressed[0] | mFirstCopySuppressed[1] |
        mM0Stepping)
        LineEndChanges();
}

void TIA::LineEndChanges()
{
    if (mReflected != (mCtrlpf & 1))
    {
        mReflected = mCtrlpf & 1;
        UpdateShownCells();
        ++mStateVersion;
    }
    // The first copy shows again on the next line.
    for (u32 player = 0; player < 2; ++player)
    {
        if (mFirstCopySuppressed[player])
        {
            mFirstCopySuppressed[player] = 0;
            UpdatePlayerPattern(player);
            ++mStateVersion;
        }
    }
    if (mM0Stepping)
    {
        static constexpr i32 kStep[4] = {18, 33, 0, 17};
        mM0Phase = (mM0Phase + 1) & 3;
        mPosition[OBJ_M0] = Wrap160(mPosition[OBJ_M0] - kStep[mM0Phase]);
        UpdateMissilePattern(0);
        ++mStateVersion;
    }
}

namespace
{
void DrawPlayfield(const Stretch& s, u32 column, u32 end)
{
    DrawPlayfieldHere(s, column, end);
}
} // namespace

inline void TIA::DrawPixels(u32 count, u32 column)
{
    u8* out = mDrawPosition;
    mDrawPosition += count;
    if (mVblank & 0x02)
    {
        std::memset(out, 0, count);
        return;
    }
    const u8 mode = mModeBits;
    Stretch s = LineStretch(out - column, mShownCells, mPriority, mode);
    s.colours = mColor;
    SetPlayfieldColours(s);
    const u32 end = column + count;
    if ((mEnabled & (kP0 | kP1 | kM0 | kM1 | kBL)) == 0)
    {
        DrawPlayfield(s, column, end); // no object pixel, so no collision
        return;
    }
    // The step drawing indexes the rows and steps in this order.
    static_assert(OBJ_P0 == 0 && OBJ_P1 == 1 && OBJ_M0 == 2 && OBJ_M1 == 3 && OBJ_BL == 4);
    const ObjectState o{mRow, mSteps, mEnabled, {mShownGrp[0], mShownGrp[1]}};
    mCollisions = DrawObjects<true>(s, o, mode, column, end, mCollisions);
}

void TIA::StartLog()
{
    mLogCells = mShownCells;
    mLogEnabled = mEnabled;
    mLogPlayfieldColours = mPlayfieldColours;
    std::memcpy(mPlayfieldRuns[0].colours, mColor, sizeof(mColor));
    mPlayfieldRunCount = 1;
    mObjectRunCount = 0;
    AddObjectRun(0);
}

void TIA::AddObjectRun(u8 column)
{
    assert(mObjectRunCount == 0 || column >= mObjectRuns[mObjectRunCount - 1].column);
    ObjectRun& run = mObjectRuns[mObjectRunCount++];
    run.column = column;
    std::memcpy(run.colours, mColor, sizeof(mColor));
    run.shown[0] = mShownGrp[0];
    run.shown[1] = mShownGrp[1];
    run.enabled = mEnabled;
    // The players' drawing takes a player with nothing to show for one not enabled.
    assert(((mEnabled & kP0) != 0) == (mShownGrp[0] != 0) &&
           ((mEnabled & kP1) != 0) == (mShownGrp[1] != 0));
}

inline void TIA::UpdateLogWindow()
{
    mLineStartClock = mLastDrawnClock + mClocksLeftInLine - kLineClocks;
    mLogClock = std::max(mLogClock, mLastDrawnClock);
    if (mLastDrawnClock >= mDisplayStopClock || (mVblank & 0x02))
    {
        // No pixel and no latch depends on the state before the next write that draws.
        mLogFirstClock = mLogLimitClock = INT64_MAX;
    }
    else if (mHmoveBlankPending)
    {
        mLogFirstClock = mLogLimitClock = mLineStartClock;
    }
    else
    {
        mLogFirstClock = mLineStartClock + kBlankClocks + mXStart;
        mLogLimitClock = mLineStartClock + kLineClocks;
    }
}

inline void TIA::DrawLogged(u32 count, u32 column)
{
    u8* out = mDrawPosition;
    mDrawPosition += count;
    mLogCount = 0;
    const u32 end = column + count;
    if (count == 0)
        return;
    // Every run starts inside the drawn part, in order.
    assert(mPlayfieldRuns[mPlayfieldRunCount - 1].column <= end || mPlayfieldRunCount == 1);
    assert(mObjectRuns[mObjectRunCount - 1].column <= end || mObjectRunCount == 1);
    // The whole line with players alone over the playfield, the most frequent kind.
    if (column == 0 && end == 160 && mModeBits == 0 && (mLogEnabled & (kM0 | kM1 | kBL)) == 0)
        DrawLoggedPlayersLine(out);
    else
        DrawLoggedRuns(out, column, end);
}

void TIA::DrawLoggedPlayersLine(u8* line)
{
    mPlayfieldRuns[mPlayfieldRunCount].column = kEndColumn;
    FillRunsLine(line, mLogCells, mPlayfieldRuns);
    // Read after the fill, whose stores they could alias.
    mObjectRuns[mObjectRunCount].column = kEndColumn;
    mCollisions = DrawPlayersOverLine(line, mLogCells, mObjectRuns, mRow[OBJ_P0], mRow[OBJ_P1],
                                      (mLogEnabled & kP0) ? mSteps[OBJ_P0] : 0,
                                      (mLogEnabled & kP1) ? mSteps[OBJ_P1] : 0, mCollisions);
}

void TIA::DrawLoggedRuns(u8* out, u32 column, u32 end)
{
    const u8 mode = mModeBits;
    Stretch s = LineStretch(out - column, mLogCells, mPriority, mode);
    // Background and playfield in runs of the colours they show.
    const u32 playfieldRuns = mPlayfieldRunCount;
    for (u32 k = 0; k < playfieldRuns; ++k)
    {
        const u32 a = k == 0 ? column : mPlayfieldRuns[k].column;
        const u32 b = k + 1 < playfieldRuns ? mPlayfieldRuns[k + 1].column : end;
        if (b > a)
        {
            s.colours = mPlayfieldRuns[k].colours;
            SetPlayfieldColours(s);
            DrawPlayfieldHere(s, a, b);
        }
    }
    if ((mLogEnabled & (kP0 | kP1 | kM0 | kM1 | kBL)) == 0)
        return; // no object pixel, so no collision
    // The objects in runs of the state they are drawn with.
    u16 collisions = mCollisions;
    const u32 objectRuns = mObjectRunCount;
    for (u32 k = 0; k < objectRuns; ++k)
    {
        const ObjectRun& r = mObjectRuns[k];
        const u32 a = k == 0 ? column : r.column;
        const u32 b = k + 1 < objectRuns ? mObjectRuns[k + 1].column : end;
        if (b > a && (r.enabled & (kP0 | kP1 | kM0 | kM1 | kBL)) != 0)
        {
            s.colours = r.colours;
            const ObjectState o{mRow, mSteps, r.enabled, {r.shown[0], r.shown[1]}};
            collisions = DrawObjectsHere<false>(s, o, mode, a, b, collisions);
        }
    }
    mCollisions = collisions;
}

void TIA::StallToLineEnd()
{
    // The frame started before the write, so this is not negative.
    const i64 sinceStart = static_cast<i64>(mBus->Cycles()) - mFrameStartCycle;
    assert(sinceStart >= 0);
    const u64 stall = 76 - static_cast<u64>(sinceStart) % 76;
    if (stall < 76)
        mBus->AddCycles(static_cast<u32>(stall));
}

void TIA::SetEnabled(u8 bit, bool on)
{
    mEnabled = static_cast<u8>((mEnabled & ~bit) | (on ? bit : 0));
}

void TIA::SetPattern(u32 object, const TiaPattern& pattern)
{
    const u32 offset = static_cast<u32>(160 - mPosition[object]);
    mRow[object] = pattern.row + offset;
    mSteps[object] =
        static_cast<u32>(pattern.steps[offset % kStepColumns] >> (offset / kStepColumns)) &
        kAllSteps;
}

void TIA::UpdatePlayerPattern(u32 player)
{
    SetPattern(OBJ_P0 + player,
               SharedTables().player[mFirstCopySuppressed[player]][mNusiz[player] & 7]);
}

void TIA::UpdateMissilePattern(u32 missile)
{
    const Tables& tables = SharedTables();
    const u8 nusiz = mNusiz[missile];
    u32 size = (nusiz >> 4) & 3;
    if (missile == 0 && mM0Stepping)
    {
        if (mM0Phase == 2)
        {
            SetPattern(OBJ_M0, tables.zero);
            return;
        }
        if (mM0Phase == 1)
            size = (((nusiz & 0x20) | 0x10) >> 4) & 3;
    }
    SetPattern(OBJ_M0 + missile, tables.missile[nusiz & 7][size]);
}

void TIA::UpdateBallPattern()
{
    SetPattern(OBJ_BL, SharedTables().ball[(mCtrlpf >> 4) & 3]);
}

void TIA::UpdateShownGraphics(u32 player)
{
    u8 shown = mVdelp[player] ? mDelayedGrp[player] : mGrp[player];
    if (mRefp[player])
        shown = SharedTables().reversed[shown];
    mShownGrp[player] = shown;
    SetEnabled(player == 0 ? kP0 : kP1, shown != 0);
}

void TIA::UpdateMissileEnabled(u32 missile)
{
    SetEnabled(missile == 0 ? kM0 : kM1, mEnam[missile] && !mResmp[missile]);
}

void TIA::UpdateBallEnabled()
{
    SetEnabled(kBL, (mVdelbl ? mDelayedEnabl : mEnabl) != 0);
}

// What the playfield lookups rely on: a value shows none but the cells of its register's 0xFF,
// and PF0's cells ignore its bits 0-3.
static_assert(
    []
    {
        for (u32 reflected = 0; reflected < 2; ++reflected)
            for (u32 reg = 0; reg < 3; ++reg)
                for (u32 value = 0; value < 256; ++value)
                {
                    const auto& cells = kTables.playfieldCells[reflected][reg];
                    if ((cells[value] & ~cells[0xFF]) != 0 ||
                        (reg == 0 && cells[value] != cells[value & 0xF0]))
                        return false;
                }
        return true;
    }());

void TIA::UpdatePlayfield(u32 reg, u8 value)
{
    // A register's cells are those its value 0xFF shows.
    const u64(&cells)[256] = mCellsOf[reg];
    mShownCells = (mShownCells & ~cells[0xFF]) | cells[value];
}

void TIA::UpdateShownCells()
{
    mCellsOf = SharedTables().playfieldCells[mReflected];
    mShownCells = mCellsOf[0][mPlayfieldBits[0]] | mCellsOf[1][mPlayfieldBits[1]] |
                  mCellsOf[2][mPlayfieldBits[2]];
}

void TIA::UpdatePlayfieldColours()
{
    const u8 mode = mModeBits;
    mPlayfieldColours =
        static_cast<u8>(1u | (1u << mPriority[0][mode | kPF]) | (1u << mPriority[1][mode | kPF]));
}

u8 TIA::StoredColor(u8 value) const
{
    return static_cast<u8>((value & 0xFE) | (mPal ? mColorLoss : 0));
}

void TIA::Defer(i64 clock)
{
    mDeferredClock = std::max(mDeferredClock, clock);
}

void TIA::PokeAudio(u32 r, u8 value)
{
    static constexpr u32 kIndex[6] = {SOUND_AUDC0, SOUND_AUDC1, SOUND_AUDF0,
                                      SOUND_AUDF1, SOUND_AUDV0, SOUND_AUDV1};
    if (r == AUDV0 && Audv0WritesEnabled == 0)
        return;
    const u32 cycles = mBus->Cycles();
    if (mSound)
        mSound->SetRegisterAt(kIndex[r - AUDC0], value, cycles - mLastAudioWriteCycle);
    mLastAudioWriteCycle = cycles;
}

void TIA::Poke(u16 address, u8 value)
{
    kPokes[address & 0x3F](*this, value);
}

// Every register through a function of its own, for the register known at compile time: WSYNC,
// the drawing-state registers (those with a write kind) through PokeState, the others through
// PokeRegister. Poke keeps no registers and only jumps.
template <u32 R> constexpr TIA::PokeFunction TIA::PokeOf()
{
    if constexpr (R == WSYNC)
        return &TIA::PokeWsync;
    else if constexpr (R < kWriteKind.size() && kWriteKind[R] != 0)
        return &TIA::PokeStateOf<R>;
    else
        return &TIA::PokeOtherOf<R>;
}

const std::array<TIA::PokeFunction, 64> TIA::kPokes = []<u32... R>(std::integer_sequence<u32, R...>)
{
    return std::array<PokeFunction, 64>{PokeOf<R>()...};
}
(std::make_integer_sequence<u32, 64>{});

template <u32 R> void TIA::PokeStateOf(TIA& tia, u8 value)
{
    tia.PokeState<R>(value);
}

void TIA::PokeWsync(TIA& tia, u8)
{
    tia.Defer(tia.Clock());
    tia.StallToLineEnd();
}

template <u32 R> void TIA::PokeOtherOf(TIA& tia, u8 value)
{
    tia.PokeRegister(R, value);
}

[[gnu::always_inline]] inline bool TIA::WriteChanges(u32 r, u8 value) const
{
    switch (r)
    {
    case COLUP0:
    case COLUP1:
    case COLUPF:
    case COLUBK:
        return StoredColor(value) != mColor[kColourIndex[r - COLUP0]];
    case PF0:
        return (value & 0xF0) != mPlayfieldBits[0];
    case PF1:
        return value != mPlayfieldBits[1];
    case PF2:
        return value != mPlayfieldBits[2];
    case GRP0:
        return value != mGrp[0] || mDelayedGrp[1] != mGrp[1];
    case GRP1:
        return value != mGrp[1] || mDelayedGrp[0] != mGrp[0] || mDelayedEnabl != mEnabl;
    case ENAM0:
    case ENAM1:
        return ((value >> 1) & 1) != mEnam[r - ENAM0];
    default: // ENABL
        return ((value >> 1) & 1) != mEnabl;
    }
}

[[gnu::always_inline]] inline void TIA::ApplyWrite(u32 r, u8 value)
{
    switch (r)
    {
    case COLUP0:
    case COLUP1:
    case COLUPF:
    case COLUBK:
        mColor[kColourIndex[r - COLUP0]] = StoredColor(value);
        break;
    case PF0:
        mPlayfieldBits[0] = value & 0xF0;
        UpdatePlayfield(0, value);
        break;
    case PF1:
        mPlayfieldBits[1] = value;
        UpdatePlayfield(1, value);
        break;
    case PF2:
        mPlayfieldBits[2] = value;
        UpdatePlayfield(2, value);
        break;
    case GRP0:
        mGrp[0] = value;
        mDelayedGrp[1] = mGrp[1];
        UpdateShownGraphics(0);
        UpdateShownGraphics(1);
        break;
    case GRP1:
        mGrp[1] = value;
        mDelayedGrp[0] = mGrp[0];
        mDelayedEnabl = mEnabl;
        UpdateShownGraphics(0);
        UpdateShownGraphics(1);
        UpdateBallEnabled();
        break;
    case ENAM0:
    case ENAM1:
        mEnam[r - ENAM0] = (value >> 1) & 1;
        UpdateMissileEnabled(r - ENAM0);
        break;
    default: // ENABL
        mEnabl = (value >> 1) & 1;
        UpdateBallEnabled();
        break;
    }
}

template <u32 R> [[gnu::always_inline]] inline bool TIA::LogRefuses(i64 effect) const
{
    constexpr bool playfield = R >= PF0 && R <= PF2;
    return mLogCount == kLogCapacity || (playfield && ((effect - mLineStartClock) & 3) != 0);
}

template <u32 R> [[gnu::always_inline]] inline void TIA::PokeState(u8 value)
{
    constexpr u32 r = R;
    const i64 clock = Clock();
    const bool playfield = r >= PF0 && r <= PF2;
    i64 target = clock + (r == GRP0 || r == GRP1 ? 1 : 0);
    if (playfield)
    {
        // The delay by the processor cycle within the line, from the window's line if in it
        // or the next.
        const u64 h = static_cast<u64>(clock - mLineStartClock);
        target = clock + kPlayfieldDelayAt[h < 2 * kLineClocks ? h : LineClock(clock)];
    }
    // A write that leaves the state as it was: its pixels come out the same whenever they are
    // drawn, and are left for later.
    if (!WriteChanges(r, value))
    {
        Defer(target);
        return;
    }
    // As if every earlier write that changed the state had drawn up to its effect.
    const i64 effect = std::max(target, mLogClock);
    // After the window's first column, drawn pixels before the effect show the old state; a
    // write taking effect at that column or before changes the state only.
    const bool logged = effect > mLogFirstClock;
    if (effect >= mLogLimitClock)
    {
        PokeStateDrawnFirst<R>(value, target);
        return;
    }
    if (logged && (mLogCount == 0 || LogRefuses<R>(effect)))
    {
        PokeStateFirst<R>(value, target, effect);
        return;
    }
    ApplyWrite(R, value);
    ++mStateVersion;
    mLogClock = effect;
    if (logged)
        LogWrite(R, effect);
}

template <u32 R> void TIA::PokeStateDrawnFirst(u8 value, i64 target)
{
    // The pixels before the effect drawn with the old state first.
    RenderUpTo(target);
    ++mStateVersion;
    ApplyWrite(R, value);
}

template <u32 R> void TIA::PokeStateFirst(u8 value, i64 target, i64 effect)
{
    if (LogRefuses<R>(effect))
    {
        PokeStateDrawnFirst<R>(value, target);
        return;
    }
    StartLog();
    ApplyWrite(R, value);
    ++mStateVersion;
    mLogClock = effect;
    LogWrite(R, effect);
}

[[gnu::always_inline]] inline void TIA::LogWrite(u32 r, i64 effect)
{
    ++mLogCount;
    // The runs the write starts: playfield cells take it from their first column on, the
    // colours split the playfield's runs where they show there and the objects' where they
    // may show over them (the playfield colour only with the ball or playfield priority).
    const u8 column = static_cast<u8>(effect - mLineStartClock - kBlankClocks);
    // Within the drawn part of the window's line, after every earlier run.
    assert(effect - mLineStartClock >= kBlankClocks + mXStart &&
           effect - mLineStartClock < kLineClocks);
    assert(mLogCount <= kLogCapacity);
    const u8 kind = kWriteKind[r];
    if (kind == kKindCells)
    {
        assert(column % 4 == 0); // a playfield change splits no cell
        const u64 from = ~0ull << (column >> 2);
        mLogCells = (mLogCells & ~from) | (mShownCells & from);
        return;
    }
    if (kind == kKindObjects)
    {
        mLogEnabled |= mEnabled;
        AddObjectRun(column);
        return;
    }
    if (kind & mLogPlayfieldColours)
    {
        assert(column >= mPlayfieldRuns[mPlayfieldRunCount - 1].column || mPlayfieldRunCount == 1);
        PlayfieldRun& run = mPlayfieldRuns[mPlayfieldRunCount++];
        run.column = column;
        std::memcpy(run.colours, mColor, sizeof(mColor));
    }
    if ((kind & 0x0C) != 0 || (kind == 0x02 && ((mEnabled & kBL) || (mModeBits & kPriority))))
        AddObjectRun(column);
}

[[gnu::always_inline]] inline void TIA::PokeRegister(u32 r, u8 value)
{
    const i64 clock = Clock();
    // The colour clock within the line, for the registers whose effect depends on it.
    const auto lineClock = [this, clock] { return LineClock(clock); };
    // A write takes effect some colour clocks after it: the pixels before that are drawn with
    // the old state first.
    const auto catchUp = [this, clock](u32 delay)
    {
        RenderUpTo(clock + delay);
        ++mStateVersion;
    };
    // The registers that no pixel and no line end depend on (the sound registers, WSYNC and the
    // motion registers but HMM0, which may start the missile stepping of the line ends) leave
    // the catch-up to the next write that needs it, which draws the same pixels, or to the end
    // of the frame.

    switch (r)
    {
    case VSYNC:
        catchUp(0);
        mVsync = value;
        if (value & 0x02)
        {
            mVsyncFinishClock = clock + kLineClocks;
        }
        else if (clock >= mVsyncFinishClock)
        {
            mVsyncFinishClock = kVsyncIdle;
            if (Cpu6502* cpu = mBus->Processor())
                cpu->Halt();
        }
        break;
    case VBLANK:
        catchUp(0);
        if ((value & 0x80) && !(mVblank & 0x80))
        {
            mDumpToGround = 1;
        }
        else if (!(value & 0x80) && (mVblank & 0x80))
        {
            mDumpToGround = 0;
            mDumpReleaseCycle = mBus->Cycles();
        }
        mVblank = value;
        UpdateLogWindow();
        break;
    case NUSIZ0:
    case NUSIZ1:
    {
        catchUp(12);
        const u32 n = r - NUSIZ0;
        mNusiz[n] = value;
        mFirstCopySuppressed[n] = 0;
        UpdatePlayerPattern(n);
        UpdateMissilePattern(n);
        break;
    }
    case CTRLPF:
        catchUp(0);
        mModeBits = static_cast<u8>((value & 0xFE) << 5);
        UpdatePlayfieldColours();
        mCtrlpf = value;
        if (lineClock() < 147)
            mReflected = value & 1;
        UpdateShownCells();
        UpdateBallPattern();
        break;
    case REFP0:
    case REFP1:
    {
        catchUp(1);
        const u32 n = r - REFP0;
        const u8 flag = (value >> 3) & 1;
        if (flag != mRefp[n])
        {
            mRefp[n] = flag;
            UpdateShownGraphics(n);
        }
        break;
    }
    case RESP0:
    case RESP1:
    {
        catchUp(0);
        const u32 n = r - RESP0;
        const u32 h = lineClock();
        const i32 newPosition = h < 68 ? 3 : Wrap160(static_cast<i32>(h) - 63);
        const i32 when = PlayerResetWhen(mNusiz[n] & 7, mPosition[OBJ_P0 + n], newPosition);
        if (when == 1)
        {
            RenderUpTo(clock + 11);
            ++mStateVersion;
        }
        mPosition[OBJ_P0 + n] = newPosition;
        mFirstCopySuppressed[n] = when == -1 ? 0 : 1;
        UpdatePlayerPattern(n);
        break;
    }
    case RESM0:
    case RESM1:
    case RESBL:
    {
        catchUp(8);
        const u32 h = lineClock();
        i32 newPosition = h < 68 ? 2 : Wrap160(static_cast<i32>(h) - 64);
        const i64 t = clock - mLastHmoveClock;
        if (r == RESM0)
        {
            if (t == 60 && h == 69)
                newPosition = 8;
            mPosition[OBJ_M0] = newPosition;
            UpdateMissilePattern(0);
        }
        else if (r == RESM1)
        {
            if (t == 9 && h == 18)
                newPosition = 3;
            mPosition[OBJ_M1] = newPosition;
            UpdateMissilePattern(1);
        }
        else
        {
            if (t == 54 && (h == 60 || h == 69))
                newPosition = 10;
            else if (t == 9 && h == 18)
                newPosition = 3;
            else if (t == 21 && h == 30)
                newPosition = 6;
            else if (t == 18 && h == 27)
                newPosition = 5;
            mPosition[OBJ_BL] = newPosition;
            UpdateBallPattern();
        }
        break;
    }
    case HMP0:
    case HMP1:
    case HMM0:
    case HMM1:
    case HMBL:
    {
        static constexpr u32 kObject[5] = {OBJ_P0, OBJ_P1, OBJ_M0, OBJ_M1, OBJ_BL};
        const u32 object = kObject[r - HMP0];
        if (r == HMM0)
            catchUp(0);
        else
            Defer(clock);
        const u8 nibble = value >> 4;
        if (r == HMM0 && clock == mLastHmoveClock + 63 && mMotion[object] == 7 && nibble == 6)
        {
            mM0Stepping = 1;
            mM0Phase = 0;
        }
        mMotion[object] = nibble;
        break;
    }
    case VDELP0:
    case VDELP1:
        catchUp(0);
        mVdelp[r - VDELP0] = value & 1;
        UpdateShownGraphics(r - VDELP0);
        break;
    case VDELBL:
        catchUp(0);
        mVdelbl = value & 1;
        UpdateBallEnabled();
        break;
    case RESMP0:
    case RESMP1:
    {
        catchUp(0);
        const u32 n = r - RESMP0;
        const u8 lock = (value >> 1) & 1;
        if (mResmp[n] && !lock)
        {
            const u32 mode = mNusiz[n] & 7;
            const i32 offset = mode == 5 ? 8 : mode == 7 ? 16 : 4;
            mPosition[OBJ_M0 + n] = Wrap160(mPosition[OBJ_P0 + n] + offset);
            UpdateMissilePattern(n);
        }
        mResmp[n] = lock;
        UpdateMissileEnabled(n);
        break;
    }
    case HMOVE:
    {
        catchUp(0);
        const u32 x = lineClock() / 3;
        if (mHmoveBlanksAllowed && HmoveBlank(x))
            mHmoveBlankPending = 1;
        for (u32 object = 0; object < OBJ_COUNT; ++object)
        {
            i32 p = mPosition[object] + HmoveMotion(x, mMotion[object]);
            if (p < 0)
                p += 160;
            else if (p >= 160)
                p -= 160;
            mPosition[object] = p;
        }
        mLastHmoveClock = clock;
        UpdateLogWindow();
        mM0Stepping = 0;
        mFirstCopySuppressed[0] = mFirstCopySuppressed[1] = 0;
        UpdatePlayerPattern(0);
        UpdatePlayerPattern(1);
        UpdateMissilePattern(0);
        UpdateMissilePattern(1);
        UpdateBallPattern();
        break;
    }
    case HMCLR:
        Defer(clock);
        std::memset(mMotion, 0, sizeof(mMotion));
        break;
    case CXCLR:
        catchUp(0);
        mCollisions = 0;
        break;
    case AUDC0:
    case AUDC1:
    case AUDF0:
    case AUDF1:
    case AUDV0:
    case AUDV1:
        Defer(clock);
        PokeAudio(r, value);
        break;
    default:
        catchUp(0);
        break;
    }
}

u8 TIA::ReadCollisions(u32 reg) const
{
    u32 bit7;
    i32 bit6;
    if (reg < CXBLPF)
    {
        bit7 = 2 * reg;
        bit6 = static_cast<i32>(2 * reg + 1);
    }
    else if (reg == CXBLPF)
    {
        bit7 = 12;
        bit6 = -1;
    }
    else
    {
        bit7 = 13;
        bit6 = 14;
    }
    u8 value = (mCollisions >> bit7) & 1 ? 0x80 : 0x00;
    if (bit6 >= 0 && ((mCollisions >> bit6) & 1))
        value |= 0x40;
    return value;
}

u8 TIA::ReadAnalog(u32 port)
{
    Controller& controller = port < 2 ? mMachine.LeftController() : mMachine.RightController();
    const i32 r = controller.ReadAnalog((port & 1) ? Controller::kPinFive : Controller::kPinNine);
    if (r == 0)
        return 0x80;
    if (r == Controller::kNoConnection || mDumpToGround)
        return 0x00;
    // Compared in signed 64-bit: the release stamp goes below 0 when rebased in later frames.
    const i64 charge = static_cast<i64>(r * 1.6e-8 * 1.19e6);
    return static_cast<i64>(mBus->Cycles()) > mDumpReleaseCycle + charge ? 0x80 : 0x00;
}

u8 TIA::Peek(u16 address)
{
    const u8 noise = mBus->DataBusValue() & 0x3F;
    const u32 r = address & 0x0F;
    u8 value = 0;
    // Only the collision latches come from the pixels drawn so far; the input ports leave the
    // catch-up to the next write that needs it.
    if (r <= CXPPMM)
    {
        RenderUpTo(Clock());
        value = ReadCollisions(r);
    }
    else if (r <= INPT3)
        value = ReadAnalog(r - INPT0);
    else if (r == INPT4)
        value = mMachine.LeftController().ReadDigital(Controller::kPinSix) ? 0x80 : 0x00;
    else if (r == INPT5)
        value = mMachine.RightController().ReadDigital(Controller::kPinSix) ? 0x80 : 0x00;
    return static_cast<u8>(value | noise);
}
