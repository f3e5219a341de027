#pragma once
// The edit actions on components of the module on screen: inserting, moving, deleting, wrapping them into a new
// module and resizing one. They work through the editing controller's structural edits; the components an action
// has taken out of the design are its own until they are put back.
#include "editor/EditAction.h"

#include <vector>

namespace korvane {

// Components the user has just made (quick-create keys, the end of an insertion drag). Do moves them by the offset
// (pixels; every maker gives 0); Undo takes them out, Redo puts them back. Owns them while they are out.
class InsertComponentsAction : public EditAction {
public:
    InsertComponentsAction(CSchematicModifier* controller, int dx, int dy, std::vector<ComponentHandle> handles);
    ~InsertComponentsAction() override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    // The copy inserts clones of the components into the copy of their module.
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    // True when one of them is a wireless end or a module holding one at any depth.
    bool NeedsWirelessRelink() const override;
    void AfterChange(bool afterDo, bool afterRedo, bool afterUndo) override;

    const std::vector<ComponentHandle>& GetHandles() const { return m_handles; }

private:
    InsertComponentsAction(const InsertComponentsAction& original, const ComponentHandle& source,
                           const ComponentHandle& target);

    int m_dx;
    int m_dy;
    std::vector<ComponentHandle> m_handles;
};

// Moves the selection by an offset in pixels, with the bend points of the links among it; Undo moves it back.
class MoveComponentsAction : public EditAction {
public:
    MoveComponentsAction(CSchematicModifier* controller, float dx, float dy);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;

private:
    MoveComponentsAction(const MoveComponentsAction& original, const ComponentHandle& source,
                         const ComponentHandle& target);
    void MoveBy(float dx, float dy) const;

    float m_dx;
    float m_dy;
    std::vector<ComponentHandle> m_handles;
};

// Takes the selection out of the design; Undo puts it back. Owns the components while they are out.
class DeleteSelectionAction : public EditAction {
public:
    explicit DeleteSelectionAction(CSchematicModifier* controller);
    ~DeleteSelectionAction() override;

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsRecompile() const override { return true; }
    bool NeedsWirelessRelink() const override { return true; }
    void AfterChange(bool afterDo, bool afterRedo, bool afterUndo) override;

private:
    DeleteSelectionAction(const DeleteSelectionAction& original, const ComponentHandle& source,
                          const ComponentHandle& target);

    std::vector<ComponentHandle> m_handles;
};

// Wraps the selection into a new module (the controller's MakeModule) and takes the wrapped components out; Undo
// puts them back and takes the module out; Redo puts the module back and takes them out again. Owns the wrapped
// components while the module stands in for them, else the module. When no module could be made, the components
// stay.
class MakeModuleAction : public EditAction {
public:
    explicit MakeModuleAction(CSchematicModifier* controller);
    ~MakeModuleAction() override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsRecompile() const override { return true; }
    bool NeedsWirelessRelink() const override { return true; }
    void AfterChange(bool afterDo, bool afterRedo, bool afterUndo) override;

    const std::vector<ComponentHandle>& GetModules() const { return m_modules; }

private:
    MakeModuleAction(const MakeModuleAction& original, const ComponentHandle& source, const ComponentHandle& target);

    std::vector<ComponentHandle> m_wrapped;
    std::vector<ComponentHandle> m_modules;
};

// Gives the first selected component the new rectangle's size (never below 2 grid units); Undo the old one's.
class ResizeComponentAction : public EditAction {
public:
    ResizeComponentAction(CSchematicModifier* controller, const GridRect& oldRect, const GridRect& newRect);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;

private:
    ResizeComponentAction(const ResizeComponentAction& original, const ComponentHandle& source,
                          const ComponentHandle& target);
    void Apply(const GridRect& rect) const;

    GridRect m_oldRect;
    GridRect m_newRect;
    std::vector<ComponentHandle> m_handles;
};

} // namespace korvane
