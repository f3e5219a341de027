#pragma once
// The edit actions on modules themselves: the rectangle of a module's embedded panel, its front-panel and
// properties records, and the sync ids that tie copies of a module together.
#include "editor/EditAction.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <vector>

namespace korvane {

// Gives a module's embedded panel a new rectangle (pixels at the controller's zoom when the action was made).
class ModulePanelRectAction : public EditAction {
public:
    ModulePanelRectAction(CSchematicModifier* controller, const ComponentHandle& module,
                          const graphics::RectF& oldRect, const graphics::RectF& newRect);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;

private:
    ModulePanelRectAction(const ModulePanelRectAction& original, const ComponentHandle& source,
                          const ComponentHandle& target);
    void Apply(const graphics::RectF& rect) const;

    ComponentHandle m_handle;
    graphics::RectF m_oldRect;
    graphics::RectF m_newRect;
    float m_zoom;
};

// Switches one of a module's panel records on or off; Undo switches it back. It applies to the single selected
// module itself.
class RecordToggleAction : public EditAction {
public:
    void Do() override { Toggle(); }
    void Undo() override { Toggle(); }
    bool TargetsSelectedModule() const override { return true; }
    bool NeedsWirelessRelink() const override { return true; }

protected:
    using Toggler = void (ComponentHandle::*)() const;
    RecordToggleAction(CSchematicModifier* controller, const ComponentHandle& handle, Toggler toggle);
    RecordToggleAction(const RecordToggleAction& original, const ComponentHandle& source,
                       const ComponentHandle& target);

private:
    void Toggle() const;

    ComponentHandle m_handle;
    Toggler m_toggle;
};

class ToggleFrontPanelAction : public RecordToggleAction {
public:
    ToggleFrontPanelAction(CSchematicModifier* controller, const ComponentHandle& handle);
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;

private:
    using RecordToggleAction::RecordToggleAction;
};

class TogglePropertiesAction : public RecordToggleAction {
public:
    TogglePropertiesAction(CSchematicModifier* controller, const ComponentHandle& handle);
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;

private:
    using RecordToggleAction::RecordToggleAction;
};

// Gives modules a new sync id (the old ids are read at construction); Undo gives each its old id back. Never
// repeated in synchronised copies; with the keep-state byte set the synchronise painter state stays on.
class SetSyncIdAction : public EditAction {
public:
    SetSyncIdAction(CSchematicModifier* controller, std::vector<ComponentHandle> handles, std::int16_t id,
                    std::uint8_t keepState);

    void Do() override;
    void Undo() override;
    bool KeepsSyncPick() const override { return m_keepState != 0; }
    bool ReplicatesToSyncedCopies() const override { return false; }

private:
    std::vector<ComponentHandle> m_handles;
    std::int16_t m_id;
    std::uint8_t m_keepState;
    std::vector<std::int16_t> m_oldIds;
};

} // namespace korvane
