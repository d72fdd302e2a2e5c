// The console's NMOS 6502: registers, flags, reset, interrupt entry and the shared opcode tables.
// Cpu6502High and Cpu6502Low implement Run over one opcode core.
#pragma once

#include "ptypes.h"

#include <array>
#include <iosfwd>

class SystemBus;
template <class Access> class Cpu6502Core;

enum class AddressingMode : u8
{
    Absolute,
    AbsoluteX,
    AbsoluteY,
    Immediate,
    Implied,
    Indirect,
    IndirectX,
    IndirectY,
    Invalid,
    Relative,
    Zero,
    ZeroX,
    ZeroY,
};

struct InstructionInfo
{
    const char* mnemonic;
    AddressingMode mode;
    u8 cycles;
};

// Mnemonic, addressing mode and base cycles of every opcode.
extern const InstructionInfo InstructionTable[256];

class Cpu6502
{
public:
    // Execution status bits.
    static constexpr u8 kStopRequested = 0x01;
    static constexpr u8 kFatal = 0x02;
    static constexpr u8 kIrqPending = 0x04;
    static constexpr u8 kNmiPending = 0x08;

    static const std::array<u8, 256> BcdToBinary;
    static const std::array<u8, 256> BinaryToBcd;

    explicit Cpu6502(u32 systemCyclesPerProcessorCycle);
    Cpu6502(const Cpu6502&) = delete;
    Cpu6502& operator=(const Cpu6502&) = delete;
    virtual ~Cpu6502() = default;

    // Stores the bus; called by SystemBus::AttachCpu.
    virtual void MapPages(SystemBus* bus) { mBus = bus; }
    // Power-on registers and the reset vector at 0xFFFC (read without counting cycles).
    virtual void Reset();
    virtual void RaiseIrq()
    {
        mStatus |= kIrqPending;
        EndRunAfterInstruction();
    }
    virtual void RaiseNmi()
    {
        mStatus |= kNmiPending;
        EndRunAfterInstruction();
    }
    // Executes up to count instructions. True when halted or the count ran out, false once a jam
    // opcode was met (and on every later call until Reset).
    virtual bool Run(u32 count) = 0;

    // Ends the running Run after the current instruction.
    void Halt()
    {
        mStatus |= kStopRequested;
        EndRunAfterInstruction();
    }

    u8 StatusByte() const;
    void SetStatusByte(u8 value);

    u8 A() const { return mA; }
    u8 X() const { return mX; }
    u8 Y() const { return mY; }
    u8 SP() const { return mSP; }
    u16 PC() const { return mPC; }
    u8 IR() const { return mIR; }
    void SetA(u8 value) { mA = value; }
    void SetX(u8 value) { mX = value; }
    void SetY(u8 value) { mY = value; }
    void SetSP(u8 value) { mSP = value; }
    void SetPC(u16 value) { mPC = value; }

    u8 ExecutionStatus() const { return mStatus; }
    SystemBus* Bus() const { return mBus; }
    u32 CycleScale() const { return mScale; }
    u32 TableCycles(u8 opcode) const { return mCycleTable[opcode]; }

    static AddressingMode AddressingModeOf(u8 opcode) { return InstructionTable[opcode].mode; }
    // Writes the operand template of a mode, for example "(zp),Y".
    static void WriteModeName(std::ostream& out, AddressingMode mode);

protected:
    template <class Access> friend class Cpu6502Core;

    // Enters a pending IRQ (when I = 0) or NMI; 7 cycles at once, accesses not counted.
    void ServiceInterrupt();

    // A running core executes instructions until mRunCount, less one after each, is 0, so that
    // its loop tests one counter. A request for the run's attention ends the loop after the
    // current instruction and keeps the instructions left in mRunRest.
    void EndRunAfterInstruction()
    {
        if (mRunCount > 1)
        {
            mRunRest += mRunCount - 1;
            mRunCount = 1;
        }
    }

    u8 mA = 0, mX = 0, mY = 0, mSP = 0xFF, mIR = 0;
    u16 mPC = 0;
    u8 mN = 0, mV = 0, mB = 0, mD = 0, mI = 0, mNotZ = 1, mC = 0;
    u8 mStatus = 0;
    SystemBus* mBus = nullptr;
    u32 mScale;
    u32 mCycleTable[256];
    // See EndRunAfterInstruction.
    u32 mRunCount = 0;
    u32 mRunRest = 0;
};
