// The ini-style reader with each caller's comment marker and separators, from text and from a
// file, and every query on every line it kept.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "pconfigfile.h"
#include "pstring.h"

#include <vector>

namespace qxfuzz
{

namespace
{

// Reads the input as settings text under one of three syntaxes and then runs the queries over what
// was kept. The first byte sets the syntax, the source and the size of the small buffer, and the
// rest is the text. One source goes through the in-memory files and stops if loading fails; the
// other parses a string directly.
struct Syntax
{
    const char* comment;
    const char* separators;
};

// The settings, window-style and browser files; the gameplay-mode settings; a cartridge's
// settings text.
const Syntax kSyntaxes[] = {{"#", "= \t\r\n"}, {"//", "=\r\n"}, {"//", " \t,"}};

// The buffer may be shorter than a line, so the forms that copy into it are also tried with too
// little room. Its size must be at least 1.
void QueryEverything(const PConfigFile& config, i32 bufferSize)
{
    std::vector<char> small(static_cast<size_t>(bufferSize));
    // Both loops run one past the count: with 2 sections, s takes 0, 1 and 2, so an index out of
    // range is asked for too.
    for (u32 s = 0; s < config.SectionCount() + 1; ++s)
    {
        const u32 lines = config.LineCount(s);
        for (u32 l = 0; l < lines + 1; ++l)
        {
            PString line;
            config.GetLine(s, l, line);
            config.GetLine(s, l, small.data(), bufferSize);
            PString first;
            PString second;
            // The line's own first token serves as the key, so the lookup is tried with a name
            // taken from the file.
            if (config.GetFirstToken(s, l, first))
            {
                PString value;
                config.GetValue(s, first, value);
            }
            config.GetSecondToken(s, l, second);
            config.GetFirstToken(s, l, small.data(), bufferSize);
            config.GetSecondToken(s, l, small.data(), bufferSize);
            i32 ints[8];
            double floats[8];
            config.GetInts(s, l, ints, 8);
            config.GetFloats(s, l, floats, 8);
        }
        PString value;
        config.GetValue(s, PString("width"), value);
    }
}

} // namespace

void FuzzConfig(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const u8 options = in.Byte();
    // Options of 0xAE give syntax 2, the file source (bit 2 is set) and a buffer of 1 + 21 = 22
    // bytes. Low bits of 3 wrap round to syntax 0.
    const Syntax& syntax = kSyntaxes[(options & 3) % 3];
    const i32 bufferSize = 1 + (options >> 3);
    PConfigFile config;
    if ((options & 4) != 0)
    {
        MemoryFiles files;
        files.Add("/fuzz/input.ini", in.RestCopy());
        if (!config.Load("/fuzz/input.ini", syntax.comment, syntax.separators))
            return;
    }
    else
    {
        const std::string text = in.RestText();
        config.Parse(text.c_str(), syntax.comment, syntax.separators);
    }
    QueryEverything(config, bufferSize);
}

} // namespace qxfuzz
