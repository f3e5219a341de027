/*
 * Turns a pulled signal into the normalised values that the display base holds in m_values and
 * m_count. A trigger copies the input, the wave display scales it by its peak while the spectrum
 * displays run it through TakeSpectrum, and then a repaint is requested. The constructors fill in
 * a sine the same way, so there is something to show before the first trigger. The logged display
 * also keeps the level range and peak frequency from before normalisation, because its labels need
 * the real figures.
 */
#include "components/gui/SignalDisplays.h"

#include "components/data/FftRoutines.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "runtime/CFloatBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvane {

namespace {

std::string Format(const char* format, float value)
{
    // snprintf cuts off text that would not fit in the 64 bytes and still terminates it.
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

// The largest and the smallest value, starting from -1000 and 1000.
void ValueRange(const std::vector<float>& values, float& max, float& min)
{
    // With no values, max stays below min at -1000 and 1000.
    max = -1000.0f;
    min = 1000.0f;
    for (float v : values) {
        max = std::max(max, v);
        min = std::min(min, v);
    }
}

} // namespace

// ---- Wave Display ----

CInstWaveDisplay::CInstWaveDisplay(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CDisplayBase(synth, parent, type, x, y)
{
    m_count = 512;
    m_values.resize(512);
    // The factor is about 4 pi, so the 512 samples hold two sine periods, the second starting at
    // sample 256.
    for (int i = 0; i < 512; ++i)
        m_values[static_cast<std::size_t>(i)] = std::sin(static_cast<float>(i) / 512.0f * 12.56636f);
}

void CInstWaveDisplay::L2R_TriggerId(int wave, int)
{
    if (GetInputCount() < 2)
        return;
    // A graph without data falls through to the float array; with neither, the previous values
    // stay and no repaint is asked for.
    if (CFloatBuffer* graph = m_inputs[0]->R2L_GetGraph(wave); graph && graph->GetData())
        m_values.assign(graph->GetData(), graph->GetData() + graph->GetCount());
    else if (FloatArrayValue* array = m_inputs[0]->R2L_GetFloatArray(wave))
        m_values = *array;
    else
        return;
    m_count = static_cast<std::int32_t>(m_values.size());
    float max = 0.0f;
    float min = 0.0f;
    ValueRange(m_values, max, min);
    // A linked Max replaces the measured range; min becomes 0 so that it cannot win the comparison
    // below.
    if (m_inputs[1]->GetLinkCount() > 0) {
        max = m_inputs[1]->R2L_GetFloat(wave);
        min = 0.0f;
    }
    // Divides by the larger magnitude: values from -4 to 2 give a scale of 0.25 and end up from -1
    // to 0.5.
    const float scale = 1.0f / (max > std::fabs(min) ? max : std::fabs(min));
    for (float& v : m_values)
        v *= scale;
    RequestRepaint();
}

// ---- FFT Display and FFT Display (logged) ----

CFftDisplayBase::CFftDisplayBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                 bool logged)
    : CDisplayBase(synth, parent, type, x, y), m_logged(logged)
{
    m_log = logged ? 1 : 0;
    m_centre = 0;
}

int CFftDisplayBase::TransformSize(int count)
{
    if (count < 2)
        return 0;
    int size = 2;
    // Doubles while the next size still fits: a count of 3000 stops at 2048 because 4096 is too
    // many, and a count of 5000 stops at the 4096 limit.
    while (size * 2 <= count && size * 2 <= kMaxSize)
        size *= 2;
    return size;
}

float CFftDisplayBase::NyquistFrequency()
{
    CSynth* synth = GetSynth();
    return synth ? synth->GetSampleRate() / 2.0f : 22050.0f;
}

std::vector<float> CFftDisplayBase::SinePeriod(int count)
{
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<std::size_t>(i)] =
            std::sin(static_cast<float>(i) / static_cast<float>(count) * 6.28318f);
    return samples;
}

