// What the schematic editor asks of the engine root: its window, and entering a module through a reference.
#include "engine/CSynth.h"

#include "editor/CSchematicWnd.h"
#include "model/CInstCustom.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/CInstModule.h"

namespace korvane {

CWnd* CSynth::GetEditorWindow() const
{
    return m_pEditorWnd;
}

bool CSynth::SetEditorPopupCallback(PopupCommandCallback callback, void* userData)
{
    if (!m_pEditorWnd)
        return false;
    m_pEditorWnd->SetPopupCallback(callback, userData);
    return true;
}

void CSynth::ClearEditorPopupCallback()
{
    if (m_pEditorWnd)
        m_pEditorWnd->ClearPopupCallback();
}

void CSynth::EnterModule(CInstCustom* reference)
{
    InputConnector* input = reference ? reference->GetInputConnector(0) : nullptr;
    CInstCustom* seen = input ? input->R2L_GetInstCustom(NewUniqueId()) : nullptr;
    if (!seen || !seen->IsModule())
        return;
    m_pCurrentModule = static_cast<CInstModule*>(seen);
    m_pVarTarget = reference;
    m_varBase = 0;
}

} // namespace korvane
