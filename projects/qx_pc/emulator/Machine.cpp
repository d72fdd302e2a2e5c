// Console construction: properties, controllers, processor variant, chips and cartridge.
#include "Machine.h"

#include "BoosterGripController.h"
#include "Cartridge.h"
#include "ConsoleSwitches.h"
#include "Cpu6502High.h"
#include "Cpu6502Low.h"
#include "DrivingController.h"
#include "EventTable.h"
#include "JoystickController.h"
#include "KeyboardController.h"
#include "M6532.h"
#include "Md5.h"
#include "PaddlesController.h"
#include "PropertiesDatabase.h"
#include "SystemBus.h"
#include "TIA.h"

namespace
{
// Builds a console from a cartridge image. With a database the image's MD5 digest looks up the
// properties, otherwise the defaults serve, and these choose the controllers, the processor
// variant and the cartridge scheme. The parts are then attached to one bus, which is reset last.
// M6532 reaches the controllers and switches through the Machine, so these are made before the bus
// and destroyed after it. The default properties are one set shared by all machines and created on
// first use.
CartridgeProperties* sDefaults = nullptr;

std::unique_ptr<Controller> MakeController(const std::string& kind, i32 jack, EventTable* events)
{
    if (kind == "Booster-Grip")
        return std::make_unique<BoosterGripController>(jack, events);
    if (kind == "Driving")
        return std::make_unique<DrivingController>(jack, events);
    if (kind == "Keyboard" || kind == "Keypad")
        return std::make_unique<KeyboardController>(jack, events);
    if (kind == "Paddles")
        return std::make_unique<PaddlesController>(jack, events);
    // Any other name gets a joystick, including a misspelt or differently cased one.
    return std::make_unique<JoystickController>(jack, events);
}
} // namespace

CartridgeProperties* Machine::DefaultProperties()
{
    if (!sDefaults)
        sDefaults = new CartridgeProperties();
    static const char* const kDefaults[20][2] = {
        {"Cartridge.Filename", ""},
        {"Cartridge.MD5", ""},
        {"Cartridge.Manufacturer", ""},
        {"Cartridge.ModelNo", ""},
        {"Cartridge.Name", "Untitled"},
        {"Cartridge.Note", ""},
        {"Cartridge.Rarity", ""},
        {"Cartridge.Type", "Auto-detect"},
        {"Console.LeftDifficulty", "B"},
        {"Console.RightDifficulty", "B"},
        {"Console.TelevisionType", "Color"},
        {"Controller.Left", "Joystick"},
        {"Controller.Right", "Joystick"},
        {"Display.Format", "NTSC"},
        {"Display.XStart", "0"},
        {"Display.Width", "160"},
        {"Display.YStart", "38"},
        {"Display.Height", "210"},
        {"Emulation.CPU", "Auto-detect"},
        {"Emulation.HmoveBlanks", "Yes"},
    };
    // Runs on each call, so a change a caller made to one of these keys lasts only until the next
    // call.
    for (const auto& pair : kDefaults)
        sDefaults->Set(pair[0], pair[1]);
    return sDefaults;
}

void Machine::ReleaseDefaultProperties()
{
    if (!sDefaults)
        return;
    sDefaults->Clear();
    delete sDefaults;
    // Lets a later DefaultProperties call allocate a new set; pointers handed out earlier must not
    // be used from here on.
    sDefaults = nullptr;
}

Machine::Machine(const u8* image, u32 size, u32, EventTable* events, PropertiesDatabase* database,
                 SoundOutput* sound)
    : mEvents(events)
{
    const std::string digest = Md5Hex(image, size);
    if (database)
        database->Lookup(digest, mProperties);
    else
        mProperties.SetDefaults(DefaultProperties());

    mLeft = MakeController(mProperties.Get("Controller.Left"), Controller::kLeft, events);
    mRight = MakeController(mProperties.Get("Controller.Right"), Controller::kRight, events);
    mSwitches = std::make_unique<ConsoleSwitches>(events, mProperties);
    mBus = std::make_unique<SystemBus>(SystemBus::kConsoleAddressBits, SystemBus::kConsolePageBits);

    const std::string cpuKind = mProperties.Get("Emulation.CPU");
    std::unique_ptr<Cpu6502> cpu;
    // Auto-detect picks the variant with every bus access for sizes that are multiples of 8448,
    // such as 16896; a size of 4096 gets the table-cycle one.
    if (cpuKind == "High" || (cpuKind == "Auto-detect" && size % 8448 == 0))
        cpu = std::make_unique<Cpu6502High>(1);
    else
        cpu = std::make_unique<Cpu6502Low>(1);

    auto riot = std::make_unique<M6532>(*this);
    auto tia = std::make_unique<TIA>(*this, sound);
    std::unique_ptr<Cartridge> cartridge = Cartridge::Create(image, size, mProperties);
    mHasCartridge = cartridge != nullptr;
    // Kept as a plain pointer because release() below empties tia and leaves the chip to the bus.
    mTia = tia.get();

    // Without a cartridge the console has no program: the processor is left out, so frames run
    // nothing and the cartridge area is never read.
    if (mHasCartridge)
        mBus->AttachCpu(cpu.release());
    mBus->AttachDevice(riot.release());
    mBus->AttachDevice(tia.release());
    if (mHasCartridge)
        mBus->AttachDevice(cartridge.release());
    frameSource = mTia;
    mBus->Reset();
}

Machine::~Machine()
{
    // The bus goes first, since its chips may still refer to the controllers and switches.
    mBus.reset();
    mSwitches.reset();
    mLeft.reset();
    mRight.reset();
}
