#pragma once
// CInstMidiToVoices: turns note events into voice events. It keeps up to Max voices, oldest first; when all are in
// use a new note steals the oldest one, and with Hold the note it took is remembered and given the voice back when
// the stealing note ends. A released voice stays in the list until the voice engine reports that its release
// ended (ReleaseVoice). All voice events are sent under the engine lock.
#include "components/data/CInstNamed.h"
#include "engine/CSoundProcess.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CInstMidiToVoices : public CInstNamed, public CVoiceReleaseListener {
public:
    struct Voice {
        int id;
        std::uint8_t note;
        float velocity;
    };

    CInstMidiToVoices(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstMidiToVoices() override;
    void LeaveEngine() override;

    // The voice engine freed the channel of a released voice.
    void ReleaseVoice(int voiceId);
    // The same, from the sound process whose channel carried the voice id.
    void ReleaseVoice(std::uint32_t voiceId, int note) override;
    // Forgets every voice without sending anything.
    void Reset();

    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void L2R_MidiAllNotesOff(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void ResetVoices() override { Reset(); }
    void DetachLinks() override;
    void AttachLinks() override;

    const std::vector<Voice>& GetVoices() const { return m_voices; }
    const std::vector<int>& GetStolenNotes() const { return m_stolen; }

private:
    void NoteOn(int note, float velocity);
    void NoteOff(int note, float velocity);
    // The first voice playing the note, or end.
    std::vector<Voice>::iterator FindVoice(int note);
    bool ReadFlag(int input);
    // The live sound processes stop telling this component about their channels (it leaves the schematic).
    void LeaveProcesses();
    void UpdateDebugText();

    std::vector<Voice> m_voices;
    std::array<bool, 128> m_held{};
    std::vector<int> m_stolen;
    std::string m_debugText;
};

} // namespace korvane
