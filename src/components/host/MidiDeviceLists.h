#pragma once
// MIDI In and MIDI Out: lists of the system's MIDI devices from which several may be selected. Selecting a device's
// item opens the device and enters the component in the engine's table for it; one device serves one MIDI In and
// one MIDI Out at a time, so an item whose device another component holds cannot be selected. A device stays open
// when its item is deselected, until the devices are reopened (ReopenMidiDevices).
#include "components/data/CInstNamed.h"
#include "components/host/MidiDeviceItems.h"
#include "model/CListSelectorBase.h"

#include <string>
#include <vector>

namespace korvane {

// The shared body of the two lists.
class CMidiDeviceList : public CListSelectorBase {
public:
    std::string GetDisplayName() override { return m_names.displayName; }
    std::string GetDescription() override { return m_names.description; }

    // The devices' names; a device that cannot be asked shows the failure's text and cannot be selected.
    void UpdateItems() override;
    std::string GetEmptyText() override;
    // A device item opens its device (the item stays unselected when that fails) and takes the engine's table entry.
    void Select(int item) override;
    // The item is cleared and the engine's entry for its device freed; the device stays open.
    void Deselect(int item) override;
    // The device is held by a component, or could not be asked for its name.
    bool IsItemDisabled(int item) override;
    // Every engine entry of this component is freed, and taken again with every selected item on attaching (its
    // device is opened again); an item whose device another component took meanwhile is left unselected.
    void DetachLinks() override;
    void AttachLinks() override;
    void LeaveEngine() override;

    // The device of an item, or -1 for an item that stands for no device.
    int DeviceOf(int item) const;
    bool IsItemFailed(int item) const;

protected:
    CMidiDeviceList(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                    const ComponentNames& names, int firstDeviceItem);

    // The engine's table of the components that hold the devices of this direction (100 entries).
    virtual CInstCustom** DeviceTable(CSynth& synth) const = 0;
    virtual bool OpenDevice(CSynth& synth, int device) = 0;
    virtual std::vector<MidiDeviceItem> ListDevices() const = 0;
    // Frees every engine entry that points to this component.
    virtual void LeaveDeviceTables();

private:
    const ComponentNames& m_names;
    int m_firstDeviceItem;
    std::vector<bool> m_failed;
};

// "MIDI In": item 0 is the PC keyboard, item k input device k - 1. The devices' events leave output 0.
class CInstMidiIn : public CMidiDeviceList {
public:
    CInstMidiIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstMidiIn() override;

    // Item 0 makes this component the engine's PC-keyboard input.
    void Select(int item) override;
    void Deselect(int item) override;
    // Item 0 while the engine has a PC-keyboard input or a host MIDI input (an XMIDI In).
    bool IsItemDisabled(int item) override;

protected:
    CInstCustom** DeviceTable(CSynth& synth) const override;
    bool OpenDevice(CSynth& synth, int device) override;
    std::vector<MidiDeviceItem> ListDevices() const override;
    void LeaveDeviceTables() override;
};

// "MIDI Out": item k is output device k. Every event reaching input 0 goes to every selected device.
class CInstMidiOut : public CMidiDeviceList {
public:
    CInstMidiOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstMidiOut() override;

    // Channels 1 to 16 leave as 0 to 15 with data bytes of 7 bits; other channels are dropped.
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;

protected:
    CInstCustom** DeviceTable(CSynth& synth) const override;
    bool OpenDevice(CSynth& synth, int device) override;
    std::vector<MidiDeviceItem> ListDevices() const override;
};

} // namespace korvane
