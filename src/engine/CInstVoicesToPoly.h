#pragma once
// CInstVoicesToPoly: "Voices to Poly" (type id 366) turns the voice events of a MidiToVoices into channels of sound
// processes, as MIDI to Poly does for notes: a new voice takes the first free channel (or channel 0 of a new
// process) with the voice id as the channel's key, and the audio side (outputs, gate copy, voice report, consumers)
// is MIDI to Poly's. When a voice's channel is free again, the process tells the MidiToVoices that sent it.
#include "engine/CInstMidiToPoly.h"

namespace korvane {

class CInstVoicesToPoly : public CInstMidiToPoly {
public:
    using CInstMidiToPoly::CInstMidiToPoly;

    std::string GetDisplayName() override;
    std::string GetDescription() override;

    // Voices come as voice events only.
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void L2R_MidiAllNotesOff(int wave, int connector) override;

    // All under the engine lock. A new voice needs a running section behind the outputs.
    void L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int connector) override;
    // The voice's channel starts again (envelopes restart) with the note.
    void L2R_VoiceAttack(int wave, int voice, int note, float velocity, int connector) override;
    // The voice's channel takes the note; its envelopes restart only when it was releasing.
    void L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int connector) override;
    // The voice's channel releases with the note; the envelopes take their release slope from the level now.
    void L2R_VoiceRelease(int wave, int voice, int note, float velocity, int connector) override;

private:
    // Calls the action with (process, channel) for the channel that carries the voice, in every process.
    template <typename Action>
    void ForVoice(int voice, Action action);
    void Retrigger(int voice, int note, float velocity, bool restart);
};

} // namespace korvane
