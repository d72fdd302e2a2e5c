// The samples that a piece of drawing passes through the depth test, counted by a GL query on
// the current context. Header-only: used by tests and the room bench alike.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

namespace qxtest
{
// Runs draw between the query's begin and end; -1 where queries are missing.
template <class Draw> double SamplesPassed(Draw draw)
{
    auto gen = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
    auto del = reinterpret_cast<PFNGLDELETEQUERIESPROC>(SDL_GL_GetProcAddress("glDeleteQueries"));
    auto begin = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
    auto end = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
    auto result =
        reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
    if (!gen || !del || !begin || !end || !result)
    {
        draw();
        return -1;
    }
    GLuint query = 0;
    gen(1, &query);
    begin(GL_SAMPLES_PASSED, query);
    draw();
    end(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    result(query, GL_QUERY_RESULT, &samples);
    del(1, &query);
    return samples;
}
} // namespace qxtest
