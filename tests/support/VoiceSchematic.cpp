/*
 * Wires and compiles a polyphonic design in the constructor, so a test only has to send notes and
 * render pieces. Note and pedal events go to one MIDI input, whichever voice source was chosen.
 * The lane readers pick single floats out of the sound process's data block, to be compared with
 * AdsrLaneModel, which repeats the envelope's arithmetic for one lane without the engine. The
 * model carries value, stage and release step from call to call, so Step has to see the samples in
 * order.
 */
#include "support/VoiceSchematic.h"

#include "assembler/CCode.h"
#include "assembler/CVar.h"
#include "engine/CSoundProcess.h"
#include "registry/ConnectionKind.h"

#include <xmmintrin.h>

#include <cstring>

namespace korvane::test {

namespace {
constexpr int kSawtoothType = 27;
constexpr int kMultiplyType = 20;
constexpr int kPolyToMonoType = 8;
constexpr int kMidiToPolyType = 13;
constexpr int kMidiToVoicesType = 365;
constexpr int kVoicesToPolyType = 366;
constexpr int kNoteOn = 144;
constexpr int kNoteOff = 128;
constexpr int kController = 176;
} // namespace

VoiceSchematic::VoiceSchematic(int envelopeType, const EnvelopePins& pins, bool withSawtooth,
                               VoiceSourceType source, const VoiceAllocationPins& allocation)
{
    StartWaveTablesForTests();
    if (source == VoiceSourceType::MidiToPoly) {
        m_midi = &Add<CInstMidiToPoly>(kMidiToPolyType);
        m_noteInput = m_midi;
    } else {
        m_allocator = &Add<CInstMidiToVoices>(kMidiToVoicesType);
        // Voices to Poly takes the place of MIDI to Poly in m_midi, so the wiring further down is
        // the same for both sources.
        m_midi = &Add<CInstMidiToPoly>(kVoicesToPolyType);
        m_noteInput = m_allocator;
        m_allocationPins = &Schematic().Add({}, {kKindInt, kKindBoolean, kKindBoolean, kKindBoolean});
        m_allocationPins->m_ints = {{0, allocation.max}};
        m_allocationPins->m_booleans = {{1, allocation.hold}, {2, allocation.retriggerNew}, {3, allocation.retriggerOld}};
        // Each output lands one input higher: max on 1, hold on 2, R-new on 3 and R-old on 4.
        for (int pin = 0; pin < 4; ++pin)
            Link(*m_allocationPins, pin, *m_allocator, pin + 1);
        Link(*m_allocator, 0, *m_midi, 0);
    }
    m_envelope = &Add<CAdsrEnvelope>(envelopeType);
    m_poly = &Add<CInstPolyToMono>(kPolyToMonoType);
    m_pins = &Schematic().Add({}, {kKindInt, kKindInt, kKindFloat, kKindInt, kKindBoolean});
    // The keys are output indices of the pin component, which is why sustain, the one float, sits
    // at 2 between the integers.
    m_pins->m_ints = {{0, pins.attack}, {1, pins.decay}, {3, pins.release}};
    m_pins->m_floats = {{2, pins.sustain}};
    m_pins->m_booleans = {{4, pins.hold}};
    for (int pin = 0; pin < 5; ++pin)
        Link(*m_pins, pin, *m_envelope, pin);
    if (withSawtooth) {
        CInstCustom* saw = Create(kSawtoothType);
        m_product = Create(kMultiplyType);
        Link(*m_midi, 0, *saw, 0);
        Link(*saw, 0, *m_product, 0);
        Link(*m_envelope, 0, *m_product, 1);
        Link(*m_product, 0, *m_poly, 0);
    } else {
        // The section needs a link from the voice source: the envelope passes through a component that also
        // reads the frequency.
        CInstCustom& pass = Stream(2, 1, "movaps xmm0,in1; movaps out0,xmm0;");
        Link(*m_midi, 0, pass, 0);
        Link(*m_envelope, 0, pass, 1);
        Link(pass, 0, *m_poly, 0);
    }
    Output(*m_poly, 0);
    Compile();
}

void VoiceSchematic::NoteOn(int note, int velocity)
{
    m_noteInput->L2R_MidiEvent(Synth().NewUniqueId(), kNoteOn, 1, note, velocity, 0);
}

void VoiceSchematic::NoteOff(int note)
{
    m_noteInput->L2R_MidiEvent(Synth().NewUniqueId(), kNoteOff, 1, note, 0, 0);
}

void VoiceSchematic::Pedal(int value)
{
    // 64 is the sustain pedal's controller number in MIDI.
    m_noteInput->L2R_MidiEvent(Synth().NewUniqueId(), kController, 1, 64, value, 0);
}

Channel VoiceSchematic::Render(int count)
{
    return Run(count).at(0);
}

float VoiceSchematic::CellLane(const CSoundProcess& process, int offset, int lane)
{
    float value;
    // Lanes are 4-byte floats side by side: lane 2 starts 8 bytes after the cell's offset.
    std::memcpy(&value, process.GetDataBlock() + offset + 4 * lane, 4);
    return value;
}

float VoiceSchematic::EnvelopeLane(const CSoundProcess& process, int lane) const
{
    return CellLane(process, m_envelope->R2L_GetOffset(0), lane);
}

float VoiceSchematic::StageLane(const CSoundProcess& process, int lane) const
{
    // The variable is looked up by name, so renaming it in the envelope's code breaks this reader.
    return CellLane(process, m_envelope->m_pCode->FindVar("stage")->GetDataOffset(), lane);
}

AdsrLaneModel::AdsrLaneModel(bool controlRate, const AdsrLaneParameters& parameters)
    : m_controlRate(controlRate), m_p(parameters)
{
}

float AdsrLaneModel::Step(std::int32_t counter)
{
    // At control rate only counters 0, 4, 8 and so on compute; the samples between repeat the last
    // value.
    if (m_controlRate && (counter & 3) != 0)
        return m_value;
    float v = m_value;
    // The flags below come from the stage on entry, so a change of stage picks its new branch only
    // at the next computed step.
    const float st = m_stage;
    const bool attack = st >= 0.5f && st <= 1.5f;
    const bool decay = st >= 1.5f && st <= 2.5f;
    const bool sustain = st >= 2.5f && st <= 3.5f;
    const bool releasing = st >= 3.5f;
    const bool release = releasing && st <= 4.5f;
    if (attack)
        v = v + m_p.attack;
    if (decay) {
        v = v + m_p.decay;
        const float d = v - m_p.sustain;
        if (d <= 0.0f)
            v = v - d;
    }
    if (sustain)
        v = m_p.sustain;
    if (releasing)
        v = v + m_p.release;
    // This looks at the value before it is clamped. An attack that reaches 1.02 moves to decay,
    // and the output is then limited to 1.
    if ((v >= 1.0f && attack) || (v <= m_p.sustain && decay) || (v <= 0.0f && release))
        m_stage = st + 1.0f;
    if (m_bcalculated <= 0.5f && release) {
        // m_value is still the previous output here, and the new step first counts at the next
        // computed sample, since this one has already added the old step. The reciprocal
        // instruction is approximate, so a plain division would not give the same bits.
        const float reciprocal = _mm_cvtss_f32(_mm_rcp_ps(_mm_set1_ps(m_p.relSamples)));
        m_p.release = reciprocal * m_value;
        m_bcalculated = 1.0f;
    }
    // When release has moved the stage on to 5, the output is held at zero.
    if (!(m_stage <= 4.5f))
        v = 0.0f;
    v = v > 0.0f ? v : 0.0f;
    v = v < 1.0f ? v : 1.0f;
    m_value = v;
    return v;
}

} // namespace korvane::test
