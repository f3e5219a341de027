#include "engine/EditorWindow.h"

#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"

namespace korvane {

CWnd* GetEditorWindow(const CSynth* synth)
{
    return synth ? synth->m_pEditorWnd : nullptr;
}

void SendEditNotify(CSynth* synth, CValueEditNotify& record)
{
    CWnd* window = GetEditorWindow(synth);
    if (!window)
        return;
    record.hdr.code = EDIT_NOTIFY_CODE;
    SendWindowMessage(window, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<std::intptr_t>(&record));
}

} // namespace korvane
