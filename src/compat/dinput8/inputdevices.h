// The machine's input devices as one list shared by both programs: system keyboard, mouse and
// every pad SDL finds, each with a stable 16-byte id, fed by an SDL event watch.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

union SDL_Event;

namespace compat::input
{
enum class Kind
{
    Keyboard,
    Mouse,
    Gamepad,  // a controller SDL knows the layout of
    Joystick, // any other joystick
};

// DirectInput's device type codes (low byte).
inline constexpr std::uint32_t kTypeMouse = 0x12;
inline constexpr std::uint32_t kTypeKeyboard = 0x13;
inline constexpr std::uint32_t kTypeJoystick = 0x14;
inline constexpr std::uint32_t kTypeGamepad = 0x15;

struct DeviceDesc
{
    Kind kind = Kind::Keyboard;
    std::uint8_t id[16] = {};
    std::string name;
    std::int32_t joystick = -1; // SDL joystick instance id of a pad, -1 otherwise
    bool attached = true;
};

std::uint32_t TypeOf(Kind kind);

// Receives the events of one device; called on the thread that queued the event.
class DeviceSink
{
public:
    virtual void OnDeviceEvent(const SDL_Event& event) = 0;
    virtual void OnDeviceLost() = 0;

protected:
    ~DeviceSink() = default;
};

class DeviceHub
{
public:
    static DeviceHub& Get();

    // Starts SDL's joystick, controller and event subsystems and the event watch once, and
    // lists the keyboard, the mouse and the pads present. False when SDL cannot start.
    bool Start();

    // Opens pads that arrived since the last call (main thread).
    void Service();

    std::size_t Count();
    bool Describe(std::size_t index, DeviceDesc& out);
    // Changes whenever a device is added, comes back or goes.
    std::uint32_t Generation();

    void Attach(std::size_t index, DeviceSink* sink);
    void Detach(std::size_t index, DeviceSink* sink);

    // Routes one event as the watch does (tests may call it directly).
    void Dispatch(const SDL_Event& event);

    // Tests: replaces the list by these devices; pads of the machine are then left out and
    // events are routed by the given joystick instance ids.
    void UseFakeDevices(const std::vector<DeviceDesc>& devices);
    // Tests: back to the machine's devices.
    void UseMachineDevices();

    // Whether the window with this SDL id has the input focus (true when nothing is known).
    bool WindowHasFocus(std::uint32_t sdlWindowId);

private:
    DeviceHub() = default;
    struct Entry
    {
        DeviceDesc desc;
        void* handle = nullptr; // SDL_GameController* or SDL_Joystick*
        std::vector<DeviceSink*> sinks;
    };

    // A pad opened through SDL and not yet listed, or a listed one's handle to close.
    struct OpenedPad
    {
        DeviceDesc desc;
        void* handle = nullptr;
    };

    void AddStandardDevices();
    // SDL calls only: made without m_lock (see Start).
    static bool OpenDevice(int deviceIndex, OpenedPad& out);
    static std::vector<OpenedPad> OpenPresentPads();
    static void ClosePads(const std::vector<OpenedPad>& pads);
    // Takes m_lock to list the opened pads (a fake hub lists none), then closes what was not
    // taken outside it.
    void AdoptOrClosePads(std::vector<OpenedPad>& pads);
    // With m_lock held.
    void AdoptPads(std::vector<OpenedPad>& pads, std::vector<OpenedPad>& unused);
    void TakeHandles(std::vector<OpenedPad>& out);
    void Route(const SDL_Event& event, std::vector<OpenedPad>& closing);
    Entry* EntryOfJoystick(std::int32_t instance);
    Entry* FirstOfKind(Kind kind);

    std::mutex m_startLock; // one Start at a time, taken before m_lock
    std::recursive_mutex m_lock;
    bool m_started = false;
    bool m_fake = false;
    std::vector<Entry> m_entries;
    std::vector<int> m_pendingPads;
    std::uint32_t m_generation = 1;
    std::vector<std::uint32_t> m_unfocused;
};
} // namespace compat::input
