// What the manual browser reads: its settings and fonts, pages from a package or from disk,
// the directories of urls, and the pages' GIF pictures.
#include "prtbrowser.h"

#include "pconfigfile.h"
#include "pendian.h"
#include "pfile.h"
#include "ppackage.h"
#include "prtenginecore.h"
#include "prtresource.h"
#include "prttexture.h"

#include <climits>
#include <cstring>

namespace
{
// The longest page: its text store of twice its length must be an i32.
constexpr i32 MAX_PAGE_BYTES = INT_MAX / 2 - 1;

// A whole file of at most limit bytes; false when it cannot be opened or read, or is longer.
bool ReadFile(const char* path, std::vector<u8>& out, i32 limit = INT_MAX)
{
    PFile file;
    if (path == nullptr || !file.Open(path, PFile::MODE_RB))
        return false;
    // The seek's result serves as the size. A negative one means failure, and a file over the
    // limit is refused before memory is taken for it.
    const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
    if (size < 0 || size > limit)
    {
        file.Close();
        return false;
    }
    out.assign(static_cast<size_t>(size), 0);
    if (size > 0)
        file.Read(out.data(), static_cast<u32>(size));
    file.Close();
    return true;
}

bool StartsWith(const PString& text, const char* prefix)
{
    return std::strncmp(text.CStr(), prefix, std::strlen(prefix)) == 0;
}

// The text after the last "." of the file name; empty when the name has none.
PString FileExtension(const PString& path)
{
    PString name, extension;
    // Taking the file name first keeps a dot in a directory from counting: "a.b/pic" has no
    // extension.
    path.FileName(name);
    if (name.FindChar('.') >= 0)
        name.Extension(extension);
    return extension;
}

// The path of a file url: from its seventh character, so "file://qx/x.htm" is "/qx/x.htm".
PString FileUrlPath(const PString& url)
{
    // A url of six characters or fewer gives an empty path, which the loaders refuse.
    return url.Length() > 6 ? PString(url.CStr() + 6) : PString();
}
} // namespace

PString PRTBrowser::FontPath(const PString& path) const
{
    // The font directory is put in front of every name as it stands, without a separator.
    PString full = m_fontDirectory;
    full.Append(path);
    return full;
}

// Compares stems without regard to case, so two paths with the same stem count as one font. Gives
// -1 for an empty path or a font not loaded.
i32 PRTBrowser::FindFont(const PString& path) const
{
    if (path.IsEmpty())
        return -1;
    PString stem;
    path.Stem(stem);
    for (u32 i = 0; i < m_fontCount; ++i)
        if (m_fonts[i] && m_fonts[i]->GetName().CompareNoCase(stem.CStr()) == 0)
            return static_cast<i32>(i);
    return -1;
}

// The texture is looked up only once no loaded font matches. An empty path gives slot 0, which
// callers cannot tell from the first font.
u8 PRTBrowser::LoadFontNamed(const PString& path, const char* textureName)
{
    if (path.IsEmpty())
        return 0;
    // A font loaded already takes no further reference to its texture.
    if (const i32 slot = FindFont(path); slot >= 0)
        return static_cast<u8>(slot);
    const u32 texture = m_textureLookup && textureName ? m_textureLookup(textureName) : 0;
    return LoadFont(path, texture);
}

