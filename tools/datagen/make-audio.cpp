// Writes the sample sound under the run folder given: the effect bank qx/audio/qx_sfx.fsb (18
// samples synthesised here), two tunes a station in qx/radio, the playlists qx/station1.pls to
// qx/station7.pls naming them as the radio reads them, and a copy of the tunes in radio/ for the
// settings program's playlist maker.
#include "fsb.h"
#include "packagewriter.h"
#include "painter.h"
#include "playlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Builds the effects from small per-sample formulas and leaves the tunes to ffmpeg. Synth turns a
// formula of time and sample index into 16-bit samples; Pluck, Sweep and White are the parts the
// formulas are made from, and EffectSamples gathers the results in bank order. main writes the
// bank, then the playlists while it queues the tune commands, then runs the commands and copies
// their output. A failed step is counted and the run goes on, so the exit code is settled at the
// end.
constexpr i32 kRate = 22050;
constexpr f32 kPi = 3.14159265f;

// `seconds` of samples from f(t, i) in -1..1.
std::vector<i16> Synth(f32 seconds, const std::function<f32(f32, i32)>& f)
{
    std::vector<i16> pcm(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < pcm.size(); ++i)
    {
        const f32 v = std::clamp(f(static_cast<f32>(i) / kRate, static_cast<i32>(i)), -1.0f, 1.0f);
        // Full scale is 30000, a little under the 16-bit limit of 32767.
        pcm[i] = static_cast<i16>(v * 30000);
    }
    return pcm;
}

// A note that starts at `start` and dies away at `decay` per second.
f32 Pluck(f32 t, f32 start, f32 hz, f32 decay)
{
    if (t < start)
        return 0;
    // Time counts from the note's own start, so the sine begins at zero and a late note enters
    // without a jump.
    const f32 u = t - start;
    return std::sin(2 * kPi * hz * u) * std::exp(-decay * u);
}

// A tone sliding from `from` to `to` Hz over `seconds`.
f32 Sweep(f32 t, f32 from, f32 to, f32 seconds)
{
    const f32 k = (to - from) / seconds;
    // The phase is the integral of the frequency, hence the half: from 200 to 1200 Hz in 0.5 s, k
    // is 2000 and the pitch at 0.25 s is 700 Hz. Without the half the slide would end at 2200 Hz.
    return std::sin(2 * kPi * (from * t + 0.5f * k * t * t));
}

// Repeatable white noise in -1..1.
f32 White(i32 i, u32 seed)
{
    // Hashes the index instead of stepping a generator, so a value depends on i and seed alone;
    // unsigned overflow simply wraps.
    u32 x = static_cast<u32>(i) * 0x9E3779B1u ^ seed;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return static_cast<f32>(x & 0xFFFF) / 32768.0f - 1;
}

// Static for the tuner: noise smoothed by `smooth` (0 none .. near 1 dull), crackling when
// `crackle`.
std::vector<i16> Static(f32 seconds, u32 seed, f32 smooth, bool crackle)
{
    // The filter's state lives in the mutable lambda between calls, so it relies on Synth asking
    // for samples in rising order.
    f32 level = 0;
    return Synth(seconds,
                 [=](f32 t, i32 i) mutable
                 {
                     level = level * smooth + White(i, seed) * (1 - smooth);
                     // 163 of the 65536 possible values pass 0.995, which makes about 55 pops a
                     // second.
                     const f32 pop = crackle && White(i, seed + 1) > 0.995f ? 0.8f : 0;
                     // Fades out over the last 0.125 s, so the sound does not end on a step.
                     const f32 fade = std::min(1.0f, (seconds - t) * 8);
                     // Smoothing weakens the noise, and dividing by the root of 1 - smooth wins
                     // most of the level back; smooth must stay below 1.
                     return (level * 0.7f / std::sqrt(1 - smooth) + pop) * fade;
                 });
}

