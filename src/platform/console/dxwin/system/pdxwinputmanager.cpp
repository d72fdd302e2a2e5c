/*
 * Turns DirectInput action-mapped devices into button masks and axis values. Init creates the
 * DirectInput object, then SetActionMap stores the action format and enumerates the devices, and
 * the enumeration callback fills the device table. Poll drains each device's event buffer into its
 * table entry, and the query methods only read what the last Poll left there. The table and the
 * format are file-level data shared by all managers, and the constructor clears the table, so only
 * one manager should exist at a time.
 */
#include "pdxwinputmanager.h"

#include <dinput8/dinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace
{
// Action values that mark a record as axis data. Poll takes other values as button masks, so these
// four cannot serve as masks. The digital pair sets direction buttons as well as the axis value.
constexpr u32 kAxisX = 0xF0000001;
constexpr u32 kAxisY = 0xF0000002;
constexpr u32 kDigitalX = 0xFF000001;
constexpr u32 kDigitalY = 0xFF000002;

// The program's one device table.
struct DeviceTable
{
    InputDevice devices[PDXWInputManager::MAX_DEVICES];
    u32 count;
    i32 deadZone;
    DIDEVICEOBJECTDATA* data;
};
DeviceTable g_table = {};

// The action format given to SetActionMap, kept for every later DirectInput call.
DIACTIONFORMATA g_format = {};
DIACTIONA g_actions[PDXWInputManager::MAX_ACTIONS] = {};

void ClearTable()
{
    std::memset(&g_table, 0, sizeof(g_table));
}

void AxisToFloat(const InputDevice& entry, f32& out, LONG raw)
{
    // A zero limit means no usable range; the old value stays, and the division below cannot be by
    // zero.
    if (g_format.lAxisMin == 0 || g_format.lAxisMax == 0)
        return;
    // 64 bits, so that the multiplication by 800 cannot overflow.
    i64 value = raw;
    // Relative devices report small movement steps, so they are scaled up and skip the dead zone.
    // With limits of -1000 and 1000, a step of 1 gives 0.8 and a step of 2 is clipped to 1.0.
    if (entry.relativeAxes)
        value *= 800;
    else if (std::llabs(value) < g_table.deadZone)
        value = 0;
    if (value < 0)
        value = std::max<i64>(value, g_format.lAxisMin);
    else
        value = std::min<i64>(value, g_format.lAxisMax);
    // Both signs are divided by the upper limit, so the result reaches -1 only when the two limits
    // are symmetric.
    out = static_cast<f32>(value) / static_cast<f32>(g_format.lAxisMax);
}
} // namespace

PDXWInputManager::PDXWInputManager()
{
    ClearTable();
}

PDXWInputManager::~PDXWInputManager()
{
    for (InputDevice& entry : g_table.devices)
    {
        if (entry.device)
        {
            // A device is given up before its reference is dropped, and the devices go before the
            // DirectInput object that made them.
            entry.device->Unacquire();
            entry.device->Release();
        }
        entry.device = nullptr;
    }
    g_table.count = 0;
    if (m_directInput)
        m_directInput->Release();
    m_directInput = nullptr;
    delete[] g_table.data;
    g_table.data = nullptr;
}

bool PDXWInputManager::Init(u32, void* instance, void* window)
{
    m_instance = instance;
    m_window = window;
    void* object = nullptr;
    const HRESULT hr = DirectInput8Create(static_cast<HINSTANCE>(instance), DIRECTINPUT_VERSION,
                                          IID_IDirectInput8A, &object, nullptr);
    m_directInput = SUCCEEDED(hr) ? static_cast<IDirectInput8A*>(object) : nullptr;
    return m_directInput != nullptr;
}

