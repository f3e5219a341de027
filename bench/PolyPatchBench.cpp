// Sixty seconds of a polyphonic patch at 44.1 kHz: MIDI to Poly, band-limited Sawtooth through one 2-pole low-pass
// section (the biquad with coefficient inputs, fed by Filter Coefficients at 1200 Hz, that is 1200/22050, and
// resonance 2) times ADSR, Poly to Mono, times 1/16, Mono Out, rendered through CSynth::ProcessBlock in host blocks of
// 512 samples split at the note events. Sixteen voices play notes 36, 39, ..., 81, each retriggered every 0.5 s with
// its gate on for 0.3 s (the voices start 1378 samples apart). Beside it, a hand-written reference of the same
// arithmetic: SSE intrinsics, four voices per register, the engine's saw table with its row choice and
// interpolation, the same coefficients (sine table, approximate reciprocals), section and envelope, and the same
// events. The reference is first checked to agree with the engine within 1e-3 on every sample of ten seconds.
//
// Each iteration renders 60 s through a patch and a reference made afresh (made with the clock stopped), so both
// start from the same state. The benchmark's CPU time per iteration is the engine's processor time for the minute;
// the counter "hand_written_cpu_s" is the reference's, measured on the process CPU clock with the benchmark's clock
// stopped, and "engine_over_hand_written" divides the first by the second.
#include "BenchSchematic.h"
#include "components/stream/Adsr.h"
#include "engine/CInstMidiToPoly.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKind.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace korvane;
using bench::StartTables;

