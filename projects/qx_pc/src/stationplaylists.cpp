// The playlist walk over the stations' .pls files.
#include "stationplaylists.h"

#include "system/pdxwprofile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Keeps a playlist path and a cursor for each station and walks through the File entries of that
// playlist. SetPlaylist has to store a path before NextPlaylistEntry can give anything but empty
// text. The cursor stays where a call stopped, so the next call goes on from there and wraps round
// at the end of the list.
bool HasUrlScheme(const char* text)
{
    return text != nullptr && std::strstr(text, "://") != nullptr;
}

bool StationPlaylists::SetPlaylist(i32 station, const char* path)
{
    if (station < 1 || station > RADIO_STATION_COUNT || path == nullptr ||
        std::strlen(path) >= PLAYLIST_ENTRY_MAX)
        return false;
    StationRecord& s = m_stations[station - 1];
    std::strcpy(s.playlistPath, path);
    s.entryCursor = 0;
    return true;
}

const StationRecord* StationPlaylists::Station(i32 station) const
{
    if (station < 1 || station > RADIO_STATION_COUNT)
        return nullptr;
    return &m_stations[station - 1];
}

const char* StationPlaylists::NextPlaylistEntry(i32 station)
{
    m_entry[0] = '\0';
    if (station < 1 || station > RADIO_STATION_COUNT)
        return m_entry;
    StationRecord& s = m_stations[station - 1];
    if (s.playlistPath[0] == '\0')
        return m_entry;
    const i32 count =
        static_cast<i32>(PDXWGetProfileInt("playlist", "numberofentries", 0, s.playlistPath));
    if (count <= 0)
        return m_entry;
    // With 6 entries and the cursor at 5, the keys tried are File6, File1, File2 and File3.
    for (i32 tries = std::min(count, 4); tries > 0; --tries)
    {
        // The count is read afresh on each call, so a cursor beyond a shortened list restarts at
        // File1.
        if (s.entryCursor >= count || s.entryCursor < 0)
            s.entryCursor = 0;
        ++s.entryCursor;
        char key[32];
        std::snprintf(key, sizeof key, "%s%d", "File", s.entryCursor);
        PDXWGetProfileString("playlist", key, "", m_entry, PLAYLIST_ENTRY_MAX, s.playlistPath);
        if (m_entry[0] == '\0')
            continue;
        if (PDXWFileExists(m_entry))
            return m_entry;
        if (m_internetStreams && HasUrlScheme(m_entry))
            return m_entry;
    }
    // The buffer may still hold the last rejected entry.
    m_entry[0] = '\0';
    return m_entry;
}