int PDXWInputManager::EnumDeviceCallback(const DIDEVICEINSTANCEA* instance,
                                         IDirectInputDevice8A* device, u32, u32, void*)
{
    if (g_table.count >= MAX_DEVICES)
        return DIENUM_STOP;
    if (!device || !instance)
        return DIENUM_CONTINUE;
    // Compares interface pointers, so this relies on an enumeration handing back the same pointer
    // for a known device.
    for (u32 i = 0; i < g_table.count; ++i)
    {
        if (g_table.devices[i].device == device)
            return DIENUM_CONTINUE; // already in the table (a later enumeration)
    }
    DIDEVICEINSTANCEA info = {};
    info.dwSize = sizeof(info);
    // BuildActionMap matches the actions to the device's controls and SetActionMap applies the
    // result. A device that fails either step is passed over before the table is touched.
    if (FAILED(device->BuildActionMap(&g_format, nullptr, 0)) ||
        FAILED(device->SetActionMap(&g_format, nullptr, 0)) || FAILED(device->GetDeviceInfo(&info)))
        return DIENUM_CONTINUE;

    InputDevice& entry = g_table.devices[g_table.count];
    std::memset(&entry, 0, sizeof(entry));
    entry.device = device;
    entry.type = info.dwDevType & 0xFF;
    std::memcpy(entry.instance, &instance->guidInstance, 16);
    // The table keeps the device beyond this callback; the destructor's Release pairs with this
    // reference.
    device->AddRef();
    const std::size_t length = ::strnlen(instance->tszInstanceName, MAX_PATH);
    // At most 59 characters are copied. A longer name gets "..." with its terminator, 63 bytes in
    // all; a shorter one is ended by the zeros from the memset.
    std::memcpy(entry.name, instance->tszInstanceName, std::min<std::size_t>(length, 59));
    if (length > 59)
        std::memcpy(entry.name + 59, "...", 4);

    DIPROPDWORD mode = {};
    mode.diph.dwSize = sizeof(mode);
    mode.diph.dwHeaderSize = sizeof(mode.diph);
    mode.diph.dwHow = DIPH_DEVICE;
    if (SUCCEEDED(device->GetProperty(DIPROP_AXISMODE, &mode.diph)))
        entry.relativeAxes = mode.dwData == DIPROPAXISMODE_REL;

    for (DWORD offset : {0u, 4u})
    {
        DIPROPDWORD zone = {};
        zone.diph.dwSize = sizeof(zone);
        zone.diph.dwHeaderSize = sizeof(zone.diph);
        zone.diph.dwObj = offset;
        zone.diph.dwHow = DIPH_BYOFFSET;
        zone.dwData = static_cast<DWORD>(g_table.deadZone);
        // The result is ignored, so a device that refuses the property still joins the table.
        device->SetProperty(DIPROP_DEADZONE, &zone.diph);
    }
    ++g_table.count;
    return DIENUM_CONTINUE;
}

void PDXWInputManager::PrepareDevice(u32 index)
{
    IDirectInputDevice8A* device = g_table.devices[index].device;
    // Must come before Acquire, because DirectInput refuses to change the level of an acquired
    // device. Foreground access is lost with the focus, which is why Poll acquires again each
    // time.
    device->SetCooperativeLevel(static_cast<HWND>(m_window),
                                DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY);
    if (SUCCEEDED(device->Acquire()))
    {
        // A null buffer with a count of INFINITE discards all the waiting events, so input from
        // before this point is not reported.
        DWORD flush = INFINITE;
        device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &flush, 0);
    }
    DIDEVICEINSTANCEA info = {};
    info.dwSize = sizeof(info);
    device->GetDeviceInfo(&info);
}

