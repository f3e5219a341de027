/*
 * Filters key messages before the base view sees them, so Tab and Escape end the edit instead of
 * typing, and forwards text changes to the owner when there is one.
 */
#include "components/code/CKVMLRichEdit.h"

#include "components/code/CTextEditFrame.h"
#include "components/gui/CInstTextData.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

bool CKVMLRichEdit::PreTranslateMessage(MSG& message)
{
    const bool ending = message.wParam == VK_TAB || message.wParam == VK_ESCAPE;
    if (message.message == WM_KEYDOWN && ending) {
        if (auto* frame = dynamic_cast<CTextEditFrame*>(GetParent()))
            frame->EndEdit(message.wParam == VK_TAB ? 1 : 0, 0);
        return true;
    }
    // The key press has a character message of its own; swallowing it here keeps a tab or escape
    // character out of the text.
    if (message.message == WM_CHAR && (message.wParam == '\t' || message.wParam == 0x1B)) {
        if (WindowSystem* system = WindowSystem::Current(); system && system->GetCapture())
            system->ReleaseCapture();
        return true;
    }
    return CBufferedEditView::PreTranslateMessage(message);
}

void CKVMLRichEdit::OnOwnerTextChanged()
{
    if (m_owner)
        m_owner->OnEditChange();
}

} // namespace korvane
