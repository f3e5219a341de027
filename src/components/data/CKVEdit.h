#pragma once
// CKVEdit: the in-place edit of a value component (CDataValueBase). Every change of its text goes to the owner at
// once (OnEditTextChanged); at its first end it hands the owner the text it started with and the final text with
// the two end flags (NotifyValueEdit), then closes its window. The component keeps the object and creates its
// window again at the next edit.
#include "platform/window/CInPlaceEdit.h"

namespace korvane {

class CDataValueBase;

class CKVEdit : public CInPlaceEdit {
public:
    // The control id the edit has in the schematic window.
    static constexpr int kControlId = 1;

    explicit CKVEdit(CDataValueBase* owner) : m_owner(owner) {}

    const char* GetRuntimeClassName() const override { return "CKVEdit"; }

protected:
    void OnEditChanged(const std::string& text) override;
    void OnEditEnded(const std::string& before, const std::string& text, bool tabPressed,
                     bool clickedOutside) override;

private:
    CDataValueBase* m_owner;
};

} // namespace korvane
