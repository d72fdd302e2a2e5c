// Settings texts of the sample data.
#include "settingsfile.h"

namespace datagen
{

std::string QxpcIniText()
{
    return "[videomode]\n"
           "width=640\n"
           "height=480\n"
           "bitdepth=32\n"
           "fullscreen=0\n"
           "refresh=60\n"
           "depth=24\n"
           "stencil=0\n";
}

// The click key takes Fire, and exit and back share one button. As counting starts at 1, url=0
// names none of the buttons. The monospaced entry uses the same font file as the base one.
std::string BrowserIniText()
{
    // Buttons are action bits counted from 1: Up 1, Down 2, Back 5, Fire 7. Font paths are
    // absolute, so no font folder is set.
    return "# The manual browser.\n"
           "[PREFS]\n"
           "urlFont=/qx/fonts/twcent.rtf\n"
           "menuFont=/qx/fonts/twcent_b.rtf\n"
           "[CONTROLLER]\n"
           "up=1\ndown=2\nclick=7\nurl=0\nexit=5\nback=5\n"
           "[FONT]\n"
           "base=/qx/fonts/twcent.rtf\n"
           "bold=/qx/fonts/twcent_b.rtf\n"
           "italic=/qx/fonts/twcent_i.rtf\n"
           "monospaced=/qx/fonts/twcent.rtf\n";
}

const std::vector<ModeSettings>& GameplayModeSettings()
{
    // Built on the first call and kept for the whole run, so the returned reference stays good.
    // Values are held as text because VisIniText writes them out unchanged. A mode without keys
    // still needs its entry, as that is what gives it a section.
    static const std::vector<ModeSettings> modes = {
        {"CLASSIC", {}},
        {"CUBE", {}},
        {"RICOCHET", {}},
        // Speeds are tenths of a radian a frame, ramped over maxTime seconds.
        {"WHIRL", {{"minSpeed", "0.2"}, {"maxSpeed", "2"}, {"maxTime", "30"}}},
        {"BUNGEE",
         {{"minHeight", "80"},
          {"maxHeight", "300"},
          {"minFrequency", "0.1"},
          {"maxFrequency", "1"},
          {"maxTime", "240"}}},
        {"TILT", {{"xRange", "25"}, {"yRange", "25"}, {"speed", "1"}}},
        {"MOTION BLUR", {}},
        {"FISHEYE",
         {{"xSegments", "16"}, {"ySegments", "16"}, {"amplitude", "10"}, {"frequency", "1"}}},
        {"WARPED", {}},
        {"ESCHER", {}},
        {"STARFIELD", {{"numSystems", "1"}, {"sysTex0", "/qx/textures/star.rtt"}}},
        {"HYPERSPACE", {{"numSystems", "1"}, {"sysTex0", "/qx/textures/streak.rtt"}}},
        {"VHOLD", {}},
        {"MULTISCREEN", {}},
        {"PSYCHEDELIC", {}},
        {"CLOUDS", {{"texture", "/qx/textures/clouds.rtt"}}},
    };
    return modes;
}

std::string VisIniText()
{
    // TILT, for example, comes out as [TILT], name=TILT, xRange=25, yRange=25 and speed=1, each on
    // its own line. Sections follow one another without a blank line, in the order of the table.
    std::string text = "// Gameplay modes, one section each, named as the mode.\n";
    for (const ModeSettings& mode : GameplayModeSettings())
    {
        text += "[";
        text += mode.mode;
        text += "]\nname=";
        text += mode.mode;
        text += "\n";
        // The key is a plain character pointer, so it is made a string before anything can be
        // joined to it.
        for (const auto& [key, value] : mode.keys)
            text += std::string(key) + "=" + value + "\n";
    }
    return text;
}

} // namespace datagen
