/*
 * Keeps one playlist path per radio station and can build such a playlist from a folder of audio
 * files. Paths go from the settings file into m_stations, and the text shown is a copy, so
 * ShowStationPath has to follow each change of path or station. Browsing changes the path in
 * memory until OnOK saves it, whereas the playlist maker saves at once. Lengths are checked before
 * a path is accepted, because the profile readers cut longer ones.
 */
#include "radiodialog.h"

#include "savechoice.h"

#include <win32/winbase.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr char kSection[] = "radio";
constexpr char kPlaylistSection[] = "playlist";
constexpr char kCaptionFailed[] = "CANNOT CREATE PLAYLIST";

std::string Numbered(const char* key, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", key, n);
    return text;
}

// A profile value ends at its line, so a name with a line break would spill into a new line of the
// playlist.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

CRadioDialog::CRadioDialog(ConfigEnvironment& environment) : m_environment(environment)
{
    // Labels and profile keys count from 1, the data and m_stations from 0: "Station 1" is entry
    // 0.
    for (int n = 1; n <= kStations; ++n)
        m_stationControl.Add(Numbered("Station ", n), n - 1);
    LoadSettings();
}

bool CRadioDialog::IsSupportedAudioFile(std::string_view name)
{
    static constexpr std::string_view kCodes[] = {"mp3",  "wav", "ogg", "mp2", "aif",
                                                  "aiff", "raw", "wma", "asf"};
    // Only the last dot counts, so "song.mp3.txt" is judged by ".txt" and refused.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string extension(name.substr(dot));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // The code may stand anywhere in the extension: "Song.MP3" passes as ".mp3", and ".mp3x"
    // passes as well.
    for (std::string_view code : kCodes)
        if (extension.find(code) != std::string::npos)
            return true;
    return false;
}

void CRadioDialog::LoadSettings()
{
    for (int n = 1; n <= kStations; ++n)
    {
        // 259 characters and the terminator make 260 bytes; a longer value arrives cut.
        char path[kMaxPathLength + 1];
        GetPrivateProfileStringA(kSection, Numbered("station", n).c_str(), "", path, sizeof path,
                                 kSettingsFile);
        m_stations[static_cast<std::size_t>(n - 1)].path = path;
    }
}

bool CRadioDialog::SaveSettings()
{
    m_environment.CheckConfigFileWritable(false);
    bool ok = true;
    for (int n = 1; n <= kStations; ++n)
    {
        const std::string& path = m_stations[static_cast<std::size_t>(n - 1)].path;
        // A station without a path is skipped, which leaves its key in the file as it stands.
        if (!path.empty())
            ok = WritePrivateProfileStringA(kSection, Numbered("station", n).c_str(), path.c_str(),
                                            kSettingsFile) &&
                 ok;
    }
    return ok;
}

int CRadioDialog::CurrentStation()
{
    const int selection = m_stationControl.Selection();
    if (selection >= 0 && selection < kStations)
        return selection;
    // With nothing selected the first station becomes the selection, so the callers' index into
    // m_stations is in range.
    m_stationControl.Select(0);
    return 0;
}

void CRadioDialog::ShowStationPath()
{
    m_pathText = m_stations[static_cast<std::size_t>(CurrentStation())].path;
}

void CRadioDialog::OnInitDialog()
{
    m_stationControl.Select(0);
    ShowStationPath();
}

void CRadioDialog::OnSelchangeStation(int selection)
{
    m_stationControl.Select(selection);
    ShowStationPath();
}

void CRadioDialog::BrowsePlaylistFile()
{
    StationRecord& station = m_stations[static_cast<std::size_t>(CurrentStation())];
    const std::string initial = station.path.empty() ? ".\\radio\\*.pls" : station.path;
    const auto chosen = m_environment.Prompts().OpenFile("Playlist Files (*.pls)|*.pls|", initial);
    // A longer path could not be read back whole.
    if (!chosen || chosen->empty() || chosen->size() > kMaxPathLength)
        return;
    station.path = *chosen;
    station.flag = 0;
    ShowStationPath();
}