// Takes over the caller's reference to the texture on each path. A loaded font gives its existing
// slot, a new one the next free slot, and a failure gives slot 0.
u8 PRTBrowser::LoadFont(const PString& path, u32 texture)
{
    u8 slot = 0;
    PRTFont* font = nullptr;
    if (const i32 loaded = FindFont(path); loaded >= 0)
        slot = static_cast<u8>(loaded);
    else if (!path.IsEmpty() && m_fontCount < FONT_SLOTS && g_engineCore)
        font = g_engineCore->CreateFont();
    if (font && font->Load(texture, FontPath(path), FONT_QUADS))
    {
        font->m_colourShift = 2;
        m_fonts[m_fontCount] = font;
        // The slot is the count before it grows: with two fonts loaded the new one gets slot 2 and
        // the count becomes 3.
        return static_cast<u8>(m_fontCount++);
    }
    // The texture's reference was handed over: one that no new font took goes back here (a
    // font that took it gives it back when it is deleted).
    if (texture != 0 && (!font || font->GetTextureHandle() != texture) && g_textureManager)
        g_textureManager->Release(texture);
    // Must follow the texture check, which still reads the font's handle. The pointer is null when
    // no font was created, and deleting null does nothing.
    delete font;
    return slot;
}

void PRTBrowser::ReadButton(const PConfigFile& ini, u32 section, const char* key, u32& mask)
{
    PString value;
    if (!ini.GetValue(section, PString(key), value))
        return;
    const i32 n = value.ToInt();
    // The file counts buttons from one: 1 gives bit 0, 5 gives the mask 16 and 32 the top bit.
    // Other numbers give an empty mask, while an absent key returned earlier and left the old
    // mask.
    mask = n >= 1 && n <= 32 ? 1u << (n - 1) : 0;
}

void PRTBrowser::ReadCursor(const PConfigFile& ini, u32 section, const char* key, u32 image,
                            u32 kind)
{
    PString value;
    if (!ini.GetValue(section, PString(key), value))
        return;
    PString name(key);
    i32 hot[2] = {0, 0};
    const char* axes[2] = {"X", "Y"};
    for (int i = 0; i < 2; ++i)
    {
        // Joins the key with the axis, so "arrow" reads its hot spot from "arrowX" and "arrowY"; a
        // missing one stays 0.
        PString hotKey(name, PString(axes[i]));
        if (ini.GetValue(section, hotKey, value))
            hot[i] = value.ToInt();
    }
    m_cursor.SetImage(kind, &m_cursorImages[image], hot[0], hot[1]);
}

// Without the section no set is made, and LoadPageText then passes a null pointer for the sets.
bool PRTBrowser::ReadFontSets(const PConfigFile& ini)
{
    u32 section = 0;
    if (!ini.FindSection(PString("FONT"), &section))
        return false;
    m_faceCount = 1;
    m_fontSets.assign(1, PRTFontSet{});
    m_fontSets[0].face = "Default";
    PString value;
    const char* keys[4] = {"base", "bold", "italic", "monospaced"};
    for (int i = 0; i < 4; ++i)
    {
        // An absent key keeps the value before it, so that variant takes the same font.
        ini.GetValue(section, PString(keys[i]), value);
        // A name seen before returns the slot of the font already loaded, so four equal names load
        // one font. A value still empty gives slot 0.
        m_fontSets[0].slots[i] = LoadFont(value, 0);
    }
    return true;
}

bool PRTBrowser::LoadSettings(const char* path)
{
    PConfigFile ini;
    if (!ini.Load(path, "#", "= \t\r\n"))
        return false;
    u32 section = 0;
    // Read before the fonts, because FontPath puts m_fontDirectory in front of the names that
    // ReadFontSets loads.
    if (ini.FindSection(PString("PREFS"), &section))
    {
        ini.GetValue(section, PString("home"), m_home);
        ini.GetValue(section, PString("links"), m_links);
        ini.GetValue(section, PString("fontpath"), m_fontDirectory);
    }
    if (ini.FindSection(PString("CONTROLLER"), &section))
    {
        // The order of the names is the order of the mask indices, so the two must change
        // together.
        const char* keys[MASK_COUNT] = {"up", "down", "click", "url", "exit", "back"};
        for (u32 i = 0; i < MASK_COUNT; ++i)
            ReadButton(ini, section, keys[i], m_masks[i]);
    }
    if (m_pageMode == 0 && ini.FindSection(PString("CURSOR"), &section))
    {
        ReadCursor(ini, section, "arrow", 1, CURSOR_ARROW);
        ReadCursor(ini, section, "hand", 0, CURSOR_HAND);
    }
    // The result is ignored: settings without a font section still count as loaded.
    ReadFontSets(ini);
    m_page.m_pageWidth = 640;
    m_page.m_viewHeight = 480;
    m_parser.SetPage(&m_page);
    m_cursor.x = 320;
    m_cursor.y = 240;
    return true;
}

