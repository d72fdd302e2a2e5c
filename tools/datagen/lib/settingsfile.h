// The sample data's settings texts: the windowed qxpc.ini, browser.ini and vis.ini.
#pragma once

#include <string>
#include <vector>

namespace datagen
{

// "./qxpc.ini": the default video mode in a window.
std::string QxpcIniText();
// "/qx/data/browser.ini": the manual's fonts and buttons.
std::string BrowserIniText();

// One gameplay mode's section of vis.ini: its keys in the order written.
struct ModeSettings
{
    const char* mode;
    std::vector<std::pair<const char*, std::string>> keys;
};
// Every gameplay mode in unlock order, each with the keys it reads.
const std::vector<ModeSettings>& GameplayModeSettings();
// "/qx/data/vis.ini": one section per mode, "key=value" lines without blanks around "=".
std::string VisIniText();

} // namespace datagen
