// The one opcode core of both 6502 variants. The access policy decides which bus accesses are
// made and how time is charged:
//   Fetch            the read of the opcode at PC (made by both variants)
//   FetchOperand/FetchWord  reads of the operand bytes at PC, each right after the read of the
//                    byte before it (made by both variants)
//   Read/Write       accesses that carry data (made by both variants)
//   IdleRead/Write   the extra accesses of the real chip (only the cycle-exact variant makes them)
//   IdleFetch        the extra read of the byte at PC right after the opcode or an operand byte
//   Begin(opcode)    called after the opcode fetch (the table-cycle variant charges the table)
//   ExtraCycles(n)   page-cross and branch costs that the table does not hold
//   Jam(opcode)      a jamming opcode was executed
//   Resume/Suspend   called before and after each loop of instructions: the policy may keep
//                    what the processor and the bus hold (cycles, data bus) in registers of its
//                    own in between, and hands it over before each device call (BeforeDevice)
// A policy with kWindowed set also tells whether the bus's fetch window holds the longest
// instruction from PC on (InWindow) and gives its host bytes (WindowAt). Such an instruction is
// executed with its opcode and operand bytes read from those bytes, which every instruction
// fetches before any other access; the policy counts them with OpcodeFromWindow,
// OperandFromWindow, IdleFetchFromWindow and OperandFromWindowUnseen (a fetch whose byte the
// next one replaces on the data bus).
// Only Cpu6502High.cpp and Cpu6502Low.cpp include this file.
#pragma once

#include "Cpu6502.h"
#include "SystemBus.h"

#include <cassert>

