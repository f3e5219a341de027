#pragma once
// CCrystalEditView: the text view with editing: typed characters, line breaks with automatic indentation, delete
// and backspace, tab and untab, overwrite mode, undo and redo, cut and paste. Every edit is a recorded change of the
// buffer; a run of typed characters other than blanks is one undo step.
#include "components/code/CCrystalTextView.h"

namespace korvane {

constexpr int ID_EDIT_DELETE = 37000;
constexpr int ID_EDIT_DELETE_BACK = 37001;
constexpr int ID_EDIT_TAB = 37003;
constexpr int ID_EDIT_UNTAB = 37004;
constexpr int ID_EDIT_SWITCH_OVRMODE = 37005;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;

class CCrystalEditView : public CCrystalTextView, public DropTarget {
public:
    ~CCrystalEditView() override;

    const char* GetRuntimeClassName() const override { return "CCrystalEditView"; }

    // A buffer is attached and not read-only.
    virtual bool QueryEditable();
    bool ExecuteCommand(int id) override;
    bool IsCommandEnabled(int id) override;
    // A typed character (Enter is 13); ignored while a mouse selection is under way.
    void OnChar(std::uint32_t codePoint, std::uint32_t repeat = 1, std::uint32_t flags = 0) override;
    // Automatic indentation after a typed line break.
    void OnTextEdited(int action, const std::string& text) override;

    bool GetOverwriteMode() const { return m_overwrite; }
    void SetOverwriteMode(bool overwrite) { m_overwrite = overwrite; }
    bool GetAutoIndent() const { return m_autoIndent; }
    void SetAutoIndent(bool autoIndent) { m_autoIndent = autoIndent; }
    void SetDisableBSAtSOL(bool disable) { m_disableBSAtSOL = disable; }

    // ---- Dropping text (DropTarget) ----
    // Text is taken while the view may be edited: copied with Ctrl, else moved. The drop position shows as the
    // caret; near an edge the view scrolls.
    std::uint32_t OnDragEnter(CWnd& window, const std::string& text, std::uint32_t keyState, POINT point) override;
    std::uint32_t OnDragOver(CWnd& window, std::uint32_t keyState, POINT point) override;
    void OnDragLeave(CWnd& window) override;
    bool OnDrop(CWnd& window, const std::string& text, std::uint32_t effect, POINT point) override;
    // The text position where a drop would go, while text is dragged over the view.
    bool IsDropPosShown() const { return m_dropPosShown; }
    CPoint GetDropPos() const { return m_dropPos; }

protected:
    // Deletes the selection (when there is one) and puts the cursor at its start.
    bool DeleteCurrentSelection(int action);
    // Inserts at the cursor and moves the cursor, anchor and selection to the end of the text.
    void InsertAtCursor(const std::string& text, int action);
    void Tab();
    void Untab();
    void Undo();
    void Redo();
    // The window registers its drop target when created and revokes it when destroyed.
    int OnCreate() override;
    void OnDestroy() override;
    std::uint32_t GetDragEffects() override { return DROPEFFECT_COPY | DROPEFFECT_MOVE; }
    // A move deletes the dragged text at its old place.
    void OnDragSourceEnded(std::uint32_t effect) override;
    // While text is dragged over the view the caret shows where it would go.
    bool GetCaretTextPos(CPoint& pos) override;

    bool m_overwrite = false;
    bool m_autoIndent = true;
    bool m_disableBSAtSOL = false;
    bool m_dropPosShown = false;
    CPoint m_dropPos;
};

} // namespace korvane
