#include "editor/CSchematicModifier.h"

#include "editor/NavigatorStrip.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"

#include <algorithm>
#include <utility>

namespace korvane {

CSchematicModifier::~CSchematicModifier()
{
    if (NavigatorStrip* strip = std::exchange(m_pNavigator, nullptr))
        strip->SetController(nullptr);
}

void CSchematicModifier::SetSynth(CSynth* synth)
{
    m_pSynth = synth;
    m_path.clear();
    RebuildPath();
    if (m_pNavigator)
        m_pNavigator->SetPath(m_path, 0);
}

void CSchematicModifier::RebuildPath()
{
    m_path.clear();
    if (m_pSynth) {
        for (CInstModule* module = m_pSynth->m_pCurrentModule; module; module = module->GetParent())
            m_path.insert(m_path.begin(), module);
    }
    if (m_pNavigator)
        m_pNavigator->SetPath(m_path, static_cast<int>(m_path.size()) - 1);
}

void CSchematicModifier::AttachNavigator(NavigatorStrip* strip)
{
    if (m_pNavigator == strip)
        return;
    NavigatorStrip* previous = std::exchange(m_pNavigator, strip);
    if (previous && previous->GetController() == this)
        previous->SetController(nullptr);
    if (!strip)
        return;
    if (strip->GetController() != this)
        strip->SetController(this);
    const CInstModule* shown = m_pSynth ? m_pSynth->m_pCurrentModule : nullptr;
    const auto found = std::find(m_path.begin(), m_path.end(), shown);
    strip->SetPath(m_path, found == m_path.end() ? 0 : static_cast<int>(found - m_path.begin()));
}

void CSchematicModifier::Redraw(bool keepPosition)
{
    if (m_pNavigator)
        m_pNavigator->Refresh(!keepPosition);
}

} // namespace korvane
