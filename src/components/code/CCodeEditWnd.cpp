/*
 * Joins the text view to its frame and passes the end of an edit to the owning component, if any.
 */
#include "components/code/CCodeEditWnd.h"

#include "components/code/CInstCode.h"

namespace korvane {

// The base is constructed before m_view, so its constructor must not use the view yet.
CCodeEditWnd::CCodeEditWnd(CInstCode* owner) : CTextEditFrame(m_view), m_view(owner), m_owner(owner) {}

CCodeEditWnd::~CCodeEditWnd()
{
    // Done here because m_view is gone by the time the base destructor runs.
    CloseUnreported();
}

void CCodeEditWnd::SetText(const std::string& text)
{
    m_view.SetBufferText(text);
    m_view.UpdateColours();
}

void CCodeEditWnd::RefreshColours()
{
    if (m_colouring == 1)
        m_view.UpdateColours();
}

float CCodeEditWnd::EditZoom() const
{
    return m_owner ? m_owner->GetEditZoom() : 8.0f;
}

void CCodeEditWnd::ReportEnd(const std::string& textBefore, const std::string& text, int first, int second)
{
    if (m_owner)
        m_owner->OnEditDone(textBefore, text, first, second);
}

} // namespace korvane
