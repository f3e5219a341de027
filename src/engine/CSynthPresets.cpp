// The engine's part in program changes: its preset flags and counters, and the refresh of the Preset Managers.
#include "engine/CSynth.h"
#include "model/CPresetManagerBase.h"
#include "model/SchematicContainer.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "runtime/EngineLock.h"

#include <vector>

namespace korvane {

namespace {
constexpr int kTimingInfoType = 179;
} // namespace

// Walks the module depth first in container order and appends to the list without clearing it, so
// the caller supplies an empty one for a fresh result.
void CollectTimingInfo(CInstModule* module, std::vector<CInstCustom*>& list)
{
    SchematicContainer& container = *module->GetContainer();
    for (int i = 0; i < container.GetComponentCount(); ++i) {
        CInstCustom* component = container.GetComponent(i);
        if (component->IsModule())
            CollectTimingInfo(static_cast<CInstModule*>(component), list);
        else if (component->GetTypeId() == kTimingInfoType)
            list.push_back(component);
    }
}

// Needs a matching EndPresetChange with the same `quiet`, or m_quietProgramChanges does not return
// to its earlier value.
void CSynth::BeginPresetChange(bool quiet)
{
    {
        // The three flags change under one lock, so a thread reading them under it sees them all
        // set or all cleared.
        CEngineLock lock;
        ++m_presetNesting;
        m_loading = true;
        m_noRefresh = true;
        m_presetChanging = true;
    }
    if (quiet)
        ++m_quietProgramChanges;
}

void CSynth::EndPresetChange(bool quiet)
{
    {
        CEngineLock lock;
        m_loading = false;
        m_noRefresh = false;
        m_presetChanging = false;
        --m_presetNesting;
    }
    if (quiet)
        --m_quietProgramChanges;
}

void CSynth::RefreshPresetManagers()
{
    ++m_presetNesting;
    // The loop runs over a copy, so a manager may join or leave the registry during its refresh.
    for (CInstCustom* component : std::vector<CInstCustom*>(m_presetManagers.begin(), m_presetManagers.end())) {
        if (auto* manager = dynamic_cast<CPresetManagerBase*>(component))
            manager->SetNumProgramsFromInput(true);
    }
    --m_presetNesting;
}

namespace {

void SendAllNotesOff(CInstCustom* input, int wave)
{
    if (OutputConnector* output = input ? input->GetOutputConnector(0) : nullptr)
        output->L2R_MidiAllNotesOff(wave);
}

} // namespace

void CSynth::AllNotesOffInputs()
{
    // Reaches the host MIDI In alone; AllNotesOffMidiIn adds the keyboard's.
    SendAllNotesOff(m_pHostMidiIn, NewUniqueId());
}

void CSynth::AllNotesOffMidiIn()
{
    AllNotesOffInputs();
    // One component may serve as both inputs, and then it gets the message once.
    if (m_pKeyboardMidiIn != m_pHostMidiIn)
        SendAllNotesOff(m_pKeyboardMidiIn, NewUniqueId());
}

} // namespace korvane
