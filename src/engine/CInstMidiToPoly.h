#pragma once
// CInstMidiToPoly: "MIDI to Poly" (type id 13), the main voice source. Every held note gets one channel (SSE lane)
// of a sound process: the first free channel in process order, or channel 0 of a new process when none is free.
// There is no voice stealing and a held note never gets a second voice. The component writes the note's frequency,
// pitch and velocity into its channel's lane of its first three outputs and copies the process's gate mask into the
// fourth in the generated code. The poly sections downstream (Poly to Mono components whose output reaches a
// running output) are its consumers: they start every new voice in its lane and run on every new process.
//
// The sustain pedal (controller 64) defers note-offs while it is down; they are carried out in arrival order when
// it comes up. Every path of the MIDI handling holds the engine lock.
#include "model/CInstCustom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CVoiceReleaseListener;

// The values a voice source writes into a channel's lanes: the note's frequency in units of half the sample rate
// (22050 Hz without an engine), the note number and the velocity scaled by 1/127, each in single precision. A note
// beyond the 128-entry note table, such as the marker of a channel without a note, takes the table's last entry.
float VoiceFrequency(CSynth* synth, int note);
float VoicePitch(int note);
float VoiceVelocity(int velocity);

class CInstMidiToPoly : public CInstCustom {
public:
    // One deferred note-off.
    struct MidiEventRecord {
        std::int16_t status;
        std::int16_t channel;
        std::int16_t note;
        std::int16_t velocity;
    };

    // Joins the engine's voice-source and detachable-source lists.
    CInstMidiToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstMidiToPoly() override;
    // Resets its voices and leaves the engine's lists.
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;

    // Note on (144), note off (128) and the sustain pedal (176, controller 64); other events are ignored.
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    // Releases every channel of every process; deferred note-offs and the pedal stay.
    void L2R_MidiAllNotesOff(int wave, int connector) override;

    // Once per pass: the consumers are collected afresh and each collects its section (CollectVoiceConsumers).
    void vCompile(int wave, std::uint8_t* dataBlock) override;
    // Once per pass: one 16-byte cell per output, in order.
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    // Output 3 in stage 1: the gate mask copied into the Gate cell (14 bytes).
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    // The frequency, pitch, velocity and gate offsets go into the binding context.
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    // One output's value for one channel (the Gate output writes nothing).
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    int R2L_GetOffset(int connector) override;
    // The voice report.
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void OnSoundProcessGone(CSoundProcess* process) override;
    // Every process is detached (this component told nothing) and the list emptied.
    void ResetVoices() override;
    void OnRemove() override;
    void OnRestore() override;

    // A consumer's section was relinked: every consumer compiles its section anew for the data block, rebuilds its
    // binding context and watches its lanes again; the processes and their cells stay.
    void ReBindSection(int wave, std::uint8_t* dataBlock);

    const std::vector<CSoundProcess*>& GetProcesses() const { return m_processes; }
    const std::vector<CInstCustom*>& GetConsumers() const { return m_consumers; }
    const std::vector<MidiEventRecord>& GetDeferredNoteOffs() const { return m_deferred; }
    bool IsSustained() const { return m_sustain; }

protected:
    // Gives a voice a channel: the first free one in process order, else channel 0 of a new process (none when a
    // consumer's block table is full). The channel carries the tag as its key (0 for none), and the process tells
    // the listener when a tagged channel of it is free again.
    void StartVoice(int note, int velocity, std::uint32_t tag, CVoiceReleaseListener* listener);

    CSynth* m_pSynth;
    std::vector<CSoundProcess*> m_processes;
    std::vector<CInstCustom*> m_consumers;

private:
    void ReleaseNote(int channel, int note, int velocity);
    void AllocateVoice(int channel, int note, int velocity);
    // A new process for the note, unless a consumer's block table is full.
    void AddProcess(int note, int velocity);
    // Carries out and drops the deferred note-offs that match (all with note -1), in arrival order.
    void CarryOutDeferred(int note);
    float LaneValue(int output, const CSoundProcess& process, int lane) const;

    int m_allocId = -1;
    int m_collectId = -1;
    int m_compileId = -1;
    std::vector<std::int32_t> m_outOffsets;
    std::vector<MidiEventRecord> m_deferred;
    bool m_sustain = false;
};

} // namespace korvane
