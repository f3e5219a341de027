#pragma once
// The host MIDI components. XMIDI In brings the plug-in host's MIDI (and, in the design environment, the PC
// keyboard) into the module; XMIDI Out sends the module's MIDI to the host.
#include "components/data/CInstNamed.h"

namespace korvane {

// MIDI leaving the schematic: channels 1 to 16 only, data bytes of 7 bits.
bool IsSendableMidi(int channel);
inline int MidiDataByte(int value)
{
    return value & 0x7F;
}

class CInstXMidiIn : public CInstNamed {
public:
    CInstXMidiIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstXMidiIn() override;
    void LeaveEngine() override;

    void SendMidi(int stamp, int status, int channel, int data1, int data2);
    void SendAllNotesOff();
    void DetachLinks() override;
    void AttachLinks() override;
};

class CInstXMidiOut : public CInstNamed {
public:
    CInstXMidiOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
};

} // namespace korvane
