// The controller options over the shared device module with made-up devices: what each list
// offers and selects, how the choices depend on each other, and the identifiers' stored form.
#include "controllerdialog.h"

#include "config_fakes.h"

#include <win32/winbase.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using compat::input::DeviceDesc;
using compat::input::DeviceHub;
using compat::input::Kind;

// Runs the controller dialog against made-up devices handed to the shared DeviceHub and follows
// each choice from list row to identifier to settings file. Tests that need stored choices write
// them first, because the dialog reads them in OnInitDialog. The selection handlers then change
// the identifiers in memory, and OnOK writes them out. What a list shows and what its identifier
// holds are checked separately, since the two may differ when a stored device is missing. The hub
// is shared by the process, so the fixture puts the machine's devices back after each test.
GUID GuidOf(const DeviceDesc& d)
{
    // The 16 bytes are copied as they stand, so the comparison does not depend on how the GUID's
    // fields order their bytes.
    GUID g;
    std::memcpy(&g, d.id, sizeof g);
    return g;
}

bool Same(const GUID& a, const GUID& b)
{
    return IsEqualGUID(a, b) != 0;
}

class ControllerDialogTest : public ::testing::Test, public configtest::ConfigFixture
{
protected:
    // Offered out of order on purpose: the dialog puts keyboards first and mice last.
    const DeviceDesc pad = configtest::FakeDevice(Kind::Gamepad, "Pad", 0x01);
    const DeviceDesc mouse = configtest::FakeDevice(Kind::Mouse, "Mouse", 0x20);
    // The three identifiers cover 01 to 10, 20 to 2F and 40 to 4F, so no two devices can be
    // confused.
    const DeviceDesc keyboard = configtest::FakeDevice(Kind::Keyboard, "Keyboard", 0x40);

    void SetUp() override { DeviceHub::Get().UseFakeDevices({pad, mouse, keyboard}); }
    void TearDown() override { DeviceHub::Get().UseMachineDevices(); }

    void Store(const char* key, const DeviceDesc& d)
    {
        // The path is relative and lands in the temporary folder, which the fixture has made the
        // current directory. Must run before OnInitDialog to have an effect.
        ASSERT_TRUE(WritePrivateProfileStructA("controllers", key, d.id, 16, "./qxpc.ini"));
    }
};

TEST_F(ControllerDialogTest, NothingStoredSelectsKeyboardNoneAndMouse)
{
    ConfigEnvironment env = MakeEnvironment();
    CControllerDialog dialog(env);
    dialog.OnInitDialog();
    // The number in brackets is the device's index in the dialog's sorted order, not the row. The
    // mouse is offered for the paddle only.
    EXPECT_EQ(dialog.PlayerOneList().Texts(),
              (std::vector<std::string>{"[0] Keyboard", "[1] Pad"}));
    EXPECT_EQ(dialog.PlayerOneList().Selection(), 0);
    // The keyboard is missing here because player one has it. "None" takes the first row, and the
    // pad keeps its number 1.
    EXPECT_EQ(dialog.PlayerTwoList().Texts(), (std::vector<std::string>{"None", "[1] Pad"}));
    EXPECT_EQ(dialog.PlayerTwoList().Selection(), 0);
    EXPECT_EQ(dialog.PaddleList().Texts(),
              (std::vector<std::string>{"[0] Keyboard", "[1] Pad", "[2] Mouse"}));
    EXPECT_EQ(dialog.PaddleList().Selection(), 2);
    // Player one's identifier is the shown device's at once; the others wait for a choice.
    EXPECT_TRUE(Same(dialog.PlayerOne(), GuidOf(keyboard)));
    // A zero identifier means that nothing has been chosen. For the paddle it stays zero even
    // though the list already shows the mouse.
    EXPECT_TRUE(Same(dialog.PlayerTwo(), GUID{}));
    EXPECT_TRUE(Same(dialog.Paddle(), GUID{}));
}

