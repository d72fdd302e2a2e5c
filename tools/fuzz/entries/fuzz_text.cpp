// The tokenizer, keyword lookup, the three line readers and the tag-file reader over one text.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "pfile.h"
#include "pkeyword.h"
#include "plinereader.h"
#include "pstring.h"
#include "ptagfile.h"
#include "ptokenizer.h"

#include <string>
#include <vector>

namespace qxfuzz
{

namespace
{

// LookupKeyword is given this table's length as a literal 4 in Tokenize, so a new row needs that
// number changed too.
const PKeyword kKeywords[] = {{"texture", 1}, {"blend", 2}, {"cullMode", 3}, {"scale", 4}};
const char* const kQuotePairs[] = {nullptr, "()", "\"\""};

// Options pick the path: bit 0 sets a comment mark, bit 1 takes SplitAny instead of Split. For
// SplitAny the bits from 2 up choose the quote pair: 10 gives 10 >> 2 = 2, the double quotes. For
// Split, bit 4 chooses "=" over a space and bit 5 sets the last argument.
void Tokenize(const std::string& text, u8 options)
{
    PTokenizer tokenizer;
    if ((options & 1) != 0)
        tokenizer.SetComment("//");
    const char* cursor = text.c_str();
    std::vector<char> line(256);
    bool more = true;
    while (more)
    {
        // The result is tested only at the top of the loop, so the line from the call that returns
        // false is still tokenized.
        more = NextTextLine(&cursor, line.data(), static_cast<i32>(line.size()), nullptr, false);
        std::vector<char> copy = line;
        if ((options & 2) != 0)
            tokenizer.SplitAny(" \t,", copy.data(), kQuotePairs[(options >> 2) % 3]);
        else
            tokenizer.Split((options & 16) != 0 ? "=" : " ", copy.data(), (options & 32) != 0);
        // Next gets the same buffer that was split, so copy has to live until the tokens run out.
        for (char* token = tokenizer.Next(copy.data()); token != nullptr;
             token = tokenizer.Next(copy.data()))
        {
            u32 value = 0;
            LookupKeyword(&value, token, kKeywords, 4, true);
        }
    }
}

void ReadLines(const std::uint8_t* data, std::size_t size, i32 bufferSize)
{
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    const char* cursor = reinterpret_cast<const char*>(data);
    i32 remaining = static_cast<i32>(size);
    // Only a negative result ends the loop; 0 carries on to the next line.
    while (ReadLineMemory(&cursor, buffer.data(), bufferSize, &remaining) >= 0)
    {
    }

    std::vector<std::uint8_t> copy(data, data + size);
    PFile memory;
    // OpenMemory is handed a private copy, declared before the PFile so that it outlives it.
    if (memory.OpenMemory(PFile::KIND_MEMORY, PFile::DIRECTION_READ, copy.data(),
                          static_cast<u32>(copy.size())))
    {
        while (ReadLineFile(memory, buffer.data(), bufferSize) >= 0)
        {
        }
        memory.Close();
    }

    // NextTextLine gets no length, so the text goes through a string, which adds the closing NUL.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* textCursor = text.c_str();
    while (NextTextLine(&textCursor, buffer.data(), bufferSize, "#", true))
    {
    }
}

void ReadTags(const std::uint8_t* data, std::size_t size)
{
    MemoryFiles files;
    files.Add("/fuzz/input.txt", std::vector<std::uint8_t>(data, data + size));
    PTagFile tags;
    if (!tags.Open("/fuzz/input.txt"))
        return;
    PString tag;
    PString value;
    // A false result alone does not stop the reading; the tag must also be "NOTAG".
    while (tags.ReadTag(tag, value) || tag != PString("NOTAG"))
    {
    }
    tags.Close();
    // Opened afresh, so that ReadValue starts from the beginning of the file and not where ReadTag
    // stopped.
    if (tags.Open("/fuzz/input.txt"))
    {
        while (tags.ReadValue(value))
        {
        }
        tags.Close();
    }
}

} // namespace

void FuzzText(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const u8 options = in.Byte();
    // From 1 to 256, so the line readers also meet a buffer of a single byte.
    const i32 bufferSize = 1 + in.Byte();
    Tokenize(in.RestText(), options);
    ReadLines(in.Rest(), in.RestSize(), bufferSize);
    ReadTags(in.Rest(), in.RestSize());
}

} // namespace qxfuzz
