/*
 * Hands edits, commands and focus loss to the base view first, then tells the owner or the frame.
 */
#include "components/code/CBufferedEditView.h"

#include "components/code/CTextEditFrame.h"

#include <algorithm>

namespace korvane {

CBufferedEditView::CBufferedEditView()
{
    m_buffer.InitNew(CRLF_STYLE_DOS);
}

CBufferedEditView::~CBufferedEditView()
{
    // m_buffer is destroyed before the base class destructor runs, so the view lets go of it here.
    DetachFromBuffer();
}

void CBufferedEditView::OnTextEdited(int action, const std::string& text)
{
    CCrystalEditView::OnTextEdited(action, text);
    OnOwnerTextChanged();
}

bool CBufferedEditView::ExecuteCommand(int id)
{
    const bool handled = CCrystalEditView::ExecuteCommand(id);
    // The id alone decides, so the owner is told even when handled is false.
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
        OnOwnerTextChanged();
        break;
    default:
        break;
    }
    return handled;
}

void CBufferedEditView::OnKillFocus(CWnd* newWindow)
{
    CCrystalEditView::OnKillFocus(newWindow);
    if (auto* frame = dynamic_cast<CTextEditFrame*>(GetParent()))
        frame->EndEdit(0, 0);
}

bool CBufferedEditView::OnMouseWheel(std::uint32_t, int delta, POINT)
{
    ScrollByWheel(delta);
    return true;
}

void CBufferedEditView::ScrollByWheel(int delta)
{
    const int line = std::clamp(GetTopLine() + (delta > 0 ? -3 : 3), 0, std::max(0, GetLineCount() - 1));
    ScrollToLine(line);
}

} // namespace korvane
