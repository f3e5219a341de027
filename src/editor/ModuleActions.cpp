/*
 * Applies and reverts edits to components through their handles: a module's panel rectangle, a
 * toggled record, and one sync id given to several components. The rectangle and sync id actions
 * carry the old values they put back, while the toggles carry only which method to call. Every
 * change is skipped when the action has no controller.
 */
#include "editor/ModuleActions.h"

#include "editor/CSchematicModifier.h"

namespace korvane {

// ---- ModulePanelRectAction ----

ModulePanelRectAction::ModulePanelRectAction(CSchematicModifier* controller, const ComponentHandle& module,
                                             const graphics::RectF& oldRect, const graphics::RectF& newRect)
    : EditAction(controller),
      m_handle(module),
      m_oldRect(oldRect),
      m_newRect(newRect),
      m_zoom(controller ? controller->GetDivisorZoom() : 1.0f)
{
}

// Keeps the original's zoom instead of asking the controller again, because both copied rectangles
// are expressed at that zoom.
ModulePanelRectAction::ModulePanelRectAction(const ModulePanelRectAction& original, const ComponentHandle& source,
                                             const ComponentHandle& target)
    : EditAction(original, source, target),
      m_handle(Map(original.m_handle, source, target)),
      m_oldRect(original.m_oldRect),
      m_newRect(original.m_newRect),
      m_zoom(original.m_zoom)
{
}

void ModulePanelRectAction::Apply(const graphics::RectF& rect) const
{
    // The rectangle is passed with the zoom recorded at construction, not the current one. A width
    // of 200 recorded at zoom 2 still goes in with 2 after the view has changed, so Undo and a
    // later Do give the same panel size.
    if (m_controller)
        m_handle.SetPanelRect(rect.X, rect.Y, rect.Width, rect.Height, m_zoom);
}

void ModulePanelRectAction::Do()
{
    Apply(m_newRect);
}

void ModulePanelRectAction::Undo()
{
    Apply(m_oldRect);
}

std::unique_ptr<EditAction> ModulePanelRectAction::CloneFor(const ComponentHandle& source,
                                                            const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new ModulePanelRectAction(*this, source, target));
}

// ---- Record toggles ----

RecordToggleAction::RecordToggleAction(CSchematicModifier* controller, const ComponentHandle& handle, Toggler toggle)
    : EditAction(controller),
      m_handle(handle),
      m_toggle(toggle)
{
}

RecordToggleAction::RecordToggleAction(const RecordToggleAction& original, const ComponentHandle& source,
                                       const ComponentHandle& target)
    : EditAction(original, source, target),
      m_handle(Map(original.m_handle, source, target)),
      m_toggle(original.m_toggle)
{
}

// Calls the ComponentHandle method that the subclass chose in its constructor. No earlier state is
// stored, so going back relies on a second flip cancelling the first.
void RecordToggleAction::Toggle() const
{
    if (m_controller)
        (m_handle.*m_toggle)();
}

ToggleFrontPanelAction::ToggleFrontPanelAction(CSchematicModifier* controller, const ComponentHandle& handle)
    : RecordToggleAction(controller, handle, &ComponentHandle::ToggleFrontPanelRecord)
{
}

std::unique_ptr<EditAction> ToggleFrontPanelAction::CloneFor(const ComponentHandle& source,
                                                             const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new ToggleFrontPanelAction(*this, source, target));
}

TogglePropertiesAction::TogglePropertiesAction(CSchematicModifier* controller, const ComponentHandle& handle)
    : RecordToggleAction(controller, handle, &ComponentHandle::TogglePropertiesRecord)
{
}

std::unique_ptr<EditAction> TogglePropertiesAction::CloneFor(const ComponentHandle& source,
                                                             const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new TogglePropertiesAction(*this, source, target));
}

// ---- SetSyncIdAction ----

SetSyncIdAction::SetSyncIdAction(CSchematicModifier* controller, std::vector<ComponentHandle> handles,
                                 std::int16_t id, std::uint8_t keepState)
    : EditAction(controller),
      m_handles(std::move(handles)),
      m_id(id),
      m_keepState(keepState)
{
    // Reads from m_handles because the parameter has already been moved from. All old ids are
    // saved before any is changed, so a component listed twice has its true old id in both places.
    for (const ComponentHandle& handle : m_handles)
        m_oldIds.push_back(handle.GetSyncId());
}

void SetSyncIdAction::Do()
{
    if (!m_controller)
        return;
    for (const ComponentHandle& handle : m_handles)
        handle.SetSyncId(m_id);
}

void SetSyncIdAction::Undo()
{
    if (!m_controller)
        return;
    // Entry i of m_oldIds belongs to handle i, so the two lists must keep the same length and
    // order. Components with ids 3, 7 and 0 that were all set to 5 get 3, 7 and 0 back.
    for (std::size_t i = 0; i < m_handles.size(); ++i)
        m_handles[i].SetSyncId(m_oldIds[i]);
}

} // namespace korvane
