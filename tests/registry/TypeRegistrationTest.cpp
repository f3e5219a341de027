// The records registration builds: every catalogue entry against its record, and the standard looks.
#include "registry/CatalogueEntry.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ComponentTypeRegistry.h"
#include "registry/ConnectorGlyph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using catalogue::CatalogueEntry;
using catalogue::CataloguePin;
using catalogue::LookKind;

struct Point {
    double x;
    double y;
};

// Where the catalogue puts a pin: its own position, else where its look puts it.
Point ExpectedInputPosition(const CatalogueEntry& entry, std::size_t i, const CataloguePin& pin)
{
    // A position given in the catalogue wins over the look, so hand-built types, which have no
    // case below, must place each of their pins.
    if (pin.placed)
        return {pin.x, pin.y};
    switch (entry.look.kind) {
    case LookKind::CaptionBox:
        // Rows are 2 apart and the first pin sits at y 3, below the title bar: input 0 at 3, input
        // 1 at 5, input 2 at 7.
        return {0, 2.0 * i + 3};
    case LookKind::ModuleOutput:
    case LookKind::Converter:
    case LookKind::Value:
        return {0, 1};
    case LookKind::Operator:
        // Only index 0 gets y 1; a third unplaced input would be expected on top of the second, at
        // y 3.
        return {0, i == 0 ? 1.0 : 3.0};
    case LookKind::Function:
        return {0, 2};
    default:
        // ADD_FAILURE records the failure and carries on, so the zero point returned next only
        // satisfies the return type. Module inputs and hand-built looks come here when an input is
        // not placed.
        ADD_FAILURE() << "type " << entry.id << ": input " << i << " has no position";
        return {};
    }
}

Point ExpectedOutputPosition(const CatalogueEntry& entry, std::size_t j, const CataloguePin& pin)
{
    if (pin.placed)
        return {pin.x, pin.y};
    switch (entry.look.kind) {
    case LookKind::CaptionBox:
        // Outputs share the row heights of the inputs but sit at the look's full width, so input j
        // and output j lie on one line.
        return {entry.look.width, 2.0 * j + 3};
    case LookKind::ModuleInput:
        return {7, 1};
    case LookKind::Converter:
        return {4, 1};
    case LookKind::Value:
        // The width of a value look already includes the margin that starts at x -1. With width 10
        // the right edge is at 9 and the output at 8, one unit inside it.
        return {entry.look.width - 2, 1};
    case LookKind::Operator:
        return {4, 2};
    case LookKind::Function:
        return {5, 2};
    default:
        ADD_FAILURE() << "type " << entry.id << ": output " << j << " has no position";
        return {};
    }
}

struct Bounds {
    double x, y, width, height;
};

// Looks with inputs at x 0 start at x -1, which leaves a unit of room to the left of those pins. A
// module input has none and starts at 0. Only the caption box adds its margins to the catalogue
// width; a value look takes that width as it is.
Bounds ExpectedBounds(const CatalogueEntry& entry)
{
    const catalogue::Look& look = entry.look;
    switch (look.kind) {
    case LookKind::CaptionBox:
        return {-1, 0, look.width + 2, 2.0 * look.rows + 3};
    case LookKind::ModuleInput:
        return {0, 0, 8, 2};
    case LookKind::ModuleOutput:
        return {-1, 0, 8, 2};
    case LookKind::Converter:
        return {-1, 0, 6, 2 + entry.extra.growHeight};
    case LookKind::Value:
        return {-1, -1, look.width, 4};
    case LookKind::Operator:
        return {-1, 0, 6, 4};
    case LookKind::Function:
        return {-1, 0, 7, 4};
    // Hand-built looks follow no formula: their bounds are read from the catalogue after the
    // switch.
    case LookKind::HandBuilt:
        break;
    }
    return {look.bounds.x, look.bounds.y, look.bounds.width, look.bounds.height};
}

// Keeps the order of m_elements and skips shapes that are not text, so comparing the whole result
// also proves that no further text is drawn.
std::vector<std::string> TextsOf(const ComponentTypeRecord& record)
{
    std::vector<std::string> texts;
    for (const auto& element : record.m_elements)
        if (auto* text = dynamic_cast<const TypeRecordText*>(element.get()))
            texts.push_back(text->m_text);
    return texts;
}

bool HasText(const ComponentTypeRecord& record, const std::string& text)
{
    // The list needs a name: begin and end must come from the same vector, and two calls of
    // TextsOf would give iterators into two different ones.
    const auto texts = TextsOf(record);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A template, so that one body serves whatever types GetInputPin and GetOutputPin return.
template <typename Pin>
void ExpectPin(const Pin* pin, const CataloguePin& expected, Point at)
{
    // A fatal assertion leaves only this function. The calling test goes on with its next pin.
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetKind(), expected.kind);
    EXPECT_EQ(pin->GetName(), expected.name);
    EXPECT_DOUBLE_EQ(pin->m_x, at.x);
    EXPECT_DOUBLE_EQ(pin->m_y, at.y);
    ASSERT_NE(pin->GetGlyph(), nullptr);
}

