/*
 * Produces test audio and measures what comes out of a mixer. Clips start as 16-bit samples
 * computed in memory, are written as plain PCM WAV files, and can be converted by running the
 * external ffmpeg tool. The measuring functions take interleaved stereo, pick one channel by
 * stepping two samples at a time from its index, and so need channel to be 0 or 1. No state is
 * shared between calls.
 */
#include "io_audio.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace iotest
{
bool WriteWav16(const std::string& path, int rate, int channels,
                const std::vector<std::int16_t>& samples)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Emits bytes lowest first, as WAV requires, whatever the byte order of the host.
    auto put32 = [&](std::uint32_t v)
    {
        const unsigned char b[4] = {
            static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto put16 = [&](std::uint16_t v)
    {
        const unsigned char b[2] = {static_cast<unsigned char>(v),
                                    static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(static_cast<std::uint32_t>(rate * channels * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    std::fwrite("data", 1, 4, f);
    put32(dataBytes);
    for (std::int16_t s : samples)
        put16(static_cast<std::uint16_t>(s));
    return std::fclose(f) == 0;
}

std::vector<std::int16_t> Sine(int rate, double hz, double seconds, double amplitude)
{
    // A fractional count is cut off: 0.5 seconds at 44100 Hz gives 22050 samples. Amplitude must
    // stay within 1, or the scaled value no longer fits 16 bits.
    const auto n = static_cast<std::size_t>(rate * seconds);
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>(std::lrint(
            amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate)));
    return out;
}

bool RunFfmpeg(const std::string& arguments)
{
    // The string goes through the shell, so callers must quote paths that hold spaces. A missing
    // tool gives a nonzero status and therefore false.
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

double CrossingFrequency(const std::vector<std::int16_t>& stereo, int rate, int channel)
{
    const std::size_t frames = stereo.size() / 2;
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 1; i < frames; ++i)
    {
        const int a = stereo[(i - 1) * 2 + channel];
        const int b = stereo[i * 2 + channel];
        // Only upward crossings count, one per cycle of a plain tone. Going from exactly 0 to
        // positive is not one, so a sample on the axis is not counted twice.
        if (a < 0 && b >= 0)
        {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // N crossings span N - 1 cycles. At 48000 Hz, crossings at frames 48, 96 and 144 give 2 *
    // 48000 / 96 = 1000 Hz.
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

double PeakLevel(const std::vector<std::int16_t>& stereo, int channel)
{
    int peak = 0;
    for (std::size_t i = channel; i < stereo.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(stereo[i])));
    return peak / 32767.0;
}

double RmsLevel(const std::vector<std::int16_t>& stereo, int channel)
{
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = channel; i < stereo.size(); i += 2, ++n)
        sum += static_cast<double>(stereo[i]) * stereo[i];
    // A full-scale sine measures about 0.707, and a channel without samples gives 0 instead of
    // dividing by zero.
    return n ? std::sqrt(sum / n) / 32767.0 : 0.0;
}
} // namespace iotest
