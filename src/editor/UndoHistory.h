#pragma once
// UndoHistory: the schematic window's record of executed and undone edit actions, which it owns. An action whose
// IsContinuation answers true belongs to the same undo step as the action recorded before it; undo and redo walk
// whole steps. Executing a new action destroys every undone one. The number of actions is not limited.
//
// The history also keeps the saved position: the point of the timeline (executed actions, then the undone ones
// from the most recently undone on) where the design was clean. The marker is the first action after that point,
// or none when the point is the end of the timeline. Once the actions between the saved position and the present
// are destroyed, the saved state cannot come back and the design counts as modified until the next save.
// The history is the window thread's: executing, undoing and redoing on another thread fail the window-thread check
// (platform/window/WindowThreadCheck.h).
#include "editor/EditAction.h"

#include <memory>
#include <vector>

namespace korvane {

class UndoHistory {
public:
    UndoHistory() = default;
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Appends the action, runs its Do and destroys every undone action.
    void Execute(std::unique_ptr<EditAction> action);
    // Whether the design differs from its saved (or first) state.
    bool IsModified() const;
    // The design was saved: the present becomes the clean state.
    void MarkSaved();

    // Undoes the last step: each action from the last executed one back to the first that is no continuation
    // (Undo, m_done cleared) joins the undone list. Answers the actions in the order they were undone; the step's
    // main action is the last. Empty when nothing is executed.
    std::vector<EditAction*> Undo();
    // Redoes the next step: the last undone action and the continuations that follow it (Redo, m_done set).
    // Answers them in the order they were redone; the step's main action is the first.
    std::vector<EditAction*> Redo();
    bool CanUndo() const { return !m_executed.empty(); }
    bool CanRedo() const { return !m_undone.empty(); }

    // Destroy every action of that list: the executed ones oldest first, the undone ones from the first undone
    // on, so that a component an action holds is deleted before the module holding it.
    void ClearExecuted();
    void ClearUndone();
    void Clear();

    const std::vector<std::unique_ptr<EditAction>>& GetExecuted() const { return m_executed; }
    const std::vector<std::unique_ptr<EditAction>>& GetUndone() const { return m_undone; }
    const EditAction* GetMarker() const { return m_marker; }

private:
    // Destroys the actions from the first of the list to the last.
    static void DestroyInOrder(std::vector<std::unique_ptr<EditAction>> actions);
    static bool Holds(const std::vector<std::unique_ptr<EditAction>>& list, const EditAction* action);

    std::vector<std::unique_ptr<EditAction>> m_executed;
    // The most recently undone action is the last.
    std::vector<std::unique_ptr<EditAction>> m_undone;
    EditAction* m_marker = nullptr;
    // The saved state lay among destroyed actions.
    bool m_savedLost = false;
};

} // namespace korvane
