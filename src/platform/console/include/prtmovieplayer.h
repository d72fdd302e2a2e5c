// The platform-neutral movie player: plays one clip modally in the render window.
#pragma once

#include "ptypes.h"

class PRTViewport;

// Results of PRTMoviePlayer::Play.
enum PRTMovieResult : i32
{
    RTMOVIE_ENDED = 0,
    RTMOVIE_SKIPPED = 1,
    RTMOVIE_FILE_MISSING = 3,
    RTMOVIE_NO_GRAPH = 4,
    RTMOVIE_QUIT = 5
};

class PRTMoviePlayer
{
public:
    PRTMoviePlayer() = default;
    PRTMoviePlayer(const PRTMoviePlayer&) = delete;
    PRTMoviePlayer& operator=(const PRTMoviePlayer&) = delete;
    virtual ~PRTMoviePlayer() = default;

    virtual bool Init(void* /*window*/, PRTViewport* /*viewport*/) { return false; }
    virtual i32 Play(const char* /*file*/, i32 /*a*/, i32 /*b*/, i32 /*c*/, bool /*allowSkip*/)
    {
        return RTMOVIE_NO_GRAPH;
    }
};

// The one movie player of the program; set and cleared by the platform's engine core.
extern PRTMoviePlayer* g_moviePlayer;
