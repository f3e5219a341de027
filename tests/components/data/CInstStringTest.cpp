/*
 * Drives a string component through a small schematic: text comes in by a push, by SetValue, by a
 * MIDI event or from an archive, and goes out whole or parsed into a drawing object, a graph or a
 * float array. Source links a test component to an input and Sink links one to the output, so that
 * a test can count pulls and list the waves that arrive. The parsed results depend on the stored
 * text alone, which is why most tests set it directly and then pull. Each test builds its own
 * DataSchematic and shares no state with the others.
 */
#include "components/data/CInstString.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

TEST(CInstStringTest, APushKeepsTheConcatenatedInputWithItsLineBreaks)
{
    DataSchematic schematic;
    auto& text = schematic.Make<CInstString>(88);
    schematic.Source(text, 0, kKindString).m_strings[0] = "one\r\n";
    // A second link on the same input. The push joins the texts in link order and adds no
    // separator, so the line break in the result is the one from the first text.
    schematic.Source(text, 0, kKindString).m_strings[0] = "two";
    TestComponent& sink = schematic.Sink(text);
    text.L2R_TriggerId(40, 0);
    EXPECT_EQ(text.GetValue(), "one\r\ntwo");
    EXPECT_EQ(text.GetValueText(), text.GetValue());
    EXPECT_EQ(DataSchematic::FireWaves(sink, 0), std::vector<int>{40});
    EXPECT_EQ(text.R2L_GetString(41, 0, nullptr), "one\r\ntwo");
    EXPECT_EQ(text.GetDisplayName(), "String");
}

TEST(CInstStringTest, DrawingPullsParseTheOwnTextEachTime)
{
    DataSchematic schematic;
    auto& text = schematic.Make<CInstString>(88);
    text.SetValue("red,2,dot");
    graphics::Pen* pen = text.R2L_GetPen(1, 8.0f, 0);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetColor(), 0xFFFF0000u);
    // The zoom passed to the pull scales the width: 2 * 8 = 16.
    EXPECT_FLOAT_EQ(pen->GetWidth(), 16.0f);
    EXPECT_EQ(pen->GetDashStyle(), graphics::DashStyleDot);

    text.SetValue("(128:0:0:255)");
    // Alpha comes first in the four-part form: 128 is 0x80, then red 0, green 0 and blue 255.
    EXPECT_EQ(text.R2L_GetColor(2, 0), 0x800000FFu);
    text.SetValue("");
    EXPECT_EQ(text.R2L_GetPen(3, 10.0f, 0)->GetColor(), 0x800000FFu) << "the colour field keeps the last colour";

    text.SetValue("Tahoma,12,bold italic");
    // The size follows the zoom as well: 12 * 2 = 24.
    EXPECT_FLOAT_EQ(text.R2L_GetFont(4, 2.0f, 0)->GetSize(), 24.0f);
    text.SetValue("0,centre,bottom");
    EXPECT_EQ(text.R2L_GetStringFormat(5, 0)->GetLineAlignment(), 2);
    text.SetValue("5,6");
    const graphics::RectF* area = text.R2L_GetArea(6, 0);
    EXPECT_FLOAT_EQ(area->X, 5.0f);
    EXPECT_FLOAT_EQ(area->Height, 6.0f);
}

TEST(CInstStringTest, GraphAndFloatArrayComeFromTheStoredText)
{
    DataSchematic schematic;
    auto& text = schematic.Make<CInstString>(88);
    text.SetValue("1\r\n2\r\n3");
    CFloatBuffer* graph = text.R2L_GetGraph(1, 0);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCount(), 3);
    EXPECT_FLOAT_EQ(graph->GetData()[2], 3.0f);
    FloatArrayValue* array = text.R2L_GetFloatArray(2, 0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(*array, (std::vector<float>{1, 2, 3}));
    text.SetValue("");
    EXPECT_EQ(text.R2L_GetGraph(3, 0), nullptr);
    EXPECT_EQ(text.R2L_GetFloatArray(4, 0), nullptr);

    // The stored text, not the input: no pull happens even inside a fan-out.
    TestComponent& source = schematic.Source(text, 0, kKindString);
    source.m_strings[0] = "9,9";
    schematic.Synth().m_fanOutDepth = 1;
    // The text is still empty, so reading "9,9" from the linked source would show up as a graph
    // and as a string pull.
    EXPECT_EQ(text.R2L_GetGraph(5, 0), nullptr);
    EXPECT_EQ(source.m_stringPulls, 0);
}

TEST(CInstStringTest, MidiEventsBecomeTextAndArePushedOn)
{
    DataSchematic schematic;
    auto& text = schematic.Make<CInstString>(88);
    TestComponent& sink = schematic.Sink(text);
    text.L2R_MidiEvent(70, 144, 1, 60, 100, 0);
    EXPECT_EQ(text.GetValue(), "NOTEON note=60 vel=100 ch=1");
    // Status 160 leaves the text of the note-on in place, yet the push still goes on, so both
    // waves reach the sink.
    text.L2R_MidiEvent(71, 160, 1, 60, 100, 0);
    EXPECT_EQ(text.GetValue(), "NOTEON note=60 vel=100 ch=1");
    EXPECT_EQ(DataSchematic::FireWaves(sink, 0), (std::vector<int>{70, 71}));
}

TEST(CInstStringTest, PayloadIsTheHeadAndTheArchiveString)
{
    DataSchematic schematic;
    auto& text = schematic.Make<CInstString>(117);
    text.SetValue("h\xC3\xA9llo");
    const Bytes expected = Concat({{0, 0, 0x20, 0x41, 0, 0}, ArchiveString("h\xC3\xA9llo")});
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { text.SaveData(ar); }), expected);
    auto& copy = schematic.Make<CInstString>(88);
    // Saved under type id 117 and loaded under 88: the payload has the same form for both.
    EXPECT_EQ(ReadBytes(expected, [&](CArchive& ar) { copy.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(copy.GetValue(), "h\xC3\xA9llo");
    EXPECT_EQ(copy.GetValueText(), "h\xC3\xA9llo");

    // A truncated payload is the archive's error.
    const Bytes truncated(expected.begin(), expected.end() - 2);
    auto& broken = schematic.Make<CInstString>(88);
    EXPECT_THROW(ReadBytes(truncated, [&](CArchive& ar) { broken.LoadData(ar, 86); }), CArchiveException);
}

TEST(CInstStringTest, OnlyVariablesCollectTheirText)
{
    DataSchematic schematic;
    auto& variable = schematic.Make<CInstString>(117);
    auto& plain = schematic.Make<CInstString>(88);
    variable.SetValue("v");
    plain.SetValue("p");
    CValueArray values;
    // The plain one goes first, so anything it added would take the place of the variable's entry
    // at index 0.
    plain.CollectValues(values);
    variable.CollectValues(values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0]->GetValue(), "v");
    EXPECT_EQ(variable.GetVarCount(), 1);
    EXPECT_EQ(plain.GetVarCount(), 0);
}