// The members are inlined into Run by force: one left out of line would take the core's address
// and keep every register in memory, and flatten alone stops at the compiler's growth limits.
template <class Access> class Cpu6502Core
{
public:
    Cpu6502Core(Cpu6502& cpu, Access& access) : c(cpu), a(access) {}

    // The opcode switch and everything it calls are compiled into the loop.
    [[gnu::always_inline]] bool Run(u32 count)
    {
        c.mStatus &= Cpu6502::kFatal;
        c.mRunRest = 0;
        LoadRegisters();
        bool result;
        for (;;)
        {
            if (c.mStatus == 0 && count != 0)
            {
                c.mRunCount = count;
                a.Resume();
                do
                {
                    if constexpr (Access::kWindowed)
                    {
                        if (a.InWindow(mPC))
                        {
                            const u8* bytes = a.WindowAt(mPC);
                            mWindow = bytes;
                            mIR = a.OpcodeFromWindow(mPC++, bytes[0]);
                            a.Begin(mIR);
                            Execute<true>(mIR);
                            continue;
                        }
                    }
                    mIR = a.Fetch(mPC++);
                    a.Begin(mIR);
                    Execute<false>(mIR);
                } while (--c.mRunCount != 0);
                a.Suspend();
                count = c.mRunRest;
                c.mRunRest = 0;
            }
            if (c.mStatus & (Cpu6502::kIrqPending | Cpu6502::kNmiPending))
            {
                // Only what the entry uses and changes: copies of all registers here would let
                // the compiler pack them into one word for the whole loop.
                c.mSP = mSP, c.mPC = mPC;
                SaveFlags();
                c.ServiceInterrupt();
                mSP = c.mSP, mPC = c.mPC, mD = c.mD, mI = c.mI;
            }
            if (c.mStatus & Cpu6502::kStopRequested)
            {
                result = true;
                break;
            }
            if (c.mStatus & Cpu6502::kFatal)
            {
                result = false;
                break;
            }
            if (count == 0)
            {
                result = true;
                break;
            }
        }
        SaveRegisters();
        return result;
    }

private:
    // W on a member: the instruction runs from the fetch window.
    using M = AddressingMode;

    // An indexed address and the base it was formed from.
    struct Indexed
    {
        u16 base;
        u16 address;
        bool Crossed() const { return ((base ^ address) & 0xFF00) != 0; }
        // Where the chip reads before the carry reaches the high byte.
        u16 Uncorrected() const { return static_cast<u16>((base & 0xFF00) | (address & 0x00FF)); }
    };

    Cpu6502& c;
    Access a; // a copy: one indirection less on every bus access

    // The processor's registers while Run executes, copied in and back out: the core's own
    // fields are one indirection nearer than the processor's.
    u8 mA, mX, mY, mSP, mIR;
    u16 mPC;
    u8 mV, mB, mD, mI, mC;
    // N and Z as one value, so that most instructions set both with one store: N is bit 7 or
    // bit 8, Z is whether the low byte is 0.
    u16 mNZ;
    // While an instruction runs from the fetch window: the host byte of its opcode. Its operand
    // fetches are all of the first operand, of byte 1 or bytes 1 and 2.
    const u8* mWindow = nullptr;

    void LoadFlags()
    {
        mNZ = static_cast<u16>((c.mN << 8) | c.mNotZ);
        mV = c.mV, mB = c.mB, mD = c.mD, mI = c.mI, mC = c.mC;
    }
    void SaveFlags()
    {
        c.mN = N(), c.mNotZ = NotZ();
        c.mV = mV, c.mB = mB, c.mD = mD, c.mI = mI, c.mC = mC;
    }

    void LoadRegisters()
    {
        mA = c.mA, mX = c.mX, mY = c.mY, mSP = c.mSP, mIR = c.mIR, mPC = c.mPC;
        LoadFlags();
    }

    void SaveRegisters()
    {
        c.mA = mA, c.mX = mX, c.mY = mY, c.mSP = mSP, c.mIR = mIR, c.mPC = mPC;
        SaveFlags();
    }

    // PHP, PLP, BRK and RTI only: through the processor's own packing.
    u8 StatusByte()
    {
        SaveFlags();
        return c.StatusByte();
    }

    [[gnu::always_inline]] void SetStatusByte(u8 value)
    {
        c.SetStatusByte(value);
        LoadFlags();
    }

    // Every operand fetch follows the fetch of the byte before it: the opcode or an operand.
    template <bool W> [[gnu::always_inline]] u8 Fetch()
    {
        if constexpr (W)
        {
            assert(a.WindowAt(mPC) == mWindow + 1);
            return a.OperandFromWindow(mPC++, mWindow[1]);
        }
        else
            return a.FetchOperand(mPC++);
    }

    template <bool W> [[gnu::always_inline]] u16 FetchWord()
    {
        if constexpr (W)
        {
            assert(a.WindowAt(mPC) == mWindow + 1);
            // The high byte replaces the low one on the data bus before anything sees it.
            a.OperandFromWindowUnseen(mPC);
            const u8 low = mWindow[1];
            const u8 high = a.OperandFromWindow(static_cast<u16>(mPC + 1), mWindow[2]);
            mPC = static_cast<u16>(mPC + 2);
            return static_cast<u16>(low | (high << 8));
        }
        else
        {
            const u16 word = a.FetchWord(mPC);
            mPC = static_cast<u16>(mPC + 2);
            return word;
        }
    }

    [[gnu::always_inline]] void SetNZ(u8 value) { mNZ = value; }
    u8 N() const { return (mNZ & 0x180) != 0; }
    u8 NotZ() const { return (mNZ & 0xFF) != 0; }
    // The flags apart: N set and Z set at once has only bit 8.
    [[gnu::always_inline]] void SetNZApart(u8 n, u8 notZ)
    {
        mNZ = static_cast<u16>((n << 8) | notZ);
    }

    u16 StackAddress() const { return static_cast<u16>(0x100 + mSP); }

    [[gnu::always_inline]] void Push(u8 value)
    {
        a.Write(StackAddress(), value);
        --mSP;
    }

    [[gnu::always_inline]] u8 Pull()
    {
        ++mSP;
        return a.Read(StackAddress());
    }

    // Page-zero indexed: the chip reads the unindexed address while it adds.
    template <bool W> [[gnu::always_inline]] u16 ZeroIndexed(u8 index)
    {
        const u8 operand = Fetch<W>();
        a.IdleRead(operand);
        return static_cast<u8>(operand + index);
    }

    template <bool W> [[gnu::always_inline]] u16 IndirectXAddress()
    {
        const u8 operand = Fetch<W>();
        a.IdleRead(operand);
        const u8 pointer = static_cast<u8>(operand + mX);
        const u8 low = a.Read(pointer);
        const u8 high = a.Read(static_cast<u8>(pointer + 1));
        return static_cast<u16>(low | (high << 8));
    }

    template <bool W, M Mode> [[gnu::always_inline]] Indexed IndexedAddress()
    {
        u16 base;
        u8 index;
        if constexpr (Mode == M::IndirectY)
        {
            const u8 operand = Fetch<W>();
            const u8 low = a.Read(operand);
            const u8 high = a.Read(static_cast<u8>(operand + 1));
            base = static_cast<u16>(low | (high << 8));
            index = mY;
        }
        else
        {
            base = FetchWord<W>();
            index = Mode == M::AbsoluteX ? mX : mY;
        }
        return Indexed{base, static_cast<u16>(base + index)};
    }

    static constexpr bool IsIndexed(M mode)
    {
        return mode == M::AbsoluteX || mode == M::AbsoluteY || mode == M::IndirectY;
    }

    // Address of a non-indexed mode, with the chip's extra reads.
    template <bool W, M Mode> [[gnu::always_inline]] u16 PlainAddress()
    {
        if constexpr (Mode == M::Zero)
            return Fetch<W>();
        else if constexpr (Mode == M::ZeroX)
            return ZeroIndexed<W>(mX);
        else if constexpr (Mode == M::ZeroY)
            return ZeroIndexed<W>(mY);
        else if constexpr (Mode == M::Absolute)
            return FetchWord<W>();
        else
        {
            static_assert(Mode == M::IndirectX);
            return IndirectXAddress<W>();
        }
    }

    // Operand of a read instruction. The indexed modes read the uncorrected address first when
    // the index carries; the table variant charges that cycle when Penalty is set.
    template <bool W, M Mode, bool Penalty = true> [[gnu::always_inline]] u8 Load()
    {
        if constexpr (Mode == M::Immediate)
            return Fetch<W>();
        else if constexpr (IsIndexed(Mode))
        {
            const Indexed target = IndexedAddress<W, Mode>();
            if (target.Crossed())
            {
                a.IdleRead(target.Uncorrected());
                if constexpr (Penalty)
                    a.ExtraCycles(1);
            }
            return a.Read(target.address);
        }
        else
            return a.Read(PlainAddress<W, Mode>());
    }

    // Address of a write or read-modify-write; indexed forms always read the uncorrected
    // address first.
    template <bool W, M Mode> [[gnu::always_inline]] u16 StoreAddress()
    {
        if constexpr (IsIndexed(Mode))
        {
            const Indexed target = IndexedAddress<W, Mode>();
            a.IdleRead(target.Uncorrected());
            return target.address;
        }
        else
            return PlainAddress<W, Mode>();
    }

    template <bool W, M Mode> void Store(u8 value) { a.Write(StoreAddress<W, Mode>(), value); }

    // The sh* stores: value & (high byte of the final address + 1).
    template <bool W, M Mode> [[gnu::always_inline]] void StoreMaskedByHigh(u8 value)
    {
        const u16 address = StoreAddress<W, Mode>();
        a.Write(address, static_cast<u8>(value & ((address >> 8) + 1)));
    }

    // Read, write back unchanged, write the result; returns the result. Op is called with the
    // core and the value: a lambda that captured this would keep the core in memory.
    template <bool W, M Mode, class Op> [[gnu::always_inline]] u8 Modify(Op op)
    {
        const u16 address = StoreAddress<W, Mode>();
        const u8 value = a.Read(address);
        a.IdleWrite(address, value);
        const u8 result = op(*this, value);
        a.Write(address, result);
        return result;
    }

    // The read of the byte at PC that the implied forms (byte 1) and taken branches (byte 2)
    // drop.
    template <bool W, u32 Byte = 1> [[gnu::always_inline]] void Idle()
    {
        if constexpr (W)
        {
            assert(a.WindowAt(mPC) == mWindow + Byte);
            a.IdleFetchFromWindow(mPC, mWindow[Byte]);
        }
        else
            a.IdleFetch(mPC);
    }

    [[gnu::always_inline]] u8 Asl(u8 v)
    {
        mC = v >> 7;
        const u8 r = static_cast<u8>(v << 1);
        SetNZ(r);
        return r;
    }

    [[gnu::always_inline]] u8 Lsr(u8 v)
    {
        mC = v & 1;
        const u8 r = static_cast<u8>(v >> 1);
        SetNZ(r);
        return r;
    }

    [[gnu::always_inline]] u8 Rol(u8 v)
    {
        const u8 r = static_cast<u8>((v << 1) | mC);
        mC = v >> 7;
        SetNZ(r);
        return r;
    }

    [[gnu::always_inline]] u8 Ror(u8 v)
    {
        const u8 r = static_cast<u8>((v >> 1) | (mC << 7));
        mC = v & 1;
        SetNZ(r);
        return r;
    }

    [[gnu::always_inline]] u8 Inc(u8 v)
    {
        const u8 r = static_cast<u8>(v + 1);
        SetNZ(r);
        return r;
    }

    [[gnu::always_inline]] u8 Dec(u8 v)
    {
        const u8 r = static_cast<u8>(v - 1);
        SetNZ(r);
        return r;
    }

    void Ora(u8 m) { SetNZ(mA |= m); }
    void And(u8 m) { SetNZ(mA &= m); }
    void Eor(u8 m) { SetNZ(mA ^= m); }

    [[gnu::always_inline]] void Compare(u8 reg, u8 m)
    {
        SetNZ(static_cast<u8>(reg - m));
        mC = reg >= m;
    }

    [[gnu::always_inline]] void Bit(u8 m)
    {
        SetNZApart(m >> 7, (mA & m) != 0);
        mV = (m >> 6) & 1;
    }

    [[gnu::always_inline]] void AdcBinary(u8 m)
    {
        const u32 sum = mA + m + mC;
        mV = ((mA ^ sum) & (m ^ sum) & 0x80) != 0;
        mC = sum > 255;
        mA = static_cast<u8>(sum);
        SetNZ(mA);
    }

    [[gnu::always_inline]] void Adc(u8 m)
    {
        if (!mD)
        {
            AdcBinary(m);
            return;
        }
        const u32 s = Cpu6502::BcdToBinary[mA] + Cpu6502::BcdToBinary[m] + mC;
        const u8 old = mA;
        mC = s > 99;
        mA = Cpu6502::BinaryToBcd[s & 0xFF];
        SetNZ(mA);
        mV = ((old ^ mA) & (m ^ mA) & 0x80) != 0;
    }

    [[gnu::always_inline]] void Sbc(u8 m)
    {
        if (!mD)
        {
            AdcBinary(static_cast<u8>(~m));
            return;
        }
        const u8 old = mA;
        const u32 borrow = 1 - mC;
        i32 s = Cpu6502::BcdToBinary[old] - Cpu6502::BcdToBinary[m] - static_cast<i32>(borrow);
        // Invalid digits can take s down to -166; a second wrap keeps the table index in range.
        if (s < 0)
            s += 100;
        if (s < 0)
            s += 100;
        mA = Cpu6502::BinaryToBcd[static_cast<u32>(s)];
        SetNZ(mA);
        mC = old >= m + borrow;
        mV = ((old ^ mA) & (m ^ mA) & 0x80) != 0;
    }

    [[gnu::always_inline]] void Arr(u8 m)
    {
        const u8 t = mA & m;
        if (!mD)
        {
            mA = static_cast<u8>((t >> 1) | (mC << 7));
            mC = (mA >> 6) & 1;
            mV = ((mA >> 6) ^ (mA >> 5)) & 1;
            SetNZ(mA);
            return;
        }
        u8 r = static_cast<u8>((t >> 1) | (mC << 7));
        SetNZ(r); // bit 7 is C
        mV = ((r ^ t) >> 6) & 1;
        if ((t & 0x0F) + (t & 0x01) > 5)
            r = static_cast<u8>((r & 0xF0) | ((r + 6) & 0x0F));
        if ((t & 0xF0) + (t & 0x10) > 0x50)
        {
            r = static_cast<u8>(r + 0x60);
            mC = 1;
        }
        else
            mC = 0;
        mA = r;
    }

    template <bool W> [[gnu::always_inline]] void Branch(bool condition)
    {
        const i8 offset = static_cast<i8>(Fetch<W>());
        if (!condition)
            return;
        const u16 target = static_cast<u16>(mPC + offset);
        Idle<W, 2>();
        const bool crossed = ((target ^ mPC) & 0xFF00) != 0;
        if (crossed)
            a.IdleRead(static_cast<u16>((mPC & 0xFF00) | (target & 0x00FF)));
        a.ExtraCycles(crossed ? 2 : 1);
        mPC = target;
    }

    // The operations of each group over their addressing modes.
    template <bool W, M Mode> [[gnu::always_inline]] void Slo()
    {
        const u8 v = Modify<W, Mode>(
            [](Cpu6502Core& core, u8 r)
            {
                core.mC = r >> 7;
                return static_cast<u8>(r << 1);
            });
        Ora(v);
    }

    template <bool W, M Mode> [[gnu::always_inline]] void Rla()
    {
        const u8 v = Modify<W, Mode>(
            [](Cpu6502Core& core, u8 r)
            {
                const u8 w = static_cast<u8>((r << 1) | core.mC);
                core.mC = r >> 7;
                return w;
            });
        And(v);
    }

    template <bool W, M Mode> [[gnu::always_inline]] void Sre()
    {
        const u8 v = Modify<W, Mode>(
            [](Cpu6502Core& core, u8 r)
            {
                core.mC = r & 1;
                return static_cast<u8>(r >> 1);
            });
        Eor(v);
    }

    template <bool W, M Mode> [[gnu::always_inline]] void Rra()
    {
        const u8 v = Modify<W, Mode>(
            [](Cpu6502Core& core, u8 r)
            {
                const u8 w = static_cast<u8>((r >> 1) | (core.mC << 7));
                core.mC = r & 1;
                return w;
            });
        Adc(v);
    }

    template <bool W, M Mode> [[gnu::always_inline]] void Dcp()
    {
        const u8 v = Modify<W, Mode>([](Cpu6502Core&, u8 r) { return static_cast<u8>(r - 1); });
        Compare(mA, v);
    }

    template <bool W, M Mode> [[gnu::always_inline]] void Isb()
    {
        const u8 v = Modify<W, Mode>([](Cpu6502Core&, u8 r) { return static_cast<u8>(r + 1); });
        Sbc(v);
    }

    template <bool W, M Mode, bool Penalty = true> [[gnu::always_inline]] void Lax()
    {
        mA = mX = Load<W, Mode, Penalty>();
        SetNZ(mA);
    }

    template <bool W> [[gnu::always_inline]] inline void Execute(u8 opcode);
};

