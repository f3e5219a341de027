/*
 * Passes changes of the window's text to the owner, except those made while SetTextUnreported has
 * m_settingText raised.
 */
#include "components/data/CWndEditML.h"

#include "components/data/CInstEditML.h"

namespace korvane {

void CWndEditML::SetTextUnreported(const std::string& text)
{
    m_settingText = true;
    SetWindowText(text);
    m_settingText = false;
}

void CWndEditML::OnTextChanged()
{
    if (m_owner && !m_settingText)
        m_owner->OnTextChanged(GetWindowText());
}

} // namespace korvane
