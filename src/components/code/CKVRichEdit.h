#pragma once
// CKVRichEdit: the editable view of a code component's text. It owns its buffer (DOS line ends), draws every line
// in the colour runs that the owner's language colouring gives the lower-cased text, and tells the owner about
// every change (typing, cut, copy, paste, undo, redo) so that it recompiles.
#include "assembler/language/SyntaxColouring.h"
#include "components/code/CBufferedEditView.h"

#include <vector>

namespace korvane {

class CInstCode;

// Characters first to last (inclusive, counted in the line) in one text colour.
struct ColourRun {
    int first = 0;
    int last = 0;
    COLORREF colour = 0;
    friend bool operator==(const ColourRun&, const ColourRun&) = default;
};

using LineRuns = std::vector<std::vector<ColourRun>>;

class CKVRichEdit : public CBufferedEditView {
public:
    explicit CKVRichEdit(CInstCode* owner) : m_owner(owner) {}

    const char* GetRuntimeClassName() const override { return "CKVRichEdit"; }

    // Re-colours the whole text by the owner's kind.
    void UpdateColours();
    const LineRuns& GetLineRuns() const { return m_lineRuns; }
    // The runs of every line of a text that the spans colour; empty when there are no spans. A text that ends with
    // a line break has no entry for its final empty line.
    static LineRuns BuildLineRuns(const std::string& text, const CColourSpanList& spans);

    void DrawLineText(DeviceContext& dc, POINT& origin, const RECT& clip, int line) override;

protected:
    // The owner recompiles.
    void OnOwnerTextChanged() override;

private:
    CInstCode* m_owner;
    LineRuns m_lineRuns;
};

} // namespace korvane
