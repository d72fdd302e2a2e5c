// The filter graph: FFmpeg decodes the clip on a worker thread; sound goes to an SDL audio
// device queue and pictures wait in a short queue until the caller's thread presents them,
// stretched over the owner window, through the Direct3D device.
#include <dshow/dshow.h>

#include <win32/path.h>
#include <win32/refcounted.h>
#include <win32/sdlwindow.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

const GUID CLSID_FilterGraph = {
    0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID IID_IGraphBuilder = {
    0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID IID_IMediaControl = {
    0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID IID_IVideoWindow = {
    0x56A868B4, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID IID_IMediaEventEx = {
    0x56A868C0, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

namespace
{
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxQueuedFrames = 6;
constexpr double kMaxQueuedAudioSeconds = 0.5;

struct Picture
{
    double time = 0.0; // seconds from the start of the clip
    std::vector<std::uint8_t> bgra;
};

std::string Utf8OfUtf16(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
    {
        std::uint32_t c = *text;
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        }
        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

unsigned NextPowerOfTwo(unsigned v)
{
    unsigned p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

struct TexturedVertex
{
    float x, y, z, rhw;
    float u, v;
};

class FilterGraph final
    : public compat::RefCounted<IGraphBuilder, IMediaControl, IVideoWindow, IMediaEventEx>
{
public:
    FilterGraph() = default;
    // Interfaces, shared by the four faces.
    // Reference counting and interfaces, shared by the four faces.
    HRESULT QueryInterface(REFIID id, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (IsEqualGUID(id, IID_IGraphBuilder))
            *out = static_cast<IGraphBuilder*>(this);
        else if (IsEqualGUID(id, IID_IMediaControl))
            *out = static_cast<IMediaControl*>(this);
        else if (IsEqualGUID(id, IID_IVideoWindow))
            *out = static_cast<IVideoWindow*>(this);
        else if (IsEqualGUID(id, IID_IMediaEventEx))
            *out = static_cast<IMediaEventEx*>(this);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    HRESULT RenderFile(const char16_t* file, const char16_t*) override
    {
        if (!file || !*file)
            return E_POINTER;
        if (format_)
            return VFW_E_WRONG_STATE;
        std::string path;
        compat::ResolvePath(Utf8OfUtf16(file), path);
        av_log_set_level(AV_LOG_FATAL);
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0)
        {
            format_ = nullptr;
            return VFW_E_NOT_FOUND;
        }
        if (avformat_find_stream_info(format_, nullptr) < 0)
            return VFW_E_UNSUPPORTED_STREAM;
        const bool video = OpenVideo();
        const bool audio = OpenAudio();
        if (!video && !audio)
            return VFW_E_UNSUPPORTED_STREAM;
        worker_ = std::thread([this] { Decode(); });
        return S_OK;
    }

    HRESULT Run() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!format_)
            return VFW_E_WRONG_STATE;
        if (!running_)
        {
            running_ = true;
            runStart_ = Clock::now();
            if (audioDevice_)
                SDL_PauseAudioDevice(audioDevice_, 0);
        }
        return S_OK;
    }

    HRESULT Pause() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        HoldClock();
        return S_OK;
    }

    HRESULT Stop() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        HoldClock();
        return S_OK;
    }

    HRESULT put_Owner(OAHWND owner) override
    {
        owner_ = reinterpret_cast<HWND>(owner);
        return owner_ && compat::SdlWindowOf(owner_) ? S_OK : E_INVALIDARG;
    }

    HRESULT put_WindowStyle(long) override { return owner_ ? S_OK : VFW_E_WRONG_STATE; }

    HRESULT SetWindowPosition(long left, long top, long width, long height) override
    {
        if (width < 0 || height < 0)
            return E_INVALIDARG;
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
        return S_OK;
    }

    HRESULT put_Visible(long visible) override
    {
        visible_ = visible != OAFALSE;
        if (visible_)
            Present();
        return S_OK;
    }

    HRESULT HideCursor(long hide) override
    {
        if (hide != OAFALSE && !cursorHidden_)
        {
            cursorWasShown_ = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
            SDL_ShowCursor(SDL_DISABLE);
            cursorHidden_ = true;
        }
        else if (hide == OAFALSE && cursorHidden_)
        {
            SDL_ShowCursor(cursorWasShown_ ? SDL_ENABLE : SDL_DISABLE);
            cursorHidden_ = false;
        }
        return S_OK;
    }

    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeout) override
    {
        if (!code || !param1 || !param2)
            return E_POINTER;
        const auto until = Clock::now() + std::chrono::milliseconds(std::max(0L, timeout));
        while (true)
        {
            Present();
            {
                std::lock_guard<std::mutex> guard(lock_);
                CheckCompletion();
                if (!events_.empty())
                {
                    *code = events_.front();
                    events_.pop_front();
                    *param1 = *param2 = 0;
                    return S_OK;
                }
            }
            if (Clock::now() >= until)
                return E_ABORT;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    HRESULT FreeEventParams(long, LONG_PTR, LONG_PTR) override { return S_OK; }

    HRESULT WaitForCompletion(long timeout, long* code) override
    {
        const auto until = Clock::now() + std::chrono::milliseconds(std::max(0L, timeout));
        while (true)
        {
            Present();
            double wait;
            {
                std::lock_guard<std::mutex> guard(lock_);
                CheckCompletion();
                if (completed_)
                {
                    if (code)
                        *code = EC_COMPLETE;
                    return S_OK;
                }
                wait = pictures_.empty() ? 0.005
                                         : std::clamp(pictures_.front().time - Now(), 0.0, 0.005);
            }
            const auto now = Clock::now();
            if (now >= until)
                return E_ABORT;
            const auto step = std::min<Clock::duration>(
                until - now,
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait)));
            std::this_thread::sleep_for(
                std::max<Clock::duration>(step, std::chrono::milliseconds(1)));
        }
    }

    void SetDevice(IDirect3DDevice8* device) { device_ = device; }

private:
    ~FilterGraph() override
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            abort_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable())
            worker_.join();
        if (cursorHidden_)
            HideCursor(OAFALSE);
        if (audioDevice_)
            SDL_CloseAudioDevice(audioDevice_);
        if (audioStarted_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (texture_)
            texture_->Release();
        sws_freeContext(scaler_);
        swr_free(&resampler_);
        avcodec_free_context(&videoCodec_);
        avcodec_free_context(&audioCodec_);
        avformat_close_input(&format_);
    }

    bool OpenDecoder(AVMediaType type, int& index, AVCodecContext*& codec)
    {
        const AVCodec* decoder = nullptr;
        index = av_find_best_stream(format_, type, -1, -1, &decoder, 0);
        if (index < 0 || !decoder)
            return false;
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, format_->streams[index]->codecpar) < 0 ||
            avcodec_open2(codec, decoder, nullptr) < 0)
        {
            avcodec_free_context(&codec);
            index = -1;
            return false;
        }
        return true;
    }

    bool OpenVideo()
    {
        if (!OpenDecoder(AVMEDIA_TYPE_VIDEO, videoIndex_, videoCodec_))
            return false;
        if (videoCodec_->width <= 0 || videoCodec_->height <= 0 || videoCodec_->width > 8192 ||
            videoCodec_->height > 8192)
        {
            avcodec_free_context(&videoCodec_);
            videoIndex_ = -1;
            return false;
        }
        frameWidth_ = videoCodec_->width;
        frameHeight_ = videoCodec_->height;
        return true;
    }

    bool OpenAudio()
    {
        if (!OpenDecoder(AVMEDIA_TYPE_AUDIO, audioIndex_, audioCodec_))
            return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        audioStarted_ = true;
        SDL_AudioSpec want{};
        want.freq = audioCodec_->sample_rate > 0 ? audioCodec_->sample_rate : 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        SDL_AudioSpec have{};
        audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audioDevice_)
            return false;
        audioRate_ = want.freq;
        AVChannelLayout in{};
        if (audioCodec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            audioCodec_->ch_layout.nb_channels == 0)
            av_channel_layout_default(&in, std::max(1, audioCodec_->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &audioCodec_->ch_layout);
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        const int ok =
            swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, audioRate_, &in,
                                audioCodec_->sample_fmt, audioCodec_->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (ok < 0 || swr_init(resampler_) < 0)
        {
            SDL_CloseAudioDevice(audioDevice_);
            audioDevice_ = 0;
            return false;
        }
        return true;
    }

    // Caller holds lock_.
    double Now() const
    {
        double t = played_;
        if (running_)
            t += std::chrono::duration<double>(Clock::now() - runStart_).count();
        return t;
    }

    void HoldClock()
    {
        if (running_)
        {
            played_ = Now();
            running_ = false;
            if (audioDevice_)
                SDL_PauseAudioDevice(audioDevice_, 1);
        }
    }

    // Caller holds lock_.
    void CheckCompletion()
    {
        if (completed_ || !decoded_ || !pictures_.empty())
            return;
        if (audioDevice_ && SDL_GetQueuedAudioSize(audioDevice_) > 0 && Now() < duration_ + 1.0)
            return;
        if (Now() < lastPictureTime_)
            return;
        completed_ = true;
        events_.push_back(EC_COMPLETE);
    }

    // Draws the newest picture that is due, on the calling thread.
    void Present()
    {
        Picture picture;
        {
            std::lock_guard<std::mutex> guard(lock_);
            const double now = Now();
            bool any = false;
            while (!pictures_.empty() && (pictures_.front().time <= now || !shownAny_))
            {
                picture = std::move(pictures_.front());
                pictures_.pop_front();
                any = true;
                shownAny_ = true;
                if (!running_)
                    break;
            }
            if (any)
                wake_.notify_all();
            if (!any)
                return;
        }
        if (visible_ && device_)
            Draw(picture);
    }

    void Draw(const Picture& picture)
    {
        const unsigned texW = NextPowerOfTwo(static_cast<unsigned>(frameWidth_));
        const unsigned texH = NextPowerOfTwo(static_cast<unsigned>(frameHeight_));
        if (!texture_ && device_->CreateTexture(texW, texH, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                &texture_) != D3D_OK)
        {
            texture_ = nullptr;
            return;
        }
        D3DLOCKED_RECT locked{};
        if (texture_->LockRect(0, &locked, nullptr, 0) != D3D_OK)
            return;
        for (int y = 0; y < frameHeight_; ++y)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) +
                            static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                        picture.bgra.data() + static_cast<std::size_t>(y) * frameWidth_ * 4,
                        static_cast<std::size_t>(frameWidth_) * 4);
        texture_->UnlockRect(0);

        // The game's render-state cache must find the device as it left it.
        const D3DRENDERSTATETYPE states[] = {
            D3DRS_LIGHTING,         D3DRS_ZENABLE,         D3DRS_ZWRITEENABLE, D3DRS_CULLMODE,
            D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE, D3DRS_FOGENABLE};
        DWORD saved[sizeof(states) / sizeof(states[0])];
        for (std::size_t i = 0; i < sizeof(states) / sizeof(states[0]); ++i)
            device_->GetRenderState(states[i], &saved[i]);
        const D3DTEXTURESTAGESTATETYPE stageStates[] = {
            D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_ALPHAOP,  D3DTSS_ALPHAARG1,
            D3DTSS_MAGFILTER, D3DTSS_MINFILTER, D3DTSS_ADDRESSU, D3DTSS_ADDRESSV};
        DWORD savedStage[sizeof(stageStates) / sizeof(stageStates[0])];
        for (std::size_t i = 0; i < sizeof(stageStates) / sizeof(stageStates[0]); ++i)
            device_->GetTextureStageState(0, stageStates[i], &savedStage[i]);
        IDirect3DBaseTexture8* savedTexture = nullptr;
        device_->GetTexture(0, &savedTexture);
        DWORD savedShader = 0;
        device_->GetVertexShader(&savedShader);

        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        device_->SetTexture(0, texture_);
        device_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1);

        const float x0 = static_cast<float>(left_) - 0.5f;
        const float y0 = static_cast<float>(top_) - 0.5f;
        const float x1 = x0 + static_cast<float>(width_);
        const float y1 = y0 + static_cast<float>(height_);
        const float u = static_cast<float>(frameWidth_) / static_cast<float>(texW);
        const float v = static_cast<float>(frameHeight_) / static_cast<float>(texH);
        const TexturedVertex quad[4] = {{x0, y0, 0.0f, 1.0f, 0.0f, 0.0f},
                                        {x1, y0, 0.0f, 1.0f, u, 0.0f},
                                        {x0, y1, 0.0f, 1.0f, 0.0f, v},
                                        {x1, y1, 0.0f, 1.0f, u, v}};
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        if (device_->BeginScene() == D3D_OK)
        {
            device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
            device_->EndScene();
        }
        device_->Present(nullptr, nullptr, nullptr, nullptr);

        for (std::size_t i = 0; i < sizeof(states) / sizeof(states[0]); ++i)
            device_->SetRenderState(states[i], saved[i]);
        for (std::size_t i = 0; i < sizeof(stageStates) / sizeof(stageStates[0]); ++i)
            device_->SetTextureStageState(0, stageStates[i], savedStage[i]);
        device_->SetTexture(0, savedTexture);
        if (savedTexture)
            savedTexture->Release();
        device_->SetVertexShader(savedShader);
    }

    // Waits while both outputs are full; false when the graph goes away.
    bool WaitForRoom(bool forPicture)
    {
        std::unique_lock<std::mutex> guard(lock_);
        while (!abort_)
        {
            const bool pictureRoom = pictures_.size() < kMaxQueuedFrames;
            const bool audioRoom =
                !audioDevice_ || SDL_GetQueuedAudioSize(audioDevice_) <
                                     static_cast<Uint32>(kMaxQueuedAudioSeconds * audioRate_ * 4);
            if (forPicture ? pictureRoom : audioRoom)
                return true;
            wake_.wait_for(guard, std::chrono::milliseconds(5));
        }
        return false;
    }

    bool TakeVideoFrame(AVFrame* frame)
    {
        if (!WaitForRoom(true))
            return false;
        scaler_ = sws_getCachedContext(
            scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
            frameWidth_, frameHeight_, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler_)
            return true;
        Picture picture;
        picture.bgra.resize(static_cast<std::size_t>(frameWidth_) * frameHeight_ * 4);
        std::uint8_t* planes[1] = {picture.bgra.data()};
        const int strides[1] = {frameWidth_ * 4};
        sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
        const AVRational base = format_->streams[videoIndex_]->time_base;
        const std::int64_t pts =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
        picture.time = std::max(0.0, pts * av_q2d(base) - startTime_);
        std::lock_guard<std::mutex> guard(lock_);
        lastPictureTime_ = std::max(lastPictureTime_, picture.time);
        pictures_.push_back(std::move(picture));
        return true;
    }

    bool TakeAudioFrame(AVFrame* frame)
    {
        if (!WaitForRoom(false))
            return false;
        const int room = swr_get_out_samples(resampler_, frame ? frame->nb_samples : 0);
        if (room <= 0)
            return true;
        pcm_.resize(static_cast<std::size_t>(room) * 2);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(pcm_.data())};
        const int got =
            swr_convert(resampler_, out, room,
                        frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                        frame ? frame->nb_samples : 0);
        if (got > 0)
            SDL_QueueAudio(audioDevice_, pcm_.data(), static_cast<Uint32>(got) * 4);
        return true;
    }

    bool Drain(AVCodecContext* codec, bool video, AVFrame* frame)
    {
        while (avcodec_receive_frame(codec, frame) >= 0)
        {
            const bool ok = video ? TakeVideoFrame(frame) : TakeAudioFrame(frame);
            av_frame_unref(frame);
            if (!ok)
                return false;
        }
        return true;
    }

    void Decode()
    {
        startTime_ = format_->start_time != AV_NOPTS_VALUE
                         ? static_cast<double>(format_->start_time) / AV_TIME_BASE
                         : 0.0;
        duration_ =
            format_->duration > 0 ? static_cast<double>(format_->duration) / AV_TIME_BASE : 0.0;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool ok = packet && frame;
        while (ok)
        {
            {
                std::lock_guard<std::mutex> guard(lock_);
                if (abort_)
                    break;
            }
            if (av_read_frame(format_, packet) < 0)
                break;
            if (packet->stream_index == videoIndex_ && videoCodec_)
            {
                avcodec_send_packet(videoCodec_, packet);
                ok = Drain(videoCodec_, true, frame);
            }
            else if (packet->stream_index == audioIndex_ && audioDevice_)
            {
                avcodec_send_packet(audioCodec_, packet);
                ok = Drain(audioCodec_, false, frame);
            }
            av_packet_unref(packet);
        }
        if (ok && videoCodec_ && avcodec_send_packet(videoCodec_, nullptr) >= 0)
            ok = Drain(videoCodec_, true, frame);
        if (ok && audioDevice_ && avcodec_send_packet(audioCodec_, nullptr) >= 0)
            ok = Drain(audioCodec_, false, frame) && TakeAudioFrame(nullptr);
        av_frame_free(&frame);
        av_packet_free(&packet);
        std::lock_guard<std::mutex> guard(lock_);
        decoded_ = true;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* videoCodec_ = nullptr;
    AVCodecContext* audioCodec_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool audioStarted_ = false;
    SDL_AudioDeviceID audioDevice_ = 0;
    int audioRate_ = 44100;
    std::vector<std::int16_t> pcm_;
    double startTime_ = 0.0;
    double duration_ = 0.0;
    std::thread worker_;

    std::mutex lock_;
    std::condition_variable wake_;
    bool abort_ = false;
    bool decoded_ = false;
    bool completed_ = false;
    bool running_ = false;
    bool shownAny_ = false;
    double played_ = 0.0;
    double lastPictureTime_ = 0.0;
    Clock::time_point runStart_;
    std::deque<Picture> pictures_;
    std::deque<long> events_;

    HWND owner_ = nullptr;
    long left_ = 0;
    long top_ = 0;
    long width_ = 0;
    long height_ = 0;
    bool visible_ = false;
    bool cursorHidden_ = false;
    bool cursorWasShown_ = true;
    IDirect3DDevice8* device_ = nullptr;
    IDirect3DTexture8* texture_ = nullptr;
};
} // namespace

HRESULT CoCreateInstance(REFCLSID classId, void* outer, DWORD context, REFIID interfaceId,
                         void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return E_NOINTERFACE;
    if (!IsEqualGUID(classId, CLSID_FilterGraph) || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    auto* graph = new FilterGraph;
    const HRESULT hr = static_cast<IGraphBuilder*>(graph)->QueryInterface(interfaceId, out);
    static_cast<IGraphBuilder*>(graph)->Release();
    return hr;
}

HRESULT QxVideoWindowSetDevice(IVideoWindow* window, IDirect3DDevice8* device)
{
    if (!window)
        return E_POINTER;
    static_cast<FilterGraph*>(window)->SetDevice(device);
    return S_OK;
}
