// Console construction: defaults, controllers, processor variant, and the refusal of an
// unknown cartridge type.
#include "support/emumachine_console.h"

#include "BoosterGripController.h"
#include "Cartridge.h"
#include "Cpu6502High.h"
#include "Cpu6502Low.h"
#include "DrivingController.h"
#include "JoystickController.h"
#include "KeyboardController.h"
#include "PaddlesController.h"
#include "TIA.h"
#include "TIAPalette.h"

#include <gtest/gtest.h>

#include <typeinfo>

using emumachine::Console;
using emumachine::Program;

namespace
{
// JMP $F000: placed at that address it jumps to itself for ever, which is enough for tests that
// only need a running console.
const std::vector<u8> kLoop = Program({0x4C, 0x00, 0xF0});
}

TEST(Machine, ImageWithoutRecordGetsTheDefaults)
{
    Console console(kLoop);
    Machine& m = console.machine();
    EXPECT_EQ(m.Properties().Get("Cartridge.Name"), "Untitled");
    EXPECT_EQ(m.Properties().Get("Display.Format"), "NTSC");
    // typeid of a polymorphic reference gives the exact class, where a dynamic_cast would also
    // accept a derived one.
    EXPECT_EQ(typeid(m.LeftController()), typeid(JoystickController));
    EXPECT_EQ(typeid(m.RightController()), typeid(JoystickController));
    EXPECT_EQ(m.frameSource->Width(), 160u);
    EXPECT_EQ(m.frameSource->Height(), 210u);
    EXPECT_EQ(m.frameSource->Palette(), NtscPalette);
    EXPECT_EQ(m.Tia().XStart(), 0);
    EXPECT_EQ(m.Tia().YStart(), 38);
    // The cartridge is the third device; without one the bus holds just two.
    EXPECT_STREQ(m.Bus().Device(2)->Name(), "Cartridge4K");
    EXPECT_EQ(typeid(*m.Bus().Processor()), typeid(Cpu6502Low));
}

namespace
{
// The type is held by reference because type_info cannot be copied; the objects typeid yields last
// until the program ends.
struct ControllerCase
{
    const char* value;
    const std::type_info& type;
};

class ControllerKinds : public ::testing::TestWithParam<ControllerCase>
{
};
} // namespace

// The same name goes to both jacks, so each value is checked on the left and on the right.
TEST_P(ControllerKinds, PlugTheNamedController)
{
    Console console(
        kLoop, {{"Controller.Left", GetParam().value}, {"Controller.Right", GetParam().value}});
    EXPECT_EQ(typeid(console.machine().LeftController()), GetParam().type);
    EXPECT_EQ(typeid(console.machine().RightController()), GetParam().type);
    EXPECT_EQ(console.machine().RightController().Jack(), 1);
}

// Keyboard and Keypad name the same class, while an empty value and a lower-case joystick both
// give the joystick.
INSTANTIATE_TEST_SUITE_P(Values, ControllerKinds,
                         ::testing::Values(ControllerCase{"Booster-Grip",
                                                          typeid(BoosterGripController)},
                                           ControllerCase{"Driving", typeid(DrivingController)},
                                           ControllerCase{"Keyboard", typeid(KeyboardController)},
                                           ControllerCase{"Keypad", typeid(KeyboardController)},
                                           ControllerCase{"Paddles", typeid(PaddlesController)},
                                           ControllerCase{"joystick", typeid(JoystickController)},
                                           ControllerCase{"", typeid(JoystickController)}));

namespace
{
// An image size and a setting, with high telling whether the cycle-exact core is expected.
struct CpuCase
{
    u32 size;
    const char* setting;
    bool high;
};

class CpuVariant : public ::testing::TestWithParam<CpuCase>
{
};
} // namespace

TEST_P(CpuVariant, FollowsTheSettingAndTheImageSize)
{
    // The contents do not matter, as no frame is run; the size and the setting decide the core.
    std::vector<u8> image(GetParam().size, 0xEA);
    Console console(image, {{"Emulation.CPU", GetParam().setting}});
    Cpu6502* cpu = console.machine().Bus().Processor();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(dynamic_cast<Cpu6502High*>(cpu) != nullptr, GetParam().high);
}

// Auto-detect goes by size: 33792 bytes get the high variant and 4096 the low one. Low and High
// override the size. The setting is case-sensitive, so high in lower case leaves a 4096-byte image
// on the low variant.
INSTANTIATE_TEST_SUITE_P(Settings, CpuVariant,
                         ::testing::Values(CpuCase{33792, "Auto-detect", true},
                                           CpuCase{33792, "Low", false},
                                           CpuCase{4096, "Auto-detect", false},
                                           CpuCase{4096, "High", true},
                                           CpuCase{4096, "high", false}));

// Type names are case-sensitive: f8 is not F8. The refusal also leaves the bus without a
// processor, so code that uses Processor() on such a machine must expect null.
TEST(Machine, UnknownCartridgeTypeAttachesNothing)
{
    Console console(kLoop, {{"Cartridge.Type", "f8"}});
    Machine& m = console.machine();
    EXPECT_FALSE(m.HasCartridge());
    EXPECT_EQ(m.Bus().DeviceCount(), 2u);
    EXPECT_EQ(m.Bus().Processor(), nullptr);
    // Frames run nothing: no access reaches the empty cartridge area.
    testing::internal::CaptureStderr();
    console.Run(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(console.Count(0, 0), 160);
}

// Asking for the defaults again undoes changes made through an earlier pointer. After the release
// the set is built anew, so the test fetches a fresh pointer and does not touch the old one.
TEST(Machine, DefaultPropertiesAreRestoredAndRebuilt)
{
    CartridgeProperties* defaults = Machine::DefaultProperties();
    defaults->Set("Cartridge.Name", "Changed");
    EXPECT_EQ(Machine::DefaultProperties()->Get("Cartridge.Name"), "Untitled");
    EXPECT_EQ(Machine::DefaultProperties()->Count(), 20u);
    Machine::ReleaseDefaultProperties();
    CartridgeProperties* rebuilt = Machine::DefaultProperties();
    EXPECT_EQ(rebuilt->Count(), 20u);
    EXPECT_EQ(rebuilt->Get("Emulation.HmoveBlanks"), "Yes");
    // The first and last of the 20 keys pin the order as well as the count.
    EXPECT_EQ(rebuilt->KeyAt(0), "Cartridge.Filename");
    EXPECT_EQ(rebuilt->KeyAt(19), "Emulation.HmoveBlanks");
}

// Fills the caller's buffer with a jam opcode once the machine exists. A machine still fetching
// from that buffer would stop at once, whereas full frames of 262 scanlines show that it runs from
// its own copy.
TEST(Machine, ImageBufferMayBeReusedAfterConstruction)
{
    std::vector<u8> image = emumachine::LoadTestRom("playfield");
    // The machine is given the addresses of events and database; declared before it, they are
    // destroyed after it.
    EventTable events;
    PropertiesDatabase database([] { return Machine::DefaultProperties(); });
    Machine machine(image.data(), static_cast<u32>(image.size()), 0, &events, &database, nullptr);
    std::fill(image.begin(), image.end(), 0x02);
    for (int i = 0; i < 3; ++i)
        machine.frameSource->RunFrame();
    EXPECT_EQ(machine.frameSource->Scanlines(), 262u);
}
