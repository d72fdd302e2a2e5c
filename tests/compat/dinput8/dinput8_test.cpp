/*
 * Runs a DirectInput 8 implementation on top of SDL: the tests put SDL events on the queue and
 * check the buffered records that come out of GetDeviceData. The fixture creates the interface and
 * one action format, Enumerate collects the devices offered for that format, Ready maps and
 * acquires one of them, and Read drains its buffer. That order matters, because Ready searches
 * what Enumerate stored and a device that isn't acquired returns no records. The SDL queue and the
 * device hub outlive a single test, so TearDown resets both.
 */
#include <dinput8/dinput.h>
#include <dinput8/inputdevices.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The row number matters as well as the content: a record's dwOfs is its row times 4, so Left in
// row 3 reports 12. Several rows share an application value on purpose, such as 0x40 for a pad
// button, Return and the left mouse button. Inserting or moving a row changes the offsets and the
// m_actions indices the tests use.
const DIACTIONA kActions[] = {
    {0xF0000001, DIAXIS_ANY_X_1, 0, "X", {}, 0, 0},
    {0xF0000002, DIAXIS_ANY_Y_1, 0, "Y", {}, 0, 0},
    {0x40, DIBUTTON_ANY(0), 0, "Fire", {}, 0, 0},
    {0x4, DIKEYBOARD(DIK_LEFT), 0, "Left", {}, 0, 0},
    {0x40, DIKEYBOARD(DIK_RETURN), 0, "Fire", {}, 0, 0},
    {0x400, DIKEYBOARD(DIK_Q), DIA_APPFIXED, "Quit", {}, 0, 0},
    {0x20, DIKEYBOARD(DIK_F1), DIA_APPFIXED, "Help", {}, 0, 0},
    {0xF0000001, DIMOUSE_XAXIS, 0, "X", {}, 0, 0},
    {0xF0000002, DIMOUSE_YAXIS, 0, "Y", {}, 0, 0},
    {0x40, DIMOUSE_BUTTON0, 0, "Fire", {}, 0, 0},
};

// Holds one counted reference to the device, which Enumerate or TearDown gives back; the vector
// itself releases nothing.
struct Offered
{
    IDirectInputDevice8A* device;
    DIDEVICEINSTANCEA info;
};

// Enumeration callback; ref is the vector to fill. The extra reference keeps the device alive
// after the enumeration returns, and the instance data is copied for the same reason.
BOOL Collect(LPCDIDEVICEINSTANCEA instance, LPDIRECTINPUTDEVICE8A device, DWORD, DWORD, LPVOID ref)
{
    device->AddRef();
    static_cast<std::vector<Offered>*>(ref)->push_back({device, *instance});
    return DIENUM_CONTINUE;
}

class DirectInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // BuildActionMap writes into the rows (dwHow, guidInstance), so each test works on its own
        // copy of the constant table.
        std::memcpy(m_actions, kActions, sizeof(kActions));
        m_format.dwSize = sizeof(m_format);
        m_format.dwActionSize = sizeof(DIACTIONA);
        // Four bytes of packet data per action: ten rows give 40.
        m_format.dwDataSize = sizeof(kActions) / sizeof(kActions[0]) * 4;
        m_format.dwNumActions = sizeof(kActions) / sizeof(kActions[0]);
        m_format.rgoAction = m_actions;
        m_format.dwGenre = DIVIRTUAL_ARCADE_PLATFORM;
        // Kept small so that a test can overflow it with a few key presses.
        m_format.dwBufferSize = 8;
        m_format.lAxisMin = -10000;
        m_format.lAxisMax = 10000;
        void* object = nullptr;
        ASSERT_EQ(
            DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr),
            DI_OK);
        m_di = static_cast<IDirectInput8A*>(object);
    }

    void TearDown() override
    {
        // Devices go before the interface that handed them out. m_di is still null here if SetUp
        // failed to create it.
        for (Offered& o : m_offered)
            o.device->Release();
        if (m_di)
            m_di->Release();
        // Undoes UseFakeDevices, and the flush drops events a test left unread; otherwise either
        // could leak into the next test.
        compat::input::DeviceHub::Get().UseMachineDevices();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Can be called repeatedly: the references from the previous round are released first. A
    // device pointer obtained from Ready before this call must therefore not be used after it.
    void Enumerate()
    {
        for (Offered& o : m_offered)
            o.device->Release();
        m_offered.clear();
        ASSERT_EQ(m_di->EnumDevicesBySemantics(nullptr, &m_format, Collect, &m_offered, 0), DI_OK);
    }

    // Returns the first offered device of the type, ready to read. The pointer is borrowed from
    // m_offered, so callers don't release it. Since the function returns a value it can't use
    // ASSERT; callers check for null themselves.
    IDirectInputDevice8A* Ready(DWORD type)
    {
        for (Offered& o : m_offered)
        {
            // The low byte of dwDevType is the device type; the bits above it carry the subtype
            // and flags.
            if ((o.info.dwDevType & 0xFF) == type)
            {
                // The action map has to be set before Acquire, as DirectInput doesn't allow the
                // data format to change on an acquired device.
                EXPECT_EQ(o.device->SetActionMap(&m_format, nullptr, 0), DI_OK);
                EXPECT_EQ(
                    o.device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
                    DI_OK);
                EXPECT_EQ(o.device->Acquire(), DI_OK);
                return o.device;
            }
        }
        ADD_FAILURE() << "no device of type " << type;
        return nullptr;
    }

    static std::vector<DIDEVICEOBJECTDATA> Read(IDirectInputDevice8A* device,
                                                HRESULT* result = nullptr)
    {
        std::vector<DIDEVICEOBJECTDATA> data(64);
        // In: the room in the array. Out: the number of records delivered. 64 is well above the
        // format's buffer size of 8, so one call takes everything.
        DWORD count = 64;
        const HRESULT hr =
            device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data.data(), &count, 0);
        if (result)
            *result = hr;
        // DI_BUFFEROVERFLOW is a success code, so the records that did fit are kept; on a real
        // failure the result is empty.
        data.resize(SUCCEEDED(hr) ? count : 0);
        return data;
    }

    // Fills in only the type, scancode and repeat flag; the rest of the event stays zero. SDL
    // copies the event into its queue, so the local may go away.
    static void PushKey(SDL_Scancode code, bool down, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }

    DIACTIONA m_actions[sizeof(kActions) / sizeof(kActions[0])];
    DIACTIONFORMATA m_format = {};
    IDirectInput8A* m_di = nullptr;
    std::vector<Offered> m_offered;
};

