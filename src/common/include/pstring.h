// The engine's string value: a length and an owned NUL-terminated text carved from the 8 KB
// string pool. An empty string holds no text and is equal to nothing.
#pragma once

#include "ptypes.h"

class PPagedAllocator;

class PString
{
public:
    static constexpr u32 FORMAT_BUFFER_SIZE = 4096;
    static constexpr i32 SUBSTRING_LIMIT = 4096;

    PString() = default;
    PString(const char* text); // null or "" gives an empty string
    PString(const PString& other);
    PString(PString&& other) noexcept;
    // a followed by b.
    PString(const PString& a, const PString& b);
    ~PString();

    PString& operator=(const PString& other)
    {
        Assign(other);
        return *this;
    }
    PString& operator=(PString&& other) noexcept;
    PString& operator=(const char* text)
    {
        Assign(text);
        return *this;
    }

    void Destruct();
    void Assign(const PString& other);
    void Assign(const char* text);
    // Assign, then every "\" becomes "/".
    void AssignPath(const char* text);
    void Append(const PString& other);
    void Append(const char* text);
    // A new pool text holding a then b (null parts count as empty); null when both are empty.
    // Give it back with ReleaseText.
    static char* Concat(const char* a, const char* b);
    static void ReleaseText(char* text);
    // printf-style; the result is cut at FORMAT_BUFFER_SIZE - 1 characters.
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Length of text, or of this string when text is null.
    i32 Length(const char* text = nullptr) const;
    // The text; for an empty string "" when emptyAsLiteral, else null.
    const char* CStr(bool emptyAsLiteral = true) const;
    bool IsEmpty() const
    {
        return m_text == nullptr || m_text[0] == '\0';
    }
    char CharAt(i32 index) const
    {
        return m_text[index];
    }
    i32 FindChar(char c, i32 from = 0) const;
    i32 Find(const char* s, i32 from = 0) const;
    // from -1 means the last character; index 0 is never examined.
    i32 ReverseFindChar(char c, i32 from = -1) const;
    i32 Compare(const char* other) const;
    i32 CompareNoCase(const char* other) const;
    bool operator==(const PString& other) const;
    bool operator!=(const PString& other) const
    {
        return !(*this == other);
    }
    bool IsAbsolute() const;
    i32 ToInt() const;
    // Copies the text with its terminator; the length, -1 when empty (out is left alone).
    i32 CopyTo(char* out) const;

    void ToUpper();
    void ToLower();
    i32 ToBackslashes();
    i32 ToSlashes();
    i32 TrimRight(char c);
    i32 TrimLeft(char c);
    i32 RemoveChar(char c, i32 from = 0);
    void DeleteAt(i32 index);
    void DropLast();
    i32 InsertChar(char c, i32 index);

    void Substring(PString& out, i32 first, i32 last) const;
    void FileName(PString& out) const;
    void Directory(PString& out) const;
    void StripExtension(PString& out) const;
    void Extension(PString& out) const;
    void Stem(PString& out) const;

    // The global string pool; constructed on first use and kept for the whole run.
    static PPagedAllocator& Pool();

private:
    static char* NewText(i32 length);
    void Take(const char* text, i32 length);
    void Recount();
    // Last index >= 1 holding c, -1 when none.
    i32 LastFrom1(char c) const;

    i32 m_length = 0;
    char* m_text = nullptr;
};
