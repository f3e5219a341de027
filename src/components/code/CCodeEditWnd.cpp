#include "components/code/CCodeEditWnd.h"

#include "components/code/CInstCode.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

CCodeEditWnd::CCodeEditWnd(CInstCode* owner) : m_view(owner), m_owner(owner) {}

CCodeEditWnd::~CCodeEditWnd()
{
    CloseUnreported();
}

LOGFONT CCodeEditWnd::CodeFont(float zoom)
{
    LOGFONT font;
    font.lfHeight = static_cast<int>(zoom * 2.0f + 0.5f);
    font.lfWeight = 400;
    font.lfFaceName = "Courier New";
    return font;
}

void CCodeEditWnd::SetText(const std::string& text)
{
    m_view.Buffer().SetText(nullptr, text);
    m_view.UpdateColours();
}

void CCodeEditWnd::RefreshColours()
{
    if (m_colouring == 1)
        m_view.UpdateColours();
}

void CCodeEditWnd::DrawText(graphics::Graphics& graphics, int left, int top, int right, int bottom, float zoom)
{
    if (IsCreated())
        return;
    const RECT rect{left, top, right, bottom};
    const graphics::GraphicsState state = graphics.Save();
    DeviceContext dc(graphics);
    dc.SelectClipRect(rect);
    m_view.SetFont(CodeFont(zoom));
    m_view.AttachToBuffer();
    m_view.SetPaintRect(rect);
    m_view.PaintLines(dc, rect, true);
    m_view.SetPaintRect({});
    m_view.DetachFromBuffer();
    graphics.Restore(state);
}

void CCodeEditWnd::EndEdit(int first, int second)
{
    if (!IsCreated() || m_closing)
        return;
    const std::string text = GetText();
    if (m_editEnded == 0) {
        m_editEnded = 1;
        if (m_owner)
            m_owner->OnEditDone(m_focusText, text, first, second);
    }
    Close();
}

void CCodeEditWnd::CloseUnreported()
{
    if (!IsCreated() || m_closing)
        return;
    m_editEnded = 1;
    Close();
}

void CCodeEditWnd::Close()
{
    m_closing = true;
    m_pressedBar = nullptr;
    if (GetWindowSystem()->GetCapture() == this)
        GetWindowSystem()->ReleaseCapture();
    DestroyWindow();
    m_closing = false;
}

} // namespace korvane