TEST_F(DirectInputTest, OffersTheSystemKeyboardAndMouseWithFixedIds)
{
    Enumerate();
    ASSERT_GE(m_offered.size(), 2u);
    EXPECT_EQ(m_offered[0].info.dwDevType & 0xFF, DI8DEVTYPE_KEYBOARD);
    EXPECT_TRUE(IsEqualGUID(m_offered[0].info.guidInstance, GUID_SysKeyboard));
    EXPECT_EQ(m_offered[1].info.dwDevType & 0xFF, DI8DEVTYPE_MOUSE);
    EXPECT_TRUE(IsEqualGUID(m_offered[1].info.guidInstance, GUID_SysMouse));

    // BuildActionMap marks the rows the device takes.
    EXPECT_EQ(m_offered[0].device->BuildActionMap(&m_format, nullptr, 0), DI_OK);
    // Row 3 is the Left key, which the keyboard can supply; row 0 is a joystick axis, which it
    // can't.
    EXPECT_EQ(m_actions[3].dwHow, DIAH_DEFAULT);
    EXPECT_TRUE(IsEqualGUID(m_actions[3].guidInstance, GUID_SysKeyboard));
    EXPECT_EQ(m_actions[0].dwHow, DIAH_UNMAPPED);

    // 99 is neither axis mode, so a GetProperty that succeeds without writing a value would be
    // noticed.
    DIPROPDWORD mode = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 99};
    ASSERT_EQ(m_offered[1].device->GetProperty(DIPROP_AXISMODE, &mode.diph), DI_OK);
    EXPECT_EQ(mode.dwData, DIPROPAXISMODE_REL);
    ASSERT_EQ(m_offered[0].device->GetProperty(DIPROP_AXISMODE, &mode.diph), DI_OK);
    EXPECT_EQ(mode.dwData, DIPROPAXISMODE_ABS);
}

TEST_F(DirectInputTest, KeysBecomeBufferedRecordsWithTheDownBit)
{
    Enumerate();
    IDirectInputDevice8A* keyboard = Ready(DI8DEVTYPE_KEYBOARD);
    ASSERT_NE(keyboard, nullptr);
    PushKey(SDL_SCANCODE_LEFT, true);
    PushKey(SDL_SCANCODE_LEFT, true, true); // auto-repeat is not a new press
    PushKey(SDL_SCANCODE_B, true);          // not in the format
    PushKey(SDL_SCANCODE_RETURN, true);
    PushKey(SDL_SCANCODE_LEFT, false);
    const auto data = Read(keyboard);
    ASSERT_EQ(data.size(), 3u);
    // Three of the five events survive: Left down, Return down, Left up. Left is row 3 (offset
    // 12), Return is row 4 (offset 16), and 0x80 marks a press while 0 marks a release.
    const struct
    {
        UINT_PTR app;
        DWORD value;
        DWORD offset;
    } expected[] = {{0x4, 0x80, 3 * 4}, {0x40, 0x80, 4 * 4}, {0x4, 0x00, 3 * 4}};
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        EXPECT_EQ(data[i].uAppData, expected[i].app) << i;
        EXPECT_EQ(data[i].dwData, expected[i].value) << i;
        EXPECT_EQ(data[i].dwOfs, expected[i].offset) << i;
    }
    EXPECT_LT(data[0].dwSequence, data[2].dwSequence);
    // Reading with flags 0 removes the records, so a second read finds nothing.
    EXPECT_TRUE(Read(keyboard).empty());
}

