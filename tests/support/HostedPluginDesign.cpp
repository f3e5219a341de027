/*
 * Builds schematics around hosted fixture plug-ins and saves them as files, and writes the
 * settings a separate run needs to find those plug-ins. Each design is made in a local builder,
 * linked by fixed pin numbers and stored, so only the file remains. The helpers check that each
 * plug-in has the expected number of outputs, since the links depend on it.
 */
#include "support/HostedPluginDesign.h"

#include "components/data/ValueComponents.h"
#include "components/host/CInstVstPlugin.h"
#include "engine/CInstDirectSoundOut.h"
#include "model/persistence/SchematicFile.h"
#include "platform/EditorSettings.h"
#include "platform/SettingsStore.h"
#include "support/FixturePlugins.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvane::test {

namespace {

constexpr int kVstPluginType = 140;
constexpr int kIntType = 29;
constexpr int kTimerType = 327;
constexpr int kMidiEventType = 199;
constexpr int kDirectSoundOutType = 169;
// The Timer's Dur and Start inputs; MIDI Event's status and send-event inputs.
constexpr int kTimerDuration = 0;
constexpr int kTimerStart = 1;
constexpr int kEventStatus = 0;
constexpr int kEventSend = 4;
// A control change: the event that output 0's trigger sends.
constexpr int kTriggerStatus = 0xB0;

// The plug-in of the file, loaded into a new component with the outputs given (its MIDI output, when it has one,
// comes first; its audio output last).
CInstVstPlugin& HostedPlugin(SchematicBuilder& s, const std::string& file, int x, int y, int outputs)
{
    // The cast is unchecked, so the type number must be the one that makes a CInstVstPlugin.
    auto& plugin = static_cast<CInstVstPlugin&>(s.Create(kVstPluginType, x, y));
    EXPECT_TRUE(plugin.LoadHostedPlugin(file)) << file;
    // The callers link by number: with two outputs, 0 is MIDI and 1 is audio; with one, audio is
    // 0.
    EXPECT_EQ(plugin.GetOutputCount(), outputs) << file;
    return plugin;
}

// A Timer of 20 ms whose Start the plug-in's output 0 drives.
void TimerStartedBy(SchematicBuilder& s, CInstVstPlugin& plugin)
{
    auto& duration = static_cast<CInstInt&>(s.Create(kIntType, 20, 2));
    duration.SetValue(20);
    auto& timer = s.Create(kTimerType, 30, 2);
    s.Link(duration, 0, timer, kTimerDuration);
    s.Link(plugin, 0, timer, kTimerStart);
}

CInstDirectSoundOut& Output(SchematicBuilder& s, int device)
{
    auto& out = static_cast<CInstDirectSoundOut&>(s.Create(kDirectSoundOutType, 30, 20));
    out.m_selected = device;
    return out;
}

} // namespace

void StoreLoopedPluginDesign(const std::string& path, int device, const std::string& plugin)
{
    // The folder must be set before the plug-in is loaded by its file name. Being declared before
    // the builder, both scopes also last until the schematic is gone.
    const PluginsFolderScope plugins;
    const QuietMessages quiet;
    SchematicBuilder s;
    CInstVstPlugin& hosted = HostedPlugin(s, plugin, 2, 2, 2);
    TimerStartedBy(s, hosted);
    auto& status = static_cast<CInstInt&>(s.Create(kIntType, 20, 12));
    status.SetValue(kTriggerStatus);
    auto& event = s.Create(kMidiEventType, 40, 2);
    CInstDirectSoundOut& out = Output(s, device);
    s.Link(hosted, 0, event, kEventSend);
    // The loop: the plug-in's MIDI output returns to its own input 0, and the MIDI Event it
    // triggers feeds the same input. One event from output 0 therefore reaches the Timer, the MIDI
    // Event and the plug-in itself.
    s.Link(hosted, 0, hosted, 0);
    s.Link(status, 0, event, kEventStatus);
    s.Link(event, 0, hosted, 0);
    // The single audio output feeds both inputs of the sound output.
    s.Link(hosted, 1, out, 0);
    s.Link(hosted, 1, out, 1);
    SaveSchematicFile(path, s.Synth(), s.Root(), false);
}

void StoreCutFloodingDesign(const std::string& path, int device)
{
    StoreLoopedPluginDesign(path, device, "floodcaller.so");
    // The complete file is written first and then loses its last byte, so 1000 bytes become 999
    // and all that comes before the cut is intact.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
}

void StoreSendingPluginDesign(const std::string& path, int device, const std::string& sender,
                              const std::string& receiver)
{
    const PluginsFolderScope plugins;
    const QuietMessages quiet;
    SchematicBuilder s;
    CInstVstPlugin& sending = HostedPlugin(s, sender, 2, 2, 2);
    // One output means a receiver without MIDI output, which is why its audio is linked from 0
    // below.
    CInstVstPlugin& receiving = HostedPlugin(s, receiver, 2, 30, 1);
    TimerStartedBy(s, sending);
    CInstDirectSoundOut& out = Output(s, device);
    s.Link(sending, 0, receiving, 0);
    // Sender and receiver each get an input of their own on the sound output, so their audio can
    // be told apart.
    s.Link(sending, 1, out, 0);
    s.Link(receiving, 0, out, 1);
    SaveSchematicFile(path, s.Synth(), s.Root(), false);
}

bool StoreHostedPluginSettings()
{
    return StoreHostedPluginSettings(FixturePluginFolder());
}

bool StoreHostedPluginSettings(const std::string& pluginsFolder)
{
    const std::string key = "Software\\Velmora\\Korvane";
    // The second value is written only if the first was stored; a failure there leaves the first
    // in place.
    return SettingsStore::SetValue(HKEY_CURRENT_USER, key, "Internal",
                                   SettingsValue::Dword(EditorSettings::kInternalModeCode)) &&
           SettingsStore::SetValue(HKEY_CURRENT_USER, key, "Plugins Folder",
                                   SettingsValue::String(pluginsFolder));
}

} // namespace korvane::test
