/*
 * Hosts a View chain in a modal window, with the component as the top of the chain. The window
 * turns paint and mouse events into calls on its owner, which sends them out through output 0
 * under a new id; repaint requests come back through R2L_Invalidate to the window. m_pDialog links
 * the two and is set only while Show is inside DoModal, so code that uses it tests it first.
 */
#include "components/gui/CInstCustomDialog.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/window/Cursors.h"
#include "platform/window/PaintDC.h"

#include <cstdint>

namespace korvane {

namespace {

const ComponentNames kNames{"Custom Dialog", "Used for creating a custom dialog box"};

// The order is that of the input pins, as ConnectorIndex results are compared with these values.
enum Input { kWidth, kHeight, kStep, kShow, kHide };

constexpr SIZE kDefaultGrid{40, 30};

} // namespace

// ---- The dialog window ----

CKVCustomDlg::CKVCustomDlg(CInstCustomDialog* owner) : CDialog(kTemplateId), m_pOwner(owner) {}

bool CKVCustomDlg::OnInitDialog()
{
    if (m_pOwner) {
        const SIZE size = m_pOwner->ClientSize();
        const RECT rect = GetWindowRectInParent();
        // Only the size changes; the top-left corner stays where the window was created.
        MoveWindow({rect.left, rect.top, rect.left + size.cx, rect.top + size.cy});
    }
    return CDialog::OnInitDialog();
}

void CKVCustomDlg::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& graphics = dc.GetGraphics();
    graphics.SetSmoothingMode(graphics::SmoothingModeHighQuality);
    graphics.SetTextRenderingHint(graphics::TextRenderingHintAntiAlias);
    if (m_pOwner)
        m_pOwner->DrawPanel(graphics);
}

void CKVCustomDlg::OnLButtonDown(std::uint32_t flags, POINT point)
{
    SendMouse(MouseMessage::kLeftDown, point);
    CDialog::OnLButtonDown(flags, point);
}

void CKVCustomDlg::OnLButtonUp(std::uint32_t flags, POINT point)
{
    // The release counts as captured only if the press hit a control. The flag is cleared after
    // sending, so that later moves are plain ones again.
    SendMouse(m_pressed ? MouseMessage::kLeftUpCaptured : MouseMessage::kLeftUp, point);
    m_pressed = 0;
    CDialog::OnLButtonUp(flags, point);
}

void CKVCustomDlg::OnMouseMove(std::uint32_t flags, POINT point)
{
    SendMouse(m_pressed ? MouseMessage::kMoveCaptured : MouseMessage::kMove, point);
    CDialog::OnMouseMove(flags, point);
}

void CKVCustomDlg::SendMouse(int type, POINT point)
{
    CClientDC dc(*this);
    // The pixel pair and the device context live on this stack frame, and the message points to
    // them, so a receiver must not keep those pointers after the call.
    const std::int32_t pixel[2] = {point.x, point.y};
    MouseMessage message;
    message.m_pGraphics = &dc.GetGraphics();
    // 0.125 is 1 / kScale and must follow it if the scale changes: pixel 100 becomes 12.5 grid
    // units.
    message.m_x = message.m_untransformedX = static_cast<float>(point.x) * 0.125f;
    message.m_y = message.m_untransformedY = static_cast<float>(point.y) * 0.125f;
    message.m_scale = CInstCustomDialog::kScale;
    message.m_pPixelPoint = pixel;
    message.m_type = type;
    if (!m_pOwner)
        return;
    // Tested before the owner gets the message, with the same grid coordinates, so the flag
    // already stands for the moves and the release that follow.
    if (type == MouseMessage::kLeftDown && m_pOwner->HitTestControl(message.m_x, message.m_y))
        m_pressed = 1;
    if ((type == MouseMessage::kMove || type == MouseMessage::kMoveCaptured) &&
        m_pOwner->HitTestControl(message.m_x, message.m_y))
        SetCursor(Cursors::LoadCursor(kControlCursor));
    m_pOwner->OnMouse(message);
}

