// What the schematic editor asks of the engine root: its window, the module it shows, and its host.
#include "engine/CSynth.h"

#include "engine/EditorEnvironment.h"
#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/SchematicWindow.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/CInstModule.h"

namespace korvane {

CWnd* CSynth::GetEditorWindow() const
{
    // Null while no editor window is set, so the result must be tested before use.
    return m_pEditorWnd ? &m_pEditorWnd->GetWnd() : nullptr;
}

bool CSynth::SetEditorPopupCallback(PopupCommandCallback callback, void* userData)
{
    if (!m_pEditorWnd)
        return false;
    // The callback goes straight to the window and is not kept here. After a false answer it has
    // to be set again once a window exists.
    m_pEditorWnd->SetPopupCallback(callback, userData);
    return true;
}

void CSynth::ClearEditorPopupCallback()
{
    if (m_pEditorWnd)
        m_pEditorWnd->ClearPopupCallback();
}

namespace {

// The module at input 0 of a module reference, or null.
CInstModule* ReferencedModule(CInstCustom* reference, int wave)
{
    InputConnector* input = reference ? reference->GetInputConnector(0) : nullptr;
    CInstCustom* seen = input ? input->R2L_GetInstCustom(wave) : nullptr;
    // A missing reference, connector or source ends in null; the cast relies on the IsModule test
    // before it.
    return seen && seen->IsModule() ? static_cast<CInstModule*>(seen) : nullptr;
}

} // namespace

void CSynth::ShowModule(CInstModule* module, SchematicWindow* window, float zoom, int originX, int originY)
{
    if (!module)
        return;
    // Entering a child of the shown module goes one level deeper. This has to be tested before
    // SwitchModule replaces m_pCurrentModule.
    if (module->GetParent() && module->GetParent() == m_pCurrentModule)
        m_navIndex += 1;
    // The root clears the properties owner as well, so the test after this one cannot turn the -1
    // back into 0.
    if (module == GetRootModule()) {
        m_pPropertiesOwner = nullptr;
        m_navIndex = -1;
    }
    // Returning to the module that holds the properties owner gives index 0, whatever the step
    // above added.
    if (m_pPropertiesOwner && module == m_pPropertiesOwner->GetParent())
        m_navIndex = 0;
    SwitchModule(module, window, zoom, originX, originY);
}

void CSynth::ShowModuleProperties(CInstModule* module, SchematicWindow* window, float zoom, int originX, int originY)
{
    if (!module)
        return;
    m_pPropertiesOwner = module;
    m_navIndex = 0;
    SwitchModule(module, window, zoom, originX, originY);
}

void CSynth::SwitchModule(CInstModule* module, SchematicWindow* window, float zoom, int originX, int originY)
{
    // The module being left is laid out, told and detached while it is still the current one; on
    // the first switch there is none.
    if (CInstModule* left = m_pCurrentModule) {
        left->LayoutConnectors();
        left->GetContainer()->NotifyViewLeave();
        left->GetContainer()->DetachFromWindow();
    }
    // Counts switches since the root, not the level in the tree: root, A, its child B, then A
    // again gives 0, 1, 2, 3.
    m_navigationDepth = module == GetRootModule() ? 0 : m_navigationDepth + 1;
    m_pCurrentModule = module;
    module->GetContainer()->AttachToWindow(window, zoom, static_cast<float>(originX), static_cast<float>(originY));
    module->GetContainer()->NotifyViewEnter();
}

void CSynth::ShowReferencedModule(CInstCustom* reference, SchematicWindow* window, float zoom, int originX,
                                  int originY)
{
    CInstModule* module = ReferencedModule(reference, NewUniqueId());
    if (!module)
        return;
    ShowModule(module, window, zoom, originX, originY);
    // These follow ShowModule because SwitchModule changes m_navigationDepth; set earlier, the
    // zero would be overwritten.
    m_pVarTarget = reference;
    m_varBase = 0;
    m_navigationDepth = 0;
}

void CSynth::SetModified(bool modified)
{
    if (m_pEnvironment)
        m_pEnvironment->SetModified(modified);
}

void CSynth::SetMonitorMode(bool monitor)
{
    if (m_pEnvironment)
        m_pEnvironment->SetMonitorMode(monitor);
}

} // namespace korvane
