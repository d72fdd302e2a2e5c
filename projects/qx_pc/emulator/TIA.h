// The console's video and sound chip: registers, the five movable objects, collisions, the
// input ports, and the frame loop that draws scan lines lazily into two frame buffers.
#pragma once

#include "BusDevice.h"
#include "FrameSource.h"

#include <array>
#include <memory>
#include <string>

class Machine;
class SoundOutput;
struct TiaPattern;

class TIA : public BusDevice, public FrameSource
{
public:
    static constexpr u32 kBufferSize = 160 * 300;
    static constexpr u32 kBufferPad = 16;

    // Object bits of the enabled set, the pixel composition and the collision table.
    static constexpr u8 kP0 = 0x01;
    static constexpr u8 kM0 = 0x02;
    static constexpr u8 kP1 = 0x04;
    static constexpr u8 kM1 = 0x08;
    static constexpr u8 kBL = 0x10;
    static constexpr u8 kPF = 0x20;
    static constexpr u8 kScore = 0x40;
    static constexpr u8 kPriority = 0x80;

    TIA(Machine& machine, SoundOutput* sound);
    ~TIA() override;

    // Bus device.
    const char* Name() const override { return "TIA"; }
    void Reset() override;
    void RebaseCycles() override;
    void MapPages(SystemBus* bus) override;
    u8 Peek(u16 address) override;
    void Poke(u16 address, u8 value) override;

    // Frame source.
    void RunFrame() override;
    bool Pause(bool paused) override;
    void ShowMessage(const char* text, i32 frames) override;
    const u8* CurrentFrame() const override { return mCurrent; }
    const u8* PreviousFrame() const override { return mPrevious; }
    const u32* Palette() const override;
    u32 Height() const override { return static_cast<u32>(mHeight); }
    u32 Width() const override { return static_cast<u32>(mWidth); }
    u32 Scanlines() const override { return mScanlines; }

    // Draws every pixel up to the colour clock, and at least up to the effect of the last
    // logged write; each logged write shows from its effect on.
    void RenderUpTo(i64 clock);

    u16 Collisions() const { return mCollisions; }
    i32 XStart() const { return mXStart; }
    i32 YStart() const { return mYStart; }

private:
    enum Object
    {
        OBJ_P0,
        OBJ_P1,
        OBJ_M0,
        OBJ_M1,
        OBJ_BL,
        OBJ_COUNT
    };

    i64 Clock() const;
    // RenderUpTo for a clock after the last drawn one, inside the window.
    [[gnu::noinline]] void DrawUpTo(i64 clock);
    // DrawUpTo's walk through the lines up to the clock, out of the frequent paths.
    [[gnu::noinline]] void WalkUpTo(i64 clock);
    u32 LineClock(i64 clock) const;
    void StallToLineEnd();
    void PokeAudio(u32 r, u8 value);
    // PokeState of one register.
    template <u32 R> static void PokeStateOf(TIA& tia, u8 value);
    static void PokeWsync(TIA& tia, u8 value);
    // PokeRegister of one register.
    template <u32 R> static void PokeOtherOf(TIA& tia, u8 value);
    // Poke's function by register (address bits 0-5).
    using PokeFunction = void (*)(TIA& tia, u8 value);
    // The function of one register in that table.
    template <u32 R> static constexpr PokeFunction PokeOf();
    static const std::array<PokeFunction, 64> kPokes;
    // Poke of every register but WSYNC and those of PokeState.
    void PokeRegister(u32 r, u8 value);
    // Leaves the catch-up up to the clock for later (the latest of those asked for).
    void Defer(i64 clock);
    [[gnu::always_inline]] void DrawPixels(u32 count, u32 column);
    // Draws the visible part of a line, from the line before when the state is the same.
    void DrawLine(u32 count, u32 column);

