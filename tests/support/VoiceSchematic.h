#pragma once
// A polyphonic plug-in schematic for the voice tests: a voice source feeding an envelope (ADSR or ADSR (sampling
// rate)) whose pins come from a test component, optionally multiplied with a Sawtooth driven by the note
// frequency, summed by Poly to Mono into one Mono Out. The voice source is MIDI to Poly, or Voices to Poly fed by
// a MidiToVoices whose Max, Hold, R-new and R-old come from a test component; notes enter through the MIDI input
// of either between block pieces. AdsrLaneModel computes one lane of the envelope program in single precision for
// comparison.
#include "assembler/CCode.h"
#include "assembler/CVar.h"
#include "components/host/CInstMidiToVoices.h"
#include "components/stream/Adsr.h"
#include "engine/CInstMidiToPoly.h"
#include "engine/CInstPolyToMono.h"
#include "support/StreamSchematic.h"

#include <cstdint>

namespace korvane::test {

struct EnvelopePins {
    int attack;
    int decay;
    float sustain;
    int release;
    bool hold;
};

enum class VoiceSourceType { MidiToPoly, VoicesToPoly };

// The MidiToVoices pins of a Voices to Poly schematic.
struct VoiceAllocationPins {
    int max = -1;
    bool hold = false;
    bool retriggerNew = false;
    bool retriggerOld = false;
};

class VoiceSchematic : public StreamSchematic {
public:
    static constexpr int kAdsrType = 28;
    static constexpr int kAdsrSampleRateType = 217;

    VoiceSchematic(int envelopeType, const EnvelopePins& pins, bool withSawtooth = false,
                   VoiceSourceType source = VoiceSourceType::MidiToPoly, const VoiceAllocationPins& allocation = {});

    void NoteOn(int note, int velocity = 100);
    void NoteOff(int note);
    void Pedal(int value);
    // One block piece; answers the Mono Out's samples.
    Channel Render(int count);

    // The lane of an output cell of a component in the process's block.
    static float CellLane(const CSoundProcess& process, int offset, int lane);
    float EnvelopeLane(const CSoundProcess& process, int lane) const;
    float StageLane(const CSoundProcess& process, int lane) const;

    // The voice source: MIDI to Poly, or Voices to Poly (which is one).
    CInstMidiToPoly* m_midi = nullptr;
    // Where notes enter: the voice source, or the MidiToVoices ahead of Voices to Poly.
    CInstCustom* m_noteInput = nullptr;
    CInstMidiToVoices* m_allocator = nullptr;
    TestComponent* m_allocationPins = nullptr;
    CAdsrEnvelope* m_envelope = nullptr;
    CInstPolyToMono* m_poly = nullptr;
    CInstCustom* m_product = nullptr; // the Multiply with a Sawtooth, else null
    TestComponent* m_pins = nullptr;
};

// One lane of the envelope program, tick by tick as the generated code computes it.
class AdsrLaneModel {
public:
    AdsrLaneModel(bool controlRate, const AdsrLaneParameters& parameters);
    // One sample at the running sample counter; answers the output.
    float Step(std::int32_t counter);
    // What the sound process does at a release: the stage becomes 4.
    void Release() { m_stage = 4.0f; }
    float Stage() const { return m_stage; }
    float Value() const { return m_value; }

private:
    bool m_controlRate;
    AdsrLaneParameters m_p;
    float m_value = 0.0f;
    float m_stage = 1.0f;
    float m_bcalculated = 0.0f;
};

} // namespace korvane::test
