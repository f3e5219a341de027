/*
 * Lets a label edit end once per window: m_ended is set before the base call, so a nested end
 * returns early, and OnCreate clears it.
 */
#include "editor/CLabelEdit.h"

namespace korvane {

int CLabelEdit::OnCreate()
{
    if (CInPlaceEdit::OnCreate() == -1)
        return -1;
    m_ended = 0;
    return 0;
}

void CLabelEdit::EndEdit(bool tabPressed, bool clickedOutside)
{
    if (!IsCreated())
        return;
    const std::string text = GetWindowText();
    if (m_ended)
        return;
    m_ended = 1;
    CInPlaceEdit::EndEdit(tabPressed, clickedOutside);
    if (m_done)
        m_done(text, tabPressed, clickedOutside);
}

} // namespace korvane
