// The in-place edit of the value components: its rectangle, the text it starts with, every change applied at once,
// and the notification at its end.
#include "components/data/CDataValueBase.h"

#include "components/data/CKVEdit.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/values/CValueEditNotify.h"
#include "registry/ComponentTypeRecord.h"

namespace korvane {

namespace {

// The String component whose edit covers the whole field: the others leave the last unit for their drag handle.
constexpr std::int16_t kStringTypeId = 88;

} // namespace

// Does nothing if an edit is already open or its window still exists. m_editOpen is set before the
// window is attempted and stays set if that fails, so NotifyValueEdit can still end such an edit,
// with a null sender.
void CDataValueBase::BeginValueEdit()
{
    const TypeRecordEditArea* area = EditArea();
    if (!area || m_editOpen || (m_editWnd && m_editWnd->IsCreated()))
        return;
    const float z = ParentZoom();
    float ox = 0.0f, oy = 0.0f;
    if (m_pParent)
        m_pParent->GetViewOrigin(ox, oy);
    const float g = GetTypeId() == kStringTypeId ? 0.0f : z;
    const float left = (m_x + area->x) * z - ox;
    const float top = (m_y + area->y) * z - oy;
    // The casts cut off the fraction, so the added 0.5 rounds and the remaining pixel is an inset.
    // With left = 20, a width of 5 and zoom 10, the edit spans 21 to 59, or to 69 for the String
    // type, where g is 0.
    m_editRect.left = static_cast<int>(left + 1.5f);
    m_editRect.top = static_cast<int>(top + 1.5f);
    m_editRect.right = static_cast<int>(left + m_editWidth * z + 0.5f - 1.0f - g);
    m_editRect.bottom = static_cast<int>(top + area->height * z + 0.5f - 1.0f);
    m_editOpen = true;
    m_busy = 1;
    bool throughReference = false;
    const CValueBase* entry = CurrentEntry(throughReference);
    // A missing entry starts the edit empty, while the block itself draws NULL for it.
    m_editStartText = throughReference ? (entry ? entry->GetValue() : std::string()) : m_valueText;
    OpenEditWindow();
    m_busy = 0;
}

void CDataValueBase::OpenEditWindow()
{
    CSynth* synth = GetSynth();
    CWnd* window = synth ? synth->GetEditorWindow() : nullptr;
    if (!window || !window->IsCreated())
        return;
    // The edit object is made once and kept; later edits call Create on the same object with the
    // new rectangle.
    if (!m_editWnd)
        m_editWnd = std::make_unique<CKVEdit>(this);
    if (!m_editWnd->Create(window, m_editRect, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CKVEdit::kControlId))
        return;
    m_editWnd->SetWindowText(m_editStartText);
    m_editWnd->SetFocus();
    // Selects the whole text, so it has to follow SetWindowText; the first typed character then
    // replaces the old value.
    m_editWnd->SetSel(0, -1);
}

// Stores the text where the value lives, in the referenced entry or in m_valueText, before
// applying it, so ApplyValueText finds the new state.
void CDataValueBase::OnEditTextChanged(const std::string& text)
{
    bool throughReference = false;
    CValueBase* entry = CurrentEntry(throughReference);
    if (throughReference) {
        // A missing entry keeps nothing; the push below still goes out with the unchanged value text.
        if (entry)
            entry->SetValue(text);
    } else {
        m_valueText = text;
    }
    ApplyValueText();
    RedrawEditor();
}

void CDataValueBase::NotifyValueEdit(const std::string& oldText, const std::string& newText, bool byTab,
                                     bool byClick)
{
    if (!m_editOpen)
        return;
    // Cleared before sending, so a nested call made while the message is handled returns at the
    // test above and one edit gives one notification.
    m_editOpen = false;
    CKVEdit* sender = m_editWnd && m_editWnd->IsCreated() ? m_editWnd.get() : nullptr;
    SendEditNotify(sender, oldText, newText, byTab, byClick);
}

void CDataValueBase::SendEditNotify(CWnd* sender, const std::string& oldText, const std::string& newText, bool byTab,
                                    bool byClick)
{
    CSynth* synth = GetSynth();
    CWnd* window = synth ? synth->GetEditorWindow() : nullptr;
    if (!window)
        return;
    // The record lives on this stack frame and travels as a pointer, so a receiver must copy what
    // it wants to keep beyond the call.
    CValueEditNotify record;
    record.hdr.hwndFrom = sender;
    record.hdr.idFrom = VALUE_EDIT_NOTIFY_ID;
    record.hdr.code = EDIT_NOTIFY_CODE;
    record.component = this;
    record.oldText = oldText;
    record.newText = newText;
    record.next = byTab ? 1 : 0;
    record.click = byClick ? 1 : 0;
    m_busy = 1;
    SendWindowMessage(window, WM_NOTIFY, VALUE_EDIT_NOTIFY_ID, reinterpret_cast<std::intptr_t>(&record));
    m_busy = 0;
}

} // namespace korvane
