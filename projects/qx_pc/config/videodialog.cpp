/*
 * Builds the list of display modes the adapter accepts, keeps one as the current mode, and moves
 * that choice to and from the settings file. Construction lists full-screen modes, loads the
 * stored values and replaces a stored mode that is not listed; opening the dialog or toggling full
 * screen lists again for the current choice. Rows of the list control and entries of m_modes share
 * their index, so a selection leads straight to its record. With no usable mode, a fixed windowed
 * fallback takes the list's place.
 */
#include "videodialog.h"

#include <win32/winbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr char kSection[] = "videomode";
// Rates above this are taken only when nothing at or below it was seen first.
constexpr std::uint32_t kPreferredRefreshLimit = 85;

int BitDepthOf(std::uint32_t format)
{
    return format == D3DFMT_X8R8G8B8 ? 32 : 16;
}

std::string Decimal(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

int ReadInt(const char* key, int fallback)
{
    char text[256];
    // The fallback goes in as text, so a missing key comes back as its digits. Text that does not
    // start with a number makes atoi return 0, a size ValidateStoredMode never finds listed.
    GetPrivateProfileStringA(kSection, key, Decimal(fallback).c_str(), text, sizeof text,
                             kSettingsFile);
    return std::atoi(text);
}

bool WriteInt(const char* key, int value)
{
    return WritePrivateProfileStringA(kSection, key, Decimal(value).c_str(), kSettingsFile) != 0;
}

// Serves as both row label and search key in FillModeList: 640, 480 and 32 give "640 x 480 - 32
// bit".
std::string ModeText(int width, int height, int bitDepth)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d - %d bit", width, height, bitDepth);
    return text;
}

} // namespace

CVideoDialog::CVideoDialog(ConfigEnvironment& environment)
    : m_environment(environment), m_adapter(environment.CreateAdapter())
{
    // Each early return in this constructor leaves the member defaults in place and the settings
    // file unread.
    if (!m_adapter)
        return;
    m_adapterModeCount = m_adapter->GetAdapterModeCount();
    if (m_adapterModeCount == 0)
        return;
    m_hasModeList = true;
    m_modes.reserve(m_adapterModeCount);
    if (!EnumerateDisplayModes(false) || m_modes.empty())
        return;
    TakeMode(m_modes.front());
    m_fullScreen = 1;
    LoadSettings();
    // Must come before the depth and stencil choice, because it may change m_bitDepth, which
    // decides the format probed.
    ValidateStoredMode(m_bitDepth, m_width, m_height);
    ChooseDepthStencil(m_bitDepth == 32 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5);
}

CVideoDialog::~CVideoDialog() = default;

void CVideoDialog::LoadSettings()
{
    m_width = ReadInt("width", 640);
    m_height = ReadInt("height", 480);
    m_bitDepth = ReadInt("bitdepth", 32);
    m_refresh = ReadInt("refresh", 60);
    m_fullScreen = ReadInt("fullscreen", 1) > 0 ? 1 : 0;
}

bool CVideoDialog::SaveSettings()
{
    m_environment.CheckConfigFileWritable(false);
    bool ok = WriteInt("width", m_width);
    // The write stands left of `&& ok` so that it runs even after an earlier one failed.
    ok = WriteInt("height", m_height) && ok;
    ok = WriteInt("bitdepth", m_bitDepth) && ok;
    ok = WriteInt("fullscreen", m_fullScreen) && ok;
    ok = WriteInt("refresh", m_refresh) && ok;
    ok = WriteInt("depth", m_depthBits) && ok;
    ok = WriteInt("stencil", m_stencilBits) && ok;
    return ok;
}

// Compares depth, width and height, not the refresh rate. Without a match those three come from
// the first entry: a stored 800 x 600 at 24 bit is replaced, since BitDepthOf yields just 32 or
// 16.
void CVideoDialog::ValidateStoredMode(int bitDepth, int width, int height)
{
    if (m_modes.empty())
        return;
    for (const ModeRecord& m : m_modes)
        if (BitDepthOf(m.format) == bitDepth && static_cast<int>(m.width) == width &&
            static_cast<int>(m.height) == height)
            return;
    m_width = static_cast<int>(m_modes.front().width);
    m_height = static_cast<int>(m_modes.front().height);
    m_bitDepth = BitDepthOf(m_modes.front().format);
}

