// Game paths to file system names, whole-file reads, and the FSB3 sample bank reader.
#include "fmodinternal.h"

#include <win32/path.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Turns the bytes of a sample bank into float samples the mixer can play, and supplies the path
// lookup and file read that come before it. ParseSampleBank checks the fixed header, collects one
// record per sample, then walks the data area in the same order and has DecodeSample convert each
// piece. Numbers are put together byte by byte, low byte first, so alignment and host byte order
// don't matter. A bank is taken whole or refused: one bad header or one sample that can't be
// decoded makes the result null.
std::uint32_t U32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// One sample's header as read from the bank. `length` counts frames, while `compressed` counts the
// bytes the sample takes up in the data area.
struct SampleHeader
{
    std::string name;
    std::uint32_t length = 0;
    std::uint32_t compressed = 0;
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;
    std::uint32_t mode = 0;
    std::int32_t frequency = 0;
    std::uint16_t volume = 255;
    std::int16_t pan = 128;
    std::uint16_t channels = 1;
};

constexpr std::uint32_t kModeLoopNormal = 0x2;
constexpr std::uint32_t kModeLoopBidi = 0x4;
constexpr std::uint32_t kMode8Bit = 0x8;
constexpr std::uint32_t kModeStereo = 0x40;
constexpr std::uint32_t kModeUnsigned = 0x80;
constexpr std::uint32_t kModeAdpcm = 0x400000;
constexpr std::uint32_t kMaxSamples = 65536;

// PCM of one sample into floats; false for a codec this reader does not take.
bool DecodeSample(const SampleHeader& h, const std::uint8_t* data, FSOUND_SAMPLE& out)
{
    if (h.mode & kModeAdpcm)
        return false;
    const int channels = (h.channels == 2 || (h.mode & kModeStereo)) ? 2 : 1;
    if (h.channels > 2)
        return false;
    const bool eight = (h.mode & kMode8Bit) != 0;
    const std::uint32_t frameBytes = (eight ? 1u : 2u) * channels;
    // The smaller of the declared length and what the data can hold, so the loop below stays
    // inside the sample's bytes. With 1000 declared frames of 16-bit stereo but 2000 bytes, this
    // gives 2000 / 4 = 500.
    const std::uint32_t frames = std::min<std::uint32_t>(h.length, h.compressed / frameBytes);
    if (h.frequency <= 0 || h.frequency > 384000)
        return false;
    out.pcm.resize(static_cast<std::size_t>(frames) * channels);
    for (std::size_t i = 0; i < out.pcm.size(); ++i)
    {
        if (eight)
        {
            const std::uint8_t b = data[i];
            // Unsigned bytes are centred on 128: byte 0 becomes -128 and then -1.0, byte 128
            // becomes 0.
            const int v = (h.mode & kModeUnsigned) ? static_cast<int>(b) - 128
                                                   : static_cast<int>(static_cast<std::int8_t>(b));
            out.pcm[i] = static_cast<float>(v) / 128.0f;
        }
        else
        {
            const auto v = static_cast<std::int16_t>(U16(data + i * 2));
            out.pcm[i] = static_cast<float>(v) / 32768.0f;
        }
    }
    out.channels = channels;
    out.rate = h.frequency;
    out.frames = frames;
    // The loop is kept only if it lies within the frames really decoded, so a sample cut short
    // above may lose it and play once. Both loop modes set the same flag.
    out.loop = (h.mode & (kModeLoopNormal | kModeLoopBidi)) != 0 && frames > 0 &&
               h.loopStart <= h.loopEnd && h.loopEnd < frames;
    out.loopStart = h.loopStart;
    out.loopEnd = h.loopEnd;
    out.volume = std::min<int>(h.volume, 255);
    out.pan = std::clamp<int>(h.pan, 0, 255);
    out.name = h.name;
    return true;
}
} // namespace

