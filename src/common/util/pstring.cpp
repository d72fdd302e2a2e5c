// String implementation over the string pool.
#include "pstring.h"

#include "ppagedallocator.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Raw bytes in which Pool constructs the allocator on its first call; no destructor is registered
// for them.
alignas(PPagedAllocator) unsigned char g_stringPoolStorage[sizeof(PPagedAllocator)];

// Changes ASCII letters only and ignores the locale, so other bytes pass through.
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Orders by descending signed byte, with a prefix before its extensions: "b" against "a" gives -1,
// "a" against "b" gives 1, and "a" against "ab" gives -1. This is not strcmp's order, so sorted
// data depends on it.
i32 CompareTexts(const char* a, const char* b)
{
    for (i32 i = 0;; i++)
    {
        const signed char ca = static_cast<signed char>(a[i]);
        const signed char cb = static_cast<signed char>(b[i]);
        if (ca == 0 && cb == 0)
            return 0;
        if (cb == 0)
            return 1;
        if (ca == 0)
            return -1;
        if (ca > cb)
            return -1;
        if (ca < cb)
            return 1;
    }
}
} // namespace

// Being a local static, the pool is ready even for a string constructed during another file's
// static initialisation.
PPagedAllocator& PString::Pool()
{
    // Never destroyed: strings with static storage may be released after every destructor of
    // this library has run, whatever the order of construction.
    static PPagedAllocator* pool =
        new (g_stringPoolStorage) PPagedAllocator(PPagedAllocator::PAGE_8K);
    return *pool;
}

// length leaves out the terminator, for which one byte is added. The callers test the result for
// null.
char* PString::NewText(i32 length)
{
    return static_cast<char*>(Pool().Alloc(static_cast<u32>(length) + 1, 4));
}

void PString::ReleaseText(char* text)
{
    if (text != nullptr)
        Pool().Free(text);
}

// Replaces the text by a copy of length characters of text; text may lie in the old buffer.
void PString::Take(const char* text, i32 length)
{
    char* fresh = nullptr;
    if (text != nullptr && length > 0)
    {
        fresh = NewText(length);
        if (fresh != nullptr)
        {
            std::memcpy(fresh, text, static_cast<size_t>(length));
            fresh[length] = '\0';
        }
    }
    // Release only after the copy, since text may point into m_text; StripExtension writing to its
    // own string relies on this.
    ReleaseText(m_text);
    m_text = fresh;
    // An empty string is kept as null with length 0. A failed allocation ends in that state too,
    // and the old text is gone.
    m_length = fresh != nullptr ? length : 0;
}

// Restores the length after an edit of the buffer. An emptied text is released, so that "" never
// stays behind as a non-null pointer.
void PString::Recount()
{
    m_length = m_text != nullptr ? static_cast<i32>(std::strlen(m_text)) : 0;
    if (m_length == 0)
    {
        ReleaseText(m_text);
        m_text = nullptr;
    }
}

PString::PString(const char* text)
{
    if (text != nullptr)
        Take(text, static_cast<i32>(std::strlen(text)));
}

PString::PString(const PString& other)
{
    Take(other.m_text, other.m_length);
}

PString::PString(PString&& other) noexcept : m_length(other.m_length), m_text(other.m_text)
{
    // The source is left empty, so its destructor has nothing to release.
    other.m_length = 0;
    other.m_text = nullptr;
}

PString::PString(const PString& a, const PString& b)
{
    m_text = Concat(a.m_text, b.m_text);
    m_length = m_text != nullptr ? a.m_length + b.m_length : 0;
}

PString::~PString()
{
    Destruct();
}

PString& PString::operator=(PString&& other) noexcept
{
    // Without this test a self-move would free the text and then keep the dangling pointer.
    if (this != &other)
    {
        ReleaseText(m_text);
        m_length = other.m_length;
        m_text = other.m_text;
        other.m_length = 0;
        other.m_text = nullptr;
    }
    return *this;
}

void PString::Destruct()
{
    ReleaseText(m_text);
    m_text = nullptr;
    m_length = 0;
}