TEST_F(DirectInputTest, BufferKeepsItsSizeAndReportsOverflow)
{
    Enumerate();
    IDirectInputDevice8A* keyboard = Ready(DI8DEVTYPE_KEYBOARD);
    ASSERT_NE(keyboard, nullptr);
    // Five presses and releases make ten events for a buffer of eight, so two are lost. The
    // overflow is reported by the next read and then cleared.
    for (int i = 0; i < 5; ++i)
    {
        PushKey(SDL_SCANCODE_Q, true);
        PushKey(SDL_SCANCODE_Q, false);
    }
    HRESULT hr = DI_OK;
    EXPECT_EQ(Read(keyboard, &hr).size(), 8u);
    EXPECT_EQ(hr, DI_BUFFEROVERFLOW);
    Read(keyboard, &hr);
    EXPECT_EQ(hr, DI_OK);

    PushKey(SDL_SCANCODE_F1, true);
    // A null array with a count of INFINITE discards the whole buffer without copying it, so the
    // F1 press is gone by the next read.
    DWORD flush = INFINITE;
    EXPECT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &flush, 0), DI_OK);
    EXPECT_TRUE(Read(keyboard).empty());
}

TEST_F(DirectInputTest, UnacquiredDevicesDropEvents)
{
    Enumerate();
    IDirectInputDevice8A* keyboard = Ready(DI8DEVTYPE_KEYBOARD);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    // Pressed while unacquired: the event must not turn up later, once the device is acquired
    // again.
    PushKey(SDL_SCANCODE_LEFT, true);
    HRESULT hr = DI_OK;
    Read(keyboard, &hr);
    EXPECT_EQ(hr, DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Poll(), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_TRUE(Read(keyboard).empty());
}

TEST_F(DirectInputTest, MouseMovesAreRelativeAndButtonsSwapToDirectInputOrder)
{
    Enumerate();
    IDirectInputDevice8A* mouse = Ready(DI8DEVTYPE_MOUSE);
    ASSERT_NE(mouse, nullptr);
    // One motion event yields two records, since X and Y are separate objects. dwData is unsigned,
    // hence the casts to LONG to get -3 back.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 5;
    e.motion.yrel = -3;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL counts left, middle, right as 1, 2, 3, while DirectInput counts left, right, middle as
    // 0, 1, 2.
    e.button.button = SDL_BUTTON_RIGHT; // DirectInput button 1: not mapped
    SDL_PushEvent(&e);
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    const auto data = Read(mouse);
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].uAppData, 0xF0000001u);
    EXPECT_EQ(static_cast<LONG>(data[0].dwData), 5);
    EXPECT_EQ(data[1].uAppData, 0xF0000002u);
    EXPECT_EQ(static_cast<LONG>(data[1].dwData), -3);
    EXPECT_EQ(data[2].uAppData, 0x40u);
    EXPECT_EQ(data[2].dwData, 0x80u);
}

