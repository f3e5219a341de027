#pragma once
// What a module asks of the panel GUI components registered with it: the Module GUI (its front panel) and the
// Module Properties GUI (its properties panel). While a panel is shown on the module's block, the module's size in
// effect is the panel's module width and height, kept by the panel GUI.
namespace korvane {

class CInstCustom;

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
    virtual float GetPanelWidth() = 0;
    virtual float GetPanelHeight() = 0;
    // Brings the values to whole grid units, keeps the panel inside its module and repaints; the edge-stick flags
    // are recomputed when asked.
    virtual void SetPanelRect(float x, float y, float width, float height, bool recomputeEdges) = 0;
    // Refits the panel to the module after a size change.
    virtual void UpdateLayout() = 0;
};

} // namespace korvane
