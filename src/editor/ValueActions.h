#pragma once
// The edit actions on a component's value: texts typed into in-place value and code editors, texts and 32-bit
// states (colours) changed through a component's dialog, and the caption as the label editor edits it. The value
// actions hand the new value, respectively the old one, to the component's RestoreValue.
#include "editor/EditAction.h"

#include <cstdint>
#include <string>

namespace korvane {

// A component's value as a text: Do restores the new text, Undo the old one.
class TextValueAction : public EditAction {
public:
    void Do() override;
    void Undo() override;

protected:
    TextValueAction(CSchematicModifier* controller, const ComponentHandle& handle, std::string oldText,
                    std::string newText);
    TextValueAction(const TextValueAction& original, const ComponentHandle& source, const ComponentHandle& target);

private:
    ComponentHandle m_handle;
    std::string m_oldText;
    std::string m_newText;
};

// The end of an in-place value edit.
class ValueEditAction : public TextValueAction {
public:
    ValueEditAction(CSchematicModifier* controller, const ComponentHandle& handle, std::string oldText,
                    std::string newText);
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;

private:
    using TextValueAction::TextValueAction;
};

// The end of a code text edit: the audio graph compiles anew.
class CodeEditAction : public TextValueAction {
public:
    CodeEditAction(CSchematicModifier* controller, const ComponentHandle& handle, std::string oldText,
                   std::string newText);
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsRecompile() const override { return true; }

private:
    using TextValueAction::TextValueAction;
};

// A text a component changed through a dialog (a file path). The byte is kept with the change.
class ComponentTextAction : public TextValueAction {
public:
    ComponentTextAction(CSchematicModifier* controller, const ComponentHandle& handle, std::string oldText,
                        std::string newText, std::uint8_t flag = 0);
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;

private:
    ComponentTextAction(const ComponentTextAction& original, const ComponentHandle& source,
                        const ComponentHandle& target);

    std::uint8_t m_flag;
};

// A 32-bit value a component changed through a dialog (a colour), handed over as its state value text. The byte
// is kept with the change.
class ComponentStateAction : public TextValueAction {
public:
    ComponentStateAction(CSchematicModifier* controller, const ComponentHandle& handle, std::uint32_t oldValue,
                         std::uint32_t newValue, std::uint8_t flag);
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;

private:
    ComponentStateAction(const ComponentStateAction& original, const ComponentHandle& source,
                         const ComponentHandle& target);

    std::uint8_t m_flag;
};

// A caption edited in the label editor; the old one is the editable caption at construction.
class LabelEditAction : public EditAction {
public:
    LabelEditAction(CSchematicModifier* controller, const ComponentHandle& handle, std::string label);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsWirelessRelink() const override { return m_handle.IsWireless(); }
    void AfterChange(bool afterDo, bool afterRedo, bool afterUndo) override;

private:
    LabelEditAction(const LabelEditAction& original, const ComponentHandle& source, const ComponentHandle& target);

    ComponentHandle m_handle;
    std::string m_label;
    std::string m_oldLabel;
};

} // namespace korvane