namespace {

constexpr int kSampleRate = 44100;
constexpr int kSeconds = 60;
constexpr int kBlock = 512;
constexpr int kVoices = 16;
constexpr int kPeriod = kSampleRate / 2;          // retrigger every 0.5 s
constexpr int kGate = kSampleRate * 3 / 10;       // gate on for 0.3 s
constexpr int kStagger = kPeriod / kVoices;       // 1378 samples between the voices' starts
constexpr int kAttack = 441;
constexpr int kDecay = 4410;
constexpr float kSustain = 0.7f;
constexpr int kRelease = 8820;
constexpr float kGain = 1.0f / 16.0f;
constexpr float kCutoff = 1200.0f / 22050.0f;
constexpr float kResonance = 2.0f;

constexpr int kMidiToPolyId = 13;
constexpr int kSawtoothId = 27;
constexpr int kAdsrId = 28;
constexpr int kMultiplyId = 20;
constexpr int kBiquadId = 40;
constexpr int kFilterCoefficientsId = 41;
constexpr int kPolyToMonoId = 8;
constexpr int kMonoOutId = 332;

int Note(int voice)
{
    return 36 + 3 * voice;
}

// ---- The note events ----

struct Event {
    int time;
    int voice;
    bool on;
};

std::vector<Event> Events(int length)
{
    std::vector<Event> events;
    for (int voice = 0; voice < kVoices; ++voice) {
        for (int start = voice * kStagger; start < length; start += kPeriod) {
            events.push_back({start, voice, true});
            if (start + kGate < length)
                events.push_back({start + kGate, voice, false});
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    return events;
}

// Renders length samples in host blocks split at the events; every event is handed over at its time.
template <typename Render, typename Apply>
void Play(int length, const std::vector<Event>& events, Render render, Apply apply)
{
    std::size_t next = 0;
    for (int block = 0; block < length; block += kBlock) {
        const int end = std::min(block + kBlock, length);
        int at = block;
        while (at < end) {
            while (next < events.size() && events[next].time == at)
                apply(events[next++]);
            const int until = next < events.size() ? std::min(end, events[next].time) : end;
            render(block, at - block, until - at);
            at = until;
        }
    }
}

// ---- The engine's patch ----

// The benchmark's own source of the envelope's pin values (0 to 4), the output gain (5), the cut-off (6) and the
// resonance (7).
class Constants : public CInstCustom {
public:
    using CInstCustom::CInstCustom;
    int R2L_GetInt(int, int connector) override
    {
        switch (ConnectorIndex(connector)) {
        case 0:
            return kAttack;
        case 1:
            return kDecay;
        default:
            return kRelease;
        }
    }
    float R2L_GetFloat(int, int connector) override
    {
        switch (ConnectorIndex(connector)) {
        case 2:
            return kSustain;
        case 6:
            return kCutoff;
        case 7:
            return kResonance;
        default:
            return kGain;
        }
    }
    bool R2L_GetBoolean(int, int) override { return true; }
};

class Patch : public bench::BenchSchematic {
public:
    Patch()
    {
        StartTables();
        CInstCustom* midi = Place(kMidiToPolyId);
        CInstCustom* saw = Place(kSawtoothId);
        CInstCustom* coefficients = Place(kFilterCoefficientsId);
        CInstCustom* biquad = Place(kBiquadId);
        CInstCustom* adsr = Place(kAdsrId);
        CInstCustom* product = Place(kMultiplyId);
        CInstCustom* poly = Place(kPolyToMonoId);
        CInstCustom* gain = Place(kMultiplyId);
        CInstCustom* out = Place(kMonoOutId);
        m_record.m_typeId = 500;
        for (int kind : {kKindInt, kKindInt, kKindFloat, kKindInt, kKindBoolean, kKindFloat, kKindFloat, kKindFloat})
            m_record.AddOutputPin(kind, 0.0f, 0.0f, "");
        auto constants = std::make_unique<Constants>(&Synth(), Root(), &m_record, 0, 0);
        CInstCustom* values = constants.get();
        Root()->GetContainer()->AddComponent(std::move(constants));
        Link(midi, 0, saw, 0);
        for (int pin = 0; pin < 5; ++pin)
            Link(values, pin, adsr, pin);
        Link(values, 6, coefficients, 0);
        Link(values, 7, coefficients, 1);
        Link(saw, 0, biquad, 0);
        for (int coefficient = 0; coefficient < 5; ++coefficient)
            Link(coefficients, coefficient, biquad, coefficient + 1);
        Link(biquad, 0, product, 0);
        Link(adsr, 0, product, 1);
        Link(product, 0, poly, 0);
        Link(poly, 0, gain, 0);
        Link(values, 5, gain, 1);
        Link(gain, 0, out, 0);
        m_midi = midi;
        Synth().CompilePlugin(true);
    }

    void Render(const std::vector<Event>& events, std::vector<float>& out)
    {
        Play(static_cast<int>(out.size()), events,
             [&](int block, int start, int count) {
                 float* channels[] = {out.data() + block};
                 Synth().ProcessBlock(channels, channels, count, start, true, true);
             },
             [&](const Event& e) { Note(e); });
    }

private:
    void Note(const Event& e)
    {
        m_midi->L2R_MidiEvent(Synth().NewUniqueId(), e.on ? 144 : 128, 1, ::Note(e.voice), e.on ? 100 : 0, 0);
    }
    ComponentTypeRecord m_record;
    CInstCustom* m_midi = nullptr;
};

// ---- The reference ----

// Four voices of the envelope program, one per lane, with the program's masks.
struct Envelope {
    __m128 attack, decay, sustain, release, relSamples, value, stage, bcalculated;

    void Tick()
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 zero = _mm_setzero_ps();
        const __m128 st = stage;
        __m128 x = value;
        const __m128 am = _mm_and_ps(_mm_cmpge_ps(st, _mm_set1_ps(0.5f)), _mm_cmple_ps(st, _mm_set1_ps(1.5f)));
        x = _mm_add_ps(x, _mm_and_ps(attack, am));
        const __m128 dm = _mm_and_ps(_mm_cmpge_ps(st, _mm_set1_ps(1.5f)), _mm_cmple_ps(st, _mm_set1_ps(2.5f)));
        x = _mm_add_ps(x, _mm_and_ps(decay, dm));
        const __m128 d = _mm_sub_ps(x, sustain);
        x = _mm_sub_ps(x, _mm_and_ps(d, _mm_and_ps(_mm_cmple_ps(d, zero), dm)));
        const __m128 sm = _mm_and_ps(_mm_cmpge_ps(st, _mm_set1_ps(2.5f)), _mm_cmple_ps(st, _mm_set1_ps(3.5f)));
        x = _mm_or_ps(_mm_and_ps(sustain, sm), _mm_andnot_ps(sm, x));
        const __m128 r = _mm_cmpge_ps(st, _mm_set1_ps(3.5f));
        x = _mm_add_ps(x, _mm_and_ps(release, r));
        const __m128 rm = _mm_and_ps(r, _mm_cmple_ps(st, _mm_set1_ps(4.5f)));
        __m128 advance = _mm_and_ps(_mm_cmpge_ps(x, one), am);
        advance = _mm_or_ps(advance, _mm_and_ps(_mm_cmple_ps(x, sustain), dm));
        advance = _mm_or_ps(advance, _mm_and_ps(_mm_cmple_ps(x, zero), rm));
        stage = _mm_add_ps(st, _mm_and_ps(advance, one));
        const __m128 need = _mm_and_ps(_mm_cmple_ps(bcalculated, _mm_set1_ps(0.5f)), rm);
        const __m128 slope = _mm_mul_ps(_mm_rcp_ps(relSamples), value);
        release = _mm_or_ps(_mm_and_ps(slope, need), _mm_andnot_ps(need, release));
        bcalculated = _mm_or_ps(_mm_and_ps(one, need), _mm_andnot_ps(need, bcalculated));
        x = _mm_and_ps(x, _mm_cmple_ps(stage, _mm_set1_ps(4.5f)));
        value = _mm_min_ps(_mm_max_ps(x, zero), one);
    }
};

// Four voices of the band-limited sawtooth: row from the approximate reciprocal of the frequency, phase advanced
// by half the frequency, linear interpolation between the neighbouring entries of the row.
struct Sawtooth {
    __m128 frequency, phase;

    __m128 Next()
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 row = _mm_add_ps(_mm_min_ps(_mm_rcp_ps(frequency), _mm_set1_ps(255.0f)), _mm_set1_ps(-0.5f));
        const __m128i rowOffset = _mm_slli_epi32(_mm_and_si128(_mm_cvtps_epi32(row), _mm_set1_epi32(255)), 11);
        __m128 p = _mm_add_ps(_mm_mul_ps(frequency, _mm_set1_ps(0.5f)), phase);
        p = _mm_sub_ps(p, _mm_and_ps(_mm_cmpge_ps(p, one), one));
        phase = p;
        const __m128 position = _mm_mul_ps(p, _mm_set1_ps(2048.0f));
        const __m128i lower = _mm_cvtps_epi32(position);
        const __m128 rest = _mm_sub_ps(_mm_cvtepi32_ps(lower), position);
        alignas(16) std::int32_t rows[4], lowers[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(rows), rowOffset);
        _mm_store_si128(reinterpret_cast<__m128i*>(lowers), lower);
        alignas(16) float fLower[4], fUpper[4];
        for (int lane = 0; lane < 4; ++lane) {
            const float* entries = SawTable + rows[lane];
            fLower[lane] = entries[lowers[lane] & 2047];
            fUpper[lane] = entries[(lowers[lane] + 1) & 2047];
        }
        const __m128 low = _mm_load_ps(fLower);
        return _mm_add_ps(low, _mm_mul_ps(_mm_sub_ps(low, _mm_load_ps(fUpper)), rest));
    }
};

// The low pass's coefficients as Filter Coefficients computes them on its ticks: the cut-off clamped to 0.01 .. 0.997,
// sin and cos of half the angle as the nearest entries of the sine table, K = sin x rcp(cos), and the bilinear low
// pass normalised by rcp(K x K + 1 + K x rcp(Q)).
struct Coefficients {
    __m128 a0, a1, a2, b1, b2;

