// DirectInput 8 objects over the device hub: action maps from semantics to SDL keys, mouse
// axes and buttons and pad axes and buttons, and per-device buffers of object data.
#include <dinput8/dinput.h>

#include "inputdevices.h"

#include <win32/refcounted.h>
#include <win32/sdlwindow.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

// The three property ids differ only in their first field. GetProperty and SetProperty compare
// them by value with IsEqualGUID, so a copy of an id works as well as the constant itself.
const GUID DIPROP_BUFFERSIZE = {0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID DIPROP_AXISMODE = {0x00000002, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID DIPROP_DEADZONE = {0x00000005, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IDirectInput8A = {
    0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysKeyboard = {
    0x424B5851, 0x0044, 0x0100, {0x8E, 0x2C, 0x4A, 0x1F, 0x93, 0x60, 0x0D, 0x13}};
const GUID GUID_SysMouse = {
    0x534D5851, 0x0045, 0x0100, {0x8E, 0x2C, 0x4A, 0x1F, 0x93, 0x60, 0x0D, 0x12}};

namespace
{
using compat::input::DeviceDesc;
using compat::input::DeviceHub;
using compat::input::Kind;

SDL_Scancode ScancodeOfDik(DWORD dik)
{
    // Built once, on the first call, and only read after that. A code that is not in it comes back
    // as SDL_SCANCODE_UNKNOWN, which BindSemantic takes as no binding.
    static const std::map<DWORD, SDL_Scancode> table = []
    {
        std::map<DWORD, SDL_Scancode> t;
        const SDL_Scancode digits[10] = {
            SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5,
            SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9, SDL_SCANCODE_0};
        // Zero stands last, after 9, as on the keyboard: i = 0 gives 0x02 for the 1 key and i = 9
        // gives 0x0B for the 0 key.
        for (DWORD i = 0; i < 10; ++i)
            t[0x02 + i] = digits[i];
        // DirectInput numbers letters by their place on the keyboard and SDL by the alphabet, so
        // each row is spelled out. W is row 0, i = 1: code 0x11 maps to SDL_SCANCODE_A + 22.
        const char* rows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const DWORD starts[3] = {0x10, 0x1E, 0x2C};
        for (int r = 0; r < 3; ++r)
        {
            for (DWORD i = 0; rows[r][i]; ++i)
                t[starts[r] + i] = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (rows[r][i] - 'A'));
        }
        // F1 to F10 run from 0x3B to 0x44. F11 and F12 do not follow on from them and so stand in
        // the table below.
        for (DWORD i = 0; i < 10; ++i)
            t[0x3B + i] = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i);
        // Several keys share a number with a twin apart from the bit 0x80: Return is 0x1C and
        // keypad Enter 0x9C, keypad 8 is 0x48 and the up arrow 0xC8. Dropping that bit would merge
        // them.
        const std::pair<DWORD, SDL_Scancode> others[] = {
            {0x01, SDL_SCANCODE_ESCAPE},       {0x0C, SDL_SCANCODE_MINUS},
            {0x0D, SDL_SCANCODE_EQUALS},       {0x0E, SDL_SCANCODE_BACKSPACE},
            {0x0F, SDL_SCANCODE_TAB},          {0x1A, SDL_SCANCODE_LEFTBRACKET},
            {0x1B, SDL_SCANCODE_RIGHTBRACKET}, {0x1C, SDL_SCANCODE_RETURN},
            {0x1D, SDL_SCANCODE_LCTRL},        {0x27, SDL_SCANCODE_SEMICOLON},
            {0x28, SDL_SCANCODE_APOSTROPHE},   {0x29, SDL_SCANCODE_GRAVE},
            {0x2A, SDL_SCANCODE_LSHIFT},       {0x2B, SDL_SCANCODE_BACKSLASH},
            {0x33, SDL_SCANCODE_COMMA},        {0x34, SDL_SCANCODE_PERIOD},
            {0x35, SDL_SCANCODE_SLASH},        {0x36, SDL_SCANCODE_RSHIFT},
            {0x37, SDL_SCANCODE_KP_MULTIPLY},  {0x38, SDL_SCANCODE_LALT},
            {0x39, SDL_SCANCODE_SPACE},        {0x3A, SDL_SCANCODE_CAPSLOCK},
            {0x45, SDL_SCANCODE_NUMLOCKCLEAR}, {0x46, SDL_SCANCODE_SCROLLLOCK},
            {0x47, SDL_SCANCODE_KP_7},         {0x48, SDL_SCANCODE_KP_8},
            {0x49, SDL_SCANCODE_KP_9},         {0x4A, SDL_SCANCODE_KP_MINUS},
            {0x4B, SDL_SCANCODE_KP_4},         {0x4C, SDL_SCANCODE_KP_5},
            {0x4D, SDL_SCANCODE_KP_6},         {0x4E, SDL_SCANCODE_KP_PLUS},
            {0x4F, SDL_SCANCODE_KP_1},         {0x50, SDL_SCANCODE_KP_2},
            {0x51, SDL_SCANCODE_KP_3},         {0x52, SDL_SCANCODE_KP_0},
            {0x53, SDL_SCANCODE_KP_PERIOD},    {0x57, SDL_SCANCODE_F11},
            {0x58, SDL_SCANCODE_F12},          {0x9C, SDL_SCANCODE_KP_ENTER},
            {0x9D, SDL_SCANCODE_RCTRL},        {0xB5, SDL_SCANCODE_KP_DIVIDE},
            {0xB7, SDL_SCANCODE_PRINTSCREEN},  {0xB8, SDL_SCANCODE_RALT},
            {0xC5, SDL_SCANCODE_PAUSE},        {0xC7, SDL_SCANCODE_HOME},
            {0xC8, SDL_SCANCODE_UP},           {0xC9, SDL_SCANCODE_PAGEUP},
            {0xCB, SDL_SCANCODE_LEFT},         {0xCD, SDL_SCANCODE_RIGHT},
            {0xCF, SDL_SCANCODE_END},          {0xD0, SDL_SCANCODE_DOWN},
            {0xD1, SDL_SCANCODE_PAGEDOWN},     {0xD2, SDL_SCANCODE_INSERT},
            {0xD3, SDL_SCANCODE_DELETE},       {0xDB, SDL_SCANCODE_LGUI},
            {0xDC, SDL_SCANCODE_RGUI},         {0xDD, SDL_SCANCODE_APPLICATION},
        };
        for (const auto& [key, code] : others)
            t[key] = code;
        return t;
    }();
    const auto it = table.find(dik);
    return it == table.end() ? SDL_SCANCODE_UNKNOWN : it->second;
}

// BuildActionMap puts the numeric value of these into the high word of dwObjID, so changing their
// order changes the object ids that callers receive.
enum class Object
{
    Key,
    MouseX,
    MouseY,
    MouseWheel,
    MouseButton,
    PadAxis,
    PadButton,
};

// Ties one action of a format to one object of a device. Several actions may name the same object,
// and Emit then makes a record for each of them.
struct Binding
{
    Object object;
    // What it counts depends on the object: an SDL scancode for a key, a number from 0 for buttons
    // and pad axes, and 0 for the mouse axes and wheel.
    int index;
    DWORD action; // index of the action in the format
    // Not interpreted here; it goes back to the caller in every record made for this action.
    UINT_PTR appData;
};

// The sizes must match exactly, so a structure of another layout is refused before its fields are
// used. A format with no actions passes, and simply binds nothing.
bool ValidFormat(const DIACTIONFORMATA* f)
{
    return f && f->dwSize == sizeof(DIACTIONFORMATA) && f->dwActionSize == sizeof(DIACTIONA) &&
           f->rgoAction && f->dwNumActions <= 1024;
}

// Where a semantic lands on a device of this kind; false when it does not.
bool BindSemantic(Kind kind, DWORD semantic, Object& object, int& index)
{
    switch (kind)
    {
    case Kind::Keyboard:
        // The low byte is the key code and the rest must equal the keyboard base: base plus 0x1E
        // gives the A key. A code without an SDL key counts as not bound.
        if ((semantic & 0xFFFFFF00u) != DIKEYBOARD_BASE)
            return false;
        index = ScancodeOfDik(semantic & 0xFF);
        object = Object::Key;
        return index != SDL_SCANCODE_UNKNOWN;
    case Kind::Mouse:
        if (semantic == DIMOUSE_XAXIS || semantic == DIMOUSE_YAXIS || semantic == DIMOUSE_WHEEL)
        {
            object = semantic == DIMOUSE_XAXIS   ? Object::MouseX
                     : semantic == DIMOUSE_YAXIS ? Object::MouseY
                                                 : Object::MouseWheel;
            index = 0;
            return true;
        }
        if (semantic >= DIMOUSE_BUTTON0 && semantic < DIMOUSE_BUTTON0 + 8)
        {
            object = Object::MouseButton;
            index = static_cast<int>(semantic - DIMOUSE_BUTTON0);
            return true;
        }
        return false;
    case Kind::Gamepad:
    case Kind::Joystick:
        if (semantic == DIAXIS_ANY_X_1 || semantic == DIAXIS_ANY_Y_1 ||
            semantic == DIAXIS_ANY_X_2 || semantic == DIAXIS_ANY_Y_2)
        {
            object = Object::PadAxis;
            // For a gamepad these are SDL's controller axis numbers: left x, left y, right x,
            // right y. For a plain joystick they are the raw axis numbers, whatever the stick uses
            // them for.
            index = semantic == DIAXIS_ANY_X_1   ? 0
                    : semantic == DIAXIS_ANY_Y_1 ? 1
                    : semantic == DIAXIS_ANY_X_2 ? 2
                                                 : 3;
            return true;
        }
        if ((semantic & 0xFFFFFF00u) == DIBUTTON_ANY_BASE)
        {
            object = Object::PadButton;
            // The low byte is taken as the button number without asking the device, so a button
            // that the pad lacks still binds and just gives no events.
            index = static_cast<int>(semantic & 0xFF);
            return true;
        }
        return false;
    }
    return false;
}

std::vector<Binding> BindFormat(Kind kind, const DIACTIONFORMATA& f)
{
    std::vector<Binding> out;
    for (DWORD i = 0; i < f.dwNumActions; ++i)
    {
        Binding b{};
        if (BindSemantic(kind, f.rgoAction[i].dwSemantic, b.object, b.index))
        {
            // The position in the whole format, not among the bindings: if only the third action
            // fits this device, the single binding carries action 2.
            b.action = i;
            b.appData = f.rgoAction[i].uAppData;
            out.push_back(b);
        }
    }
    return out;
}

GUID GuidOf(const DeviceDesc& d)
{
    GUID g;
    static_assert(sizeof(GUID) == 16);
    // A plain byte copy, so on a little-endian machine the leading bytes 51 58 4B 42 of the hub's
    // keyboard id read back as 0x424B5851, and the result equals GUID_SysKeyboard.
    std::memcpy(&g, d.id, 16);
    return g;
}

void FillInstance(const DeviceDesc& d, DIDEVICEINSTANCEA& info)
{
    // The caller's dwSize is saved because the memset below wipes it along with everything else.
    const DWORD size = info.dwSize;
    std::memset(&info, 0, sizeof(info));
    info.dwSize = size;
    info.guidInstance = GuidOf(d);
    info.guidProduct = info.guidInstance;
    info.dwDevType = compat::input::TypeOf(d.kind);
    // strncpy adds no terminator when it cuts a long name. Copying at most MAX_PATH - 1 characters
    // leaves the last zero of the memset in place to end the string.
    std::strncpy(info.tszInstanceName, d.name.c_str(), MAX_PATH - 1);
    std::strncpy(info.tszProductName, d.name.c_str(), MAX_PATH - 1);
}

// SetActionMap must come before Acquire, and events are buffered only while the device is
// acquired. They arrive through OnDeviceEvent with the hub's lock held, so a method here must not
// call the hub while it holds m_lock: two threads taking the locks in opposite order could block
// each other for good.
class Device final : public compat::RefCounted<IDirectInputDevice8A>,
                     public compat::input::DeviceSink
{
public:
    Device(std::size_t hubIndex, Kind kind) : m_hubIndex(hubIndex), m_kind(kind)
    {
        // Events can arrive from this point on, which is why it stands in the body, after all
        // members are set. They are dropped until Acquire.
        DeviceHub::Get().Attach(m_hubIndex, this);
    }

    HRESULT Acquire() override
    {
        DeviceDesc desc;
        if (!DeviceHub::Get().Describe(m_hubIndex, desc) || !desc.attached)
            return DIERR_UNPLUGGED;
        DWORD cooperative;
        std::uint32_t window;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            cooperative = m_cooperative;
            window = m_window;
        }
        // Asked without this device's lock: the event watch takes the hub's lock, then ours.
        const bool focused = !(cooperative & DISCL_FOREGROUND) || window == 0 ||
                             DeviceHub::Get().WindowHasFocus(window);
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_mapped)
            return DIERR_INVALIDPARAM;
        // Tested before the focus, so a second Acquire on an acquired device gives S_FALSE
        // whatever the window's state.
        if (m_acquired)
            return S_FALSE;
        if (!focused)
            return DIERR_OTHERAPPHASPRIO;
        m_acquired = true;
        m_buffer.clear();
        // Unacquire and OnDeviceLost leave this flag as it is. Without the reset, the first
        // GetDeviceData after a new Acquire could report an overflow from the time before.
        m_overflow = false;
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_acquired)
            return DI_NOEFFECT;
        m_acquired = false;
        m_buffer.clear();
        return DI_OK;
    }

    HRESULT Poll() override
    {
        // Lets the hub open pads plugged in since the last call. The device itself needs no
        // polling, as its events come through the watch, hence DI_NOEFFECT on success.
        DeviceHub::Get().Service();
        std::lock_guard<std::mutex> guard(m_lock);
        return m_acquired ? DI_NOEFFECT : DIERR_NOTACQUIRED;
    }

    HRESULT GetDeviceData(DWORD objectDataSize, LPDIDEVICEOBJECTDATA data, LPDWORD inOut,
                          DWORD flags) override
    {
        if (objectDataSize != sizeof(DIDEVICEOBJECTDATA) || !inOut || flags != 0)
            return DIERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        const bool overflow = m_overflow;
        m_overflow = false;
        // With 5 records waiting and *inOut at 3, the oldest 3 are taken and 2 stay for the next
        // call. *inOut then says how many were taken.
        const std::size_t take = std::min<std::size_t>(*inOut, m_buffer.size());
        if (data)
            std::copy(m_buffer.begin(), m_buffer.begin() + static_cast<long>(take), data);
        // Records are removed even when data is null, so a null pointer with a large count empties
        // the buffer and returns how many records it held.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(take));
        *inOut = static_cast<DWORD>(take);
        // An overflow is reported once, by the first call after it, and that call still hands over
        // its records.
        return overflow ? DI_BUFFEROVERFLOW : DI_OK;
    }

    HRESULT GetDeviceInfo(LPDIDEVICEINSTANCEA info) override
    {
        if (!info || info->dwSize != sizeof(DIDEVICEINSTANCEA))
            return DIERR_INVALIDPARAM;
        DeviceDesc desc;
        if (!DeviceHub::Get().Describe(m_hubIndex, desc))
            return DIERR_UNPLUGGED;
        FillInstance(desc, *info);
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        const bool foreground = (flags & DISCL_FOREGROUND) != 0;
        // Exactly one flag of each pair must be given. With both set the test compares true with
        // true, with neither false with false, and either way the call is refused.
        if (exclusive == ((flags & DISCL_NONEXCLUSIVE) != 0) ||
            foreground == ((flags & DISCL_BACKGROUND) != 0))
            return DIERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(m_lock);
        m_cooperative = flags;
        // Zero means that there is no window to test, and Acquire then skips its focus check even
        // for a foreground device.
        m_window = window ? WindowIdOf(window) : 0;
        return DI_OK;
    }

    // Writes the proposed bindings into the caller's format and leaves the device as it was.
    // SetActionMap does not read them back; it works the bindings out again from the semantics.
    HRESULT BuildActionMap(LPDIACTIONFORMATA format, LPCSTR, DWORD) override
    {
        if (!ValidFormat(format))
            return DIERR_INVALIDPARAM;
        DeviceDesc desc;
        if (!DeviceHub::Get().Describe(m_hubIndex, desc))
            return DIERR_UNPLUGGED;
        const auto bindings = BindFormat(m_kind, *format);
        // Actions that do not fit this device are left untouched, so one format can be passed to
        // several devices in turn and each fills in its own.
        for (const Binding& b : bindings)
        {
            DIACTIONA& a = format->rgoAction[b.action];
            a.guidInstance = GuidOf(desc);
            // The object goes in the high word and the index in the low word: mouse button 1 has
            // object 4 and becomes 0x00040001.
            a.dwObjID = (static_cast<DWORD>(b.object) << 16) | static_cast<DWORD>(b.index);
            a.dwHow = DIAH_DEFAULT;
        }
        return bindings.empty() ? DI_NOEFFECT : DI_OK;
    }

    HRESULT SetActionMap(LPDIACTIONFORMATA format, LPCSTR, DWORD) override
    {
        // The axis range is checked for every kind of device, so a format meant for a keyboard or
        // mouse also needs lAxisMin below lAxisMax.
        if (!ValidFormat(format) || format->lAxisMin >= format->lAxisMax)
            return DIERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(m_lock);
        m_bindings = BindFormat(m_kind, *format);
        // Replaced together with the bindings under one lock, with an entry for every action, so
        // that m_deadZones[b.action] is in range. Dead zones set earlier are lost and must be set
        // again after each SetActionMap.
        m_deadZones.assign(format->dwNumActions, 0);
        // A size of 0 in the format keeps the size already set, for example through
        // DIPROP_BUFFERSIZE.
        if (format->dwBufferSize)
            m_bufferSize = std::min<DWORD>(format->dwBufferSize, 65536);
        m_axisMin = format->lAxisMin;
        m_axisMax = format->lAxisMax;
        m_mapped = true;
        return DI_OK;
    }

    HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) override
    {
        if (!header || header->dwSize != sizeof(DIPROPDWORD) ||
            header->dwHeaderSize != sizeof(DIPROPHEADER))
            return DIERR_INVALIDPARAM;
        auto* value = reinterpret_cast<DIPROPDWORD*>(header);
        std::lock_guard<std::mutex> guard(m_lock);
        if (IsEqualGUID(property, DIPROP_AXISMODE) && header->dwHow == DIPH_DEVICE)
        {
            // Mouse events carry movement since the last event, while pad axes report a position.
            value->dwData = m_kind == Kind::Mouse ? DIPROPAXISMODE_REL : DIPROPAXISMODE_ABS;
            return DI_OK;
        }
        if (IsEqualGUID(property, DIPROP_BUFFERSIZE) && header->dwHow == DIPH_DEVICE)
        {
            value->dwData = m_bufferSize;
            return DI_OK;
        }
        return DIERR_UNSUPPORTED;
    }

    HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) override
    {
        if (!header || header->dwSize != sizeof(DIPROPDWORD) ||
            header->dwHeaderSize != sizeof(DIPROPHEADER))
            return DIERR_INVALIDPARAM;
        const DWORD data = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        std::lock_guard<std::mutex> guard(m_lock);
        if (IsEqualGUID(property, DIPROP_BUFFERSIZE) && header->dwHow == DIPH_DEVICE)
        {
            m_bufferSize = std::min<DWORD>(data, 65536);
            return DI_OK;
        }
        if (IsEqualGUID(property, DIPROP_DEADZONE) && header->dwHow == DIPH_BYOFFSET)
        {
            if (data > 10000)
                return DIERR_INVALIDPARAM;
            // Action-mapped data: offset n x 4 is action n.
            const DWORD action = header->dwObj / 4;
            // The search is also the bounds check: an action that is out of range, or not bound to
            // a pad axis, is never used as an index. A device without an action map has no
            // bindings and so gets DIERR_OBJECTNOTFOUND.
            for (const Binding& b : m_bindings)
            {
                if (b.action == action && b.object == Object::PadAxis)
                {
                    m_deadZones[action] = data;
                    return DI_OK;
                }
            }
            return DIERR_OBJECTNOTFOUND;
        }
        return DIERR_UNSUPPORTED;
    }

    void OnDeviceEvent(const SDL_Event& e) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_acquired)
            return;
        switch (e.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The bit 0x80 means pressed and 0 released, here and for the buttons below. The
            // scancode is the same number that BindSemantic stored as the index.
            Emit(Object::Key, e.key.keysym.scancode, e.type == SDL_KEYDOWN ? 0x80 : 0,
                 e.key.timestamp);
            break;
        case SDL_MOUSEMOTION:
            // A direction without movement gives no record. The cast keeps the sign bits: -3 is
            // stored as 0xFFFFFFFD, and the caller gets -3 by reading it as a signed number.
            if (e.motion.xrel)
                Emit(Object::MouseX, 0, static_cast<DWORD>(e.motion.xrel), e.motion.timestamp);
            if (e.motion.yrel)
                Emit(Object::MouseY, 0, static_cast<DWORD>(e.motion.yrel), e.motion.timestamp);
            break;
        case SDL_MOUSEWHEEL:
            // One wheel step counts as 120, the Windows unit: y = 2 gives 240 and y = -1 gives
            // -120.
            if (e.wheel.y)
                Emit(Object::MouseWheel, 0, static_cast<DWORD>(e.wheel.y * 120), e.wheel.timestamp);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            // DirectInput numbers left, right, middle; SDL left, middle, right.
            static const int order[] = {-1, 0, 2, 1, 3, 4};
            // SDL's right button 3 becomes 1 and its middle button 2 becomes 2. Above the table
            // the number just drops by one, so 6 becomes 5, and the unused SDL number 0 gives -1
            // and is skipped.
            const int button = e.button.button < 6 ? order[e.button.button] : e.button.button - 1;
            if (button >= 0)
                Emit(Object::MouseButton, button, e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0,
                     e.button.timestamp);
            break;
        }
        // The hub passes joystick events on for plain joysticks and controller events for
        // gamepads, so one movement does not arrive through both cases.
        case SDL_JOYAXISMOTION:
            EmitAxis(e.jaxis.axis, e.jaxis.value, e.jaxis.timestamp);
            break;
        case SDL_CONTROLLERAXISMOTION:
            EmitAxis(e.caxis.axis, e.caxis.value, e.caxis.timestamp);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            Emit(Object::PadButton, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN ? 0x80 : 0,
                 e.jbutton.timestamp);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Emit(Object::PadButton, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN ? 0x80 : 0,
                 e.cbutton.timestamp);
            break;
        default:
            break;
        }
    }

    void OnDeviceLost() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_acquired = false;
        m_buffer.clear();
    }

