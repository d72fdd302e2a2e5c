// Private-profile (ini) files read and written whole, with the Windows matching rules.
#include <win32/path.h>
#include <win32/regularfile.h>
#include <win32/winbase.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Settings files and playlists are small; anything larger is not a profile.
constexpr std::size_t kMaxFileSize = 4u << 20;
// Limits both struct functions; it also keeps size + 1 from wrapping to zero.
constexpr UINT kMaxStructSize = 1u << 16;

bool IsBlank(char c)
{
    // '\n' is missing because lines are already split at it; '\r' is here so that a stray one does
    // not become part of a name or value.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Only A to Z are folded, so names with other letters must agree byte for byte in those places.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

enum class Kind
{
    Blank,
    Comment,
    Section,
    Key,
};

// The name and value are views into the parsed line, valid only while that string exists and is
// not changed.
struct Parsed
{
    Kind kind = Kind::Blank;
    std::string_view name;
    std::string_view value;
    // Tells "key=" (an empty value) from a bare "key", for which ReadValue reports no value at
    // all.
    bool hasValue = false;
};

Parsed Parse(std::string_view line)
{
    Parsed p;
    std::string_view t = Trim(line);
    if (t.empty())
        return p;
    // A comment must start the line; a ';' further on belongs to the value.
    if (t.front() == ';')
    {
        p.kind = Kind::Comment;
        return p;
    }
    if (t.front() == '[')
    {
        p.kind = Kind::Section;
        std::string_view inside = t.substr(1);
        // Text behind the first ']' is ignored, and without one the rest of the line is the name:
        // "[Main] x" and "[Main" both give "Main".
        std::size_t close = inside.find(']');
        p.name = Trim(close == std::string_view::npos ? inside : inside.substr(0, close));
        return p;
    }
    p.kind = Kind::Key;
    // Only the first '=' separates, so "a=b=c" is key "a" with value "b=c".
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
    {
        p.name = t;
        return p;
    }
    p.name = Trim(t.substr(0, eq));
    p.value = Trim(t.substr(eq + 1));
    p.hasValue = true;
    return p;
}

// One profile file as its lines, so that a write changes only the line it must.
struct Profile
{
    std::vector<std::string> lines;
    std::string eol = "\r\n";

    // [header, end) of the first section with this name; false when there is none.
    bool FindSection(std::string_view name, std::size_t& header, std::size_t& end) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            Parsed p = Parse(lines[i]);
            if (p.kind != Kind::Section || !SameIgnoringCase(p.name, name))
                continue;
            // Only the first section of that name counts; a later one with the same name is not
            // searched. With "[A]", "x=1", "[B]" and a search for "a", header is 0 and end is 2.
            header = i;
            end = i + 1;
            while (end < lines.size() && Parse(lines[end]).kind != Kind::Section)
                ++end;
            return true;
        }
        return false;
    }

    // The first line of the section range holding this key, or `end`.
    std::size_t FindKey(std::size_t header, std::size_t end, std::string_view key) const
    {
        for (std::size_t i = header + 1; i < end; ++i)
        {
            Parsed p = Parse(lines[i]);
            if (p.kind == Kind::Key && SameIgnoringCase(p.name, key))
                return i;
        }
        return end;
    }
};

