#pragma once
// What a module asks of the panel GUI components registered with it: the Module GUI (its front panel) and the
// Module Properties GUI (its properties panel). While a panel is shown on the module's block, the module's size in
// effect is the panel's module width and height, kept by the panel GUI.
#include "model/InterfaceTypes.h"

#include <cstdint>

namespace korvane {

class CInstCustom;

namespace graphics {
class Graphics;
struct RectF;
} // namespace graphics

class ModulePanelGui {
public:
    virtual ~ModulePanelGui() = default;

    // The component that is the panel GUI.
    virtual CInstCustom* GetPanelComponent() = 0;
    // True for the Module Properties GUI, false for the Module GUI.
    virtual bool IsPropertiesPanel() = 0;
    // The module's size while this panel is shown, grid units.
    virtual int GetModuleWidth() = 0;
    virtual int GetModuleHeight() = 0;
    virtual void SetModuleSize(int width, int height) = 0;
    // The panel rectangle inside the module's body, grid units relative to the module's position.
    virtual float GetPanelLeft() = 0;
    virtual float GetPanelTop() = 0;
    virtual float GetPanelWidth() = 0;
    virtual float GetPanelHeight() = 0;
    // Brings the values to whole grid units, keeps the panel inside its module and repaints; the edge-stick flags
    // are recomputed when asked.
    virtual void SetPanelRect(float x, float y, float width, float height, bool recomputeEdges) = 0;
    // Refits the panel to the module after a size change.
    virtual void UpdateLayout() = 0;

    // Draws the panel into the schematic with its top-left corner at the grid position (x, y), limited to the
    // redraw area (pixels relative to that corner) when one is given: through the panel's cached picture, or
    // straight into the graphics clipped to the panel.
    virtual void DrawPanel(graphics::Graphics* graphics, float x, float y, float zoom, const graphics::RectF* clip,
                           bool cached) = 0;
    // Whether a control of the panel lies at the point (panel grid units); a press there goes to the panel.
    virtual bool HitTest(float x, float y) = 0;
    // The cursor the panel wants at the point (panel grid units), -1 for none.
    virtual int GetMouseCursor(float x, float y) = 0;
    // The edges of the panel that stick to the module's body: bits 0 to 3 for left, top, right, bottom.
    virtual std::uint8_t GetEdgeFlags() = 0;
    // The module's body shows around the panel (the Module GUI asks its frame input).
    virtual bool HasFrameMargin() = 0;
    // Nothing is linked to the panel's View output.
    virtual bool IsEmpty() = 0;
    // The To Parent MGUI component feeding the panel's View input, or null.
    virtual CInstCustom* FindToParentMgui() { return nullptr; }
    // The module's To Child MGUIs component when the panel reaches it through its View links, or null.
    virtual CInstCustom* GetChildLinker() { return nullptr; }
    // A component of the panel holds the mouse capture through the panel's View output.
    virtual bool HoldsMouseCapture() = 0;
    // The GUI objects reached through the panel's View output; false when none.
    virtual bool CollectGuiObjects(ComponentList& list) = 0;
    // The wireless outputs reached through the panel's View output.
    virtual void CollectWirelessOutputs(ComponentList& list) = 0;
    // The visibility flag of the panel's contents (the editor hides and shows them).
    virtual std::uint8_t GetVisibleFlag() = 0;
    virtual void SetVisibleFlag(std::uint8_t visible) = 0;
    // The view's offset inside its parent view, grid units (what an attached module's saved layout keeps).
    virtual float GetViewX() = 0;
    virtual float GetViewY() = 0;
    virtual void SetViewPosition(float x, float y) = 0;
    // The value "Enable mouse moves (opt)" takes while it is unlinked.
    virtual void SetMouseMovesDefault(bool on) = 0;
};

} // namespace korvane
