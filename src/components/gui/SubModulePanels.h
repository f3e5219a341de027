#pragma once
// The sub-module panels: To Child MGUIs, reached from a module's Module GUI, draws the panels of the sub-modules
// and hands them the mouse; To Parent MGUI, feeding a sub-module's Module GUI, carries that panel's repaint,
// capture and window-area requests up to the enclosing panel. Neither keeps an id: every arrival passes on.
#include "model/CInstCustom.h"

#include <vector>

namespace korvane {

class CInstToChildMGuis : public CInstCustom {
public:
    // Registers itself as its module's To Child MGUIs component.
    CInstToChildMGuis(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstToChildMGuis() override;
    void LeaveEngine() override;

    // Down output 0 of every child, first to last.
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    void L2R_GetGuiInsts(int wave, ComponentList* list, int connector) override;
    // True at the first child that answers true.
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    // Every child, last to first, whatever the stop flag says.
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    // The module tree changed: the children are collected again at the next use.
    void OnRefresh() override { ResetChildList(); }
    void DetachLinks() override;
    void AttachLinks() override;
    std::string GetDisplayName() override { return "To Child MGUIs"; }
    std::string GetDescription() override;

    void ResetChildList() { m_children.clear(); }
    // The To Parent MGUI components of the sub-modules, collected when the list is empty.
    const std::vector<CInstCustom*>& Children();

    std::vector<CInstCustom*> m_children;
};

class CInstToParentMGui : public CInstCustom {
public:
    // Registers itself as its module's To Parent MGUI.
    CInstToParentMGui(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstToParentMGui() override;
    // Leaves its module, so that the module keeps no dangling pointer.
    void LeaveEngine() override;

    // Each goes up input 0 of the enclosing panel's To Child MGUIs; nothing (false) without one.
    void R2L_Invalidate(int wave, int connector) override;
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;
    void R2L_SetCapture(int wave, CLink* link, int connector) override;
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;
    bool IsToParentMGui() override { return true; }
    void DetachLinks() override;
    void AttachLinks() override;
    std::string GetDisplayName() override { return "To Parent MGUI"; }
    std::string GetDescription() override;

private:
    // The enclosing panel's To Child MGUIs, from the parent of this component's module upward.
    CInstCustom* Target();
    void Leave();
};

} // namespace korvane