    // The writes of the drawing state within the drawn part of a line go to the line's log,
    // which is drawn at once when the line is drawn: the playfield cells of the line and the
    // runs of columns drawn with one state, from the column where each starts.
    struct PlayfieldRun
    {
        u8 column;
        u8 colours[4];
    };
    struct ObjectRun
    {
        u8 column;
        u8 colours[4];
        u8 shown[2];
        u8 enabled;
    };
    static constexpr u32 kLogCapacity = 32;
    // The log's first runs, with the state before its first write.
    void StartLog();
    void AddObjectRun(u8 column);
    // The clocks of the line the drawing is in that decide how a fast write is handled.
    void UpdateLogWindow();
    // A write of the colours, the playfield, the graphics or the enable bits: up to the
    // window's first column (or where nothing is drawn) it changes the state only, in the rest
    // of the window's line it goes to the log, elsewhere it draws up to its effect first.
    template <u32 R> void PokeState(u8 value);
    // PokeState's first write of a log, or a write the log cannot take; out of its path.
    template <u32 R> [[gnu::noinline]] void PokeStateFirst(u8 value, i64 target, i64 effect);
    // PokeState's write that draws up to its effect first.
    template <u32 R> [[gnu::noinline]] void PokeStateDrawnFirst(u8 value, i64 target);
    // Whether the log cannot take a write taking effect then: it is full, or the write is to
    // the playfield off a cell boundary.
    template <u32 R> bool LogRefuses(i64 effect) const;
    // The runs a logged write starts, from its effect on.
    void LogWrite(u32 r, i64 effect);
    // Whether such a write changes the state, and the change.
    bool WriteChanges(u32 r, u8 value) const;
    void ApplyWrite(u32 r, u8 value);
    // Draws the line's part from the log.
    void DrawLogged(u32 count, u32 column);
    // DrawLogged of a whole line with players alone over the playfield, from its column 0.
    [[gnu::noinline]] void DrawLoggedPlayersLine(u8* line);
    // DrawLogged of any other part of a line, columns [column, end) at out.
    [[gnu::noinline]] void DrawLoggedRuns(u8* out, u32 column, u32 end);
    void EndOfLine();
    // The changes of the state at a line end: the reflection, the first copies, the stepping.
    [[gnu::noinline]] void LineEndChanges();
    void DrawOverlay();
    void ClearRegisters();

    void SetPattern(u32 object, const TiaPattern& pattern);
    void UpdatePlayerPattern(u32 player);
    void UpdateMissilePattern(u32 missile);
    void UpdateBallPattern();
    void UpdateShownGraphics(u32 player);
    void UpdateMissileEnabled(u32 missile);
    void UpdateBallEnabled();
    // Replaces the cells of one playfield register (0 for PF0) with those of its value.
    void UpdatePlayfield(u32 reg, u8 value);
    void UpdateShownCells();
    // The colours (bits 1 << index) the playfield shows in the mode, with the background.
    void UpdatePlayfieldColours();
    void SetEnabled(u8 bit, bool on);
    u8 StoredColor(u8 value) const;
    u8 ReadCollisions(u32 reg) const;
    u8 ReadAnalog(u32 port);

    Machine& mMachine;
    SoundOutput* mSound;

