/*
 * Lets the user assign input devices and keeps the choice as DirectInput instance identifiers,
 * which outlast a run, while list items carry indices into the sorted m_devices. The constructor
 * reads the identifiers, and OnInitDialog then enumerates, sorts and fills the lists, turning
 * identifiers into indices. A selection change goes the other way, from item to index to
 * identifier, and saving writes the identifiers back. Player two's list depends on player one's
 * choice, so it is rebuilt whenever that changes.
 */
#include "controllerdialog.h"

#include "inputactions.h"

#include <win32/winbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr char kSection[] = "controllers";

// The m_actions array in the header has a fixed 24 rows and FillDirectInputFormat does no bounds
// check, so a change in the action count must be matched there.
static_assert(INPUT_ACTION_COUNT == 24);
// DirectInput checks a record's dwSize, which EnumDeviceCallback sets from sizeof, so the layout
// has to keep exactly this size.
static_assert(sizeof(DIDEVICEINSTANCEA) == 580);

// The game's action format in DirectInput's record, over the caller's action rows.
void FillDirectInputFormat(DIACTIONFORMATA& format, DIACTIONA* actions)
{
    PDXWActionFormat game;
    FillActionFormat(&game);
    std::memset(&format, 0, sizeof(format));
    for (u32 i = 0; i < game.numActions; ++i)
    {
        actions[i] = {};
        actions[i].uAppData = game.actions[i].appData;
        actions[i].dwSemantic = game.actions[i].semantic;
        actions[i].dwFlags = game.actions[i].flags;
        actions[i].lptszActionName = game.actions[i].name;
    }
    format.dwSize = sizeof(DIACTIONFORMATA);
    format.dwActionSize = sizeof(DIACTIONA);
    format.dwDataSize = game.dataSize;
    format.dwNumActions = game.numActions;
    // The format only points at the caller's rows, so they must live as long as it does; m_format
    // and m_actions are members of the same dialog for that reason.
    format.rgoAction = actions;
    std::memcpy(&format.guidActionMap, game.guidActionMap, sizeof(format.guidActionMap));
    format.dwGenre = game.genre;
    format.dwBufferSize = game.bufferSize;
    format.lAxisMin = game.axisMin;
    format.lAxisMax = game.axisMax;
    std::memcpy(format.tszActionMap, game.actionMap, sizeof(format.tszActionMap));
}

} // namespace

CControllerDialog::CControllerDialog(ConfigEnvironment& environment) : m_environment(environment)
{
    LoadSettings();
    void* object = nullptr;
    // On failure m_directInput stays null: enumeration then succeeds with no devices and
    // OnConfigureDevices does nothing.
    if (SUCCEEDED(
            DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr)))
        m_directInput = static_cast<IDirectInput8A*>(object);
}

CControllerDialog::~CControllerDialog()
{
    // The device references are dropped before the DirectInput object that produced them.
    ReleaseDevices();
    if (m_directInput)
        m_directInput->Release();
}

void CControllerDialog::ReleaseDevices()
{
    for (int i = 0; i < m_deviceCount; ++i)
        m_devices[static_cast<std::size_t>(i)].device->Release();
    m_devices = {};
    m_deviceCount = 0;
}

void CControllerDialog::LoadSettings()
{
    GetPrivateProfileStructA(kSection, "playerone", &m_playerOne, sizeof(GUID), kSettingsFile);
    GetPrivateProfileStructA(kSection, "playertwo", &m_playerTwo, sizeof(GUID), kSettingsFile);
    GetPrivateProfileStructA(kSection, "paddle", &m_paddle, sizeof(GUID), kSettingsFile);
    char text[256];
    GetPrivateProfileStringA(kSection, "autocenter", "0", text, sizeof text, kSettingsFile);
    // Any positive number turns the option on: "2" gives 1, while "-1" or text without a leading
    // number gives 0.
    m_autoCenter = std::atoi(text) > 0 ? 1 : 0;
}