TEST_F(ControllerDialogTest, PlayerOneTakingPlayerTwosDeviceLeavesPlayerTwoWithNone)
{
    Store("playertwo", pad);
    ConfigEnvironment env = MakeEnvironment();
    CControllerDialog dialog(env);
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.PlayerTwoList().Selection(), 1);
    EXPECT_TRUE(Same(dialog.PlayerTwo(), GuidOf(pad)));

    // The handlers take a list row. For player one, rows and device numbers agree because the list
    // has no "None".
    dialog.OnSelchangePlayerOne(1); // "[1] Pad"
    EXPECT_TRUE(Same(dialog.PlayerOne(), GuidOf(pad)));
    EXPECT_TRUE(Same(dialog.PlayerTwo(), GUID{}));
    // The list is rebuilt without the pad, and the keyboard, free again, takes its place. It
    // stands in row 1 but is device 0, so the row cannot be used as a device index.
    EXPECT_EQ(dialog.PlayerTwoList().Texts(), (std::vector<std::string>{"None", "[0] Keyboard"}));
    EXPECT_EQ(dialog.PlayerTwoList().Selection(), 0);

    dialog.OnSelchangePlayerTwo(1);
    EXPECT_TRUE(Same(dialog.PlayerTwo(), GuidOf(keyboard)));
    // Row 0 is "None" and sets the identifier back to zero.
    dialog.OnSelchangePlayerTwo(0);
    EXPECT_TRUE(Same(dialog.PlayerTwo(), GUID{}));
}

TEST_F(ControllerDialogTest, DevicesNoLongerAttachedShowTheFallbacks)
{
    // Its bytes run from 80 to 8F and match none of the attached devices.
    const DeviceDesc gone = configtest::FakeDevice(Kind::Gamepad, "Gone", 0x80);
    Store("playerone", gone);
    Store("playertwo", gone);
    Store("paddle", gone);
    ConfigEnvironment env = MakeEnvironment();
    CControllerDialog dialog(env);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.PlayerOneList().Selection(), 0);
    EXPECT_EQ(dialog.PlayerTwoList().Selection(), 0);
    EXPECT_EQ(dialog.PaddleList().Selection(), 2);
    EXPECT_TRUE(Same(dialog.PlayerOne(), GuidOf(keyboard)));
    // Only player one's identifier is replaced by the device shown. The other two keep the stored
    // value behind the fallback, so a device that is merely unplugged is not forgotten until the
    // user picks something else.
    EXPECT_TRUE(Same(dialog.PlayerTwo(), GuidOf(gone)));
    EXPECT_TRUE(Same(dialog.Paddle(), GuidOf(gone)));

    dialog.OnSelchangePaddle(0);
    EXPECT_TRUE(Same(dialog.Paddle(), GuidOf(keyboard)));
}

TEST_F(ControllerDialogTest, LongNamesAreCutAndANinthDeviceIsNotOffered)
{
    std::vector<DeviceDesc> devices;
    const std::string longName(60, 'n');
    // Each identifier starts 16 higher than the one before, from 00 to 80, so the nine ranges do
    // not overlap.
    for (int i = 0; i < 9; ++i)
        devices.push_back(configtest::FakeDevice(Kind::Joystick,
                                                 i == 0 ? longName : "Stick " + std::to_string(i),
                                                 static_cast<std::uint8_t>(0x10 * i)));
    // Replaces the three devices from SetUp; it has to happen before the dialog reads the hub.
    DeviceHub::Get().UseFakeDevices(devices);
    ConfigEnvironment env = MakeEnvironment();
    CControllerDialog dialog(env);
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.DeviceCount(), 8);
    // The 60 letters are cut to 41 and three dots are added, 44 characters in all.
    EXPECT_EQ(std::string(dialog.Device(0).name), std::string(41, 'n') + "...");
    EXPECT_EQ(dialog.PaddleList().Count(), 8);
    EXPECT_EQ(dialog.PaddleList().Text(7), "[7] Stick 7");
    // The ninth device is unknown to the dialog altogether and not just left out of the lists, so
    // a search for it gives -1.
    EXPECT_EQ(dialog.FindDeviceByGuid(GuidOf(devices[8])), -1);
}

