// Streams: the user stream pulled through its callback in whole blocks, and file and internet
// streams decoded by FFmpeg on a worker thread into a ring of output-rate stereo frames.
#include "fmodinternal.h"

// Both kinds of stream answer Pull with interleaved stereo float frames at the output rate, and a
// count below the one asked for means the stream has ended. A user stream does its work inside
// Pull, on the caller's thread, with no lock. A decoded stream goes through OpenNow, then Decode
// on its worker, which reads packets, decodes, resamples and pushes into a ring that Pull empties.
// One mutex and one condition variable tie the two sides together, and Rewind and Shutdown set
// flags that the worker acts on. Once Start has run, Shutdown has to join the worker before the
// object is destroyed.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
// ---------------------------------------------------------------------------------------------
// User stream

class UserStream final : public FSOUND_STREAM
{
public:
    // The block must hold at least one whole frame, which CreateUserStream checks: with zero
    // frames the loop in Pull could never move past the end of a block. The step is source frames
    // per output frame, so 22050 Hz into 44100 Hz gives 0.5 and each source frame spans two output
    // frames.
    UserStream(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode, int rate, int param,
               int outRate)
        : m_callback(callback), m_length(length), m_param(param),
          m_eightBit((mode & FSOUND_8BITS) != 0), m_stereo((mode & FSOUND_STEREO) != 0),
          m_unsigned((mode & FSOUND_UNSIGNED) != 0), m_step(static_cast<double>(rate) / outRate),
          m_block(static_cast<std::size_t>(length))
    {
        const int frameBytes = (m_eightBit ? 1 : 2) * (m_stereo ? 2 : 1);
        // Bytes beyond the last whole frame are ignored: a length of 10 with 4-byte frames plays 2
        // frames, though the callback is still asked for all 10 bytes.
        m_blockFrames = length / frameBytes;
        m_position = m_blockFrames; // the first pull fetches a block
        m_frames.resize(static_cast<std::size_t>(m_blockFrames) * 2);
    }

    // Resamples by linear interpolation at a fractional position within the current block,
    // fetching the next block when the position runs off the end. On a short return the frames
    // past the returned count are left unwritten.
    int Pull(float* out, int frames) override
    {
        for (int i = 0; i < frames; ++i)
        {
            while (m_position >= m_blockFrames)
            {
                // Subtracting instead of zeroing keeps the fraction, so pitch does not drift at
                // block borders: position 100.25 in a 100-frame block goes on at 0.25. A step
                // longer than a block goes round this loop more than once and skips whole blocks.
                m_position -= m_blockFrames;
                if (m_ended || !Fetch())
                {
                    // The callback ended the stream: its last block is not played.
                    m_ended = true;
                    // Parks the position at the block end so that later pulls enter the loop
                    // again, see m_ended and return 0 without calling the callback.
                    m_position = m_blockFrames;
                    return i;
                }
            }
            const int i0 = static_cast<int>(m_position);
            // The last frame of a block has no successor in memory, so it is held instead of being
            // blended with the first frame of the next block.
            const int i1 = std::min(i0 + 1, m_blockFrames - 1);
            const float f = static_cast<float>(m_position - i0);
            out[i * 2] = m_frames[i0 * 2] + (m_frames[i1 * 2] - m_frames[i0 * 2]) * f;
            out[i * 2 + 1] =
                m_frames[i0 * 2 + 1] + (m_frames[i1 * 2 + 1] - m_frames[i0 * 2 + 1]) * f;
            m_position += m_step;
        }
        return frames;
    }

    int LengthBytes() override { return m_length; }

