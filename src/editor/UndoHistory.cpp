#include "editor/UndoHistory.h"

#include "platform/window/WindowThreadCheck.h"

#include <algorithm>

namespace korvane {

UndoHistory::~UndoHistory()
{
    Clear();
}

bool UndoHistory::Holds(const std::vector<std::unique_ptr<EditAction>>& list, const EditAction* action)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == action; });
}

void UndoHistory::DestroyInOrder(std::vector<std::unique_ptr<EditAction>> actions)
{
    // A component an action holds out of the design leaves the engine while its parent module still stands:
    // components leave the design before their module does, and come back after it. What of a deletion waits for
    // pushes (see SchematicContainer::Destroy) is the freeing alone, which touches neither the module nor anything
    // shared, so it may come after the module has gone.
    for (std::unique_ptr<EditAction>& action : actions)
        action.reset();
}

void UndoHistory::Execute(std::unique_ptr<EditAction> action)
{
    CheckWindowThread("changing the undo list");
    if (!action)
        return;
    EditAction* executed = action.get();
    m_executed.push_back(std::move(action));
    executed->Do();
    executed->m_done = 1;
    ClearUndone();
    if (!m_marker && !m_savedLost)
        m_marker = executed;
}

bool UndoHistory::IsModified() const
{
    if (m_savedLost)
        return true;
    if (!m_marker)
        return !m_undone.empty();
    return m_undone.empty() || m_undone.back().get() != m_marker;
}

void UndoHistory::MarkSaved()
{
    m_marker = m_undone.empty() ? nullptr : m_undone.back().get();
    m_savedLost = false;
}

std::vector<EditAction*> UndoHistory::Undo()
{
    CheckWindowThread("changing the undo list");
    std::vector<EditAction*> step;
    while (!m_executed.empty()) {
        EditAction* action = m_executed.back().get();
        action->Undo();
        action->m_done = 0;
        m_undone.push_back(std::move(m_executed.back()));
        m_executed.pop_back();
        step.push_back(action);
        if (!action->IsContinuation())
            break;
    }
    return step;
}

std::vector<EditAction*> UndoHistory::Redo()
{
    CheckWindowThread("changing the undo list");
    std::vector<EditAction*> step;
    while (!m_undone.empty()) {
        EditAction* action = m_undone.back().get();
        // The next step begins with the next action that is no continuation.
        if (!step.empty() && !action->IsContinuation())
            break;
        action->Redo();
        action->m_done = 1;
        m_executed.push_back(std::move(m_undone.back()));
        m_undone.pop_back();
        step.push_back(action);
    }
    return step;
}

void UndoHistory::ClearExecuted()
{
    // The saved state lay before the present: it is gone with the actions that led from it.
    if (Holds(m_executed, m_marker)) {
        m_marker = nullptr;
        m_savedLost = true;
    }
    DestroyInOrder(std::move(m_executed));
    m_executed.clear();
}

void UndoHistory::ClearUndone()
{
    if (m_undone.empty())
        return;
    // The saved state is the present when the marker is the next action to redo; any other marker in the list,
    // or none, puts it after the present, among the actions destroyed here.
    if (!m_marker || (Holds(m_undone, m_marker) && m_undone.back().get() != m_marker))
        m_savedLost = true;
    if (Holds(m_undone, m_marker))
        m_marker = nullptr;
    DestroyInOrder(std::move(m_undone));
    m_undone.clear();
}

void UndoHistory::Clear()
{
    ClearExecuted();
    ClearUndone();
}

} // namespace korvane