void PString::Assign(const PString& other)
{
    if (other.m_text == nullptr)
    {
        Destruct();
        return;
    }
    // Reuses the buffer when the present text is at least as long. m_length is the text length,
    // not the capacity: after "abcdef" is overwritten by "xy", assigning "abc" allocates again.
    if (m_text != nullptr && m_length >= other.m_length)
    {
        // memmove: other may be this string.
        std::memmove(m_text, other.m_text, static_cast<size_t>(other.m_length) + 1);
        m_length = other.m_length;
        return;
    }
    Take(other.m_text, other.m_length);
}

void PString::Assign(const char* text)
{
    Take(text, text != nullptr ? static_cast<i32>(std::strlen(text)) : 0);
}

void PString::AssignPath(const char* text)
{
    Assign(text);
    ToSlashes();
}

void PString::Append(const PString& other)
{
    char* joined = Concat(m_text, other.m_text);
    // Summed before either member changes, because other may be this string: "ab" appended to
    // itself must give 4.
    const i32 length = m_length + other.m_length;
    ReleaseText(m_text);
    m_text = joined;
    m_length = joined != nullptr ? length : 0;
}

void PString::Append(const char* text)
{
    // Concat copies both parts before the release, so text may point into this string.
    char* joined = Concat(m_text, text);
    ReleaseText(m_text);
    m_text = joined;
    Recount();
}

// Treats null as empty and returns null when both parts are empty or the allocation fails. The
// caller owns the result and must give it back through ReleaseText.
char* PString::Concat(const char* a, const char* b)
{
    const size_t la = a != nullptr ? std::strlen(a) : 0;
    const size_t lb = b != nullptr ? std::strlen(b) : 0;
    if (la + lb == 0)
        return nullptr;
    char* text = NewText(static_cast<i32>(la + lb));
    if (text == nullptr)
        return nullptr;
    if (la != 0)
        std::memcpy(text, a, la);
    if (lb != 0)
        std::memcpy(text + la, b, lb);
    text[la + lb] = '\0';
    return text;
}

// Text beyond FORMAT_BUFFER_SIZE - 1 characters is cut off. Formatting goes through a local
// buffer, so the arguments may point into this string's own text. A null format empties the
// string.
void PString::Format(const char* format, ...)
{
    char buffer[FORMAT_BUFFER_SIZE];
    buffer[0] = '\0';
    if (format != nullptr)
    {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
    }
    Assign(buffer);
}

// Measures the argument when one is given, and this string otherwise.
i32 PString::Length(const char* text) const
{
    if (text != nullptr)
        return static_cast<i32>(std::strlen(text));
    return m_length;
}

// An empty string yields null unless emptyAsLiteral is set, so callers that pass the result to C
// functions need the flag.
const char* PString::CStr(bool emptyAsLiteral) const
{
    if (m_text == nullptr)
        return emptyAsLiteral ? "" : nullptr;
    return m_text;
}

i32 PString::FindChar(char c, i32 from) const
{
    if (m_text == nullptr || from < 0)
        return -1;
    for (i32 i = from; i < m_length; i++)
        if (m_text[i] == c)
            return i;
    return -1;
}

// The result counts from the start of the text, not from the search position: "abcabc" searched
// for "bc" from 2 gives 4.
i32 PString::Find(const char* s, i32 from) const
{
    if (m_text == nullptr || s == nullptr || from < 0 || from >= m_length)
        return -1;
    const char* hit = std::strstr(m_text + from, s);
    return hit != nullptr ? static_cast<i32>(hit - m_text) : -1;
}

// Searches downwards and never looks at index 0, so a leading character is not found: ".cfg" has
// no dot for StripExtension. A negative or too large start means the last character.
i32 PString::ReverseFindChar(char c, i32 from) const
{
    if (m_text == nullptr || from == 0)
        return -1;
    if (from < 0 || from >= m_length)
        from = m_length - 1;
    for (i32 i = from; i >= 1; i--)
        if (m_text[i] == c)
            return i;
    return -1;
}

