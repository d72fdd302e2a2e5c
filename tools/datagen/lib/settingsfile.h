// The sample data's settings texts (the windowed qxpc.ini, browser.ini, vis.ini)
// and the file helpers the makers share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace datagen
{

// Writes the bytes to the path, making its folders first; false when anything fails.
bool WriteDataFile(const std::string& path, std::string_view bytes);

// A fresh folder under the system's temporary folder for files made along the way, removed with
// what it holds when the object goes; Path() is empty when none could be made.
class StagingFolder
{
public:
    StagingFolder();
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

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