#define QX_CPU_LOAD(code, mode, op)                                                                \
    case code:                                                                                     \
        op(Load<W, M::mode>());                                                                    \
        return;
#define QX_CPU_MODIFY(code, mode, op)                                                              \
    case code:                                                                                     \
        Modify<W, M::mode>([](Cpu6502Core& core, u8 v) { return core.op(v); });                    \
        return;
#define QX_CPU_UNDOC(code, mode, op)                                                               \
    case code:                                                                                     \
        op<W, M::mode>();                                                                          \
        return;

// clang-format off
template <class Access> template <bool W> void Cpu6502Core<Access>::Execute(u8 opcode)
{
    switch (opcode)
    {
    // Reads into A.
    QX_CPU_LOAD(0x01, IndirectX, Ora)
    QX_CPU_LOAD(0x05, Zero, Ora)
    QX_CPU_LOAD(0x09, Immediate, Ora)
    QX_CPU_LOAD(0x0D, Absolute, Ora)
    QX_CPU_LOAD(0x11, IndirectY, Ora)
    QX_CPU_LOAD(0x15, ZeroX, Ora)
    QX_CPU_LOAD(0x19, AbsoluteY, Ora)
    QX_CPU_LOAD(0x1D, AbsoluteX, Ora)
    QX_CPU_LOAD(0x21, IndirectX, And)
    QX_CPU_LOAD(0x25, Zero, And)
    QX_CPU_LOAD(0x29, Immediate, And)
    QX_CPU_LOAD(0x2D, Absolute, And)
    QX_CPU_LOAD(0x31, IndirectY, And)
    QX_CPU_LOAD(0x35, ZeroX, And)
    QX_CPU_LOAD(0x39, AbsoluteY, And)
    QX_CPU_LOAD(0x3D, AbsoluteX, And)
    QX_CPU_LOAD(0x41, IndirectX, Eor)
    QX_CPU_LOAD(0x45, Zero, Eor)
    QX_CPU_LOAD(0x49, Immediate, Eor)
    QX_CPU_LOAD(0x4D, Absolute, Eor)
    QX_CPU_LOAD(0x51, IndirectY, Eor)
    QX_CPU_LOAD(0x55, ZeroX, Eor)
    QX_CPU_LOAD(0x59, AbsoluteY, Eor)
    QX_CPU_LOAD(0x5D, AbsoluteX, Eor)
    QX_CPU_LOAD(0x61, IndirectX, Adc)
    QX_CPU_LOAD(0x65, Zero, Adc)
    QX_CPU_LOAD(0x69, Immediate, Adc)
    QX_CPU_LOAD(0x6D, Absolute, Adc)
    QX_CPU_LOAD(0x71, IndirectY, Adc)
    QX_CPU_LOAD(0x75, ZeroX, Adc)
    QX_CPU_LOAD(0x79, AbsoluteY, Adc)
    QX_CPU_LOAD(0x7D, AbsoluteX, Adc)
    QX_CPU_LOAD(0xE1, IndirectX, Sbc)
    QX_CPU_LOAD(0xE5, Zero, Sbc)
    QX_CPU_LOAD(0xE9, Immediate, Sbc)
    QX_CPU_LOAD(0xEB, Immediate, Sbc)
    QX_CPU_LOAD(0xED, Absolute, Sbc)
    QX_CPU_LOAD(0xF1, IndirectY, Sbc)
    QX_CPU_LOAD(0xF5, ZeroX, Sbc)
    QX_CPU_LOAD(0xF9, AbsoluteY, Sbc)
    QX_CPU_LOAD(0xFD, AbsoluteX, Sbc)

    // Loads.
    case 0xA1: SetNZ(mA = Load<W, M::IndirectX>()); return;
    case 0xA5: SetNZ(mA = Load<W, M::Zero>()); return;
    case 0xA9: SetNZ(mA = Load<W, M::Immediate>()); return;
    case 0xAD: SetNZ(mA = Load<W, M::Absolute>()); return;
    case 0xB1: SetNZ(mA = Load<W, M::IndirectY>()); return;
    case 0xB5: SetNZ(mA = Load<W, M::ZeroX>()); return;
    case 0xB9: SetNZ(mA = Load<W, M::AbsoluteY>()); return;
    case 0xBD: SetNZ(mA = Load<W, M::AbsoluteX>()); return;
    case 0xA2: SetNZ(mX = Load<W, M::Immediate>()); return;
    case 0xA6: SetNZ(mX = Load<W, M::Zero>()); return;
    case 0xAE: SetNZ(mX = Load<W, M::Absolute>()); return;
    case 0xB6: SetNZ(mX = Load<W, M::ZeroY>()); return;
    case 0xBE: SetNZ(mX = Load<W, M::AbsoluteY>()); return;
    case 0xA0: SetNZ(mY = Load<W, M::Immediate>()); return;
    case 0xA4: SetNZ(mY = Load<W, M::Zero>()); return;
    case 0xAC: SetNZ(mY = Load<W, M::Absolute>()); return;
    case 0xB4: SetNZ(mY = Load<W, M::ZeroX>()); return;
    case 0xBC: SetNZ(mY = Load<W, M::AbsoluteX>()); return;

    // Compares and BIT.
    case 0xC1: Compare(mA, Load<W, M::IndirectX>()); return;
    case 0xC5: Compare(mA, Load<W, M::Zero>()); return;
    case 0xC9: Compare(mA, Load<W, M::Immediate>()); return;
    case 0xCD: Compare(mA, Load<W, M::Absolute>()); return;
    case 0xD1: Compare(mA, Load<W, M::IndirectY>()); return;
    case 0xD5: Compare(mA, Load<W, M::ZeroX>()); return;
    case 0xD9: Compare(mA, Load<W, M::AbsoluteY>()); return;
    case 0xDD: Compare(mA, Load<W, M::AbsoluteX>()); return;
    case 0xE0: Compare(mX, Load<W, M::Immediate>()); return;
    case 0xE4: Compare(mX, Load<W, M::Zero>()); return;
    case 0xEC: Compare(mX, Load<W, M::Absolute>()); return;
    case 0xC0: Compare(mY, Load<W, M::Immediate>()); return;
    case 0xC4: Compare(mY, Load<W, M::Zero>()); return;
    case 0xCC: Compare(mY, Load<W, M::Absolute>()); return;
    QX_CPU_LOAD(0x24, Zero, Bit)
    QX_CPU_LOAD(0x2C, Absolute, Bit)

    // Stores.
    case 0x81: Store<W, M::IndirectX>(mA); return;
    case 0x85: Store<W, M::Zero>(mA); return;
    case 0x8D: Store<W, M::Absolute>(mA); return;
    case 0x91: Store<W, M::IndirectY>(mA); return;
    case 0x95: Store<W, M::ZeroX>(mA); return;
    case 0x99: Store<W, M::AbsoluteY>(mA); return;
    case 0x9D: Store<W, M::AbsoluteX>(mA); return;
    case 0x86: Store<W, M::Zero>(mX); return;
    case 0x8E: Store<W, M::Absolute>(mX); return;
    case 0x96: Store<W, M::ZeroY>(mX); return;
    case 0x84: Store<W, M::Zero>(mY); return;
    case 0x8C: Store<W, M::Absolute>(mY); return;
    case 0x94: Store<W, M::ZeroX>(mY); return;

    // Read-modify-write.
    QX_CPU_MODIFY(0x06, Zero, Asl)
    QX_CPU_MODIFY(0x0E, Absolute, Asl)
    QX_CPU_MODIFY(0x16, ZeroX, Asl)
    QX_CPU_MODIFY(0x1E, AbsoluteX, Asl)
    QX_CPU_MODIFY(0x26, Zero, Rol)
    QX_CPU_MODIFY(0x2E, Absolute, Rol)
    QX_CPU_MODIFY(0x36, ZeroX, Rol)
    QX_CPU_MODIFY(0x3E, AbsoluteX, Rol)
    QX_CPU_MODIFY(0x46, Zero, Lsr)
    QX_CPU_MODIFY(0x4E, Absolute, Lsr)
    QX_CPU_MODIFY(0x56, ZeroX, Lsr)
    QX_CPU_MODIFY(0x5E, AbsoluteX, Lsr)
    QX_CPU_MODIFY(0x66, Zero, Ror)
    QX_CPU_MODIFY(0x6E, Absolute, Ror)
    QX_CPU_MODIFY(0x76, ZeroX, Ror)
    QX_CPU_MODIFY(0x7E, AbsoluteX, Ror)
    QX_CPU_MODIFY(0xC6, Zero, Dec)
    QX_CPU_MODIFY(0xCE, Absolute, Dec)
    QX_CPU_MODIFY(0xD6, ZeroX, Dec)
    QX_CPU_MODIFY(0xDE, AbsoluteX, Dec)
    QX_CPU_MODIFY(0xE6, Zero, Inc)
    QX_CPU_MODIFY(0xEE, Absolute, Inc)
    QX_CPU_MODIFY(0xF6, ZeroX, Inc)
    QX_CPU_MODIFY(0xFE, AbsoluteX, Inc)

    // Accumulator and implied.
    case 0x0A: Idle<W>(); mA = Asl(mA); return;
    case 0x2A: Idle<W>(); mA = Rol(mA); return;
    case 0x4A: Idle<W>(); mA = Lsr(mA); return;
    case 0x6A: Idle<W>(); mA = Ror(mA); return;
    case 0x18: Idle<W>(); mC = 0; return;
    case 0x38: Idle<W>(); mC = 1; return;
    case 0x58: Idle<W>(); mI = 0; return;
    case 0x78: Idle<W>(); mI = 1; return;
    case 0xB8: Idle<W>(); mV = 0; return;
    case 0xD8: Idle<W>(); mD = 0; return;
    case 0xF8: Idle<W>(); mD = 1; return;
    case 0x88: Idle<W>(); SetNZ(--mY); return;
    case 0xC8: Idle<W>(); SetNZ(++mY); return;
    case 0xCA: Idle<W>(); SetNZ(--mX); return;
    case 0xE8: Idle<W>(); SetNZ(++mX); return;
    case 0x8A: Idle<W>(); SetNZ(mA = mX); return;
    case 0x98: Idle<W>(); SetNZ(mA = mY); return;
    case 0xA8: Idle<W>(); SetNZ(mY = mA); return;
    case 0xAA: Idle<W>(); SetNZ(mX = mA); return;
    case 0xBA: Idle<W>(); SetNZ(mX = mSP); return;
    case 0x9A: Idle<W>(); mSP = mX; return;
    case 0xEA:
    case 0x1A:
    case 0x3A:
    case 0x5A:
    case 0x7A:
    case 0xDA:
    case 0xFA: Idle<W>(); return;

    // Stack.
    case 0x48:
        Idle<W>();
        Push(mA);
        return;
    case 0x08:
        Idle<W>();
        Push(StatusByte());
        return;
    case 0x68:
        Idle<W>();
        a.Read(StackAddress());
        mA = Pull();
        SetNZ(mA);
        return;
    case 0x28:
        Idle<W>();
        a.Read(StackAddress());
        SetStatusByte(Pull());
        return;

    // Control flow.
    case 0x00:
    {
        Fetch<W>();
        mB = 1;
        Push(static_cast<u8>(mPC >> 8));
        Push(static_cast<u8>(mPC & 0xFF));
        Push(StatusByte());
        mI = 1;
        const u8 low = a.Read(0xFFFE);
        const u8 high = a.Read(0xFFFF);
        mPC = static_cast<u16>(low | (high << 8));
        return;
    }
    case 0x20:
    {
        const u8 low = Fetch<W>();
        a.Read(StackAddress());
        Push(static_cast<u8>(mPC >> 8));
        Push(static_cast<u8>(mPC & 0xFF));
        const u8 high = a.Read(mPC);
        mPC = static_cast<u16>(low | (high << 8));
        return;
    }
    case 0x60:
    {
        Idle<W>();
        a.Read(StackAddress());
        const u8 low = Pull();
        const u8 high = Pull();
        const u16 address = static_cast<u16>(low | (high << 8));
        a.Read(address);
        mPC = static_cast<u16>(address + 1);
        return;
    }
    case 0x40:
    {
        Idle<W>();
        a.Read(StackAddress());
        SetStatusByte(Pull());
        const u8 low = Pull();
        const u8 high = Pull();
        mPC = static_cast<u16>(low | (high << 8));
        return;
    }
    case 0x4C: mPC = FetchWord<W>(); return;
    case 0x6C:
    {
        const u16 pointer = FetchWord<W>();
        const u8 low = a.Read(pointer);
        // The high byte does not carry into the next page.
        const u16 highAddress = (pointer & 0xFF) == 0xFF ? static_cast<u16>(pointer & 0xFF00)
                                                         : static_cast<u16>(pointer + 1);
        const u8 high = a.Read(highAddress);
        mPC = static_cast<u16>(low | (high << 8));
        return;
    }
    case 0x10: Branch<W>(!N()); return;
    case 0x30: Branch<W>(N()); return;
    case 0x50: Branch<W>(!mV); return;
    case 0x70: Branch<W>(mV); return;
    case 0x90: Branch<W>(!mC); return;
    case 0xB0: Branch<W>(mC); return;
    case 0xD0: Branch<W>(NotZ()); return;
    case 0xF0: Branch<W>(!NotZ()); return;

    // Undocumented read-modify-write combinations.
    QX_CPU_UNDOC(0x03, IndirectX, Slo)
    QX_CPU_UNDOC(0x07, Zero, Slo)
    QX_CPU_UNDOC(0x0F, Absolute, Slo)
    QX_CPU_UNDOC(0x13, IndirectY, Slo)
    QX_CPU_UNDOC(0x17, ZeroX, Slo)
    QX_CPU_UNDOC(0x1B, AbsoluteY, Slo)
    QX_CPU_UNDOC(0x1F, AbsoluteX, Slo)
    QX_CPU_UNDOC(0x23, IndirectX, Rla)
    QX_CPU_UNDOC(0x27, Zero, Rla)
    QX_CPU_UNDOC(0x2F, Absolute, Rla)
    QX_CPU_UNDOC(0x33, IndirectY, Rla)
    QX_CPU_UNDOC(0x37, ZeroX, Rla)
    QX_CPU_UNDOC(0x3B, AbsoluteY, Rla)
    QX_CPU_UNDOC(0x3F, AbsoluteX, Rla)
    QX_CPU_UNDOC(0x43, IndirectX, Sre)
    QX_CPU_UNDOC(0x47, Zero, Sre)
    QX_CPU_UNDOC(0x4F, Absolute, Sre)
    QX_CPU_UNDOC(0x53, IndirectY, Sre)
    QX_CPU_UNDOC(0x57, ZeroX, Sre)
    QX_CPU_UNDOC(0x5B, AbsoluteY, Sre)
    QX_CPU_UNDOC(0x5F, AbsoluteX, Sre)
    QX_CPU_UNDOC(0x63, IndirectX, Rra)
    QX_CPU_UNDOC(0x67, Zero, Rra)
    QX_CPU_UNDOC(0x6F, Absolute, Rra)
    QX_CPU_UNDOC(0x73, IndirectY, Rra)
    QX_CPU_UNDOC(0x77, ZeroX, Rra)
    QX_CPU_UNDOC(0x7B, AbsoluteY, Rra)
    QX_CPU_UNDOC(0x7F, AbsoluteX, Rra)
    QX_CPU_UNDOC(0xC3, IndirectX, Dcp)
    QX_CPU_UNDOC(0xC7, Zero, Dcp)
    QX_CPU_UNDOC(0xCF, Absolute, Dcp)
    QX_CPU_UNDOC(0xD3, IndirectY, Dcp)
    QX_CPU_UNDOC(0xD7, ZeroX, Dcp)
    QX_CPU_UNDOC(0xDB, AbsoluteY, Dcp)
    QX_CPU_UNDOC(0xDF, AbsoluteX, Dcp)
    QX_CPU_UNDOC(0xE3, IndirectX, Isb)
    QX_CPU_UNDOC(0xE7, Zero, Isb)
    QX_CPU_UNDOC(0xEF, Absolute, Isb)
    QX_CPU_UNDOC(0xF3, IndirectY, Isb)
    QX_CPU_UNDOC(0xF7, ZeroX, Isb)
    QX_CPU_UNDOC(0xFB, AbsoluteY, Isb)
    QX_CPU_UNDOC(0xFF, AbsoluteX, Isb)

    // Undocumented loads and stores.
    QX_CPU_UNDOC(0xA3, IndirectX, Lax)
    QX_CPU_UNDOC(0xA7, Zero, Lax)
    QX_CPU_UNDOC(0xAF, Absolute, Lax)
    case 0xB3: Lax<W, M::IndirectY, false>(); return;
    QX_CPU_UNDOC(0xB7, ZeroY, Lax)
    QX_CPU_UNDOC(0xBF, AbsoluteY, Lax)
    case 0x83: Store<W, M::IndirectX>(mA & mX); return;
    case 0x87: Store<W, M::Zero>(mA & mX); return;
    case 0x8F: Store<W, M::Absolute>(mA & mX); return;
    case 0x97: Store<W, M::ZeroY>(mA & mX); return;
    case 0x93: StoreMaskedByHigh<W, M::IndirectY>(mA & mX); return;
    case 0x9F: StoreMaskedByHigh<W, M::AbsoluteY>(mA & mX); return;
    case 0x9E: StoreMaskedByHigh<W, M::AbsoluteY>(mX); return;
    case 0x9C: StoreMaskedByHigh<W, M::AbsoluteX>(mY); return;
    case 0x9B:
        mSP = mA & mX;
        StoreMaskedByHigh<W, M::AbsoluteY>(mSP);
        return;
    case 0xBB:
        mSP &= Load<W, M::AbsoluteY>();
        mA = mX = mSP;
        SetNZ(mA);
        return;

    // Undocumented immediates.
    case 0x0B:
    case 0x2B:
        And(Load<W, M::Immediate>());
        mC = N();
        return;
    case 0x4B:
        mA &= Load<W, M::Immediate>();
        mC = mA & 1;
        mA >>= 1;
        SetNZ(mA);
        return;
    case 0x6B: Arr(Load<W, M::Immediate>()); return;
    case 0x8B: SetNZ(mA = (mA | 0xEE) & mX & Load<W, M::Immediate>()); return;
    case 0xAB: SetNZ(mA = mX = (mA | 0xEE) & Load<W, M::Immediate>()); return;
    case 0xCB:
    {
        const u8 m = Load<W, M::Immediate>();
        const u8 ax = mA & mX;
        mX = static_cast<u8>(ax - m);
        SetNZ(mX);
        mC = ax >= m;
        return;
    }

    // Undocumented nops that still read their operand.
    case 0x80:
    case 0x82:
    case 0x89:
    case 0xC2:
    case 0xE2: Load<W, M::Immediate>(); return;
    case 0x04:
    case 0x44:
    case 0x64: Load<W, M::Zero>(); return;
    case 0x14:
    case 0x34:
    case 0x54:
    case 0x74:
    case 0xD4:
    case 0xF4: Load<W, M::ZeroX>(); return;
    case 0x0C: Load<W, M::Absolute>(); return;
    case 0x1C:
    case 0x3C:
    case 0x5C:
    case 0x7C:
    case 0xDC:
    case 0xFC: Load<W, M::AbsoluteX>(); return;

    // Jams: the processor stops until reset.
    default:
        c.mStatus |= Cpu6502::kFatal;
        c.EndRunAfterInstruction();
        a.Jam(opcode);
        return;
    }
}
// clang-format on

#undef QX_CPU_LOAD
#undef QX_CPU_MODIFY
#undef QX_CPU_UNDOC
