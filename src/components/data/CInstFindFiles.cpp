/*
 * Searches only when input 1 is triggered and keeps the names, so pulls of the array, the count or
 * the joined text read the last result without searching again.
 */
#include "components/data/CInstFindFiles.h"

#include "components/data/DataPins.h"
#include "components/data/StringComponents.h"
#include "platform/FileSearch.h"

namespace korvane {

namespace {
const ComponentNames kNames{"Find Files", "Find all files in the specified folder."};
} // namespace

CInstFindFiles::CInstFindFiles(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

void CInstFindFiles::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 1)
        return;
    // The new names must be in place before the outputs fire, since consumers pull them back from
    // this component.
    m_names = FindFileNames(datapins::PullString(*this, 0));
    datapins::FireNew(*this, 0);
    datapins::FireNew(*this, 1);
    datapins::FireNew(*this, 2);
}

StringArrayValue* CInstFindFiles::R2L_GetStringArray(int, int connector)
{
    return ConnectorIndex(connector) == 0 ? &m_names : nullptr;
}

int CInstFindFiles::R2L_GetInt(int, int)
{
    return static_cast<int>(m_names.size());
}

std::string CInstFindFiles::R2L_GetString(int, int connector, void*)
{
    return ConnectorIndex(connector) == 0 ? JoinLines(m_names) : std::string();
}

} // namespace korvane
