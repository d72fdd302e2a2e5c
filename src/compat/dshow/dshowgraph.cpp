// The filter graph: FFmpeg decodes the clip on a worker thread; sound goes to an SDL audio
// device queue and pictures wait in a short queue until the caller's thread presents them,
// stretched over the owner window, through the Direct3D device.
#include <dshow/dshow.h>

#include <win32/path.h>
#include <win32/refcounted.h>
#include <win32/sdlwindow.h>

// Plays one clip across two threads. RenderFile opens the decoders and starts a worker that runs
// Decode, where each packet goes through Drain to TakeVideoFrame or TakeAudioFrame, and
// WaitForRoom holds the worker back while the queue concerned is full. The caller's thread takes
// pictures out again in Present, reached from GetEvent, WaitForCompletion and put_Visible, so a
// caller that stops calling these soon stalls a clip with video. m_lock guards what both threads
// touch: the picture and event queues, the clock and the progress flags. RenderFile must come
// before Run, and SetVideoWindowDevice before any picture can be drawn.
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

namespace compat::dshow
{
namespace
{
using Clock = std::chrono::steady_clock;

// Bounds memory: a 640x480 picture takes 640 * 480 * 4 = 1,228,800 bytes, so a full queue holds
// about 7 MB.
constexpr std::size_t kMaxQueuedFrames = 6;
// At 44100 Hz, stereo 16-bit, half a second is 0.5 * 44100 * 4 = 88,200 bytes in SDL's queue.
constexpr double kMaxQueuedAudioSeconds = 0.5;

struct Picture
{
    double time = 0.0; // seconds from the start of the clip
    // Rows of m_frameWidth * 4 bytes with no padding between them; Draw relies on this when it
    // copies row by row.
    std::vector<std::uint8_t> bgra;
};

// Converts each code point to one to four UTF-8 bytes by its size. Null gives an empty string.
std::string Utf8OfUtf16(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
    {
        std::uint32_t c = *text;
        // Looking at text[1] stays within the string, since *text is not the terminator here.
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra ++text
        // skips the second half.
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

// Rounds up by doubling: 640 gives 1024, 512 stays 512, 0 gives 1. The doubling cannot overflow
// for frame sizes, as OpenVideo refuses more than 8192.
unsigned NextPowerOfTwo(unsigned v)
{
    unsigned p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Field order must match the D3DFVF_XYZRHW | D3DFVF_TEX1 format set in Draw: position already in
// screen space, then one texture coordinate pair.
struct TexturedVertex
{
    float x, y, z, rhw;
    float u, v;
};

// Once the worker runs, the codecs, scaler, resampler and m_pcm belong to it until the destructor
// joins it. The window, cursor, device and texture fields are used without a lock, so those calls
// belong on one caller thread.
class FilterGraph final
    : public compat::RefCounted<IGraphBuilder, IMediaControl, IVideoWindow, IMediaEventEx>
{
public:
    FilterGraph() = default;
    // One QueryInterface serves the four faces, as RefCounted's AddRef and Release do.
    HRESULT QueryInterface(REFIID id, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Each interface is a separate base with its own address inside the object, so the cast
        // must name the interface asked for before the pointer becomes a void*.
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
        // The reference handed out belongs to the caller, who gives it back with Release.
        AddRef();
        return S_OK;
    }

    HRESULT RenderFile(const char16_t* file, const char16_t*) override
    {
        if (!file || !*file)
            return E_POINTER;
        // m_format doubles as the mark that a clip is loaded, so one graph renders one clip.
        if (m_format)
            return VFW_E_WRONG_STATE;
        std::string path;
        compat::ResolvePath(Utf8OfUtf16(file), path);
        av_log_set_level(AV_LOG_FATAL);
        if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0)
        {
            m_format = nullptr;
            return VFW_E_NOT_FOUND;
        }
        if (avformat_find_stream_info(m_format, nullptr) < 0)
            return VFW_E_UNSUPPORTED_STREAM;
        // Both are tried before the test, as a clip with just one usable stream still plays.
        const bool video = OpenVideo();
        const bool audio = OpenAudio();
        if (!video && !audio)
            return VFW_E_UNSUPPORTED_STREAM;
        // Must stay last: Decode reads the format, codecs and audio device without m_lock, so they
        // have to be complete by now. Decoding starts ahead of Run, which lets the queues fill
        // while the clock stands still.
        m_worker = std::thread([this] { Decode(); });
        return S_OK;
    }

    HRESULT Run() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_format)
            return VFW_E_WRONG_STATE;
        // A repeated Run must not move m_runStart, or the time played since the first one would be
        // lost.
        if (!m_running)
        {
            m_running = true;
            m_runStart = Clock::now();
            // SDL opens the device paused, so sound queued earlier starts together with the clock.
            if (m_audioDevice)
                SDL_PauseAudioDevice(m_audioDevice, 0);
        }
        return S_OK;
    }

    HRESULT Pause() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        HoldClock();
        return S_OK;
    }

