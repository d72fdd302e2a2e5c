// Station playlists (.pls): the file as a station's playlist, walked entry by entry past its
// end, with internet streams off or on; every entry given is a terminated path that fits.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "stationplaylists.h"

#include <cstring>
#include <string>

namespace qxfuzz
{

void FuzzRadio(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const std::uint8_t options = in.Byte();
    const std::string path = WriteTempFile("station.pls", in.Rest(), in.RestSize());
    if (path.empty())
        return;
    StationPlaylists stations;
    const i32 station = 1 + options % RADIO_STATION_COUNT;
    Check(stations.SetPlaylist(station, path.c_str()), "a short playlist path is kept");
    stations.SetInternetStreams((options & 0x80) != 0);
    for (int step = 0; step < 12; ++step)
    {
        const char* entry = stations.NextPlaylistEntry(station);
        Check(std::memchr(entry, '\0', PLAYLIST_ENTRY_MAX) != nullptr,
              "an entry ends inside its buffer");
        const i32 cursor = stations.Station(station)->entryCursor;
        Check(cursor >= 0, "the entry cursor stays at or above 0");
    }
}

} // namespace qxfuzz
