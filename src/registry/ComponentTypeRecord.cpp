/*
 * Fills a component type's record while types are registered, then uses it to draw the block and
 * to build each component's fixed connectors. Pins start as copies of the registry's prototypes,
 * so those must exist before a type adds its pins. Connectors are pointed at the record's own pins
 * rather than at copies, so the record must outlive the components built from it. Shapes keep
 * their own coordinates, apart from the bounds, and colours lose their fractions on the way in.
 */
#include "registry/ComponentTypeRecord.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/CLocaleText.h"
#include "platform/MessageBox.h"
#include "platform/graphics/Graphics.h"
#include "registry/ConnectorGlyph.h"

namespace korvane {

namespace {

// The casts drop the fraction instead of rounding, so 127.9 becomes 127.
ShapeArgb Truncated(ShapeColour c)
{
    return {static_cast<int>(c.a), static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b)};
}

// Copies the prototype's kind and glyph into a new pin placed at (x, y) with the name.
template <typename Pin>
std::unique_ptr<Pin> NewPin(const Pin& prototype, float x, float y, const std::string& name)
{
    // Only the kind and the glyph come from the prototype, and the glyph is shared, not
    // duplicated. A pin field added later keeps its default here unless it is copied too.
    auto pin = std::make_unique<Pin>();
    pin->m_kind = prototype.m_kind;
    pin->m_pGlyph = prototype.m_pGlyph;
    pin->m_x = x;
    pin->m_y = y;
    pin->m_name = name;
    return pin;
}

template <typename Pins>
bool AnyPinWithGlyph(const Pins& pins, int glyphId)
{
    // A pin without a glyph matches no id.
    for (const auto& pin : pins)
        if (pin->m_pGlyph && pin->m_pGlyph->GetId() == glyphId)
            return true;
    return false;
}

} // namespace

