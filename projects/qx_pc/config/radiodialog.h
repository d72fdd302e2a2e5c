// The radio options: a playlist for each of the radio's seven stations, kept in [radio], and
// the playlist maker that writes a .pls playlist of the audio files in a folder.
#pragma once

#include "configenv.h"
#include "listcontrol.h"

#include <array>
#include <string>
#include <string_view>

class CRadioDialog
{
public:
    static constexpr int kStations = 7;
    // Station paths and playlist entries are at most this long (the readers' buffers are 260).
    static constexpr std::size_t kMaxPathLength = 259;
    static constexpr int kMaxPlaylistEntries = 128;

    struct StationRecord
    {
        std::string path;
        std::uint32_t flag = 1; // 0 once a path was chosen with Browse
    };

    // Reads [radio].
    explicit CRadioDialog(ConfigEnvironment& environment);

    // A name whose extension (from its last ".") holds one of the audio codes, in any case.
    static bool IsSupportedAudioFile(std::string_view name);

    void LoadSettings();
    // Writes every station that has a path; true only when every write succeeded.
    bool SaveSettings();
    int CurrentStation();
    void ShowStationPath();
    // Writes the folder's audio files (at most 128) into a playlist the user names; on success
    // `stationPath` becomes that playlist. The messages tell how it went.
    void CreatePlaylistFromFolder(const std::string& folder, std::string& stationPath);

    void OnInitDialog();
    void OnSelchangeStation(int selection);
    void BrowsePlaylistFile();
    void OnCreatePlaylist();
    bool OnOK() { return SaveSettings(); }

    const ListControl& StationList() const { return m_stationControl; }
    const std::string& PathText() const { return m_pathText; }
    const StationRecord& Station(int index) const
    {
        return m_stations.at(static_cast<std::size_t>(index));
    }

private:
    ConfigEnvironment& m_environment;
    std::array<StationRecord, kStations> m_stations;
    ListControl m_stationControl;
    std::string m_pathText;
};
