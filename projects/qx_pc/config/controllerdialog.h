// The controller options: the input devices of player one, player two and the paddle, found
// through DirectInput's action mapping with the game's own action table, and the auto-center
// option, kept in [controllers].
#pragma once

#include "configenv.h"
#include "listcontrol.h"

#include <dinput8/dinput.h>

#include <array>
#include <cstdint>

class CControllerDialog
{
public:
    static constexpr int kMaxDevices = 8;
    // Longer instance names are cut to this many characters and "..." follows.
    static constexpr std::size_t kMaxNameLength = 41;

    struct DeviceRecord
    {
        IDirectInputDevice8A* device; // one reference held
        char name[48];
        GUID instance;
        std::uint32_t type; // low byte of the DirectInput device type
    };

    // Reads [controllers] and creates the DirectInput object (none when that fails).
    explicit CControllerDialog(ConfigEnvironment& environment);
    ~CControllerDialog();
    CControllerDialog(const CControllerDialog&) = delete;
    CControllerDialog& operator=(const CControllerDialog&) = delete;

    void LoadSettings();
    // True only when every key was written.
    bool SaveSettings();
    bool EnumerateDevices();
    int FindDeviceByGuid(const GUID& guid) const;
    int FindDeviceByType(std::uint32_t type) const;
    void FillPlayerTwoList();

    void OnInitDialog();
    void OnSelchangePlayerOne(int selection);
    void OnSelchangePlayerTwo(int selection);
    void OnSelchangePaddle(int selection);
    void OnAutoCenter(bool checked) { m_autoCenter = checked ? 1 : 0; }
    void OnConfigureDevices();
    bool OnOK() { return SaveSettings(); }

    const ListControl& PlayerOneList() const { return m_playerOneControl; }
    const ListControl& PlayerTwoList() const { return m_playerTwoControl; }
    const ListControl& PaddleList() const { return m_paddleControl; }
    bool AutoCenterChecked() const { return m_autoCenter != 0; }

    const GUID& PlayerOne() const { return m_playerOne; }
    const GUID& PlayerTwo() const { return m_playerTwo; }
    const GUID& Paddle() const { return m_paddle; }
    int DeviceCount() const { return m_deviceCount; }
    const DeviceRecord& Device(int index) const
    {
        return m_devices.at(static_cast<std::size_t>(index));
    }

private:
    static BOOL EnumDeviceCallback(LPCDIDEVICEINSTANCEA instance, LPDIRECTINPUTDEVICE8A device,
                                   DWORD flags, DWORD remaining, LPVOID reference);
    static bool CompareDeviceEntries(const DeviceRecord& a, const DeviceRecord& b);
    void ReleaseDevices();
    // The instance identifier of the device an item names, or zero for "None".
    GUID DeviceOfItem(const ListControl& list, int selection) const;
    std::string ItemText(int index) const;

    ConfigEnvironment& m_environment;
    IDirectInput8A* m_directInput = nullptr;
    GUID m_playerOne{};
    GUID m_playerTwo{};
    GUID m_paddle{};
    std::uint8_t m_autoCenter = 0;
    ListControl m_playerOneControl;
    ListControl m_playerTwoControl;
    ListControl m_paddleControl;

    std::array<DeviceRecord, kMaxDevices> m_devices{};
    int m_deviceCount = 0;
    DIACTIONFORMATA m_format{};
    std::array<DIACTIONA, 24> m_actions{};
};