// ---- The component ----

CInstCustomDialog::CInstCustomDialog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

SIZE CInstCustomDialog::ClientSize()
{
    if (GetInputCount() > kHeight && m_inputs[kWidth]->GetLinkCount() > 0 && m_inputs[kHeight]->GetLinkCount() > 0) {
        // A Width of 50 gives 400 pixels, while 0.1 gives 0.8 and fails the test below. One bad
        // value sends both sides to the default, and so does NaN, for which each comparison is
        // false.
        const float width = m_inputs[kWidth]->R2L_GetFloat(NewUniqueId()) * kScale;
        const float height = m_inputs[kHeight]->R2L_GetFloat(NewUniqueId()) * kScale;
        // Positive and within what a screen can show.
        if (width >= 1.0f && height >= 1.0f && width <= 16384.0f && height <= 16384.0f)
            return {static_cast<int>(width), static_cast<int>(height)};
    }
    return {static_cast<int>(kDefaultGrid.cx * kScale), static_cast<int>(kDefaultGrid.cy * kScale)};
}

void CInstCustomDialog::L2R_TriggerId(int, int connector)
{
    const int input = ConnectorIndex(connector);
    if (input == kShow)
        RunOnWindowThread([this] { Show(); });
    else if (input == kHide)
        RunOnWindowThread([this] { Hide(); });
}

void CInstCustomDialog::Show()
{
    // DoModal keeps handling messages while the window is up, so a second Show can arrive here; it
    // is dropped.
    if (m_pDialog)
        return;
    CKVCustomDlg dialog(this);
    // The dialog is a local object, so both pointers are set before DoModal, for use while it
    // runs, and cleared right after it returns, before the object goes away.
    m_pDialog = &dialog;
    CSynth* synth = GetSynth();
    if (synth)
        synth->m_pOpenDialog = &dialog;
    dialog.DoModal();
    m_pDialog = nullptr;
    if (synth)
        synth->m_pOpenDialog = nullptr;
}

void CInstCustomDialog::Hide()
{
    // This only ends the modal loop; Show, still waiting in DoModal, then clears the pointers
    // itself.
    if (m_pDialog)
        m_pDialog->EndDialog(IDCANCEL);
}

void CInstCustomDialog::OnMouse(MouseMessage& message)
{
    // Receivers see this component as the source of the message, not the window.
    message.m_pSource = this;
    if (GetOutputCount() > 0)
        m_outputs[0]->L2R_MouseMessage(NewUniqueId(), &message);
}

bool CInstCustomDialog::HitTestControl(float x, float y)
{
    return GetOutputCount() > 0 && m_outputs[0]->L2R_HitTest(false, NewUniqueId(), x, y);
}

bool CInstCustomDialog::R2L_GetWndArea(int, float& x, float& y, float& width, float& height, int)
{
    // The chain ends here, so the request is answered and not passed up. Scaling is enough because
    // the panel is drawn from (0, 0): x = 2 becomes pixel 16.
    x *= kScale;
    y *= kScale;
    width *= kScale;
    height *= kScale;
    return true;
}

void CInstCustomDialog::R2L_Invalidate(int, int)
{
    if (m_pDialog)
        m_pDialog->Invalidate();
}

void CInstCustomDialog::R2L_InvalidateArea(int, graphics::Region*, int)
{
    // The region is ignored and the whole client area is repainted; with no window open there is
    // nothing to do.
    if (m_pDialog)
        m_pDialog->Invalidate();
}

void CInstCustomDialog::DrawPanel(graphics::Graphics& graphics)
{
    // The scale must be the one used for mouse points and window size, or controls would be drawn
    // away from where they react.
    if (GetOutputCount() > 0)
        m_outputs[0]->L2R_Draw(NewUniqueId(), &graphics, 0.0f, 0.0f, kScale, nullptr, nullptr);
}

} // namespace korvane
