/*
 * Moves MIDI between the engine and a schematic. The engine holds a single pointer to an XMIDI In,
 * which the component sets when it is built or attached and clears when it is detached or leaves.
 * XMIDI Out passes events to the engine once the channel is checked and the data bytes are cut to
 * 7 bits.
 */
#include "components/host/HostMidiComponents.h"

#include "engine/CSynth.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

namespace {

const ComponentNames kXMidiInNames{"XMIDI In", "Gets MIDI messages from an external MIDI controller. At the moment "
                                               "external MIDI input is only taken from your PC keyboard"};
const ComponentNames kXMidiOutNames{"XMIDI Out", "Sends midi messages to the host when running as a plugin"};

} // namespace

// An event on a channel outside the range, such as 0 or 17, is left out by the caller, not moved
// to a valid channel.
bool IsSendableMidi(int channel)
{
    return channel >= 1 && channel <= 16;
}

CInstXMidiIn::CInstXMidiIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kXMidiInNames)
{
    // With several XMIDI In components, the one built or attached last holds the place.
    if (synth)
        synth->m_pHostMidiIn = this;
}

CInstXMidiIn::~CInstXMidiIn()
{
    LeaveEngineOnce();
}

void CInstXMidiIn::LeaveEngine()
{
    CSynth* synth = GetSynth();
    // Cleared only if it is still this component's, so that leaving does not cut off another that
    // has taken the place since.
    if (synth && synth->m_pHostMidiIn == this)
        synth->m_pHostMidiIn = nullptr;
    CInstNamed::LeaveEngine();
}

void CInstXMidiIn::DetachLinks()
{
    CInstNamed::DetachLinks();
    CSynth* synth = GetSynth();
    if (synth && synth->m_pHostMidiIn == this)
        synth->m_pHostMidiIn = nullptr;
}

void CInstXMidiIn::AttachLinks()
{
    CInstNamed::AttachLinks();
    // Takes the place back, even from a component that took it in the meantime.
    if (CSynth* synth = GetSynth())
        synth->m_pHostMidiIn = this;
}

void CInstXMidiIn::SendMidi(int stamp, int status, int channel, int data1, int data2)
{
    m_outputs[0]->L2R_MidiEvent(stamp, status, channel, data1, data2);
}

void CInstXMidiIn::SendAllNotesOff()
{
    if (GetSynth())
        m_outputs[0]->L2R_MidiAllNotesOff(NewUniqueId());
}

CInstXMidiOut::CInstXMidiOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kXMidiOutNames)
{
}

void CInstXMidiOut::L2R_MidiEvent(int, int status, int channel, int data1, int data2, int)
{
    CSynth* synth = GetSynth();
    if (synth && IsSendableMidi(channel))
        synth->SendMidiToHost(status, channel, MidiDataByte(data1), MidiDataByte(data2));
}

} // namespace korvane
