// Cartridge images of every scheme (chosen by the first byte, or detected) run on the console
// for two frames with its sound.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "CartridgeProperties.h"
#include "EventTable.h"
#include "FrameSource.h"
#include "Machine.h"
#include "Md5.h"
#include "PropertiesDatabase.h"
#include "SoundOutput.h"
#include "TiaSound.h"

#include <vector>

namespace qxfuzz
{

namespace
{

// The first input byte picks the cartridge type and the remaining bytes become the image. The type
// is filed under the image's MD5 in a properties database, which is handed to the machine together
// with the same bytes. If the machine ends up with a cartridge, two frames run, each followed by
// one block of sound samples.
const char* const kTypes[] = {"2K",   "3F", "4K",   "AR",   "TKX", "E0", "E7", "F4SC", "F6",
                              "F6SC", "F8", "F8SC", "FASC", "FE",  "MC", "MB", "CV"};
constexpr u32 kTypeCount = sizeof kTypes / sizeof kTypes[0];
constexpr u32 kSampleRate = 31000;
constexpr u32 kSamplesPerFrame = 527;

class Sound : public SoundOutput
{
public:
    // Register indexes 0 to 5 map to chip addresses, so index 0 writes 0x17 and index 2 writes
    // 0x15. A larger index is dropped, as it would read past the table.
    void SetRegister(u32 index, u8 value) override
    {
        static constexpr u32 kAddress[6] = {0x17, 0x18, 0x15, 0x16, 0x19, 0x1A};
        if (index < 6)
            TiaSound::SetRegister(kAddress[index], value);
    }
};

} // namespace

void FuzzCartridge(const std::uint8_t* data, std::size_t size)
{
    InputCursor in(data, size);
    const u32 choice = in.Byte();
    const std::vector<u8> image = in.RestCopy();
    const auto length = static_cast<u32>(image.size());

    PropertiesDatabase database([] { return Machine::DefaultProperties(); });
    CartridgeProperties record(Machine::DefaultProperties());
    record.Set("Cartridge.MD5", Md5Hex(image.data(), length));
    // The table has 17 names, so bytes 0 to 16 force a type and 17 to 255 leave it to detection.
    record.Set("Cartridge.Type", choice < kTypeCount ? kTypes[choice] : "Auto-detect");
    database.Insert(record);

    // The flag outlives the call, so the sound setup runs for the first input and later inputs
    // skip it.
    static bool soundReady = false;
    if (!soundReady)
    {
        TiaSound::Init(kSampleRate, kSampleRate);
        soundReady = true;
    }
    Sound sound;
    EventTable events;
    Machine machine(image.data(), length, 0, &events, &database, &sound);
    if (!machine.HasCartridge())
        return;
    u8 samples[kSamplesPerFrame];
    for (int frame = 0; frame < 2; ++frame)
    {
        machine.frameSource->RunFrame();
        TiaSound::Process(samples, kSamplesPerFrame);
    }
}

} // namespace qxfuzz