bool ResolveFile(LPCSTR fileName, std::string& path)
{
    if (!fileName || !*fileName)
        return false;
    // NotFound is accepted, because a write may create the file and the path then has the on-disk
    // spelling of the folders that exist.
    return compat::ResolvePath(fileName, path) != compat::PathLookup::TooLong;
}

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// False when the file is missing, not a regular file, too large or unreadable.
bool Load(const std::string& path, Profile& profile)
{
    File f(compat::OpenRegularFile(path.c_str(), "rb"));
    if (!f)
        return false;
    struct stat st;
    // fstat asks the file already open, so the size tested belongs to the file being read and not
    // to one put in its place meanwhile.
    if (fstat(fileno(f.get()), &st) != 0 || static_cast<std::size_t>(st.st_size) > kMaxFileSize)
        return false;
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = std::fread(text.data(), 1, text.size(), f.get());
    // fread may deliver less than the size reported, for instance when the file was just
    // shortened; the zero bytes left over are cut off.
    text.resize(got);

    std::size_t firstNewline = text.find('\n');
    // The first line decides for the whole file: Save puts this ending after each line, so mixed
    // endings become uniform on a write. A file without a newline keeps the "\r\n" default.
    if (firstNewline != std::string::npos)
        profile.eol = (firstNewline > 0 && text[firstNewline - 1] == '\r') ? "\r\n" : "\n";
    std::size_t pos = 0;
    while (pos < text.size())
    {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::size_t stop = end;
        // Removes one '\r' of a "\r\n" pair. A last line without a newline is kept, and a final
        // newline adds no empty line: "a\nb\n" gives two lines.
        if (stop > pos && text[stop - 1] == '\r')
            --stop;
        profile.lines.emplace_back(text, pos, stop - pos);
        pos = end + 1;
    }
    return true;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        // write may take only part of the data, so the loop goes on from where it stopped; an
        // error or a zero count ends it as a failure.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes through a temporary file and a rename, so that a failed write leaves the old file;
// falls back to rewriting in place when the folder takes no new file.
bool Save(const std::string& path, const Profile& profile)
{
    std::string text;
    for (const std::string& line : profile.lines)
    {
        text += line;
        text += profile.eol;
    }

    std::string target = path;
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    if (exists)
    {
        // No write bit is the read-only attribute: it holds for every user, as on Windows.
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0)
            return false;
        // Links are followed first, so the rename replaces the file a link points to and not the
        // link itself.
        if (char* real = realpath(path.c_str(), nullptr))
        {
            target = real;
            std::free(real);
        }
    }

    // The temporary file sits in the target's own folder, since rename works only within one file
    // system.
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd >= 0)
    {
        // mkstemp creates the file for the owner alone (0600); the old file's mode, or 0644 for a
        // new one, is put back before the rename.
        fchmod(fd, exists ? (st.st_mode & 07777) : 0644);
        bool ok = WriteAll(fd, text);
        // close can report a write error that came late, so its result counts. It stands before ok
        // so that the descriptor is closed even after a failed write.
        ok = close(fd) == 0 && ok;
        if (ok && std::rename(temp.c_str(), target.c_str()) == 0)
            return true;
        std::remove(temp.c_str());
        if (ok)
            return false;
    }
    int direct = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (direct < 0)
        return false;
    bool ok = WriteAll(direct, text);
    return close(direct) == 0 && ok;
}

// A line break inside a name or value would come back as extra lines on the next read, so the
// writer refuses it.
bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// The value of a key as the read functions see it: trimmed, one pair of quotes removed.
bool ReadValue(LPCSTR section, LPCSTR key, LPCSTR fileName, std::string& value)
{
    std::string path;
    Profile profile;
    // Each failure here, from a null name to an unreadable file, looks the same to the callers,
    // which then use their default or return FALSE.
    if (!section || !key || !ResolveFile(fileName, path) || !Load(path, profile))
        return false;
    std::size_t header;
    std::size_t end;
    if (!profile.FindSection(Trim(section), header, end))
        return false;
    std::size_t k = profile.FindKey(header, end, Trim(key));
    if (k == end)
        return false;
    Parsed p = Parse(profile.lines[k]);
    if (!p.hasValue)
        return false;
    std::string_view v = p.value;
    // The quotes must be of the same kind at both ends, and a lone quote is kept: "\"a b\"" gives
    // "a b" with its inner spaces, and only the outer pair goes.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    value.assign(v);
    return true;
}

