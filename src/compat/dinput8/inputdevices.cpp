/*
 * Keeps one process-wide list of input devices, made up of the system keyboard, the mouse and pads
 * opened through SDL, and passes SDL events to the sinks attached to each entry. Start installs
 * the event watch, whose events go through Dispatch to Route, where the entry is chosen under
 * m_lock. A newly plugged pad is only noted there; a later Service call opens it and AdoptPads
 * puts it in the list. Handles to be closed are collected under the lock and closed after it is
 * released. A list of fake devices can take the place of the machine's own.
 */
#include "inputdevices.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace compat::input
{
namespace
{
// Ids of the system keyboard and mouse: fixed, so that a stored choice finds them again.
constexpr std::uint8_t kKeyboardId[16] = {0x51, 0x58, 0x4B, 0x42, 0x44, 0x00, 0x00, 0x01,
                                          0x8E, 0x2C, 0x4A, 0x1F, 0x93, 0x60, 0x0D, 0x13};
// Read as a GUID on a little-endian machine, these bytes equal GUID_SysMouse, as the ones above
// equal GUID_SysKeyboard. Each pair must change together.
constexpr std::uint8_t kMouseId[16] = {0x51, 0x58, 0x4D, 0x53, 0x45, 0x00, 0x00, 0x01,
                                       0x8E, 0x2C, 0x4A, 0x1F, 0x93, 0x60, 0x0D, 0x12};

// SDL runs a watch on whichever thread adds the event, so Dispatch has to lock for itself. SDL
// ignores a watch's return value.
int SDLCALL Watch(void*, SDL_Event* event)
{
    DeviceHub::Get().Dispatch(*event);
    return 1;
}
} // namespace

std::uint32_t TypeOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Keyboard:
        return kTypeKeyboard;
    case Kind::Mouse:
        return kTypeMouse;
    case Kind::Gamepad:
        return kTypeGamepad;
    case Kind::Joystick:
        return kTypeJoystick;
    }
    return 0;
}

DeviceHub& DeviceHub::Get()
{
    static DeviceHub* hub = new DeviceHub; // the event watch may outlive static destruction
    return *hub;
}

bool DeviceHub::Start()
{
    // SDL holds its event and joystick locks while the watch runs Dispatch, which takes
    // m_lock; so SDL is called here, as everywhere in the hub, outside m_lock.
    std::lock_guard<std::mutex> starting(m_startLock);
    // The start lock is held to the end, so a second caller waits and then finds m_started set,
    // and the watch is not added twice.
    bool fake = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_started)
            return true;
        fake = m_fake;
    }
    // A failure leaves m_started false, so a later call tries again.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    SDL_AddEventWatch(Watch, nullptr);
    std::vector<OpenedPad> pads;
    if (!fake)
        pads = OpenPresentPads();
    std::vector<OpenedPad> unused;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_started = true;
        // Read again, because the switch to fake devices may have come while the pads were being
        // opened without the lock. Their handles then go to unused and are closed.
        if (!m_fake)
        {
            AddStandardDevices();
            AdoptPads(pads, unused);
        }
        else
            unused.swap(pads);
    }
    ClosePads(unused);
    if (!fake)
    {
        // The watch also saw the added-device events of these pads; they are open already.
        SDL_FlushEvent(SDL_JOYDEVICEADDED);
        SDL_FlushEvent(SDL_CONTROLLERDEVICEADDED);
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_pendingPads.clear();
    }
    return true;
}

void DeviceHub::AddStandardDevices()
{
    Entry keyboard;
    keyboard.desc.kind = Kind::Keyboard;
    std::memcpy(keyboard.desc.id, kKeyboardId, 16);
    keyboard.desc.name = "Keyboard";
    m_entries.push_back(keyboard);
    Entry mouse;
    mouse.desc.kind = Kind::Mouse;
    std::memcpy(mouse.desc.id, kMouseId, 16);
    mouse.desc.name = "Mouse";
    m_entries.push_back(mouse);
}