private:
    ~Device() override { DeviceHub::Get().Detach(m_hubIndex, this); }

    static std::uint32_t WindowIdOf(HWND window);

    // Adds a record for each action bound to the object. The default action means all of them;
    // EmitAxis names a single one, because the value depends on that action's dead zone. The
    // caller must hold m_lock.
    void Emit(Object object, int index, DWORD data, Uint32 time, DWORD action = 0xFFFFFFFF)
    {
        for (const Binding& b : m_bindings)
        {
            if (b.object != object || b.index != index ||
                (action != 0xFFFFFFFF && b.action != action))
                continue;
            if (m_buffer.size() >= m_bufferSize)
            {
                // When the buffer is full the old records stay and the new one is dropped. It uses
                // up no sequence number, so the flag is the only sign of the loss.
                m_overflow = true;
                continue;
            }
            DIDEVICEOBJECTDATA d{};
            // The same numbering that SetProperty reads: action 2 has offset 8.
            d.dwOfs = b.action * 4;
            d.dwData = data;
            d.dwTimeStamp = time;
            d.dwSequence = ++m_sequence;
            d.uAppData = b.appData;
            m_buffer.push_back(d);
        }
    }

    void EmitAxis(int axis, int raw, Uint32 time)
    {
        for (const Binding& b : m_bindings)
        {
            if (b.object != Object::PadAxis || b.index != axis)
                continue;
            // Widened to double before adding or subtracting, since a range across all of LONG
            // would overflow in integer arithmetic.
            const double centre = (static_cast<double>(m_axisMin) + m_axisMax) / 2.0;
            const double half = (static_cast<double>(m_axisMax) - m_axisMin) / 2.0;
            // SDL's range has one more step below zero than above. The two divisors make both ends
            // come out at exactly -1 and 1.
            const double unit = raw >= 0 ? raw / 32767.0 : raw / 32768.0;
            // With the range -1000 to 1000 the centre is 0 and half is 1000, so raw 32767 gives
            // 1000. A dead zone of 2500 then sets the limit at 250: 249 becomes 0, while 250
            // passes unchanged, as values outside the zone are not rescaled.
            LONG value = static_cast<LONG>(centre + unit * half + (unit >= 0 ? 0.5 : -0.5));
            // The dead zone is in hundredths of a percent of the half range.
            if (std::abs(value - centre) < m_deadZones[b.action] * half / 10000.0)
                value = static_cast<LONG>(centre);
            Emit(Object::PadAxis, axis, static_cast<DWORD>(value), time, b.action);
        }
    }

    std::size_t m_hubIndex;
    Kind m_kind;
    // Guards the members below. The two above are set in the constructor and do not change, so
    // they are read without it.
    std::mutex m_lock;
    bool m_mapped = false;
    bool m_acquired = false;
    bool m_overflow = false;
    DWORD m_cooperative = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    std::uint32_t m_window = 0;
    // While this is 0 nothing can be buffered, and each bound event only sets m_overflow.
    DWORD m_bufferSize = 0;
    LONG m_axisMin = -32768;
    LONG m_axisMax = 32767;
    std::vector<Binding> m_bindings;
    std::vector<DWORD> m_deadZones;
    std::deque<DIDEVICEOBJECTDATA> m_buffer;
    // Goes up by one for each stored record and is not reset by Acquire, so the order holds across
    // a lost device.
    DWORD m_sequence = 0;
};

