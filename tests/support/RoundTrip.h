#pragma once
// A design brought back the ways a user brings one back: saved to a plain file and opened, saved as a schematic
// archive and opened, copied and pasted in the editor, exported as a plug-in and loaded by a host. The design is
// the first component of the saved top module (a module); the copy answers the design as it came back.
#include "support/FakeVstHost.h"
#include "support/StreamTestComponent.h"
#include "support/TempFolder.h"

#include "platform/window/HeadlessSession.h"

#include <memory>
#include <string>

namespace korvane {
class CInstModule;
class CPluginEffect;
class CSynth;
class EditorHost;
struct LoadedSchematic;
} // namespace korvane

namespace korvane::test {

enum class RoundTripRoute { File, Archive, Paste, Package };

inline constexpr RoundTripRoute kRoundTripRoutes[] = {RoundTripRoute::File, RoundTripRoute::Archive,
                                                      RoundTripRoute::Paste, RoundTripRoute::Package};

const char* RouteName(RoundTripRoute route);

class RoundTripCopy {
public:
    // Saves the top module of the engine and brings it back by the route.
    RoundTripCopy(CSynth& synth, CInstModule& top, RoundTripRoute route);
    ~RoundTripCopy();
    RoundTripCopy(const RoundTripCopy&) = delete;
    RoundTripCopy& operator=(const RoundTripCopy&) = delete;

    // The copy of the design (the saved top module's first component).
    CInstModule& Design() { return *m_design; }

private:
    void Open(const std::string& path);
    void Paste(const std::string& path);
    void Export(CInstModule& top);

    TempFolder m_folder;
    std::unique_ptr<LoadedSchematic> m_loaded;
    std::unique_ptr<HeadlessSession> m_session;
    std::unique_ptr<EditorHost> m_host;
    std::unique_ptr<PluginModeScope> m_pluginMode;
    std::unique_ptr<FakeVstHost> m_vstHost;
    std::unique_ptr<CPluginEffect> m_plugin;
    CInstModule* m_design = nullptr;
};

} // namespace korvane::test