void CRadioDialog::OnCreatePlaylist()
{
    char current[4096];
    const DWORD length = GetCurrentDirectoryA(sizeof current, current);
    const std::string initial =
        (length > 0 && length < sizeof current ? std::string(current) : std::string(".")) +
        "/radio";
    const auto folder = m_environment.Prompts().ChooseFolder(
        "Select A Directory That Contains Audio Files\n(*.mp3,*.wav,*.ogg)", initial);
    if (folder)
    {
        // The path is passed by reference and changes only when the playlist was written in full.
        // The save below runs in either case, once a folder was chosen.
        CreatePlaylistFromFolder(*folder,
                                 m_stations[static_cast<std::size_t>(CurrentStation())].path);
        ShowStationPath();
        SaveSettings();
    }
    ShowStationPath();
}

void CRadioDialog::CreatePlaylistFromFolder(const std::string& folder, std::string& stationPath)
{
    ConfigPrompts& prompts = m_environment.Prompts();
    std::vector<std::string> files;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "/*.*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            // An entry that a profile line cannot hold, or the radio cannot read back whole,
            // is left out.
            std::string path = folder + "/" + found.cFileName;
            // The limit applies to the joined path: a folder of 250 characters, the slash and a
            // name of 12 make 263, which is over 259.
            if (IsSupportedAudioFile(found.cFileName) && !HasLineBreak(path) &&
                path.size() <= kMaxPathLength)
                files.push_back(std::move(path));
        } while (files.size() < kMaxPlaylistEntries && FindNextFileA(search, &found));
        FindClose(search);
    }
    if (files.empty())
    {
        prompts.Message("There are no compatible music files in this directory.\nYou must select "
                        "a directory that contains audio files.\n(*.mp3, *.wav, *.ogg)",
                        kCaptionFailed, PromptIcon::Warning);
        return;
    }

    const auto chosen = prompts.SaveFile("PLS playlist (*.pls)|*.pls|", "pls");
    if (!chosen || chosen->empty())
        return;
    // The station must store the name that is really written, so "mix" becomes "mix.pls" before it
    // is used.
    const std::string playlist = WithDefaultExtension(*chosen, "pls");

    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    const int count = static_cast<int>(files.size());
    // Counts complete File and Length pairs. It stays 0 when the path is too long or a header key
    // fails, and since count is at least 1 here, the one comparison below catches each kind of
    // failure.
    int written = 0;
    // A playlist the station could not name whole is not written.
    if (playlist.size() <= kMaxPathLength &&
        WritePrivateProfileStringA(kPlaylistSection, "numberofentries",
                                   std::to_string(count).c_str(), playlist.c_str()) &&
        WritePrivateProfileStringA(kPlaylistSection, "Version", "2", playlist.c_str()))
    {
        for (int n = 1; n <= count; ++n)
        {
            // In a PLS playlist a length of -1 means that the duration is not known.
            if (!WritePrivateProfileStringA(kPlaylistSection, Numbered("File", n).c_str(),
                                            files[static_cast<std::size_t>(n - 1)].c_str(),
                                            playlist.c_str()) ||
                !WritePrivateProfileStringA(kPlaylistSection, Numbered("Length", n).c_str(), "-1",
                                            playlist.c_str()))
                break;
            written = n;
        }
    }
    if (written < count)
    {
        prompts.Message("An error occured while attempting to create the playlist.", kCaptionFailed,
                        PromptIcon::Error);
        return;
    }
    // Assigned last, so that a failed attempt leaves the station with its former playlist.
    stationPath = playlist;
    char text[64];
    std::snprintf(text, sizeof text, "%d files were written to the playlist\n", count);
    prompts.Message(text, "PLAYLIST CREATED", PromptIcon::Information);
}
