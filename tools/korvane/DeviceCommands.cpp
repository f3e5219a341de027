// korvane devices | play: the sound cards as the design environment sees them.
//
// devices lists the Direct Sound Out devices (PortAudio's output-capable devices, in list order) and the drivers of
// the ASIO role with their channels, buffer sizes and rate, or why a driver cannot be opened. play loads a schematic
// as the design environment does, makes its engine the one that plays and plays through the device or driver its
// Direct Sound Out or ASIO Out has selected, printing the CPU load twice a second ("idle" while no block has been
// measured). When the selected driver cannot be opened, or stops working while it plays (the JACK server goes
// away), play says why; it names each hosted plug-in that did not load, and plays on without it.
#include "Commands.h"

#include "CommandArguments.h"

#include "components/host/UnloadedPlugins.h"
#include "engine/AsioHost.h"
#include "engine/CDXLMain.h"
#include "engine/CSynth.h"
#include "engine/PlayingEngine.h"
#include "model/persistence/SchematicFile.h"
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
        const std::string why = driver ? driver->GetErrorMessage() : std::string();
        std::printf(" (cannot be opened%s%s)\n", why.empty() ? "" : ": ", why.c_str());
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
    LoadedSchematic loaded;
    LoadPlaying(*engine, [&] { loaded = LoadDesignFile(path, GetFileVersion(), std::move(synth)); });
    for (const std::string& line : UnloadedPluginLines(*loaded.top))
        std::fprintf(stderr, "korvane play: %s\n", line.c_str());
    const char* driver = ActiveDriver == SoundDriver::DirectSound ? "Direct Sound Out"
                         : ActiveDriver == SoundDriver::Asio       ? "ASIO Out"
                                                                   : nullptr;
    if (!driver) {
        if (SilenceShown(*engine)) {
            // The ASIO host has said which driver does not open and why; anything more would say it again.
        } else {
            std::string reason = SilenceReason(*engine);
            if (SilenceAwaitsChoice(*engine))
                reason += ": choose one in its list (korvane edit " + path + ")";
            std::fprintf(stderr, "korvane play: %s selects no device that plays%s%s\n", path.c_str(),
                         reason.empty() ? "" : ": ", reason.c_str());
        }
        StopPlaying(*engine);
        return 1;
    }
    std::printf("playing %s through %s\n", path.c_str(), driver);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    int status = 0;
    while (Clock::now() < end) {
        const Clock::duration left = end - Clock::now();
        std::this_thread::sleep_for(std::min<Clock::duration>(kMeterInterval, left));
        const std::string lost =
            ActiveDriver == SoundDriver::Asio ? AsioGetErrorMessage() : CDXLMain::GetErrorMessage();
        if (!lost.empty()) {
            std::fprintf(stderr, "korvane play: %s; playing stops\n", lost.c_str());
            status = 1;
            break;
        }
        const float load = engine->m_cpuLoad.load();
        if (load < 0.0f)
            std::printf("CPU load: idle\n");
        else
            std::printf("CPU load: %.1f%%\n", static_cast<double>(load));
        std::fflush(stdout);
    }
    StopPlaying(*engine);
    return status;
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
