// Registration of the component types: the builders of the standard looks, and the walk over the catalogue
// that turns every entry into a ComponentTypeRecord.
#include "registry/CatalogueEntry.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ComponentTypeRegistry.h"
#include "registry/ConnectionTypeRecord.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace korvane {

namespace {

using namespace palette;

// One past the highest id registered below (621). Adding types at the end means raising this
// together with the last range in RegisterComponentTypesLast.
constexpr int kTypeCount = 622;

// A line of an operator symbol, or a small circle where `circle` is set: x, y and the extent (dx, dy) or the
// diameter in dx.
struct SymbolStroke {
    float x;
    float y;
    float dx;
    float dy;
    float width;
    // For a circle, dy and width are not read.
    bool circle = false;
};

struct OperatorSymbol {
    std::string_view name;
    std::initializer_list<SymbolStroke> strokes;
};

// Coordinates are absolute within the block and arranged around (2, 2), the centre of the circle
// that starts at (1, 1) with diameter 2. "Add", for example, runs from 1.6 to 2.4 on both axes.
// Names are compared exactly, so they must be spelled as the catalogue spells its symbols.
constexpr OperatorSymbol kOperatorSymbols[] = {
    {"Add", {{1.6f, 2, 0.8f, 0, 0.2f}, {2, 1.6f, 0, 0.8f, 0.2f}}},
    {"Sub", {{1.6f, 2, 0.8f, 0, 0.2f}}},
    {"Div", {{1.6f, 2.4f, 0.8f, -0.8f, 0.2f}}},
    {"Mult", {{1.6f, 1.6f, 0.8f, 0.8f, 0.2f}, {1.6f, 2.4f, 0.8f, -0.8f, 0.2f}}},
    {"Mod", {{1.6f, 2.4f, 0.8f, -0.8f, 0.2f}, {1.5f, 1.5f, 0.3f, 0, 0, true}, {2.2f, 2.2f, 0.3f, 0, 0, true}}},
    {"<", {{1.8f, 2, 0.4f, -0.3f, 0.1f}, {1.8f, 2, 0.4f, 0.3f, 0.1f}}},
    {"<=", {{1.8f, 2, 0.4f, -0.3f, 0.1f}, {1.8f, 2, 0.4f, 0.3f, 0.1f}, {1.75f, 2.25f, 0.4f, 0.3f, 0.1f}}},
    {">", {{1.8f, 1.7f, 0.4f, 0.3f, 0.1f}, {1.8f, 2.3f, 0.4f, -0.3f, 0.1f}}},
    {">=", {{1.8f, 1.7f, 0.4f, 0.3f, 0.1f}, {1.8f, 2.3f, 0.4f, -0.3f, 0.1f}, {1.85f, 2.55f, 0.4f, -0.3f, 0.1f}}},
    {"Or", {{1.8f, 1.6f, 0, 0.8f, 0.2f}, {2.2f, 1.6f, 0, 0.8f, 0.2f}}},
};

// Draws the symbol in the operator circle at (1, 1); false when the symbol has no drawing of its own.
bool AddSymbolStrokes(ComponentTypeRecord& record, std::string_view symbol, ShapeColour colour)
{
    for (const OperatorSymbol& known : kOperatorSymbols) {
        if (known.name != symbol)
            continue;
        for (const SymbolStroke& s : known.strokes) {
            if (s.circle)
                record.AddCircle(s.x, s.y, s.dx, colour);
            else
                record.AddLine(s.x, s.y, s.dx, s.dy, colour, s.width);
        }
        return true;
    }
    // The callers treat this differently: NewOperatorType writes the symbol as text instead, while
    // the Circle scheme ignores the result and draws only the entry's own text, if it has one.
    return false;
}

// The fill of a module input or output block by the kind of its pin; false for kinds drawn without a block.
bool ModuleLookColour(int kind, ShapeColour& colour)
{
    switch (kind) {
    case kKindString:
    case kKindFloat:
    case kKindInt:
    case kKindTrigger:
        colour = Green;
        return true;
    case kKindPoly:
        colour = BodyGrey;
        return true;
    case kKindMidi:
        colour = DarkRed;
        return true;
    case kKindMono:
        colour = Slate;
        return true;
    case kKindView:
    case kKindArea:
    case kKindColour:
    case kKindBitmap:
    case kKindPointer:
        colour = Olive;
        return true;
    case kKindTemplate:
    case kKindBus:
        colour = DarkGrey;
        return true;
    default:
        // The colour is left untouched here, so callers must test the result before using it.
        return false;
    }
}

std::unique_ptr<ComponentTypeRecord> NewRecord(short id, std::string caption)
{
    auto record = std::make_unique<ComponentTypeRecord>();
    record->m_typeId = id;
    record->m_caption = std::move(caption);
    return record;
}

std::unique_ptr<ComponentTypeRecord> NewModuleBoundaryType(short id, std::string caption, int kind, bool input)
{
    // The caption is copied rather than moved, because the text label below needs it again.
    auto record = NewRecord(id, caption);
    // The body is 7 units wide and the extra unit makes room for the pin. An input block has its
    // pin on the right edge and spans 0 to 8; an output block has it on the left edge and spans -1
    // to 7.
    record->SetBounds(input ? 0 : -1, 0, 8, 2);
    ShapeColour colour;
    // A kind without a colour gets neither body nor label, just the bounds and the pin.
    if (ModuleLookColour(kind, colour)) {
        record->AddRect(0, 0, 7, 2, colour);
        record->AddText(caption, "Arial", 1.2f, ShapeBox(0.2f, 0.2f, 6, 1.6f), colour, White);
    }
    // The direction is reversed on purpose: a module input delivers its value into the module, so
    // its block carries an output pin, and a module output carries an input pin.
    if (input)
        record->AddOutputPin(kind, 7, 1, "");
    else
        record->AddInputPin(kind, 0, 1, "");
    return record;
}

// The width of the grey label beside a labelled input: about as wide as its text, 2 to 5 units.
float LabelWidth(std::string_view label)
{
    // Four characters give 0.6 * 4 + 1 = 3.4 units; one character gives 1.6 and is raised to 2;
    // seven give 5.2 and are cut to 5. size() counts bytes, so a multi-byte character counts more
    // than once.
    return std::clamp(0.6f * static_cast<float>(label.size()) + 1.0f, 2.0f, 5.0f);
}

// Draws a hand-built block by the scheme of its catalogue entry.
void AddSchemeDrawing(ComponentTypeRecord& record, const catalogue::Look& look, const char* text)
{
    using catalogue::Scheme;
    const float w = look.bounds.width;
    const float h = look.bounds.height;
    switch (look.scheme) {
    // Draws nothing; the block still gets its pins from AddEntryPins.
    case Scheme::Plain:
        break;
    case Scheme::Panel:
        record.AddRoundRect(1, 1, w - 4, h - 2, look.colour);
        break;
    case Scheme::Bar:
        record.AddRect(0, 0, 7, 2, look.colour);
        // The text may be null, and then this scheme, like the others below, draws its shape
        // without a label.
        if (text)
            record.AddText(text, "Arial", 1.0f, ShapeBox(0, 0.2f, 5, 1.6f), look.colour, look.ink);
        break;
    case Scheme::Circle:
        record.AddCircle(1, 1, 2, look.colour);
        // The symbol strokes are laid out for a circle at exactly this place and size, so moving
        // the circle would leave them off centre.
        AddSymbolStrokes(record, look.symbol, look.ink);
        if (text)
            record.AddText(text, "Arial", 1.0f, ShapeBox(1.4f, 1.4f, 1.2f, 1.2f), Transparent, look.ink);
        break;
    case Scheme::Label:
        // Centres the 1.6 unit high strip in the block: a height of 4 puts it from 1.2 to 2.8,
        // around the middle at 2.
        record.AddRoundRect(0, h / 2 - 0.8f, w - 2, 1.6f, look.colour);
        if (text)
            record.AddText(text, "Arial", 0.8f, ShapeBox(0, h / 2 - 0.8f, w - 2, 1.6f), look.colour, look.ink);
        break;
    case Scheme::TitleBar:
        // The same title bar as in AddCaptionBox, without the grey body. Here w is the full bounds
        // width, so w - 2 corresponds to the caption box's own width.
        record.AddRoundRect(0, 0, w - 2, 1.5f, White);
        if (text)
            record.AddText(text, "Arial", 0.8f, ShapeBox(0.5f, 0, w - 3, 1.5f), White, Black);
        break;
    }
}

const catalogue::CataloguePin& PinAt(std::initializer_list<catalogue::CataloguePin> pins, std::size_t index)
{
    // An initializer_list has no index operator. The index is not checked, so callers must keep it
    // below size().
    return pins.begin()[index];
}

// Adds the pins of an entry from `firstInput` and `firstOutput` on (the look's builder made the ones before).
// Unplaced pins sit on the caption box's rows; a labelled input gets its label.
void AddEntryPins(ComponentTypeRecord& record, const catalogue::CatalogueEntry& entry, std::size_t firstInput,
                  std::size_t firstOutput)
{
    // For a caption box the look's width is the width of the body, so unplaced outputs land on its
    // right edge; the bounds are 2 units wider.
    const float outputX = entry.look.width;
    for (std::size_t i = firstInput; i < entry.inputs.size(); ++i) {
        const catalogue::CataloguePin& pin = PinAt(entry.inputs, i);
        // The row is the pin's place in the whole list, not among the pins added here. After an
        // operator's two built inputs, an unplaced third one is row 2 and sits at y = 2 * 2 + 3 =
        // 7.
        const int row = static_cast<int>(i);
        InputConnectionTypeRecord* added;
        // Reads the first character, so a pin without a label needs an empty string, not null. A
        // label takes precedence over a placed position, which is then ignored.
        if (*pin.label)
            added = ComponentTypeRegistry::AddLabelledInput(&record, row, pin.kind, LabelWidth(pin.label), pin.label,
                                                            pin.name);
        else if (pin.placed)
            added = record.AddInputPin(pin.kind, pin.x, pin.y, pin.name);
        else
            added = record.AddInputPin(pin.kind, 0, 2.0f * row + 3, pin.name);
        // The add calls take a single kind, so an additional one is put on the new pin afterwards.
        if (added && pin.furtherKind != kKindNone)
            added->m_furtherKinds.push_back(pin.furtherKind);
    }
    // Output rows are counted apart from input rows, so the first unplaced input and the first
    // unplaced output both sit at y 3. Labels are not read for outputs.
    for (std::size_t j = firstOutput; j < entry.outputs.size(); ++j) {
        const catalogue::CataloguePin& pin = PinAt(entry.outputs, j);
        if (pin.placed)
            record.AddOutputPin(pin.kind, pin.x, pin.y, pin.name);
        else
            record.AddOutputPin(pin.kind, outputX, 2.0f * static_cast<float>(j) + 3, pin.name);
    }
}

} // namespace