DWORD CopyText(std::string_view text, LPSTR buffer, DWORD size)
{
    // The size must not be 0, or size - 1 would wrap; callers check that. "hello" into 4 bytes
    // gives "hel" and returns 3, the length without the terminator.
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Names one after another, each with its terminator, and a final empty one; a list that does
// not fit is cut and ends with two terminators.
DWORD CopyList(const std::vector<std::string_view>& names, LPSTR buffer, DWORD size)
{
    // One byte has no room for the two terminators that end a list, so only an empty string is
    // stored.
    if (size < 2)
    {
        buffer[0] = '\0';
        return 0;
    }
    std::size_t used = 0;
    for (std::string_view name : names)
    {
        // A name needs its own terminator and must leave a byte for the final one. With size 10
        // and "abc", "defghi", used is 4 after the first; 4 + 6 + 1 exceeds 9, so "defg" is
        // copied, bytes 8 and 9 become terminators, and 8 is returned.
        if (used + name.size() + 1 > size - 1)
        {
            // `used` may already reach size - 1, when the previous name just fitted.
            std::size_t room = used < size - 2 ? size - 2 - used : 0;
            std::memcpy(buffer + used, name.data(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    // An empty list still ends with two terminators, so a caller stepping through the names stops
    // at once; size is at least 2 here.
    if (used == 0)
        buffer[1] = '\0';
    // Counts each name's terminator but not the final one: "a" and "bc" return 5.
    return static_cast<DWORD>(used);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    // Without a section the result is the list of section names; with a section but no key it is
    // the list of that section's keys. The default value plays no part in either.
    if (!section || !key)
    {
        std::string path;
        Profile profile;
        // These views point into profile.lines, so profile must stay alive and unchanged until
        // CopyList has run.
        std::vector<std::string_view> names;
        std::size_t header = 0;
        std::size_t end = 0;
        if (!ResolveFile(fileName, path) || !Load(path, profile))
            return CopyList(names, buffer, size);
        if (!section)
        {
            // Names are listed as they occur in the file, so a section written twice appears
            // twice, though lookups use only the first.
            for (const std::string& line : profile.lines)
                if (Parsed p = Parse(line); p.kind == Kind::Section)
                    names.push_back(p.name);
        }
        else if (profile.FindSection(Trim(section), header, end))
        {
            for (std::size_t i = header + 1; i < end; ++i)
                if (Parsed p = Parse(profile.lines[i]); p.kind == Kind::Key)
                    names.push_back(p.name);
        }
        return CopyList(names, buffer, size);
    }
    std::string value;
    if (ReadValue(section, key, fileName, value))
        return CopyText(value, buffer, size);
    // The default is used for a missing key, not for an empty value; "key=" gives an empty string.
    // Only trailing spaces are removed from it, not tabs.
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    return CopyText(fallback, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    std::string value;
    // An empty value counts as missing here, unlike in GetPrivateProfileStringA.
    if (!ReadValue(section, key, fileName, value) || value.empty())
        return static_cast<UINT>(defaultValue);
    std::size_t i = 0;
    bool negative = false;
    if (value[i] == '+' || value[i] == '-')
        negative = value[i++] == '-';
    unsigned base = 10;
    // A prefix needs a character behind the zero, so a plain "0" stays decimal. "0x1F" gives 31
    // and "0b101" gives 5, while "010" has no prefix letter and gives 10.
    if (i + 1 < value.size() && value[i] == '0')
    {
        char prefix = value[i + 1];
        if (prefix == 'x' || prefix == 'X')
            base = 16;
        else if (prefix == 'o' || prefix == 'O')
            base = 8;
        else if (prefix == 'b' || prefix == 'B')
            base = 2;
        if (base != 10)
            i += 2;
    }
    UINT result = 0;
    for (; i < value.size(); ++i)
    {
        // Reading stops at the first character that is no digit of the base: "12abc" gives 12,
        // because 'a' is 10 and base 10 takes only up to 9. No digits at all give 0.
        int d = HexDigit(value[i]);
        if (d < 0 || static_cast<unsigned>(d) >= base)
            break;
        result = result * base + static_cast<UINT>(d);
    }
    // The negative value wraps in unsigned arithmetic: "-1" returns 0xFFFFFFFF, which is -1 once
    // the caller casts it to INT.
    return negative ? 0u - result : result;
}

BOOL GetPrivateProfileStructA(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR fileName)
{
    std::string value;
    // The text has two hex digits for each byte and two for the checksum, so a struct of another
    // size is refused before anything is decoded.
    if (!data || size > kMaxStructSize || !ReadValue(section, key, fileName, value) ||
        value.size() != 2 * static_cast<std::size_t>(size) + 2)
        return FALSE;
    std::vector<BYTE> bytes(size + 1);
    for (std::size_t i = 0; i <= size; ++i)
    {
        int hi = HexDigit(value[2 * i]);
        int lo = HexDigit(value[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return FALSE;
        bytes[i] = static_cast<BYTE>(hi * 16 + lo);
    }
    // The checksum is the byte sum modulo 256, kept in the last decoded byte. The struct 01 FF is
    // stored as "01FF00", since 0x100 leaves 0.
    BYTE sum = 0;
    for (UINT i = 0; i < size; ++i)
        sum = static_cast<BYTE>(sum + bytes[i]);
    if (sum != bytes[size])
        return FALSE;
    // The caller's memory is written only after the length, digits and checksum have all passed,
    // so a failed call leaves it as it was.
    std::memcpy(data, bytes.data(), size);
    return TRUE;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section)
        return FALSE; // also the cache flush: nothing is cached
    std::string_view sectionName = Trim(section);
    std::string_view keyName = key ? Trim(key) : std::string_view();
    // Parse ends a section name at the first ']', so a name containing one could not be found
    // again after writing.
    if (HasLineBreak(sectionName) || sectionName.find(']') != std::string_view::npos)
        return FALSE;
    // Such a key would be read back as something else: an '=' moves the split, a leading '[' makes
    // a section and a leading ';' a comment.
    if (key &&
        (keyName.empty() || HasLineBreak(keyName) || keyName.find('=') != std::string_view::npos ||
         keyName.front() == '[' || keyName.front() == ';'))
        return FALSE;
    if (value && HasLineBreak(value))
        return FALSE;

    std::string path;
    if (!ResolveFile(fileName, path))
        return FALSE;
    Profile profile;
    struct stat st;
    // When nothing exists at the path, the second test fails and the write starts from an empty
    // profile, which Save turns into a new file.
    if (!Load(path, profile) && stat(path.c_str(), &st) == 0)
        return FALSE; // there, but not a profile this reads: rewriting it would lose it

    std::size_t header = 0;
    std::size_t end = 0;
    bool found = profile.FindSection(sectionName, header, end);
    // Taken before any change to the vector. Each branch below uses it at most once, as the erase
    // or insert itself makes it invalid.
    auto lines = profile.lines.begin();
    if (!key)
    {
        // Deleting what is not there succeeds without touching the file; the key deletion below
        // does the same.
        if (!found)
            return TRUE;
        // Removes the header and everything up to the next section, comments and blank lines
        // included.
        profile.lines.erase(lines + static_cast<std::ptrdiff_t>(header),
                            lines + static_cast<std::ptrdiff_t>(end));
        return Save(path, profile) ? TRUE : FALSE;
    }
    std::size_t k = found ? profile.FindKey(header, end, keyName) : end;
    if (!value)
    {
        if (!found || k == end)
            return TRUE;
        profile.lines.erase(lines + static_cast<std::ptrdiff_t>(k));
        return Save(path, profile) ? TRUE : FALSE;
    }
    if (found && k != end)
    {
        // The key keeps its spelling from the file, though blanks around it and the '=' are lost.
        // The name is copied first because it is a view into the line about to be overwritten.
        std::string line(Parse(profile.lines[k]).name);
        profile.lines[k] = line + "=" + value;
    }
    else if (found)
    {
        // The new key goes behind the last line that is not blank, so blank lines before the next
        // section stay there: in "[A]", "x=1", "", "[B]" it lands at index 2, right after "x=1".
        std::size_t at = header + 1;
        for (std::size_t i = header + 1; i < end; ++i)
            if (Parse(profile.lines[i]).kind != Kind::Blank)
                at = i + 1;
        profile.lines.insert(lines + static_cast<std::ptrdiff_t>(at),
                             std::string(keyName) + "=" + value);
    }
    else
    {
        // An unknown section is added at the end of the file with its first key.
        profile.lines.push_back("[" + std::string(sectionName) + "]");
        profile.lines.push_back(std::string(keyName) + "=" + value);
    }
    return Save(path, profile) ? TRUE : FALSE;
}

BOOL WritePrivateProfileStructA(LPCSTR section, LPCSTR key, LPCVOID data, UINT size,
                                LPCSTR fileName)
{
    // Null data deletes the key, by way of the null value of WritePrivateProfileStringA.
    if (!data)
        return WritePrivateProfileStringA(section, key, nullptr, fileName);
    if (size > kMaxStructSize)
        return FALSE;
    static const char kHex[] = "0123456789ABCDEF";
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::string text;
    text.reserve(2 * static_cast<std::size_t>(size) + 2);
    // Builds the layout GetPrivateProfileStructA expects. The sum wraps at 256, and a size of 0
    // still writes the checksum "00".
    BYTE sum = 0;
    for (UINT i = 0; i < size; ++i)
    {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
        sum = static_cast<BYTE>(sum + bytes[i]);
    }
    text += kHex[sum >> 4];
    text += kHex[sum & 15];
    return WritePrivateProfileStringA(section, key, text.c_str(), fileName);
}
