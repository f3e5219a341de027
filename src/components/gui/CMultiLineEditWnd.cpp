/*
 * Links the text view to its owning component, supplying the zoom for editing and passing on the
 * finished edit.
 */
#include "components/gui/CMultiLineEditWnd.h"

#include "components/gui/CInstTextData.h"
#include "model/modules/CInstModule.h"

namespace korvane {

CMultiLineEditWnd::CMultiLineEditWnd(CInstTextData* owner) : CTextEditFrame(m_view), m_view(owner), m_owner(owner) {}

CMultiLineEditWnd::~CMultiLineEditWnd()
{
    // Must run here, while m_view still exists; the base destructor runs after it is gone.
    CloseUnreported();
}

float CMultiLineEditWnd::EditZoom() const
{
    CInstModule* parent = m_owner ? m_owner->GetParent() : nullptr;
    return parent ? parent->GetZoom() : 8.0f;
}

void CMultiLineEditWnd::ReportEnd(const std::string& textBefore, const std::string& text, int first, int second)
{
    if (m_owner)
        m_owner->SendEditNotify(textBefore, text, first != 0, second != 0);
}

} // namespace korvane