i32 PString::LastFrom1(char c) const
{
    return ReverseFindChar(c, -1);
}

i32 PString::Compare(const char* other) const
{
    // This test comes first, so an empty string gives 1 even against null; operator== likewise
    // treats two empty strings as different.
    if (m_text == nullptr)
        return 1;
    if (other == nullptr)
        return -1;
    return CompareTexts(m_text, other);
}

// Folds both sides to upper case, then follows the order of CompareTexts.
i32 PString::CompareNoCase(const char* other) const
{
    if (m_text == nullptr)
        return 1;
    if (other == nullptr)
        return -1;
    for (i32 i = 0;; i++)
    {
        const signed char ca = static_cast<signed char>(Upper(m_text[i]));
        const signed char cb = static_cast<signed char>(Upper(other[i]));
        if (ca == 0 && cb == 0)
            return 0;
        if (cb == 0)
            return 1;
        if (ca == 0)
            return -1;
        if (ca > cb)
            return -1;
        if (ca < cb)
            return 1;
    }
}

bool PString::operator==(const PString& other) const
{
    if (m_text == nullptr || other.m_text == nullptr)
        return false;
    return m_length == other.m_length && CompareTexts(m_text, other.m_text) == 0;
}

// A colon anywhere is enough, so "C:/data" counts as absolute, and so does "data:file".
bool PString::IsAbsolute() const
{
    if (m_text == nullptr)
        return false;
    return m_text[0] == '/' || std::strchr(m_text, ':') != nullptr;
}

// Reads leading digits only, with no sign or spaces: "12px" gives 12 and "-5" gives 0. Unsigned
// arithmetic lets an overlong number wrap without undefined behaviour.
i32 PString::ToInt() const
{
    u32 value = 0;
    for (i32 i = 0; i < m_length && m_text[i] >= '0' && m_text[i] <= '9'; i++)
        value = value * 10u + static_cast<u32>(m_text[i] - '0');
    return static_cast<i32>(value);
}

// out needs room for m_length + 1 bytes. An empty string writes nothing, not even a terminator,
// and returns -1.
i32 PString::CopyTo(char* out) const
{
    if (m_text == nullptr || out == nullptr)
        return -1;
    std::memcpy(out, m_text, static_cast<size_t>(m_length) + 1);
    return m_length;
}

void PString::ToUpper()
{
    for (i32 i = 0; i < m_length; i++)
        m_text[i] = Upper(m_text[i]);
}

void PString::ToLower()
{
    for (i32 i = 0; i < m_length; i++)
        m_text[i] = Lower(m_text[i]);
}

i32 PString::ToBackslashes()
{
    i32 n = 0;
    for (i32 i = 0; i < m_length; i++)
        if (m_text[i] == '/')
        {
            m_text[i] = '\\';
            n++;
        }
    return n;
}

i32 PString::ToSlashes()
{
    i32 n = 0;
    for (i32 i = 0; i < m_length; i++)
        if (m_text[i] == '\\')
        {
            m_text[i] = '/';
            n++;
        }
    return n;
}

// Returns the index of the last character kept, not the length: "ab  " gives 1, and a text trimmed
// away completely gives -1.
i32 PString::TrimRight(char c)
{
    if (m_text == nullptr)
        return -1;
    i32 last = m_length - 1;
    while (last >= 0 && m_text[last] == c)
        last--;
    m_text[last + 1] = '\0';
    Recount();
    return last;
}

// Unlike TrimRight, returns the new length: "  ab" gives 2.
i32 PString::TrimLeft(char c)
{
    if (m_text == nullptr)
        return -1;
    i32 first = 0;
    while (first < m_length && m_text[first] == c)
        first++;
    if (first == 0)
        return m_length;
    std::memmove(m_text, m_text + first, static_cast<size_t>(m_length - first) + 1);
    Recount();
    return m_length;
}

