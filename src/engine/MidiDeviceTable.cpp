/*
 * Opens, closes and uses the process's MIDI devices, with one slot per device number and one mutex
 * per direction. Input messages are unpacked by a receiver and passed to the engine that opened
 * the device, while output messages are packed and sent under the output mutex. The engines' own
 * component tables have a third mutex, held just long enough to read or write pointers. Reopening
 * closes both directions first, then walks one engine's tables to open what its components hold.
 */
#include "engine/MidiDeviceTable.h"

#include "engine/CSynth.h"
#include "model/CListSelectorBase.h"
#include "platform/midi/MidiDevice.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace korvane {

namespace {

// Delivers one input device's messages to its engine.
class MidiInReceiver : public midi::CMIDIReceiver {
public:
    MidiInReceiver(CSynth* engine, int device) : m_engine(engine), m_device(device) {}

    void OnMidiShortMessage(std::uint32_t message, std::uint32_t) override
    {
        // A short message packs status, data 1 and data 2 from the lowest byte up: 0x7F3C91 gives
        // command 0x90, channel 1, data 60 and 127.
        const int command = static_cast<int>(message & 0xF0);
        const int channel = static_cast<int>(message & 0x0F);
        const int data1 = static_cast<int>((message >> 8) & 0xFF);
        const int data2 = static_cast<int>((message >> 16) & 0xFF);
        // Other kinds, such as program change (0xC0) and system messages (0xF0), are dropped here.
        switch (command) {
        case 0x80:
        case 0x90:
        case 0xB0:
        case 0xD0:
        case 0xE0:
            m_engine->SendMidiToChannelComponent(m_device, command, channel, data1, data2);
            break;
        default:
            break;
        }
    }

    CSynth* GetEngine() const { return m_engine; }

private:
    // Not owned: the engine must outlive the receiver, which is why CloseMidiInDevicesOf finds
    // inputs by this pointer.
    CSynth* m_engine;
    int m_device;
};

struct MidiInEntry {
    std::unique_ptr<MidiInReceiver> receiver;
    std::unique_ptr<midi::CMIDIInDevice> device;
};

// Apart, so that an input thread whose events reach a MIDI Out can send while inputs are being closed (closing an
// input waits for its thread).
std::mutex g_inputMutex;
std::mutex g_outputMutex;
std::array<MidiInEntry, kMidiDeviceSlots> g_inputs;
std::array<std::unique_ptr<midi::CMIDIOutDevice>, kMidiDeviceSlots> g_outputs;

// Call with g_inputMutex held. The device goes before the receiver, because it was built with a
// reference to the receiver and may deliver messages until it is closed. An empty entry passes
// through unchanged.
void CloseInput(MidiInEntry& entry)
{
    if (entry.device) {
        entry.device->StopRecording();
        entry.device->Close();
    }
    entry.device.reset();
    entry.receiver.reset();
}

// A failed query does not throw: the exception's text is returned in place of the name, and only
// the optional flag tells the two apart.
template <typename Device>
std::string DeviceName(int device, bool* failed)
{
    if (failed)
        *failed = false;
    try {
        return Device::GetDevCaps(device);
    } catch (const std::exception& error) {
        if (failed)
            *failed = true;
        return error.what();
    }
}

} // namespace

bool OpenMidiInDevice(CSynth* engine, int device)
{
    if (device < 0 || device >= kMidiDeviceSlots || device >= midi::CMIDIInDevice::GetNumDevs())
        return false;
    std::lock_guard lock(g_inputMutex);
    MidiInEntry& entry = g_inputs[static_cast<std::size_t>(device)];
    // A receiver marks the slot as open, since a failed open empties the entry again. The input
    // stays with the engine that opened it first.
    if (entry.receiver)
        return true;
    entry.receiver = std::make_unique<MidiInReceiver>(engine, device);
    entry.device = std::make_unique<midi::CMIDIInDevice>(*entry.receiver);
    try {
        entry.device->Open(device);
        entry.device->StartRecording();
    } catch (const midi::CMIDIInException&) {
        // Covers a failure of Open as well as one of StartRecording, so that no half-open entry
        // makes the next call report success.
        CloseInput(entry);
        return false;
    }
    return true;
}

bool OpenMidiOutDevice(CSynth*, int device)
{
    if (device < 0 || device >= kMidiDeviceSlots || device >= midi::CMIDIOutDevice::GetNumDevs())
        return false;
    std::lock_guard lock(g_outputMutex);
    auto& entry = g_outputs[static_cast<std::size_t>(device)];
    // An existing object that is no longer open is reused; a failed open drops it, so the next
    // attempt starts with a new one.
    if (!entry)
        entry = std::make_unique<midi::CMIDIOutDevice>();
    if (entry->IsOpen())
        return true;
    try {
        entry->Open(device);
    } catch (const midi::CMIDIOutException&) {
        entry.reset();
        return false;
    }
    return true;
}