bool PDXWInputManager::SetActionMap(const PDXWActionFormat& format)
{
    // The event buffer doubles as the mark that a map is set, so a second call is refused. Init
    // must have succeeded first.
    if (g_table.data || !m_directInput)
        return false;
    // Checked before anything is stored, so a rejected format leaves the current state alone. The
    // buffer size counts records, not bytes.
    if (format.numActions > MAX_ACTIONS || (format.numActions && !format.actions) ||
        format.bufferSize == 0 || format.bufferSize > 4096)
        return false;

    std::memset(&g_format, 0, sizeof(g_format));
    std::memset(g_actions, 0, sizeof(g_actions));
    for (u32 i = 0; i < format.numActions; ++i)
    {
        g_actions[i].uAppData = format.actions[i].appData;
        g_actions[i].dwSemantic = format.actions[i].semantic;
        g_actions[i].dwFlags = format.actions[i].flags;
        // Only the pointer is kept. The text must stay valid as long as the manager polls, because
        // a later enumeration uses it again.
        g_actions[i].lptszActionName = format.actions[i].name;
    }
    g_format.dwSize = sizeof(DIACTIONFORMATA);
    g_format.dwActionSize = sizeof(DIACTIONA);
    g_format.dwDataSize = format.dataSize;
    g_format.dwNumActions = format.numActions;
    g_format.rgoAction = g_actions;
    std::memcpy(&g_format.guidActionMap, format.guidActionMap, 16);
    g_format.dwGenre = format.genre;
    g_format.dwBufferSize = format.bufferSize;
    g_format.lAxisMin = format.axisMin;
    g_format.lAxisMax = format.axisMax;
    std::memcpy(g_format.tszActionMap, format.actionMap, sizeof(g_format.tszActionMap));
    // A name that fills the whole array would otherwise have no terminator.
    g_format.tszActionMap[MAX_PATH - 1] = '\0';

    g_table.data = new (std::nothrow) DIDEVICEOBJECTDATA[g_format.dwBufferSize];
    if (!g_table.data)
        return false;
    // Set before the enumeration, because the callback hands it to each device. An upper limit of
    // 1000 gives 300.
    g_table.deadZone = static_cast<i32>(0.3 * g_format.lAxisMax);

    if (FAILED(m_directInput->EnumDevicesBySemantics(nullptr, &g_format, &EnumDeviceCallback,
                                                     nullptr, 0)))
        return false;
    m_deviceGeneration = compat::input::DeviceGeneration();

    m_keyboardPlaced = -1;
    m_mousePlaced = -1;
    for (u32 i = 0; i < g_table.count; ++i)
    {
        PrepareDevice(i);
        const u32 type = g_table.devices[i].type;
        // Moves a keyboard to slot 0 and a mouse to slot 1: pad, mouse, keyboard becomes keyboard,
        // mouse, pad. The placed marks stop a later device of the same type from pushing out one
        // that was swapped in.
        if (type == DI8DEVTYPE_KEYBOARD && i != 0 && m_keyboardPlaced != 0)
        {
            std::swap(g_table.devices[i], g_table.devices[0]);
            m_keyboardPlaced = 0;
        }
        else if (type == DI8DEVTYPE_MOUSE && i != 1 && m_mousePlaced != 1 && g_table.count > 1)
        {
            // Only when a second slot exists: a lone mouse stays in slot 0.
            std::swap(g_table.devices[i], g_table.devices[1]);
            m_mousePlaced = 1;
        }
    }
    return true;
}

void PDXWInputManager::EnumerateNewDevices()
{
    const u32 before = g_table.count;
    if (FAILED(m_directInput->EnumDevicesBySemantics(nullptr, &g_format, &EnumDeviceCallback,
                                                     nullptr, 0)))
        return;
    // Only the entries added by this enumeration are prepared. No slots are swapped here, so the
    // indexes of the known devices do not change.
    for (u32 i = before; i < g_table.count; ++i)
        PrepareDevice(i);
}

