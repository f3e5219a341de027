// The engine root's registries of special components.
#include "engine/CKeyListener.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "model/CInstCustom.h"
#include "model/connectors/OutputConnector.h"
#include "platform/AddOnce.h"

#include <algorithm>

namespace korvane {

namespace {

// Appends; a null item is refused.
template <typename Container, typename T>
bool AppendNonNull(Container& items, T* item)
{
    if (!item)
        return false;
    // Duplicates are kept, so an item added twice is visited twice by whoever walks the list.
    items.push_back(item);
    return true;
}

// Removes every occurrence; a null item is refused.
template <typename Container, typename T>
bool RemoveNonNull(Container& items, T* item)
{
    if (!item)
        return false;
    std::erase(items, item);
    // True says only that the item was not null, not that it was in the list.
    return true;
}

// Removes the first occurrence and answers whether there was one.
template <typename T>
bool RemoveFirst(std::vector<T*>& items, T* item)
{
    // One registration is undone per call; an item added twice keeps its later place, and the rest
    // keep their order.
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end())
        return false;
    items.erase(found);
    return true;
}

} // namespace

void CSynth::AddKeyDown(CKeyListener* component)
{
    // OnKeyDown walks a copy of this list, so a listener added while a key is being told hears the
    // next key, not the current one.
    AddOnce(m_keyDown, component);
}

void CSynth::AddKeyUp(CKeyListener* component)
{
    AddOnce(m_keyUp, component);
}

void CSynth::RemoveKeyDown(CKeyListener* component)
{
    std::erase(m_keyDown, component);
}

void CSynth::RemoveKeyUp(CKeyListener* component)
{
    std::erase(m_keyUp, component);
}

bool CSynth::AddWirelessSource(CInstCustom* component)
{
    return AppendNonNull(m_wirelessSources, component);
}

bool CSynth::RemoveWirelessSource(CInstCustom* component)
{
    return RemoveNonNull(m_wirelessSources, component);
}

bool CSynth::AddPresetManager(CInstCustom* component)
{
    // RefreshPresetManagers casts each entry to CPresetManagerBase and passes over those of
    // another type.
    return AppendNonNull(m_presetManagers, component);
}

bool CSynth::RemovePresetManager(CInstCustom* component)
{
    return RemoveNonNull(m_presetManagers, component);
}

void CSynth::AddDebug(CInstCustom* component)
{
    AddOnce(m_debugComponents, component);
    m_debugging = true;
}

void CSynth::RemoveDebug(CInstCustom* component)
{
    std::erase(m_debugComponents, component);
    // Worked out from what is left, so debugging stays on until the last debug component has gone.
    m_debugging = !m_debugComponents.empty();
}

void CSynth::AddAfterLoad(CInstCustom* component)
{
    AddOnce(m_afterLoad, component);
}

void CSynth::RemoveAfterLoad(CInstCustom* component)
{
    std::erase(m_afterLoad, component);
}

void CSynth::AddMonoToFloat(CInstDynBase2* tap)
{
    AddOnce(m_monoToFloatTaps, tap);
}

void CSynth::RemoveMonoToFloat(CInstDynBase2* tap)
{
    std::erase(m_monoToFloatTaps, tap);
}

void CSynth::AddMonoToGraph(CInstDynBase2* tap)
{
    AddOnce(m_monoToGraphTaps, tap);
}

void CSynth::RemoveMonoToGraph(CInstDynBase2* tap)
{
    std::erase(m_monoToGraphTaps, tap);
}

void CSynth::AddPostBlockListener(CInstCustom* component)
{
    // Process copies this list while it holds the engine lock, so changes to it need the lock as
    // well. A component added twice gets OnBlockEnd twice per block.
    CEngineLock lock;
    m_postBlock.push_back(component);
}

void CSynth::RemovePostBlockListener(CInstCustom* component)
{
    CEngineLock lock;
    std::erase(m_postBlock, component);
}

