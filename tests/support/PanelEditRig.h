#pragma once
// A front panel to edit in place: module "Mixer" at (5, 6) in the root module, 24 x 14 grid units, whose Module GUI
// shows the panel (1, 1, 20, 12) at zoom 8, with GUI Objects as its items and wireless receiver groups in
// sub-modules, and a panel editing layer on it.
#include "editor/PanelEditLayer.h"
#include "support/PanelFixture.h"

#include <vector>

namespace korvane::test {

class PanelEditRig {
public:
    static constexpr float kZoom = 8.0f;

    PanelEditRig();

    PanelSchematic& Panel() { return m_panel; }
    CInstModule& Module() { return m_panel.Module(); }
    ComponentHandle ModuleHandle() { return ComponentHandle(&m_panel.Module()); }
    PanelEditLayer& Layer() { return m_layer; }

    // A GUI Object placed at the area's left and top with its size (grid units), in the module (the panel's
    // module when none is given), fed down the View links from the feeder (the Module GUI when none is given).
    CInstCustom& AddItem(graphics::RectF area, CInstModule* module = nullptr, CInstCustom* feeder = nullptr);
    // A sub-module with the caption holding a Wireless Input that receives from the panel's Wireless Output and
    // feeds one GUI Object per area; the engine then matches its wireless links again.
    CInstWirelessIn& AddReceiverGroup(const std::string& caption, const std::vector<graphics::RectF>& areas);
    // The items of the last receiver group, in the order of its areas.
    const std::vector<CInstCustom*>& GroupItems() const { return m_groupItems; }
    // The layer takes the module again (its items and receivers are collected anew).
    void Refresh() { m_layer.SetModule(ModuleHandle()); }
    // The window point of a panel-local pixel point.
    POINT Window(int x, int y) const { return m_layer.PanelToWindow(x, y, kZoom); }

private:
    PanelSchematic m_panel;
    PanelEditLayer m_layer;
    CInstCustom* m_transmitter = nullptr;
    std::vector<CInstCustom*> m_groupItems;
};

} // namespace korvane::test
