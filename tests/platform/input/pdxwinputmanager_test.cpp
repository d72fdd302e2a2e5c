/*
 * Feeds the input manager synthetic SDL events and checks what it reports for each device slot.
 * Start creates the manager, puts fake devices in the hub and binds the game's action map; Key,
 * Axis and MouseMove then queue events, and Poll turns them into held bits, pressed bits and axis
 * values that are read back by slot index. Nothing reaches the getters before a Poll, so the tests
 * queue first and poll second. The device hub and the SDL queue are shared by the whole process,
 * which is why TearDown restores both.
 */
#include "system/pdxwinputmanager.h"

#include "../../../projects/qx_pc/src/inputactions.h"

#include <dinput8/inputdevices.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
using compat::input::DeviceDesc;
using compat::input::Kind;

// Builds a device whose id holds the given byte first and 0xEE last, so it can't equal the
// all-zero id that the lookup test expects to miss. The joystick number is the SDL instance id
// that axis events must carry; -1 suits keyboards and mice, which have none.
DeviceDesc Fake(Kind kind, const std::string& name, std::uint8_t id, std::int32_t joystick = -1)
{
    DeviceDesc d;
    d.kind = kind;
    d.name = name;
    d.id[0] = id;
    d.id[15] = 0xEE;
    d.joystick = joystick;
    return d;
}

class InputManager : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The manager goes first, while the hub still holds the devices it was started with.
        // Flushing the queue keeps unread events of one test out of the next test's first Poll.
        m_manager.reset();
        compat::input::DeviceHub::Get().UseMachineDevices();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // A manager over these devices with the game's action map.
    void Start(const std::vector<DeviceDesc>& devices)
    {
        m_manager = std::make_unique<PDXWInputManager>();
        ASSERT_TRUE(m_manager->Init(0, nullptr, nullptr));
        // The fakes must be in place before SetActionMap, because that call fixes the device list;
        // replacing them afterwards changes nothing, as SecondActionMapIsRefused shows.
        compat::input::DeviceHub::Get().UseFakeDevices(devices);
        PDXWActionFormat format;
        FillActionFormat(&format);
        ASSERT_TRUE(m_manager->SetActionMap(format));
    }

    // Sets the scancode alone, so the tests depend on the physical key and not on a keyboard
    // layout. SDL copies a pushed event, so the local may go out of scope.
    static void Key(SDL_Scancode code, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }

    // The value is SDL's raw signed 16-bit position, and the joystick argument has to match the
    // number given to Fake for the event to reach that slot.
    static void Axis(std::int32_t joystick, Uint8 axis, Sint16 value)
    {
        SDL_Event e{};
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.which = joystick;
        e.jaxis.axis = axis;
        e.jaxis.value = value;
        SDL_PushEvent(&e);
    }

    static void MouseMove(int dx, int dy)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<PDXWInputManager> m_manager;
};

TEST(ActionFormat, HoldsTheTwentyFourActions)
{
    PDXWActionFormat format;
    // The fill pattern makes a field that FillActionFormat leaves alone show up as 0xAB bytes
    // instead of a lucky zero.
    std::memset(&format, 0xAB, sizeof(format));
    FillActionFormat(&format);
    EXPECT_EQ(format.size, 328u);
    EXPECT_EQ(format.actionSize, 40u);
    // Four bytes of data for each action: 24 * 4 = 96.
    EXPECT_EQ(format.dataSize, 96u);
    EXPECT_EQ(format.numActions, 24u);
    EXPECT_EQ(format.genre, 0x22000000u);
    EXPECT_EQ(format.bufferSize, 32u);
    EXPECT_EQ(format.axisMin, -10000);
    EXPECT_EQ(format.axisMax, 10000);
    EXPECT_STREQ(format.actionMap, "Zentoro Pellmoor: Ravelle Edition");
    EXPECT_EQ(format.actionMap[259], '\0');
    int fire = 0;
    for (const PDXWInputAction& a : InputActionMap)
        fire += a.appData == INPUT_FIRE;
    EXPECT_EQ(fire, 4); // pad button, Return, Space and the first mouse button
    EXPECT_EQ(InputActionMap[8].semantic, 0x81000401u);
    EXPECT_EQ(InputActionMap[8].appData, INPUT_BACK);
}

