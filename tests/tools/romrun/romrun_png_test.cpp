// romrun's PNG writer on its own: a frame it cannot write whole fails cleanly.
#include "pmemorytracker.h"
#include "romrun_png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
TEST(RomrunPng, WriteErrorFailsWithoutLeakingTheRowBuffer)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "needs /dev/full";
    // A noisy frame, so that its compressed rows overflow the stream's buffer and libpng
    // reports the failed write while rows are still being written.
    constexpr u32 kWidth = 160, kHeight = 210;
    std::vector<u8> frame(kWidth * kHeight);
    u32 seed = 12345;
    for (u8& index : frame)
    {
        seed = seed * 1103515245u + 12345u;
        index = static_cast<u8>(seed >> 24);
    }
    std::vector<u32> palette(256);
    for (u32 i = 0; i < 256; ++i)
        palette[i] = (i * 0x9E3779B1u) & 0xFFFFFFu;

    const u32 before = PMemoryTracker::Global().AllocationCount();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(WritePng("/dev/full", frame.data(), kWidth, kHeight, palette.data()));
#if !defined(QX_SANITIZE)
    EXPECT_EQ(PMemoryTracker::Global().AllocationCount(), before);
#else
    (void)before;
#endif
}
} // namespace