// On success the caller owns the handle in out and must list it or close it. On failure nothing is
// left open.
bool DeviceHub::OpenDevice(int deviceIndex, OpenedPad& out)
{
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0)
        return false;
    DeviceDesc desc;
    if (SDL_IsGameController(deviceIndex))
    {
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad)
            return false;
        desc.kind = Kind::Gamepad;
        out.handle = pad;
        const char* name = SDL_GameControllerName(pad);
        desc.name = name ? name : "Gamepad";
    }
    else
    {
        SDL_Joystick* stick = SDL_JoystickOpen(deviceIndex);
        if (!stick)
            return false;
        desc.kind = Kind::Joystick;
        out.handle = stick;
        const char* name = SDL_JoystickName(stick);
        desc.name = name ? name : "Joystick";
    }
    // SDL's GUID describes the model and not the single unit, so two pads of the same model have
    // the same id. The instance number tells them apart while they are plugged in.
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(deviceIndex);
    static_assert(sizeof(guid.data) == 16);
    std::memcpy(desc.id, guid.data, 16);
    desc.joystick = instance;
    desc.attached = true;
    out.desc = desc;
    return true;
}

std::vector<DeviceHub::OpenedPad> DeviceHub::OpenPresentPads()
{
    std::vector<OpenedPad> pads;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
    {
        OpenedPad pad;
        if (OpenDevice(i, pad))
            pads.push_back(pad);
    }
    return pads;
}

// For pads opened without the lock: whether they are still wanted is decided here, under it.
void DeviceHub::AdoptOrClosePads(std::vector<OpenedPad>& pads)
{
    std::vector<OpenedPad> unused;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_fake)
            unused.swap(pads);
        else
            AdoptPads(pads, unused);
    }
    ClosePads(unused);
}

// The caller holds m_lock. Each handle ends up either in an entry or in unused, which the caller
// closes after unlocking, and pads comes back empty.
void DeviceHub::AdoptPads(std::vector<OpenedPad>& pads, std::vector<OpenedPad>& unused)
{
    for (OpenedPad& pad : pads)
    {
        // Already listed (its added-device event came twice): the second handle goes back.
        if (EntryOfJoystick(pad.desc.joystick))
        {
            unused.push_back(pad);
            continue;
        }
        ++m_generation;
        // A pad that comes back takes its old place, so that indexes held elsewhere stay valid.
        Entry* place = nullptr;
        for (Entry& e : m_entries)
        {
            if (!e.desc.attached && e.desc.kind == pad.desc.kind &&
                std::memcmp(e.desc.id, pad.desc.id, 16) == 0)
            {
                place = &e;
                break;
            }
        }
        if (!place)
        {
            m_entries.emplace_back();
            place = &m_entries.back();
        }
        // The entry's sinks stay, so a device object made before the pad was unplugged gets its
        // events again once it is acquired anew.
        place->desc = pad.desc;
        place->handle = pad.handle;
    }
    pads.clear();
}

void DeviceHub::ClosePads(const std::vector<OpenedPad>& pads)
{
    for (const OpenedPad& pad : pads)
    {
        // The kind tells which SDL function opened the handle, and the matching one must close it.
        if (pad.handle && pad.desc.kind == Kind::Gamepad)
            SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.handle));
        else if (pad.handle)
            SDL_JoystickClose(static_cast<SDL_Joystick*>(pad.handle));
    }
}

void DeviceHub::TakeHandles(std::vector<OpenedPad>& out)
{
    for (Entry& e : m_entries)
    {
        if (e.handle)
            out.push_back({e.desc, e.handle});
        // Ownership has passed to out. A pointer left here could be closed a second time.
        e.handle = nullptr;
    }
}

void DeviceHub::Service()
{
    std::vector<int> pending;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_started || m_fake)
            return;
        // Takes the whole list at once; pads added while these are being opened wait for the next
        // call.
        pending.swap(m_pendingPads);
    }
    std::vector<OpenedPad> pads;
    for (int index : pending)
    {
        OpenedPad pad;
        if (OpenDevice(index, pad))
            pads.push_back(pad);
    }
    AdoptOrClosePads(pads);
}

std::size_t DeviceHub::Count()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_entries.size();
}

bool DeviceHub::Describe(std::size_t index, DeviceDesc& out)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (index >= m_entries.size())
        return false;
    out = m_entries[index].desc;
    return true;
}

std::uint32_t DeviceHub::Generation()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_generation;
}

// The hub keeps the bare pointer, so a sink must call Detach before it is destroyed. An index
// outside the list is ignored.
void DeviceHub::Attach(std::size_t index, DeviceSink* sink)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (index < m_entries.size())
        m_entries[index].sinks.push_back(sink);
}

void DeviceHub::Detach(std::size_t index, DeviceSink* sink)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (index >= m_entries.size())
        return;
    auto& sinks = m_entries[index].sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

DeviceHub::Entry* DeviceHub::FirstOfKind(Kind kind)
{
    for (Entry& e : m_entries)
    {
        if (e.desc.kind == kind)
            return &e;
    }
    return nullptr;
}

