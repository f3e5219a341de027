/*
 * Hands the record of a finished edit to the engine's schematic window; the sender must have set
 * idFrom, as only the code is filled in.
 */
#include "model/values/EditNotify.h"

#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"

namespace korvane {

void SendEditNotify(CSynth* synth, CValueEditNotify& record)
{
    if (!synth || !synth->m_pEditorWnd)
        return;
    record.hdr.code = EDIT_NOTIFY_CODE;
    SendWindowMessage(synth->m_pEditorWnd, WM_NOTIFY, record.hdr.idFrom,
                      reinterpret_cast<std::intptr_t>(&record));
}

} // namespace korvane
