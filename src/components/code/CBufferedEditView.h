#pragma once
// CBufferedEditView: an editable text view that owns its buffer (DOS line ends) and tells its owner about every
// change (typing, cut, copy, paste, undo, redo). Placed in a text edit frame, it ends the frame's edit when the
// focus leaves it, and the wheel scrolls it by three lines.
#include "components/code/CCrystalEditView.h"

#include <string>

namespace korvane {

class CBufferedEditView : public CCrystalEditView {
public:
    CBufferedEditView();
    ~CBufferedEditView() override;

    CCrystalTextBuffer* LocateTextBuffer() override { return &m_buffer; }
    CCrystalTextBuffer& Buffer() { return m_buffer; }
    // The whole text of the own buffer, lines joined by "\r\n".
    std::string GetText() const { return m_buffer.GetWholeText(); }
    // Replaces the whole text of the own buffer.
    void SetBufferText(const std::string& text) { m_buffer.SetText(nullptr, text); }

    void OnTextEdited(int action, const std::string& text) override;
    bool ExecuteCommand(int id) override;
    // Scrolls by three lines, up for a positive delta, within the lines.
    void ScrollByWheel(int delta);

protected:
    // The owner's change handler.
    virtual void OnOwnerTextChanged() = 0;
    void OnKillFocus(CWnd* newWindow) override;
    bool OnMouseWheel(std::uint32_t flags, int delta, POINT screenPoint) override;

private:
    CCrystalTextBuffer m_buffer;
};

} // namespace korvane
