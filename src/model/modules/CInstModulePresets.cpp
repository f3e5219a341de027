// The module's side of presets: its Preset Manager and the plug-in calls forwarded to it.
#include "model/CPresetManagerBase.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"

namespace korvane {

namespace {

CPresetManagerBase* AsManager(CInstCustom* component)
{
    // A null component and one that is not a preset manager both give null. The forwarding methods
    // below depend on that for their fallback results.
    return dynamic_cast<CPresetManagerBase*>(component);
}

} // namespace

void CInstModule::ClearPresetManager(CInstCustom* manager)
{
    // Only the registered manager is cleared, so a call with another component leaves the current
    // one in place.
    if (m_pPresetManager == manager)
        m_pPresetManager = nullptr;
}

void CInstModule::PreparePresetManager()
{
    // The search result replaces the old pointer even when nothing is found, and parameters are
    // collected only from a real manager.
    m_pPresetManager = FindPresetManager();
    if (CPresetManagerBase* manager = AsManager(m_pPresetManager))
        manager->CollectParameters();
}

CInstCustom* CInstModule::FindParentPresetManager(CInstModule* module)
{
    // The search starts at the given module itself and climbs through its parents. A level counts
    // only if its manager reaches m_pToChildPresets, and that component is returned, not the
    // manager.
    for (; module; module = module->GetParent()) {
        CPresetManagerBase* manager = AsManager(module->m_pPresetManager);
        if (manager && module->m_pToChildPresets && manager->ReachesComponent(module->m_pToChildPresets))
            return module->m_pToChildPresets;
    }
    return nullptr;
}

int CInstModule::GetParameterCount()
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    // Without a manager the module reports no parameters. The calls below answer in the same
    // neutral way, with 0, false or an empty string, and setters do nothing.
    return manager ? manager->GetParameterCount() : 0;
}

float CInstModule::GetParameter(int index)
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    return manager ? manager->GetParameter(index) : 0.0f;
}

void CInstModule::SetParameter(int index, float value)
{
    if (CPresetManagerBase* manager = AsManager(m_pPresetManager))
        manager->SetParameter(index, value);
}

bool CInstModule::CanBeAutomated(int index)
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    // The index is passed on unchecked here, as in the other parameter calls.
    return manager && manager->CanBeAutomated(index);
}

std::string CInstModule::GetParameterName(int index)
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    return manager ? manager->GetParameterName(index) : std::string();
}

std::string CInstModule::GetParameterDisplay(int index)
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    return manager ? manager->GetParameterDisplay(index) : std::string();
}

std::string CInstModule::GetParameterLabel(int index)
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    return manager ? manager->GetParameterLabel(index) : std::string();
}

void CInstModule::SetProgram(int index, bool notify)
{
    if (CPresetManagerBase* manager = AsManager(m_pPresetManager))
        manager->SetCurrentProgram(index, notify);
}

void CInstModule::SetProgramName(const std::string& name)
{
    if (CPresetManagerBase* manager = AsManager(m_pPresetManager))
        manager->SetProgramName(name);
}

std::string CInstModule::GetCurrentProgramName()
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    return manager ? manager->GetCurrentProgramName() : std::string();
}

bool CInstModule::GetProgramName(int /*category*/, int index, std::string& text)
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    // The category is ignored. Without a manager the result is false and text keeps its previous
    // content.
    return manager && manager->GetProgramNameIndexed(index, text);
}

int CInstModule::GetChunk(bool isPreset, void** data)
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    // Without a manager the result is 0 and *data is not written, so the caller must look at the
    // result before using the pointer.
    return manager ? manager->GetChunk(isPreset, data) : 0;
}

int CInstModule::SetChunk(const void* data, int byteCount, bool isPreset)
{
    CPresetManagerBase* manager = AsManager(m_pPresetManager);
    // A result of 0 also arises when there is no manager, in which case the data was not looked
    // at.
    return manager ? manager->SetChunk(data, byteCount, isPreset) : 0;
}

} // namespace korvane