    // Acts like Pause: position and queued data are kept, and a later Run carries on from there.
    HRESULT Stop() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        HoldClock();
        return S_OK;
    }

    // The owner only decides the result here and in put_WindowStyle; drawing goes to m_device.
    HRESULT put_Owner(OAHWND owner) override
    {
        m_owner = reinterpret_cast<HWND>(owner);
        return m_owner && compat::SdlWindowOf(m_owner) ? S_OK : E_INVALIDARG;
    }

    HRESULT put_WindowStyle(long) override { return m_owner ? S_OK : VFW_E_WRONG_STATE; }

    // The rectangle is in render target pixels and takes effect with the next picture drawn. It
    // starts out empty, so nothing of the clip shows until this has been called.
    HRESULT SetWindowPosition(long left, long top, long width, long height) override
    {
        if (width < 0 || height < 0)
            return E_INVALIDARG;
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
        return S_OK;
    }

    HRESULT put_Visible(long visible) override
    {
        // OATRUE is -1, hence the comparison with OAFALSE rather than with one true value.
        m_visible = visible != OAFALSE;
        if (m_visible)
            Present();
        return S_OK;
    }

    // Remembers the cursor's state at the first hide, so that showing it again does not reveal a
    // cursor the program had already hidden. Repeated calls with the same value change nothing.
    HRESULT HideCursor(long hide) override
    {
        if (hide != OAFALSE && !m_cursorHidden)
        {
            m_cursorWasShown = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
            SDL_ShowCursor(SDL_DISABLE);
            m_cursorHidden = true;
        }
        else if (hide == OAFALSE && m_cursorHidden)
        {
            SDL_ShowCursor(m_cursorWasShown ? SDL_ENABLE : SDL_DISABLE);
            m_cursorHidden = false;
        }
        return S_OK;
    }