    // Registers.
    u8 mVsync = 0;
    u8 mVblank = 0;
    u8 mNusiz[2] = {};
    u8 mColor[4] = {}; // COLUBK, COLUPF, COLUP0, COLUP1
    u8 mCtrlpf = 0;
    u8 mModeBits = 0;
    u8 mRefp[2] = {};
    // PF0 (bits 4-7 only), PF1 and PF2 as written.
    u8 mPlayfieldBits[3] = {};
    // The playfield by cells of four columns, bit k for columns 4k..4k+3 of the line: the left
    // half (PF0 bits 4-7, PF1 bits 7-0, PF2 bits 0-7) in bits 0-19, and in bits 20-39 the right
    // half, which repeats it or, when reflected, mirrors it.
    u64 mShownCells = 0;
    // The cells each playfield register's values show, by the reflection of mShownCells.
    const u64 (*mCellsOf)[256] = nullptr;
    u8 mGrp[2] = {};
    u8 mDelayedGrp[2] = {};
    u8 mEnam[2] = {};
    u8 mEnabl = 0;
    u8 mDelayedEnabl = 0;
    u8 mMotion[OBJ_COUNT] = {};
    u8 mVdelp[2] = {};
    u8 mVdelbl = 0;
    u8 mResmp[2] = {};
    i32 mPosition[OBJ_COUNT] = {};
    u8 mShownGrp[2] = {};
    // The movable objects that may show (kP0 to kBL); the playfield shows by its cells.
    u8 mEnabled = 0;
    u16 mCollisions = 0;
    // The selected pattern row of each object, from column 0: the row at 160 - position. Every
    // change of a position is followed by a new pattern selection, which sets it.
    const u8* mRow[OBJ_COUNT] = {};
    // Bit k: the object's row is not 0 in columns 8k to 8k + 7, set with the row.
    u32 mSteps[OBJ_COUNT] = {};
    u8 mFirstCopySuppressed[2] = {};
    u8 mReflected = 0;
    u8 mDumpToGround = 0;
    i64 mDumpReleaseCycle = 0;
    i64 mLastHmoveClock = 0;
    u8 mHmoveBlanksAllowed = 0;
    u8 mHmoveBlankPending = 0;
    u8 mM0Stepping = 0;
    u32 mM0Phase = 0;
    u32 mLastAudioWriteCycle = 0;

    // Frame.
    u8 mPaused = 0;
    u8 mJammed = 0;
    u8 mPal = 0;
    u8 mColorLoss = 0;
    std::string mOverlayText;
    i32 mOverlayFrames = 0;
    std::unique_ptr<u8[]> mBuffers[2];
    u8* mCurrent = nullptr;
    u8* mPrevious = nullptr;
    u8* mDrawPosition = nullptr;
    i32 mXStart = 0;
    i32 mWidth = 160;
    i32 mYStart = 38;
    i32 mHeight = 210;
    i64 mDisplayStartOffset = 0;
    i64 mDisplayStopOffset = 0;
    i64 mFrameStartClock = 0;
    i64 mFrameStartCycle = 0; // mFrameStartClock / 3, for the line end a WSYNC waits for
    i64 mDisplayStartClock = 0;
    i64 mDisplayStopClock = 0;
    i64 mLastDrawnClock = 0;
    i32 mClocksLeftInLine = 228;
    i64 mVsyncFinishClock = 0;
    // Clock of the last write whose catch-up was left for later (INT64_MIN: none).
    i64 mDeferredClock = INT64_MIN;
    u32 mScanlines = 0;
    // Counts the changes of the state that pixels and collisions come from. A whole visible
    // line drawn with the state of the whole line before it is a copy of that line.
    u32 mStateVersion = 0;
    u32 mCopyVersion = 0;
    const u8* mCopySource = nullptr;
    u8 mPriority[2][256] = {};
    // The log of the line being drawn, up to the effect of its last write at mLogClock: the
    // number of writes, the cells, every object enabled in it, the colours (bits 1 << index)
    // the playfield's runs show, and the runs.
    u32 mLogCount = 0;
    u64 mLogCells = 0;
    u8 mLogEnabled = 0;
    u8 mLogPlayfieldColours = 0;
    u8 mPlayfieldColours = 0; // the colours the playfield shows in the current mode
    u32 mPlayfieldRunCount = 0;
    u32 mObjectRunCount = 0;
    // One more each for the whole line's end mark.
    PlayfieldRun mPlayfieldRuns[kLogCapacity + 2] = {};
    ObjectRun mObjectRuns[kLogCapacity + 2] = {};
    // The latest of the last drawn clock and the effects of the fast writes since.
    i64 mLogClock = 0;
    // The start of the line the drawing is in, the clock from which fast writes go to the log
    // and the one from which they need drawing.
    i64 mLineStartClock = 0;
    i64 mLogFirstClock = 0;
    i64 mLogLimitClock = 0;
};
