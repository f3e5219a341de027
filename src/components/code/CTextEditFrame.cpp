/*
 * Paints the text while no window exists, and ends an edit by reporting first and closing
 * afterwards. m_editEnded prevents a second report, and m_closing turns away calls that arrive
 * while the window is being destroyed.
 */
#include "components/code/CTextEditFrame.h"

#include "platform/graphics/Graphics.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

LOGFONT CTextEditFrame::EditorFont(float zoom)
{
    LOGFONT font;
    // Adding 0.5 before the cut rounds to the nearest pixel: zoom 8 gives 16, zoom 8.3 gives 17.
    font.lfHeight = static_cast<int>(zoom * 2.0f + 0.5f);
    font.lfWeight = 400;
    font.lfFaceName = "Courier New";
    return font;
}

void CTextEditFrame::PaintText(graphics::Graphics& graphics, const RECT& rect, float zoom)
{
    if (IsCreated())
        return;
    const graphics::GraphicsState state = graphics.Save();
    DeviceContext dc(graphics);
    dc.SelectClipRect(rect);
    m_frameView.SetFont(EditorFont(zoom));
    m_frameView.AttachToBuffer();
    m_frameView.SetPaintRect(rect);
    m_frameView.PaintLines(dc, rect, true);
    m_frameView.SetPaintRect({});
    m_frameView.DetachFromBuffer();
    graphics.Restore(state);
}

void CTextEditFrame::EndEdit(int first, int second)
{
    if (!IsCreated() || m_closing)
        return;
    const std::string text = GetText();
    if (m_editEnded == 0) {
        m_editEnded = 1;
        ReportEnd(m_focusText, text, first, second);
    }
    Close();
}

void CTextEditFrame::CloseUnreported()
{
    if (!IsCreated() || m_closing)
        return;
    // Marking the edit as ended before closing suppresses the report.
    m_editEnded = 1;
    Close();
}

void CTextEditFrame::Close()
{
    // Checked again because EndEdit calls ReportEnd in between, which can run owner code.
    if (!IsCreated())
        return;
    m_closing = true;
    m_pressedBar = nullptr;
    if (GetWindowSystem()->GetCapture() == this)
        GetWindowSystem()->ReleaseCapture();
    DestroyWindow();
    m_closing = false;
}

} // namespace korvane
