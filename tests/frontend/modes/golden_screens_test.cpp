// Golden pictures of the picture, sprite, grid and cube modes on the objects test cartridge.
#include "vismodes.h"

#include "mode_golden.h"

#include <memory>
#include <ostream>
#include <string>

namespace
{
struct Shot
{
    u32 unlockIndex;
    int frames;
    const char* golden;
};

std::ostream& operator<<(std::ostream& out, const Shot& shot)
{
    return out << shot.golden;
}

class ScreenGolden : public fetest::ModeGolden, public ::testing::WithParamInterface<Shot>
{
};

TEST_P(ScreenGolden, LastFrame)
{
    const Shot& shot = GetParam();
    std::unique_ptr<Visualization> mode(CreateVisualization(shot.unlockIndex));
    ASSERT_NE(mode, nullptr);
    Play(*mode, shot.frames);
    ExpectGolden(shot.golden);
    mode->Release();
}

// VHOLD's roll starts in the fourth frame; by frame 365 a MULTISCREEN screen is halfway
// through collapsing.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenGolden,
                         ::testing::Values(Shot{1, 30, "cube"}, Shot{2, 30, "ricochet"},
                                           Shot{3, 30, "whirl"}, Shot{4, 30, "bungee"},
                                           Shot{5, 30, "tilt"}, Shot{6, 30, "motion_blur"},
                                           Shot{12, 30, "vhold"}, Shot{13, 365, "multiscreen"},
                                           Shot{14, 30, "psychedelic"}),
                         [](const ::testing::TestParamInfo<Shot>& param)
                         { return std::string(param.param.golden); });
} // namespace
