// Golden pictures of the picture, sprite, grid and cube modes on the objects test cartridge.
#include "viscube.h"
#include "visgrid.h"
#include "vismotionblur.h"
#include "vismultiscreen.h"
#include "vispsychedelic.h"
#include "visricochet.h"
#include "visvhold.h"

#include "mode_golden.h"

#include <string>

namespace
{
using fetest::ModeGolden;

class ScreenGolden : public ModeGolden
{
protected:
    // The application's projection, recorded once as the room does before a game.
    void SetUp() override
    {
        ModeGolden::SetUp();
        if (HasFatalFailure())
            return;
        Begin();
        viewport->EmitProjection();
        Finish();
    }

    void Shoot(Visualization& mode, int frames, const std::string& golden)
    {
        Play(mode, frames);
        ExpectGolden(golden);
        mode.Release();
    }
};

TEST_F(ScreenGolden, Cube)
{
    CubeVisualization mode;
    Shoot(mode, 30, "cube");
}

TEST_F(ScreenGolden, Ricochet)
{
    RicochetVisualization mode;
    Shoot(mode, 30, "ricochet");
}

TEST_F(ScreenGolden, Whirl)
{
    WhirlVisualization mode;
    Shoot(mode, 30, "whirl");
}

TEST_F(ScreenGolden, Bungee)
{
    BungeeVisualization mode;
    Shoot(mode, 30, "bungee");
}

TEST_F(ScreenGolden, Tilt)
{
    TiltVisualization mode;
    Shoot(mode, 30, "tilt");
}

TEST_F(ScreenGolden, MotionBlur)
{
    MotionBlurVisualization mode;
    Shoot(mode, 30, "motion_blur");
}

TEST_F(ScreenGolden, Vhold)
{
    // A roll starts in the fourth frame.
    VholdVisualization mode;
    Shoot(mode, 30, "vhold");
}

TEST_F(ScreenGolden, Multiscreen)
{
    // One screen is halfway through collapsing by then.
    MultiscreenVisualization mode;
    Shoot(mode, 365, "multiscreen");
}

TEST_F(ScreenGolden, Psychedelic)
{
    PsychedelicVisualization mode;
    Shoot(mode, 30, "psychedelic");
}
} // namespace