bool CControllerDialog::SaveSettings()
{
    // This also returns to the start folder, which the relative settings path needs. A failed
    // check does not stop the writes; their own results decide the return value.
    m_environment.CheckConfigFileWritable(false);
    bool ok = WritePrivateProfileStructA(kSection, "playerone", &m_playerOne, sizeof(GUID),
                                         kSettingsFile);
    // The write stands before `ok` in each expression, so an earlier failure does not
    // short-circuit the later keys.
    ok = WritePrivateProfileStructA(kSection, "playertwo", &m_playerTwo, sizeof(GUID),
                                    kSettingsFile) &&
         ok;
    ok = WritePrivateProfileStructA(kSection, "paddle", &m_paddle, sizeof(GUID), kSettingsFile) &&
         ok;
    ok = WritePrivateProfileStringA(kSection, "autocenter", m_autoCenter ? "1" : "0",
                                    kSettingsFile) &&
         ok;
    return ok;
}

BOOL CControllerDialog::EnumDeviceCallback(LPCDIDEVICEINSTANCEA instance,
                                           LPDIRECTINPUTDEVICE8A device, DWORD, DWORD,
                                           LPVOID reference)
{
    auto* dialog = static_cast<CControllerDialog*>(reference);
    // Each exit returns DIENUM_CONTINUE, so a device that is skipped never ends the enumeration.
    // Once eight are recorded, the rest are passed over.
    if (dialog->m_deviceCount >= kMaxDevices || !device || !instance)
        return DIENUM_CONTINUE;
    // The game's actions must be both mapped to the device and applied to it; a device that
    // refuses either step is not listed.
    if (FAILED(device->BuildActionMap(&dialog->m_format, nullptr, 0)) ||
        FAILED(device->SetActionMap(&dialog->m_format, nullptr, 0)))
        return DIENUM_CONTINUE;
    DIDEVICEINSTANCEA info{};
    info.dwSize = sizeof(info);
    if (FAILED(device->GetDeviceInfo(&info)))
        return DIENUM_CONTINUE;

    DeviceRecord& record = dialog->m_devices[static_cast<std::size_t>(dialog->m_deviceCount)];
    // Zeroing the record also supplies the terminator for names that are copied without one.
    record = {};
    const std::size_t length = ::strnlen(instance->tszInstanceName, MAX_PATH);
    std::memcpy(record.name, instance->tszInstanceName, std::min(length, kMaxNameLength));
    // The four bytes include the terminator, so a cut name takes 41 + 3 + 1 = 45 of the 48 bytes.
    if (length > kMaxNameLength)
        std::memcpy(record.name + kMaxNameLength, "...", 4);
    record.instance = info.guidInstance;
    // The low byte is the main type and the next one the subtype, so 0x0413 is stored as 0x13, a
    // keyboard.
    record.type = info.dwDevType & 0xFF;
    record.device = device;
    // The enumeration's own reference does not outlast the callback; ReleaseDevices gives this one
    // back.
    device->AddRef();
    ++dialog->m_deviceCount;
    return DIENUM_CONTINUE;
}

bool CControllerDialog::CompareDeviceEntries(const DeviceRecord& a, const DeviceRecord& b)
{
    // Keyboards first, mice last, everything else between in any order.
    auto rank = [](std::uint32_t type) {
        return type == DI8DEVTYPE_KEYBOARD ? 0 : type == DI8DEVTYPE_MOUSE ? 2 : 1;
    };
    return rank(a.type) < rank(b.type);
}

bool CControllerDialog::EnumerateDevices()
{
    FillDirectInputFormat(m_format, m_actions.data());
    if (m_directInput && FAILED(m_directInput->EnumDevicesBySemantics(
                             nullptr, &m_format, &EnumDeviceCallback, this, 0)))
        return false;
    // Sorting must come before any list is filled, because items store positions in this array.
    // Being stable, it keeps the enumeration order within a rank: mouse, pad A, keyboard, pad B
    // becomes keyboard, pad A, pad B, mouse.
    std::stable_sort(m_devices.begin(), m_devices.begin() + m_deviceCount, &CompareDeviceEntries);
    return true;
}

int CControllerDialog::FindDeviceByGuid(const GUID& guid) const
{
    for (int i = 0; i < m_deviceCount; ++i)
        if (IsEqualGUID(Device(i).instance, guid))
            return i;
    return -1;
}

int CControllerDialog::FindDeviceByType(std::uint32_t type) const
{
    for (int i = 0; i < m_deviceCount; ++i)
        if (Device(i).type == type)
            return i;
    return -1;
}

