/*
 * Checks how video, radio and controller settings are read from qxpc.ini when a value is given,
 * missing, empty or unusable. A test writes the file into a temporary folder made current, then
 * compares what the readers return with literal values. The controller tests go a step further:
 * they put fake devices into the input layer and check which slot ChooseDevices gives to player
 * one, player two and the paddle. The file hooks and the device hub are shared by the whole
 * process, so the fixtures reset them after each test.
 */
#include "settingsreaders.h"

#include "stationplaylists.h"

#include "../../../projects/qx_pc/src/inputactions.h"
#include "pfile.h"
#include "system/pdxwfilehooks.h"
#include "system/pdxwinputmanager.h"

#include <dinput8/inputdevices.h>

#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using compat::input::DeviceDesc;
using compat::input::Kind;

// A settings folder made current, with the engine's path mapping for "/qxpc.ini".
class Settings : public ::testing::Test
{
protected:
    void SetUp() override { PFile::SetOpenCloseHooks(FileOpenHook, nullptr); }
    // The hooks outlive the fixture, and the listener in tests/headless_env.cpp fails a test that
    // ends with other hooks than it began with.
    void TearDown() override { PFile::SetOpenCloseHooks(nullptr, nullptr); }

    qxtest::TempDir m_dir;
    // Must stay below m_dir: it is built from that folder's path, and members are destroyed in
    // reverse order, so it goes before the folder does.
    qxtest::ScopedCurrentDir m_cwd{m_dir.path()};
};

// Writes the bytes as 32 hex digits and appends their sum modulo 256 as two more. The bytes {3, 0,
// ...} give "03", thirty zeros, then "03".
std::string StructForm(const u8 (&bytes)[16])
{
    std::string out;
    u32 sum = 0;
    char hex[3];
    for (u8 b : bytes)
    {
        std::snprintf(hex, sizeof hex, "%02X", b);
        out += hex;
        sum += b;
    }
    // The mask keeps the sum to the two digits that fit in hex beside the terminator: 0x1FE is
    // written as FE.
    std::snprintf(hex, sizeof hex, "%02X", sum & 0xFF);
    return out + hex;
}

