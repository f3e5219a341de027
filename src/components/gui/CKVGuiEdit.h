#pragma once
// CKVGuiEdit: the in-place edit of the front-panel Edit Control. Each change of its text goes to the control; at
// its first end per window the control gets the text before editing, the final text and the two end flags.
#include "platform/window/CInPlaceEdit.h"

namespace korvane {

class CInstEditControl;

class CKVGuiEdit : public CInPlaceEdit {
public:
    // The control id of the edit in the window it opens in.
    static constexpr int kControlId = 4;

    explicit CKVGuiEdit(CInstEditControl* owner) : m_owner(owner) {}

    const char* GetRuntimeClassName() const override { return "CKVGuiEdit"; }

protected:
    void OnEditChanged(const std::string& text) override;
    void OnEditEnded(const std::string& before, const std::string& text, bool tabPressed,
                     bool clickedOutside) override;

private:
    CInstEditControl* m_owner;
};

} // namespace korvane