    // Polls in steps of 2 ms, drawing due pictures meanwhile. The end-of-clip event is itself
    // raised here through CheckCompletion. A negative time-out counts as zero.
    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeout) override
    {
        if (!code || !param1 || !param2)
            return E_POINTER;
        const auto until = Clock::now() + std::chrono::milliseconds(std::max(0L, timeout));
        while (true)
        {
            // Called before the guard is taken, because Present locks m_lock itself and a
            // std::mutex must not be locked twice by one thread.
            Present();
            {
                std::lock_guard<std::mutex> guard(m_lock);
                CheckCompletion();
                if (!m_events.empty())
                {
                    *code = m_events.front();
                    m_events.pop_front();
                    *param1 = *param2 = 0;
                    return S_OK;
                }
            }
            // Tested after the queue, so a time-out of zero still delivers an event that is
            // already waiting.
            if (Clock::now() >= until)
                return E_ABORT;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Nothing to free: GetEvent sets both parameters to zero.
    HRESULT FreeEventParams(long, LONG_PTR, LONG_PTR) override { return S_OK; }

    // Looks at m_completed rather than the event queue, so it keeps succeeding after GetEvent has
    // taken the event. `code` may be null and is left untouched on E_ABORT.
    HRESULT WaitForCompletion(long timeout, long* code) override
    {
        const auto until = Clock::now() + std::chrono::milliseconds(std::max(0L, timeout));
        while (true)
        {
            Present();
            double wait;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                CheckCompletion();
                if (m_completed)
                {
                    if (code)
                        *code = EC_COMPLETE;
                    return S_OK;
                }
                // Sleeps until the next picture is due, but 5 ms at most: due in 3 ms waits 3, due
                // in 40 ms waits 5, overdue waits 0. The cap keeps completion and newly decoded
                // pictures noticed soon.
                wait = m_pictures.empty() ? 0.005
                                          : std::clamp(m_pictures.front().time - Now(), 0.0, 0.005);
            }
            const auto now = Clock::now();
            if (now >= until)
                return E_ABORT;
            const auto step = std::min<Clock::duration>(
                until - now,
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait)));
            // At least 1 ms, so that an overdue picture or a nearly spent time-out does not turn
            // the loop into a busy wait.
            std::this_thread::sleep_for(
                std::max<Clock::duration>(step, std::chrono::milliseconds(1)));
        }
    }

    // The pointer is borrowed without AddRef, so the device must outlive its use here. Null turns
    // drawing off while the clip goes on.
    void SetDevice(IDirect3DDevice8* device) { m_device = device; }

