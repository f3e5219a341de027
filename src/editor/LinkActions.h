#pragma once
// The edit actions on links: creating one (with the value of a plain value component it overwrites), moving a
// link's end to another input, reordering an input's links, detaching and deleting a link, its bend points, and a
// connector's connection kind. Connector indices are the handle numbering (inputs first, then outputs).
#include "editor/EditAction.h"
#include "editor/LinkHandle.h"
#include "model/links/KeptLink.h"
#include "platform/graphics/GraphicsTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class CLink;

// A link from an output into an input. Linking into a Float, Int, String, Boolean or Text overwrites its value,
// so that value is saved at construction and handed back by Undo. Undo keeps the link; a later Do or Redo puts
// that same link back, so only the first execution makes one. Owns the kept link, which goes as a link that leaves
// the design does (KeptLink).
class CreateLinkAction : public EditAction {
public:
    CreateLinkAction(CSchematicModifier* controller, const ComponentHandle& output, int outputIndex,
                     const ComponentHandle& input, int inputIndex, bool continuation = false);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsRecompile() const override;
    bool NeedsWirelessRelink() const override;
    void AfterChange(bool afterDo, bool afterRedo, bool afterUndo) override;

    // The value saved from the input's component, when it is one whose value a link overwrites.
    const std::optional<std::string>& GetSavedValue() const { return m_savedValue; }
    bool HoldsLink() const { return m_kept != nullptr; }

private:
    CreateLinkAction(const CreateLinkAction& original, const ComponentHandle& source, const ComponentHandle& target);
    void SaveInputValue();

    ComponentHandle m_output;
    ComponentHandle m_input;
    int m_outputIndex;
    int m_inputIndex;
    KeptLink m_kept;
    std::optional<std::string> m_savedValue;
};

// The last link of the source input now ends at the target input (in the target's module); Undo moves it back.
// Does nothing for the same input twice or an index that is no input.
class MoveLinkAction : public EditAction {
public:
    MoveLinkAction(CSchematicModifier* controller, const ComponentHandle& source, int sourceIndex,
                   const ComponentHandle& target, int targetIndex);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsRecompile() const override;
    bool NeedsWirelessRelink() const override;
    void AfterChange(bool afterDo, bool afterRedo, bool afterUndo) override;

private:
    MoveLinkAction(const MoveLinkAction& original, const ComponentHandle& source, const ComponentHandle& target);
    bool IsValidMove() const;

    ComponentHandle m_source;
    int m_sourceIndex;
    ComponentHandle m_target;
    int m_targetIndex;
};

// Moves an input's link from one place in its list to another (-1 is the last); Undo moves it back. It forms an
// undo step of its own.
class ReorderInputLinksAction : public EditAction {
public:
    ReorderInputLinksAction(CSchematicModifier* controller, const ComponentHandle& handle, int inputIndex, int from,
                            int to);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsRecompile() const override;

private:
    ReorderInputLinksAction(const ReorderInputLinksAction& original, const ComponentHandle& source,
                            const ComponentHandle& target);

    ComponentHandle m_handle;
    int m_inputIndex;
    int m_from;
    int m_to;
};

// Detaches an input's last link and keeps it (owned while it is out); Undo puts it back.
class DetachLinkAction : public EditAction {
public:
    DetachLinkAction(CSchematicModifier* controller, const ComponentHandle& handle, int inputIndex);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsRecompile() const override;
    bool NeedsWirelessRelink() const override;
    void AfterChange(bool afterDo, bool afterRedo, bool afterUndo) override;

private:
    DetachLinkAction(const DetachLinkAction& original, const ComponentHandle& source, const ComponentHandle& target);

    ComponentHandle m_handle;
    int m_inputIndex;
    // The link the first Do detached, in or out of the design; m_kept owns it while it is out.
    CLink* m_link = nullptr;
    KeptLink m_kept;
};

// Detaches the link from the output connector into the input and keeps it (owned while it is out); Undo puts it
// back. Nothing is detached when the two are no longer linked so.
class DeleteLinkAction : public EditAction {
public:
    DeleteLinkAction(CSchematicModifier* controller, const ComponentHandle& output, const ComponentHandle& input,
                     int outputIndex, int inputIndex);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsRecompile() const override;
    bool NeedsWirelessRelink() const override;
    void AfterChange(bool afterDo, bool afterRedo, bool afterUndo) override;

private:
    DeleteLinkAction(const DeleteLinkAction& original, const ComponentHandle& source, const ComponentHandle& target);

    ComponentHandle m_output;
    ComponentHandle m_input;
    int m_outputIndex;
    int m_inputIndex;
    KeptLink m_kept;
};

// Replaces a link's bend points (pixel points at the controller's zoom when the action was made).
class LinkPointsAction : public EditAction {
public:
    LinkPointsAction(CSchematicModifier* controller, const LinkHandle& link, std::vector<graphics::PointF> oldPoints,
                     std::vector<graphics::PointF> newPoints);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;

private:
    LinkPointsAction(const LinkPointsAction& original, const ComponentHandle& source, const ComponentHandle& target);

    LinkHandle m_link;
    std::vector<graphics::PointF> m_oldPoints;
    std::vector<graphics::PointF> m_newPoints;
    float m_zoom;
};

// Gives a connector another connection kind; the old one is read at construction.
class ConnectorTypeAction : public EditAction {
public:
    ConnectorTypeAction(CSchematicModifier* controller, const ComponentHandle& handle, int connectorIndex,
                        int newKind);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool NeedsRecompile() const override;
    bool NeedsWirelessRelink() const override;
    void AfterChange(bool afterDo, bool afterRedo, bool afterUndo) override;

private:
    ConnectorTypeAction(const ConnectorTypeAction& original, const ComponentHandle& source,
                        const ComponentHandle& target);

    ComponentHandle m_handle;
    int m_connectorIndex;
    int m_oldKind;
    int m_newKind;
};

} // namespace korvane