void ComponentTypeRegistry::AddCaptionBox(int rows, ComponentTypeRecord* record, float width, std::string caption)
{
    // Rows are 2 units apart and start at y 3, below the title bar. Two rows give pins at 3 and 5
    // and a height of 7, which leaves 2 units under the last pin.
    const float height = 2.0f * static_cast<float>(rows) + 3;
    record->m_caption = caption;
    // One extra unit on each side keeps the pins at x 0 and x width inside the bounds.
    record->SetBounds(-1, 0, width + 2, height);
    record->AddRoundRect(0, 0, width, height, BodyGrey);
    // Overlaps the top of the grey body, so it is added after it.
    record->AddRoundRect(0, 0, width, 1.5f, White);
    record->AddText(std::move(caption), "Arial", 0.8f, ShapeBox(0.5f, 0, width - 1, 1.5f), White, Black);
}

InputConnectionTypeRecord* ComponentTypeRegistry::AddLabelledInput(ComponentTypeRecord* record, int index, int kind,
                                                                   float labelWidth, std::string label,
                                                                   std::string name)
{
    // Uses the same 2 * row + 3 as the unlabelled pins in AddEntryPins, so both sorts line up;
    // change them together. The label box is centred on the pin: index 1 has its pin at y 5 and
    // its label from 4.2 to 5.8.
    const float row = 2.0f * static_cast<float>(index);
    InputConnectionTypeRecord* pin = record->AddInputPin(kind, 0, row + 3, name);
    // With an empty label only the pin is added.
    if (!label.empty())
        record->AddText(std::move(label), "Arial", 0.8f, ShapeBox(0.7f, row + 2.2f, labelWidth, 1.6f), LabelGrey,
                        White);
    return pin;
}

