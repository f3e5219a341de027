#pragma once
// Edit actions: every change the schematic window makes to the design is an object that performs the change
// (Do), reverts it (Undo) and performs it again (Redo). The window hands each one to ExecuteEditAction, which repeats
// it in the synchronised copies of its module, records it in the window's UndoHistory and refreshes the engine as
// the action's answers ask.
//
// An action that takes components or links out of the design keeps them alive and owns them exactly while they are
// out: its destructor deletes them then and leaves them alone while they are in the design. Whether they are in
// is what m_done says (1 while the design holds the action's effect).
//
// The action classes, one file per family:
//   LinkActions.h       links: create, move, reorder, detach, delete, bend points, connector kinds
//   ComponentActions.h  components: insert, move, delete, make module, resize
//   PanelActions.h      front panels: panel items, panel size, panel stacking order
//   ModuleActions.h     modules: embedded panel rectangle, front-panel and properties records, sync ids
//   ValueActions.h      values, code texts, component texts and states, labels
#include "editor/ComponentHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CInstCustom;
class CSchematicModifier;
class UndoHistory;

// The root of every undoable command.
class EditCommand {
public:
    virtual ~EditCommand() = default;
    EditCommand(const EditCommand&) = delete;
    EditCommand& operator=(const EditCommand&) = delete;

    // The first execution.
    virtual void Do() = 0;
    virtual void Undo() = 0;
    // Again after an Undo; Do unless a class says otherwise.
    virtual void Redo() { Do(); }
    // The command belongs to the undo step begun by the command recorded before it.
    virtual bool IsContinuation() const { return false; }

    // Whether the design currently holds the command's effect; set by the history.
    bool IsDone() const { return m_done != 0; }

protected:
    EditCommand() = default;

    std::uint8_t m_done = 0;

private:
    friend class UndoHistory;
};

// The base of the schematic's actions. Every Do, Undo and Redo that needs the controller does nothing without one.
class EditAction : public EditCommand {
public:
    // The module is the one the controller shows now (null without a controller or an engine).
    explicit EditAction(CSchematicModifier* controller, bool continuation = false);

    bool IsContinuation() const override { return m_continuation != 0; }
    // A new action of the same class for the synchronised copy: the same values, every component reference
    // translated from the source module into the target module (ComponentHandle::MapToCopy). None for an action
    // that is not repeated in copies.
    virtual std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const;
    // The action applies to the single selected module itself.
    virtual bool TargetsSelectedModule() const { return false; }
    // Executing the action leaves the window's synchronise painter state unless this answers true.
    virtual bool KeepsSyncPick() const { return false; }
    virtual bool ReplicatesToSyncedCopies() const { return true; }
    virtual bool NeedsRecompile() const { return false; }
    virtual bool NeedsWirelessRelink() const { return false; }
    // Refresh work after a change; exactly one of the three is set.
    virtual void AfterChange(bool afterDo, bool afterRedo, bool afterUndo);
    // The action edits the front panel shown by the window's panel editing layer.
    virtual bool ActsOnFrontPanel() const { return false; }

    // Marks a copy made for a synchronised module: it joins the step of the action recorded before it.
    void MarkAsContinuation() { m_continuation = 1; }
    CSchematicModifier* GetController() const { return m_controller; }
    const ComponentHandle& GetModule() const { return m_module; }

protected:
    // A copy's base: the same controller, continuation byte and module translated into the target.
    EditAction(const EditAction& original, const ComponentHandle& source, const ComponentHandle& target);

    static ComponentHandle Map(const ComponentHandle& handle, const ComponentHandle& source,
                               const ComponentHandle& target);
    static std::vector<ComponentHandle> Map(const std::vector<ComponentHandle>& handles, const ComponentHandle& source,
                                            const ComponentHandle& target);
    static CInstCustom* Map(CInstCustom* component, const ComponentHandle& source, const ComponentHandle& target);
    // Hands the component a value to show and use again (its RestoreValue), as a one-element list.
    static void RestoreValue(const ComponentHandle& handle, const std::string& value);

    CSchematicModifier* m_controller;
    std::uint8_t m_continuation;
    ComponentHandle m_module;
};

} // namespace korvane
