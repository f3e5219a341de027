/*
 * Implements undoable edits that keep an old and a new value as text. TextValueAction does the
 * work for the value edits: its Do and Undo hand one of the two stored texts to RestoreValue on
 * the component's handle, while the derived classes add how they are built and cloned.
 * LabelEditAction follows the same pattern with the editable caption and has a follow-up step for
 * wireless components. CloneFor makes the same edit for another component by mapping the handle
 * and copying the values.
 */
#include "editor/ValueActions.h"

#include "model/values/StateValueText.h"

namespace korvane {

// ---- TextValueAction ----

TextValueAction::TextValueAction(CSchematicModifier* controller, const ComponentHandle& handle, std::string oldText,
                                 std::string newText)
    : EditAction(controller),
      m_handle(handle),
      m_oldText(std::move(oldText)),
      m_newText(std::move(newText))
{
}

// Only the handle goes through Map; both texts are copied as they stand, so the clone's Undo
// writes the original's old text, not one read from the target.
TextValueAction::TextValueAction(const TextValueAction& original, const ComponentHandle& source,
                                 const ComponentHandle& target)
    : EditAction(original, source, target),
      m_handle(Map(original.m_handle, source, target)),
      m_oldText(original.m_oldText),
      m_newText(original.m_newText)
{
}

// Writes the stored text without reading the current one, so running it twice hands over the same
// value. With no controller the component is left untouched.
void TextValueAction::Do()
{
    if (m_controller)
        RestoreValue(m_handle, m_newText);
}

void TextValueAction::Undo()
{
    if (m_controller)
        RestoreValue(m_handle, m_oldText);
}

ValueEditAction::ValueEditAction(CSchematicModifier* controller, const ComponentHandle& handle, std::string oldText,
                                 std::string newText)
    : TextValueAction(controller, handle, std::move(oldText), std::move(newText))
{
}

// Uses the non-public copying constructor inherited from TextValueAction, which std::make_unique
// could not reach; hence the plain new, owned by the returned pointer at once.
std::unique_ptr<EditAction> ValueEditAction::CloneFor(const ComponentHandle& source,
                                                      const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new ValueEditAction(*this, source, target));
}

CodeEditAction::CodeEditAction(CSchematicModifier* controller, const ComponentHandle& handle, std::string oldText,
                               std::string newText)
    : TextValueAction(controller, handle, std::move(oldText), std::move(newText))
{
}

std::unique_ptr<EditAction> CodeEditAction::CloneFor(const ComponentHandle& source,
                                                     const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new CodeEditAction(*this, source, target));
}

ComponentTextAction::ComponentTextAction(CSchematicModifier* controller, const ComponentHandle& handle,
                                         std::string oldText, std::string newText, std::uint8_t flag)
    : TextValueAction(controller, handle, std::move(oldText), std::move(newText)),
      m_flag(flag)
{
}

// Needed beside the inherited copying constructor so that the flag travels with the texts.
ComponentTextAction::ComponentTextAction(const ComponentTextAction& original, const ComponentHandle& source,
                                         const ComponentHandle& target)
    : TextValueAction(original, source, target),
      m_flag(original.m_flag)
{
}

std::unique_ptr<EditAction> ComponentTextAction::CloneFor(const ComponentHandle& source,
                                                          const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new ComponentTextAction(*this, source, target));
}

// Both numbers become text here, once, so the inherited Do and Undo need no knowledge of 32-bit
// values.
ComponentStateAction::ComponentStateAction(CSchematicModifier* controller, const ComponentHandle& handle,
                                           std::uint32_t oldValue, std::uint32_t newValue, std::uint8_t flag)
    : TextValueAction(controller, handle, StateValueText(oldValue), StateValueText(newValue)),
      m_flag(flag)
{
}

ComponentStateAction::ComponentStateAction(const ComponentStateAction& original, const ComponentHandle& source,
                                           const ComponentHandle& target)
    : TextValueAction(original, source, target),
      m_flag(original.m_flag)
{
}

std::unique_ptr<EditAction> ComponentStateAction::CloneFor(const ComponentHandle& source,
                                                           const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new ComponentStateAction(*this, source, target));
}

// ---- LabelEditAction ----

LabelEditAction::LabelEditAction(CSchematicModifier* controller, const ComponentHandle& handle, std::string label)
    : EditAction(controller),
      m_handle(handle),
      m_label(std::move(label)),
      m_oldLabel(handle.GetEditableCaption())
{
}

LabelEditAction::LabelEditAction(const LabelEditAction& original, const ComponentHandle& source,
                                 const ComponentHandle& target)
    : EditAction(original, source, target),
      m_handle(Map(original.m_handle, source, target)),
      m_label(original.m_label),
      m_oldLabel(original.m_oldLabel)
{
}

void LabelEditAction::Do()
{
    if (m_controller)
        m_handle.SetEditableCaption(m_label);
}

void LabelEditAction::Undo()
{
    // This caption was read in the constructor, so the action has to be built before the new label
    // is applied; built afterwards, it would restore the new one.
    if (m_controller)
        m_handle.SetEditableCaption(m_oldLabel);
}

std::unique_ptr<EditAction> LabelEditAction::CloneFor(const ComponentHandle& source,
                                                      const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new LabelEditAction(*this, source, target));
}

void LabelEditAction::AfterChange(bool, bool, bool)
{
    // Runs alike after do, redo and undo, as the three flags are ignored; a component that is not
    // wireless is left alone.
    if (m_handle.IsWireless())
        m_handle.ReInitialise();
}

} // namespace korvane