void CFftDisplayBase::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 0 || GetInputCount() < 1)
        return;
    CFloatBuffer* graph = m_inputs[0]->R2L_GetGraph(wave);
    if (!graph || !graph->GetData())
        return;
    const int size = TransformSize(graph->GetCount());
    if (size == 0)
        return;
    // Passes a copy of the first size values, because TakeSpectrum overwrites its samples; the
    // graph itself stays unchanged.
    TakeSpectrum(std::vector<float>(graph->GetData(), graph->GetData() + size));
    RequestRepaint();
}

void CFftDisplayBase::TakeSpectrum(std::vector<float> samples)
{
    const int size = static_cast<int>(samples.size());
    const int n = size / 2;
    if (!m_logged) {
        float max = 0.0f;
        float min = 0.0f;
        ValueRange(samples, max, min);
        for (float& v : samples)
            v = (v - min) / (max - min) + min;
    }
    FftMagnitude(samples.data(), size);
    // From here on only the first n entries count as levels; bin i stands for the frequency i / n
    // of the Nyquist frequency.
    samples.resize(static_cast<std::size_t>(n));
    ArrayToDecibels(samples.data(), n);
    const float max = ArrayMax(samples.data(), n);
    const float min = ArrayMin(samples.data(), n);
    // Has to happen before the normalisation below, which loses the decibel values. A peak in bin
    // 100 of 1024 at a Nyquist frequency of 22050 gives about 2153 Hz.
    if (m_logged) {
        m_maxLevel = max;
        m_minLevel = min;
        m_peakFrequency = static_cast<float>(ArrayArgMax(samples.data(), n)) / static_cast<float>(n) *
                          NyquistFrequency();
    }
    // With levels from -90 to -10 dB, -50 dB becomes 0.5.
    for (float& v : samples)
        v = (v - min) / (max - min);
    m_values = std::move(samples);
    m_count = n;
}

CInstFFTDisplay::CInstFFTDisplay(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CFftDisplayBase(synth, parent, type, x, y, false)
{
    TakeSpectrum(SinePeriod(2048));
}

void CInstFFTDisplay::DrawLabels(graphics::Graphics& graphics, float zoom, float ox, float oy)
{
    DrawXLabel(graphics, zoom, ox, oy, 0.5f, "", false);
}

CInstFFTDisplayLog::CInstFFTDisplayLog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CFftDisplayBase(synth, parent, type, x, y, true)
{
    TakeSpectrum(SinePeriod(512));
}

std::string CInstFFTDisplayLog::FrequencyText(float frequency)
{
    // 880 gives "880" and 1760 gives "1.8K".
    return frequency >= 1000.0f ? Format("%.1fK", frequency * 0.001f) : Format("%.0f", frequency);
}

void CInstFFTDisplayLog::DrawLabels(graphics::Graphics& graphics, float zoom, float ox, float oy)
{
    const float half = NyquistFrequency();
    // The Nyquist frequency sits at 1 and each octave below it is 0.1 further left, so the axis
    // spans ten octaves. With 22050, the 55 Hz mark lands at about 0.135.
    const auto position = [half](float frequency) { return std::log2(frequency / half) * 0.1f + 1.0f; };
    for (int k = 0; k <= 8; ++k) {
        // Shifting doubles the frequency at each step, from 55 up to 14080 Hz.
        const float frequency = 55.0f * static_cast<float>(1 << k);
        DrawXLabel(graphics, zoom, ox, oy, position(frequency), FrequencyText(frequency), false);
    }
    DrawXLabel(graphics, zoom, ox, oy, position(m_peakFrequency), Format("%.3f", m_peakFrequency), true);
    DrawYLabel(graphics, zoom, ox, oy, 0.0f, Format("%.2f", m_maxLevel), false);
    DrawYLabel(graphics, zoom, ox, oy, 1.0f, Format("%.2f", m_minLevel), false);
    constexpr float kLevels[] = {0, -3, -12, -24, -36, -48, -60, -72, -84, -96, -108, -120};
    for (float level : kLevels)
        if (level >= m_minLevel && level <= m_maxLevel)
            DrawYLabel(graphics, zoom, ox, oy, 1.0f - (level - m_minLevel) / (m_maxLevel - m_minLevel),
                       Format("%.0f", level), false);
}

} // namespace korvane
