// A page parsed into a fresh page builder, and readable views of its runs.
#pragma once

#include "prtbrowserpage.h"
#include "prthtmlparser.h"

#include <memory>
#include <string>
#include <vector>

namespace htmltest
{

struct Parsed
{
    PRTBrowserPage page;
    PRTHtmlParser parser;

    // The run whose text is text followed by nothing but the line feeds of later breaks, null
    // when none.
    const PRTPageRun* Run(const std::string& text) const
    {
        for (const PRTPageRun& run : page.Runs())
        {
            if (run.text == nullptr)
                continue;
            std::string own = run.text;
            while (!own.empty() && own.back() == '\n')
                own.pop_back();
            if (own == text)
                return &run;
        }
        return nullptr;
    }
};

// The store is twice the page's length, as the browser makes it.
inline std::unique_ptr<Parsed> ParsePage(const std::string& html, const PRTFontSet* sets = nullptr,
                                         i16 faces = 0)
{
    auto parsed = std::make_unique<Parsed>();
    parsed->page.Begin(static_cast<i32>(2 * html.size()), nullptr, sets, faces);
    parsed->parser.SetPage(&parsed->page);
    parsed->parser.Parse(html.c_str());
    return parsed;
}

// The texts of the text runs that hold any, joined by "|".
inline std::string Texts(const PRTBrowserPage& page)
{
    std::string out;
    for (const PRTPageRun& run : page.Runs())
    {
        if (run.kind != RTPAGE_RUN_TEXT || run.text == nullptr || run.text[0] == '\0')
            continue;
        if (!out.empty())
            out += "|";
        out += run.text;
    }
    return out;
}

// Every character stored, as the layout reads the runs one after another (text runs only).
inline std::string Shown(const PRTBrowserPage& page)
{
    std::string out;
    for (const PRTPageRun& run : page.Runs())
        if (run.kind == RTPAGE_RUN_TEXT && run.text)
            out += run.text;
    return out;
}

// Bytes of every value but NUL (a "<" in its place), the same for a seed on every run.
inline std::string Noise(u32 seed, size_t size)
{
    std::string noise;
    u32 state = seed;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        const char c = static_cast<char>(state >> 24);
        noise += c == '\0' ? '<' : c;
    }
    return noise;
}

} // namespace htmltest
