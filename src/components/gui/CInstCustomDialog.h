#pragma once
// CInstCustomDialog: "Custom Dialog" opens a modal dialog window whose client area is a front panel at 8 pixels per
// grid unit: the components below its View output draw into it and take its mouse events as below a Module GUI.
// The window's client area is Width x 8 by Height x 8 pixels when both inputs are linked and positive, else 40 x 30
// grid units; Hide closes it. CKVCustomDlg is the window.
#include "components/data/CInstNamed.h"
#include "platform/window/CDialog.h"

#include <cstdint>

namespace korvane {

class CInstCustomDialog;

class CKVCustomDlg : public CDialog {
public:
    static constexpr int kTemplateId = 179;
    static constexpr int kControlCursor = 104;

    explicit CKVCustomDlg(CInstCustomDialog* owner);

    const char* GetRuntimeClassName() const override { return "CKVCustomDlg"; }

    std::uint8_t m_pressed = 0;
    CInstCustomDialog* m_pOwner = nullptr;

protected:
    // Takes the owner's client size.
    bool OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnMouseMove(std::uint32_t flags, POINT point) override;

private:
    // A mouse message of the type at the pixel point: a press on an interactive element sets pressed, a move over
    // one shows the control cursor; then the owner takes it.
    void SendMouse(int type, POINT point);
};

class CInstCustomDialog : public CInstNamed {
public:
    static constexpr float kScale = 8.0f;

    CInstCustomDialog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Show (input 3) runs the dialog modally and returns when it has closed; Hide (input 4) closes it. Both are done
    // on the window thread: a trigger from another thread hands them to it and returns at once.
    void L2R_TriggerId(int wave, int connector) override;
    void OnMouse(MouseMessage& message) override;
    bool HitTestControl(float x, float y) override;
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;
    void R2L_Invalidate(int wave, int connector) override;
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;

    // The View chain drawn into the dialog at scale 8 from (0, 0).
    void DrawPanel(graphics::Graphics& graphics);
    // The client size in pixels: 8 x Width by 8 x Height when both are linked and positive, else 320 x 240.
    SIZE ClientSize();

    // The dialog while it is shown.
    CKVCustomDlg* m_pDialog = nullptr;

private:
    void Show();
    void Hide();
};

} // namespace korvane