TEST_F(ControllerDialogTest, IdentifiersAreSavedAsHexWithAChecksum)
{
    ConfigEnvironment env = MakeEnvironment();
    CControllerDialog dialog(env);
    dialog.OnInitDialog();
    dialog.OnSelchangePlayerOne(1); // the pad, bytes 01 to 10
    dialog.OnSelchangePaddle(2);    // the mouse, bytes 20 to 2F
    dialog.OnAutoCenter(true);
    // Nothing reaches the file before this call; the settings file does not exist until then.
    ASSERT_TRUE(dialog.OnOK());
    // 1 + ... + 16 = 136 = 0x88; 16 * 32 + 120 = 632, 632 mod 256 = 0x78.
    EXPECT_EQ(Settings(), "[controllers]\r\n"
                          "playerone=0102030405060708090A0B0C0D0E0F1088\r\n"
                          "playertwo=0000000000000000000000000000000000\r\n"
                          "paddle=202122232425262728292A2B2C2D2E2F78\r\n"
                          "autocenter=1\r\n");

    // What the game reads back is the device the dialog chose.
    GUID read{};
    // The read succeeds only if the stored length and checksum fit the 16 bytes, so it tests the
    // saved form as well as the value.
    ASSERT_TRUE(GetPrivateProfileStructA("controllers", "paddle", &read, 16, "./qxpc.ini"));
    EXPECT_TRUE(Same(read, GuidOf(mouse)));
    // A second dialog starts from the file alone, which shows that the saved identifiers lead back
    // to the same rows.
    CControllerDialog again(env);
    again.OnInitDialog();
    EXPECT_EQ(again.PlayerOneList().Selection(), 1);
    EXPECT_EQ(again.PaddleList().Selection(), 2);
    EXPECT_TRUE(again.AutoCenterChecked());
}

TEST_F(ControllerDialogTest, WithoutDevicesTheStoredIdentifiersAreWrittenAsRead)
{
    Store("playerone", pad);
    Store("paddle", mouse);
    // A value other than 0 or 1, to see how the check box reads it and what is written back.
    ASSERT_TRUE(WritePrivateProfileStringA("controllers", "autocenter", "3", "./qxpc.ini"));
    const std::string before = Settings();
    // The devices disappear after the identifiers were stored, as if everything had been unplugged
    // between two runs.
    DeviceHub::Get().UseFakeDevices({});
    ConfigEnvironment env = MakeEnvironment();
    CControllerDialog dialog(env);
    dialog.OnInitDialog();
    // With no device there is no fallback to show for player one, so its identifier is not
    // replaced as it is when a keyboard is present.
    EXPECT_EQ(dialog.PlayerOneList().Count(), 0);
    EXPECT_EQ(dialog.PlayerTwoList().Texts(), std::vector<std::string>{"None"});
    EXPECT_TRUE(dialog.AutoCenterChecked());
    ASSERT_TRUE(dialog.OnOK());
    GUID read{};
    ASSERT_TRUE(GetPrivateProfileStructA("controllers", "playerone", &read, 16, "./qxpc.ini"));
    EXPECT_TRUE(Same(read, GuidOf(pad)));
    ASSERT_TRUE(GetPrivateProfileStructA("controllers", "paddle", &read, 16, "./qxpc.ini"));
    EXPECT_TRUE(Same(read, GuidOf(mouse)));
    // The box knows only on and off: the 3 was read as checked and is saved as 1.
    EXPECT_EQ(GetPrivateProfileIntA("controllers", "autocenter", 0, "./qxpc.ini"), 1u);
}

} // namespace
