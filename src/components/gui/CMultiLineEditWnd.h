#pragma once
// CMultiLineEditWnd: the Text component's in-place edit window, a frame around its text view (CKVMLRichEdit) laid
// over the component's box. The component holds two: one that becomes a window while the user edits, and a
// painter that never gets one and draws the text inside the box exactly as the editor will. The end of an edit
// goes to the component (CInstTextData::SendEditNotify) once per window.
#include "components/code/CKVMLRichEdit.h"
#include "components/code/CTextEditFrame.h"

#include <string>

namespace korvane {

class CMultiLineEditWnd : public CTextEditFrame {
public:
    // The control id of the window in the schematic window.
    static constexpr int kControlId = 2;

    explicit CMultiLineEditWnd(CInstTextData* owner);
    ~CMultiLineEditWnd() override;

    const char* GetRuntimeClassName() const override { return "CMultiLineEditWnd"; }

    // Puts the text into the view's buffer.
    void SetEditText(const std::string& text) { m_view.SetBufferText(text); }
    std::string GetText() const override { return m_view.GetText(); }
    CKVMLRichEdit& View() { return m_view; }

protected:
    // The zoom of the owner's parent module.
    float EditZoom() const override;
    void ReportEnd(const std::string& textBefore, const std::string& text, int first, int second) override;

private:
    CKVMLRichEdit m_view;
    CInstTextData* m_owner;
};

} // namespace korvane