    Coefficients(float cutoff, float resonance)
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 two = _mm_set1_ps(2.0f);
        const __m128 minusOne = _mm_set1_ps(-1.0f);
        const __m128 c = _mm_max_ps(_mm_min_ps(_mm_set1_ps(cutoff), _mm_set1_ps(0.997f)), _mm_set1_ps(0.01f));
        const __m128 index = _mm_mul_ps(_mm_mul_ps(c, _mm_set1_ps(65536.0f)), _mm_set1_ps(0.25f));
        const __m128 sin = _mm_set1_ps(SineTable[_mm_cvtss_si32(index) & (kSineTableSize - 1)]);
        const __m128 cos = _mm_set1_ps(
            SineTable[_mm_cvtss_si32(_mm_add_ps(index, _mm_set1_ps(16384.0f))) & (kSineTableSize - 1)]);
        const __m128 k = _mm_mul_ps(sin, _mm_rcp_ps(cos));
        const __m128 k2 = _mm_mul_ps(k, k);
        const __m128 qk = _mm_mul_ps(_mm_rcp_ps(_mm_max_ps(_mm_set1_ps(resonance), _mm_set1_ps(0.01f))), k);
        const __m128 norm = _mm_rcp_ps(_mm_add_ps(_mm_add_ps(k2, one), qk));
        a0 = _mm_mul_ps(k2, norm);
        a2 = a0;
        a1 = _mm_mul_ps(a0, two);
        b1 = _mm_mul_ps(_mm_mul_ps(_mm_add_ps(k2, minusOne), two), norm);
        b2 = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(qk, minusOne), _mm_add_ps(k2, one)), norm);
    }
};