    // Drops what is left of the current block and lets an ended stream run again. The callback is
    // not told; it is simply asked for a new block at the next Pull.
    void Rewind() override
    {
        m_ended = false;
        m_position = m_blockFrames;
    }

private:
    // Has the callback fill m_block and converts it to stereo floats in about -1 to 1. False means
    // there is no callback or it returned zero, and m_frames then still holds the previous block.
    bool Fetch()
    {
        if (!m_callback || !m_callback(this, m_block.data(), m_length, m_param))
            return false;
        const int channels = m_stereo ? 2 : 1;
        for (int f = 0; f < m_blockFrames; ++f)
        {
            for (int c = 0; c < 2; ++c)
            {
                // Sample index, not byte offset. Mono reads the same sample for both sides, while
                // stereo frame 3 reads samples 6 and 7.
                const int src = f * channels + (channels == 2 ? c : 0);
                float v;
                if (m_eightBit)
                {
                    const std::uint8_t b = m_block[src];
                    // Unsigned 8-bit silence is 128, so 128 gives 0.0 and 0 gives -1.0. The
                    // unsigned flag has no effect on 16-bit data, which is read as signed.
                    v = m_unsigned ? (static_cast<int>(b) - 128) / 128.0f
                                   : static_cast<std::int8_t>(b) / 128.0f;
                }
                else
                {
                    std::int16_t s;
                    // Copied bytewise because the block is a byte buffer, and reading it through a
                    // 16-bit pointer would break the aliasing rules.
                    std::memcpy(&s, &m_block[static_cast<std::size_t>(src) * 2], 2);
                    v = s / 32768.0f;
                }
                m_frames[f * 2 + c] = v;
            }
        }
        return true;
    }

    FSOUND_STREAMCALLBACK m_callback;
    int m_length;
    int m_param;
    bool m_eightBit;
    bool m_stereo;
    bool m_unsigned;
    double m_step;
    std::vector<std::uint8_t> m_block;
    std::vector<float> m_frames;
    int m_blockFrames = 0;
    double m_position = 0.0;
    bool m_ended = false;
};

// ---------------------------------------------------------------------------------------------
// Decoded stream

struct FileSource
{
    std::FILE* file = nullptr;
    std::int64_t start = 0;
    std::int64_t size = 0;
    std::int64_t position = 0;

    ~FileSource()
    {
        if (file)
            std::fclose(file);
    }
};

// FFmpeg read callback. It reports the end of the window as AVERROR_EOF, even when the file itself
// goes on, because FFmpeg does not take a return of 0 as the end.
int FileRead(void* opaque, std::uint8_t* buffer, int size)
{
    auto* src = static_cast<FileSource*>(opaque);
    const std::int64_t left = src->size - src->position;
    if (left <= 0)
        return AVERROR_EOF;
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, size));
    // Seeks before each read, since FileSeek moves just the stored position and leaves the C file
    // where it was.
    if (std::fseek(src->file, static_cast<long>(src->start + src->position), SEEK_SET) != 0)
        return AVERROR(EIO);
    const std::size_t got = std::fread(buffer, 1, want, src->file);
    if (got == 0)
        return AVERROR_EOF;
    src->position += static_cast<std::int64_t>(got);
    return static_cast<int>(got);
}

// FFmpeg seek callback, working in window offsets. A target equal to the size is allowed and makes
// the next read report the end; a target outside the window returns -1 and leaves the position
// alone.
std::int64_t FileSeek(void* opaque, std::int64_t offset, int whence)
{
    auto* src = static_cast<FileSource*>(opaque);
    std::int64_t target;
    switch (whence & ~AVSEEK_FORCE)
    {
    // A query, not a move: FFmpeg asks for the length this way, and the position must stay as it
    // is.
    case AVSEEK_SIZE:
        return src->size;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = src->position + offset;
        break;
    case SEEK_END:
        target = src->size + offset;
        break;
    default:
        return -1;
    }
    if (target < 0 || target > src->size)
        return -1;
    src->position = target;
    return target;
}

// FFmpeg objects of one open stream, freed together.
struct Media
{
    FileSource file;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;

