// Audio test helpers: WAV files, clips made with the ffmpeg tool, and simple
// measures of a mixed signal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace iotest
{
// Interleaved signed 16-bit samples as a PCM WAV file.
bool WriteWav16(const std::string& path, int rate, int channels,
                const std::vector<std::int16_t>& samples);

// `seconds` of a sine of `hz` at `amplitude` (0..1), mono.
std::vector<std::int16_t> Sine(int rate, double hz, double seconds, double amplitude);

// Runs the ffmpeg tool with `arguments` (quiet, overwriting); true when it succeeded.
bool RunFfmpeg(const std::string& arguments);

// Measures over one channel of interleaved stereo 16-bit output.
double CrossingFrequency(const std::vector<std::int16_t>& stereo, int rate, int channel);
double PeakLevel(const std::vector<std::int16_t>& stereo, int channel); // 0..1
double RmsLevel(const std::vector<std::int16_t>& stereo, int channel);  // 0..1
} // namespace iotest
