// The signal displays: transform sizes, spectra worked out by hand, Wave Display scaling, label texts, the block
// geometry and its payload, points that must not reach the graphics layer, Envelope's trace and the repaint request.
#include "components/gui/CInstEnvelope.h"
#include "components/gui/SignalDisplays.h"
#include "editor/CSchematicWnd.h"
#include "platform/graphics/Describe.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "runtime/CFloatBuffer.h"
#include "support/ArchiveBytes.h"
#include "support/BlockDrawing.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

using test::CountContaining;

class SignalDisplaysTest : public ::testing::Test {
protected:
    // A graph source linked to input 0 of the component.
    void Feed(CInstCustom& display, std::vector<float> values)
    {
        m_values = std::move(values);
        m_buffer.SetSize(static_cast<int>(m_values.size()));
        std::copy(m_values.begin(), m_values.end(), m_buffer.GetData());
        if (!m_source) {
            m_source = &m_schematic.Add({}, {kKindGraph});
            m_source->m_graphs[0] = &m_buffer;
        }
        if (display.m_inputs[0]->GetLinkCount() == 0)
            m_schematic.Link(*m_source, 0, display, 0);
        display.L2R_TriggerId(m_schematic.Synth().NewUniqueId(), 0);
    }
    // Every call drawn for the component's block at the zoom.
    std::vector<std::string> Drawn(CInstCustom& component, float zoom) { return test::DrawnBlock(component, zoom); }
    static void ExpectOnlyFinite(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            if (line.find("String(") != std::string::npos)
                continue; // label texts may read "-inf"
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
            EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        }
    }

    test::SchematicBuilder m_schematic;
    test::TestComponent* m_source = nullptr;
    std::vector<float> m_values;
    CFloatBuffer m_buffer;
};