    // The format context goes before the I/O context it reads through. With AVFMT_FLAG_CUSTOM_IO
    // set, closing the format leaves `io` to be freed here. The file closes last, as members are
    // destroyed after this body. Each FFmpeg call here accepts a null object, so a half-finished
    // open is cleaned up the same way.
    ~Media()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io)
        {
            // Frees the buffer by way of the context, because FFmpeg may have replaced the one
            // that was allocated at open.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

// Producer and consumer around a ring of stereo frames. The worker owns the FFmpeg objects and
// callers touch only state under m_lock, so a slow read or connection does not hold up Pull. The
// open state is -2 while opening, 0 when open and -3 after a failed open.
class DecodedStream final : public FSOUND_STREAM
{
public:
    DecodedStream(std::string name, unsigned int mode, int offset, int length,
                  const compat::fmod::StreamSettings& settings)
        : m_name(std::move(name)), m_url(compat::fmod::IsUrl(m_name.c_str())),
          m_loop((mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) != 0), m_offset(offset),
          m_length(length), m_outRate(settings.outRate)
    {
        const std::size_t netFrames = static_cast<std::size_t>(settings.netBufferBytes) / 4;
        // The ring takes the largest of one second, the network buffer at 4 bytes per frame, and
        // four times bufferMs. At 44100 Hz with 100 ms the last gives 17640 frames, so one second
        // wins.
        m_capacity = std::max<std::size_t>(
            {static_cast<std::size_t>(m_outRate), netFrames,
             static_cast<std::size_t>(m_outRate) * settings.bufferMs / 1000 * 4});
        // Frames a network stream needs before NetInfo calls it ready: 64000 bytes are 16000
        // frames, and 50 percent of them is 8000. It is at least 1, so an empty ring does not
        // count as ready.
        m_prebuffer =
            m_url ? std::max<std::size_t>(1, netFrames * settings.netPrebufferPercent / 100) : 1;
        m_ring.resize(m_capacity * 2);
        m_netStatus = FSOUND_STREAM_NET_CONNECTING;
    }

    // Runs on the caller's thread for a blocking open and on the worker otherwise. OpenMedia is
    // called without the lock because it can block for long and because ReadTags inside it takes
    // the same non-recursive mutex.
    bool OpenNow()
    {
        const bool ok = OpenMedia();
        std::lock_guard<std::mutex> guard(m_lock);
        m_openState = ok ? 0 : -3;
        m_netStatus = ok ? FSOUND_STREAM_NET_BUFFERING : FSOUND_STREAM_NET_ERROR;
        return ok;
    }

    // With openFirst false, OpenNow must already have succeeded, since Decode uses m_media at
    // once. A worker whose open fails returns early but stays joinable, so Shutdown is needed then
    // too.
    void Start(bool openFirst)
    {
        m_worker = std::thread(
            [this, openFirst]
            {
                if (openFirst && !OpenNow())
                    return;
                Decode();
            });
    }

    // Never waits for data. If 300 frames are buffered and 512 are wanted, a running stream
    // returns 512 with the last 212 silent, while a finished one returns 300, which tells the
    // caller it is over.
    int Pull(float* out, int frames) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const std::size_t take = std::min<std::size_t>(m_count, static_cast<std::size_t>(frames));
        for (std::size_t i = 0; i < take; ++i)
        {
            out[i * 2] = m_ring[m_readPos * 2];
            out[i * 2 + 1] = m_ring[m_readPos * 2 + 1];
            m_readPos = (m_readPos + 1) % m_capacity;
        }
        m_count -= take;
        if (take > 0)
            m_wake.notify_all();
        if (take < static_cast<std::size_t>(frames))
        {
            if (m_finished)
                return static_cast<int>(take);
            std::fill(out + take * 2, out + static_cast<std::size_t>(frames) * 2, 0.0f);
        }
        return frames;
    }

    // The flag also reaches FFmpeg through Interrupt, so the join need not sit out a blocked
    // network read. A second call finds nothing to join.
    void Shutdown() override
    {
        {
            // Set under the lock so a worker between its wait test and its wait still wakes.
            std::lock_guard<std::mutex> guard(m_lock);
            m_abort = true;
        }
        m_wake.notify_all();
        if (m_worker.joinable())
            m_worker.join();
    }

    int OpenState() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_openState;
    }

    // A failed open counts as buffered, because waiting longer would bring nothing; one still
    // opening does not. The demand is capped at the ring's capacity, since a larger one could
    // never be met.
    bool HasBuffered(int frames) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_openState != 0)
            return m_openState != -2;
        const std::size_t want =
            std::min<std::size_t>(static_cast<std::size_t>(frames), m_capacity);
        return m_finished || m_count >= want;
    }

    // Empties the ring at once, so the next Pull cannot play old frames, and leaves the seek to
    // the worker. It is ignored until the stream is open.
    void Rewind() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_openState != 0)
            return;
        m_rewind = true;
        m_count = 0;
        m_readPos = 0;
        m_finished = false;
        m_wake.notify_all();
    }

    // Returns null for a file. The result and its strings live in members that the next call
    // overwrites, so a caller must copy what it wants to keep.
    FSOUND_NETINFO* NetInfo() override
    {
        if (!m_url)
            return nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        int status = m_netStatus;
        // A stream that finishes before reaching the prebuffer is still ready if it has frames
        // left to play, and an error if it has none.
        if (status == FSOUND_STREAM_NET_BUFFERING && (m_count >= m_prebuffer || m_finished))
            status = m_count > 0 ? FSOUND_STREAM_NET_READY : FSOUND_STREAM_NET_ERROR;
        if (status == FSOUND_STREAM_NET_READY)
            m_netStatus = status; // once ready it stays ready
        // Copied so that the pointers handed out stay valid when the worker replaces m_tags. They
        // are collected after the copy is complete, as reallocation would move the strings.
        m_infoTags = m_tags;
        m_infoTagPointers.clear();
        for (std::string& t : m_infoTags)
            m_infoTagPointers.push_back(t.data());
        m_infoName = m_stationName.empty() ? m_name : m_stationName;
        m_info.status = status;
        m_info.tags = m_infoTagPointers.empty() ? nullptr : m_infoTagPointers.data();
        m_info.numTags = static_cast<int>(m_infoTagPointers.size());
        m_info.name = m_infoName.c_str();
        // Measured against the prebuffer, not the ring: 4000 of 8000 frames is 50. The cap is
        // needed because the ring can hold more than the prebuffer.
        m_info.bufferPercent = static_cast<int>(
            std::min<std::size_t>(100, m_count * 100 / std::max<std::size_t>(1, m_prebuffer)));
        m_info.bitrate = m_bitrate;
        return &m_info;
    }