// The devices are listed as mouse, stick, keyboard, yet the keyboard (type 0x13) must land in slot
// 0 and the mouse (0x12) in slot 1, with the stick behind them. Lookups by type or id give the
// slot index, or -1 when nothing matches.
TEST_F(InputManager, KeyboardAndMouseTakeTheFirstTwoSlots)
{
    Start({Fake(Kind::Mouse, "Mouse", 1), Fake(Kind::Joystick, "Stick", 2, 40),
           Fake(Kind::Keyboard, "Keyboard", 3)});
    ASSERT_EQ(m_manager->GetDeviceCount(), 3u);
    EXPECT_EQ(m_manager->GetDevice(0)->type, 0x13u);
    EXPECT_EQ(m_manager->GetDevice(1)->type, 0x12u);
    EXPECT_EQ(m_manager->GetDevice(2)->type, 0x14u);
    EXPECT_STREQ(m_manager->GetDevice(2)->name, "Stick");
    EXPECT_EQ(m_manager->FindDeviceByType(0x12), 1);
    EXPECT_EQ(m_manager->FindDeviceByType(0x15), -1);
    const u8 stickId[16] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE};
    EXPECT_EQ(m_manager->FindDeviceByGuid(stickId), 2);
    const u8 zero[16] = {};
    EXPECT_EQ(m_manager->FindDeviceByGuid(zero), -1);
    EXPECT_TRUE(m_manager->GetDevice(1)->relativeAxes);
    EXPECT_FALSE(m_manager->GetDevice(2)->relativeAxes);
}

// With no keyboard the mouse takes slot 0 instead of leaving a hole there, and its movement must
// be reported under that index.
TEST_F(InputManager, LoneMouseStaysInTheOnlySlot)
{
    Start({Fake(Kind::Mouse, "Mouse", 1)});
    ASSERT_EQ(m_manager->GetDeviceCount(), 1u);
    ASSERT_NE(m_manager->GetDevice(0), nullptr);
    EXPECT_EQ(m_manager->GetDevice(0)->type, 0x12u);
    EXPECT_EQ(m_manager->GetDevice(1), nullptr);
    MouseMove(5, 0);
    m_manager->Poll();
    EXPECT_FLOAT_EQ(m_manager->GetAxisX(0, 0), 0.4f);
}

TEST_F(InputManager, LongNamesAreCutAndANinthDeviceIsLeftOut)
{
    std::vector<DeviceDesc> devices;
    devices.push_back(Fake(Kind::Joystick, std::string(70, 'n'), 1, 50));
    for (int i = 1; i < 9; ++i)
        devices.push_back(Fake(Kind::Joystick, "Stick " + std::to_string(i), 1 + i, 50 + i));
    Start(devices);
    EXPECT_EQ(m_manager->GetDeviceCount(), 8u);
    // A name of 70 characters is cut to 59 and gets three dots, 62 in all. Of the nine devices the
    // first eight are kept in order, so slot 7 holds "Stick 7" and "Stick 8" is dropped.
    EXPECT_EQ(std::string(m_manager->GetDevice(0)->name), std::string(59, 'n') + "...");
    EXPECT_STREQ(m_manager->GetDevice(7)->name, "Stick 7");
}