TEST(FftTransformSizeTest, ThePowerOfTwoNotAboveTheCountUpTo4096)
{
    const int cases[][2] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {1023, 512}, {3000, 2048}, {4096, 4096}, {5000, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(CFftDisplayBase::TransformSize(c[0]), c[1]) << c[0];
}

TEST_F(SignalDisplaysTest, TheLoggedSpectrumOfAHandWorkedGraph)
{
    auto& display = static_cast<CInstFFTDisplayLog&>(m_schematic.Create(48));
    EXPECT_EQ(display.m_count, 256); // the default: a sine over 512 samples, its peak in bin 1
    EXPECT_FLOAT_EQ(display.m_peakFrequency, 1.0f / 256.0f * 22050.0f);

    // DFT of 1, 1, 0, 0: bin 0 is 2, bin 1 is 1 - i; levels 6.0206 and 3.0103 dB.
    Feed(display, {1, 1, 0, 0, 5}); // five values: the first four are used
    ASSERT_EQ(display.m_count, 2);
    EXPECT_NEAR(display.m_maxLevel, 20.0 * std::log10(2.0), 1e-5);
    EXPECT_NEAR(display.m_minLevel, 20.0 * std::log10(std::sqrt(2.0)), 1e-5);
    EXPECT_FLOAT_EQ(display.m_values[0], 1.0f);
    EXPECT_FLOAT_EQ(display.m_values[1], 0.0f);
    EXPECT_EQ(display.m_peakFrequency, 0.0f);

    // A cosine in bin 1 of four samples: the peak is half the band, at half of 44100 / 2.
    Feed(display, {1, 0, -1, 0});
    EXPECT_EQ(display.m_peakFrequency, 11025.0f);

    // One value keeps the previous spectrum; 3000 use 2048.
    Feed(display, {0.5f});
    EXPECT_EQ(display.m_count, 2);
    std::vector<float> many(3000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = std::sin(static_cast<float>(i) * 0.3f);
    Feed(display, many);
    EXPECT_EQ(display.m_count, 1024);
}

TEST_F(SignalDisplaysTest, TheLinearSpectrumRescalesItsSamplesFirst)
{
    auto& display = static_cast<CInstFFTDisplay&>(m_schematic.Create(26));
    EXPECT_EQ(display.m_count, 1024);
    // 2, 2, 0, 0 becomes 1, 1, 0, 0: the same levels as above, normalised.
    Feed(display, {2, 2, 0, 0});
    ASSERT_EQ(display.m_count, 2);
    EXPECT_FLOAT_EQ(display.m_values[0], 1.0f);
    EXPECT_FLOAT_EQ(display.m_values[1], 0.0f);
    Feed(display, std::vector<float>(5000, 0.25f));
    EXPECT_EQ(display.m_count, 2048);
}

TEST_F(SignalDisplaysTest, WaveDisplayScalesTheLargerMagnitudeToOne)
{
    auto& display = static_cast<CInstWaveDisplay&>(m_schematic.Create(51));
    EXPECT_EQ(display.m_count, 512);
    Feed(display, {0.5f, -0.8f});
    ASSERT_EQ(display.m_count, 2);
    EXPECT_FLOAT_EQ(display.m_values[0], 0.625f);
    EXPECT_FLOAT_EQ(display.m_values[1], -1.0f);

    auto& max = m_schematic.Add({}, {kKindFloat});
    max.m_floats[0] = 2.0f;
    m_schematic.Link(max, 0, display, 1);
    Feed(display, {0.5f, -0.8f});
    EXPECT_FLOAT_EQ(display.m_values[0], 0.25f);
    EXPECT_FLOAT_EQ(display.m_values[1], -0.4f);

    // A float array serves when there is no graph.
    auto& display2 = static_cast<CInstWaveDisplay&>(m_schematic.Create(51));
    FloatArrayValue array{0.1f, 0.4f};
    auto& arraySource = m_schematic.Add({}, {kKindFloatArray});
    arraySource.m_floatArrays[0] = &array;
    m_schematic.Link(arraySource, 0, display2, 0);
    display2.L2R_TriggerId(m_schematic.Synth().NewUniqueId(), 0);
    EXPECT_FLOAT_EQ(display2.m_values[0], 0.25f);
    EXPECT_FLOAT_EQ(display2.m_values[1], 1.0f);
}

TEST_F(SignalDisplaysTest, FrequencyLabels)
{
    const std::pair<float, const char*> cases[] = {
        {55, "55"}, {880, "880"}, {999.4f, "999"}, {1000, "1.0K"}, {1760, "1.8K"}, {14080, "14.1K"}};
    for (const auto& [frequency, text] : cases)
        EXPECT_EQ(CInstFFTDisplayLog::FrequencyText(frequency), text);
}

TEST_F(SignalDisplaysTest, TheLogAxisPutsHalfTheBinsAtNinetyPercent)
{
    auto& display = static_cast<CInstFFTDisplayLog&>(m_schematic.Create(48, 0, 0));
    display.m_values.assign(256, 0.5f);
    graphics::PointF half, quarter;
    ASSERT_TRUE(display.TracePoint(128, 1.0f, 0, 0, half));
    ASSERT_TRUE(display.TracePoint(64, 1.0f, 0, 0, quarter));
    // The frame starts at 5 and is W - 9 = 31 wide.
    EXPECT_FLOAT_EQ(half.X, 5.0f + 0.9f * 31.0f);
    EXPECT_FLOAT_EQ(quarter.X, 5.0f + 0.8f * 31.0f);
    graphics::PointF first;
    EXPECT_FALSE(display.TracePoint(0, 1.0f, 0, 0, first)); // log2(0)
}

TEST_F(SignalDisplaysTest, AResizedBlockDrawsItsFrameAndKeepsOnlyItsSize)
{
    auto& display = static_cast<CInstWaveDisplay&>(m_schematic.Create(51, 3, 4));
    display.SetSize(20, 20);
    int left = 0, top = 0, width = 0, height = 0;
    display.GetScreenRect(left, top, width, height, 10.0f);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 200);
    const auto lines = Drawn(display, 10.0f);
    // Body, centre line, the frame's two sides 11 units apart from 5 units in, then the clip over the frame.
    EXPECT_EQ(CountContaining(lines, "DrawLine(Pen(0x80808080, 1), 80, 140, 190, 140)"), 1);
    EXPECT_EQ(CountContaining(lines, "DrawLine(Pen(0x80808080, 1), 80, 50, 80, 230)"), 1);
    EXPECT_EQ(CountContaining(lines, "DrawLine(Pen(0x80808080, 1), 190, 50, 190, 230)"), 1);
    EXPECT_EQ(CountContaining(lines, "SetClip(80, 40, 110, 200"), 1);
    EXPECT_EQ(CountContaining(lines, "FillEllipse(SolidBrush(0xDCFFFF60)"), 512);
    EXPECT_EQ(CountContaining(lines, "DrawLine(Pen(0xDC6060FF, 1)"), 511);

    const test::Bytes bytes = test::StoredBytes([&](CArchive& ar) { display.SaveData(ar); });
    EXPECT_EQ(bytes, test::Concat({test::Le32(0x41A00000), test::Le32(0x41A00000)}));
    auto& loaded = static_cast<CInstWaveDisplay&>(m_schematic.Create(51));
    const test::Bytes stored = test::Concat({test::Le32(0x42200000), test::Le32(0x41200000)}); // 40, 10
    EXPECT_EQ(test::ReadBytes(stored, [&](CArchive& ar) { loaded.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(loaded.m_width, 40.0f);
    EXPECT_EQ(loaded.m_height, 10.0f);
}

TEST_F(SignalDisplaysTest, PointsWithoutAFiniteScaleDrawNothing)
{
    // All zeros: Wave Display divides by 0.
    auto& wave = static_cast<CInstWaveDisplay&>(m_schematic.Create(51));
    Feed(wave, {0, 0, 0});
    auto lines = Drawn(wave, 8.0f);
    ExpectOnlyFinite(lines);
    EXPECT_EQ(CountContaining(lines, "0xDC6060FF"), 0);

    // Silence: every level is minus infinity; the peak sits at log2(0).
    auto& logged = static_cast<CInstFFTDisplayLog&>(m_schematic.Create(48));
    m_source = nullptr;
    Feed(logged, std::vector<float>(64, 0.0f));
    lines = Drawn(logged, 8.0f);
    ExpectOnlyFinite(lines);
    EXPECT_EQ(CountContaining(lines, "0xDCFFFF60"), 0);
    // The frame's sides, the nine octave marks and the two range marks still stand.
    EXPECT_EQ(CountContaining(lines, "DrawLine(Pen(0x80808080, 1)"), 2 + 9 + 2);
}

TEST_F(SignalDisplaysTest, TheLoggedLabelsMarkOctavesPeakAndLevels)
{
    auto& display = static_cast<CInstFFTDisplayLog&>(m_schematic.Create(48, 0, 0));
    display.m_peakFrequency = 440.0f;
    display.m_maxLevel = 0.0f;
    display.m_minLevel = -30.0f;
    const auto lines = Drawn(display, 10.0f);
    // 55 Hz against 22050: t = log2(55 / 22050) x 0.1 + 1, over an axis of 310 pixels from 50.
    const float t55 = std::log2(55.0f / 22050.0f) * 0.1f + 1.0f;
    const std::string x = graphics::DescribeNumber(50.0f + t55 * 310.0f);
    const std::string mark = "DrawLine(Pen(0x80808080, 1), " + x + ", 20, " + x + ", 180)";
    EXPECT_EQ(CountContaining(lines, mark), 1) << mark;
    EXPECT_EQ(CountContaining(lines, "\"14.1K\""), 1);
    EXPECT_EQ(CountContaining(lines, "\"440.000\""), 1);
    EXPECT_EQ(CountContaining(lines, "Pen(0x80FF8080, 1)"), 1);
    // The range, then 0, -3, -12 and -24 dB inside it.
    for (const char* text : {"\"0.00\"", "\"-30.00\"", "\"0\"", "\"-3\"", "\"-12\"", "\"-24\""})
        EXPECT_EQ(CountContaining(lines, text), 1) << text;
    EXPECT_EQ(CountContaining(lines, "\"-36\""), 0);
}

TEST_F(SignalDisplaysTest, EnvelopeDrawsTheFirstQuarterOverEightyUnits)
{
    auto& envelope = static_cast<CInstEnvelope&>(m_schematic.Create(49, 2, 3));
    std::vector<float> values(100, 0.0f);
    values[24] = 1.0f;
    Feed(envelope, values);
    auto lines = Drawn(envelope, 2.0f);
    EXPECT_EQ(CountContaining(lines, "Pen(0x80FFFF00, 2)"), 24);
    // Point 0 at (2 x 3, 2 x 4 + 6); point 24 at (2 x (24 / 25 x 80 + 3), 2 x 4 + 6 - 6), truncated.
    EXPECT_EQ(CountContaining(lines, "DrawLine(Pen(0x80FFFF00, 2), 6, 14, 12, 14)"), 1);
    EXPECT_EQ(CountContaining(lines, ", 159, 8)"), 1);

    Feed(envelope, {});
    ASSERT_TRUE(envelope.m_graph);
    EXPECT_EQ(envelope.m_graph->GetCount(), 1);
    EXPECT_EQ(CountContaining(Drawn(envelope, 2.0f), "Pen(0x80FFFF00, 2)"), 0);
}

TEST_F(SignalDisplaysTest, ATriggerOnScreenRepaintsTheDisplaysBlock)
{
    test::HeadlessSession session;
    auto& display = static_cast<CInstWaveDisplay&>(m_schematic.Create(51, 2, 2));
    CSchematicWnd window;
    ASSERT_TRUE(window.Create(nullptr, {0, 0, 640, 480}, WS_VISIBLE));
    m_schematic.Synth().m_pEditorWnd = &window;
    window.GetModifier().SetSynth(&m_schematic.Synth());
    session.System().PumpMessages();
    const int presents = session.System().PresentCount();
    Feed(display, {0.5f, 1.0f});
    EXPECT_GT(session.System().PresentCount(), presents);
    EXPECT_TRUE(session.System().LastPresented().Contains({3 * 8, 3 * 8})) << "the display's block";
    m_schematic.Synth().m_pEditorWnd = nullptr;
}

} // namespace
} // namespace korvane
