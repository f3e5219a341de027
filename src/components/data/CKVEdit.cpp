/*
 * Forwards the edit's text changes and its end to the owning component, which must outlive it:
 * only a plain pointer is kept.
 */
#include "components/data/CKVEdit.h"

#include "components/data/CDataValueBase.h"

namespace korvane {

void CKVEdit::OnEditChanged(const std::string& text)
{
    m_owner->OnEditTextChanged(text);
}

void CKVEdit::OnEditEnded(const std::string& before, const std::string& text, bool tabPressed, bool clickedOutside)
{
    m_owner->NotifyValueEdit(before, text, tabPressed, clickedOutside);
}

} // namespace korvane