// The sets go first because they hold slot numbers of the fonts deleted below. The pointers are
// nulled, so a second call does no harm.
void PRTBrowser::FreeFonts()
{
    m_fontSets.clear();
    m_faceCount = 0;
    for (PRTFont*& font : m_fonts)
    {
        delete font;
        font = nullptr;
    }
    m_fontCount = 0;
}

// Gives the kind of a url, its full form and the directory it lies in. The directory is written
// only when one can be cut off, so the caller's starting value remains otherwise.
u32 PRTBrowser::ResolveUrl(const PString& current, const PString& url, PString& resolved,
                           PString& directory)
{
    u32 kind = URL_OTHER;
    if (StartsWith(url, "file://"))
    {
        resolved = url;
        kind = URL_FILE;
    }
    else if (StartsWith(url, "http://"))
    {
        resolved = url;
        kind = URL_HTTP;
    }
    else
    {
        const char* rest = url.CStr();
        while (*rest == '/')
            ++rest;
        resolved = PString(current, PString("/"));
        resolved.Append(rest);
        if (StartsWith(resolved, "file://"))
            kind = URL_FILE;
        else if (StartsWith(resolved, "http://"))
            kind = URL_HTTP;
        else
            return URL_OTHER;
    }
    const i32 slash = resolved.ReverseFindChar('/');
    if (slash < 0)
        return kind;
    if (slash < 7)
        directory = resolved;
    else if (slash + 1 < 512 && resolved.Length() < 512)
        resolved.Substring(directory, 0, slash - 1);
    return kind;
}

bool PRTBrowser::OpenPage(const PString& url)
{
    // Set before anything can fail, so even an address that does not open leaves page mode.
    m_pageMode = 0;
    PString resolved;
    // Starts as the current directory, which is kept if ResolveUrl finds none to cut off.
    PString directory = m_currentDirectory;
    if (ResolveUrl(url, resolved, directory) != URL_FILE)
        return false; // no network addresses
    if (!LoadPageText(FileUrlPath(resolved)))
        return false;
    // Reached only after the text has loaded, so a failed page changes neither the history nor the
    // directory. The history holds directories, not page addresses.
    if (!m_currentDirectory.IsEmpty())
        m_history.push_back(m_currentDirectory);
    // Must be set before LoadImages, which resolves the pictures' sources against it.
    m_currentDirectory = directory;
    LoadImages();
    m_dirty = 1;
    return true;
}

bool PRTBrowser::OpenFromPackage(PPackage* package, const PString& path)
{
    // Held only during this call: LoadPageText and LoadImageFile read from the package while it is
    // set and from disk once it is null again.
    m_package = package;
    m_pageMode = 1;
    if (package && package->IsOpen())
    {
        if (LoadPageText(path))
        {
            if (!m_currentDirectory.IsEmpty())
                m_history.push_back(m_currentDirectory);
            m_currentDirectory = "";
            LoadImages();
            m_dirty = 1;
        }
        // Browsing is requested even when the page was not found in the package.
        m_requestedState = STATE_BROWSE;
    }
    m_package = nullptr;
    return true;
}