std::string CControllerDialog::ItemText(int index) const
{
    char text[64];
    std::snprintf(text, sizeof text, "[%d] %s", index, Device(index).name);
    return text;
}

GUID CControllerDialog::DeviceOfItem(const ListControl& list, int selection) const
{
    const std::intptr_t index = list.Data(selection);
    // Data gives -1 both for "None" and for an index without an item, so either ends as the zero
    // identifier.
    return index >= 0 && index < m_deviceCount ? Device(static_cast<int>(index)).instance : GUID{};
}

void CControllerDialog::FillPlayerTwoList()
{
    m_playerTwoControl.Clear();
    m_playerTwoControl.Add("None", ListControl::kNone);
    const int playerOne = FindDeviceByGuid(m_playerOne);
    // Mice and player one's device are left out, so item positions differ from device indices.
    // With keyboard 0, pad 1 and mouse 2, and the keyboard as player one, the items are "None"
    // (-1) and the pad (1).
    for (int i = 0; i < m_deviceCount; ++i)
        if (Device(i).type != DI8DEVTYPE_MOUSE && i != playerOne)
            m_playerTwoControl.Add(ItemText(i), i);
    // An absent device gives -1, which matches no item after the first, so "None" is selected.
    m_playerTwoControl.SelectByData(FindDeviceByGuid(m_playerTwo));
}

void CControllerDialog::OnInitDialog()
{
    EnumerateDevices();

    m_playerOneControl.Clear();
    for (int i = 0; i < m_deviceCount; ++i)
        if (Device(i).type != DI8DEVTYPE_MOUSE)
            m_playerOneControl.Add(ItemText(i), i);
    // The saved device comes first, then a keyboard; with neither, SelectByData falls back to the
    // first item.
    int playerOne = FindDeviceByGuid(m_playerOne);
    if (playerOne == -1)
        playerOne = FindDeviceByType(DI8DEVTYPE_KEYBOARD);
    m_playerOneControl.SelectByData(playerOne);

    FillPlayerTwoList();

    m_paddleControl.Clear();
    // Unlike the player lists, this one offers mice too, and a mouse is its default.
    for (int i = 0; i < m_deviceCount; ++i)
        m_paddleControl.Add(ItemText(i), i);
    int paddle = FindDeviceByGuid(m_paddle);
    if (paddle == -1)
        paddle = FindDeviceByType(DI8DEVTYPE_MOUSE);
    m_paddleControl.SelectByData(paddle);

    // Running the change handler stores the identifier of the device actually shown, which may be
    // a fallback, and rebuilds player two's list to match.
    OnSelchangePlayerOne(m_playerOneControl.Selection());
}

void CControllerDialog::OnSelchangePlayerOne(int selection)
{
    // An empty list keeps the identifier as it was read.
    if (selection != ListControl::kNone)
    {
        m_playerOneControl.Select(selection);
        m_playerOne = DeviceOfItem(m_playerOneControl, selection);
        // One device cannot serve both players; player one's new choice wins and player two drops
        // to "None".
        if (IsEqualGUID(m_playerTwo, m_playerOne))
            m_playerTwo = GUID{};
    }
    FillPlayerTwoList();
}

void CControllerDialog::OnSelchangePlayerTwo(int selection)
{
    if (selection == ListControl::kNone)
        return;
    m_playerTwoControl.Select(selection);
    m_playerTwo = DeviceOfItem(m_playerTwoControl, selection);
}

void CControllerDialog::OnSelchangePaddle(int selection)
{
    if (selection == ListControl::kNone)
        return;
    m_paddleControl.Select(selection);
    m_paddle = DeviceOfItem(m_paddleControl, selection);
}

void CControllerDialog::OnConfigureDevices()
{
    if (!m_directInput)
        return;
    DICONFIGUREDEVICESPARAMSA parameters{};
    parameters.dwSize = sizeof(parameters);
    parameters.dwcFormats = 1;
    // This is the format EnumerateDevices filled, so OnInitDialog has to run first.
    parameters.lprgFormats = &m_format;
    m_directInput->ConfigureDevices(nullptr, &parameters, DICD_EDIT, nullptr);
}