// Clears the list before any check, so a failed call leaves it empty. True can also come with an
// empty list, which is why callers test both.
bool CVideoDialog::EnumerateDisplayModes(bool windowed)
{
    m_modes.clear();
    if (!m_adapter)
        return false;
    D3DCAPS8 caps{};
    D3DDISPLAYMODE desktop{};
    if (FAILED(m_adapter->GetDeviceCaps(&caps)) ||
        FAILED(m_adapter->GetAdapterDisplayMode(&desktop)))
        return false;
    if (windowed && (!(caps.Caps2 & kCaps2CanRenderWindowed) ||
                     FAILED(m_adapter->CheckDeviceType(desktop.Format, desktop.Format, TRUE))))
        return false;

    for (UINT i = 0; i < m_adapterModeCount; ++i)
    {
        D3DDISPLAYMODE mode{};
        if (FAILED(m_adapter->EnumAdapterModes(i, &mode)))
            continue;
        if (mode.Format != D3DFMT_X8R8G8B8 && mode.Format != D3DFMT_R5G6B5)
            continue;
        if (FAILED(m_adapter->CheckDeviceType(mode.Format, mode.Format, windowed ? TRUE : FALSE)))
            continue;
        if (mode.Width < 640 || mode.Width > 1600 || mode.Height < 480 || mode.Height > 1200)
            continue;
        if (windowed && (mode.Width > desktop.Width || mode.Height > desktop.Height))
            continue;

        bool matched = false;
        for (ModeRecord& listed : m_modes)
        {
            if (listed.width != mode.Width || listed.height != mode.Height)
                continue;
            // In a window the size alone identifies an entry: a second mode of the same size is
            // folded into the first, which takes the desktop's format.
            if (windowed)
            {
                listed.format = desktop.Format;
                matched = true;
                break;
            }
            if (listed.format != static_cast<std::uint32_t>(mode.Format))
                continue;
            // Rates arriving as 60, 75 and 100 give 60, then max(60, 75) = 75, then min(75, 100) =
            // 75.
            listed.refresh = mode.RefreshRate > kPreferredRefreshLimit
                                 ? std::min(listed.refresh, mode.RefreshRate)
                                 : std::max(listed.refresh, mode.RefreshRate);
            matched = true;
            break;
        }
        if (matched)
            continue;
        // Used as a test: zero depth bits mean no candidate fits, and the mode is left out. It
        // overwrites the current depth and stencil bits, so they must be chosen again after
        // enumeration.
        ChooseDepthStencil(mode.Format);
        if (m_depthBits != 0)
            m_modes.push_back({mode.Width, mode.Height, mode.RefreshRate,
                               static_cast<std::uint32_t>(mode.Format)});
    }
    std::sort(m_modes.begin(), m_modes.end(),
              [](const ModeRecord& a, const ModeRecord& b)
              {
                  if (a.format != b.format)
                      return a.format < b.format; // X8R8G8B8 (22) before R5G6B5 (23)
                  if (a.width != b.width)
                      return a.width < b.width;
                  return a.height < b.height;
              });
    return true;
}

void CVideoDialog::ChooseDepthStencil(D3DFORMAT format)
{
    // The order is the preference, as the first match wins. If the three 24-bit formats are
    // refused and D32 is accepted, the result is 32 depth and 0 stencil bits.
    static constexpr struct
    {
        D3DFORMAT format;
        int depth;
        int stencil;
    } kCandidates[] = {
        {D3DFMT_D24X8, 24, 0}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D24S8, 24, 8},
        {D3DFMT_D32, 32, 0},   {D3DFMT_D16, 16, 0},     {D3DFMT_D15S1, 15, 1},
    };
    for (const auto& c : kCandidates)
    {
        if (m_adapter && SUCCEEDED(m_adapter->CheckDepthStencilMatch(format, format, c.format)))
        {
            m_depthBits = c.depth;
            m_stencilBits = c.stencil;
            return;
        }
    }
    m_depthBits = 0;
    m_stencilBits = 0;
}

void CVideoDialog::FillModeList()
{
    m_modeControl.Clear();
    for (const ModeRecord& m : m_modes)
        m_modeControl.Add(
            ModeText(static_cast<int>(m.width), static_cast<int>(m.height), BitDepthOf(m.format)),
            0);
    // Keeps the current mode when it is still listed, else takes row 0. OnSelchangeMode then
    // copies that row's record into the settings, so they match what is shown.
    const int current = m_modeControl.FindPrefix(ModeText(m_width, m_height, m_bitDepth));
    m_modeControl.Select(current == ListControl::kNone ? 0 : current);
    OnSelchangeMode(m_modeControl.Selection());
}

void CVideoDialog::OnInitDialog()
{
    // The constructor listed full-screen modes whatever the stored flag was; this lists for the
    // flag itself.
    ListModes();
}

void CVideoDialog::OnFullScreen(bool checked)
{
    m_fullScreen = checked ? 1 : 0;
    m_modeControl.Select(0);
    ListModes();
}

void CVideoDialog::ListModes()
{
    // Enabled also after the fallback disabled it, so a list filled again takes choices again.
    // An adapter whose modes are all unusable lists nothing: that is the fallback too.
    m_modeControl.Enable(true);
    if (m_hasModeList && EnumerateDisplayModes(!m_fullScreen) && !m_modes.empty())
        FillModeList();
    else
        UseDefaultSettings();
}

void CVideoDialog::OnSelchangeMode(int selection)
{
    // Also ignores a row without a record, such as "Default Settings" while m_modes is empty.
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_modes.size())
        return;
    m_modeControl.Select(selection);
    TakeMode(m_modes[static_cast<std::size_t>(selection)]);
    ChooseDepthStencil(static_cast<D3DFORMAT>(m_modes[static_cast<std::size_t>(selection)].format));
}

// Clears the full-screen flag too, so the window's check box goes unchecked at its next ShowState.
void CVideoDialog::UseDefaultSettings()
{
    m_modeControl.Clear();
    m_modeControl.Add("Default Settings", 0);
    m_modeControl.Select(0);
    m_modeControl.Enable(false);
    m_fullScreen = 0;
    m_width = 640;
    m_height = 480;
    m_refresh = 60;
    m_bitDepth = 32;
}

void CVideoDialog::TakeMode(const ModeRecord& mode)
{
    m_width = static_cast<int>(mode.width);
    m_height = static_cast<int>(mode.height);
    m_refresh = static_cast<int>(mode.refresh);
    m_bitDepth = BitDepthOf(mode.format);
}
