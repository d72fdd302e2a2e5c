// romrun: runs a cartridge image on the emulated console without a display. Prints
// "frame <n> scanlines <s> crc <crc32>" per frame; optionally writes PNG frames through the
// palette and the sound as an 8-bit WAV.
//
//   romrun IMAGE [--frames N] [--props FILE] [--type TYPE] [--png DIR --every K]
//          [--wav FILE] [--press EVENT[=VALUE]@FRAME[-LAST] ...]
//
// EVENT is an event index (0-61) or a name: reset, select, color, bw, left-a, left-b, right-a,
// right-b, p0-up, p0-down, p0-left, p0-right, p0-fire and the same for p1. Frames count from 1.
// Exit status: 0, 1 for a bad command line, 2 for an unreadable image or one that no scheme runs.
#include "CartridgeProperties.h"
#include "EventTable.h"
#include "FrameSource.h"
#include "Machine.h"
#include "Md5.h"
#include "PropertiesDatabase.h"
#include "SoundOutput.h"
#include "TiaSound.h"
#include "romrun_png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr u32 kSampleRate = 31000;
// At 31000 samples a second this makes a frame about 17 ms of sound, or 58.8 frames a second. main
// also divides by it to bound the WAV length.
constexpr u32 kSamplesPerFrame = 527;
constexpr std::streamoff kMaxImage = 16 * 1024 * 1024;

// One held input: event gets value before frame first runs and goes back to 0 after frame last has
// run. ParsePress ensures 1 <= first <= last.
struct Press
{
    i32 event;
    i32 value;
    u32 first;
    u32 last;
};

struct Options
{
    std::string image;
    u32 frames = 1;
    std::string props;
    std::string type;
    std::string pngDir;
    u32 every = 1;
    std::string wav;
    std::vector<Press> presses;
};

// Forwards the TIA's audio register writes to the sound generator.
class GeneratorOutput : public SoundOutput
{
public:
    void SetRegister(u32 index, u8 value) override
    {
        // The index is not an offset from a base address: 0 and 1 go to 0x17 and 0x18, but 2 goes
        // to 0x15. An index above 5 is dropped.
        static constexpr u32 kAddress[6] = {0x17, 0x18, 0x15, 0x16, 0x19, 0x1A};
        if (index < 6)
            TiaSound::SetRegister(kAddress[index], value);
    }
};

int Usage(const char* message)
{
    std::fprintf(stderr, "romrun: %s\n", message);
    std::fprintf(stderr, "usage: romrun IMAGE [--frames N] [--props FILE] [--type TYPE] "
                         "[--png DIR --every K] [--wav FILE] [--press EVENT@FRAME ...]\n");
    return 1;
}

// Accepts a decimal number only if it uses up the whole text and lies within lo to hi. out is
// written on success alone.
bool ParseNumber(const std::string& text, long long lo, long long hi, long long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The test of *end catches trailing text such as 12x and also text with no digits, where end
    // stays at the start. A value too big for long long comes back as its limit, which the range
    // test refuses, as the callers' bounds are narrower.
    if (*end != 0 || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

i32 EventByName(const std::string& name)
{
    static const struct
    {
        const char* name;
        i32 event;
    } kNames[] = {{"color", EventId::ConsoleColor},
                  {"bw", EventId::ConsoleBlackWhite},
                  {"left-b", EventId::ConsoleLeftDifficultyB},
                  {"left-a", EventId::ConsoleLeftDifficultyA},
                  {"right-b", EventId::ConsoleRightDifficultyB},
                  {"right-a", EventId::ConsoleRightDifficultyA},
                  {"select", EventId::ConsoleSelect},
                  {"reset", EventId::ConsoleReset},
                  {"p0-up", EventId::JoystickZeroUp},
                  {"p0-down", EventId::JoystickZeroDown},
                  {"p0-left", EventId::JoystickZeroLeft},
                  {"p0-right", EventId::JoystickZeroRight},
                  {"p0-fire", EventId::JoystickZeroFire},
                  {"p1-up", EventId::JoystickOneUp},
                  {"p1-down", EventId::JoystickOneDown},
                  {"p1-left", EventId::JoystickOneLeft},
                  {"p1-right", EventId::JoystickOneRight},
                  {"p1-fire", EventId::JoystickOneFire}};
    for (const auto& n : kNames)
        if (name == n.name)
            return n.event;
    long long v = 0;
    // Tried after the names, so a bare index also works; no name in the table is a number. Failure
    // is -1 because 0 is a valid index.
    if (ParseNumber(name, 0, EventId::Count - 1, v))
        return static_cast<i32>(v);
    return -1;
}

// Splits the text at the first @, then each half on its own. For p0-fire=1@10-20 the event half is
// p0-fire=1 and the frame half 10-20, giving value 1, first 10 and last 20. After a false result
// press may be partly filled and must be dropped.
bool ParsePress(const std::string& text, Press& press)
{
    const size_t at = text.find('@');
    if (at == std::string::npos)
        return false;
    std::string event = text.substr(0, at);
    std::string frames = text.substr(at + 1);
    press.value = 1;
    const size_t eq = event.find('=');
    if (eq != std::string::npos)
    {
        long long v = 0;
        if (!ParseNumber(event.substr(eq + 1), INT32_MIN, INT32_MAX, v))
            return false;
        press.value = static_cast<i32>(v);
        event = event.substr(0, eq);
    }
    press.event = EventByName(event);
    if (press.event < 0)
        return false;
    long long first = 0;
    long long last = 0;
    // Searched only behind the @, since event names such as left-a contain dashes too. The first
    // frame is parsed before the last and serves as its lower bound, so 20-10 is refused.
    const size_t dash = frames.find('-');
    if (dash == std::string::npos)
    {
        if (!ParseNumber(frames, 1, UINT32_MAX, first))
            return false;
        last = first;
    }
    else if (!ParseNumber(frames.substr(0, dash), 1, UINT32_MAX, first) ||
             !ParseNumber(frames.substr(dash + 1), first, UINT32_MAX, last))
    {
        return false;
    }
    press.first = static_cast<u32>(first);
    press.last = static_cast<u32>(last);
    return true;
}

bool ReadFile(const std::string& path, std::vector<u8>& out)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxImage)
        return false;
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    // An empty file skips the read and succeeds with an empty vector.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size))
        return false;
    return true;
}

