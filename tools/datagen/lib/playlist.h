// The radio's station playlists (.pls) and the tunes they play, synthesised by ffmpeg's
// expression source and encoded as Ogg Vorbis.
#pragma once

#include "clip.h"

#include <string>
#include <vector>

namespace datagen
{

// "[playlist]" with numberofentries, Version 2, then File<n> and Length<n> (-1) per entry.
std::string PlaylistText(const std::vector<std::string>& entries);

// A melody of plucked notes over a held bass.
struct Tune
{
    f32 baseHz = 220;
    // Semitones above the base, one a step; a negative step is a rest.
    std::vector<i32> steps;
    f32 stepSeconds = 0.25f;
    f32 seconds = 10;
};

// The tune of station 1 to 7, song 0 or 1: each its own scale, key and pace.
Tune StationTune(i32 station, i32 song);
// The tune as 22,050 Hz mono Ogg Vorbis at the path.
FfmpegCommand TuneCommand(const Tune& tune, const std::string& path);

} // namespace datagen