TEST_F(Settings, VideoModeKeysOverrideOnlyWhatTheyName)
{
    struct Case
    {
        const char* file; // null: no file
        VideoSettings expected;
    };
    // Expected values run width, height, bit depth, refresh, fullscreen, depth bits, stencil bits.
    // A width that is no number gives 0, not the default 640, and fullscreen is true for 1 but
    // false for 2.
    const Case cases[] = {
        {nullptr, {640, 480, 32, 60, true, 24, 0}},
        {"[other]\nwidth=800\n", {640, 480, 32, 60, true, 24, 0}},
        {"[videomode]\nwidth=800\n", {800, 480, 32, 60, true, 24, 0}},
        {"[videomode]\nfullscreen=2\n", {640, 480, 32, 60, false, 24, 0}},
        {"[videomode]\nfullscreen=1\nheight = 600\n", {640, 600, 32, 60, true, 24, 0}},
        {"# comment\n[videomode]\nwidth=wide\nbitdepth=16\nrefresh=75\nfullscreen=0\n"
         "depth=16\nstencil=8\n",
         {0, 480, 16, 75, false, 16, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        // Clears the previous case's file, so that a null case really finds none.
        std::remove("qxpc.ini");
        if (c.file)
        {
            ASSERT_TRUE(m_dir.Write("qxpc.ini", c.file));
        }
        const VideoSettings got = ReadVideoSettings();
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.bitDepth, c.expected.bitDepth);
        EXPECT_EQ(got.refresh, c.expected.refresh);
        EXPECT_EQ(got.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(got.depthBits, c.expected.depthBits);
        EXPECT_EQ(got.stencilBits, c.expected.stencilBits);
    }
}

TEST_F(Settings, RadioStationsFallBackToTheNumberedDefaults)
{
    ASSERT_TRUE(
        m_dir.Write("qxpc.ini", "[radio]\nstation1=.\\music\\mine.pls\nstation7=\ntimeout=5000\n"));
    StationPlaylists stations;
    EXPECT_EQ(ReadRadioSettings(stations, "./qxpc.ini"), 5000u);
    EXPECT_STREQ(stations.Station(1)->playlistPath, ".\\music\\mine.pls");
    EXPECT_STREQ(stations.Station(3)->playlistPath, ".\\qx\\station3.pls");
    EXPECT_STREQ(stations.Station(7)->playlistPath, ""); // present but empty
    EXPECT_EQ(stations.Station(3)->entryCursor, 0);

    std::remove("qxpc.ini");
    // Reads into the same object again: station 1's custom path and station 7's empty one must
    // both give way to the defaults.
    EXPECT_EQ(ReadRadioSettings(stations, "./qxpc.ini"), 20000u);
    EXPECT_STREQ(stations.Station(1)->playlistPath, ".\\qx\\station1.pls");
    EXPECT_STREQ(stations.Station(7)->playlistPath, ".\\qx\\station7.pls");
}

class Controllers : public Settings
{
protected:
    // The manager goes while the fake devices are still in place; only then does the hub return to
    // the machine's own.
    void TearDown() override
    {
        m_manager.reset();
        compat::input::DeviceHub::Get().UseMachineDevices();
        Settings::TearDown();
    }

    // The reference holds until the next call or TearDown, since either destroys the manager
    // behind it.
    const PDXWInputManager& Devices(const std::vector<DeviceDesc>& devices)
    {
        // One manager at a time: the device table is the input layer's own.
        m_manager.reset();
        m_manager = std::make_unique<PDXWInputManager>();
        EXPECT_TRUE(m_manager->Init(0, nullptr, nullptr));
        compat::input::DeviceHub::Get().UseFakeDevices(devices);
        PDXWActionFormat format;
        FillActionFormat(&format);
        EXPECT_TRUE(m_manager->SetActionMap(format));
        return *m_manager;
    }

    // The id fills only the first byte, so Fake(Kind::Gamepad, 3, 30) is the device named by
    // StructForm of {3}.
    static DeviceDesc Fake(Kind kind, u8 id, std::int32_t joystick = -1)
    {
        DeviceDesc d;
        d.kind = kind;
        d.name = "device";
        d.id[0] = id;
        d.joystick = joystick;
        return d;
    }

    DeviceChoice Choose(const std::string& ini, const std::vector<DeviceDesc>& devices)
    {
        std::remove("qxpc.ini");
        if (!ini.empty())
        {
            // EXPECT, not ASSERT: a fatal assertion returns void and would not compile in a
            // function that returns a value.
            EXPECT_TRUE(m_dir.Write("qxpc.ini", ini));
        }
        return ChooseDevices(ReadControllerIni("./qxpc.ini"), Devices(devices));
    }

    std::unique_ptr<PDXWInputManager> m_manager;
};

TEST_F(Controllers, DevicesFallBackByKindWhenTheSettingsNameNone)
{
    // The keyboard takes slot 0 and the mouse slot 1 (the input layer's order).
    const DeviceChoice plain = Choose("", {Fake(Kind::Keyboard, 1), Fake(Kind::Mouse, 2)});
    EXPECT_EQ(plain.playerOne, 0);
    EXPECT_EQ(plain.playerTwo, -1);
    EXPECT_EQ(plain.paddle, 1);
    EXPECT_FALSE(plain.autocenter);

    // The file says autocenter=0, yet true is expected. Wherever these tests check it, the flag is
    // false with the mouse as paddle and true with another device.
    const DeviceChoice noMouse = Choose("[controllers]\nautocenter=0\n", {Fake(Kind::Keyboard, 1)});
    EXPECT_EQ(noMouse.paddle, 0);
    EXPECT_TRUE(noMouse.autocenter);
}

TEST_F(Controllers, NamedDevicesWinAndPlayerTwoNeverSharesPlayerOnesFallback)
{
    const u8 pad[16] = {3};
    const u8 stick[16] = {4};
    const std::vector<DeviceDesc> devices = {Fake(Kind::Keyboard, 1), Fake(Kind::Mouse, 2),
                                             Fake(Kind::Gamepad, 3, 30),
                                             Fake(Kind::Joystick, 4, 40)};
    // Slots: keyboard 0, mouse 1, gamepad 2, joystick 3.
    const DeviceChoice padOne =
        Choose("[controllers]\nplayerone=" + StructForm(pad) + "\n", devices);
    EXPECT_EQ(padOne.playerOne, 2);
    // Player two's fallback would start at the gamepad in slot 2, but player one has it, so the
    // joystick in slot 3 is next.
    EXPECT_EQ(padOne.playerTwo, 3);

    const DeviceChoice bothStick = Choose("[controllers]\nplayerone=" + StructForm(stick) +
                                              "\nplayertwo=" + StructForm(stick) +
                                              "\npaddle=" + StructForm(pad) + "\nautocenter=3\n",
                                          devices);
    EXPECT_EQ(bothStick.playerOne, 3);
    EXPECT_EQ(bothStick.playerTwo, 3); // named: taken even though player one has it
    EXPECT_EQ(bothStick.paddle, 2);
    EXPECT_TRUE(bothStick.autocenter);

    // A damaged or all-zero identifier names nothing.
    std::string damaged = StructForm(pad);
    // Changes only the last digit of the sum, "03" to "00", so the 32 digits before it still spell
    // the gamepad's id.
    damaged.back() = damaged.back() == '0' ? '1' : '0';
    const u8 none[16] = {};
    const DeviceChoice fallback = Choose(
        "[controllers]\nplayerone=" + damaged + "\npaddle=" + StructForm(none) + "\n", devices);
    EXPECT_EQ(fallback.playerOne, 0);
    // Player one fell back to the keyboard, which leaves the gamepad free for player two.
    EXPECT_EQ(fallback.playerTwo, 2);
    EXPECT_EQ(fallback.paddle, 1);
    EXPECT_FALSE(fallback.autocenter);
}

TEST_F(Controllers, WithoutAKeyboardPlayerOneIsDeviceZeroAndPlayerTwoNone)
{
    // The one joystick falls to player one; player two's fallback would be that same stick.
    const DeviceChoice only = Choose("", {Fake(Kind::Joystick, 4, 40)});
    EXPECT_EQ(only.playerOne, 0);
    EXPECT_EQ(only.playerTwo, -1);
    // The paddle may share player one's device; only player two goes without.
    EXPECT_EQ(only.paddle, 0);
    EXPECT_TRUE(only.autocenter);
}

} // namespace
