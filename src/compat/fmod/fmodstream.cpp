// Streams: the user stream pulled through its callback in whole blocks, and file and internet
// streams decoded by FFmpeg on a worker thread into a ring of output-rate stereo frames.
#include "fmodinternal.h"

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
    UserStream(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode, int rate, int param,
               int outRate)
        : callback_(callback), length_(length), param_(param),
          eightBit_((mode & FSOUND_8BITS) != 0), stereo_((mode & FSOUND_STEREO) != 0),
          unsigned_((mode & FSOUND_UNSIGNED) != 0), step_(static_cast<double>(rate) / outRate),
          block_(static_cast<std::size_t>(length))
    {
        const int frameBytes = (eightBit_ ? 1 : 2) * (stereo_ ? 2 : 1);
        blockFrames_ = length / frameBytes;
        position_ = blockFrames_; // the first pull fetches a block
        frames_.resize(static_cast<std::size_t>(blockFrames_) * 2);
    }

    int Pull(float* out, int frames) override
    {
        for (int i = 0; i < frames; ++i)
        {
            while (position_ >= blockFrames_)
            {
                position_ -= blockFrames_;
                if (ended_ || !Fetch())
                {
                    // The callback ended the stream: its last block is not played.
                    ended_ = true;
                    position_ = blockFrames_;
                    return i;
                }
            }
            const int i0 = static_cast<int>(position_);
            const int i1 = std::min(i0 + 1, blockFrames_ - 1);
            const float f = static_cast<float>(position_ - i0);
            out[i * 2] = frames_[i0 * 2] + (frames_[i1 * 2] - frames_[i0 * 2]) * f;
            out[i * 2 + 1] = frames_[i0 * 2 + 1] + (frames_[i1 * 2 + 1] - frames_[i0 * 2 + 1]) * f;
            position_ += step_;
        }
        return frames;
    }

    int LengthBytes() override { return length_; }

    void Rewind() override
    {
        ended_ = false;
        position_ = blockFrames_;
    }

private:
    bool Fetch()
    {
        if (!callback_ || !callback_(this, block_.data(), length_, param_))
            return false;
        const int channels = stereo_ ? 2 : 1;
        for (int f = 0; f < blockFrames_; ++f)
        {
            for (int c = 0; c < 2; ++c)
            {
                const int src = f * channels + (channels == 2 ? c : 0);
                float v;
                if (eightBit_)
                {
                    const std::uint8_t b = block_[src];
                    v = unsigned_ ? (static_cast<int>(b) - 128) / 128.0f
                                  : static_cast<std::int8_t>(b) / 128.0f;
                }
                else
                {
                    std::int16_t s;
                    std::memcpy(&s, &block_[static_cast<std::size_t>(src) * 2], 2);
                    v = s / 32768.0f;
                }
                frames_[f * 2 + c] = v;
            }
        }
        return true;
    }

    FSOUND_STREAMCALLBACK callback_;
    int length_;
    int param_;
    bool eightBit_;
    bool stereo_;
    bool unsigned_;
    double step_;
    std::vector<std::uint8_t> block_;
    std::vector<float> frames_;
    int blockFrames_ = 0;
    double position_ = 0.0;
    bool ended_ = false;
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

int FileRead(void* opaque, std::uint8_t* buffer, int size)
{
    auto* src = static_cast<FileSource*>(opaque);
    const std::int64_t left = src->size - src->position;
    if (left <= 0)
        return AVERROR_EOF;
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, size));
    if (std::fseek(src->file, static_cast<long>(src->start + src->position), SEEK_SET) != 0)
        return AVERROR(EIO);
    const std::size_t got = std::fread(buffer, 1, want, src->file);
    if (got == 0)
        return AVERROR_EOF;
    src->position += static_cast<std::int64_t>(got);
    return static_cast<int>(got);
}

