#pragma once
// The edit actions on the front panel that the window's panel editing layer shows: moving panel items, resizing a
// panel, and the stacking order of a wireless receiver's panel items.
#include "editor/EditAction.h"

#include <cstdint>
#include <vector>

namespace korvane {

class CInstCustom;
class CInstModuleGui;
class CInstWirelessIn;
class CInstWirelessOut;

// Moves panel items by an offset in pixels at the controller's zoom when the action was made; Undo moves them
// back. Construction marks the attached module above each item as changed.
class MovePanelItemsAction : public EditAction {
public:
    MovePanelItemsAction(CSchematicModifier* controller, std::vector<CInstCustom*> items, float dx, float dy);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool ActsOnFrontPanel() const override { return true; }

private:
    MovePanelItemsAction(const MovePanelItemsAction& original, const ComponentHandle& source,
                         const ComponentHandle& target);
    void MoveBy(float dx, float dy) const;

    float m_dx;
    float m_dy;
    float m_zoom;
    std::vector<CInstCustom*> m_items;
};

// Gives a Module GUI's panel a new size in grid units (the old one is read at construction); a size below 1 in
// either direction is ignored.
class ResizePanelAction : public EditAction {
public:
    ResizePanelAction(CSchematicModifier* controller, CInstModuleGui* item, float width, float height);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool ActsOnFrontPanel() const override { return true; }

private:
    ResizePanelAction(const ResizePanelAction& original, const ComponentHandle& source,
                      const ComponentHandle& target);
    void Resize(float width, float height) const;

    CInstModuleGui* m_item;
    float m_width;
    float m_height;
    float m_oldWidth;
    float m_oldHeight;
};

// Moves a Wireless Input to another place among its transmitter's receivers, which decides the order in which
// their panel items are stacked; the old place is read at construction.
class PanelStackOrderAction : public EditAction {
public:
    PanelStackOrderAction(CSchematicModifier* controller, CInstWirelessIn* receiver, CInstWirelessOut* transmitter,
                          std::int16_t position);

    void Do() override;
    void Undo() override;
    std::unique_ptr<EditAction> CloneFor(const ComponentHandle& source, const ComponentHandle& target) const override;
    bool ActsOnFrontPanel() const override { return true; }

private:
    PanelStackOrderAction(const PanelStackOrderAction& original, const ComponentHandle& source,
                          const ComponentHandle& target);
    void MoveTo(std::int16_t position) const;

    std::int16_t m_position;
    std::int16_t m_oldPosition;
    CInstWirelessIn* m_receiver;
    CInstWirelessOut* m_transmitter;
};

} // namespace korvane
