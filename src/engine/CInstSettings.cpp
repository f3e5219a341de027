/*
 * Hands the value behind the selected list row to whatever reads output 0, looked up at each read
 * instead of being stored. Select only triggers the output; the value travels when a consumer then
 * calls R2L_GetFloat or R2L_GetInt. The row number is the sole link between text and value, so the
 * item enum and the text table must keep the same order.
 */
#include "engine/CInstSettings.h"

#include "platform/EditorSettings.h"
#include "engine/CSynth.h"
#include "model/connectors/OutputConnector.h"

#include <algorithm>

namespace korvane {

namespace {

enum Item { kDefaultZoom, kSampleRate, kAsioBufferSize, kAsioMinSize, kAsioMaxSize, kAsioGranularity };

constexpr const char* kItems[] = {"Default Zoom Level",   "Sample Rate",          "ASIO Frames Prefered Size",
                                  "ASIO Frames Min Size", "ASIO Frames Max Size", "ASIO Frames Granularity"};

} // namespace

CInstSettings::CInstSettings(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CListSelectorBase(synth, parent, type, x, y), m_pSynth(GetSynth())
{
    m_showMarker = 0;
    m_selectedColour = 0xFF004000;
    m_markerColour = 0xFF80C080;
    UpdateItems();
}

std::string CInstSettings::GetDisplayName()
{
    return "Settings";
}

std::string CInstSettings::GetDescription()
{
    return "Gives you access to a range of system parameters and settings";
}

float CInstSettings::R2L_GetFloat(int, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return 0.0f;
    const int item = GetFirstSelected();
    // The zoom comes from the editor settings, so it is answered before the engine check and works
    // without an engine.
    if (item == kDefaultZoom)
        return GetEditorSettings().m_defaultZoom;
    if (!m_pSynth)
        return 0.0f;
    switch (item) {
    case kSampleRate:
        return m_pSynth->GetSampleRate();
    case kAsioBufferSize:
        return static_cast<float>(m_pSynth->GetAsioBufferSize());
    case kAsioMinSize:
        return static_cast<float>(m_pSynth->GetAsioMinSize());
    case kAsioMaxSize:
        return static_cast<float>(m_pSynth->GetAsioMaxSize());
    case kAsioGranularity:
        return static_cast<float>(m_pSynth->GetAsioGranularity());
    default:
        return 0.0f;
    }
}

int CInstSettings::R2L_GetInt(int wave, int connector)
{
    // Items 2 to 5 are integers already; the two float items are truncated toward zero.
    return static_cast<int>(R2L_GetFloat(wave, connector));
}

void CInstSettings::Select(int i)
{
    // The base class goes first, so that a consumer reading during the trigger finds the new
    // selection.
    CListSelectorBase::Select(i);
    if (GetOutputCount() > 0)
        m_outputs[0]->L2R_TriggerId(NewUniqueId());
}

void CInstSettings::UpdateItems()
{
    m_items.assign(std::begin(kItems), std::end(kItems));
}

int CInstSettings::GetHeight()
{
    // The outputs set a minimum of two units each plus three: 5 for one output, 7 for two.
    return std::max(CListSelectorBase::GetHeight(), 2 * GetOutputCount() + 3);
}

} // namespace korvane
