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

protected:
    // ---- Window (CCodeEditWndWindow.cpp) ----
    int OnCreate() override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnLButtonDblClk(std::uint32_t flags, POINT point) override;
    void OnMouseMove(std::uint32_t flags, POINT point) override;
    bool OnMouseWheel(std::uint32_t flags, int delta, POINT screenPoint) override;

private:
    // Unless the edit ended: the message to the view (or to the view's scroll bar under a press, which then takes
    // the moves and the release), then the capture again.
    void PassToView(std::uint32_t message, std::uint32_t flags, POINT point);
    // Releases the capture and destroys the window.
    void Close();

    CKVRichEdit m_view;
    CInstCode* m_owner;
    std::string m_focusText;
    std::uint8_t m_colouring = 1;
    std::uint8_t m_editEnded = 0;
    // Set while EndEdit destroys the window: the view's loss of focus then ends nothing more.
    bool m_closing = false;
    // The view's scroll bar that took the last press, until the release.
    CWnd* m_pressedBar = nullptr;
};

} // namespace korvane