// Least significant byte first, as RIFF files require: 31000, or 0x7918, becomes 18 79 00 00.
void Put32(std::vector<u8>& out, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<u8>(v >> (8 * i)));
}

void Put16(std::vector<u8>& out, u16 v)
{
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}

bool WriteWav(const std::string& path, const std::vector<u8>& samples)
{
    std::vector<u8> out;
    const u32 n = static_cast<u32>(samples.size());
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes of the file, so the 44-byte header counts as 36.
    // main limits the frames so that the sum fits 32 bits: 8149842 frames make 4294966734 samples,
    // or 4294966770 with the 36.
    Put32(out, 36 + n);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, kSampleRate);
    Put32(out, kSampleRate); // bytes per second
    Put16(out, 1);           // block align
    Put16(out, 8);           // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, n);
    out.insert(out.end(), samples.begin(), samples.end());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
int Run(const Options& opt)
{
    std::vector<u8> image;
    if (!ReadFile(opt.image, image))
    {
        std::fprintf(stderr, "romrun: cannot read image '%s'\n", opt.image.c_str());
        return 2;
    }

    PropertiesDatabase database([] { return Machine::DefaultProperties(); });
    if (!opt.props.empty())
    {
        std::vector<u8> text;
        if (!ReadFile(opt.props, text) || text.size() > INT32_MAX)
        {
            std::fprintf(stderr, "romrun: cannot read properties '%s'\n", opt.props.c_str());
            return 2;
        }
        i32 remaining = static_cast<i32>(text.size());
        database.Load(reinterpret_cast<const char*>(text.data()), &remaining);
    }
    if (!opt.type.empty())
    {
        // The image's record, with the type replaced.
        const std::string digest = Md5Hex(image.data(), static_cast<u32>(image.size()));
        CartridgeProperties record;
        database.Lookup(digest, record);
        // Defaults come first, then the stored record, then the digest and the requested type, so
        // that the later values take precedence. This follows the loading of --props, so an entry
        // for the image there supplies the other keys.
        CartridgeProperties typed(Machine::DefaultProperties());
        for (u32 k = 0; k < record.Count(); ++k)
            typed.Set(record.KeyAt(k), record.ValueAt(k));
        typed.Set("Cartridge.MD5", digest);
        typed.Set("Cartridge.Type", opt.type);
        database.Insert(typed);
    }

    TiaSound::Init(kSampleRate, kSampleRate);
    Audv0WritesEnabled = 1;
    // The machine is given the addresses of sound, events and database. They are declared before
    // it, so they are destroyed after it.
    GeneratorOutput sound;
    EventTable events;
    Machine machine(image.data(), static_cast<u32>(image.size()), 0, &events, &database, &sound);
    if (!machine.HasCartridge())
    {
        std::fprintf(stderr, "romrun: no cartridge scheme for type '%s'\n",
                     machine.Properties().Get("Cartridge.Type").c_str());
        return 2;
    }

    if (!opt.pngDir.empty())
    {
        std::error_code error;
        // The error code overload reports failure without throwing. The result is not examined
        // here; a missing folder shows when WritePng cannot open its file.
        std::filesystem::create_directories(opt.pngDir, error);
    }
    FrameSource& frames = *machine.frameSource;
    std::vector<u8> samples;
    std::vector<u8> buffer(kSamplesPerFrame);
    int status = 0;
    for (u32 n = 1; n <= opt.frames; ++n)
    {
        // Set before the frame and cleared after it, so a press with first equal to last is held
        // for exactly one frame. Presses of one event share its state: with 1-5 and 3-8, the first
        // clears it after frame 5.
        for (const Press& p : opt.presses)
            if (n == p.first)
                events.Set(p.event, p.value);
        frames.RunFrame();
        for (const Press& p : opt.presses)
            if (n == p.last)
                events.Set(p.event, 0);

        const u32 width = frames.Width();
        const u32 height = frames.Height();
        // Hashes the palette indices, not the colours, so a different palette alone leaves the
        // value unchanged. The inner call with Z_NULL yields the starting value.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), frames.CurrentFrame(), width * height);
        std::printf("frame %u scanlines %u crc %08lx\n", n, frames.Scanlines(),
                    static_cast<unsigned long>(crc));

        // With --every 3 the frames 3, 6 and 9 are written, but not frame 1.
        if (!opt.pngDir.empty() && n % opt.every == 0)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "/frame%06u.png", n);
            if (!WritePng(opt.pngDir + name, frames.CurrentFrame(), width, height,
                          frames.Palette()))
            {
                std::fprintf(stderr, "romrun: cannot write %s%s\n", opt.pngDir.c_str(), name);
                status = 2;
                break;
            }
        }
        // Runs for each completed frame even without --wav, so the generator keeps step with the
        // machine; buffer is overwritten each time.
        TiaSound::Process(buffer.data(), kSamplesPerFrame);
        if (!opt.wav.empty())
            samples.insert(samples.end(), buffer.begin(), buffer.end());
    }
    if (status == 0 && !opt.wav.empty() && !WriteWav(opt.wav, samples))
    {
        std::fprintf(stderr, "romrun: cannot write %s\n", opt.wav.c_str());
        status = 2;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so --wav --png would
        // name a file --png. False when none is left.
        auto value = [&](std::string& out) -> bool
        {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        long long number = 0;
        if (arg == "--frames")
        {
            if (!value(text) || !ParseNumber(text, 0, 10000000, number))
                return Usage("--frames needs a count");
            opt.frames = static_cast<u32>(number);
        }
        else if (arg == "--every")
        {
            if (!value(text) || !ParseNumber(text, 1, UINT32_MAX, number))
                return Usage("--every needs a count of at least 1");
            opt.every = static_cast<u32>(number);
        }
        else if (arg == "--props")
        {
            if (!value(opt.props))
                return Usage("--props needs a file");
        }
        else if (arg == "--type")
        {
            if (!value(opt.type))
                return Usage("--type needs a cartridge type");
        }
        else if (arg == "--png")
        {
            if (!value(opt.pngDir))
                return Usage("--png needs a folder");
        }
        else if (arg == "--wav")
        {
            if (!value(opt.wav))
                return Usage("--wav needs a file");
        }
        else if (arg == "--press")
        {
            // Every following argument up to the next option is a press.
            bool any = false;
            // Only a leading -- ends the list, so an image name placed right after a press is read
            // as another press. The image goes before --press or after another option and its
            // value.
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
            {
                Press press{};
                // The increment happens inside the call, so argv[i] in the message is the argument
                // just tried.
                if (!ParsePress(argv[++i], press))
                    return Usage((std::string("bad press '") + argv[i] + "'").c_str());
                opt.presses.push_back(press);
                any = true;
            }
            if (!any)
                return Usage("--press needs EVENT@FRAME");
        }
        else if (!arg.empty() && arg[0] == '-')
        {
            return Usage(("unknown option " + arg).c_str());
        }
        else if (opt.image.empty())
        {
            opt.image = arg;
        }
        else
        {
            return Usage("only one image");
        }
    }
    if (opt.image.empty())
        return Usage("no image given");
    // The WAV header counts the data bytes in 32 bits.
    if (!opt.wav.empty() && opt.frames > (UINT32_MAX - 36) / kSamplesPerFrame)
        return Usage("--wav holds at most 8149842 frames");
    const int status = Run(opt);
    // The database and machine were locals of Run and are gone by now, so neither can still ask
    // for the default properties.
    Machine::ReleaseDefaultProperties();
    return status;
}
