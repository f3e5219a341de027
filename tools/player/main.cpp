// korvane-player: the template of an exported stand-alone application. An exported application is a copy of this
// program with a package appended whose entry "mod.kve" holds the application header, the bitmap store and the
// module. It loads the module in application mode, shows its front panel in a window when a display is there, and
// plays through the sound-card components the schematic selects until the window is closed, the given seconds
// have passed or the process is asked to end. Each hosted plug-in that did not load is named on standard error.
#include "components/host/UnloadedPlugins.h"
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "engine/PlayingEngine.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/LoadingArchive.h"
#include "model/persistence/SchematicStream.h"
#include "platform/DiskFile.h"
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/audio/BoundedClose.h"
#include "platform/MemFile.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/X11WindowSystem.h"
#include "runtime/PluginMode.h"
#include "vst/CPluginApp.h"
#include "vst/LibraryHooks.h"
#include "vst/PackageEntry.h"
#include "vst/PluginHeader.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

using namespace korvane;

namespace {

constexpr const char* kUsage = "usage: APPLICATION [--seconds S]\n";

std::atomic<bool> g_stop = false;

void Stop(int)
{
    g_stop = true;
}

// The bytes of the application entry appended to the program's own file; empty without one.
std::vector<std::uint8_t> ApplicationEntry(const std::string& path)
{
    CPluginApp package;
    if (package.ReadDirectory(path) != kPackageSuccess)
        return {};
    for (int i = 0; i < package.GetCount(); ++i) {
        const PackageEntry& entry = package.GetEntry(i);
        if (entry.m_name != kApplicationEntryName)
            continue;
        CDiskFile file(path, CDiskFile::Mode::Read);
        file.Seek(entry.m_offset);
        std::vector<std::uint8_t> bytes(entry.m_size);
        if (file.Read(bytes.data(), bytes.size()) != bytes.size())
            return {};
        return bytes;
    }
    return {};
}

// Runs until the time is up, the window is closed or the process is asked to end.
void Run(CSchematicWnd* window, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto end = seconds >= 0 ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(seconds))
                                  : Clock::time_point::max();
    while (!g_stop && Clock::now() < end && (!window || window->IsCreated())) {
        if (!window || WindowSystem::Get().PumpMessages() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int Play(const std::string& ownPath, double seconds)
{
    const std::vector<std::uint8_t> bytes = ApplicationEntry(ownPath);
    if (bytes.empty()) {
        std::fprintf(stderr, "%s holds no application package\n", ownPath.c_str());
        return 1;
    }
    PluginMode = true;
    ApplicationMode = true;
    SetModuleFilePath(ownPath);
    auto synth = std::make_unique<CSynth>();
    ApplicationHeader header;
    CInstModule* top = nullptr;
    LoadPlaying(*synth, [&] {
        CMemFile stream(bytes.data(), bytes.size());
        LoadingArchive archive(&stream);
        CArchive& ar = archive.GetArchive();
        header.Read(ar);
        GetEditorSettings().m_defaultZoom = header.defaultZoom;
        synth->GetRootModule()->SetZoom(header.panelZoom);
        top = LoadSchematicStream(*synth, ar, GetFileVersion());
        if (top)
            InitialiseLoadedDesign(*synth, *top);
    });
    if (top) {
        for (const std::string& line : UnloadedPluginLines(*top))
            std::fprintf(stderr, "%s: %s\n", header.name.c_str(), line.c_str());
    }
    std::printf("%s by %s: %s\n", header.name.c_str(), header.vendor.c_str(),
                ActiveDriver == SoundDriver::DirectSound ? "playing through Direct Sound Out"
                : ActiveDriver == SoundDriver::Asio      ? "playing through ASIO Out"
                                                         : "no sound card selected");
    std::fflush(stdout);

    std::unique_ptr<CSchematicWnd> window;
    if (top && header.panelWidth > 0 && dynamic_cast<X11WindowSystem*>(&WindowSystem::Get())) {
        window = std::make_unique<CSchematicWnd>();
        if (!window->CreateFrontPanel(*synth, *top, 0))
            window.reset();
    }
    Run(window.get(), seconds);
    window.reset();
    StopPlaying(*synth);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = -1.0;
    if (argc == 3 && std::string(argv[1]) == "--seconds") {
        try {
            seconds = std::stod(argv[2]);
        } catch (const std::exception&) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    } else if (argc != 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    korvane::RegisterLibraryHooks();
    int status = 1;
    try {
        status = Play(std::filesystem::canonical("/proc/self/exe").string(), seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return korvane::audio::EndOfProgram(status);
}