void CloseAllMidiIn()
{
    std::lock_guard lock(g_inputMutex);
    for (MidiInEntry& entry : g_inputs)
        CloseInput(entry);
}

void CloseAllMidiOut()
{
    std::lock_guard lock(g_outputMutex);
    for (auto& entry : g_outputs)
        entry.reset();
}

namespace {

// The components of one direction whose device fails to open lose its item (item = device + firstItem).
template <typename Open>
void ReopenHeld(CSynth* engine, CInstCustom** table, int count, int firstItem, Open open)
{
    for (int device = 0; device < std::min(count, kMidiDeviceSlots); ++device) {
        CInstCustom* holder = GetMidiDeviceTableEntry(table, device);
        // An open that succeeds, or finds the device open already, leaves the component and its
        // table entry as they are.
        if (!holder || open(engine, device))
            continue;
        // No mutex of these tables is held here, so Deselect may call back into these functions
        // without locking one twice.
        if (auto* list = dynamic_cast<CListSelectorBase*>(holder))
            list->Deselect(device + firstItem);
        SetMidiDeviceTableEntry(table, device, nullptr);
    }
}

} // namespace

// Closing affects every engine's devices, but only those held by the given engine are opened
// again. With a null engine everything just stays closed.
void ReopenMidiDevices(CSynth* engine)
{
    CloseAllMidiIn();
    CloseAllMidiOut();
    if (!engine)
        return;
    // Input lists have device n at item n + 1, output lists at item n: if input 2 fails to open,
    // item 3 is deselected.
    ReopenHeld(engine, engine->m_midiInByDevice, GetMidiInDeviceCount(), 1, OpenMidiInDevice);
    ReopenHeld(engine, engine->m_midiOutByDevice, GetMidiOutDeviceCount(), 0, OpenMidiOutDevice);
}

void CloseMidiInDevicesOf(CSynth* engine)
{
    std::lock_guard lock(g_inputMutex);
    for (MidiInEntry& entry : g_inputs) {
        if (entry.receiver && entry.receiver->GetEngine() == engine)
            CloseInput(entry);
    }
}

namespace {

// Guards the pointers in the tables, not the lifetime of the components they point to.
std::mutex g_tableGuard;

bool IsSlot(int device)
{
    return device >= 0 && device < kMidiDeviceSlots;
}

} // namespace

void SetMidiDeviceTableEntry(CInstCustom** table, int device, CInstCustom* component)
{
    std::lock_guard lock(g_tableGuard);
    if (IsSlot(device))
        table[device] = component;
}

void ClearMidiDeviceTableEntries(CInstCustom** table, const CInstCustom* component, int device)
{
    std::lock_guard lock(g_tableGuard);
    for (int slot = 0; slot < kMidiDeviceSlots; ++slot) {
        // A negative device matches every slot: with -1 a component held at slots 0 and 4 leaves
        // both, with 4 it leaves only slot 4.
        if (table[slot] == component && (device < 0 || slot == device))
            table[slot] = nullptr;
    }
}

CInstCustom* GetMidiDeviceTableEntry(CInstCustom* const* table, int device)
{
    std::lock_guard lock(g_tableGuard);
    return IsSlot(device) ? table[device] : nullptr;
}

bool SendMidiOutShortMessage(int device, int status, int channel, int data1, int data2)
{
    if (device < 0 || device >= kMidiDeviceSlots)
        return false;
    // Held through the send, so that a concurrent close cannot destroy the device while it is in
    // use. A device that is not open is not opened here.
    std::lock_guard lock(g_outputMutex);
    auto& entry = g_outputs[static_cast<std::size_t>(device)];
    if (!entry || !entry->IsOpen())
        return false;
    // The reverse of the input unpacking: status 0x90, channel 1, data 60 and 127 give 0x7F3C91.
    // The channel is ORed in unmasked, so a value above 15 would alter the status bits.
    const auto message = static_cast<std::uint32_t>((status | channel) & 0xFF) |
                         static_cast<std::uint32_t>(data1 & 0xFF) << 8 |
                         static_cast<std::uint32_t>(data2 & 0xFF) << 16;
    try {
        entry->SendMsg(message);
    } catch (const midi::CMIDIOutException&) {
        return false;
    }
    return true;
}

int GetMidiInDeviceCount()
{
    return midi::CMIDIInDevice::GetNumDevs();
}

int GetMidiOutDeviceCount()
{
    return midi::CMIDIOutDevice::GetNumDevs();
}

std::string GetMidiInDeviceName(int device, bool* failed)
{
    return DeviceName<midi::CMIDIInDevice>(device, failed);
}

std::string GetMidiOutDeviceName(int device, bool* failed)
{
    return DeviceName<midi::CMIDIOutDevice>(device, failed);
}

} // namespace korvane