std::unique_ptr<ComponentTypeRecord> ComponentTypeRegistry::NewModuleInputType(short id, std::string caption,
                                                                               int kind)
{
    return NewModuleBoundaryType(id, std::move(caption), kind, true);
}

std::unique_ptr<ComponentTypeRecord> ComponentTypeRegistry::NewModuleOutputType(short id, std::string caption,
                                                                                int kind)
{
    return NewModuleBoundaryType(id, std::move(caption), kind, false);
}

std::unique_ptr<ComponentTypeRecord> ComponentTypeRegistry::NewConverterType(short id, int inKind, int outKind,
                                                                             std::string caption)
{
    auto record = NewRecord(id, std::move(caption));
    // Spans -1 to 5, one unit beyond the body on each side for the pins at x 0 and 4. The strip
    // runs from 0.4 to 1.6, centred on the pin row at y 1.
    record->SetBounds(-1, 0, 6, 2);
    record->AddInputPin(inKind, 0, 1, "");
    record->AddOutputPin(outKind, 4, 1, "");
    record->AddRoundRect(0, 0.4f, 4, 1.2f, BodyGrey);
    return record;
}

std::unique_ptr<ComponentTypeRecord> ComponentTypeRegistry::NewValueType(short id, std::string caption, int inKind,
                                                                         int outKind)
{
    // The caption has to be read before the next statement moves it away, since a moved-from
    // string has unspecified contents.
    const float width = caption == "Boolean" ? 10 : 14;
    auto record = NewRecord(id, std::move(caption));
    // The bounds start at y -1 because the coloured frame reaches above 0: it runs from -0.4 to
    // 2.4, centred on the pins at y 1.
    record->SetBounds(-1, -1, width, 4);
    record->AddInputPin(inKind, 0, 1, "");
    record->AddOutputPin(outKind, width - 2, 1, "");
    // Only the listed ids get a coloured frame around the white field; another value type that
    // needs one must be added here. The frame shows 1 unit at each side and 0.4 above and below.
    if (id == 11 || id == 29 || id == 88 || id == 406)
        record->AddRect(0, -0.4f, width - 2, 2.8f, Green);
    else if (id == 117 || id == 118 || id == 119)
        record->AddRect(0, -0.4f, width - 2, 2.8f, DarkRed);
    // Added after the frame it partly covers. The edit area takes the same rectangle, so the two
    // must be changed together.
    record->AddRect(1, 0, width - 4, 2, White);
    record->AddEditArea(1, 0, width - 4, 2);
    return record;
}