void PDXWInputManager::Poll()
{
    if (g_table.data && m_directInput && compat::input::DeviceGeneration() != m_deviceGeneration)
    {
        // A controller was plugged in or came back: new ones join at the end of the table.
        EnumerateNewDevices();
        // Stored even when the enumeration failed, so it is not repeated on every poll but waits
        // for the next change.
        m_deviceGeneration = compat::input::DeviceGeneration();
    }
    for (u32 i = 0; i < g_table.count; ++i)
    {
        InputDevice& entry = g_table.devices[i];
        // A relative axis sends records only while it moves, so without a reset the last movement
        // would go on. Absolute axes keep their last value.
        if (entry.relativeAxes)
            entry.x = entry.y = 0.0f;
        // Goes in as the buffer's capacity and comes back as the number of records read, so it is
        // set anew for each device.
        DWORD count = g_format.dwBufferSize;
        // Regains a device lost with the focus. For one already acquired, DirectInput answers a
        // success code, so the chain goes on.
        HRESULT hr = entry.device->Acquire();
        if (SUCCEEDED(hr))
            hr = entry.device->Poll();
        if (SUCCEEDED(hr))
            hr = entry.device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), g_table.data, &count, 0);
        // An overflow is a success code and needs its own test. Lost records may include releases,
        // so the state is cleared to keep a button from sticking; the other devices are still
        // read.
        if (FAILED(hr) || hr == DI_BUFFEROVERFLOW)
        {
            entry.held = entry.pressed = 0;
            entry.x = entry.y = 0.0f;
            continue;
        }
        // Every press in the buffer counts, also one released again before this poll: a slow
        // frame must not lose a short tap.
        u32 downs = 0;
        for (DWORD r = 0; r < count; ++r)
        {
            const u32 app = static_cast<u32>(g_table.data[r].uAppData);
            const LONG v = static_cast<LONG>(g_table.data[r].dwData);
            if (app == kAxisX)
            {
                AxisToFloat(entry, entry.x, v);
            }
            else if (app == kAxisY)
            {
                AxisToFloat(entry, entry.y, v);
            }
            else if (app == kDigitalX || app == kDigitalY)
            {
                const u32 high = app == kDigitalX ? m_rightMask : m_downMask;
                const u32 low = app == kDigitalX ? m_leftMask : m_upMask;
                // With a dead zone of 300, a value of 500 holds the right or down mask, and
                // exactly 300 still counts as centred.
                if (v > g_table.deadZone)
                {
                    // Only bits not yet held count as presses, so values of 500 and then 700 give
                    // one press.
                    downs |= high & ~entry.held;
                    entry.held |= high;
                }
                else if (v < -g_table.deadZone)
                {
                    downs |= low & ~entry.held;
                    entry.held |= low;
                }
                else
                    entry.held &= ~(high | low);
                AxisToFloat(entry, app == kDigitalX ? entry.x : entry.y, v);
            }
            else if (g_table.data[r].dwData & 0x80)
            {
                downs |= app & ~entry.held;
                entry.held |= app;
            }
            else
            {
                entry.held &= ~app;
            }
        }
        // Replaced on each poll, so a press is reported until the next poll only, while held
        // carries over.
        entry.pressed = downs;
    }
}

bool PDXWInputManager::IsValidDevice(i32 index)
{
    return index >= 0 && static_cast<u32>(index) < g_table.count;
}

u32 PDXWInputManager::GetButtons(i32 device)
{
    return IsValidDevice(device) ? g_table.devices[device].held : 0;
}

u32 PDXWInputManager::GetPressed(i32 device)
{
    return IsValidDevice(device) ? g_table.devices[device].pressed : 0;
}

bool PDXWInputManager::IsButtonDown(i32 device, u32 mask)
{
    // One matching bit of the mask is enough; the buttons need not all be down.
    return IsValidDevice(device) && (g_table.devices[device].held & mask) != 0;
}

bool PDXWInputManager::WasButtonPressed(i32 device, u32 mask)
{
    return IsValidDevice(device) && (g_table.devices[device].pressed & mask) != 0;
}

f32 PDXWInputManager::GetAxisX(i32 device, i32)
{
    return IsValidDevice(device) ? g_table.devices[device].x : 0.0f;
}

f32 PDXWInputManager::GetAxisY(i32 device, i32)
{
    return IsValidDevice(device) ? g_table.devices[device].y : 0.0f;
}

i32 PDXWInputManager::FindDeviceByType(u32 type) const
{
    // With several devices of one type, the lowest slot wins.
    for (u32 i = 0; i < g_table.count; ++i)
    {
        if (g_table.devices[i].type == type)
            return static_cast<i32>(i);
    }
    return -1;
}

i32 PDXWInputManager::FindDeviceByGuid(const u8 guid[16]) const
{
    for (u32 i = 0; i < g_table.count; ++i)
    {
        // This is the instance GUID, which tells two devices of the same model apart.
        if (std::memcmp(g_table.devices[i].instance, guid, 16) == 0)
            return static_cast<i32>(i);
    }
    return -1;
}

const InputDevice* PDXWInputManager::GetDevice(i32 index) const
{
    // Points into the live table, so later polls change what the caller sees.
    return index >= 0 && static_cast<u32>(index) < g_table.count ? &g_table.devices[index]
                                                                 : nullptr;
}

u32 PDXWInputManager::GetDeviceCount() const
{
    return g_table.count;
}

i32 PDXWInputManager::GetDeadZone() const
{
    // In raw axis units, and 0 until SetActionMap has set it.
    return g_table.deadZone;
}
