#pragma once
// CGuiForwardBase: the base of the front-panel components that sit inside a View chain, View input 0 and View
// output 0. Every View-chain operation passes on unchanged: drawing, mouse messages, hit tests, cursor queries and
// collections down output 0, repaint, capture and window-area requests up input 0. A derived component overrides
// only what it changes. There is no once-per-wave guard: a component reached by two links forwards twice.
#include "model/CInstCustom.h"

namespace korvane {

class CGuiForwardBase : public CInstCustom {
public:
    using CInstCustom::CInstCustom;

    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    int L2R_GetMouseCursor(int wave, int connector, float x, float y) override;
    void L2R_GetGuiInsts(int wave, ComponentList* list, int connector) override;
    void L2R_GetWirelessOuts(int wave, ComponentList* list, int connector) override;
    void L2R_ViewAreaChanged(int wave, int connector) override;
    void R2L_Invalidate(int wave, int connector) override;
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;
    void R2L_SetCapture(int wave, CLink* link, int connector) override;
    void R2L_ReleaseCapture(int wave, int connector) override;
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;
    graphics::RectF* R2L_GetViewArea(int wave, int connector) override;
};

} // namespace korvane
