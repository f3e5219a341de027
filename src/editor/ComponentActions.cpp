/*
 * Carries out and reverses the user's structural edits on components: inserting, moving, deleting,
 * wrapping into a module and resizing. Inserted components are handed in; the other actions copy
 * the controller's selection when they are constructed, so Do and Undo keep working on the same
 * components whatever is selected later. The edits need a controller and do nothing without one.
 * Components taken out are kept for a later Undo or Redo, and the destructors use m_done to pick
 * the list that may be outside the design. CloneFor builds the matching action for a copied
 * module.
 */
#include "editor/ComponentActions.h"

#include "editor/CSchematicModifier.h"

#include <algorithm>

namespace korvane {

namespace {

// Deletes the components an action holds out of the design; those the design holds are left alone.
void DeleteRemoved(const std::vector<ComponentHandle>& handles)
{
    // The check is made for each component because a list picked by m_done can still hold some
    // that never left the design, as after a MakeModule that gave nothing.
    for (const ComponentHandle& handle : handles)
        if (!handle.IsNull() && !handle.IsInParent())
            handle.DeleteComponent();
}

void ReInitialiseAll(const std::vector<ComponentHandle>& handles)
{
    for (const ComponentHandle& handle : handles)
        handle.ReInitialise();
}

std::vector<ComponentHandle> SelectionOf(const CSchematicModifier* controller)
{
    // Without a controller the list is simply empty.
    return controller ? controller->GetSelection() : std::vector<ComponentHandle>();
}

} // namespace

// ---- InsertComponentsAction ----

InsertComponentsAction::InsertComponentsAction(CSchematicModifier* controller, int dx, int dy,
                                               std::vector<ComponentHandle> handles)
    : EditAction(controller),
      m_dx(dx),
      m_dy(dy),
      m_handles(std::move(handles))
{
}

// Clones the components, where the other actions' copies look up counterparts with Map. The base
// part is constructed first, so m_module can be used in the body.
InsertComponentsAction::InsertComponentsAction(const InsertComponentsAction& original, const ComponentHandle& source,
                                               const ComponentHandle& target)
    : EditAction(original, source, target),
      m_dx(original.m_dx),
      m_dy(original.m_dy)
{
    for (const ComponentHandle& handle : original.m_handles) {
        const ComponentHandle clone = handle.CloneInto(m_module);
        // CloneInto gives an empty handle when the module has no room for another component, so
        // the copy can hold fewer components than the original.
        if (!clone.IsNull())
            m_handles.push_back(clone);
    }
}

InsertComponentsAction::~InsertComponentsAction()
{
    // Not done means either undone, with the components out and owned here, or never done, with
    // them still in their module. DeleteRemoved tells the two apart.
    if (!m_done)
        DeleteRemoved(m_handles);
}

void InsertComponentsAction::Do()
{
    if (m_controller)
        m_controller->MoveComponentsBy(m_handles, m_dx, m_dy);
}

void InsertComponentsAction::Undo()
{
    if (m_controller)
        m_controller->RemoveComponents(m_handles);
}

// Does not repeat Do: Undo only took the components out and left them at their moved position, so
// applying the offset again would shift them twice.
void InsertComponentsAction::Redo()
{
    if (m_controller)
        m_controller->ReinsertComponents(m_handles);
}

std::unique_ptr<EditAction> InsertComponentsAction::CloneFor(const ComponentHandle& source,
                                                             const ComponentHandle& target) const
{
    // The copying constructor is private, which std::make_unique could not reach, hence the plain
    // new.
    return std::unique_ptr<EditAction>(new InsertComponentsAction(*this, source, target));
}

bool InsertComponentsAction::NeedsWirelessRelink() const
{
    // A pasted module's own wireless ends match only once the links are matched again.
    return std::ranges::any_of(m_handles, [](const ComponentHandle& handle) { return handle.HoldsWireless(); });
}

void InsertComponentsAction::AfterChange(bool, bool afterRedo, bool)
{
    // Do only moves components that are already in place, so just the ones put back by Redo are
    // initialised again.
    if (afterRedo)
        ReInitialiseAll(m_handles);
}

// ---- MoveComponentsAction ----

MoveComponentsAction::MoveComponentsAction(CSchematicModifier* controller, float dx, float dy)
    : EditAction(controller),
      m_dx(dx),
      m_dy(dy),
      m_handles(SelectionOf(controller))
{
}

MoveComponentsAction::MoveComponentsAction(const MoveComponentsAction& original, const ComponentHandle& source,
                                           const ComponentHandle& target)
    : EditAction(original, source, target),
      m_dx(original.m_dx),
      m_dy(original.m_dy),
      m_handles(Map(original.m_handles, source, target))
{
}

// The casts cut toward zero, which treats both signs alike: 2.7 becomes 2 and -2.7 becomes -2, so
// Undo goes back exactly as far as Do went.
void MoveComponentsAction::MoveBy(float dx, float dy) const
{
    if (m_controller)
        m_controller->MoveComponentsBy(m_handles, static_cast<int>(dx), static_cast<int>(dy));
}

void MoveComponentsAction::Do()
{
    MoveBy(m_dx, m_dy);
}

void MoveComponentsAction::Undo()
{
    MoveBy(-m_dx, -m_dy);
}

std::unique_ptr<EditAction> MoveComponentsAction::CloneFor(const ComponentHandle& source,
                                                           const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new MoveComponentsAction(*this, source, target));
}