TEST_F(InputManager, HeldAndPressedBitsAcrossPolls)
{
    Start({Fake(Kind::Keyboard, "Keyboard", 1)});
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_RETURN, false);
    m_manager->Poll();
    // Pressed and released within one poll: not held, but the press is not lost.
    EXPECT_EQ(m_manager->GetButtons(0), 0u);
    EXPECT_EQ(m_manager->GetPressed(0), INPUT_FIRE);
    m_manager->Poll();
    EXPECT_EQ(m_manager->GetPressed(0), 0u);

    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_ESCAPE, true);
    m_manager->Poll();
    EXPECT_EQ(m_manager->GetButtons(0), INPUT_FIRE | INPUT_BACK);
    EXPECT_EQ(m_manager->GetPressed(0), INPUT_FIRE | INPUT_BACK);
    EXPECT_TRUE(m_manager->IsButtonDown(0, INPUT_FIRE));
    EXPECT_TRUE(m_manager->WasButtonPressed(0, INPUT_BACK));

    Key(SDL_SCANCODE_ESCAPE, false);
    Key(SDL_SCANCODE_F2, true);
    m_manager->Poll();
    // Space is still down from the earlier poll, so INPUT_FIRE stays among the held bits but not
    // among the pressed ones, which cover just the latest poll.
    EXPECT_EQ(m_manager->GetButtons(0), INPUT_FIRE | INPUT_GAME_RESET);
    EXPECT_EQ(m_manager->GetPressed(0), INPUT_GAME_RESET);
    EXPECT_FALSE(m_manager->WasButtonPressed(0, INPUT_FIRE));

    m_manager->Poll();
    EXPECT_EQ(m_manager->GetPressed(0), 0u);
    EXPECT_EQ(m_manager->GetButtons(0), INPUT_FIRE | INPUT_GAME_RESET);

    // Invalid indexes answer nothing.
    EXPECT_EQ(m_manager->GetButtons(1), 0u);
    EXPECT_EQ(m_manager->GetPressed(-1), 0u);
    EXPECT_FALSE(m_manager->IsButtonDown(3, ~0u));
    EXPECT_FALSE(m_manager->IsValidDevice(1));
    EXPECT_EQ(m_manager->GetAxisX(5, 0), 0.0f);
}

// Raw values are scaled to the range of 10000 and compared with the dead zone of 3000: 9827 gives
// about 2999 and reads as zero, while 9830 gives about 2999.97 and must already count as 0.3.
// Values past the zone are not rescaled to start from zero.
TEST_F(InputManager, AbsoluteAxesHonourTheDeadZone)
{
    Start({Fake(Kind::Joystick, "Stick", 1, 60)});
    EXPECT_EQ(m_manager->GetDeadZone(), 3000);
    const struct
    {
        Sint16 value;
        float expected;
    } cases[] = {{9827, 0.0f},    {9830, 0.3f},  {-9830, -0.3f},
                 {-32768, -1.0f}, {32767, 1.0f}, {16384, 0.5f}};
    for (const auto& c : cases)
    {
        Axis(60, 0, c.value);
        Axis(60, 1, static_cast<Sint16>(-c.value));
        m_manager->Poll();
        EXPECT_NEAR(m_manager->GetAxisX(0, 0), c.expected, 1e-4) << c.value;
        // Negating -32768 gives 32768, which wraps back to -32768 in 16 bits, so for that case Y
        // is expected at -1 like X and not at +1.
        EXPECT_NEAR(m_manager->GetAxisY(0, 0), c.value == -32768 ? -1.0f : -c.expected, 1e-4)
            << c.value;
    }
    // An absolute axis keeps its value while nothing moves.
    m_manager->Poll();
    EXPECT_NEAR(m_manager->GetAxisX(0, 0), 0.5f, 1e-4);
}

// Each mouse count is worth 0.08, clamped to the range -1 to 1: 5 counts give 0.4, and 20 would
// give 1.6 but stop at 1. A poll without movement reads zero, unlike a stick, which keeps its
// position.
TEST_F(InputManager, MouseMovesScaleAndFallBackToRest)
{
    Start({Fake(Kind::Keyboard, "Keyboard", 1), Fake(Kind::Mouse, "Mouse", 2)});
    const struct
    {
        int dx;
        int dy;
        float x;
        float y;
    } cases[] = {{5, -5, 0.4f, -0.4f}, {20, 0, 1.0f, 0.0f}, {-100, 1, -1.0f, 0.08f}};
    for (const auto& c : cases)
    {
        MouseMove(c.dx, c.dy);
        m_manager->Poll();
        EXPECT_FLOAT_EQ(m_manager->GetAxisX(1, 0), c.x) << c.dx;
        EXPECT_FLOAT_EQ(m_manager->GetAxisY(1, 0), c.y) << c.dy;
    }
    m_manager->Poll();
    EXPECT_EQ(m_manager->GetAxisX(1, 0), 0.0f);
    EXPECT_EQ(m_manager->GetAxisY(1, 0), 0.0f);
}

