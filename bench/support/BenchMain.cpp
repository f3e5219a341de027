// Entry of every benchmark program: Google Benchmark's own, after the library's hooks are registered and a warning
// when the figures would describe an emulator rather than the hardware.
#include "platform/Emulation.h"
#include "vst/LibraryHooks.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (korvane::RunsUnderEmulation())
        std::fputs("warning: running under user-mode emulation (qemu-user): these figures do not describe the "
                   "hardware\n",
                   stderr);
    korvane::RegisterLibraryHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
