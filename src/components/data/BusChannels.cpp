/*
 * Holds the channel names from the last Read, so lookups don't follow later changes of the input's
 * text, and repeated names keep separate positions.
 */
#include "components/data/BusChannels.h"

#include "model/CInstCustom.h"
#include "model/connectors/InputConnector.h"
#include "platform/SplitText.h"

namespace korvane {

void BusChannels::Read(CInstCustom& owner, InputConnector& input)
{
    m_names.RemoveAll();
    SplitText(input.R2L_GetString(owner.NewUniqueId()), m_names, ",");
    // The surplus is cut from the end: of 300 names the last 45 go, and the indices 0 to 254 stay
    // valid.
    if (m_names.GetSize() > kMostBusChannels)
        m_names.RemoveAt(kMostBusChannels, m_names.GetSize() - kMostBusChannels);
}

int BusChannels::Find(const std::string& name) const
{
    for (int k = 0; k < m_names.GetSize(); ++k) {
        if (m_names.GetAt(k) == name)
            return k;
    }
    return -1;
}

void BusChannels::ForEachNamed(const std::string& name, bool emptyMeansAll, const std::function<void(int)>& visit) const
{
    for (int k = 0; k < m_names.GetSize(); ++k) {
        if (m_names.GetAt(k) == name || (emptyMeansAll && name.empty()))
            visit(k);
    }
}

} // namespace korvane
