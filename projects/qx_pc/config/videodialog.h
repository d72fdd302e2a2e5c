// The video options: the display modes of the default adapter that Direct3D can use, full
// screen or in a window, and the chosen mode with its depth and stencil bits in [videomode].
#pragma once

#include "configenv.h"
#include "listcontrol.h"

#include <cstdint>
#include <memory>
#include <vector>

class CVideoDialog
{
public:
    struct ModeRecord
    {
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t refresh;
        std::uint32_t format; // D3DFMT_X8R8G8B8 (32 bit) or D3DFMT_R5G6B5 (16 bit)
        bool operator==(const ModeRecord&) const = default;
    };

    // Lists the full-screen modes, reads [videomode] and corrects it to a listed mode.
    explicit CVideoDialog(ConfigEnvironment& environment);
    ~CVideoDialog();
    CVideoDialog(const CVideoDialog&) = delete;
    CVideoDialog& operator=(const CVideoDialog&) = delete;

    void LoadSettings();
    // True only when every key was written.
    bool SaveSettings();
    void ValidateStoredMode(int bitDepth, int width, int height);
    // Fills the list for full screen or a window; false when the adapter cannot do that.
    bool EnumerateDisplayModes(bool windowed);
    void ChooseDepthStencil(D3DFORMAT format);
    void FillModeList();

    void OnInitDialog();
    void OnFullScreen(bool checked);
    void OnSelchangeMode(int selection);
    // OK: the settings are saved.
    bool OnOK() { return SaveSettings(); }

    const ListControl& ModeList() const { return m_modeControl; }
    bool FullScreenChecked() const { return m_fullScreen != 0; }
    const std::vector<ModeRecord>& Modes() const { return m_modes; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitDepth() const { return m_bitDepth; }
    int Refresh() const { return m_refresh; }
    bool FullScreen() const { return m_fullScreen != 0; }
    int DepthBits() const { return m_depthBits; }
    int StencilBits() const { return m_stencilBits; }

private:
    // The modes for the current full-screen choice, or the fallback when there are none.
    void ListModes();
    void UseDefaultSettings();
    void TakeMode(const ModeRecord& mode);

    ConfigEnvironment& m_environment;
    std::vector<ModeRecord> m_modes; // the listed modes
    bool m_hasModeList = false;
    UINT m_adapterModeCount = 0;
    int m_width = 640;
    int m_height = 480;
    int m_bitDepth = 32;
    int m_refresh = 60;
    std::uint8_t m_fullScreen = 1;
    int m_depthBits = 32;
    int m_stencilBits = 0;
    ListControl m_modeControl;
    std::unique_ptr<DisplayAdapter> m_adapter;
};