// Four voices of one direct-form-II section with the coefficients negated as the program negates them and the
// denormal guard on the second state.
struct Section {
    __m128 s1, s2;

    __m128 Next(__m128 x, const Coefficients& c)
    {
        const __m128 minusOne = _mm_set1_ps(-1.0f);
        __m128 w = _mm_mul_ps(s2, _mm_mul_ps(c.b2, minusOne));
        w = _mm_add_ps(_mm_add_ps(w, _mm_mul_ps(s1, _mm_mul_ps(c.b1, minusOne))), x);
        const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w, c.a0), _mm_mul_ps(s2, c.a2)), _mm_mul_ps(s1, c.a1));
        s2 = _mm_add_ps(_mm_add_ps(s1, _mm_set1_ps(1e-18f)), _mm_set1_ps(-1e-18f));
        s1 = w;
        return y;
    }
};

class Reference {
public:
    Reference() : m_coefficients(kCutoff, kResonance)
    {
        const AdsrLaneParameters p = ComputeAdsrLaneParameters(true, kAttack, kDecay, kSustain, kRelease);
        for (Envelope& e : m_envelopes) {
            e = {_mm_set1_ps(p.attack), _mm_set1_ps(p.decay),   _mm_set1_ps(p.sustain), _mm_set1_ps(p.release),
                 _mm_set1_ps(p.relSamples), _mm_setzero_ps(), _mm_set1_ps(5.0f),   _mm_setzero_ps()};
        }
        for (Sawtooth& s : m_saws)
            s = {_mm_set1_ps(0.5f), _mm_setzero_ps()};
        for (Section& s : m_sections)
            s = {_mm_setzero_ps(), _mm_setzero_ps()};
        m_release = p.release;
    }