TEST(TypeRegistration, EveryRecordIsItsCatalogueEntry)
{
    for (auto table : {catalogue::CatalogueIds1To140(), catalogue::CatalogueIds141To299(),
                       catalogue::CatalogueIds300To621()}) {
        for (const CatalogueEntry& entry : table) {
            SCOPED_TRACE("type " + std::to_string(entry.id));
            const ComponentTypeRecord* record = GetComponentTypeRecord(entry.id);
            // Here a fatal assertion ends the whole test, so the entries after a missing record
            // are not checked in that run.
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->GetTypeId(), entry.id);
            EXPECT_EQ(record->GetCaption(), entry.caption);

            std::vector<std::string> tags;
            for (int i = 0; i < record->m_tags.GetSize(); ++i)
                tags.push_back(record->m_tags[i]);
            // Compares order and repeats as well as content: the same tags in another order fail.
            EXPECT_EQ(tags, std::vector<std::string>(entry.tags.begin(), entry.tags.end()));

            const Bounds bounds = ExpectedBounds(entry);
            EXPECT_DOUBLE_EQ(record->m_x, bounds.x);
            EXPECT_DOUBLE_EQ(record->m_y, bounds.y);
            EXPECT_DOUBLE_EQ(record->m_width, bounds.width);
            EXPECT_DOUBLE_EQ(record->m_height, bounds.height);

            // The counts must match before the loops, which use catalogue indexes to fetch the
            // record's pins.
            ASSERT_EQ(record->GetInputPinCount(), static_cast<int>(entry.inputs.size()));
            ASSERT_EQ(record->GetOutputPinCount(), static_cast<int>(entry.outputs.size()));
            for (std::size_t i = 0; i < entry.inputs.size(); ++i) {
                const CataloguePin& pin = entry.inputs.begin()[i];
                ExpectPin(record->GetInputPin(static_cast<int>(i)), pin, ExpectedInputPosition(entry, i, pin));
                // An empty label means that no text is expected. The pointer itself must not be
                // null, unlike extra.draws below, where null means nothing to look for.
                if (*pin.label) {
                    EXPECT_TRUE(HasText(*record, pin.label)) << "label " << pin.label;
                }
            }
            for (std::size_t j = 0; j < entry.outputs.size(); ++j) {
                const CataloguePin& pin = entry.outputs.begin()[j];
                ExpectPin(record->GetOutputPin(static_cast<int>(j)), pin, ExpectedOutputPosition(entry, j, pin));
            }
            if (entry.extra.draws) {
                EXPECT_TRUE(HasText(*record, entry.extra.draws)) << "draws " << entry.extra.draws;
            }
            // Other looks are not held to this: an operator may show a sign of its own or no text
            // at all.
            if (entry.look.kind == LookKind::CaptionBox) {
                EXPECT_TRUE(HasText(*record, entry.caption));
            }
        }
    }
}

TEST(TypeRegistration, CaptionBoxOfFourRows)
{
    const ComponentTypeRecord& record = *GetComponentTypeRecord(53); // "FRRect": 4 rows, width 6
    // Width 6 plus a unit on each side is 8; 4 rows give 2 * 4 + 3 = 11; input 3 lies at 2 * 3 + 3
    // = 9.
    EXPECT_DOUBLE_EQ(record.m_width, 8);
    EXPECT_DOUBLE_EQ(record.m_height, 11);
    EXPECT_DOUBLE_EQ(record.GetInputPin(3)->m_y, 9);
    EXPECT_DOUBLE_EQ(record.GetOutputPin(0)->m_x, 6);
    // Body, title bar, caption, then the labels of inputs 1 to 3.
    ASSERT_EQ(record.m_elements.size(), 6u);
    auto* caption = dynamic_cast<const TypeRecordText*>(record.m_elements[2].get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->m_text, "FRRect");
    EXPECT_EQ(caption->m_fontName, "Arial");
    EXPECT_DOUBLE_EQ(caption->m_x, 0.5);
    // Starting at 0.5 and 5 wide, the caption ends at 5.5, which leaves the same half unit free on
    // the right of the width of 6.
    EXPECT_DOUBLE_EQ(caption->m_width, 5);
    auto* label = dynamic_cast<const TypeRecordText*>(record.m_elements[5].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_text, "Corner");
    // The float literals matter: 0.7f widened to double differs from 0.7 by far more than
    // EXPECT_DOUBLE_EQ allows, so the record must hold the float value. The label's y of 8.2 is
    // 0.8 above its pin at 9.
    EXPECT_DOUBLE_EQ(label->m_x, 0.7f);
    EXPECT_DOUBLE_EQ(label->m_y, 8.2f);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(label->m_fill, (ShapeArgb{255, 128, 128, 128}));
    EXPECT_EQ(label->m_textColour, (ShapeArgb{255, 255, 255, 255}));
}