std::vector<datagen::FsbSample> EffectSamples()
{
    const auto beep = [](f32 hz)
    { return [hz](f32 t, i32) { return 0.5f * Pluck(t, 0, hz, 18); }; };
    // Order matters: spare_6, spare_7 and spare_11 stand at those places counted from 0, and the
    // noise seeds are their effects' places too. An entry put in the middle would shift those
    // after it.
    std::vector<std::pair<const char*, std::vector<i16>>> effects = {
        {"mode_changed",
         Synth(0.2f, [](f32 t, i32)
               { return 0.5f * (Pluck(t, 0, 880, 20) + Pluck(t, 0.07f, 1320, 20)); })},
        {"focus_step", Synth(0.05f, [](f32 t, i32) { return 0.6f * Pluck(t, 0, 1500, 80); })},
        {"commercial_awarded",
         Synth(0.9f,
               [](f32 t, i32)
               {
                   // When the fourth note starts, the earlier ones have decayed to about 0.17,
                   // 0.30 and 0.55, so the peak stays near 0.7 and is not clamped.
                   return 0.35f * (Pluck(t, 0, 523, 5) + Pluck(t, 0.12f, 659, 5) +
                                   Pluck(t, 0.24f, 784, 5) + Pluck(t, 0.36f, 1047, 4));
               })},
        {"patch_awarded", Synth(1.2f,
                                [](f32 t, i32)
                                {
                                    return 0.3f *
                                           (Pluck(t, 0, 880, 3) + 0.6f * Pluck(t, 0, 2217, 4) +
                                            0.4f * Pluck(t, 0, 3520, 6));
                                })},
        {"click", Synth(0.03f, [](f32 t, i32 i) { return White(i, 4) * std::exp(-150 * t); })},
        {"box_opened",
         Synth(0.35f, [](f32 t, i32 i)
               { return 0.5f * White(i, 5) * std::sin(kPi * t / 0.35f) * (0.4f + t); })},
        {"spare_6", Synth(0.15f, beep(600))},
        {"spare_7", Synth(0.15f, beep(700))},
        {"game_started", Synth(0.5f, [](f32 t, i32)
                               { return 0.5f * Sweep(t, 200, 1200, 0.5f) * (1 - 2 * t / 1.1f); })},
        {"item_entered",
         Synth(0.15f, [](f32 t, i32)
               { return 0.5f * (Pluck(t, 0, 660, 25) + Pluck(t, 0.06f, 990, 25)); })},
        {"mode_unlocked", Synth(0.8f,
                                [](f32 t, i32)
                                {
                                    f32 v = 0;
                                    // Each note is a quarter octave above the last and 0.08 s
                                    // later; k = 4 doubles 1047 Hz to 2094.
                                    for (i32 k = 0; k < 6; ++k)
                                        v +=
                                            Pluck(t, 0.08f * k, 1047 * std::pow(2.0f, k / 4.0f), 6);
                                    return 0.25f * v;
                                })},
        {"spare_11", Synth(0.15f, beep(800))},
        {"cartridge_taken",
         Synth(0.2f, [](f32 t, i32 i)
               { return 0.7f * Pluck(t, 0, 120, 20) + 0.3f * White(i, 12) * std::exp(-60 * t); })},
        {"refusal",
         Synth(0.25f, [](f32 t, i32)
               { return 0.35f * (std::sin(2 * kPi * 150 * t) > 0 ? 1 : -1) * (1 - t * 3); })},
        {"rack_turned", Synth(0.3f,
                              [](f32 t, i32 i)
                              {
                                  // Time restarts every 0.1 s, giving three clicks in the 0.3 s.
                                  const f32 u = std::fmod(t, 0.1f);
                                  return 0.6f * White(i, 14) * std::exp(-120 * u);
                              })},
        {"static_1", Static(0.6f, 15, 0, false)},
        {"static_2", Static(0.6f, 16, 0.7f, false)},
        {"static_3", Static(0.6f, 17, 0.3f, true)},
    };
    std::vector<datagen::FsbSample> samples;
    for (auto& [name, pcm] : effects)
        samples.push_back({name, std::move(pcm)});
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-audio RUN_DIR\n");
        return 2;
    }
    const std::string run = argv[1];
    int failed = 0;

    const std::vector<u8> bank = datagen::Fsb3Bank(EffectSamples());
    if (!datagen::WriteFileBytes(run + "/qx/audio/qx_sfx.fsb", bank))
    {
        std::fprintf(stderr, "make-audio: cannot write the effect bank\n");
        ++failed;
    }

    std::vector<datagen::FfmpegCommand> tunes;
    std::vector<std::string> files;
    for (i32 station = 1; station <= 7; ++station)
    {
        std::vector<std::string> entries;
        for (i32 song = 0; song < 2; ++song)
        {
            const std::string name = "s" + std::to_string(station) + (song ? "b" : "a") + ".ogg";
            files.push_back(name);
            // Playlist entries use backslashes and a path relative to the run folder, unlike the
            // output path below.
            entries.push_back(".\\qx\\radio\\" + name);
            tunes.push_back(datagen::TuneCommand(datagen::StationTune(station, song),
                                                 run + "/qx/radio/" + name));
        }
        const std::string playlist = run + "/qx/station" + std::to_string(station) + ".pls";
        if (!datagen::WriteFileText(playlist, datagen::PlaylistText(entries)))
        {
            std::fprintf(stderr, "make-audio: cannot write %s\n", playlist.c_str());
            ++failed;
        }
    }
    // Both folders have to exist before ffmpeg and the copies write into them.
    if (!datagen::MakeParentDirs(run + "/qx/radio/") || !datagen::MakeParentDirs(run + "/radio/"))
        ++failed;
    if (const int n = datagen::RunFfmpeg(tunes, 4); n != 0)
    {
        std::fprintf(stderr, "make-audio: %d tunes were not made\n", n);
        failed += n;
    }
    for (const std::string& name : files)
    {
        std::error_code ec;
        std::filesystem::copy_file(run + "/qx/radio/" + name, run + "/radio/" + name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        // A tune that was not made can be counted again here when its copy fails; only zero or not
        // matters to the exit code.
        failed += ec ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}