i32 PString::RemoveChar(char c, i32 from)
{
    if (m_text == nullptr || from < 0 || from >= m_length || c == '\0')
        return 0;
    i32 out = from;
    // Compacts in place; out never passes i, so no unread character is overwritten.
    for (i32 i = from; i < m_length; i++)
        if (m_text[i] != c)
            m_text[out++] = m_text[i];
    const i32 removed = m_length - out;
    m_text[out] = '\0';
    Recount();
    return removed;
}

void PString::DeleteAt(i32 index)
{
    if (m_text == nullptr || index < 0 || index >= m_length)
        return;
    // The count includes the terminator: deleting index 1 of "abc" moves two bytes.
    std::memmove(m_text + index, m_text + index + 1, static_cast<size_t>(m_length - index));
    Recount();
}

void PString::DropLast()
{
    // For an empty string this passes -1, which DeleteAt rejects.
    DeleteAt(m_length - 1);
}

// An index outside the text appends. Returns the position after the new character, so "ac" with
// 'b' at 1 gives 2; a zero character or failed allocation changes nothing and returns the old
// length.
i32 PString::InsertChar(char c, i32 index)
{
    if (c == '\0')
        return m_length;
    const bool inside = m_text != nullptr && index >= 0 && index < m_length;
    char* text = NewText(m_length + 1);
    if (text == nullptr)
        return m_length;
    const i32 at = inside ? index : m_length;
    if (at > 0)
        std::memcpy(text, m_text, static_cast<size_t>(at));
    text[at] = c;
    if (m_length > at)
        std::memcpy(text + at + 1, m_text + at, static_cast<size_t>(m_length - at));
    text[m_length + 1] = '\0';
    ReleaseText(m_text);
    m_text = text;
    m_length++;
    return inside ? index + 1 : m_length;
}

// Both ends are inclusive: 1 to 3 of "hello" is "ell". A bad range, or one reaching
// SUBSTRING_LIMIT, empties out.
void PString::Substring(PString& out, i32 first, i32 last) const
{
    if (m_text == nullptr || first < 0 || first > last || last > m_length ||
        last - first >= SUBSTRING_LIMIT)
    {
        out.Destruct();
        return;
    }
    // last may name the terminator; the copy stops at the text's end.
    const i32 end = last < m_length ? last : m_length - 1;
    // Happens when first and last both name the terminator.
    if (end < first)
    {
        out.Destruct();
        return;
    }
    out.Take(m_text + first, end - first + 1);
}

// Without a slash the whole text is the name; "dir/" gives an empty one.
void PString::FileName(PString& out) const
{
    const i32 slash = LastFrom1('/');
    if (slash < 0)
        out.Assign(*this);
    else
        out.Take(m_text + slash + 1, m_length - slash - 1);
}

void PString::Directory(PString& out) const
{
    const i32 slash = LastFrom1('/');
    if (slash < 0)
        out.Assign(".");
    else
        out.Take(m_text, slash);
}

// Cuts at the last dot, so "a.b.txt" becomes "a.b".
void PString::StripExtension(PString& out) const
{
    const i32 dot = LastFrom1('.');
    if (dot < 0)
        out.Assign(*this);
    else
        out.Take(m_text, dot);
}

// Without a dot the whole text is returned, not an empty string.
void PString::Extension(PString& out) const
{
    const i32 dot = LastFrom1('.');
    if (dot < 0)
        out.Assign(*this);
    else
        out.Take(m_text + dot + 1, m_length - dot - 1);
}

// Both positions refer to the full text: in "dir/a.b.txt" slash is 3 and dot is 7, so three
// characters from index 4 give "a.b".
void PString::Stem(PString& out) const
{
    const i32 slash = LastFrom1('/');
    const i32 dot = LastFrom1('.');
    if (slash < 0)
    {
        if (dot < 0)
            out.Assign(*this);
        else
            out.Take(m_text, dot);
        return;
    }
    // A name without an extension after the last "/" is its own stem.
    if (dot < slash)
        out.Take(m_text + slash + 1, m_length - slash - 1);
    else
        out.Take(m_text + slash + 1, dot - slash - 1);
}
