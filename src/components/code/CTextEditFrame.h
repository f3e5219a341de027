#pragma once
// CTextEditFrame: the frame window around a text-editor view that fills it, as the code components and the Text
// component use it. An instance either becomes a child window over its component's box while the user edits, or
// never gets a window and only paints the text onto the schematic in the editor font. While editing, the frame holds
// the mouse capture and passes the mouse to the view (or to the view's scroll bar under a press), so that a click
// anywhere else ends the edit; the edit also ends when the focus leaves the frame and its view. The end is reported
// once per window (text at focus time, current text and two values), then the window goes away.
#include "components/code/CCrystalEditView.h"
#include "platform/window/CWnd.h"

#include <cstdint>
#include <string>

namespace korvane {

namespace graphics {
class Graphics;
}

class CTextEditFrame : public CWnd {
public:
    explicit CTextEditFrame(CCrystalEditView& view) : m_frameView(view) {}

    // Ends an edit: reports it once (text at focus time, current text and the two values), then destroys the
    // window. Nothing when the window does not exist.
    virtual void EndEdit(int first, int second);
    // Destroys the window without reporting (the owner is going away).
    void CloseUnreported();
    // Draws the text into the rectangle of the schematic (with the graphics' transform), in the editor font of the
    // zoom; nothing while the window exists (it covers the rectangle).
    void PaintText(graphics::Graphics& graphics, const RECT& rect, float zoom);

    // The whole text of the view.
    virtual std::string GetText() const = 0;
    const std::string& GetFocusText() const { return m_focusText; }
    bool IsEditEnded() const { return m_editEnded != 0; }

    // The logical font of the text at a zoom: height trunc(zoom * 2 + 0.5) pixels, normal weight, "Courier New".
    static LOGFONT EditorFont(float zoom);

protected:
    // The zoom the window's font is made for.
    virtual float EditZoom() const = 0;
    // The end, once per window.
    virtual void ReportEnd(const std::string& textBefore, const std::string& text, int first, int second) = 0;

    // ---- Window (CTextEditFrameWindow.cpp) ----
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

    CCrystalEditView& m_frameView;
    std::string m_focusText;
    std::uint8_t m_editEnded = 0;
    // Set while EndEdit destroys the window: the view's loss of focus then ends nothing more.
    bool m_closing = false;
    // The view's scroll bar that took the last press, until the release.
    CWnd* m_pressedBar = nullptr;
};

} // namespace korvane