DeviceHub::Entry* DeviceHub::EntryOfJoystick(std::int32_t instance)
{
    for (Entry& e : m_entries)
    {
        // An unplugged entry still holds its old instance number, so only attached ones may match.
        if (e.desc.attached && e.desc.joystick == instance &&
            (e.desc.kind == Kind::Gamepad || e.desc.kind == Kind::Joystick))
            return &e;
    }
    return nullptr;
}

void DeviceHub::Dispatch(const SDL_Event& event)
{
    std::vector<OpenedPad> closing;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        Route(event, closing);
    }
    ClosePads(closing);
}

void DeviceHub::Route(const SDL_Event& event, std::vector<OpenedPad>& closing)
{
    Entry* target = nullptr;
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key makes SDL repeat the key-down event. Only the first press is passed on.
        if (event.key.repeat)
            return;
        target = FirstOfKind(Kind::Keyboard);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        target = FirstOfKind(Kind::Mouse);
        break;
    case SDL_JOYAXISMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        // The field `which` lies at the same place in the axis and button events, so reading it
        // through jaxis serves all three.
        target = EntryOfJoystick(event.jaxis.which);
        if (target && target->desc.kind != Kind::Joystick)
            target = nullptr; // a gamepad reports through its controller events
        break;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        target = EntryOfJoystick(event.caxis.which);
        if (target && target->desc.kind != Kind::Gamepad)
            target = nullptr;
        break;
    case SDL_JOYDEVICEADDED:
        if (!m_fake)
        {
            // Here `which` is a device index, while in the removal event below it is an instance
            // number. SDL also sends this event for game controllers, so it covers both kinds of
            // pad.
            m_pendingPads.push_back(event.jdevice.which);
            ++m_generation;
        }
        return;
    case SDL_JOYDEVICEREMOVED:
        // The entry stays in the list, marked as not attached, so the indexes of the others do not
        // move.
        if (Entry* e = EntryOfJoystick(event.jdevice.which))
        {
            e->desc.attached = false;
            ++m_generation;
            for (DeviceSink* sink : e->sinks)
                sink->OnDeviceLost();
            // SDL puts off the close while it is updating its joysticks.
            if (!m_fake && e->handle)
                closing.push_back({e->desc, e->handle});
            e->handle = nullptr;
        }
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            // Each window id is held at most once, however often the event comes.
            if (std::find(m_unfocused.begin(), m_unfocused.end(), event.window.windowID) ==
                m_unfocused.end())
                m_unfocused.push_back(event.window.windowID);
            for (Entry& e : m_entries)
            {
                for (DeviceSink* sink : e.sinks)
                    sink->OnDeviceLost();
            }
        }
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        {
            m_unfocused.erase(
                std::remove(m_unfocused.begin(), m_unfocused.end(), event.window.windowID),
                m_unfocused.end());
        }
        return;
    default:
        return;
    }
    // Events for an unplugged device, or for one that is not in the list, end here.
    if (!target || !target->desc.attached)
        return;
    for (DeviceSink* sink : target->sinks)
        sink->OnDeviceEvent(event);
}

// Only windows whose loss of focus was seen are recorded, so a window that has had no focus event
// counts as focused.
bool DeviceHub::WindowHasFocus(std::uint32_t sdlWindowId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return std::find(m_unfocused.begin(), m_unfocused.end(), sdlWindowId) == m_unfocused.end();
}

// Replaces the whole list. The sinks go with the old entries, so device objects must be created
// after the switch to receive events.
void DeviceHub::UseFakeDevices(const std::vector<DeviceDesc>& devices)
{
    std::vector<OpenedPad> closing;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        TakeHandles(closing);
        m_fake = true;
        m_entries.clear();
        m_pendingPads.clear();
        m_unfocused.clear();
        for (const DeviceDesc& d : devices)
        {
            Entry e;
            e.desc = d;
            m_entries.push_back(e);
        }
        ++m_generation;
    }
    ClosePads(closing);
}

void DeviceHub::UseMachineDevices()
{
    std::vector<OpenedPad> closing;
    bool started = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        TakeHandles(closing);
        m_fake = false;
        m_entries.clear();
        m_pendingPads.clear();
        m_unfocused.clear();
        ++m_generation;
        started = m_started;
        // Before Start the list stays empty, and Start then adds the keyboard, the mouse and the
        // pads.
        if (started)
            AddStandardDevices();
    }
    ClosePads(closing);
    if (!started)
        return;
    std::vector<OpenedPad> pads = OpenPresentPads();
    AdoptOrClosePads(pads);
}
} // namespace compat::input
