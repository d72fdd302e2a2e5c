// The movie player: one clip at a time through a DirectShow graph, shown over the render
// window while its own message loop runs, until the clip ends, is skipped or the program quits.
#pragma once

#include "prtmovieplayer.h"

struct IGraphBuilder;
struct IMediaControl;
struct IVideoWindow;
struct IMediaEventEx;

class PDXWMoviePlayer : public PRTMoviePlayer
{
public:
    PDXWMoviePlayer() = default;
    ~PDXWMoviePlayer() override;

    bool Init(void* window, PRTViewport* viewport) override;
    i32 Play(const char* file, i32 a, i32 b, i32 c, bool allowSkip) override;

private:
    // Result 2 while the queue has been emptied, else the result of Play.
    i32 PumpMessages(bool allowSkip);
    bool BuildGraph(const char* file);
    void ReleaseInterfaces();

    IGraphBuilder* m_graph = nullptr;
    IMediaControl* m_control = nullptr;
    IVideoWindow* m_videoWindow = nullptr;
    IMediaEventEx* m_events = nullptr;
    void* m_window = nullptr;
    u32 m_word = 0;
    PRTViewport* m_viewport = nullptr;
};