// Among the drawing methods only DrawSelection uses the bounds: changing them moves the selection
// frame but not the shapes already added.
void ComponentTypeRecord::SetBounds(float x, float y, float width, float height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

InputConnectionTypeRecord* ComponentTypeRecord::AddInputPin(int kind, float x, float y, const std::string& name)
{
    const InputConnectionTypeRecord* prototype = GetInputPrototype(kind);
    // A skipped pin leaves no gap, so the pins added after it take an index one lower than
    // intended, and the connectors built from them do too.
    if (!prototype) {
        ShowMessage(FormatC("Error trying to find input symbol %d for symbol %d", kind, m_typeId));
        return nullptr;
    }
    m_inputPins.push_back(NewPin(*prototype, x, y, name));
    // The pointer stays valid as more pins are added, because the vector moves its owning pointers
    // and not the pins themselves.
    return m_inputPins.back().get();
}

OutputConnectionTypeRecord* ComponentTypeRecord::AddOutputPin(int kind, float x, float y, const std::string& name)
{
    const OutputConnectionTypeRecord* prototype = GetOutputPrototype(kind);
    if (!prototype) {
        ShowMessage(FormatC("Symbol %d: output symbol %d not found", m_typeId, kind));
        return nullptr;
    }
    m_outputPins.push_back(NewPin(*prototype, x, y, name));
    return m_outputPins.back().get();
}

void ComponentTypeRecord::AddText(std::string text, std::string fontName, float size, ShapeColour rectangle,
                                  ShapeColour fill, ShapeColour textColour)
{
    // The rectangle travels in a ShapeColour, whose four components are read as x, y, width and
    // height. It keeps its fractions, while the two real colours are truncated.
    m_elements.push_back(std::make_unique<TypeRecordText>(std::move(text), std::move(fontName), size, rectangle.X(),
                                                          rectangle.Y(), rectangle.Width(), rectangle.Height(),
                                                          Truncated(fill), Truncated(textColour)));
}

void ComponentTypeRecord::AddEditArea(float x, float y, float width, float height)
{
    // Each value is truncated by itself: x 0.5 with width 2.5 gives x 0 and width 2. A second call
    // adds another area of the same name, and FindEditArea still answers the first.
    m_editAreas.push_back({static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                           static_cast<int>(height), "editArea"});
}

void ComponentTypeRecord::AddRoundRect(float x, float y, float width, float height, ShapeColour colour)
{
    m_elements.push_back(std::make_unique<RoundRectShape>(x, y, width, height, Truncated(colour)));
}

void ComponentTypeRecord::AddRoundRectArgb(float x, float y, float width, float height, int a, int r, int g, int b)
{
    // The components are whole numbers already, so they go to the shape without Truncated.
    m_elements.push_back(std::make_unique<RoundRectShape>(x, y, width, height, ShapeArgb{a, r, g, b}));
}

void ComponentTypeRecord::AddLine(float x, float y, float dx, float dy, ShapeColour colour, float lineWidth)
{
    m_elements.push_back(std::make_unique<LineShape>(x, y, dx, dy, lineWidth, Truncated(colour)));
}

void ComponentTypeRecord::AddCircle(float x, float y, float diameter, ShapeColour colour)
{
    m_elements.push_back(std::make_unique<EllipseShape>(x, y, diameter, diameter, Truncated(colour)));
}

void ComponentTypeRecord::AddRect(float x, float y, float width, float height, ShapeColour colour)
{
    m_elements.push_back(std::make_unique<RectShape>(x, y, width, height, Truncated(colour)));
}

bool ComponentTypeRecord::HasTag(const std::string& tag) const
{
    for (const std::string& t : m_tags)
        if (t == tag)
            return true;
    return false;
}

// The exchange goes one way. Asking for 5 compares inputs with 5 and outputs with 6; asking for 6
// compares both with 6.
bool ComponentTypeRecord::HasPinWithGlyph(int glyphId) const
{
    if (AnyPinWithGlyph(m_inputPins, glyphId))
        return true;
    // Asking for the input Poly glyph finds Poly outputs too.
    return AnyPinWithGlyph(m_outputPins, glyphId == 5 ? 6 : glyphId);
}

const TypeRecordEditArea* ComponentTypeRecord::FindEditArea(const std::string& name) const
{
    for (const TypeRecordEditArea& area : m_editAreas)
        if (area.name == name)
            return &area;
    return nullptr;
}

void ComponentTypeRecord::Draw(graphics::Graphics& graphics, float scale, float x, float y) const
{
    // Later elements paint over earlier ones, so the order of the Add calls decides what is on
    // top: a background has to be added before its text.
    for (const auto& element : m_elements)
        element->Draw(graphics, scale, x, y);
}

void ComponentTypeRecord::DrawShadow(graphics::Graphics& graphics, float scale, int x, int y) const
{
    for (const auto& element : m_elements)
        element->DrawShadow(graphics, scale, x, y);
}

void ComponentTypeRecord::DrawSelection(graphics::Graphics& graphics, float scale, int x, int y) const
{
    // Pixels are whole: truncate toward zero, as the device context did.
    auto pixel = [](double v) { return static_cast<float>(static_cast<int>(v)); };
    // Each edge is truncated separately, not the width. At scale 10 and x 3, a block with m_x
    // -0.25 and width 4 has its edges at 27.5 and 67.5, drawn at 27 and 67. A negative edge moves
    // toward zero: -2.5 becomes -2.
    const float left = pixel(scale * x + scale * m_x);
    const float top = pixel(scale * m_y + scale * y);
    const float right = pixel(scale * (m_x + m_width) + scale * x);
    const float bottom = pixel(scale * (m_y + m_height) + scale * y);
    DrawSelectionFrame(graphics, left, top, right, bottom);
}

void DrawSelectionFrame(graphics::Graphics& graphics, float left, float top, float right, float bottom)
{
    // DrawLines does not close the figure, so the first corner is repeated as the fifth point to
    // draw the left side.
    const graphics::PointF frame[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    const graphics::Pen pen(graphics::MakeARGB(255, 0, 255, 0), 3);
    graphics.DrawLines(&pen, frame);
}

void ComponentTypeRecord::CreateOutputConnectors(CInstCustom* component, OutputConnectorArray& array, int dx,
                                                 int dy) const
{
    for (const auto& pin : m_outputPins) {
        // The pin's position is truncated before the offset is added: with dx 5, a pin at -0.5
        // lands on 5, where truncating the sum 4.5 would give 4.
        auto connector = std::make_unique<OutputConnector>(component, dx + static_cast<int>(pin->m_x),
                                                           dy + static_cast<int>(pin->m_y), pin->m_kind);
        connector->SetTypeRecord(pin.get());
        // The array takes ownership and is not cleared first, so a second call on it would append
        // a second set of connectors.
        array.Add(std::move(connector));
    }
}

void ComponentTypeRecord::CreateInputConnectors(CInstCustom* component, InputConnectorArray& array, int dx,
                                                int dy) const
{
    for (const auto& pin : m_inputPins) {
        // Unlike an output, an input is not given its kind on construction; it is only pointed at
        // its pin, which holds it.
        auto connector = std::make_unique<InputConnector>(component, dx + static_cast<int>(pin->m_x),
                                                          dy + static_cast<int>(pin->m_y));
        connector->SetTypeRecord(pin.get());
        array.Add(std::move(connector));
    }
}

} // namespace korvane
