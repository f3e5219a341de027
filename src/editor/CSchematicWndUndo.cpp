// The schematic window's edit actions: every change runs through ExecuteEditAction into the undo history, and the
// environment's undo and redo commands walk the history step by step.
#include "editor/CSchematicWnd.h"

#include "engine/CSynth.h"

namespace korvane {

namespace {

// The engine refresh after a change: first the wireless links are rematched when the main action asks, then the
// refresh work of every action of the step runs, then the audio graph recompiles when the main action asks and
// the shown module's components refresh.
template <typename AfterChange>
void RefreshAround(CSynth* synth, const EditAction& main, AfterChange&& afterChange)
{
    if (synth)
        synth->Refresh(false, main.NeedsWirelessRelink(), false);
    afterChange();
    if (synth)
        synth->Refresh(main.NeedsRecompile(), false, true);
}

// An undo or redo step changes the design under the picture, whoever asks for it: the whole view is drawn again
// from the design, and the navigation strip shows the path as it now is.
void ShowChangedDesign(CSchematicWnd& window)
{
    window.Repaint();
    window.GetModifier().Redraw(true);
}

} // namespace

void CSchematicWnd::EndSyncPaint()
{
    m_syncPaint = 0;
    m_syncSource = {};
}

ComponentHandle CSchematicWnd::ChooseSyncSource(const EditAction& action) const
{
    if (action.ActsOnFrontPanel())
        return m_panelEditor.GetModule().GetSyncRoot();
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    if (action.TargetsSelectedModule() && selection.size() == 1)
        return selection.front();
    return m_modifier.GetCurrentModule().GetSyncRoot();
}

void CSchematicWnd::ExecuteEditAction(std::unique_ptr<EditAction> action)
{
    if (!action)
        return;
    if (!action->KeepsSyncPick())
        EndSyncPaint();
    std::vector<std::unique_ptr<EditAction>> copies;
    if (action->ReplicatesToSyncedCopies()) {
        const ComponentHandle source = ChooseSyncSource(*action);
        if (!source.IsNull())
            copies = m_modifier.CollectSyncedActions(*action, source);
    }
    EditAction& main = *action;
    std::vector<EditAction*> step{&main};
    m_undoHistory.Execute(std::move(action));
    for (std::unique_ptr<EditAction>& copy : copies) {
        step.push_back(copy.get());
        m_undoHistory.Execute(std::move(copy));
    }
    m_modifier.SetModified(m_undoHistory.IsModified());
    RefreshAround(m_modifier.GetSynth(), main, [&] {
        for (EditAction* done : step)
            done->AfterChange(true, false, false);
    });
    ForgetRemovedHoveredLink();
    if (m_nudging)
        Repaint();
}

bool CSchematicWnd::UndoEditAction()
{
    const std::vector<EditAction*> step = m_undoHistory.Undo();
    if (step.empty())
        return false;
    m_modifier.SetModified(m_undoHistory.IsModified());
    RefreshAround(m_modifier.GetSynth(), *step.back(), [&] {
        for (EditAction* undone : step)
            undone->AfterChange(false, false, true);
    });
    ForgetRemovedHoveredLink();
    ShowChangedDesign(*this);
    return true;
}

bool CSchematicWnd::RedoEditAction()
{
    const std::vector<EditAction*> step = m_undoHistory.Redo();
    if (step.empty())
        return false;
    m_modifier.SetModified(m_undoHistory.IsModified());
    RefreshAround(m_modifier.GetSynth(), *step.front(), [&] {
        for (EditAction* redone : step)
            redone->AfterChange(false, true, false);
    });
    ForgetRemovedHoveredLink();
    ShowChangedDesign(*this);
    return true;
}

void CSchematicWnd::MarkSaved()
{
    m_undoHistory.MarkSaved();
    m_modifier.SetModified(false);
}

} // namespace korvane
