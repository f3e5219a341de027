#pragma once
// CInstGuiObject ("GUI Object"): a view placed at an offset inside its parent view and clipped to its rectangle;
// the base of the front-panel roots (Module GUI, Module Properties GUI). The family takes part in each draw, mouse
// message, hit test, cursor query and collection once per wave, however many paths reach it.
#include "drawing/GuiObjectPayload.h"
#include "model/CInstCustom.h"
#include "model/PanelItem.h"
#include "platform/graphics/GraphicsTypes.h"

namespace korvane {

class CInstGuiObject : public CInstCustom, public PanelItem {
public:
    CInstGuiObject(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // The view's rectangle in the parent frame: the offset and the size of the Area at input 1 (zeros without
    // one).
    graphics::RectF GetArea() override;
    using CInstCustom::MoveBy;
    // Moves the view; its contents and its position outputs are told.
    void MoveBy(float dx, float dy) override;

    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    int L2R_GetMouseCursor(int wave, int connector, float x, float y) override;
    void L2R_GetGuiInsts(int wave, ComponentList* list, int connector) override;
    void L2R_GetWirelessOuts(int wave, ComponentList* list, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    void R2L_Invalidate(int wave, int connector) override;
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;
    void R2L_SetCapture(int wave, CLink* link, int connector) override;
    void R2L_ReleaseCapture(int wave, int connector) override;
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;
    graphics::RectF* R2L_GetViewArea(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    bool HitTestPanel(float x, float y) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    std::string GetDisplayName() override { return "GUI Object"; }

    const GuiObjectPayload& GetView() const { return m_view; }
    CLink* GetCaptureLink() const { return m_captureLink; }

protected:
    // Once per wave: false for a repeated wave (only with an engine when engineOnly), else the wave is kept.
    bool TakeWave(int wave, bool engineOnly);
    // Inside the panel rectangle (0, 0, width, height), edges included.
    bool InsidePanel(float x, float y) const;
    // The region moved by the view's offset, up input 0.
    void InvalidateUp(int wave, const graphics::Region& region);
    // The point moved by the view's offset and asked up input 0; restored when nothing answers.
    bool WndAreaUp(int wave, float& x, float& y, float& width, float& height);
    // The view mouse delivery after the once-per-wave test.
    void DeliverMouse(int wave, MouseMessage& message);
    // The capture link while it still starts at output 0 and carries the capture flag, else null.
    CLink* LiveCaptureLink() const;

    CLink* m_captureLink = nullptr;
    int m_lastId = -1;
    GuiObjectPayload m_view;
    graphics::RectF m_viewArea;
};

} // namespace korvane
