// The start-up settings of the game and of the settings program: one text as "./qxpc.ini"
// ([videomode], [controllers], [radio] through the game's readers; the video, controller and
// radio options of the settings program, run in the file's folder) and as the window-style
// file; the style the widgets keep is put back afterwards.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "config/config_fakes.h"
#include "controllerdialog.h"
#include "frontend/fixtures/frontend_fakes.h"
#include "prtwidget.h"
#include "radiodialog.h"
#include "settingsreaders.h"
#include "stationplaylists.h"
#include "support/runtime_fakes.h"
#include "videodialog.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace qxfuzz
{

namespace
{

// The settings program runs in its start folder, which holds "./qxpc.ini".
class InFolder
{
public:
    explicit InFolder(const std::string& folder)
    {
        std::error_code error;
        m_previous = std::filesystem::current_path(error);
        m_entered = !error && chdir(folder.c_str()) == 0;
    }
    ~InFolder()
    {
        if (m_entered && chdir(m_previous.c_str()) != 0)
            Fail("the settings program's folder is left");
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    bool Entered() const { return m_entered; }

private:
    std::filesystem::path m_previous;
    bool m_entered = false;
};

void GameReaders(const std::string& path)
{
    ReadVideoSettings();
    ReadControllerIni(path.c_str());
    StationPlaylists stations;
    ReadRadioSettings(stations, path.c_str());
    for (i32 n = 1; n <= RADIO_STATION_COUNT; ++n)
        Check(std::memchr(stations.Station(n)->playlistPath, '\0', PLAYLIST_ENTRY_MAX) != nullptr,
              "a station's playlist path ends inside its record");

    fetest::FakeEngineCore core;
    core.makeFonts = true;
    rttest::FakeTextureManager textures;
    const PRTWidgetStyle style = g_widgetStyle;
    PRTFont* font = ReadWindowStyle();
    g_widgetStyle = style;
    delete font;
}

void SettingsProgram(const std::string& folder)
{
    InFolder in(folder);
    if (!in.Entered())
        return;
    configtest::ScriptedPrompts prompts;
    ConfigEnvironment environment(
        prompts,
        []
        {
            return std::make_unique<configtest::FakeAdapter>(configtest::AdapterSetup{
                {configtest::Mode(640, 480, 60), configtest::Mode(800, 600, 75),
                 configtest::Mode(1024, 768, 60, D3DFMT_R5G6B5)}});
        });
    CVideoDialog video(environment);
    video.OnInitDialog();
    CRadioDialog radio(environment);
    CControllerDialog controllers(environment);
}

} // namespace

void FuzzSettings(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteTempFile("qxpc.ini", data, size);
    if (path.empty())
        return;
    {
        MemoryFiles files;
        files.Add("/qxpc.ini", std::vector<std::uint8_t>(data, data + size));
        files.Add("/qx/data/wincfg.ini", std::vector<std::uint8_t>(data, data + size));
        GameReaders(path);
    }
    SettingsProgram(std::filesystem::path(path).parent_path().string());
}

} // namespace qxfuzz
