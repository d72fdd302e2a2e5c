// Headless cartridge runs.
#include "cartconsole.h"

#include "EventTable.h"
#include "FrameSource.h"
#include "Machine.h"
#include "PropertiesDatabase.h"

#include <array>

namespace datagen
{
// Runs a cartridge image in an emulated machine with scripted input and hands back the last
// picture as colour values. PlayCartridge sets the console switches, then updates the controls
// before each frame it runs. A frame without pixels tells the caller that the image could not be
// run. MostCommonColour counts the values of such a picture; on a tie the lowest wins.
u8 CartFrame::MostCommonColour() const
{
    std::array<u32, 256> counts{};
    for (u8 p : pixels)
        ++counts[p];
    u32 best = 0;
    for (u32 i = 1; i < 256; ++i)
        if (counts[i] > counts[best])
            best = i;
    return static_cast<u8>(best);
}

CartFrame PlayCartridge(const std::vector<u8>& image, PropertiesDatabase& database, bool paddles,
                        u32 frames)
{
    CartFrame frame;
    EventTable events;
    events.Set(EventId::ConsoleColor, 1);
    events.Set(EventId::ConsoleLeftDifficultyA, 1);
    events.Set(EventId::ConsoleRightDifficultyA, 1);
    Machine console(image.data(), static_cast<u32>(image.size()), 0, &events, &database, nullptr);
    if (!console.HasCartridge() || !console.frameSource)
        return frame;
    FrameSource& source = *console.frameSource;
    for (u32 i = 0; i < frames; ++i)
    {
        const bool right = (i / 60) % 2 == 0;
        const bool fire = i % 16 < 8;
        if (paddles)
        {
            // The resistance sweeps back and forth without a jump: 200000 up to 495000 in frames 0
            // to 59, then 500000 down to 205000 in the next 60.
            const i32 resistance = right ? 200000 + static_cast<i32>(i % 60) * 5000
                                         : 500000 - static_cast<i32>(i % 60) * 5000;
            events.Set(EventId::PaddleZeroResistance, resistance);
            events.Set(EventId::PaddleOneResistance, resistance);
            events.Set(EventId::PaddleZeroFire, fire);
            events.Set(EventId::PaddleOneFire, fire);
        }
        else
        {
            events.Set(EventId::JoystickZeroRight, right);
            events.Set(EventId::JoystickZeroLeft, !right);
            events.Set(EventId::JoystickZeroFire, fire);
        }
        source.RunFrame();
    }
    frame.width = source.Width();
    frame.height = source.Height();
    const u8* pixels = source.CurrentFrame();
    // The pixels are copied out here because console ends with this function.
    frame.pixels.assign(pixels, pixels + static_cast<size_t>(frame.width) * frame.height);
    return frame;
}
} // namespace datagen