std::unique_ptr<ComponentTypeRecord> ComponentTypeRegistry::NewOperatorType(short id, ShapeColour circleColour,
                                                                            ShapeColour symbolColour,
                                                                            std::string symbol, int inKind,
                                                                            int outKind)
{
    // An operator is shown by its symbol, so its record starts with an empty caption.
    auto record = NewRecord(id, "");
    record->SetBounds(-1, 0, 6, 4);
    // Both inputs share one kind. They sit at y 1 and 3, with the output level with the circle's
    // centre at y 2.
    record->AddInputPin(inKind, 0, 1, "");
    record->AddInputPin(inKind, 0, 3, "");
    record->AddOutputPin(outKind, 4, 2, "");
    record->AddCircle(1, 1, 2, circleColour);
    // Symbols missing from the stroke table are written as text in the circle, so a new operator
    // works without an entry there.
    if (!AddSymbolStrokes(*record, symbol, symbolColour))
        record->AddText(std::move(symbol), "Arial", 1.0f, ShapeBox(1.5f, 1.4f, 1.2f, 1.2f), circleColour, symbolColour);
    return record;
}

std::unique_ptr<ComponentTypeRecord> ComponentTypeRegistry::NewFunctionType(short id, ShapeColour boxColour,
                                                                            ShapeColour textColour,
                                                                            std::string caption, int inKind,
                                                                            int outKind)
{
    auto record = NewRecord(id, caption);
    record->SetBounds(-1, 0, 7, 4);
    record->AddInputPin(inKind, 0, 2, "");
    record->AddOutputPin(outKind, 5, 2, "");
    record->AddRect(0, 1, 5, 1.6f, boxColour);
    // The transparent fill lets the box drawn just before show behind the text.
    record->AddText(std::move(caption), "Arial", 0.8f, ShapeBox(0, 1.25f, 5, 1), Transparent, textColour);
    return record;
}

