#pragma once
// A text or edit view as a window for tests, on a buffer of its own, found through the lookup when its window is
// made.
#include "components/code/CCrystalEditView.h"

#include <string>

namespace korvane::test {

template <typename View>
class OwnBufferView : public View {
public:
    explicit OwnBufferView(const std::string& text) { m_buffer.SetText(nullptr, text); }
    ~OwnBufferView() override { this->DetachFromBuffer(); }
    CCrystalTextBuffer* LocateTextBuffer() override { return &m_buffer; }
    std::string Text() const { return m_buffer.GetWholeText(); }
    // The client point in the middle of a text position's character cell.
    POINT PointOf(CPoint pos)
    {
        return {this->GetMarginWidth() + pos.x * this->GetCharWidth() + 1,
                (pos.y - this->GetTopLine()) * this->GetLineHeight() + this->GetLineHeight() / 2};
    }

    CCrystalTextBuffer m_buffer;
};

} // namespace korvane::test
