// A type record's building operations and its questions about tags, pins and edit areas.
#include "platform/MessageBox.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ComponentTypeRegistry.h"
#include "registry/ConnectorGlyph.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Gives each test an empty record with type id 7, the number that shows up in the error texts.
// Message boxes are not echoed while a test runs; they are collected and read back with
// TakeShownMessages.
class ComponentTypeRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageEcho(false);
        // Drops messages left by earlier tests, so a test that counts messages starts from zero.
        TakeShownMessages();
        m_record.m_typeId = 7;
    }
    // The echo setting outlives the fixture object, so it has to be switched back on for the tests
    // that follow.
    void TearDown() override { SetMessageEcho(true); }

    ComponentTypeRecord m_record;
};

TEST_F(ComponentTypeRecordTest, PinsCopyTheirPrototype)
{
    InputConnectionTypeRecord* in = m_record.AddInputPin(kKindFloat, 0, 1, "Value");
    OutputConnectionTypeRecord* out = m_record.AddOutputPin(kKindPoly, 4.5f, 1, "");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(m_record.GetInputPin(0), in);
    EXPECT_EQ(in->GetKind(), kKindFloat);
    EXPECT_EQ(in->GetName(), "Value");
    EXPECT_EQ(in->GetGlyph(), GetInputPrototype(kKindFloat)->GetGlyph());
    // A Poly output carries glyph 6, while a Poly input carries glyph 5, so the glyph depends on
    // the pin's direction as well as its kind.
    EXPECT_EQ(out->GetGlyph()->GetId(), 6);
    EXPECT_DOUBLE_EQ(out->m_x, 4.5);
    EXPECT_NE(static_cast<ConnectionTypeRecord*>(in), GetInputPrototype(kKindFloat)) << "a pin is a copy";
}

TEST_F(ComponentTypeRecordTest, APinOfAKindWithoutPrototypeIsReportedAndLeftOut)
{
    // Kinds run from 1 to 43, so 44 is one past the end, and 0 and -5 lie below the range. Each
    // failed call returns null, adds no pin and reports one message. The wording differs between
    // inputs and outputs.
    EXPECT_EQ(m_record.AddInputPin(44, 0, 1, ""), nullptr);
    EXPECT_EQ(m_record.AddOutputPin(44, 0, 1, ""), nullptr);
    EXPECT_EQ(m_record.AddInputPin(0, 0, 1, ""), nullptr);
    EXPECT_EQ(m_record.AddOutputPin(-5, 0, 1, ""), nullptr);
    EXPECT_EQ(m_record.GetInputPinCount(), 0);
    EXPECT_EQ(m_record.GetOutputPinCount(), 0);
    const auto messages = TakeShownMessages();
    // An ASSERT, because the lines below index into the list and need all four entries to exist.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].text, "Error trying to find input symbol 44 for symbol 7");
    EXPECT_EQ(messages[1].text, "Symbol 7: output symbol 44 not found");
    EXPECT_EQ(messages[2].text, "Error trying to find input symbol 0 for symbol 7");
    EXPECT_EQ(messages[3].text, "Symbol 7: output symbol -5 not found");
}

TEST_F(ComponentTypeRecordTest, TagsCompareExactly)
{
    // The two stored tags miss "rel" in different ways: one by its capital letter, the other by
    // its trailing space. Neither case folding nor trimming takes place.
    m_record.m_tags.Add("Rel");
    m_record.m_tags.Add("rel ");
    EXPECT_FALSE(m_record.HasTag("rel"));
    EXPECT_TRUE(m_record.HasTag("Rel"));
    EXPECT_TRUE(m_record.HasTag("rel "));
}

TEST_F(ComponentTypeRecordTest, PolyGlyphQuestions)
{
    ComponentTypeRecord polyOutputOnly;
    polyOutputOnly.AddOutputPin(kKindPoly, 4, 1, "");
    // Glyph 5 is answered by a Poly pin of either direction, glyph 6 only by a Poly output. That
    // is why the output-only record says yes to both and the input-only record below says no to 6.
    EXPECT_TRUE(polyOutputOnly.HasPinWithGlyph(5));
    EXPECT_TRUE(polyOutputOnly.HasPinWithGlyph(6));

    ComponentTypeRecord polyInputOnly;
    polyInputOnly.AddInputPin(kKindPoly, 0, 1, "");
    EXPECT_TRUE(polyInputOnly.HasPinWithGlyph(5));
    EXPECT_FALSE(polyInputOnly.HasPinWithGlyph(6));

    ComponentTypeRecord mono;
    mono.AddInputPin(kKindMono, 0, 1, "");
    // Mono is kind 6 but glyph 7. Yes for 7 and no for 6 shows that the argument is a glyph index,
    // not a connection kind.
    EXPECT_TRUE(mono.HasPinWithGlyph(7));
    EXPECT_FALSE(mono.HasPinWithGlyph(6));
    EXPECT_FALSE(mono.HasPinWithGlyph(0));

    // The registered Impulse (36) has only a Poly output; the Poly module output (24) only a Poly input.
    EXPECT_TRUE(GetComponentTypeRecord(36)->HasPinWithGlyph(5));
    EXPECT_FALSE(GetComponentTypeRecord(24)->HasPinWithGlyph(6));
}

TEST_F(ComponentTypeRecordTest, BuildersTruncateToIntegers)
{
    // The fraction is cut off toward zero: 1.9 becomes 1, 10.5 becomes 10 and 2.99 becomes 2. -0.9
    // becomes 0, where rounding down would give -1.
    m_record.AddEditArea(1.9f, -0.9f, 10.5f, 2.99f);
    m_record.AddRect(0, 0, 1, 1, ShapeColour{254.9f, 12.7f, 0.5f, 255});
    // AddEditArea was given no name, so "editArea" is the name an area gets by default.
    const TypeRecordEditArea* area = m_record.FindEditArea("editArea");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ((std::vector<int>{area->x, area->y, area->width, area->height}), (std::vector<int>{1, 0, 10, 2}));
    // The rectangle is element 0 although the edit area was added first, so edit areas are kept
    // apart from the drawn elements.
    auto* rect = dynamic_cast<const RectShape*>(m_record.m_elements.at(0).get());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->m_colour, (ShapeArgb{254, 12, 0, 255}));
    EXPECT_EQ(m_record.FindEditArea("other"), nullptr);
}

TEST_F(ComponentTypeRecordTest, CircleIsAnEllipseOfTheDiameter)
{
    // The first two arguments are the corner of the enclosing box, not the centre, and the third
    // is the diameter: it becomes both width and height without doubling.
    m_record.AddCircle(1, 1.5f, 2, ShapeColour{255, 0, 96, 0});
    auto* circle = dynamic_cast<const EllipseShape*>(m_record.m_elements.at(0).get());
    ASSERT_NE(circle, nullptr);
    EXPECT_DOUBLE_EQ(circle->m_x, 1);
    EXPECT_DOUBLE_EQ(circle->m_y, 1.5);
    EXPECT_DOUBLE_EQ(circle->m_width, 2);
    EXPECT_DOUBLE_EQ(circle->m_height, 2);
}

} // namespace
} // namespace korvane