private:
    // FFmpeg polls this during blocking operations and gives up when it returns non-zero. It takes
    // no lock, which is why m_abort is atomic.
    static int Interrupt(void* opaque)
    {
        return static_cast<DecodedStream*>(opaque)->m_abort.load() ? 1 : 0;
    }

    // Builds the whole chain from input to resampler. On failure it just returns, and whatever was
    // made so far stays in m_media, whose destructor frees it.
    bool OpenMedia()
    {
        static std::once_flag network;
        std::call_once(network,
                       []
                       {
                           av_log_set_level(
                               AV_LOG_FATAL); // a failing stream is not reported to the user
                           avformat_network_init();
                       });
        m_media = std::make_unique<Media>();
        Media& m = *m_media;
        // Allocated by hand so that the interrupt callback is in place before avformat_open_input
        // begins to connect.
        m.format = avformat_alloc_context();
        if (!m.format)
            return false;
        m.format->interrupt_callback.callback = &DecodedStream::Interrupt;
        m.format->interrupt_callback.opaque = this;
        AVDictionary* options = nullptr;
        std::string target;
        if (m_url)
        {
            target = m_name;
            av_dict_set(&options, "icy", "1", 0);
            // Sockets give up after 10 s; the caller's own time-out closes the stream sooner.
            av_dict_set(&options, "rw_timeout", "10000000", 0);
            av_dict_set(&options, "reconnect", "0", 0);
        }
        else
        {
            const std::string path = compat::fmod::ResolvePath(m_name.c_str());
            m.file.file = std::fopen(path.c_str(), "rb");
            if (!m.file.file || std::fseek(m.file.file, 0, SEEK_END) != 0)
                return false;
            const std::int64_t total = std::ftell(m.file.file);
            if (total < 0 || m_offset > total)
                return false;
            m.file.start = m_offset;
            // A length of 0 or less means up to the end of the file, and a longer one is cut:
            // offset 200 and length 900 in a 1000-byte file give 800.
            m.file.size = m_length > 0 ? std::min<std::int64_t>(m_length, total - m_offset)
                                       : total - m_offset;
            constexpr int kIoBuffer = 32768;
            auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBuffer));
            if (!buffer)
                return false;
            m.io = avio_alloc_context(buffer, kIoBuffer, 0, &m.file, FileRead, nullptr, FileSeek);
            if (!m.io)
            {
                // The I/O context owns the buffer only once it exists, so here it has to be freed
                // by hand.
                av_free(buffer);
                return false;
            }
            m.format->pb = m.io;
            m.format->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        const int opened =
            avformat_open_input(&m.format, m_url ? target.c_str() : nullptr, nullptr, &options);
        av_dict_free(&options);
        if (opened < 0)
            return false; // avformat_open_input freed the context
        if (avformat_find_stream_info(m.format, nullptr) < 0)
            return false;
        const AVCodec* decoder = nullptr;
        m.streamIndex = av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (m.streamIndex < 0 || !decoder)
            return false;
        m.codec = avcodec_alloc_context3(decoder);
        if (!m.codec ||
            avcodec_parameters_to_context(m.codec, m.format->streams[m.streamIndex]->codecpar) <
                0 ||
            avcodec_open2(m.codec, decoder, nullptr) < 0)
            return false;
        AVChannelLayout in{};
        // Some decoders give a channel count without a layout, which the resampler cannot use, so
        // the default layout for that count stands in.
        if (m.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            m.codec->ch_layout.nb_channels == 0)
            av_channel_layout_default(&in, std::max(1, m.codec->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &m.codec->ch_layout);
        // Mono is copied to both sides at full level here rather than upmixed at -3 dB.
        m_mono = in.nb_channels == 1;
        AVChannelLayout out{};
        av_channel_layout_default(&out, m_mono ? 1 : 2);
        const int swrOk =
            swr_alloc_set_opts2(&m.swr, &out, AV_SAMPLE_FMT_FLT, m_outRate, &in,
                                m.codec->sample_fmt, m.codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        av_channel_layout_uninit(&in);
        if (swrOk < 0 || swr_init(m.swr) < 0)
            return false;
        m.packet = av_packet_alloc();
        m.frame = av_frame_alloc();
        if (!m.packet || !m.frame)
            return false;
        // Needs the format and streamIndex set, and m_lock not held.
        ReadTags();
        return true;
    }

    static std::string Upper(const char* text)
    {
        std::string s = text;
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    // Container and ICY metadata as "NAME=value" tags; the ICY title comes first.
    void ReadTags()
    {
        Media& m = *m_media;
        std::vector<std::string> tags;
        std::string station;
        if (m_url && m.format->pb)
        {
            std::uint8_t* text = nullptr;
            // The option belongs to the protocol beneath the I/O context, hence the search through
            // its children. The returned string is a fresh allocation that must be freed.
            if (av_opt_get(m.format->pb, "icy_metadata_packet", AV_OPT_SEARCH_CHILDREN, &text) >=
                    0 &&
                text)
            {
                const char* p = std::strstr(reinterpret_cast<char*>(text), "StreamTitle='");
                if (p)
                {
                    // Skips the 13 characters of the marker. The title ends at a quote followed by
                    // a semicolon, so an apostrophe within it survives: StreamTitle='Don't go';
                    // gives TITLE=Don't go.
                    p += 13;
                    const char* e = std::strstr(p, "';");
                    if (!e)
                        e = p + std::strlen(p);
                    if (e > p)
                        tags.push_back("TITLE=" + std::string(p, e));
                }
            }
            av_free(text);
            // Cleared so that a failed second query does not leave the freed pointer to be freed
            // again below.
            text = nullptr;
            if (av_opt_get(m.format->pb, "icy_metadata_headers", AV_OPT_SEARCH_CHILDREN, &text) >=
                    0 &&
                text)
            {
                const char* p = std::strstr(reinterpret_cast<char*>(text), "icy-name:");
                if (p)
                {
                    p += 9;
                    while (*p == ' ')
                        ++p;
                    const char* e = p;
                    while (*e && *e != '\r' && *e != '\n')
                        ++e;
                    station.assign(p, e);
                }
            }
            av_free(text);
        }
        const AVDictionary* dicts[2] = {m.format->metadata,
                                        m.format->streams[m.streamIndex]->metadata};
        for (const AVDictionary* d : dicts)
        {
            const AVDictionaryEntry* e = nullptr;
            // An empty key with AV_DICT_IGNORE_SUFFIX matches each entry in turn, going on from
            // the one passed in.
            while ((e = av_dict_get(d, "", e, AV_DICT_IGNORE_SUFFIX)))
            {
                std::string tag = Upper(e->key) + "=" + e->value;
                // Compares name and value together, so a tag present in both container and stream
                // is listed once, while two different titles are both kept.
                if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                    tags.push_back(std::move(tag));
            }
        }
        // The lock is taken after the parsing, just for the hand-over to NetInfo. An empty station
        // name leaves the earlier one in place.
        std::lock_guard<std::mutex> guard(m_lock);
        m_tags = std::move(tags);
        if (!station.empty())
            m_stationName = station;
        m_bitrate = static_cast<int>(m.format->bit_rate / 1000);
    }

    // Blocks until the ring has room for `frames` or the stream is told to stop.
    bool Push(const float* data, int frames)
    {
        int done = 0;
        while (done < frames)
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // Woken by Pull when it frees room, and by Rewind and Shutdown. A rewind gives up the
            // rest of the data, which was decoded from before the seek.
            m_wake.wait(guard, [&] { return m_abort || m_rewind || m_count < m_capacity; });
            if (m_abort || m_rewind)
                return false;
            while (done < frames && m_count < m_capacity)
            {
                // The write position follows from the read position and the count, so there is no
                // second index to keep in step: read 44000 plus 200 in a ring of 44100 writes at
                // 100.
                const std::size_t w = (m_readPos + m_count) % m_capacity;
                m_ring[w * 2] = data[done * 2];
                m_ring[w * 2 + 1] = data[done * 2 + 1];
                ++m_count;
                ++done;
            }
        }
        return true;
    }

    // Resamples one decoded frame to the output rate and pushes it; a null frame flushes the
    // samples the resampler still holds. False comes only from Push, when the worker should stop
    // or rewind, while a conversion that yields nothing returns true.
    bool ConvertAndPush(const AVFrame* frame)
    {
        Media& m = *m_media;
        const int room = swr_get_out_samples(m.swr, frame ? frame->nb_samples : 0);
        if (room <= 0)
            return true;
        // Sized for two channels even when the source is mono, which leaves room for the widening
        // in place below.
        m_converted.resize(static_cast<std::size_t>(room) * 2);
        std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(m_converted.data())};
        const int got =
            swr_convert(m.swr, outPlanes, room,
                        frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                        frame ? frame->nb_samples : 0);
        if (got <= 0)
            return true;
        if (m_mono)
        {
            // Runs backwards because source and target share the buffer. With 3 samples, sample 2
            // goes to slots 4 and 5, then sample 1 to 2 and 3; going forwards, sample 0 would
            // overwrite sample 1 before it was read.
            for (int i = got - 1; i >= 0; --i)
                m_converted[i * 2] = m_converted[i * 2 + 1] = m_converted[i];
        }
        return Push(m_converted.data(), got);
    }

    // Sends what the decoder gives for one packet (null: drain). False when told to stop.
    bool DrainDecoder()
    {
        Media& m = *m_media;
        while (true)
        {
            const int r = avcodec_receive_frame(m.codec, m.frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            // Any other decoding error ends this packet but not the stream, so the caller goes on
            // with the next one.
            if (r < 0)
                return true;
            const bool ok = ConvertAndPush(m.frame);
            av_frame_unref(m.frame);
            if (!ok)
                return false;
        }
    }

    bool SeekToStart()
    {
        Media& m = *m_media;
        if (av_seek_frame(m.format, -1, 0, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // Besides dropping old state, the flush lets a decoder that was drained at the end of the
        // input accept packets again. Initialising the resampler anew discards the samples it
        // held.
        avcodec_flush_buffers(m.codec);
        swr_init(m.swr);
        return true;
    }

    // The worker's loop. Each pass first serves a pending rewind, then sleeps if the stream is
    // finished, and otherwise handles one packet. A false result from a push leads back to the
    // top, where the flag that caused it is looked at.
    void Decode()
    {
        Media& m = *m_media;
        int frameCount = 0;
        while (!m_abort)
        {
            {
                std::unique_lock<std::mutex> guard(m_lock);
                if (m_rewind)
                {
                    // Cleared before the seek, so a Rewind that arrives during it is seen on the
                    // next pass. The lock is released because seeking does I/O and Pull must not
                    // wait for that.
                    m_rewind = false;
                    guard.unlock();
                    if (!SeekToStart())
                    {
                        std::lock_guard<std::mutex> g(m_lock);
                        m_finished = true;
                    }
                    continue;
                }
                if (m_finished)
                {
                    // The thread sleeps instead of ending, so that a finished stream can still be
                    // rewound and played again.
                    m_wake.wait(guard, [&] { return m_abort || m_rewind; });
                    continue;
                }
            }
            const int r = av_read_frame(m.format, m.packet);
            if (r < 0)
            {
                // A null packet makes the decoder give up its delayed frames. The decoder is
                // emptied before the resampler, since those frames still have to pass through it.
                avcodec_send_packet(m.codec, nullptr);
                if (!DrainDecoder() || !ConvertAndPush(nullptr))
                    continue;
                // Only a file at its true end loops; a read error or a network stream goes on to
                // finish. The seek follows the draining, so the tail of the sound is pushed before
                // its start is heard again.
                if (m_loop && !m_url && r == AVERROR_EOF && SeekToStart())
                    continue;
                std::lock_guard<std::mutex> guard(m_lock);
                m_finished = true;
                m_wake.notify_all();
                continue;
            }
            if (m.packet->stream_index == m.streamIndex)
            {
                // A packet the decoder refuses is dropped; the next one may decode.
                avcodec_send_packet(m.codec, m.packet);
                av_packet_unref(m.packet);
                if (!DrainDecoder())
                    continue;
            }
            av_packet_unref(m.packet);
            // Looks for a changed title after every 16th packet counted, as ICY titles change
            // while the stream plays. The counter moves only for network streams.
            if (m_url && (++frameCount & 15) == 0)
                ReadTags();
        }
    }

    std::string m_name;
    bool m_url;
    bool m_loop;
    int m_offset;
    int m_length;
    int m_outRate;
    bool m_mono = false;
    std::unique_ptr<Media> m_media; // worker thread only, once open
    std::vector<float> m_converted;
    std::thread m_worker;
    std::atomic<bool> m_abort{false};

    // Guards the ring's contents and the state below it down to m_bitrate. The capacity and the
    // prebuffer are set in the constructor and do not change afterwards.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<float> m_ring;
    std::size_t m_capacity = 0;
    std::size_t m_prebuffer = 1;
    std::size_t m_readPos = 0;
    std::size_t m_count = 0;
    bool m_finished = false;
    bool m_rewind = false;
    int m_openState = -2;
    int m_netStatus = FSOUND_STREAM_NET_CONNECTING;
    std::vector<std::string> m_tags;
    std::string m_stationName;
    int m_bitrate = 0;

    // What NetInfo last handed out (main thread).
    FSOUND_NETINFO m_info{};
    std::vector<std::string> m_infoTags;
    std::vector<char*> m_infoTagPointers;
    std::string m_infoName;
};
} // namespace

namespace compat::fmod
{
// Returns null for arguments the stream could not run with, including a block shorter than one
// frame or above 16 MiB. The caller owns the result.
FSOUND_STREAM* CreateUserStream(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                int sampleRate, int param, int outRate)
{
    const int frameBytes = ((mode & FSOUND_16BITS) ? 2 : 1) * ((mode & FSOUND_STEREO) ? 2 : 1);
    if (!callback || length < frameBytes || length > (16 << 20) || sampleRate < 1000 ||
        sampleRate > 384000 || outRate <= 0)
        return nullptr;
    // UserStream looks only at the 8-bit flag, so the width is settled here: 16-bit wins if both
    // flags are set, and neither means 8-bit.
    const unsigned int width = (mode & FSOUND_16BITS) ? 0u : static_cast<unsigned>(FSOUND_8BITS);
    return new UserStream(callback, length, (mode & ~FSOUND_8BITS) | width, sampleRate, param,
                          outRate);
}

// A non-blocking open returns a stream at once, and its failure shows later through OpenState, not
// through SetError. A blocking open returns null on failure; no worker has been started by then,
// so the stream can simply be deleted.
FSOUND_STREAM* OpenDecodedStream(const char* name, unsigned int mode, int offset, int length,
                                 const StreamSettings& settings)
{
    auto stream = std::make_unique<DecodedStream>(name, mode, offset, length, settings);
    if (mode & FSOUND_NONBLOCKING)
    {
        stream->Start(true);
        return stream.release();
    }
    if (!stream->OpenNow())
    {
        SetError(IsUrl(name) ? FMOD_ERR_NET : FMOD_ERR_FILE_FORMAT);
        return nullptr;
    }
    stream->Start(false);
    return stream.release();
}
} // namespace compat::fmod
