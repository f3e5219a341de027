/*
 * Carries out three undoable edits of a module's front panel. Each action stores its new values at
 * construction, together with what it needs to go back, and both Do and Undo pass through one
 * private helper, so the same guards apply in either direction. Cloning for another component goes
 * through a private constructor that copies the numbers unchanged and sends each component pointer
 * through Map. Nothing is edited until Do runs, so a resize or reorder action must be built while
 * the old state is still in place.
 */
#include "editor/PanelActions.h"

#include "components/gui/CInstModuleGui.h"
#include "editor/CSchematicModifier.h"
#include "editor/PanelEditLayer.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"

namespace korvane {

// ---- MovePanelItemsAction ----

MovePanelItemsAction::MovePanelItemsAction(CSchematicModifier* controller, std::vector<CInstCustom*> items, float dx,
                                           float dy)
    : EditAction(controller),
      m_dx(dx),
      m_dy(dy),
      m_zoom(controller ? controller->GetDivisorZoom() : 1.0f),
      m_items(std::move(items))
{
    // This happens at construction, not in Do; the cloning constructor has no such step.
    for (CInstCustom* item : m_items)
        ComponentHandle(item).MarkAttachedOwner();
}

MovePanelItemsAction::MovePanelItemsAction(const MovePanelItemsAction& original, const ComponentHandle& source,
                                           const ComponentHandle& target)
    : EditAction(original, source, target),
      m_dx(original.m_dx),
      m_dy(original.m_dy),
      m_zoom(original.m_zoom)
{
    for (CInstCustom* item : original.m_items)
        m_items.push_back(Map(item, source, target));
}

void MovePanelItemsAction::MoveBy(float dx, float dy) const
{
    // MoveItemsBy works from its arguments alone, so an empty temporary layer is enough. The
    // stored zoom keeps Undo opposite to Do even if the view has been zoomed since: 30 pixels at
    // zoom 15 are 2 grid units both ways.
    if (m_controller)
        PanelEditLayer().MoveItemsBy(m_items, dx, dy, m_zoom);
}

void MovePanelItemsAction::Do()
{
    MoveBy(m_dx, m_dy);
}

void MovePanelItemsAction::Undo()
{
    MoveBy(-m_dx, -m_dy);
}

std::unique_ptr<EditAction> MovePanelItemsAction::CloneFor(const ComponentHandle& source,
                                                           const ComponentHandle& target) const
{
    // The cloning constructor is private and std::make_unique could not call it, hence the plain
    // new.
    return std::unique_ptr<EditAction>(new MovePanelItemsAction(*this, source, target));
}

// ---- ResizePanelAction ----

ResizePanelAction::ResizePanelAction(CSchematicModifier* controller, CInstModuleGui* item, float width, float height)
    : EditAction(controller),
      m_item(item),
      m_width(width),
      m_height(height),
      m_oldWidth(item ? item->GetPanelWidth() : 0.0f),
      m_oldHeight(item ? item->GetPanelHeight() : 0.0f)
{
}

// The cast turns Map's answer back into a Module GUI. If it gives null, Resize does nothing on the
// clone.
ResizePanelAction::ResizePanelAction(const ResizePanelAction& original, const ComponentHandle& source,
                                     const ComponentHandle& target)
    : EditAction(original, source, target),
      m_item(dynamic_cast<CInstModuleGui*>(Map(original.m_item, source, target))),
      m_width(original.m_width),
      m_height(original.m_height),
      m_oldWidth(original.m_oldWidth),
      m_oldHeight(original.m_oldHeight)
{
}

void ResizePanelAction::Resize(float width, float height) const
{
    // Sizes are already in grid units, so no zoom is involved. One bad direction rejects the whole
    // change: 0.5 by 8 leaves the height alone too.
    if (m_controller && m_item && width >= 1.0f && height >= 1.0f)
        m_item->ResizePanel(width, height);
}

void ResizePanelAction::Do()
{
    Resize(m_width, m_height);
}

void ResizePanelAction::Undo()
{
    Resize(m_oldWidth, m_oldHeight);
}

std::unique_ptr<EditAction> ResizePanelAction::CloneFor(const ComponentHandle& source,
                                                        const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new ResizePanelAction(*this, source, target));
}

// ---- PanelStackOrderAction ----

PanelStackOrderAction::PanelStackOrderAction(CSchematicModifier* controller, CInstWirelessIn* receiver,
                                             CInstWirelessOut* transmitter, std::int16_t position)
    : EditAction(controller),
      m_position(position),
      m_oldPosition(receiver ? receiver->m_orderIndex : -1),
      m_receiver(receiver),
      m_transmitter(transmitter)
{
}

PanelStackOrderAction::PanelStackOrderAction(const PanelStackOrderAction& original, const ComponentHandle& source,
                                             const ComponentHandle& target)
    : EditAction(original, source, target),
      m_position(original.m_position),
      m_oldPosition(original.m_oldPosition),
      m_receiver(dynamic_cast<CInstWirelessIn*>(Map(original.m_receiver, source, target))),
      m_transmitter(dynamic_cast<CInstWirelessOut*>(Map(original.m_transmitter, source, target)))
{
}

void PanelStackOrderAction::MoveTo(std::int16_t position) const
{
    // The receiver entry checks its own two pointers, but the redraw below needs the controller as
    // well.
    if (!m_controller || !m_receiver || !m_transmitter)
        return;
    PanelReceiverEntry{m_receiver, m_transmitter}.MoveTo(position);
    // Moving and resizing ask for no redraw in their helpers; the new stacking order does so here.
    m_controller->RedrawViewsExcept(nullptr);
}

void PanelStackOrderAction::Do()
{
    MoveTo(m_position);
}

void PanelStackOrderAction::Undo()
{
    // Without a receiver the old position is -1, but MoveTo returns before using it.
    MoveTo(m_oldPosition);
}

std::unique_ptr<EditAction> PanelStackOrderAction::CloneFor(const ComponentHandle& source,
                                                            const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new PanelStackOrderAction(*this, source, target));
}

} // namespace korvane