TEST_F(InputManager, OverflowClearsTheFrame)
{
    Start({Fake(Kind::Keyboard, "Keyboard", 1)});
    Key(SDL_SCANCODE_UP, true);
    m_manager->Poll();
    ASSERT_EQ(m_manager->GetButtons(0), INPUT_UP);
    // Forty key changes exceed the buffer of 32 events. Up was never released, so its bit would
    // survive normal handling; the zero below shows that an overflow drops held state too.
    for (int i = 0; i < 40; ++i)
        Key(i % 2 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT, i % 4 < 2);
    m_manager->Poll();
    EXPECT_EQ(m_manager->GetButtons(0), 0u);
    EXPECT_EQ(m_manager->GetPressed(0), 0u);
}

TEST_F(InputManager, SecondActionMapIsRefused)
{
    Start({Fake(Kind::Keyboard, "Keyboard", 1), Fake(Kind::Mouse, "Mouse", 2)});
    compat::input::DeviceHub::Get().UseFakeDevices({Fake(Kind::Joystick, "Stick", 9, 70)});
    PDXWActionFormat format;
    FillActionFormat(&format);
    EXPECT_FALSE(m_manager->SetActionMap(format));
    EXPECT_EQ(m_manager->GetDeviceCount(), 2u);
    EXPECT_EQ(m_manager->GetDevice(0)->type, 0x13u);
}

// Without Init the map is refused, and Poll must still be harmless on a manager with no devices.
TEST(InputManagerWithoutDirectInput, RefusesTheMap)
{
    PDXWInputManager manager; // Init never called
    PDXWActionFormat format;
    FillActionFormat(&format);
    EXPECT_FALSE(manager.SetActionMap(format));
    manager.Poll();
    EXPECT_FALSE(manager.IsValidDevice(0));
}

// Runs on the machine's own devices, not fakes, so the count beforehand is unknown and the new
// pad's slot is taken from it. Joining at the end keeps existing slot indexes valid.
TEST_F(InputManager, PluggedControllerJoinsAtTheEnd)
{
    m_manager = std::make_unique<PDXWInputManager>();
    ASSERT_TRUE(m_manager->Init(0, nullptr, nullptr));
    PDXWActionFormat format;
    FillActionFormat(&format);
    ASSERT_TRUE(m_manager->SetActionMap(format));
    const u32 before = m_manager->GetDeviceCount();
    ASSERT_GE(before, 2u);
    EXPECT_EQ(m_manager->GetDevice(0)->type, 0x13u);
    EXPECT_EQ(m_manager->GetDevice(1)->type, 0x12u);

    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_PumpEvents();
    m_manager->Poll();
    ASSERT_EQ(m_manager->GetDeviceCount(), before + 1);
    const i32 pad = static_cast<i32>(before);
    // SDL finds a joystick by instance id only while it is open, so a non-null result shows that
    // the plugged pad was opened during the Poll.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    // Virtual axis and button values become events only on a joystick update, so this has to come
    // before the Poll.
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    m_manager->Poll();
    EXPECT_FLOAT_EQ(m_manager->GetAxisX(pad, 0), -1.0f);
    EXPECT_EQ(m_manager->GetButtons(pad), INPUT_FIRE);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    SDL_PumpEvents();
    m_manager->Poll();
    EXPECT_EQ(m_manager->GetButtons(pad), 0u); // unplugged: nothing held
    EXPECT_EQ(m_manager->GetAxisX(pad, 0), 0.0f);
}
} // namespace
