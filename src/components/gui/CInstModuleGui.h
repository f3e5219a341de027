#pragma once
// The front-panel roots. CInstModuleGui ("Module GUI") is the root of a module's front panel: the module asks it
// to draw the panel (from a cached picture or straight), to take the editor's mouse messages, to answer hit tests
// and cursor queries, and to keep the panel rectangle inside the module's body; repaint requests from the panel
// climb to it and go on to the engine's window. CInstModulePropertiesGui ("Module Properties GUI") is the same root
// for the module's properties panel.
#include "components/gui/CInstGuiObject.h"
#include "model/modules/ModulePanelGui.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

namespace korvane {

class CInstModuleGui : public CInstGuiObject, public ModulePanelGui {
public:
    // Joins the module's panel GUIs.
    CInstModuleGui(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstModuleGui() override;
    // Leaves them.
    void LeaveEngine() override;

    // ---- GUI Object family ----
    graphics::RectF GetArea() override;
    using CInstGuiObject::MoveBy;
    void MoveBy(float dx, float dy) override;
    bool IsPropertiesPanel() override { return false; }

    // ---- Component interface ----
    void OnMouse(MouseMessage& message) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    void R2L_Invalidate(int wave, int connector) override;
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    void DetachLinks() override;
    void AttachLinks() override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    std::string GetDisplayName() override { return "Module GUI"; }
    std::string GetDescription() override;

    // ---- What the module asks (ModulePanelGui) ----
    CInstCustom* GetPanelComponent() override { return this; }
    int GetModuleWidth() override { return m_view.m_moduleWidth; }
    int GetModuleHeight() override { return m_view.m_moduleHeight; }
    void SetModuleSize(int width, int height) override;
    float GetPanelLeft() override { return m_view.m_panelX; }
    float GetPanelTop() override { return m_view.m_panelY; }
    float GetPanelWidth() override { return m_view.m_panelWidth; }
    float GetPanelHeight() override { return m_view.m_panelHeight; }
    // Each value rounded to a whole number (halves away from zero), then kept inside the module; with
    // recomputeEdges the edge bits are set anew and the panel's contents and size outputs are told.
    void SetPanelRect(float x, float y, float width, float height, bool recomputeEdges) override;
    // Stuck right and bottom edges follow the module's size; then the panel is kept inside the module.
    void UpdateLayout() override;
    void DrawPanel(graphics::Graphics* graphics, float x, float y, float zoom, const graphics::RectF* clip,
                   bool cached) override;
    // The panel's own hit test: output 0's answer with a new wave; controls operate unless the module's panel is
    // being edited.
    using CInstGuiObject::HitTest;
    bool HitTest(float x, float y) override;
    int GetMouseCursor(float x, float y) override;
    std::uint8_t GetEdgeFlags() override { return m_view.m_edgeFlags; }
    // A border is drawn around the panel unless "Hide border (opt)" is true; a panel GUI without that input keeps
    // its border.
    bool HasFrameMargin() override;
    bool IsEmpty() override;
    bool HoldsMouseCapture() override { return GetCaptureLink() != nullptr; }

    // ---- Panel operations ----
    // The panel with its top-left corner at the grid point (x, y) of the graphics: through m_cache or straight.
    void DrawPanel(float x, float y, graphics::Graphics* graphics, float scale, void* drawContext,
                   const graphics::RectF* area, bool cached);
    // Renders the panel into m_cache; nothing while the engine's panel-cache flag is up.
    void RenderToBitmap(float scale, void* drawContext, const graphics::RectF* area);
    const graphics::Bitmap* GetCache() const { return m_cache.get(); }
    // Keeps the panel rectangle inside the module, with or without the border margins; an edge that follows the
    // module's right or bottom side spans to it. One pass settles the rectangle.
    void ClampToModule(bool margin, bool followRight, bool followBottom);
    // The panel takes the new size and the module grows or shrinks with it.
    void ResizePanel(float width, float height);
    // The GUI Objects and nested Module GUIs reached from the panel; false when none.
    bool CollectGuiObjects(ComponentList& list) override;
    void CollectWirelessOutputs(ComponentList& list) override;
    std::uint8_t GetVisibleFlag() override { return m_view.m_visible; }
    void SetVisibleFlag(std::uint8_t visible) override { m_view.m_visible = visible; }
    void SetMouseMovesDefault(bool on) override { m_mouseMovesDefault = on ? 1 : 0; }
    float GetViewX() override { return m_view.m_x; }
    float GetViewY() override { return m_view.m_y; }
    void SetViewPosition(float x, float y) override
    {
        m_view.m_x = x;
        m_view.m_y = y;
    }
    // Whether target is reached from start down the links of output 0, through components of this Module GUI's
    // module only. Every component is entered once, so cycles end.
    bool IsLinkedFrom(CInstCustom* target, CInstCustom* start);
    // The module's To Child MGUIs component when this Module GUI reaches it, else null.
    CInstCustom* GetChildLinker() override;
    // The component feeding input 0 that is a To Parent MGUI, else null.
    CInstCustom* FindToParentMgui() override;
    // Whether mouse moves reach the panel: "Enable mouse moves (opt)", or the default without a link.
    bool MouseMovesEnabled();

    std::uint8_t m_mouseMovesDefault = 0;

protected:
    struct Unregistered {};
    // Builds the component without joining the module: the most derived class joins once it is complete.
    CInstModuleGui(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, Unregistered);
    // Joins (SetModuleGui) or leaves (RemovePanelGui) the parent module's panel GUIs, once.
    void JoinModule();
    void LeaveModule();

    // The index of "Enable mouse moves (opt)".
    int MouseMovesInput() { return IsPropertiesPanel() ? 3 : 4; }
    // Notifies the panel's contents and the size outputs, only with an engine that is ready.
    void NotifyViewChanged();
    // Grid margins around the panel: right, bottom and the smallest left.
    struct Margins {
        float right, bottom, left;
    };
    Margins MarginsOf(bool margin) const;

    std::unique_ptr<graphics::Bitmap> m_cache;
    bool m_joined = false;
};

class CInstModulePropertiesGui : public CInstModuleGui {
public:
    CInstModulePropertiesGui(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    bool IsPropertiesPanel() override { return true; }
    std::string GetDisplayName() override { return "Module Properties GUI"; }
    std::string GetDescription() override;
};

} // namespace korvane
