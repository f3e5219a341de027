/*
 * Collects envelopes without duplicates in two lists, where the watch flag decides only about the
 * second.
 */
#include "engine/BindingContext.h"

#include <algorithm>

namespace korvane {

void BindingContext::Clear()
{
    m_frequencyOffset = -1;
    m_pitchOffset = -1;
    m_velocityOffset = -1;
    m_variables.clear();
    m_dataOutputs.clear();
    m_envelopes.clear();
    m_watchedEnvelopes.clear();
    m_collect = true;
    m_watch = true;
}

bool BindingContext::RegisterEnvelope(CInstCustom* component)
{
    const auto contains = [component](const std::vector<CInstCustom*>& list) {
        return std::find(list.begin(), list.end(), component) != list.end();
    };
    const bool added = !contains(m_envelopes);
    if (added)
        m_envelopes.push_back(component);
    // Checked apart from the first list: an envelope first met with the flag clear can still
    // become watched on a later call, which then returns false.
    if (m_watch && !contains(m_watchedEnvelopes))
        m_watchedEnvelopes.push_back(component);
    return added;
}

} // namespace korvane
