// MIDI into the engine's input components: host events, MIDI device events and the PC keyboard's notes.
#include "platform/EditorSettings.h"
#include "engine/CKeyListener.h"
#include "engine/CSynth.h"
#include "engine/MidiDeviceTable.h"
#include "model/CInstCustom.h"
#include "model/CListSelectorBase.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/CComponentPush.h"

#include <cstring>
#include <vector>

namespace korvane {

namespace {
constexpr int kNoteOn = 144;
constexpr int kNoteOff = 128;
constexpr int kKeyVelocity = 127;
// The "PC Keyboard" entry of a MIDI In's list.
constexpr int kPcKeyboardItem = 0;
// Keys of the two rows, in note order from their first note.
constexpr const char* kLowerRow = "ZSXDCVGBHNJM"; // from note 48
constexpr const char* kUpperRow = "Q2W3ER5T6Y7UI"; // from note 60
} // namespace

void CSynth::FireMidi(CInstCustom* component, int id, int status, int channel, int data1, int data2)
{
    if (OutputConnector* output = component->GetOutputConnector(0))
        output->L2R_MidiEvent(id, status, channel, data1, data2);
}

void CSynth::SendMidiToInputs(int status, int channel, int data1, int data2)
{
    if (m_pHostMidiIn)
        FireMidi(m_pHostMidiIn, NewUniqueId(), status, channel + 1, data1, data2);
    if (m_pKeyboardMidiIn)
        FireMidi(m_pKeyboardMidiIn, NewUniqueId(), status, channel + 1, data1, data2);
}

void CSynth::SendMidiToChannelComponent(int device, int status, int channel, int data1, int data2)
{
    // On the device's thread: under way before the table is read, so that a MIDI In taken out meanwhile outlives it.
    const CComponentPush push(m_pushes);
    if (CInstCustom* input = GetMidiDeviceTableEntry(m_midiInByDevice, device))
        FireMidi(input, NewUniqueId(), status, channel + 1, data1, data2);
}

void CSynth::TogglePcKeyboardInput()
{
    if (auto* list = dynamic_cast<CListSelectorBase*>(m_pKeyboardMidiIn))
        list->ToggleItem(kPcKeyboardItem);
    else if (GetRootModule())
        GetRootModule()->GetContainer()->EnablePcKeyboardInput();
}

void CSynth::SendKeyNote(int status, int note)
{
    const int channel = GetEditorSettings().m_pcKeyboardMidiChannel;
    for (CInstCustom* input : {m_pHostMidiIn, m_pKeyboardMidiIn}) {
        if (input)
            FireMidi(input, NewUniqueId(), status, channel, note, kKeyVelocity);
    }
}

int CSynth::KeyToNote(int vk)
{
    if (vk <= 0 || vk > 255)
        return -1;
    if (const char* at = std::strchr(kLowerRow, vk))
        return 48 + static_cast<int>(at - kLowerRow);
    if (const char* at = std::strchr(kUpperRow, vk))
        return 60 + static_cast<int>(at - kUpperRow);
    return -1;
}

namespace {
// Each listener of a copy of the list: a listener may leave the list while it hears the key.
void TellKeyListeners(const std::vector<CKeyListener*>& listeners, int vk, int repeat, int flags)
{
    for (CKeyListener* listener : std::vector<CKeyListener*>(listeners))
        listener->OnKey(vk, repeat, flags);
}

} // namespace

void CSynth::OnKeyDown(int vk, int repeat, int flags)
{
    TellKeyListeners(m_keyDown, vk, repeat, flags);
    if (IsPluginOnlyMode() || vk < 0 || vk > 255 || m_keyLatch[vk])
        return;
    // The latch also holds back auto-repeat of unmapped keys until their key-up.
    m_keyLatch[vk] = 1;
    if (!m_pHostMidiIn && !m_pKeyboardMidiIn)
        return;
    const int note = KeyToNote(vk);
    if (note < 0)
        return;
    SendKeyNote(kNoteOn, note);
}

void CSynth::OnKeyUp(int vk, int repeat, int flags)
{
    TellKeyListeners(m_keyUp, vk, repeat, flags);
    if (IsPluginOnlyMode() || vk < 0 || vk > 255 || !m_keyLatch[vk])
        return;
    m_keyLatch[vk] = 0;
    const int note = KeyToNote(vk);
    if (note < 0)
        return;
    SendKeyNote(kNoteOff, note);
}

} // namespace korvane
