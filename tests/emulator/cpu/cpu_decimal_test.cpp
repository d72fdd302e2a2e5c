// Decimal-mode ADC and SBC over every valid BCD pair, and SBC over every byte pair.
#include "support/emucpu_harness.h"

#include <gtest/gtest.h>

namespace
{
u8 ToBcd(u32 n)
{
    return static_cast<u8>(((n / 10) << 4) | (n % 10));
}

class DecimalTest : public ::testing::TestWithParam<EmuVariant>
{
protected:
    // Runs "opcode #m" at 0x0200 with D = 1 and the carry given; returns A, sets carry.
    u8 RunImmediate(u8 opcode, u8 a, u8 m, u32 carryIn, u32& carryOut)
    {
        rig.ram->memory[0x0200] = opcode;
        rig.ram->memory[0x0201] = m;
        rig.cpu->SetPC(0x0200);
        rig.cpu->SetA(a);
        rig.cpu->SetStatusByte(static_cast<u8>(0x28 | carryIn));
        EXPECT_TRUE(rig.cpu->Run(1));
        carryOut = rig.cpu->StatusByte() & 1;
        return rig.cpu->A();
    }

    void SetUp() override { rig.Start(0x0200); }

    EmuCpuRig<EmuFlatRam> rig{GetParam()};
};

TEST_P(DecimalTest, AdcMatchesDecimalAddition)
{
    for (u32 a = 0; a < 100; ++a)
        for (u32 m = 0; m < 100; ++m)
            for (u32 c = 0; c < 2; ++c)
            {
                u32 carry;
                const u8 result = RunImmediate(0x69, ToBcd(a), ToBcd(m), c, carry);
                const u32 sum = a + m + c;
                ASSERT_EQ(result, ToBcd(sum % 100)) << a << "+" << m << "+" << c;
                ASSERT_EQ(carry, sum > 99 ? 1u : 0u) << a << "+" << m << "+" << c;
                ASSERT_EQ((rig.cpu->StatusByte() & 0x02) != 0, sum % 100 == 0);
            }
}

TEST_P(DecimalTest, SbcMatchesDecimalSubtraction)
{
    for (u32 a = 0; a < 100; ++a)
        for (u32 m = 0; m < 100; ++m)
            for (u32 c = 0; c < 2; ++c)
            {
                u32 carry;
                const u8 result = RunImmediate(0xE9, ToBcd(a), ToBcd(m), c, carry);
                const i32 difference = static_cast<i32>(a) - static_cast<i32>(m) - (1 - c);
                ASSERT_EQ(result, ToBcd(static_cast<u32>((difference + 100) % 100)))
                    << a << "-" << m << "-" << (1 - c);
                ASSERT_EQ(carry, difference >= 0 ? 1u : 0u) << a << "-" << m << "-" << (1 - c);
            }
}

// Invalid digits take the decimal difference below -100; the result must still be a table value
// (the sanitizer build catches an index outside the table).
TEST_P(DecimalTest, SbcWithInvalidDigitsStaysInTheTable)
{
    for (u32 a = 0; a < 256; ++a)
        for (u32 m = 0; m < 256; ++m)
            for (u32 c = 0; c < 2; ++c)
            {
                u32 carry;
                const u8 result =
                    RunImmediate(0xE9, static_cast<u8>(a), static_cast<u8>(m), c, carry);
                ASSERT_LE(result >> 4, 9) << a << " " << m;
                ASSERT_LE(result & 15, 9) << a << " " << m;
                // The carry compares the raw bytes.
                ASSERT_EQ(carry, a >= m + (1 - c) ? 1u : 0u);
            }
    // 0x00 - 0xFF - 1: 0 - 165 - 1 = -166, wrapped twice to 34.
    u32 carry;
    EXPECT_EQ(RunImmediate(0xE9, 0x00, 0xFF, 0, carry), 0x34);
    EXPECT_EQ(carry, 0u);
}

INSTANTIATE_TEST_SUITE_P(Variants, DecimalTest,
                         ::testing::Values(EmuVariant::Low, EmuVariant::High),
                         [](const auto& test) { return EmuVariantName(test.param); });
} // namespace