void ComponentTypeRegistry::Register(const catalogue::CatalogueEntry& entry)
{
    using catalogue::LookKind;
    const catalogue::Look& look = entry.look;
    auto firstKind = [](std::initializer_list<catalogue::CataloguePin> pins) {
        // An empty pin list yields kKindNone instead of reading an element that does not exist.
        return pins.size() ? pins.begin()->kind : kKindNone;
    };
    const int in = firstKind(entry.inputs);
    const int out = firstKind(entry.outputs);

    std::unique_ptr<ComponentTypeRecord> record;
    // These count the leading pins that the look's builder adds itself, and AddEntryPins starts
    // after them. They must match the builder: too low a count would add a pin twice, too high a
    // count would drop one.
    std::size_t builtInputs = 0;
    std::size_t builtOutputs = 0;
    // Each case must set the record, because it is dereferenced right after the switch.
    switch (look.kind) {
    case LookKind::CaptionBox:
        // The caption is left empty here because AddCaptionBox sets it.
        record = NewRecord(entry.id, "");
        AddCaptionBox(look.rows, record.get(), look.width, entry.caption);
        break;
    case LookKind::ModuleInput:
        // The block's single pin is an output, so the kind comes from the entry's first output;
        // ModuleOutput uses the first input in the same way.
        record = NewModuleInputType(entry.id, entry.caption, out);
        builtOutputs = 1;
        break;
    case LookKind::ModuleOutput:
        record = NewModuleOutputType(entry.id, entry.caption, in);
        builtInputs = 1;
        break;
    case LookKind::Converter:
        record = NewConverterType(entry.id, in, out, entry.caption);
        builtInputs = builtOutputs = 1;
        break;
    case LookKind::Value:
        record = NewValueType(entry.id, entry.caption, in, out);
        builtInputs = builtOutputs = 1;
        break;
    case LookKind::Operator:
        record = NewOperatorType(entry.id, look.colour, look.ink, look.symbol, in, out);
        // Both built inputs take the kind of the entry's first input, and its second input is
        // skipped by AddEntryPins.
        builtInputs = 2;
        builtOutputs = 1;
        break;
    case LookKind::Function:
        record = NewFunctionType(entry.id, look.colour, look.ink, entry.caption, in, out);
        builtInputs = builtOutputs = 1;
        break;
    case LookKind::HandBuilt:
        // This look builds no pins, so both counts stay 0 and AddEntryPins makes them all.
        record = NewRecord(entry.id, entry.caption);
        record->SetBounds(look.bounds.x, look.bounds.y, look.bounds.width, look.bounds.height);
        AddSchemeDrawing(*record, look, entry.extra.draws);
        break;
    }
    // Adds to the height the builder has set, so it must come after the switch. The shapes already
    // added keep their size.
    record->m_height += entry.extra.growHeight;
    AddEntryPins(*record, entry, builtInputs, builtOutputs);
    if (entry.extra.hasEditArea) {
        const catalogue::CatalogueEditArea& area = entry.extra.editArea;
        record->AddEditArea(static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.width),
                            static_cast<float>(area.height));
    }
    for (const char* tag : entry.tags)
        record->m_tags.Add(tag);
    // Hands over ownership, so every change to the record has to be made before this call.
    StoreRecord(std::move(record));
}

void ComponentTypeRegistry::RegisterRange(int firstId, int lastId)
{
    // Both limits are inclusive, and each call scans all three tables, so a range may cross table
    // borders: 141 to 449 takes the whole second table and part of the third.
    for (auto table : {catalogue::CatalogueIds1To140(), catalogue::CatalogueIds141To299(),
                       catalogue::CatalogueIds300To621()})
        for (const catalogue::CatalogueEntry& entry : table)
            if (entry.id >= firstId && entry.id <= lastId)
                Register(entry);
}

void ComponentTypeRegistry::RegisterComponentTypes()
{
    // Emptying the registry first lets a repeated call start afresh. The three steps then cover
    // ids 1 to 621 without gap or overlap.
    ClearRecords();
    RegisterRange(1, 140);
    RegisterComponentTypesHigh();
    RegisterComponentTypesLast();
}

void ComponentTypeRegistry::RegisterComponentTypesHigh()
{
    RegisterRange(141, 449);
}

void ComponentTypeRegistry::RegisterComponentTypesLast()
{
    RegisterRange(450, 621);
    // The count covers all three ranges, not just this one, so this step belongs at the end of the
    // sequence.
    SetTypeCount(kTypeCount);
}

} // namespace korvane
