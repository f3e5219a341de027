// korvane devices | play: the sound cards as the design environment sees them.
//
// devices lists the Direct Sound Out devices (PortAudio's output-capable devices, in list order) and the drivers of
// the ASIO role with their channels, buffer sizes and rate. play loads a schematic as the design environment does,
// makes its engine the one that plays and plays through the device or driver its Direct Sound Out or ASIO Out has
// selected, printing the CPU load twice a second.
#include "Commands.h"

#include "CommandArguments.h"

#include "engine/AsioHost.h"
#include "engine/CDXLMain.h"
#include "engine/CSynth.h"
#include "model/persistence/SchematicFile.h"
#include "runtime/EngineLock.h"
#include "platform/audio/AsioDriverList.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

using namespace korvane;

namespace {

constexpr const char* kPlayUsage = "usage: korvane play SCHEMATIC [--seconds S]\n";
constexpr auto kMeterInterval = std::chrono::milliseconds(500);
// The longest play, about 31 years: far within what the steady clock counts from now.
constexpr double kMaxPlaySeconds = 1e9;

void PrintAsioDriver(int index, const audio::AsioDriverEntry& entry)
{
    std::printf("  %d: %s", index, entry.name.c_str());
    std::unique_ptr<audio::AsioDriver> driver = entry.create ? entry.create() : nullptr;
    std::int32_t inputs = 0, outputs = 0, minimum = 0, maximum = 0, preferred = 0, granularity = 0;
    double rate = 0.0;
    if (!driver || !driver->Init(nullptr) || driver->GetChannels(&inputs, &outputs) != audio::kAsioOk ||
        driver->GetBufferSize(&minimum, &maximum, &preferred, &granularity) != audio::kAsioOk ||
        driver->GetSampleRate(&rate) != audio::kAsioOk) {
        std::printf(" (cannot be opened)\n");
        return;
    }
    std::printf(": %d inputs, %d outputs, buffer %d frames (minimum %d, maximum %d, granularity %d), %.0f Hz\n",
                inputs, outputs, preferred, minimum, maximum, granularity, rate);
}

int Devices()
{
    std::vector<std::string> names;
    CDXLMain::ListOutputDevices(names);
    std::printf("Direct Sound Out devices:\n");
    if (names.empty())
        std::printf("  <no devices>\n");
    for (std::size_t i = 0; i < names.size(); ++i)
        std::printf("  %zu: %s\n", i, names[i].c_str());
    std::printf("ASIO drivers:\n");
    const auto& drivers = audio::InstalledAsioDrivers();
    for (std::size_t i = 0; i < drivers.size(); ++i)
        PrintAsioDriver(static_cast<int>(i), drivers[i]);
    return 0;
}

int Play(const std::string& path, double seconds)
{
    auto synth = std::make_unique<CSynth>();
    CSynth* engine = synth.get();
    // The engine plays from the start, as the focused schematic window's does; the devices the schematic selects
    // start while it loads, and render once the whole graph is compiled.
    CDXLMain::SetActiveSynth(engine);
    SetActiveAsioSynth(engine);
    LoadedSchematic loaded;
    {
        CEngineLock lock;
        loaded = LoadSchematicFile(path, GetFileVersion(), std::move(synth));
        engine->Recompile(true);
    }
    const char* driver = ActiveDriver == SoundDriver::DirectSound ? "Direct Sound Out"
                         : ActiveDriver == SoundDriver::Asio       ? "ASIO Out"
                                                                   : nullptr;
    if (!driver) {
        std::fprintf(stderr, "korvane play: %s selects no device that plays\n", path.c_str());
        CDXLMain::ClearActiveSynth(engine);
        ClearActiveAsioSynth(engine);
        return 1;
    }
    std::printf("playing %s through %s\n", path.c_str(), driver);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        const Clock::duration left = end - Clock::now();
        std::this_thread::sleep_for(std::min<Clock::duration>(kMeterInterval, left));
        std::printf("CPU load: %.1f%%\n", static_cast<double>(engine->m_cpuLoad.load()));
        std::fflush(stdout);
    }
    CDXLMain::ClearActiveSynth(engine);
    ClearActiveAsioSynth(engine);
    engine->StopDirectSound(false);
    engine->StopAsio(false);
    return 0;
}

} // namespace

int RunDevicesCommand(const std::vector<std::string>& args)
{
    if (!args.empty()) {
        std::fputs("usage: korvane devices\n", stderr);
        return 2;
    }
    return Devices();
}

int RunPlayCommand(const std::vector<std::string>& args)
{
    double seconds = 5.0;
    if (args.size() == 3 && args[1] == "--seconds") {
        try {
            seconds = Number(args[2], args[1]);
        } catch (const std::invalid_argument& e) {
            std::fprintf(stderr, "korvane play: %s\n%s", e.what(), kPlayUsage);
            return 2;
        }
        if (seconds < 0 || seconds > kMaxPlaySeconds) {
            std::fprintf(stderr, "korvane play: %s seconds is no duration to play (0 to %.0f)\n%s", args[2].c_str(),
                         kMaxPlaySeconds, kPlayUsage);
            return 2;
        }
    } else if (args.size() != 1) {
        std::fputs(kPlayUsage, stderr);
        return 2;
    }
    return Play(args[0], seconds);
}