namespace compat::fmod
{
bool IsUrl(const char* name)
{
    return name && std::strstr(name, "://") != nullptr;
}

std::string ResolvePath(const char* name)
{
    std::string path;
    compat::ResolvePath(name ? name : "", path);
    return path;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    // The bound is tested before the buffer is resized, so an oversized file costs no memory. A
    // failed ftell gives -1 and is refused here too.
    ok = ok && size >= 0 && static_cast<unsigned long>(size) <= maxBytes &&
         std::fseek(f, 0, SEEK_SET) == 0;
    if (ok)
    {
        out.resize(static_cast<std::size_t>(size));
        // An empty file counts as success and leaves `out` empty.
        ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

FMUSIC_MODULE* ParseSampleBank(const std::uint8_t* data, std::size_t size)
{
    if (size < 24 || std::memcmp(data, "FSB3", 4) != 0)
        return nullptr;
    const auto count = static_cast<std::int32_t>(U32(data + 4));
    const auto headerBytes = static_cast<std::int32_t>(U32(data + 8));
    const auto dataBytes = static_cast<std::int32_t>(U32(data + 12));
    const std::uint32_t version = U32(data + 16);
    const std::uint32_t flags = U32(data + 20);
    if (count < 0 || static_cast<std::uint32_t>(count) > kMaxSamples || headerBytes < 0 ||
        dataBytes < 0 || (version != 0x00030000 && version != 0x00030001))
        return nullptr;
    // Added in 64 bits, so two sizes near 2^31 can't wrap round and pass. Extra bytes after the
    // data are accepted.
    if (24ull + static_cast<std::uint64_t>(headerBytes) + static_cast<std::uint64_t>(dataBytes) >
        size)
        return nullptr;
    // The fields read below lie within the first 64 bytes in both layouts; the size matters for
    // the bounds checks.
    const std::size_t fullSize = version == 0x00030001 ? 80 : 72;
    const bool basic = (flags & 0x2) != 0;

    const std::uint8_t* hp = data + 24;
    const std::uint8_t* hend = hp + headerBytes;
    std::vector<SampleHeader> headers;
    headers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        SampleHeader h;
        if (i > 0 && basic)
        {
            if (hend - hp < 8)
                return nullptr;
            // In a basic bank only the first sample has a full header. Each later one stores just
            // its two sizes in 8 bytes and takes format, rate, loop and name from the first.
            h = headers.front();
            h.length = U32(hp);
            h.compressed = U32(hp + 4);
            hp += 8;
        }
        else
        {
            if (static_cast<std::size_t>(hend - hp) < fullSize)
                return nullptr;
            const std::uint16_t own = U16(hp);
            // A header states its own size. It may be longer than the known layout, and the excess
            // is skipped, but it must not run past the header area.
            if (own < fullSize || own > hend - hp)
                return nullptr;
            const char* name = reinterpret_cast<const char*>(hp + 2);
            // The name field is 30 bytes and need not end in a zero, hence the bounded length.
            h.name.assign(name, ::strnlen(name, 30));
            h.length = U32(hp + 32);
            h.compressed = U32(hp + 36);
            h.loopStart = U32(hp + 40);
            h.loopEnd = U32(hp + 44);
            h.mode = U32(hp + 48);
            h.frequency = static_cast<std::int32_t>(U32(hp + 52));
            h.volume = U16(hp + 56);
            h.pan = static_cast<std::int16_t>(U16(hp + 58));
            h.channels = U16(hp + 62);
            hp += own;
        }
        headers.push_back(h);
    }

    auto module = std::make_unique<FMUSIC_MODULE>();
    // Data starts after the declared header size, not where the header walk stopped, so unused
    // bytes between them do no harm.
    const std::uint8_t* dp = data + 24 + headerBytes;
    std::uint64_t left = static_cast<std::uint64_t>(dataBytes);
    for (const SampleHeader& h : headers)
    {
        // `left` shrinks with each sample, which keeps `dp` within the data area. On an early
        // return the unique_ptr frees the samples already decoded.
        if (h.compressed > left)
            return nullptr;
        auto sample = std::make_unique<FSOUND_SAMPLE>();
        if (!DecodeSample(h, dp, *sample))
            return nullptr;
        module->samples.push_back(std::move(sample));
        dp += h.compressed;
        left -= h.compressed;
    }
    // Ownership passes to the caller, which must delete the module.
    return module.release();
}
} // namespace compat::fmod
