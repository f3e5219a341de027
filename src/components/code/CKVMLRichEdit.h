#pragma once
// CKVMLRichEdit: the plain (uncoloured) editable view of the Text component's text, in the Text component's edit
// window. Every change goes to the component (CInstTextData::OnEditChange). Tab ends the edit with the Tab flag;
// Escape ends it keeping the typed text; Return inserts a line break.
#include "components/code/CBufferedEditView.h"

namespace korvane {

class CInstTextData;

class CKVMLRichEdit : public CBufferedEditView {
public:
    explicit CKVMLRichEdit(CInstTextData* owner) : m_owner(owner) {}

    const char* GetRuntimeClassName() const override { return "CKVMLRichEdit"; }

    bool PreTranslateMessage(MSG& message) override;

protected:
    void OnOwnerTextChanged() override;

private:
    CInstTextData* m_owner;
};

} // namespace korvane
