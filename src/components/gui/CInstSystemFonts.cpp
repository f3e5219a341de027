/*
 * Keeps a snapshot of the installed font families, taken when the component is made and when it is
 * triggered, and answers the different kinds of pull from that one list.
 */
#include "components/gui/CInstSystemFonts.h"

#include "model/connectors/OutputConnector.h"
#include "platform/graphics/Font.h"

namespace korvane {

namespace {

const ComponentNames kSystemFonts{"System Fonts", "Provides information about the fonts installed on the system"};

} // namespace

CInstSystemFonts::CInstSystemFonts(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kSystemFonts)
{
    Refresh();
}

void CInstSystemFonts::Refresh()
{
    m_names = graphics::GetInstalledFontFamilies();
}

void CInstSystemFonts::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return;
    // The list is refreshed before the outputs fire, so that a consumer pulling in response gets
    // the new names.
    Refresh();
    for (int output = 0; output < 3; ++output)
        m_outputs[output]->L2R_TriggerId(wave);
}

std::string CInstSystemFonts::R2L_GetString(int, int connector, void*)
{
    if (ConnectorIndex(connector) != 1)
        return {};
    // An empty snapshot is listed once more before the text is built; the count and the array are
    // answered without this step.
    if (m_names.empty())
        Refresh();
    std::string text;
    for (const std::string& name : m_names)
        text += name + "\r\n";
    return text;
}

int CInstSystemFonts::R2L_GetInt(int, int)
{
    return static_cast<int>(m_names.size());
}

StringArrayValue* CInstSystemFonts::R2L_GetStringArray(int, int)
{
    return &m_names;
}

} // namespace korvane
