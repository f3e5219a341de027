/*
 * Forwards notifications, status texts and change records from an engine to its schematic window,
 * and tolerates a null engine or window. The two record functions report whether the call was
 * forwarded, not what the window made of it.
 */
#include "engine/EditorWindow.h"

#include "engine/CSynth.h"
#include "model/SchematicWindow.h"

namespace korvane {

CWnd* GetEditorWindow(const CSynth* synth)
{
    return synth ? synth->GetEditorWindow() : nullptr;
}

void SendEditNotify(CSynth* synth, CValueEditNotify& record)
{
    CWnd* window = GetEditorWindow(synth);
    if (!window)
        return;
    record.hdr.code = EDIT_NOTIFY_CODE;
    // The message carries the address of the caller's own record, so whatever the receiver writes
    // there is visible to the caller once the send returns.
    SendWindowMessage(window, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<std::intptr_t>(&record));
}

void ShowEditorStatus(CSynth* synth, const std::string& text)
{
    if (synth && synth->m_pEditorWnd)
        synth->m_pEditorWnd->SetStatusText(text);
}

bool RecordComponentText(CSynth* synth, CInstCustom* component, const std::string& oldText,
                         const std::string& newText, std::uint8_t flag)
{
    if (!synth || !synth->m_pEditorWnd)
        return false;
    synth->m_pEditorWnd->RecordComponentText(component, oldText, newText, flag);
    return true;
}

bool RecordComponentState(CSynth* synth, CInstCustom* component, std::uint32_t oldValue, std::uint32_t newValue,
                          std::uint8_t flag)
{
    if (!synth || !synth->m_pEditorWnd)
        return false;
    synth->m_pEditorWnd->RecordComponentState(component, oldValue, newValue, flag);
    return true;
}

} // namespace korvane