TEST(TypeRegistration, OperatorValueAndConverterLooks)
{
    const ComponentTypeRecord& add = *GetComponentTypeRecord(59);
    EXPECT_EQ(add.GetCaption(), "");
    EXPECT_EQ(add.GetInputPinCount(), 2);
    EXPECT_EQ(add.GetOutputPinCount(), 1);
    EXPECT_TRUE(TextsOf(add).empty()) << "\"Add\" is drawn with lines";
    EXPECT_EQ(TextsOf(*GetComponentTypeRecord(57)), std::vector<std::string>{"m"});
    EXPECT_EQ(TextsOf(*GetComponentTypeRecord(439)), std::vector<std::string>{"&&"});

    const ComponentTypeRecord& boolean = *GetComponentTypeRecord(406);
    EXPECT_DOUBLE_EQ(boolean.m_width, 10);
    EXPECT_DOUBLE_EQ(boolean.GetOutputPin(0)->m_x, 8);
    const TypeRecordEditArea* area = boolean.FindEditArea("editArea");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ((std::vector<int>{area->x, area->y, area->width, area->height}), (std::vector<int>{1, 0, 6, 2}));
    // Names of edit areas are matched with their case.
    EXPECT_EQ(boolean.FindEditArea("EditArea"), nullptr);
    // These values are 4 wider than the boolean above, and output and edit area move along: the
    // output stays 2 short of the width and the area 4 short, so 14 gives 12 and 10.
    for (int id : {11, 29, 88, 117, 118, 119}) {
        const ComponentTypeRecord& value = *GetComponentTypeRecord(id);
        EXPECT_DOUBLE_EQ(value.m_width, 14) << id;
        EXPECT_DOUBLE_EQ(value.GetOutputPin(0)->m_x, 12) << id;
        EXPECT_EQ(value.FindEditArea("editArea")->width, 10) << id;
    }

    const ComponentTypeRecord& poly = *GetComponentTypeRecord(8); // converter grown by 2
    EXPECT_DOUBLE_EQ(poly.m_height, 4);
    EXPECT_EQ(poly.GetOutputPin(1)->GetKind(), kKindString);
    // The converter look puts every unplaced output at y 1, so a second output at 3 has to be
    // placed by the catalogue, in the room gained by the growth.
    EXPECT_DOUBLE_EQ(poly.GetOutputPin(1)->m_y, 3);
}

TEST(TypeRegistration, SpecialRecords)
{
    for (int id : {12, 14, 52, 68}) {
        const ComponentTypeRecord& record = *GetComponentTypeRecord(id);
        EXPECT_EQ(record.m_tags.GetSize(), 0) << id;
        EXPECT_FALSE(record.HasTag("rel"));
        // A record without tags must not match the empty name either, as it would if its tags were
        // held as one empty string.
        EXPECT_FALSE(record.HasTag(""));
    }
    for (int id : {1, 150}) {
        EXPECT_EQ(GetComponentTypeRecord(id)->GetInputPinCount(), 0) << id;
        EXPECT_EQ(GetComponentTypeRecord(id)->GetOutputPinCount(), 0) << id;
    }
    // ExpectPin compares only the main kind, so the further kinds a pin carries are checked here,
    // as a whole list.
    EXPECT_EQ(GetComponentTypeRecord(206)->GetInputPin(0)->m_furtherKinds, std::vector<int>{kKindMono4});
    EXPECT_DOUBLE_EQ(GetComponentTypeRecord(144)->GetOutputPin(0)->m_x, 12);
    EXPECT_DOUBLE_EQ(GetComponentTypeRecord(167)->GetOutputPin(0)->m_x, 12);
    EXPECT_TRUE(GetComponentTypeRecord(170)->HasTag("high"));
    EXPECT_TRUE(GetComponentTypeRecord(13)->HasTag("MIDI"));
    EXPECT_FALSE(GetComponentTypeRecord(13)->HasTag("Midi"));
    // Captions are not unique: two types share this one, so only the id identifies a record.
    EXPECT_EQ(GetComponentTypeRecord(2)->GetCaption(), GetComponentTypeRecord(4)->GetCaption());
}

TEST(TypeRegistration, ModuleLooksColourTheirBlockByKind)
{
    // Module input of kind Mono: a slate block with the caption; module output of kind Poly: body grey.
    const ComponentTypeRecord& mono = *GetComponentTypeRecord(75);
    ASSERT_EQ(mono.m_elements.size(), 2u);
    auto* block = dynamic_cast<const RectShape*>(mono.m_elements[0].get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_colour, (ShapeArgb{255, 64, 64, 128}));
    // The block ends at x 7 if it starts at 0, where the output pin of a module input sits; the
    // bounds reach one unit further.
    EXPECT_DOUBLE_EQ(block->m_width, 7);
    auto* caption = dynamic_cast<const TypeRecordText*>(mono.m_elements[1].get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->m_text, "Mono");
    EXPECT_DOUBLE_EQ(caption->m_size, 1.2f);
    EXPECT_EQ(dynamic_cast<const RectShape*>(GetComponentTypeRecord(24)->m_elements[0].get())->m_colour,
              (ShapeArgb{255, 96, 96, 96}));
}

} // namespace
} // namespace korvane
