// Frames per second of FrameSource::RunFrame on the assembled test programs, for the Low and
// High processor variants.
#include "CartridgeProperties.h"
#include "EventTable.h"
#include "FrameSource.h"
#include "Machine.h"
#include "Md5.h"
#include "PropertiesDatabase.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Times FrameSource::RunFrame on test programs. Each QX_FRAME_BENCH line registers RunFrames twice
// for a program, with "Low" and with "High". A run reads the image through LoadRom, puts a
// property record for it in a database, builds a Machine over both and steps its frame source. A
// file that cannot be opened gives an empty image, which ends the run as an error.
std::vector<u8> LoadRom(const std::string& name)
{
    std::ifstream in(std::string(QX_BINARY_DIR) + "/testroms/" + name + ".bin", std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RunFrames(benchmark::State& state, const char* rom, const char* cpu)
{
    const std::vector<u8> image = LoadRom(rom);
    if (image.empty())
    {
        state.SkipWithError("test program not found");
        return;
    }
    EventTable events;
    PropertiesDatabase database([] { return Machine::DefaultProperties(); });
    CartridgeProperties record(Machine::DefaultProperties());
    // Machine takes no CPU argument: the variant goes in through this record, which carries the
    // MD5 of the same bytes the machine gets.
    record.Set("Cartridge.MD5", Md5Hex(image.data(), static_cast<u32>(image.size())));
    record.Set("Emulation.CPU", cpu);
    database.Insert(record);
    Machine machine(image.data(), static_cast<u32>(image.size()), 0, &events, &database, nullptr);
    FrameSource& frames = *machine.frameSource;
    // Three untimed frames keep the program's start out of the result.
    for (int i = 0; i < 3; ++i)
        frames.RunFrame();
    for (auto _ : state)
    {
        frames.RunFrame();
        benchmark::DoNotOptimize(frames.CurrentFrame());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

// QX_FRAME_BENCH(kernel) registers kernel_Low and kernel_High, both reading kernel.bin.
#define QX_FRAME_BENCH(rom)                                                                        \
    BENCHMARK_CAPTURE(RunFrames, rom##_Low, #rom, "Low");                                          \
    BENCHMARK_CAPTURE(RunFrames, rom##_High, #rom, "High")

QX_FRAME_BENCH(kernel);
QX_FRAME_BENCH(brick);
QX_FRAME_BENCH(sprites);
QX_FRAME_BENCH(playfield);
QX_FRAME_BENCH(objects);
QX_FRAME_BENCH(collisions);
QX_FRAME_BENCH(vdel);
QX_FRAME_BENCH(f8);
QX_FRAME_BENCH(f6sc);
QX_FRAME_BENCH(riot);
QX_FRAME_BENCH(pal);

BENCHMARK_MAIN();
