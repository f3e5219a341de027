#pragma once
// Designs that host fixture plug-ins, stored as a user stores them, for runs of "korvane play" and "korvane edit"
// whose sound card drives the hosted plug-ins itself under the engine lock (the internal mode), and the tool's
// settings for such runs.
#include <string>

namespace korvane::test {

// A hosted plug-in with MIDI in and out and one audio output (the fixture plug-in of the file name): its MIDI output
// (its output 0) drives a Timer's Start, whose start takes the engine lock, and a MIDI Event that sends a control
// change (B0 00 00); its events and that control change come back to its own MIDI input. Its audio output plays
// through a Direct Sound Out on the device.
void StoreLoopedPluginDesign(const std::string& path, int device, const std::string& plugin);

// StoreLoopedPluginDesign of floodcaller.so, whose thread asks for display updates flat out from the moment it is
// opened, cut short by its last byte: the top module's record ends early, after every component and link has been
// read, while what the plug-in asks can reach its component.
void StoreCutFloodingDesign(const std::string& path, int device);

// A hosted plug-in with MIDI in and out and one audio output (the fixture plug-in of the file name, the sender) whose
// MIDI output (its output 0) drives a Timer's Start and the MIDI input of a second hosted plug-in (the receiver: MIDI
// in and one audio output). Each plays its audio through one channel of a Direct Sound Out on the device.
void StoreSendingPluginDesign(const std::string& path, int device, const std::string& sender,
                              const std::string& receiver);

// In the settings folder that is current: the internal mode, and the plug-ins folder (the fixture plug-ins' own
// unless given) as "Plugins Folder". Answers whether both were stored.
bool StoreHostedPluginSettings();
bool StoreHostedPluginSettings(const std::string& pluginsFolder);

} // namespace korvane::test