// ---- DeleteSelectionAction ----

DeleteSelectionAction::DeleteSelectionAction(CSchematicModifier* controller)
    : EditAction(controller),
      m_handles(SelectionOf(controller))
{
}

DeleteSelectionAction::DeleteSelectionAction(const DeleteSelectionAction& original, const ComponentHandle& source,
                                             const ComponentHandle& target)
    : EditAction(original, source, target),
      m_handles(Map(original.m_handles, source, target))
{
}

DeleteSelectionAction::~DeleteSelectionAction()
{
    // The reverse of InsertComponentsAction: here the components are out while the action is done,
    // and back in the design once it is undone.
    if (m_done)
        DeleteRemoved(m_handles);
}

void DeleteSelectionAction::Do()
{
    if (m_controller)
        m_controller->RemoveComponents(m_handles);
}

void DeleteSelectionAction::Undo()
{
    if (m_controller)
        m_controller->ReinsertComponents(m_handles);
}

std::unique_ptr<EditAction> DeleteSelectionAction::CloneFor(const ComponentHandle& source,
                                                            const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new DeleteSelectionAction(*this, source, target));
}

void DeleteSelectionAction::AfterChange(bool, bool, bool afterUndo)
{
    if (afterUndo)
        ReInitialiseAll(m_handles);
}

// ---- MakeModuleAction ----

MakeModuleAction::MakeModuleAction(CSchematicModifier* controller)
    : EditAction(controller),
      m_wrapped(SelectionOf(controller))
{
}

// Leaves m_modules empty, since the copy has made no module yet; its own Do fills the list.
MakeModuleAction::MakeModuleAction(const MakeModuleAction& original, const ComponentHandle& source,
                                   const ComponentHandle& target)
    : EditAction(original, source, target),
      m_wrapped(Map(original.m_wrapped, source, target))
{
}

MakeModuleAction::~MakeModuleAction()
{
    // Done, the wrapped components are out; undone, the module is. If Do made no module, the
    // wrapped ones are still in the design and DeleteRemoved passes over them.
    DeleteRemoved(m_done ? m_wrapped : m_modules);
}

void MakeModuleAction::Do()
{
    if (!m_controller)
        return;
    // The module has to be made before the wrapped components are removed, so that a null result
    // can return with them still in place.
    const ComponentHandle module = m_controller->MakeModule(m_wrapped);
    if (module.IsNull())
        return;
    m_modules = {module};
    m_controller->RemoveComponents(m_wrapped);
}

void MakeModuleAction::Undo()
{
    // An empty m_modules marks a Do that made no module; nothing was taken out then, so there is
    // nothing to put back.
    if (!m_controller || m_modules.empty())
        return;
    m_controller->ReinsertComponents(m_wrapped);
    m_controller->RemoveComponents(m_modules);
}

// Puts the same module back and makes no second one, so handles to it held elsewhere still refer
// to the module in the design.
void MakeModuleAction::Redo()
{
    if (!m_controller || m_modules.empty())
        return;
    m_controller->ReinsertComponents(m_modules);
    m_controller->RemoveComponents(m_wrapped);
}

std::unique_ptr<EditAction> MakeModuleAction::CloneFor(const ComponentHandle& source,
                                                       const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new MakeModuleAction(*this, source, target));
}

void MakeModuleAction::AfterChange(bool afterDo, bool afterRedo, bool afterUndo)
{
    // Only the side that has just entered the design is initialised again: the module after Do or
    // Redo, the wrapped components after Undo.
    if (afterDo || afterRedo)
        ReInitialiseAll(m_modules);
    else if (afterUndo)
        ReInitialiseAll(m_wrapped);
}

// ---- ResizeComponentAction ----

ResizeComponentAction::ResizeComponentAction(CSchematicModifier* controller, const GridRect& oldRect,
                                             const GridRect& newRect)
    : EditAction(controller),
      m_oldRect(oldRect),
      m_newRect(newRect),
      m_handles(SelectionOf(controller))
{
}

ResizeComponentAction::ResizeComponentAction(const ResizeComponentAction& original, const ComponentHandle& source,
                                             const ComponentHandle& target)
    : EditAction(original, source, target),
      m_oldRect(original.m_oldRect),
      m_newRect(original.m_newRect),
      m_handles(Map(original.m_handles, source, target))
{
}

// Uses only the width and height of the rectangle, so the position stays as it is, and resizes
// only the first component however many were selected.
void ResizeComponentAction::Apply(const GridRect& rect) const
{
    // ComponentHandle::SetSize keeps each side at 2 or more.
    if (m_controller && !m_handles.empty())
        m_handles.front().SetSize(rect.width, rect.height);
}

void ResizeComponentAction::Do()
{
    Apply(m_newRect);
}

void ResizeComponentAction::Undo()
{
    Apply(m_oldRect);
}

std::unique_ptr<EditAction> ResizeComponentAction::CloneFor(const ComponentHandle& source,
                                                            const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new ResizeComponentAction(*this, source, target));
}

} // namespace korvane
