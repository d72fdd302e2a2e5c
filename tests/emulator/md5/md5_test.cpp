// MD5 against the RFC 1321 test suite, and the power-on random sequence and its seeding.
#include "Md5.h"
#include "RandomSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks the MD5 hex digest on known vectors, on lengths where the padding spills into another
// block and on binary input, then pins the random source to exact values. Digest passes the text
// together with its length, so a zero byte would not end it. The random tests share one
// process-wide seed: an instance takes it when it is made and then runs on its own state, so a
// test that changes the seed must put 1117 back.
std::string Digest(const std::string& text)
{
    return Md5Hex(reinterpret_cast<const u8*>(text.data()), static_cast<u32>(text.size()));
}

TEST(Md5Hex, Rfc1321Suite)
{
    const std::pair<std::string, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors)
        EXPECT_EQ(Digest(text), digest) << '"' << text << '"';
}

// Padding adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 still fits one block, while
// 56 needs a second.
TEST(Md5Hex, PaddingBoundaries)
{
    // Lengths around the 56-byte padding limit and the 64-byte block, checked against
    // independently computed digests of runs of 'a'.
    const std::pair<size_t, const char*> vectors[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"}, {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"}, {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"}, {65, "c743a45e0d2e6a95cb859adae0248435"},
    };
    for (const auto& [length, digest] : vectors)
        EXPECT_EQ(Digest(std::string(length, 'a')), digest) << length;
}

TEST(Md5Hex, LowerCaseOnly)
{
    // i * 7 modulo 256 takes each byte value 16 times over the 4096 bytes, so zeros and values
    // above 0x7F are hashed too.
    std::vector<u8> bytes(4096);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<u8>(i * 7);
    const std::string digest = Md5Hex(bytes.data(), static_cast<u32>(bytes.size()));
    ASSERT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(RandomSource, FixedSequence)
{
    RandomSource first;
    EXPECT_EQ(first.Next(), 1301238u);
    RandomSource a, b;
    for (int i = 0; i < 1000; ++i)
    {
        const u32 value = a.Next();
        EXPECT_EQ(value, b.Next());
        ASSERT_LT(value, 1771875u);
    }
    EXPECT_EQ(RandomSource().Next() & 0xFF, 0xF6u);
}

TEST(RandomSource, SetSeedStartsTheInstancesMadeAfterIt)
{
    // Later tests in this process expect the power-on seed again.
    struct SeedRestore
    {
        ~SeedRestore() { RandomSource::SetSeed(1117); }
    } restore;
    RandomSource madeBefore;
    // The rows follow next = (previous * 2416 + 374441) modulo 1771875. Seed 1000 gives 2790441 -
    // 1771875 = 1018566.
    const struct
    {
        u32 seed;
        u32 first[3];
    } cases[] = {
        {0, {374441, 1367647, 62718}},      {1, {376857, 117203, 36889}},
        {1000, {1018566, 95522, 811843}},   {1771874, {372025, 846216, 88547}}, // -1 modulo 1771875
        {1117, {1301238, 859199, 1333600}},
    };
    for (const auto& c : cases)
    {
        RandomSource::SetSeed(c.seed);
        // Read in turn, so a state shared between the two would put b one value ahead of the
        // table.
        RandomSource a, b;
        for (u32 expected : c.first)
        {
            EXPECT_EQ(a.Next(), expected) << "seed " << c.seed;
            EXPECT_EQ(b.Next(), expected) << "seed " << c.seed;
        }
    }
    EXPECT_EQ(madeBefore.Next(), 1301238u) << "an instance keeps the seed it was made with";
}
} // namespace
