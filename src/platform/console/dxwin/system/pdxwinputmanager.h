// The input manager on DirectInput 8 action mapping: up to eight devices polled once a frame
// into held and newly pressed action bits and two axes.
#pragma once

#include "prtinputmanager.h"

struct IDirectInput8A;
struct IDirectInputDevice8A;
struct DIDEVICEINSTANCEA;

// One action of an action format in plain types, so that the front end can describe its
// actions without the DirectInput declarations: application value, semantic, flags, name.
struct PDXWInputAction
{
    u32 appData;
    u32 semantic;
    u32 flags;
    const char* name;
};

// The action format's fields in DirectInput's order. The sizes are those of the stored record;
// SetActionMap builds the DirectInput record from the rest.
struct PDXWActionFormat
{
    u32 size;
    u32 actionSize;
    u32 dataSize;
    u32 numActions;
    const PDXWInputAction* actions;
    u8 guidActionMap[16];
    u32 genre;
    u32 bufferSize;
    i32 axisMin;
    i32 axisMax;
    char actionMap[260];
};

struct InputDevice
{
    IDirectInputDevice8A* device; // one reference held
    char name[64];
    u8 relativeAxes;
    u8 instance[16];
    u32 type;
    u32 held;
    u32 pressed;
    f32 x;
    f32 y;
};

class PDXWInputManager : public PRTInputManager
{
public:
    static constexpr u32 MAX_DEVICES = 8;
    static constexpr u32 MAX_ACTIONS = 64;

    PDXWInputManager();
    ~PDXWInputManager() override;

    bool Init(u32 a, void* instance, void* window) override;
    void Poll() override;
    void Reserved3() override {}
    void Reserved4() override {}
    bool IsValidDevice(i32 index) override;
    f32 Query6(i32, i32) override { return 0.0f; }
    u32 GetButtons(i32 device) override;
    f32 Query8(i32, i32) override { return 0.0f; }
    u32 GetPressed(i32 device) override;
    bool IsButtonDown(i32 device, u32 mask) override;
    bool WasButtonPressed(i32 device, u32 mask) override;
    f32 GetAxisX(i32 device, i32 a) override;
    f32 GetAxisY(i32 device, i32 a) override;
    bool Query14(i32, i32) override { return false; }
    bool Query15(i32, i32) override { return false; }
    bool Query16(i32, i32) override { return false; }
    bool Query17(i32, i32) override { return false; }

    // Enumerates and maps the devices for this format; once only.
    bool SetActionMap(const PDXWActionFormat& format);
    i32 FindDeviceByType(u32 type) const;
    i32 FindDeviceByGuid(const u8 guid[16]) const;

    // The table entry at an index, null past the device count.
    const InputDevice* GetDevice(i32 index) const;
    u32 GetDeviceCount() const;
    i32 GetDeadZone() const;

    // Written directly by the front end: action bits for the digital axis codes.
    u32 m_leftMask = 0;
    u32 m_rightMask = 0;
    u32 m_upMask = 0;
    u32 m_downMask = 0;

private:
    static int EnumDeviceCallback(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device,
                                  u32 flags, u32 remaining, void* reference);
    void PrepareDevice(u32 index);
    void EnumerateNewDevices();

    void* m_instance = nullptr;
    void* m_window = nullptr;
    IDirectInput8A* m_directInput = nullptr;
    u32 m_word = 0;
    i32 m_keyboardPlaced = -1;
    i32 m_mousePlaced = -1;
    u32 m_deviceGeneration = 0;
    u32 m_spare = 0;
};