    void Render(const std::vector<Event>& events, std::vector<float>& out)
    {
        Play(static_cast<int>(out.size()), events,
             [&](int block, int start, int count) { Samples(out.data() + block + start, count); },
             [&](const Event& e) { Note(e); });
    }

private:
    static void SetLane(__m128& cell, int lane, float value)
    {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, cell);
        lanes[lane] = value;
        cell = _mm_load_ps(lanes);
    }

    void Note(const Event& e)
    {
        Envelope& envelope = m_envelopes[e.voice / 4];
        const int lane = e.voice % 4;
        if (!e.on) {
            SetLane(envelope.stage, lane, 4.0f);
            return;
        }
        SetLane(envelope.value, lane, 0.0f);
        SetLane(envelope.stage, lane, 1.0f);
        SetLane(envelope.bcalculated, lane, 0.0f);
        SetLane(envelope.release, lane, m_release);
        Sawtooth& saw = m_saws[e.voice / 4];
        SetLane(saw.phase, lane, 0.0f);
        SetLane(saw.frequency, lane, static_cast<float>(NoteFrequencies[::Note(e.voice)]) / (kSampleRate * 0.5f));
        Section& section = m_sections[e.voice / 4];
        SetLane(section.s1, lane, 0.0f);
        SetLane(section.s2, lane, 0.0f);
    }

    void Samples(float* out, int count)
    {
        for (int i = 0; i < count; ++i, ++m_counter) {
            const bool tick = (m_counter & 3) == 0;
            __m128 sum = _mm_setzero_ps();
            for (int r = 0; r < kVoices / 4; ++r) {
                if (tick)
                    m_envelopes[r].Tick();
                const __m128 filtered = m_sections[r].Next(m_saws[r].Next(), m_coefficients);
                sum = _mm_add_ps(sum, _mm_mul_ps(filtered, m_envelopes[r].value));
            }
            alignas(16) float lanes[4];
            _mm_store_ps(lanes, sum);
            out[i] = (lanes[0] + lanes[1] + lanes[2] + lanes[3]) * kGain;
        }
    }

    Envelope m_envelopes[kVoices / 4];
    Sawtooth m_saws[kVoices / 4];
    Section m_sections[kVoices / 4];
    Coefficients m_coefficients;
    float m_release = 0.0f;
    std::int32_t m_counter = 0;
};

// Ten seconds of both; the largest difference of any sample.
float Disagreement()
{
    constexpr int kLength = 10 * kSampleRate;
    const std::vector<Event> events = Events(kLength);
    std::vector<float> engine(kLength), reference(kLength);
    Patch().Render(events, engine);
    Reference().Render(events, reference);
    float most = 0.0f;
    for (int i = 0; i < kLength; ++i)
        most = std::max(most, std::fabs(engine[static_cast<std::size_t>(i)] - reference[static_cast<std::size_t>(i)]));
    return most;
}

bool Agrees(benchmark::State& state)
{
    static const float most = Disagreement();
    state.counters["max_difference"] = most;
    if (most <= 1e-3f)
        return true;
    state.SkipWithError("the reference does not agree with the engine within 1e-3");
    return false;
}

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Engine(benchmark::State& state)
{
    StartTables();
    if (!Agrees(state))
        return;
    constexpr int kLength = kSeconds * kSampleRate;
    const std::vector<Event> events = Events(kLength);
    std::vector<float> out(kLength);
    double engineSeconds = 0.0;
    double referenceSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto patch = std::make_unique<Patch>();
        Reference reference;
        state.ResumeTiming();
        const double engineStart = ProcessSeconds();
        patch->Render(events, out);
        benchmark::DoNotOptimize(out.data());
        engineSeconds += ProcessSeconds() - engineStart;
        state.PauseTiming();
        const double referenceStart = ProcessSeconds();
        reference.Render(events, out);
        benchmark::DoNotOptimize(out.data());
        referenceSeconds += ProcessSeconds() - referenceStart;
        patch.reset();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["hand_written_cpu_s"] = referenceSeconds / iterations;
    state.counters["engine_over_hand_written"] = engineSeconds / referenceSeconds;
}

} // namespace

BENCHMARK(Engine)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);
