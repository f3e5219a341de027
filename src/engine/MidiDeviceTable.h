#pragma once
// The process-wide tables of open MIDI devices (up to 100 in each direction, indexed by device number) and the
// engine's side of them: an open input device hands its note, controller, channel-pressure and pitch-bend messages
// to the engine that opened it, which passes them to the MIDI In component registered for the device.
#include <string>

namespace korvane {

class CSynth;

constexpr int kMidiDeviceSlots = 100;

// False for a device number of 100 or more, one the system does not have, or one that fails to open; true at once
// when the device is open already.
bool OpenMidiInDevice(CSynth* engine, int device);
bool OpenMidiOutDevice(CSynth* engine, int device);
void CloseAllMidiIn();
void CloseAllMidiOut();
// Closes every device, then opens again the devices that the engine's MIDI In and MIDI Out components hold; a
// component whose device does not open any more has that device's item deselected.
void ReopenMidiDevices(CSynth* engine);
// The input devices opened for an engine that goes away are closed.
void CloseMidiInDevicesOf(CSynth* engine);
// Sends status OR channel (0-15), data 1 and data 2 to an open output device; false when it is not open or the
// send fails.
bool SendMidiOutShortMessage(int device, int status, int channel, int data1, int data2);

// The devices as the system names them; a device whose name cannot be asked is marked failed and named by the
// failure's text.
int GetMidiInDeviceCount();
int GetMidiOutDeviceCount();
std::string GetMidiInDeviceName(int device, bool* failed = nullptr);

// The engines' device tables (MIDI In and MIDI Out component per device), which input devices read on their own
// threads, are written and read under the device layer's own guard, never held while a component is called. A
// device's thread reads its entry inside a CComponentPush, so that a MIDI In that leaves the table is destroyed only
// once the events under way to it have ended (see SchematicContainer::Destroy).
class CInstCustom;
void SetMidiDeviceTableEntry(CInstCustom** table, int device, CInstCustom* component);
// Empties the entries of the table that hold the component (every entry, or the one of the device given).
void ClearMidiDeviceTableEntries(CInstCustom** table, const CInstCustom* component, int device = -1);
// The component at the device's entry; null when there is none.
CInstCustom* GetMidiDeviceTableEntry(CInstCustom* const* table, int device);
std::string GetMidiOutDeviceName(int device, bool* failed = nullptr);

} // namespace korvane
