// One emulated console built from a cartridge image: owns the bus with the processor, RIOT, TIA
// and cartridge, the two controllers, the console switches and the cartridge's properties.
#pragma once

#include "CartridgeProperties.h"
#include "ptypes.h"

#include <memory>

class ConsoleSwitches;
class Controller;
class EventTable;
class FrameSource;
class PropertiesDatabase;
class SoundOutput;
class SystemBus;
class TIA;

class Machine
{
public:
    // The image is read only while the console is built. unused is ignored (the host passes 0).
    Machine(const u8* image, u32 size, u32 unused, EventTable* events, PropertiesDatabase* database,
            SoundOutput* sound);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    virtual ~Machine();

    // The shared defaults of every key, set again on every call.
    static CartridgeProperties* DefaultProperties();
    static void ReleaseDefaultProperties();

    CartridgeProperties& Properties() { return mProperties; }
    const CartridgeProperties& Properties() const { return mProperties; }

    Controller& LeftController() { return *mLeft; }
    Controller& RightController() { return *mRight; }
    ConsoleSwitches& Switches() { return *mSwitches; }
    SystemBus& Bus() { return *mBus; }
    TIA& Tia() { return *mTia; }
    // False when Cartridge.Type named no scheme: nothing is attached and no processor runs.
    bool HasCartridge() const { return mHasCartridge; }

    // The TIA's frame interface, read directly by the host.
    FrameSource* frameSource = nullptr;

private:
    std::unique_ptr<Controller> mLeft;
    std::unique_ptr<Controller> mRight;
    EventTable* mEvents;
    CartridgeProperties mProperties;
    std::unique_ptr<ConsoleSwitches> mSwitches;
    std::unique_ptr<SystemBus> mBus;
    TIA* mTia = nullptr;
    bool mHasCartridge = false;
};