private:
    // Stops and joins the worker before freeing anything, since Decode uses the codecs, the audio
    // device and m_format until it returns. The FFmpeg free calls accept null, which covers a clip
    // that opened only in part.
    ~FilterGraph() override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_abort = true;
        }
        m_wake.notify_all();
        if (m_worker.joinable())
            m_worker.join();
        if (m_cursorHidden)
            HideCursor(OAFALSE);
        if (m_audioDevice)
            SDL_CloseAudioDevice(m_audioDevice);
        // Gives back the one SDL_InitSubSystem made by OpenAudio, after the device is closed.
        if (m_audioStarted)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (m_texture)
            m_texture->Release();
        sws_freeContext(m_scaler);
        swr_free(&m_resampler);
        avcodec_free_context(&m_videoCodec);
        avcodec_free_context(&m_audioCodec);
        avformat_close_input(&m_format);
    }

    // On failure the index is negative and the codec null, so Decode matches no packet to this
    // stream.
    bool OpenDecoder(AVMediaType type, int& index, AVCodecContext*& codec)
    {
        const AVCodec* decoder = nullptr;
        index = av_find_best_stream(m_format, type, -1, -1, &decoder, 0);
        if (index < 0 || !decoder)
            return false;
        codec = avcodec_alloc_context3(decoder);
        if (!codec ||
            avcodec_parameters_to_context(codec, m_format->streams[index]->codecpar) < 0 ||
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
        if (!OpenDecoder(AVMEDIA_TYPE_VIDEO, m_videoIndex, m_videoCodec))
            return false;
        // The limit keeps one picture at or below 8192 * 8192 * 4 = 268,435,456 bytes.
        if (m_videoCodec->width <= 0 || m_videoCodec->height <= 0 || m_videoCodec->width > 8192 ||
            m_videoCodec->height > 8192)
        {
            avcodec_free_context(&m_videoCodec);
            m_videoIndex = -1;
            return false;
        }
        // Fixes the output size for the whole clip; TakeVideoFrame scales frames of another size
        // to it.
        m_frameWidth = m_videoCodec->width;
        m_frameHeight = m_videoCodec->height;
        return true;
    }

    // A nonzero m_audioDevice is what the rest of the class takes as "there is sound". The decoder
    // may be open without it when a later step here fails; the destructor then frees the codec.
    bool OpenAudio()
    {
        if (!OpenDecoder(AVMEDIA_TYPE_AUDIO, m_audioIndex, m_audioCodec))
            return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        m_audioStarted = true;
        SDL_AudioSpec want{};
        want.freq = m_audioCodec->sample_rate > 0 ? m_audioCodec->sample_rate : 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        SDL_AudioSpec have{};
        // The final 0 allows no changes to the format, so SDL converts as needed and the queue
        // takes exactly 16-bit stereo at want.freq. The byte counts in WaitForRoom and
        // TakeAudioFrame depend on that. With no callback set, the device plays from SDL's queue.
        m_audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!m_audioDevice)
            return false;
        m_audioRate = want.freq;
        AVChannelLayout in{};
        // A stream may give a channel count without a layout, or neither; the default for that
        // count is used then, and mono for a count of 0.
        if (m_audioCodec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            m_audioCodec->ch_layout.nb_channels == 0)
            av_channel_layout_default(&in, std::max(1, m_audioCodec->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &m_audioCodec->ch_layout);
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        const int ok =
            swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_S16, m_audioRate, &in,
                                m_audioCodec->sample_fmt, m_audioCodec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (ok < 0 || swr_init(m_resampler) < 0)
        {
            // Clearing the id makes Decode skip the audio packets and keeps the destructor from
            // closing the device twice.
            SDL_CloseAudioDevice(m_audioDevice);
            m_audioDevice = 0;
            return false;
        }
        return true;
    }

    // Caller holds m_lock.
    double Now() const
    {
        // Clip time is the total of earlier runs plus the current one. Run for 2 s, pause for 10
        // s, run for 3 s: m_played is 2, the current run adds 3, the result is 5.
        double t = m_played;
        if (m_running)
            t += std::chrono::duration<double>(Clock::now() - m_runStart).count();
        return t;
    }

    // Caller holds m_lock. Now() has to be read while m_running is still set, otherwise the
    // current run would not be counted.
    void HoldClock()
    {
        if (m_running)
        {
            m_played = Now();
            m_running = false;
            if (m_audioDevice)
                SDL_PauseAudioDevice(m_audioDevice, 1);
        }
    }

    // Caller holds m_lock.
    void CheckCompletion()
    {
        // The end is reported once, and not before the decoder has finished and Present has
        // emptied the queue.
        if (m_completed || !m_decoded || !m_pictures.empty())
            return;
        // Queued sound delays the end, but only up to one second past the clip's stated length:
        // with 60 s, sound still queued at 61 s no longer counts. A device that stops draining
        // thus cannot hold the caller forever.
        if (m_audioDevice && SDL_GetQueuedAudioSize(m_audioDevice) > 0 && Now() < m_duration + 1.0)
            return;
        // Present may take the first picture ahead of its time, so an empty queue does not prove
        // that the clock has reached the last one.
        if (Now() < m_lastPictureTime)
            return;
        m_completed = true;
        m_events.push_back(EC_COMPLETE);
    }

    // Draws the newest picture that is due, on the calling thread.
    void Present()
    {
        Picture picture;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const double now = Now();
            bool any = false;
            // Late pictures are dropped by overwriting: at 0.10 s with 0.00, 0.04, 0.08 and 0.12
            // queued, three are taken and 0.08 is drawn. The very first picture is taken whatever
            // its time, so there is an image before Run.
            while (!m_pictures.empty() && (m_pictures.front().time <= now || !m_shownAny))
            {
                picture = std::move(m_pictures.front());
                m_pictures.pop_front();
                any = true;
                m_shownAny = true;
                // With the clock held, one picture per call is enough.
                if (!m_running)
                    break;
            }
            // Room has been made, so a worker waiting in WaitForRoom can go on.
            if (any)
                m_wake.notify_all();
            if (!any)
                return;
        }
        // Runs without m_lock, so the worker can queue more during a slow draw. A picture that is
        // not drawn has still left the queue, which keeps a hidden or deviceless clip moving to
        // its end.
        if (m_visible && m_device)
            Draw(picture);
    }

    // Uploads the picture, saves the device state it changes, draws one quad, presents the back
    // buffer and puts the state back.
    void Draw(const Picture& picture)
    {
        const unsigned texW = NextPowerOfTwo(static_cast<unsigned>(m_frameWidth));
        const unsigned texH = NextPowerOfTwo(static_cast<unsigned>(m_frameHeight));
        // Created for the first picture and reused, as the frame size does not change.
        if (!m_texture && m_device->CreateTexture(texW, texH, 1, 0, D3DFMT_A8R8G8B8,
                                                  D3DPOOL_MANAGED, &m_texture) != D3D_OK)
        {
            m_texture = nullptr;
            return;
        }
        D3DLOCKED_RECT locked{};
        if (m_texture->LockRect(0, &locked, nullptr, 0) != D3D_OK)
            return;
        // Row by row, because the texture is usually wider than the frame: 640 pixels are 2560
        // bytes, while a row of the 1024-wide texture takes at least 4096.
        for (int y = 0; y < m_frameHeight; ++y)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) +
                            static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                        picture.bgra.data() + static_cast<std::size_t>(y) * m_frameWidth * 4,
                        static_cast<std::size_t>(m_frameWidth) * 4);
        m_texture->UnlockRect(0);

        // The game's render-state cache must find the device as it left it.
        const D3DRENDERSTATETYPE states[] = {
            D3DRS_LIGHTING,         D3DRS_ZENABLE,         D3DRS_ZWRITEENABLE, D3DRS_CULLMODE,
            D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE, D3DRS_FOGENABLE};
        DWORD saved[sizeof(states) / sizeof(states[0])];
        for (std::size_t i = 0; i < sizeof(states) / sizeof(states[0]); ++i)
            m_device->GetRenderState(states[i], &saved[i]);
        const D3DTEXTURESTAGESTATETYPE stageStates[] = {
            D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_ALPHAOP,  D3DTSS_ALPHAARG1,
            D3DTSS_MAGFILTER, D3DTSS_MINFILTER, D3DTSS_ADDRESSU, D3DTSS_ADDRESSV};
        DWORD savedStage[sizeof(stageStates) / sizeof(stageStates[0])];
        for (std::size_t i = 0; i < sizeof(stageStates) / sizeof(stageStates[0]); ++i)
            m_device->GetTextureStageState(0, stageStates[i], &savedStage[i]);
        IDirect3DBaseTexture8* savedTexture = nullptr;
        // GetTexture adds a reference, which is released after the texture has been set back.
        m_device->GetTexture(0, &savedTexture);
        DWORD savedShader = 0;
        // In Direct3D 8 this handle is either a vertex format code or a shader, so one value
        // restores both cases.
        m_device->GetVertexShader(&savedShader);

        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        m_device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        // SELECTARG1 with the texture as argument passes the texel through, free of vertex colour
        // and lighting.
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        m_device->SetTexture(0, m_texture);
        m_device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1);

        // Direct3D 8 puts pixel centres at whole coordinates, so the quad moves by half a pixel to
        // line texels up with pixels: left 0 and width 640 span -0.5 to 639.5.
        const float x0 = static_cast<float>(m_left) - 0.5f;
        const float y0 = static_cast<float>(m_top) - 0.5f;
        const float x1 = x0 + static_cast<float>(m_width);
        const float y1 = y0 + static_cast<float>(m_height);
        // Limits the quad to the used part of the texture: 640x480 in 1024x512 gives u = 0.625 and
        // v = 0.9375.
        const float u = static_cast<float>(m_frameWidth) / static_cast<float>(texW);
        const float v = static_cast<float>(m_frameHeight) / static_cast<float>(texH);
        const TexturedVertex quad[4] = {{x0, y0, 0.0f, 1.0f, 0.0f, 0.0f},
                                        {x1, y0, 0.0f, 1.0f, u, 0.0f},
                                        {x0, y1, 0.0f, 1.0f, 0.0f, v},
                                        {x1, y1, 0.0f, 1.0f, u, v}};
        // Blackens the target around the quad when the rectangle does not fill it.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        if (m_device->BeginScene() == D3D_OK)
        {
            m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
            m_device->EndScene();
        }
        m_device->Present(nullptr, nullptr, nullptr, nullptr);

        for (std::size_t i = 0; i < sizeof(states) / sizeof(states[0]); ++i)
            m_device->SetRenderState(states[i], saved[i]);
        for (std::size_t i = 0; i < sizeof(stageStates) / sizeof(stageStates[0]); ++i)
            m_device->SetTextureStageState(0, stageStates[i], savedStage[i]);
        m_device->SetTexture(0, savedTexture);
        if (savedTexture)
            savedTexture->Release();
        m_device->SetVertexShader(savedShader);
    }

    // Waits while both outputs are full; false when the graph goes away.
    bool WaitForRoom(bool forPicture)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_abort)
        {
            const bool pictureRoom = m_pictures.size() < kMaxQueuedFrames;
            const bool audioRoom =
                !m_audioDevice || SDL_GetQueuedAudioSize(m_audioDevice) <
                                      static_cast<Uint32>(kMaxQueuedAudioSeconds * m_audioRate * 4);
            // Only the queue for the kind asked about counts; the other may be full.
            if (forPicture ? pictureRoom : audioRoom)
                return true;
            // The wait is timed because SDL signals nothing when it plays queued sound; only
            // Present and the destructor notify.
            m_wake.wait_for(guard, std::chrono::milliseconds(5));
        }
        return false;
    }

    // False only when the graph is going away. A frame that cannot be scaled is dropped and
    // decoding goes on.
    bool TakeVideoFrame(AVFrame* frame)
    {
        if (!WaitForRoom(true))
            return false;
        // Rebuilds the scaler only when the size or pixel format of the incoming frames changes.
        m_scaler = sws_getCachedContext(
            m_scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
            m_frameWidth, m_frameHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_scaler)
            return true;
        Picture picture;
        picture.bgra.resize(static_cast<std::size_t>(m_frameWidth) * m_frameHeight * 4);
        std::uint8_t* planes[1] = {picture.bgra.data()};
        const int strides[1] = {m_frameWidth * 4};
        sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        const AVRational base = m_format->streams[m_videoIndex]->time_base;
        const std::int64_t pts =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
        // Moves stream time to clip time: pts 180000 at a base of 1/90000 is 2.0 s, and with a
        // start time of 1.4 s the picture is due at 0.6. A frame without a timestamp counts as pts
        // 0.
        picture.time = std::max(0.0, pts * av_q2d(base) - m_startTime);
        // Locked only now, so the conversion does not block the caller's thread. The room found
        // earlier still exists, since no other thread adds pictures.
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastPictureTime = std::max(m_lastPictureTime, picture.time);
        m_pictures.push_back(std::move(picture));
        return true;
    }

    // Converts to 16-bit stereo and queues the result. A null frame draws out the samples the
    // resampler still holds.
    bool TakeAudioFrame(AVFrame* frame)
    {
        if (!WaitForRoom(false))
            return false;
        const int room = swr_get_out_samples(m_resampler, frame ? frame->nb_samples : 0);
        if (room <= 0)
            return true;
        // `room` is an upper bound per channel, hence two values for each; `got` is the real
        // count, at 4 bytes per stereo sample.
        m_pcm.resize(static_cast<std::size_t>(room) * 2);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(m_pcm.data())};
        const int got =
            swr_convert(m_resampler, out, room,
                        frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                        frame ? frame->nb_samples : 0);
        if (got > 0)
            SDL_QueueAudio(m_audioDevice, m_pcm.data(), static_cast<Uint32>(got) * 4);
        return true;
    }

    // One packet may give no frame or several, so it reads until the decoder has none left; an
    // error ends the loop the same way. False means the graph is going away.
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
        // Some containers do not start at zero; this offset is taken off each picture's time.
        // AV_TIME_BASE counts microseconds, so 1,400,000 becomes 1.4 s.
        m_startTime = m_format->start_time != AV_NOPTS_VALUE
                          ? static_cast<double>(m_format->start_time) / AV_TIME_BASE
                          : 0.0;
        // Written without the lock, which works because CheckCompletion reads it only after seeing
        // m_decoded, set under m_lock at the end.
        m_duration =
            m_format->duration > 0 ? static_cast<double>(m_format->duration) / AV_TIME_BASE : 0.0;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool ok = packet && frame;
        while (ok)
        {
            {
                // Checked for each packet, since packets of other streams never reach WaitForRoom
                // and its own check.
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_abort)
                    break;
            }
            if (av_read_frame(m_format, packet) < 0)
                break;
            if (packet->stream_index == m_videoIndex && m_videoCodec)
            {
                avcodec_send_packet(m_videoCodec, packet);
                ok = Drain(m_videoCodec, true, frame);
            }
            else if (packet->stream_index == m_audioIndex && m_audioDevice)
            {
                avcodec_send_packet(m_audioCodec, packet);
                ok = Drain(m_audioCodec, false, frame);
            }
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input has ended, and it then hands out the
        // frames it was holding back.
        if (ok && m_videoCodec && avcodec_send_packet(m_videoCodec, nullptr) >= 0)
            ok = Drain(m_videoCodec, true, frame);
        // The resampler is emptied last, after the decoder's final frames have gone through it.
        if (ok && m_audioDevice && avcodec_send_packet(m_audioCodec, nullptr) >= 0)
            ok = Drain(m_audioCodec, false, frame) && TakeAudioFrame(nullptr);
        av_frame_free(&frame);
        av_packet_free(&packet);
        // Set after the last picture is queued; any earlier, a briefly empty queue could pass for
        // the end of the clip.
        std::lock_guard<std::mutex> guard(m_lock);
        m_decoded = true;
    }

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_videoCodec = nullptr;
    AVCodecContext* m_audioCodec = nullptr;
    SwsContext* m_scaler = nullptr;
    SwrContext* m_resampler = nullptr;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    // Kept apart from m_audioDevice, as the subsystem may be up although no device opened.
    bool m_audioStarted = false;
    SDL_AudioDeviceID m_audioDevice = 0;
    int m_audioRate = 44100;
    // Conversion buffer of the worker, kept between frames to save allocations.
    std::vector<std::int16_t> m_pcm;
    double m_startTime = 0.0;
    double m_duration = 0.0;
    std::thread m_worker;

    // Guards the members from m_abort to m_events.
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_abort = false;
    bool m_decoded = false;
    bool m_completed = false;
    bool m_running = false;
    bool m_shownAny = false;
    double m_played = 0.0;
    // The latest time of any queued picture, kept as a maximum in case times arrive out of order.
    double m_lastPictureTime = 0.0;
    Clock::time_point m_runStart;
    std::deque<Picture> m_pictures;
    std::deque<long> m_events;

    HWND m_owner = nullptr;
    long m_left = 0;
    long m_top = 0;
    long m_width = 0;
    long m_height = 0;
    bool m_visible = false;
    bool m_cursorHidden = false;
    bool m_cursorWasShown = true;
    IDirect3DDevice8* m_device = nullptr;
    // Owned, unlike m_device; released in the destructor, so the device must still exist then.
    IDirect3DTexture8* m_texture = nullptr;
};
} // namespace

HRESULT SetVideoWindowDevice(IVideoWindow* window, IDirect3DDevice8* device)
{
    if (!window)
        return E_POINTER;
    // The cast is unchecked: `window` must come from this file's CoCreateInstance.
    static_cast<FilterGraph*>(window)->SetDevice(device);
    return S_OK;
}
} // namespace compat::dshow

HRESULT CoCreateInstance(REFCLSID classId, void* outer, DWORD context, REFIID interfaceId,
                         void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Aggregation into an outer object is not supported.
    if (outer)
        return E_NOINTERFACE;
    if (!IsEqualGUID(classId, CLSID_FilterGraph) || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    auto* graph = new compat::dshow::FilterGraph;
    const HRESULT hr = static_cast<IGraphBuilder*>(graph)->QueryInterface(interfaceId, out);
    // Gives up the creator's reference. After a successful query the caller's reference keeps the
    // graph alive; after a failed one the graph ends here and *out stays null.
    static_cast<IGraphBuilder*>(graph)->Release();
    return hr;
}
