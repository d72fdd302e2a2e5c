// The manual browser: reads its settings and fonts, loads a page from a cartridge's package (or,
// through links, from disk) with its GIF pictures, and runs an eight-state machine once a frame
// that scrolls, follows links and draws the page into a screen rectangle.
#pragma once

#include "prtbrowserpage.h"
#include "prtcursor.h"
#include "prtfont.h"
#include "prthtmlparser.h"
#include "pstring.h"
#include "ptypes.h"

#include <vector>

class PConfigFile;
class PPackage;
class PRTInputManager;
class PRTViewport;

class PRTBrowser
{
public:
    static constexpr const char* SETTINGS_PATH = "/qx/data/browser.ini";
    static constexpr u32 FONT_SLOTS = PRTBrowserPage::FONT_SLOTS;
    static constexpr u32 FONT_QUADS = 2048;
    // The input manager's "Back" action: the exit button when the settings give none, so that
    // a manual opened without browser.ini (every mask 0) can still be left.
    static constexpr u32 FALLBACK_EXIT_MASK = 0x10;

    enum State : u32
    {
        STATE_START = 1,
        STATE_IDLE = 2,
        STATE_HOME = 3,
        STATE_BROWSE = 4,
        STATE_MENU = 5,
        STATE_EXIT_REQUEST = 6,
        STATE_HELD = 7,
        STATE_CLOSE = 8,
    };
    enum : u32
    {
        CURSOR_ARROW = 0,
        CURSOR_HAND = 3,
    };
    enum UrlKind : u32
    {
        URL_OTHER = 0,
        URL_FILE = 1,
        URL_HTTP = 2,
    };

    // Gives the handle of a texture named by its file name, with a reference for the caller;
    // 0 when there is none.
    using TextureLookup = u32 (*)(const char* name);

    // cursor false: page mode, the exit button closes the browser.
    PRTBrowser(u32 ignored, bool cursor);
    PRTBrowser(const PRTBrowser&) = delete;
    PRTBrowser& operator=(const PRTBrowser&) = delete;
    ~PRTBrowser();

    // The slot of the font at path (the font directory in front of a relative path), loaded
    // once per file name; 0 when it cannot be loaded. A texture handle other than 0 comes with
    // a reference that the new font keeps (and that is given back when no font is made).
    u8 LoadFont(const PString& path, u32 texture);
    // The same with the texture that the lookup (the host's named texture table) finds by name;
    // the lookup is asked only when a new font is made.
    u8 LoadFontNamed(const PString& path, const char* textureName);
    void SetTextureLookup(TextureLookup lookup) { m_textureLookup = lookup; }
    bool LoadSettings() { return LoadSettings(SETTINGS_PATH); }
    bool LoadSettings(const char* path);
    // Loads the page at path of the package and asks for the browse state; always true.
    bool OpenFromPackage(PPackage* package, const PString& path);
    // One step of the state machine; false once the browser has closed.
    bool Update(PRTViewport* viewport, PRTInputManager* input);

    void ClearPage() { m_page.Clear(); }
    void SetLinkText(u32 slot, const PString& text);
    static const PString& LinkText(u32 slot);
    void SetCursorImage(u32 slot, u32 image);
    void PageDown();
    void RequestState(u32 state);

    // Layout fields the host sets after LoadSettings.
    i32 m_margin = 0;
    PRTFontRect m_rect = {0, 0, 640, 480};
    u8 m_startFlag = 0;
    u8 m_leaveMenuFlag = 0;
    u8 m_menuFlag = 0;

    // Inspection.
    u32 State() const { return m_state; }
    u32 RequestedState() const { return m_requestedState; }
    u32 FrameCounter() const { return m_frameCounter; }
    u32 PageMode() const { return m_pageMode; }
    bool Dirty() const { return m_dirty != 0; }
    u32 RequestFlag() const { return m_requestFlag; }
    u32 RequestCode() const { return m_requestCode; }
    u32 RequestCode2() const { return m_requestCode2; }
    const PString& RequestTarget() const { return m_requestTarget; }
    const PString& CurrentDirectory() const { return m_currentDirectory; }
    const PString& Home() const { return m_home; }
    const PString& FontDirectory() const { return m_fontDirectory; }
    const std::vector<PString>& History() const { return m_history; }
    u16 FontCount() const { return m_fontCount; }
    PRTFont* Font(u32 slot) const { return slot < FONT_SLOTS ? m_fonts[slot] : nullptr; }
    const std::vector<PRTFontSet>& FontSets() const { return m_fontSets; }
    // up, down, click, url, exit, back.
    const u32* Masks() const { return m_masks; }
    u32 ExitMask() const;
    PRTBrowserPage& Page() { return m_page; }
    PRTCursor& Cursor() { return m_cursor; }

    // What a url names, resolved against the current directory; the directory of a file or
    // http url goes to directory.
    u32 ResolveUrl(const PString& url, PString& resolved, PString& directory) const
    {
        return ResolveUrl(m_currentDirectory, url, resolved, directory);
    }
    static u32 ResolveUrl(const PString& current, const PString& url, PString& resolved,
                          PString& directory);
    bool OpenPage(const PString& url);
    void FollowLink(i16 x, i16 y);

private:
    enum : u32
    {
        MASK_UP,
        MASK_DOWN,
        MASK_CLICK,
        MASK_URL,
        MASK_EXIT,
        MASK_BACK,
        MASK_COUNT
    };

    u32 RunState();
    u32 Browse();
    u32 Menu();
    void HandleInput();
    void RequestExit(u32 messageSlot, u32 flag, u32 code, u32 code2);
    void DrawPage();
    bool Pressed(u32 mask) const;

    bool LoadPageText(const PString& path);
    void LoadImages();
    void LoadImageFile(const PString& path, PRTPageImage& image);
    bool GifToImage(const u8* data, u32 size, PRTPageImage& image);
    // The slot of a loaded font of the same file name ignoring case, -1 when none.
    i32 FindFont(const PString& path) const;
    PString FontPath(const PString& path) const;
    bool ReadFontSets(const PConfigFile& ini);
    void ReadButton(const PConfigFile& ini, u32 section, const char* key, u32& mask);
    void ReadCursor(const PConfigFile& ini, u32 section, const char* key, u32 image, u32 kind);
    void FreeFonts();

    u8 m_dirty = 0;
    u32 m_pageMode = 0;
    u32 m_frameCounter = 0;
    u32 m_requestedState = STATE_START;
    u32 m_requestCode = 4;
    u32 m_requestCode2 = 4;
    u32 m_state = STATE_START;
    u32 m_requestFlag = 0;
    u32 m_requestWord = 0;
    u32 m_pictureNumber = 50;
    u16 m_fontCount = 0;
    u16 m_faceCount = 0;
    PRTBrowserPage m_page;
    PRTHtmlParser m_parser;
    PString m_currentDirectory;
    PString m_requestTarget;
    PString m_home;
    PString m_links;
    PString m_fontDirectory;
    u32 m_masks[MASK_COUNT] = {};
    u32 m_cursorImages[8] = {};
    PPackage* m_package = nullptr; // only while a page is read from it
    PRTFont* m_fonts[FONT_SLOTS] = {};
    std::vector<PRTFontSet> m_fontSets;
    PRTViewport* m_viewport = nullptr;
    PRTInputManager* m_input = nullptr;
    PRTCursor m_cursor;
    std::vector<PString> m_history;
    TextureLookup m_textureLookup = nullptr;
};
