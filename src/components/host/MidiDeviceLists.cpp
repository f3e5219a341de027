/*
 * Keeps the selection of each device list in step with the synth's tables, which record the
 * component that uses a device. Selecting opens the device, enters the component in the table and
 * then flags the item; deselecting drops the flag and then the entry. Detaching or leaving the
 * engine gives up the entries, and attaching claims them again from the flags still set, as far as
 * the devices are free. MIDI In adds the PC keyboard, which has a pointer in the synth instead of
 * a table entry.
 */
#include "components/host/MidiDeviceLists.h"

#include "components/host/HostMidiComponents.h"
#include "engine/CSynth.h"
#include "engine/MidiDeviceTable.h"

namespace korvane {

namespace {

const ComponentNames kMidiInNames{"MIDI In", "Allows you to select and use input from an external MIDI device. You "
                                             "can also use the keyboard on your PC"};
const ComponentNames kMidiOutNames{"MIDI Out", "Allows you to send MIDI data to an external MIDI device"};

constexpr int kPcKeyboard = 0;

} // namespace

// ---- The shared list ----

CMidiDeviceList::CMidiDeviceList(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                 const ComponentNames& names, int firstDeviceItem)
    : CListSelectorBase(synth, parent, type, x, y), m_names(names), m_firstDeviceItem(firstDeviceItem)
{
    m_singleSelect = 0;
}

void CMidiDeviceList::UpdateItems()
{
    m_items.clear();
    m_failed.clear();
    for (MidiDeviceItem& item : ListDevices()) {
        m_items.push_back(std::move(item.text));
        m_failed.push_back(item.failed);
    }
    // The three vectors stay equally long. Flags keep their position, so a selection belongs to an
    // item number, not to a device name.
    m_flags.resize(m_items.size());
}

std::string CMidiDeviceList::GetEmptyText()
{
    return kNoMidiDevicesText;
}

int CMidiDeviceList::DeviceOf(int item) const
{
    // In MIDI In, where devices start at item 1, item 3 is device 2 and the keyboard item gives
    // -1.
    const int device = item - m_firstDeviceItem;
    return device >= 0 && device < kMidiDeviceSlots ? device : -1;
}

bool CMidiDeviceList::IsItemFailed(int item) const
{
    return item >= 0 && item < static_cast<int>(m_failed.size()) && m_failed[static_cast<std::size_t>(item)];
}

void CMidiDeviceList::Select(int item)
{
    // An item beyond the list names no device and is never flagged.
    if (item >= GetItemCount())
        return;
    const int device = DeviceOf(item);
    if (CSynth* synth = GetSynth(); synth && device >= 0) {
        // A device that does not open leaves both the table and the selection as they were.
        if (!OpenDevice(*synth, device))
            return;
        SetMidiDeviceTableEntry(DeviceTable(*synth), device, this);
    }
    CListSelectorBase::Select(item);
}

void CMidiDeviceList::Deselect(int item)
{
    CListSelectorBase::Deselect(item);
    const int device = DeviceOf(item);
    if (CSynth* synth = GetSynth(); synth && device >= 0)
        ClearMidiDeviceTableEntries(DeviceTable(*synth), this, device);
}

bool CMidiDeviceList::IsItemDisabled(int item)
{
    if (IsItemFailed(item))
        return true;
    const int device = DeviceOf(item);
    CSynth* synth = GetSynth();
    // An entry of this very component counts as well, so an item it has selected itself also
    // answers disabled.
    return synth && device >= 0 && DeviceTable(*synth)[device] != nullptr;
}

void CMidiDeviceList::LeaveDeviceTables()
{
    CSynth* synth = GetSynth();
    if (!synth)
        return;
    ClearMidiDeviceTableEntries(DeviceTable(*synth), this);
}

void CMidiDeviceList::LeaveEngine()
{
    LeaveDeviceTables();
    CListSelectorBase::LeaveEngine();
}

void CMidiDeviceList::DetachLinks()
{
    CListSelectorBase::DetachLinks();
    LeaveDeviceTables();
}

void CMidiDeviceList::AttachLinks()
{
    CListSelectorBase::AttachLinks();
    // Own entries must go first, or IsItemDisabled below would take them for another user's.
    LeaveDeviceTables();
    for (int item = 0; item < GetItemCount(); ++item) {
        if (!IsSelected(item))
            continue;
        // Only the flag is dropped here, as the entries are already gone. Select sets it again if
        // the device is free and opens; otherwise the item stays deselected.
        CListSelectorBase::Deselect(item);
        if (!IsItemDisabled(item))
            Select(item);
    }
}

// ---- MIDI In ----

CInstMidiIn::CInstMidiIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CMidiDeviceList(synth, parent, type, x, y, kMidiInNames, kPcKeyboard + 1)
{
    // Called here and not in the base constructor, where the ListDevices of this class could not
    // be reached yet.
    UpdateItems();
}

CInstMidiIn::~CInstMidiIn()
{
    LeaveEngineOnce();
}

void CInstMidiIn::Select(int item)
{
    // The keyboard passes to this component, whoever had it before. The base call then only flags
    // the item, since item 0 is no device.
    if (CSynth* synth = GetSynth(); synth && item == kPcKeyboard)
        synth->m_pKeyboardMidiIn = this;
    CMidiDeviceList::Select(item);
}

void CInstMidiIn::Deselect(int item)
{
    CMidiDeviceList::Deselect(item);
    // Another MIDI In may have taken the keyboard since; its pointer must stay.
    if (CSynth* synth = GetSynth(); synth && item == kPcKeyboard && synth->m_pKeyboardMidiIn == this)
        synth->m_pKeyboardMidiIn = nullptr;
}

bool CInstMidiIn::IsItemDisabled(int item)
{
    if (item != kPcKeyboard)
        return CMidiDeviceList::IsItemDisabled(item);
    CSynth* synth = GetSynth();
    // One MIDI In at a time can have the keyboard, and none can pick it while m_pHostMidiIn is
    // set.
    return synth && (synth->m_pKeyboardMidiIn || synth->m_pHostMidiIn);
}

CInstCustom** CInstMidiIn::DeviceTable(CSynth& synth) const
{
    return synth.m_midiInByDevice;
}

bool CInstMidiIn::OpenDevice(CSynth& synth, int device)
{
    return OpenMidiInDevice(&synth, device);
}

std::vector<MidiDeviceItem> CInstMidiIn::ListDevices() const
{
    return MidiInItems();
}

void CInstMidiIn::LeaveDeviceTables()
{
    CMidiDeviceList::LeaveDeviceTables();
    if (CSynth* synth = GetSynth(); synth && synth->m_pKeyboardMidiIn == this)
        synth->m_pKeyboardMidiIn = nullptr;
}

// ---- MIDI Out ----

CInstMidiOut::CInstMidiOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CMidiDeviceList(synth, parent, type, x, y, kMidiOutNames, 0)
{
    UpdateItems();
}

CInstMidiOut::~CInstMidiOut()
{
    LeaveEngineOnce();
}

void CInstMidiOut::L2R_MidiEvent(int, int status, int channel, int data1, int data2, int)
{
    if (!IsSendableMidi(channel))
        return;
    for (int item = 0; item < GetItemCount(); ++item) {
        // Every selected device gets the message. Item numbers serve as device numbers because
        // this list starts at device 0, and channels 1 to 16 go out as 0 to 15.
        if (IsSelected(item))
            SendMidiOutShortMessage(item, status, channel - 1, MidiDataByte(data1), MidiDataByte(data2));
    }
}

CInstCustom** CInstMidiOut::DeviceTable(CSynth& synth) const
{
    return synth.m_midiOutByDevice;
}

bool CInstMidiOut::OpenDevice(CSynth& synth, int device)
{
    return OpenMidiOutDevice(&synth, device);
}

std::vector<MidiDeviceItem> CInstMidiOut::ListDevices() const
{
    return MidiOutItems();
}

} // namespace korvane