// Reads the text, then prepares the page and parses into it. Each failure returns before Begin, so
// the page shown before stays as it was.
bool PRTBrowser::LoadPageText(const PString& path)
{
    if (path.IsEmpty())
        return false;
    // The parse needs a terminated text of its own: a package's entry belongs to the package.
    std::vector<u8> text;
    if (m_package)
    {
        u8* data = nullptr;
        const u32 size = m_package->Load(path.CStr(), &data);
        if (size == 0 || data == nullptr)
            return false;
        text.assign(data, data + size);
    }
    else if (!ReadFile(path.CStr(), text, MAX_PAGE_BYTES))
        return false;
    // ReadFile has applied this limit already; the test is for text that came from a package.
    if (text.size() > static_cast<size_t>(MAX_PAGE_BYTES))
        return false;
    text.push_back(0);
    // Leaves out the added terminator. A text of 1000 bytes asks for a store of 2000, and the
    // limit above keeps the doubling within an i32.
    const i32 length = static_cast<i32>(text.size() - 1);
    m_page.Begin(2 * length, m_fonts, m_fontSets.empty() ? nullptr : m_fontSets.data(),
                 static_cast<i16>(m_faceCount));
    m_parser.Parse(reinterpret_cast<const char*>(text.data()));
    return true;
}

void PRTBrowser::LoadImages()
{
    for (PRTPageImage& image : m_page.Images())
    {
        // A provisional number, replaced when a picture is decoded or shared. After 149 the count
        // goes back to 50.
        image.textureHandle = m_pictureNumber;
        m_pictureNumber = m_pictureNumber >= 149 ? 50 : m_pictureNumber + 1;
        image.loaded = 0;
        image.shared = 0;
        if (m_package)
        {
            LoadImageFile(image.source, image);
            continue;
        }
        PString resolved;
        // A copy, because ResolveUrl writes the picture's own directory into it and the page's
        // must not change.
        PString scratch = m_currentDirectory;
        const u32 kind = ResolveUrl(image.source, resolved, scratch);
        // Stored before the search so that two spellings of one address are compared in their full
        // form.
        image.source = resolved;
        const PRTPageImage* other = m_page.FindImage(image.source);
        // The search may find this very image, but its flag was cleared above, so only one loaded
        // earlier is shared.
        if (other && other->loaded)
        {
            image.textureHandle = other->textureHandle;
            image.drawnWidth = other->drawnWidth;
            image.drawnHeight = other->drawnHeight;
            image.width = image.drawnWidth;
            image.height = image.drawnHeight;
            image.loaded = 1;
            image.shared = 1;
            continue;
        }
        const PString extension = FileExtension(resolved);
        // A name without an extension is still tried as a GIF; another extension leaves the image
        // unloaded.
        if (!extension.IsEmpty() && extension.CompareNoCase("gif") != 0)
            continue;
        if (kind == URL_FILE)
            LoadImageFile(FileUrlPath(resolved), image);
    }
}

void PRTBrowser::LoadImageFile(const PString& path, PRTPageImage& image)
{
    if (path.IsEmpty())
        return;
    if (m_package)
    {
        u8* data = nullptr;
        const u32 size = m_package->Load(path.CStr(), &data);
        // Needs no check of the load, since GifToImage refuses null data and short sizes.
        GifToImage(data, size, image);
        return;
    }
    std::vector<u8> file;
    if (ReadFile(path.CStr(), file))
        GifToImage(file.data(), static_cast<u32>(file.size()), image);
}

bool PRTBrowser::GifToImage(const u8* data, u32 size, PRTPageImage& image)
{
    // Ten bytes is the least that holds the width and height read below, at offsets 6 to 9 of a
    // GIF.
    if (data == nullptr || size < 10)
        return false;
    PRTTexture* texture = PRTTexture::FromGif(data, size);
    if (texture == nullptr)
        return false;
    image.textureHandle = texture->handle;
    // Low byte first: the bytes 0x40 0x01 give a width of 320.
    image.drawnWidth = LoadLe16(data + 6);
    image.drawnHeight = LoadLe16(data + 8);
    image.width = image.drawnWidth;
    image.height = image.drawnHeight;
    image.loaded = 1;
    return true;
}
