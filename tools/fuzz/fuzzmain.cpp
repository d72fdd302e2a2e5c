// The libFuzzer program of one target (QX_FUZZ_TARGET names it).
#include "fuzzentries.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// Looks the target up once at start-up and hands each input to its entry; an unknown name ends the
// program with status 2 before an input is run.
qxfuzz::Entry g_entry = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const qxfuzz::Target* target = qxfuzz::FindTarget(QX_FUZZ_TARGET);
    if (target == nullptr)
    {
        std::fprintf(stderr, "no fuzz target named %s\n", QX_FUZZ_TARGET);
        std::exit(2);
    }
    g_entry = target->entry;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_entry(data, size);
    return 0;
}
