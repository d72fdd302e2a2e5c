// Playlists and tunes.
#include "playlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace datagen
{

namespace
{

// The frequency of step k of the tune, as a chain of tests on k (commas escaped for the
// filter graph the expression stands in).
std::string StepFrequencies(const Tune& tune, size_t k)
{
    const i32 step = tune.steps[k];
    const f32 hz = step < 0 ? 0 : tune.baseHz * std::pow(2.0f, step / 12.0f);
    if (k + 1 == tune.steps.size())
        return FfmpegNumber(hz);
    return "if(eq(ld(3)\\," + std::to_string(k) + ")\\," + FfmpegNumber(hz) + "\\," +
           StepFrequencies(tune, k + 1) + ")";
}

} // namespace

std::string PlaylistText(const std::vector<std::string>& entries)
{
    std::string text =
        "[playlist]\nnumberofentries=" + std::to_string(entries.size()) + "\nVersion=2\n";
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string n = std::to_string(i + 1);
        text += "File" + n + "=" + entries[i] + "\nLength" + n + "=-1\n";
    }
    return text;
}

Tune StationTune(i32 station, i32 song)
{
    // Major and minor pentatonic, dorian, blues, whole tone, major, harmonic minor.
    static const std::vector<i32> kScales[7] = {
        {0, 2, 4, 7, 9},     {0, 3, 5, 7, 10},       {0, 2, 3, 5, 7, 9, 10}, {0, 3, 5, 6, 7, 10},
        {0, 2, 4, 6, 8, 10}, {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 11},
    };
    const i32 s = ((station - 1) % 7 + 7) % 7;
    const std::vector<i32>& scale = kScales[s];
    Tune tune;
    tune.baseHz = 196.0f * std::pow(2.0f, static_cast<f32>((s * 5 + song * 7) % 12) / 12);
    tune.stepSeconds = 0.18f + 0.03f * static_cast<f32>((s + song * 3) % 5);
    // A walk over the scale from a fixed seed; every eighth step rests.
    u32 seed = 0x9E3779B9u * static_cast<u32>(station * 2 + song + 1);
    i32 degree = 0;
    for (i32 i = 0; i < 32; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        degree = std::clamp(degree + static_cast<i32>((seed >> 24) % 5) - 2, 0,
                            static_cast<i32>(scale.size()) * 2 - 1);
        const i32 octave = degree / static_cast<i32>(scale.size());
        tune.steps.push_back(i % 8 == 7 ? -1 : scale[degree % scale.size()] + 12 * octave);
    }
    return tune;
}

FfmpegCommand TuneCommand(const Tune& tune, const std::string& path)
{
    // 0: the step, 1: time into it, 3: the step within the tune, 2: its frequency. Each note
    // rises over 5 ms and is let go over its last 25 ms, so steps do not click.
    const std::string L = FfmpegNumber(tune.stepSeconds);
    const std::string expression =
        "st(0\\,floor(t/" + L + "))\\;st(1\\,t-ld(0)*" + L + ")\\;st(3\\,mod(ld(0)\\," +
        std::to_string(tune.steps.size()) + "))\\;st(2\\," + StepFrequencies(tune, 0) +
        ")\\;(0.3*sin(2*PI*ld(2)*ld(1))*exp(-6*ld(1))*min(1\\,ld(1)*200)*min(1\\,(" + L +
        "-ld(1))*40)+0.12*sin(PI*" + FfmpegNumber(tune.baseHz) + "*t))*min(1\\,(" +
        FfmpegNumber(tune.seconds) + "-t)*2)";
    return {"-f",   "lavfi",
            "-i",   "aevalsrc=" + expression + ":s=22050:d=" + FfmpegNumber(tune.seconds),
            "-c:a", "libvorbis",
            "-q:a", "2",
            path};
}

} // namespace datagen