// Creates a device object the first time that an enumeration offers the device, and holds it until
// its own end. Later enumerations pass the same pointer.
class DirectInput final : public compat::RefCounted<IDirectInput8A>
{
public:
    HRESULT EnumDevicesBySemantics(LPCSTR, LPDIACTIONFORMATA format,
                                   LPDIENUMDEVICESBYSEMANTICSCBA callback, LPVOID reference,
                                   DWORD) override
    {
        if (!ValidFormat(format) || !callback)
            return DIERR_INVALIDPARAM;
        DeviceHub& hub = DeviceHub::Get();
        // Opens pads that were plugged in since the last call, so that the count below includes
        // them.
        hub.Service();
        struct Offer
        {
            Device* device;
            DIDEVICEINSTANCEA info;
        };
        // All offers are gathered before the first callback, because each callback is told how
        // many are still to come.
        std::vector<Offer> offers;
        const std::size_t count = hub.Count();
        for (std::size_t i = 0; i < count; ++i)
        {
            DeviceDesc desc;
            // Left out are unplugged pads and devices on which no action of the format can be
            // bound.
            if (!hub.Describe(i, desc) || !desc.attached || BindFormat(desc.kind, *format).empty())
                continue;
            auto it = m_devices.find(i);
            if (it == m_devices.end())
                it = m_devices.emplace(i, new Device(i, desc.kind)).first;
            Offer offer{it->second, {}};
            offer.info.dwSize = sizeof(DIDEVICEINSTANCEA);
            FillInstance(desc, offer.info);
            offers.push_back(offer);
        }
        for (std::size_t i = 0; i < offers.size(); ++i)
        {
            // With three offers the callback sees 2, 1 and 0.
            const DWORD remaining = static_cast<DWORD>(offers.size() - i - 1);
            // No reference is added for the callback, so one that keeps the pointer beyond the
            // life of this object must call AddRef itself.
            if (callback(&offers[i].info, offers[i].device, 0, remaining, reference) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK, DICONFIGUREDEVICESPARAMSA*, DWORD,
                             LPVOID) override
    {
        return DI_OK;
    }

private:
    ~DirectInput() override
    {
        for (auto& [index, device] : m_devices)
            device->Release();
    }

    std::map<std::size_t, Device*> m_devices; // one object per hub device, so callers can compare
};
} // namespace

// A window that has no SDL window gives 0, which the device treats like no window at all.
std::uint32_t Device::WindowIdOf(HWND window)
{
    SDL_Window* w = compat::SdlWindowOf(window);
    return w ? SDL_GetWindowID(w) : 0;
}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID interfaceId, LPVOID* out, void* outer)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DIERR_NOINTERFACE;
    // An older version is refused, and a newer one is accepted.
    if (version < DIRECTINPUT_VERSION)
        return DIERR_INVALIDPARAM;
    if (!IsEqualGUID(interfaceId, IID_IDirectInput8A))
        return DIERR_NOINTERFACE;
    // Cheap after the first success, since the hub then returns at once. On failure *out stays
    // null.
    if (!compat::input::DeviceHub::Get().Start())
        return DIERR_NOTINITIALIZED;
    *out = static_cast<IDirectInput8A*>(new DirectInput);
    return DI_OK;
}

namespace compat::input
{
// A caller can keep the number and compare it later to notice a changed device list. One
// plugged-in pad may raise it twice, at the event and again when the pad is opened.
DWORD DeviceGeneration()
{
    return DeviceHub::Get().Generation();
}
} // namespace compat::input
