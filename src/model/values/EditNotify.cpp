#include "model/values/EditNotify.h"

#include "engine/CSynth.h"

namespace korvane {

void SendEditNotify(CSynth* synth, CValueEditNotify& record)
{
    CWnd* window = synth ? synth->GetEditorWindow() : nullptr;
    if (!window)
        return;
    record.hdr.code = EDIT_NOTIFY_CODE;
    SendWindowMessage(window, WM_NOTIFY, record.hdr.idFrom,
                      reinterpret_cast<std::intptr_t>(&record));
}

} // namespace korvane