void CSynth::AddHostedPlugin(CInstCustom* component)
{
    // Process goes through this list twice for each piece, to find its length and to run it. The
    // lock keeps the list the same for both.
    CEngineLock lock;
    m_hostedPlugins.push_back(component);
}

void CSynth::RemoveHostedPlugin(CInstCustom* component)
{
    CEngineLock lock;
    std::erase(m_hostedPlugins, component);
}

void CSynth::AddPolySource(CInstCustom* component)
{
    AddOnce(m_polySources, component);
}

void CSynth::RemovePolySource(CInstCustom* component)
{
    std::erase(m_polySources, component);
}

void CSynth::AddMidiToVoices(CInstCustom* component)
{
    AddOnce(m_midiToVoices, component);
}

void CSynth::RemoveMidiToVoices(CInstCustom* component)
{
    std::erase(m_midiToVoices, component);
}

void CSynth::AddPolyToMono(CInstCustom* component)
{
    AddOnce(m_polyToMono, component);
}

void CSynth::RemovePolyToMono(CInstCustom* component)
{
    std::erase(m_polyToMono, component);
}

bool CSynth::AddSamplePosition(CInstCustom* component)
{
    return AppendNonNull(m_samplePositions, component);
}

bool CSynth::RemoveSamplePosition(CInstCustom* component)
{
    return RemoveNonNull(m_samplePositions, component);
}

bool CSynth::AddSampleRateListener(CInstCustom* component)
{
    return AppendNonNull(m_sampleRateListeners, component);
}

bool CSynth::RemoveSampleRateListener(CInstCustom* component)
{
    return RemoveNonNull(m_sampleRateListeners, component);
}

void CSynth::AddSoundProcess(CSoundProcess* process)
{
    // UpdateAllReleases walks this list inside Process, under the engine lock.
    CEngineLock lock;
    m_liveProcesses.push_back(process);
}

void CSynth::RemoveSoundProcess(CSoundProcess* process)
{
    CEngineLock lock;
    // A process can leave while UpdateAllReleases is in the middle of the list; that loop compares
    // entries after each call to allow for it.
    std::erase(m_liveProcesses, process);
}

void CSynth::AddVstInput(CInstCustom* input)
{
    CEngineLock lock;
    // The place in the list is the host channel: ProcessBlock gives inputs[i] to entry i, so the
    // order of adding decides the routing.
    m_vstInputs.push_back(input);
}

bool CSynth::RemoveVstInput(CInstCustom* input)
{
    CEngineLock lock;
    // Later inputs move down one channel: with three inputs, removing the first makes the second
    // read inputs[0].
    return RemoveFirst(m_vstInputs, input);
}

void CSynth::AddOutput(CInstCustom* output)
{
    CEngineLock lock;
    // Counts as a host channel at once, but has no slot until the slots are rebuilt; until then
    // WriteOutputs treats it as silent.
    m_outputs.push_back(output);
}

bool CSynth::RemoveOutput(CInstCustom* output)
{
    CEngineLock lock;
    return RemoveFirst(m_outputs, output);
}

void CSynth::TriggerAfterLoad()
{
    // A trigger may make components join or leave m_afterLoad, so the loop runs over a copy. Each
    // trigger carries its own new id.
    for (CInstCustom* component : std::vector<CInstCustom*>(m_afterLoad)) {
        if (OutputConnector* output = component->GetOutputConnector(0))
            output->L2R_TriggerId(NewUniqueId());
    }
}

void CSynth::UpdateAllReleases(int samples)
{
    // A process whose channels all became free leaves the list during its own call; the one after it then takes
    // its place, so the index advances only past a process that stayed.
    for (std::size_t i = 0; i < m_liveProcesses.size();) {
        // After the call this pointer is only compared, not followed, since the process may have
        // left the list.
        CSoundProcess* process = m_liveProcesses[i];
        process->UpdateReleases(samples);
        // With A, B, C in the list, if A leaves at index 0, B is now there and the index stays 0.
        // The size is tested first because the last process may have been the one to leave.
        if (i < m_liveProcesses.size() && m_liveProcesses[i] == process)
            ++i;
    }
}

} // namespace korvane
