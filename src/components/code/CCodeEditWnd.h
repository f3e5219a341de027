#pragma once
// CCodeEditWnd: a code component's text window. The component holds two: one that becomes a real child window over
// its edit area while the user edits, and one that never gets a window and only paints the coloured text onto the
// schematic. Either holds its view (CKVRichEdit), which owns the text.
#include "components/code/CKVRichEdit.h"
#include "components/code/CTextEditFrame.h"

#include <string>

namespace korvane {

class CCodeEditWnd : public CTextEditFrame {
public:
    explicit CCodeEditWnd(CInstCode* owner);
    ~CCodeEditWnd() override;

    const char* GetRuntimeClassName() const override { return "CCodeEditWnd"; }

    // Replaces the whole text and re-colours it.
    void SetText(const std::string& text);
    std::string GetText() const override { return m_view.GetText(); }
    void RefreshColours();

    CKVRichEdit& View() { return m_view; }

protected:
    float EditZoom() const override;
    void ReportEnd(const std::string& textBefore, const std::string& text, int first, int second) override;

private:
    CKVRichEdit m_view;
    CInstCode* m_owner;
    std::uint8_t m_colouring = 1;
};

} // namespace korvane
