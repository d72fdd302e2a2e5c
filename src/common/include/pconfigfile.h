// Ini-style reader: sections of lines, with a comment marker and separator characters chosen
// by the caller.
#pragma once

#include "parray.h"
#include "pstring.h"
#include "ptypes.h"

class PConfigFile
{
public:
    static constexpr i32 kPieceLength = 255;

    struct Section
    {
        u32 firstLine = 0;
        u32 lineCount = 0;
        PString name;
    };

    PConfigFile() = default;
    PConfigFile(const char* path, const char* comment, const char* separators);
    ~PConfigFile() = default;
    PConfigFile(const PConfigFile&) = delete;
    PConfigFile& operator=(const PConfigFile&) = delete;

    // Reads the whole file through PFile and parses it; false when it cannot be opened or read.
    bool Load(const char* path, const char* comment, const char* separators);
    bool Parse(const char* text, const char* comment, const char* separators);

    // The first section whose name equals name exactly (an empty name never matches).
    bool FindSection(const PString& name, u32* index) const;
    u32 SectionCount() const { return m_sections.Count(); }
    u32 LineCount(u32 section) const;
    bool GetLine(u32 section, u32 line, PString& out) const;
    bool GetLine(u32 section, u32 line, char* out, i32 size) const;
    // The second token of the section's first line whose first token is key.
    bool GetValue(u32 section, const PString& key, PString& value) const;
    // Converts the line's tokens in order; the rest of out up to max is zeroed.
    u32 GetInts(u32 section, u32 line, i32* out, u32 max) const;
    u32 GetFloats(u32 section, u32 line, double* out, u32 max) const;
    bool GetFirstToken(u32 section, u32 line, PString& out) const;
    bool GetFirstToken(u32 section, u32 line, char* out, i32 size) const;
    bool GetSecondToken(u32 section, u32 line, PString& out) const;
    bool GetSecondToken(u32 section, u32 line, char* out, i32 size) const;

    void Clear();
    void Destruct() { Clear(); }

private:
    void ParseLine(const char* piece, i32 length, i32& section, u32& lineCount);
    const PString* Line(u32 section, u32 line) const;
    // Copies up to 255 characters of the line and splits it on the separator set.
    i32 Tokenize(const PString& line, char* work, const char** tokens, i32 maxTokens) const;
    bool Token(u32 section, u32 line, i32 which, PString& out) const;
    bool Token(u32 section, u32 line, i32 which, char* out, i32 size) const;
    // Converts the line's tokens into out[0..max), zero-filling the rest.
    template <typename T, typename Convert>
    u32 GetNumbers(u32 section, u32 line, T* out, u32 max, Convert convert) const;

    PString m_comment;
    PString m_separators;
    PArray<Section> m_sections;
    PArray<PString> m_lines;
};
