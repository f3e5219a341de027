/*
 * Keeps a text and converts it at the moment another component pulls a value. Pushes store input
 * 0's text and pass it on. The area, colour, pen, font and format pulls go through OwnText and so
 * may refresh the text first, while graph and float array use it as it stands. Returned pointers
 * refer to objects this component goes on owning.
 */
#include "components/data/CInstString.h"

#include "components/data/ModuleComponents.h"
#include "components/data/StringConversions.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/Archive.h"

#include <algorithm>

namespace korvane {

CInstString::CInstString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CDataValueBase(synth, parent, type, x, y)
{
}

CInstString::~CInstString() = default;

void CInstString::L2R_TriggerId(int wave, int)
{
    m_lastPushId = wave;
    m_valueText = m_inputs[0]->R2L_GetString(wave);
    PassOnPush(wave);
}

std::string CInstString::R2L_GetString(int wave, int, void* context)
{
    // The cast relies on the caller passing a CInstCustom pointer or null. A component that is no
    // module reference is treated like no context.
    if (auto* component = static_cast<CInstCustom*>(context); component && component->IsModuleRef()) {
        const auto* reference = static_cast<CInstModuleRef*>(component);
        // The variable's index counts from the reference's base: index 2 with base 5 looks up
        // entry 7.
        const CValueBase* entry = reference->GetValueEntry(m_varIndex + reference->m_varBase);
        return entry ? entry->GetValue() : std::string("null");
    }
    if (TakesInputOnPull(wave))
        m_valueText = m_inputs[0]->R2L_GetString(wave);
    return m_valueText;
}

std::string CInstString::OwnText(int wave, int connector)
{
    return R2L_GetString(wave, connector, nullptr);
}

graphics::RectF* CInstString::R2L_GetArea(int wave, int connector)
{
    m_area = ParseAreaText(OwnText(wave, connector));
    return &m_area;
}

Colour CInstString::R2L_GetColor(int wave, int connector)
{
    m_colour = ParseColourText(OwnText(wave, connector));
    return m_colour;
}

graphics::Pen* CInstString::R2L_GetPen(int wave, float scale, int connector)
{
    // Also hands over m_colour, which R2L_GetColor sets and which starts as 0xFF000000.
    m_pen = ParsePenText(OwnText(wave, connector), scale, m_colour);
    return m_pen.get();
}

graphics::Font* CInstString::R2L_GetFont(int wave, float scale, int connector)
{
    m_font = ParseFontText(OwnText(wave, connector), scale);
    return m_font.get();
}

graphics::StringFormat* CInstString::R2L_GetStringFormat(int wave, int connector)
{
    m_format = ParseStringFormatText(OwnText(wave, connector));
    return m_format.get();
}

CFloatBuffer* CInstString::R2L_GetGraph(int, int)
{
    const std::vector<float> values = ParseFloatList(m_valueText);
    // The old buffer goes before the empty check, so a pointer from an earlier graph pull is dead
    // even when this one returns null.
    m_graph.reset();
    if (values.empty())
        return nullptr;
    m_graph = std::make_unique<CFloatBuffer>(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), m_graph->GetData());
    return m_graph.get();
}

FloatArrayValue* CInstString::R2L_GetFloatArray(int, int)
{
    std::vector<float> values = ParseFloatList(m_valueText);
    m_floatArray.reset();
    if (values.empty())
        return nullptr;
    m_floatArray = std::make_unique<FloatArrayValue>(std::move(values));
    return m_floatArray.get();
}

void CInstString::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int)
{
    // An event without a text form keeps the stored text but is pushed all the same.
    if (std::optional<std::string> text = MidiEventText(status, channel, data1, data2))
        m_valueText = *text;
    PushOutputOnly(wave);
}

void CInstString::ApplyValueText()
{
    // The text is itself the value, so nothing has to be converted before the push.
    PushAppliedValue();
}

void CInstString::TakeAttachedValue(int wave, int)
{
    if (!AcceptAttachedReport(wave))
        return;
    m_valueText = m_attached.m_pHolder->R2L_GetString(wave);
    PushOutputOnly(wave);
}

void CInstString::SaveData(CArchive& ar)
{
    CDataValueBase::SaveData(ar);
    ar << m_valueText;
}

void CInstString::LoadData(CArchive& ar, int version)
{
    // Must read in the order SaveData writes, base data first and then the text.
    CDataValueBase::LoadData(ar, version);
    ar >> m_valueText;
}

} // namespace korvane
