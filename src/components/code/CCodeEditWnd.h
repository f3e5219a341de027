#pragma once
// CCodeEditWnd: a code component's text window. The component holds two: one that becomes a real child window over
// its edit area while the user edits, and one that never gets a window and only paints the coloured text onto the
// schematic. Either holds its view (CKVRichEdit), which owns the text.
#include "components/code/CKVRichEdit.h"
#include "platform/window/CWnd.h"

#include <cstdint>
#include <string>

namespace korvane {

namespace graphics {
class Graphics;
}

class CCodeEditWnd : public CWnd {
public:
    explicit CCodeEditWnd(CInstCode* owner);
    ~CCodeEditWnd() override;

    const char* GetRuntimeClassName() const override { return "CCodeEditWnd"; }

    // Replaces the whole text and re-colours it.
    void SetText(const std::string& text);
    std::string GetText() const { return m_view.GetText(); }
    void RefreshColours();
    // Draws the text into the device rectangle of the schematic (with the graphics' transform), in the font of the
    // zoom; nothing while the window exists (it covers the rectangle).
    void DrawText(graphics::Graphics& graphics, int left, int top, int right, int bottom, float zoom);
    // Ends an edit: reports it to the owner once (text at focus time, current text and the two values), then
    // destroys the window. Nothing when the window does not exist.
    virtual void EndEdit(int first, int second);
    // Destroys the window without reporting (the owner is going away).
    void CloseUnreported();

    CKVRichEdit& View() { return m_view; }
    const std::string& GetFocusText() const { return m_focusText; }
    bool IsEditEnded() const { return m_editEnded != 0; }

    // The logical font of the code text at a zoom: cell height zoom * 2 + 0.5, normal weight, "Courier New".
    static LOGFONT CodeFont(float zoom);

private:
    CKVRichEdit m_view;
    CInstCode* m_owner;
    std::string m_focusText;
    std::uint8_t m_colouring = 1;
    std::uint8_t m_editEnded = 0;
};

} // namespace korvane
