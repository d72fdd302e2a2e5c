// Tag-and-value file reader.
#include "ptagfile.h"

#include "plinereader.h"

#include <cstring>

namespace
{
void TrimSpaces(PString& s)
{
    if (s.IsEmpty())
        return;
    s.TrimRight(' ');
    if (!s.IsEmpty())
        s.TrimLeft(' ');
}
} // namespace

PTagFile::~PTagFile()
{
    Close();
}

bool PTagFile::Open(const char* path)
{
    Close();
    if (!path || !m_file.Open(path, PFile::MODE_RB))
        return false;
    // Each successful Open restores these defaults, so other markers must be set after it.
    SetComment("//");
    SetDelimiter("=");
    m_lineNumber = 0;
    return true;
}

void PTagFile::Close()
{
    if (m_file.IsOpen())
        m_file.Close();
}

void PTagFile::SetComment(const char* text)
{
    m_comment.Assign(text);
    m_tokenizer.SetComment(text);
}

void PTagFile::SetDelimiter(const char* text)
{
    m_delimiter.Assign(text);
}

// Skips blank and comment lines, then cuts at the first delimiter only, so a value may contain
// further ones. The tag is trimmed but the value is not: "speed = 10" gives "speed" and " 10".
bool PTagFile::ReadTag(PString& tag, PString& value)
{
    char line[kLineSize];
    for (;;)
    {
        if (!m_file.IsOpen() || ReadLineFile(m_file, line, kLineSize) < 0)
        {
            tag.Assign("NOTAG");
            value.Assign("NOVALUE");
            return false;
        }
        ++m_lineNumber;
        if (m_tokenizer.Split(m_delimiter.CStr(), line, true) > 0)
            break;
    }
    tag.Assign(m_tokenizer.Next(line));
    TrimSpaces(tag);
    const char* second = m_tokenizer.Next(line);
    // Also returns false, but with the tag filled in; at the end of the file the tag is "NOTAG",
    // which lets a caller tell the two apart.
    if (!second)
    {
        value.Assign("NOVALUE");
        return false;
    }
    value.Assign(second);
    return !tag.IsEmpty();
}

// Takes a whole line as the value without looking for a delimiter, passing over lines that are
// blank after comment removal.
bool PTagFile::ReadValue(PString& value)
{
    char line[kLineSize];
    while (m_file.IsOpen() && ReadLineFile(m_file, line, kLineSize) >= 0)
    {
        ++m_lineNumber;
        if (!m_tokenizer.StripComment(line))
            continue;
        value.Assign(line);
        TrimSpaces(value);
        if (!value.IsEmpty())
            return true;
    }
    value.Assign("NOVALUE");
    return false;
}
