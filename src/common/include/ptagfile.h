// Reader of text files of "tag = value" lines with "//" comments.
#pragma once

#include "pfile.h"
#include "pstring.h"
#include "ptokenizer.h"
#include "ptypes.h"

class PTagFile
{
public:
    static constexpr i32 kLineSize = 256;

    PTagFile() = default;
    virtual ~PTagFile();

    virtual bool Open(const char* path);
    virtual void Close();
    virtual void SetComment(const char* text);
    virtual void SetDelimiter(const char* text);
    // The next line with tokens split at the first delimiter: the trimmed first token is the
    // tag, the second the value. At the end "NOTAG"/"NOVALUE" and false; false as well when
    // the value is missing.
    virtual bool ReadTag(PString& tag, PString& value);
    // The next line with text (comment removed, spaces trimmed) as a whole; "NOVALUE" and false
    // at the end.
    bool ReadValue(PString& value);

    u32 LineNumber() const { return m_lineNumber; }

private:
    u32 m_lineNumber = 0;
    PFile m_file;
    PTokenizer m_tokenizer;
    PString m_comment;
    PString m_delimiter;
};
