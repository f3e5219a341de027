// Automatic linking: while a single component is dragged, the connectors facing each other across a short gap
// are offered as candidates. Once the pointer rests for the "Complete Delay" the candidates blink and are then
// linked, as preview links that the drop records after the move; a right click links them at once.
#include "editor/CSchematicWnd.h"

#include "editor/LinkActions.h"
#include "model/links/CLink.h"
#include "platform/EditorSettings.h"

#include <algorithm>

namespace korvane {

void CSchematicWnd::StartAutoLinkTimer(std::uintptr_t id, std::uint32_t ms)
{
    m_autoLinkTimerId = static_cast<int>(SetTimer(id, ms));
}

void CSchematicWnd::KillAutoLinkTimer()
{
    if (m_autoLinkTimerId)
        KillTimer(static_cast<std::uintptr_t>(m_autoLinkTimerId));
    m_autoLinkTimerId = 0;
}

void CSchematicWnd::ArmAutoLink()
{
    const EditorSettings& settings = GetEditorSettings();
    if (!settings.m_enableAutoLink)
        return;
    KillAutoLinkTimer();
    m_autoLinkTicks = 0;
    if (settings.m_autoComplete)
        StartAutoLinkTimer(kAutoLinkDelayTimer, static_cast<std::uint32_t>(std::max(0, settings.m_completeDelay)));
    std::vector<LinkKey> found = m_modifier.FindAutoLinks(m_dragSelection);
    if (found != m_candidates)
        m_candidates = std::move(found);
}

void CSchematicWnd::CancelAutoLink()
{
    m_pending.clear();
    m_candidates.clear();
    KillAutoLinkTimer();
    m_autoLinkTicks = 0;
}

void CSchematicWnd::AutoLinkTimerStep(std::uintptr_t id)
{
    switch (id) {
    case kAutoLinkDelayTimer:
        StartAutoLinkTimer(kAutoLinkBlinkTimer, kAutoLinkFirstBlinkMs);
        break;
    case kAutoLinkBlinkTimer:
        // Each tick the candidates turn from dashed to solid or back.
        ++m_autoLinkTicks;
        if (!m_candidates.empty())
            RedrawCandidates();
        StartAutoLinkTimer(m_autoLinkTicks >= kAutoLinkBlinks ? kAutoLinkCommitTimer : kAutoLinkBlinkTimer,
                           kAutoLinkBlinkMs);
        break;
    case kAutoLinkCommitTimer:
        CommitCandidates();
        break;
    default:
        break;
    }
}

void CSchematicWnd::CommitCandidates()
{
    for (const LinkKey& key : m_candidates)
        if (std::find(m_pending.begin(), m_pending.end(), key) == m_pending.end())
            m_pending.push_back(key);
    CommitAutoLinks();
}

void CSchematicWnd::CommitAutoLinks()
{
    const std::vector<LinkKey> pending = std::move(m_pending);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const LinkKey& key = pending[i];
        // One commit is one undo step.
        auto action =
            std::make_unique<CreateLinkAction>(&m_modifier, key.start, key.startIndex, key.end, key.endIndex, i > 0);
        if (m_previewMode) {
            action->Do();
            m_previewLinks.push_back(std::move(action));
        } else {
            ExecuteEditAction(std::move(action));
        }
    }
    m_pending.clear();
    m_candidates.clear();
    m_autoLinkTicks = 0;
    if (!pending.empty()) {
        m_previewMode = 1;
        RedrawRect(GetItemsRect(true));
        // The new links lie where their candidates were shown.
        for (const LinkKey& key : pending)
            RedrawRect(CandidateRect(key));
        RedrawCandidates();
    }
}

} // namespace korvane