std::int64_t FileSeek(void* opaque, std::int64_t offset, int whence)
{
    auto* src = static_cast<FileSource*>(opaque);
    std::int64_t target;
    switch (whence & ~AVSEEK_FORCE)
    {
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

    ~Media()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io)
        {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

class DecodedStream final : public FSOUND_STREAM
{
public:
    DecodedStream(std::string name, unsigned int mode, int offset, int length,
                  const qxfmod::StreamSettings& settings)
        : name_(std::move(name)), url_(qxfmod::IsUrl(name_.c_str())),
          loop_((mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) != 0), offset_(offset),
          length_(length), outRate_(settings.outRate)
    {
        const std::size_t netFrames = static_cast<std::size_t>(settings.netBufferBytes) / 4;
        capacity_ = std::max<std::size_t>(
            {static_cast<std::size_t>(outRate_), netFrames,
             static_cast<std::size_t>(outRate_) * settings.bufferMs / 1000 * 4});
        prebuffer_ =
            url_ ? std::max<std::size_t>(1, netFrames * settings.netPrebufferPercent / 100) : 1;
        ring_.resize(capacity_ * 2);
        netStatus_ = FSOUND_STREAM_NET_CONNECTING;
    }

    bool OpenNow()
    {
        const bool ok = OpenMedia();
        std::lock_guard<std::mutex> guard(lock_);
        openState_ = ok ? 0 : -3;
        netStatus_ = ok ? FSOUND_STREAM_NET_BUFFERING : FSOUND_STREAM_NET_ERROR;
        return ok;
    }

    void Start(bool openFirst)
    {
        worker_ = std::thread(
            [this, openFirst]
            {
                if (openFirst && !OpenNow())
                    return;
                Decode();
            });
    }

    int Pull(float* out, int frames) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        const std::size_t take = std::min<std::size_t>(count_, static_cast<std::size_t>(frames));
        for (std::size_t i = 0; i < take; ++i)
        {
            out[i * 2] = ring_[readPos_ * 2];
            out[i * 2 + 1] = ring_[readPos_ * 2 + 1];
            readPos_ = (readPos_ + 1) % capacity_;
        }
        count_ -= take;
        if (take > 0)
            wake_.notify_all();
        if (take < static_cast<std::size_t>(frames))
        {
            if (finished_)
                return static_cast<int>(take);
            std::fill(out + take * 2, out + static_cast<std::size_t>(frames) * 2, 0.0f);
        }
        return frames;
    }

    void Shutdown() override
    {
        {
            // Set under the lock so a worker between its wait test and its wait still wakes.
            std::lock_guard<std::mutex> guard(lock_);
            abort_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    int OpenState() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        return openState_;
    }

    void Rewind() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (openState_ != 0)
            return;
        rewind_ = true;
        count_ = 0;
        readPos_ = 0;
        finished_ = false;
        wake_.notify_all();
    }

    FSOUND_NETINFO* NetInfo() override
    {
        if (!url_)
            return nullptr;
        std::lock_guard<std::mutex> guard(lock_);
        int status = netStatus_;
        if (status == FSOUND_STREAM_NET_BUFFERING && (count_ >= prebuffer_ || finished_))
            status = count_ > 0 ? FSOUND_STREAM_NET_READY : FSOUND_STREAM_NET_ERROR;
        if (status == FSOUND_STREAM_NET_READY)
            netStatus_ = status; // once ready it stays ready
        infoTags_ = tags_;
        infoTagPointers_.clear();
        for (std::string& t : infoTags_)
            infoTagPointers_.push_back(t.data());
        infoName_ = stationName_.empty() ? name_ : stationName_;
        info_.status = status;
        info_.tags = infoTagPointers_.empty() ? nullptr : infoTagPointers_.data();
        info_.numTags = static_cast<int>(infoTagPointers_.size());
        info_.name = infoName_.c_str();
        info_.bufferPercent = static_cast<int>(
            std::min<std::size_t>(100, count_ * 100 / std::max<std::size_t>(1, prebuffer_)));
        info_.bitrate = bitrate_;
        return &info_;
    }

private:
    static int Interrupt(void* opaque)
    {
        return static_cast<DecodedStream*>(opaque)->abort_.load() ? 1 : 0;
    }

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
        media_ = std::make_unique<Media>();
        Media& m = *media_;
        m.format = avformat_alloc_context();
        if (!m.format)
            return false;
        m.format->interrupt_callback.callback = &DecodedStream::Interrupt;
        m.format->interrupt_callback.opaque = this;
        AVDictionary* options = nullptr;
        std::string target;
        if (url_)
        {
            target = name_;
            av_dict_set(&options, "icy", "1", 0);
            // Sockets give up after 10 s; the caller's own time-out closes the stream sooner.
            av_dict_set(&options, "rw_timeout", "10000000", 0);
            av_dict_set(&options, "reconnect", "0", 0);
        }
        else
        {
            const std::string path = qxfmod::ResolvePath(name_.c_str());
            m.file.file = std::fopen(path.c_str(), "rb");
            if (!m.file.file || std::fseek(m.file.file, 0, SEEK_END) != 0)
                return false;
            const std::int64_t total = std::ftell(m.file.file);
            if (total < 0 || offset_ > total)
                return false;
            m.file.start = offset_;
            m.file.size =
                length_ > 0 ? std::min<std::int64_t>(length_, total - offset_) : total - offset_;
            constexpr int kIoBuffer = 32768;
            auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBuffer));
            if (!buffer)
                return false;
            m.io = avio_alloc_context(buffer, kIoBuffer, 0, &m.file, FileRead, nullptr, FileSeek);
            if (!m.io)
            {
                av_free(buffer);
                return false;
            }
            m.format->pb = m.io;
            m.format->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        const int opened =
            avformat_open_input(&m.format, url_ ? target.c_str() : nullptr, nullptr, &options);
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
        if (m.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            m.codec->ch_layout.nb_channels == 0)
            av_channel_layout_default(&in, std::max(1, m.codec->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &m.codec->ch_layout);
        // Mono is copied to both sides at full level here rather than upmixed at -3 dB.
        mono_ = in.nb_channels == 1;
        AVChannelLayout out{};
        av_channel_layout_default(&out, mono_ ? 1 : 2);
        const int swrOk =
            swr_alloc_set_opts2(&m.swr, &out, AV_SAMPLE_FMT_FLT, outRate_, &in, m.codec->sample_fmt,
                                m.codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        av_channel_layout_uninit(&in);
        if (swrOk < 0 || swr_init(m.swr) < 0)
            return false;
        m.packet = av_packet_alloc();
        m.frame = av_frame_alloc();
        if (!m.packet || !m.frame)
            return false;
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
        Media& m = *media_;
        std::vector<std::string> tags;
        std::string station;
        if (url_ && m.format->pb)
        {
            std::uint8_t* text = nullptr;
            if (av_opt_get(m.format->pb, "icy_metadata_packet", AV_OPT_SEARCH_CHILDREN, &text) >=
                    0 &&
                text)
            {
                const char* p = std::strstr(reinterpret_cast<char*>(text), "StreamTitle='");
                if (p)
                {
                    p += 13;
                    const char* e = std::strstr(p, "';");
                    if (!e)
                        e = p + std::strlen(p);
                    if (e > p)
                        tags.push_back("TITLE=" + std::string(p, e));
                }
            }
            av_free(text);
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
            while ((e = av_dict_get(d, "", e, AV_DICT_IGNORE_SUFFIX)))
            {
                std::string tag = Upper(e->key) + "=" + e->value;
                if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                    tags.push_back(std::move(tag));
            }
        }
        std::lock_guard<std::mutex> guard(lock_);
        tags_ = std::move(tags);
        if (!station.empty())
            stationName_ = station;
        bitrate_ = static_cast<int>(m.format->bit_rate / 1000);
    }

    // Blocks until the ring has room for `frames` or the stream is told to stop.
    bool Push(const float* data, int frames)
    {
        int done = 0;
        while (done < frames)
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [&] { return abort_ || rewind_ || count_ < capacity_; });
            if (abort_ || rewind_)
                return false;
            while (done < frames && count_ < capacity_)
            {
                const std::size_t w = (readPos_ + count_) % capacity_;
                ring_[w * 2] = data[done * 2];
                ring_[w * 2 + 1] = data[done * 2 + 1];
                ++count_;
                ++done;
            }
        }
        return true;
    }

    bool ConvertAndPush(const AVFrame* frame)
    {
        Media& m = *media_;
        const int room = swr_get_out_samples(m.swr, frame ? frame->nb_samples : 0);
        if (room <= 0)
            return true;
        converted_.resize(static_cast<std::size_t>(room) * 2);
        std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(converted_.data())};
        const int got =
            swr_convert(m.swr, outPlanes, room,
                        frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                        frame ? frame->nb_samples : 0);
        if (got <= 0)
            return true;
        if (mono_)
        {
            for (int i = got - 1; i >= 0; --i)
                converted_[i * 2] = converted_[i * 2 + 1] = converted_[i];
        }
        return Push(converted_.data(), got);
    }

    // Sends what the decoder gives for one packet (null: drain). False when told to stop.
    bool DrainDecoder()
    {
        Media& m = *media_;
        while (true)
        {
            const int r = avcodec_receive_frame(m.codec, m.frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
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
        Media& m = *media_;
        if (av_seek_frame(m.format, -1, 0, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(m.codec);
        swr_init(m.swr);
        return true;
    }

    void Decode()
    {
        Media& m = *media_;
        int frameCount = 0;
        while (!abort_)
        {
            {
                std::unique_lock<std::mutex> guard(lock_);
                if (rewind_)
                {
                    rewind_ = false;
                    guard.unlock();
                    if (!SeekToStart())
                    {
                        std::lock_guard<std::mutex> g(lock_);
                        finished_ = true;
                    }
                    continue;
                }
                if (finished_)
                {
                    wake_.wait(guard, [&] { return abort_ || rewind_; });
                    continue;
                }
            }
            const int r = av_read_frame(m.format, m.packet);
            if (r < 0)
            {
                avcodec_send_packet(m.codec, nullptr);
                if (!DrainDecoder() || !ConvertAndPush(nullptr))
                    continue;
                if (loop_ && !url_ && r == AVERROR_EOF && SeekToStart())
                    continue;
                std::lock_guard<std::mutex> guard(lock_);
                finished_ = true;
                wake_.notify_all();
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
            if (url_ && (++frameCount & 15) == 0)
                ReadTags();
        }
    }

    std::string name_;
    bool url_;
    bool loop_;
    int offset_;
    int length_;
    int outRate_;
    bool mono_ = false;
    std::unique_ptr<Media> media_; // worker thread only, once open
    std::vector<float> converted_;
    std::thread worker_;
    std::atomic<bool> abort_{false};

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<float> ring_;
    std::size_t capacity_ = 0;
    std::size_t prebuffer_ = 1;
    std::size_t readPos_ = 0;
    std::size_t count_ = 0;
    bool finished_ = false;
    bool rewind_ = false;
    int openState_ = -2;
    int netStatus_ = FSOUND_STREAM_NET_CONNECTING;
    std::vector<std::string> tags_;
    std::string stationName_;
    int bitrate_ = 0;

    // What NetInfo last handed out (main thread).
    FSOUND_NETINFO info_{};
    std::vector<std::string> infoTags_;
    std::vector<char*> infoTagPointers_;
    std::string infoName_;
};
} // namespace

namespace qxfmod
{
FSOUND_STREAM* CreateUserStream(FSOUND_STREAMCALLBACK callback, int length, unsigned int mode,
                                int sampleRate, int param, int outRate)
{
    const int frameBytes = ((mode & FSOUND_16BITS) ? 2 : 1) * ((mode & FSOUND_STEREO) ? 2 : 1);
    if (!callback || length < frameBytes || length > (16 << 20) || sampleRate < 1000 ||
        sampleRate > 384000 || outRate <= 0)
        return nullptr;
    const unsigned int width = (mode & FSOUND_16BITS) ? 0u : static_cast<unsigned>(FSOUND_8BITS);
    return new UserStream(callback, length, (mode & ~FSOUND_8BITS) | width, sampleRate, param,
                          outRate);
}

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
} // namespace qxfmod
