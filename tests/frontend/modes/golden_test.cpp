// Golden pictures of the gameplay modes on the objects test cartridge.
#include "mode_golden.h"

namespace
{
using fetest::ModeGolden;

TEST_F(ModeGolden, Classic)
{
    Visualization mode;
    Play(mode, 3);
    ExpectGolden("classic");
    mode.Release();
}
} // namespace
