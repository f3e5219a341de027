#include "registry/ComponentTypeRecord.h"

#include "model/InputConnector.h"
#include "model/OutputConnector.h"
#include "platform/CLocaleText.h"
#include "platform/MessageBox.h"
#include "registry/ConnectorGlyph.h"

namespace korvane {

namespace {
// Constant-initialised: registration fills it during static initialisation.
ComponentTypeRecord* g_typeRecords[kTypeRecordTableSize] = {};

constexpr int kInputPolyGlyph = 5;
constexpr int kOutputPolyGlyph = 6;

template <typename Record>
bool AnyPinHasGlyph(const std::vector<std::unique_ptr<Record>>& pins, int glyphId)
{
    for (const auto& pin : pins) {
        if (pin->GetGlyph() && pin->GetGlyph()->GetId() == glyphId)
            return true;
    }
    return false;
}

// A pin copied from the prototype: its kind and glyph, with the position and the name.
template <typename Record>
std::unique_ptr<Record> MakePin(const Record& prototype, float x, float y, const std::string& name)
{
    auto pin = std::make_unique<Record>();
    pin->m_kind = prototype.m_kind;
    pin->m_pGlyph = prototype.m_pGlyph;
    pin->m_x = x;
    pin->m_y = y;
    pin->m_name = name;
    return pin;
}
} // namespace

ComponentTypeRecord* GetComponentTypeRecord(int id)
{
    const int index = static_cast<std::int16_t>(id & 0xFFFF);
    if (index < 0 || index >= kTypeRecordTableSize)
        return nullptr;
    return g_typeRecords[index];
}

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
    if (!prototype) {
        ShowMessage(FormatC("Error trying to find input symbol %d for symbol %d", kind, m_typeId));
        return nullptr;
    }
    m_inputPins.push_back(MakePin(*prototype, x, y, name));
    return m_inputPins.back().get();
}

OutputConnectionTypeRecord* ComponentTypeRecord::AddOutputPin(int kind, float x, float y, const std::string& name)
{
    const OutputConnectionTypeRecord* prototype = GetOutputPrototype(kind);
    if (!prototype) {
        ShowMessage(FormatC("Symbol %d: output symbol %d not found", m_typeId, kind));
        return nullptr;
    }
    m_outputPins.push_back(MakePin(*prototype, x, y, name));
    return m_outputPins.back().get();
}

bool ComponentTypeRecord::HasTag(const std::string& tag) const
{
    for (const std::string& t : m_tags) {
        if (t == tag)
            return true;
    }
    return false;
}

bool ComponentTypeRecord::HasPinWithGlyph(int glyphId) const
{
    if (AnyPinHasGlyph(m_inputPins, glyphId))
        return true;
    if (glyphId == kInputPolyGlyph)
        glyphId = kOutputPolyGlyph;
    return AnyPinHasGlyph(m_outputPins, glyphId);
}

void ComponentTypeRecord::CreateOutputConnectors(CInstCustom* component, OutputConnectorArray& array, int dx,
                                                 int dy) const
{
    for (const auto& pin : m_outputPins) {
        auto connector = std::make_unique<OutputConnector>(component, dx + static_cast<int>(pin->m_x),
                                                           dy + static_cast<int>(pin->m_y), pin->m_kind);
        connector->SetTypeRecord(pin.get());
        array.Add(std::move(connector));
    }
}

void ComponentTypeRecord::CreateInputConnectors(CInstCustom* component, InputConnectorArray& array, int dx,
                                                int dy) const
{
    for (const auto& pin : m_inputPins) {
        auto connector = std::make_unique<InputConnector>(component, dx + static_cast<int>(pin->m_x),
                                                          dy + static_cast<int>(pin->m_y));
        connector->SetTypeRecord(pin.get());
        array.Add(std::move(connector));
    }
}

} // namespace korvane
