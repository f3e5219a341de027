/*
 * Wires a chain of five components that turns MIDI notes into a summed sine, and works out a
 * note's samples without running that chain. The computation reads SineTable as it stands, so the
 * table has to be filled first.
 */
#include "support/SineInstrument.h"

#include "engine/CInstMidiToPoly.h"
#include "runtime/SharedTables.h"

#include <cmath>

namespace korvane::test {

namespace {
constexpr int kMidiIn = 73;
constexpr int kMonoOut = 76;
constexpr int kMidiToPoly = 13;
constexpr int kSine = 33;
constexpr int kPolyToMono = 8;
} // namespace

void BuildSineInstrument(SchematicBuilder& s, CInstModule& module)
{
    CInstCustom& in = s.Create(kMidiIn, 1, 1, &module);
    CInstCustom& voices = s.Create(kMidiToPoly, 10, 1, &module);
    CInstCustom& sine = s.Create(kSine, 20, 1, &module);
    CInstCustom& sum = s.Create(kPolyToMono, 30, 1, &module);
    CInstCustom& out = s.Create(kMonoOut, 40, 1, &module);
    s.Link(in, 0, voices, 0);
    s.Link(voices, 0, sine, 0);
    s.Link(sine, 0, sum, 0);
    s.Link(sum, 0, out, 0);
}

std::vector<float> SineNoteSamples(int note, int count)
{
    const float frequency = VoiceFrequency(nullptr, note);
    std::vector<float> samples;
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        // The phase steps before the lookup, so the first sample is already one step in: a
        // frequency of 0.5 gives 0.25, 0.5, 0.75, then 1.0 wrapped to 0.
        phase = frequency * 0.5f + phase;
        if (phase >= 1.0f)
            phase -= 1.0f;
        // A phase just below 1 can round up to 65536; the mask takes it back to entry 0.
        const auto index = static_cast<int>(std::nearbyint(phase * 65536.0f)) & 65535;
        samples.push_back(SineTable[index]);
    }
    return samples;
}

} // namespace korvane::test