TEST_F(DirectInputTest, FakePadAxesScaleToTheFormatRangeWithTheDeadZone)
{
    compat::input::DeviceDesc pad;
    pad.kind = compat::input::Kind::Joystick;
    pad.name = "Stick";
    pad.id[0] = 0x42;
    // The SDL instance id that the events below must carry in their which field to reach this pad.
    pad.joystick = 77;
    // The fake list replaces the keyboard and mouse too, which is why exactly one device is
    // offered.
    compat::input::DeviceHub::Get().UseFakeDevices({pad});
    Enumerate();
    ASSERT_EQ(m_offered.size(), 1u);
    EXPECT_EQ(m_offered[0].info.dwDevType & 0xFF, DI8DEVTYPE_JOYSTICK);
    EXPECT_STREQ(m_offered[0].info.tszInstanceName, "Stick");
    IDirectInputDevice8A* stick = Ready(DI8DEVTYPE_JOYSTICK);
    ASSERT_NE(stick, nullptr);
    // With DIPH_BYOFFSET, dwObj is a packet offset; 0 selects row 0, the X axis. The zone is in
    // ten-thousandths, so 3000 is 30 percent.
    DIPROPDWORD zone = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_BYOFFSET}, 3000};
    EXPECT_EQ(stick->SetProperty(DIPROP_DEADZONE, &zone.diph), DI_OK);
    zone.diph.dwObj = 4 * 4; // a keyboard row: nothing on this device
    EXPECT_EQ(stick->SetProperty(DIPROP_DEADZONE, &zone.diph), DIERR_OBJECTNOTFOUND);

    // Values are scaled to the range, rounded, then compared with the zone. 9827 * 10000 / 32767
    // is 2999.05, which lies inside and becomes 0; 9830 gives 2999.97, rounds to 3000 and passes
    // without being stretched. On Y, 3000 gives 915.55 and so 916.
    const struct
    {
        Uint8 axis;
        Sint16 value;
        UINT_PTR app;
        LONG expected;
    } cases[] = {
        {0, 32767, 0xF0000001, 10000},  {0, -32768, 0xF0000001, -10000},
        {0, 9827, 0xF0000001, 0},       {0, 9830, 0xF0000001, 3000},
        {1, -16384, 0xF0000002, -5000}, {1, 3000, 0xF0000002, 916}, // no dead zone set on Y
    };
    for (const auto& c : cases)
    {
        SDL_Event e{};
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.which = 77;
        e.jaxis.axis = c.axis;
        e.jaxis.value = c.value;
        SDL_PushEvent(&e);
        const auto data = Read(stick);
        ASSERT_EQ(data.size(), 1u) << c.value;
        EXPECT_EQ(data[0].uAppData, c.app);
        EXPECT_EQ(static_cast<LONG>(data[0].dwData), c.expected) << c.value;
    }
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 77;
    e.jbutton.button = 0;
    SDL_PushEvent(&e);
    e.jbutton.which = 78; // another stick
    SDL_PushEvent(&e);
    const auto data = Read(stick);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].uAppData, 0x40u);
    EXPECT_EQ(data[0].dwData, 0x80u);
}

TEST_F(DirectInputTest, PluggedControllerAppearsAsANewDevice)
{
    Enumerate();
    const std::size_t before = m_offered.size();
    const DWORD generation = compat::input::DeviceGeneration();
    // Six axes, fifteen buttons, no hats. The count is compared with the one before because the
    // machine may have pads of its own.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_PumpEvents();
    Enumerate();
    ASSERT_EQ(m_offered.size(), before + 1);
    EXPECT_NE(compat::input::DeviceGeneration(), generation);
    // Refers into m_offered, so it is valid only until the next Enumerate.
    const Offered& pad = m_offered.back();
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(index);
    EXPECT_EQ(std::memcmp(&pad.info.guidInstance, guid.data, 16), 0);
    const DWORD type = pad.info.dwDevType & 0xFF;
    EXPECT_TRUE(type == DI8DEVTYPE_GAMEPAD || type == DI8DEVTYPE_JOYSTICK) << type;

    IDirectInputDevice8A* device = Ready(type);
    ASSERT_NE(device, nullptr);
    // SDL finds only joysticks that are already open here. The test never opens one itself, so a
    // non-null result shows that the implementation did.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, 0, 32767);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    // Virtual axis and button values take effect only at the next joystick update, which then
    // queues the events.
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    bool sawX = false;
    bool sawFire = false;
    // Looks for the two expected records among whatever was read, as other axes may report as
    // well.
    for (const DIDEVICEOBJECTDATA& d : Read(device))
    {
        sawX = sawX || (d.uAppData == 0xF0000001 && static_cast<LONG>(d.dwData) == 10000);
        sawFire = sawFire || (d.uAppData == 0x40 && d.dwData == 0x80);
    }
    EXPECT_TRUE(sawX);
    EXPECT_TRUE(sawFire);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    SDL_PumpEvents();
    EXPECT_NE(device->Acquire(), DI_OK); // gone
    Enumerate();
    EXPECT_EQ(m_offered.size(), before);
}

TEST_F(DirectInputTest, RefusesWhatItCannotUse)
{
    void* object = nullptr;
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, other, &object, nullptr),
              DIERR_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &object, nullptr),
              DIERR_INVALIDPARAM);
    // A copy, so that m_format stays valid for the Enumerate below.
    DIACTIONFORMATA bad = m_format;
    bad.dwActionSize = 20;
    EXPECT_EQ(m_di->EnumDevicesBySemantics(nullptr, &bad, Collect, &m_offered, 0),
              DIERR_INVALIDPARAM);
    Enumerate();
    ASSERT_FALSE(m_offered.empty());
    DIDEVICEOBJECTDATA small[2];
    DWORD count = 2;
    EXPECT_EQ(m_offered[0].device->GetDeviceData(20, small, &count, 0), DIERR_INVALIDPARAM);
    DIDEVICEINSTANCEA info = {};
    info.dwSize = 100;
    EXPECT_EQ(m_offered[0].device->GetDeviceInfo(&info), DIERR_INVALIDPARAM);
}
} // namespace
