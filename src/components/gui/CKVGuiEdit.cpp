/*
 * Forwards the edit's two notifications unchanged to the owning control, whose pointer is used
 * without a null test.
 */
#include "components/gui/CKVGuiEdit.h"

#include "components/gui/CInstEditControl.h"

namespace korvane {

void CKVGuiEdit::OnEditChanged(const std::string& text)
{
    m_owner->OnEditTextChanged(text);
}

void CKVGuiEdit::OnEditEnded(const std::string& before, const std::string& text, bool tabPressed,
                             bool clickedOutside)
{
    m_owner->OnEditFinished(before, text, tabPressed, clickedOutside);
}

} // namespace korvane
