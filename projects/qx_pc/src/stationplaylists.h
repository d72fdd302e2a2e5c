// The radio's seven stations: each one's playlist file and the walk through its entries.
#pragma once

#include "ptypes.h"

inline constexpr i32 RADIO_STATION_COUNT = 7;
inline constexpr u32 PLAYLIST_ENTRY_MAX = 260;

struct StationRecord
{
    char playlistPath[PLAYLIST_ENTRY_MAX] = {};
    i32 entryCursor = 0; // the last File entry used, 0 before the first
    i32 spare = 0;
};

// True when the text names a stream ("://").
bool HasUrlScheme(const char* text);

class StationPlaylists
{
public:
    // Station 1..7; false for another station or a path too long to keep.
    bool SetPlaylist(i32 station, const char* path);
    const StationRecord* Station(i32 station) const;
    // Internet streams are skipped like missing files while this is off (the default).
    void SetInternetStreams(bool on) { m_internetStreams = on; }
    // The next playable entry of the station after its cursor, trying at most four entries;
    // empty when there is none. The buffer is the object's and changes with the next call.
    const char* NextPlaylistEntry(i32 station);

private:
    StationRecord m_stations[RADIO_STATION_COUNT];
    char m_entry[PLAYLIST_ENTRY_MAX] = {};
    bool m_internetStreams = false;
};
