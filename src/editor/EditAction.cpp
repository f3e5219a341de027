/*
 * Holds what the concrete edit actions share: the controller, the module shown when the action was
 * built, and the translation of component references for a synchronised copy. The single-handle
 * Map does the translating through MapToCopy, and the list and pointer forms go through it, so one
 * rule decides how references move between modules.
 */
#include "editor/EditAction.h"

#include "editor/CSchematicModifier.h"
#include "model/CInstCustom.h"

namespace korvane {

EditAction::EditAction(CSchematicModifier* controller, bool continuation)
    : m_controller(controller),
      m_continuation(continuation ? 1 : 0),
      m_module(controller ? controller->GetCurrentModule() : ComponentHandle())
{
}

EditAction::EditAction(const EditAction& original, const ComponentHandle& source, const ComponentHandle& target)
    : m_controller(original.m_controller),
      m_continuation(original.m_continuation),
      m_module(Map(original.m_module, source, target))
{
}

// The default gives no copy; an action that is to be repeated in copies overrides it.
std::unique_ptr<EditAction> EditAction::CloneFor(const ComponentHandle&, const ComponentHandle&) const
{
    return nullptr;
}

void EditAction::AfterChange(bool, bool, bool) {}

ComponentHandle EditAction::Map(const ComponentHandle& handle, const ComponentHandle& source,
                                const ComponentHandle& target)
{
    return handle.MapToCopy(source, target);
}

// Keeps order and length, so a position in the result matches the same position in the input.
std::vector<ComponentHandle> EditAction::Map(const std::vector<ComponentHandle>& handles,
                                             const ComponentHandle& source, const ComponentHandle& target)
{
    std::vector<ComponentHandle> mapped;
    mapped.reserve(handles.size());
    for (const ComponentHandle& handle : handles)
        mapped.push_back(Map(handle, source, target));
    return mapped;
}

CInstCustom* EditAction::Map(CInstCustom* component, const ComponentHandle& source, const ComponentHandle& target)
{
    return Map(ComponentHandle(component), source, target).GetComponent();
}

void EditAction::RestoreValue(const ComponentHandle& handle, const std::string& value)
{
    // A handle without a component is passed over, so callers need not test theirs.
    if (!handle.GetComponent())
        return;
    CStringArray values;
    values.Add(value);
    handle.GetComponent()->ApplyUndoValue(values);
}

} // namespace korvane
