#pragma once
// CLabelEdit: the in-place editor in which the user types a component's name in the schematic window. The window
// creates it over the caption box as its child (control id 2) and receives the result: the text, and whether Tab
// or a click outside ended the edit, once per window and only after the window is gone, so that a Tab can start
// the next caption edit on the same object at once.
#include "platform/window/CInPlaceEdit.h"

#include <functional>
#include <string>

namespace korvane {

// The control id of the name editor in the schematic window.
constexpr int kLabelEditId = 2;

class CLabelEdit : public CInPlaceEdit {
public:
    using DoneHandler = std::function<void(const std::string& text, bool tabPressed, bool clickedOutside)>;

    const char* GetRuntimeClassName() const override { return "CLabelEdit"; }

    // Where the end of each edit goes (the schematic window's OnLabelEditDone).
    void SetDoneHandler(DoneHandler handler) { m_done = std::move(handler); }
    // Reads the text, ends the in-place edit (its notification, its window) and then hands the result on; a
    // second end of the same window does nothing.
    void EndEdit(bool tabPressed, bool clickedOutside) override;

protected:
    int OnCreate() override;

private:
    DoneHandler m_done;
    std::uint8_t m_ended = 0;
};

} // namespace korvane
