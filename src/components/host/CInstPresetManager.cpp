/*
 * Keeps the programs of a set of parameter components and offers those parameters to the host as
 * one flat, indexed list. CollectParameters builds m_parameters from what the Preset output
 * reaches, and the index-based calls and the chunk table rely on that order, so it has to run
 * before them. Program changes pass through SetCurrentProgram, which tells the parameters, fires
 * the outputs and informs the host. The inputs arrive in L2R_TriggerId and change the count,
 * current program, names or lock.
 */
#include "components/host/CInstPresetManager.h"

#include "components/data/DataPins.h"
#include "components/host/HostPins.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "platform/SplitText.h"
#include "runtime/PluginMode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace korvane {

using datapins::FireNew;
using datapins::PullInt;
using datapins::PullString;

namespace {

constexpr int kVstParameterArrayType = 409;
constexpr std::size_t kNameLength = 24;
constexpr int kLockVersion = 24;
constexpr int kProgramCountVersion = 64;

enum Input { kNPrgs = 0, kProg = 1, kName = 2, kLock = 3, kSave = 4, kNames = 5 };
enum Output { kPreset = 0, kIndexOut = 1, kNameOut = 2, kNameListOut = 3, kBefore = 4, kAfter = 5 };

std::string ProgramLabel(int index)
{
    // Indexes count from 0 and labels from 1: index 0 gives "Program 1".
    char text[32];
    std::snprintf(text, sizeof text, "Program %d", index + 1);
    return text;
}

bool IsValidCount(int count)
{
    return count >= 1 && count <= hostpins::kMaxPrograms;
}

// Replaces every occurrence of a text.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text cannot make the loop endless.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

CInstPresetManager::CInstPresetManager(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CPresetManagerBase(synth, parent, type, x, y)
{
    Register();
}

CInstPresetManager::~CInstPresetManager()
{
    // Called while this class is still whole, so that its own LeaveEngine override can still be
    // reached.
    LeaveEngineOnce();
}

void CInstPresetManager::LeaveEngine()
{
    // The module and the synth forget this manager before the base class takes its part down.
    Unregister();
    CPresetManagerBase::LeaveEngine();
}

std::string CInstPresetManager::GetDisplayName()
{
    return "Preset Manager";
}

std::string CInstPresetManager::GetDescription()
{
    return "Drop this into a VST module to enable preset handling. You can set the number of presets and give each "
           "one a name.\nUse this component to control a set of Preset Parameter components";
}

void CInstPresetManager::Register()
{
    if (m_pParent)
        m_pParent->SetPresetManager(this);
    if (CSynth* synth = GetSynth())
        synth->AddPresetManager(this);
}

void CInstPresetManager::Unregister()
{
    if (m_pParent)
        m_pParent->ClearPresetManager(this);
    if (CSynth* synth = GetSynth())
        synth->RemovePresetManager(this);
}

// Taking the component out also withdraws it from the module and the synth; AttachLinks registers
// it again when it comes back.
void CInstPresetManager::DetachLinks()
{
    CPresetManagerBase::DetachLinks();
    Unregister();
}

void CInstPresetManager::AttachLinks()
{
    CPresetManagerBase::AttachLinks();
    Register();
}

// ---- Parameter list ----

std::vector<CInstPresetManager::Place> CInstPresetManager::GatherParameters()
{
    // The Preset links decide which components belong to this manager. Anything collected that is
    // not a parameter component is left out.
    ComponentList collected;
    m_outputs[kPreset]->L2R_GetPresetInsts(&collected);
    std::vector<CVstParameterBase*> components;
    for (CInstCustom* component : collected) {
        if (auto* parameter = dynamic_cast<CVstParameterBase*>(component))
            components.push_back(parameter);
    }
    // Stable, so that parameters equal in order and name keep their collection order from load to load and the
    // host's automation and chunk cells stay on the same parameter.
    std::vector<std::pair<CVstParameterBase*, std::string>> keyed;
    // Each name is fetched once and kept beside its component, so the sort does not ask for names
    // at every comparison.
    keyed.reserve(components.size());
    for (CVstParameterBase* component : components)
        keyed.emplace_back(component, component->GetParamName(-1));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first->GetOrder() != b.first->GetOrder())
            return a.first->GetOrder() < b.first->GetOrder();
        return a.second < b.second;
    });
    std::vector<Place> places;
    int counter = 0;
    for (const auto& [component, name] : keyed) {
        // A parameter that is neither stored nor automatable gets no index, and those after it
        // move up.
        if (!component->IsStoredInPresets() && !component->IsAutomatable())
            continue;
        places.push_back({component, counter});
        // The counter gives each component its first flat index. A single parameter, an array of
        // four places and another single one start at 0, 1 and 5.
        counter += component->GetTypeId() == kVstParameterArrayType ? component->GetPlaceCount() : 1;
    }
    return places;
}

// Rebuilds the flat list and tells each component its first index. A component with several places
// is entered once per place, so m_parameters[i] is the owner of host index i: the array starting
// at 1 with four places fills entries 1 to 4.
void CInstPresetManager::CollectParameters()
{
    m_parameters.clear();
    for (const Place& place : GatherParameters()) {
        place.component->SetListIndex(place.listIndex);
        place.component->ReplaceNonFiniteValues();
        const int count = place.component->GetTypeId() == kVstParameterArrayType ? place.component->GetPlaceCount() : 1;
        m_parameters.insert(m_parameters.end(), static_cast<std::size_t>(count), place.component);
    }
    // No program count equals -1, so the table is rebuilt even when its size would stay the same;
    // its columns may now belong to other parameters.
    m_chunkPrograms = -1;
    FitChunkTable();
}

// Counts from a fresh gathering and leaves m_parameters and the components' list indexes as they
// are.
int CInstPresetManager::CountParameters()
{
    int count = 0;
    for (const Place& place : GatherParameters())
        count += place.component->GetTypeId() == kVstParameterArrayType ? place.component->GetPlaceCount() : 1;
    return count;
}

// Turns a host index into its component, or null when out of range; the callers then answer with
// 0, false or an empty text. They pass the flat index on to the component, not the place within
// it.
CVstParameterBase* CInstPresetManager::At(int index)
{
    return index >= 0 && index < GetParameterCount() ? m_parameters[static_cast<std::size_t>(index)] : nullptr;
}

float CInstPresetManager::GetParameter(int index)
{
    CVstParameterBase* component = At(index);
    return component ? component->GetHostValue(index) : 0.0f;
}

void CInstPresetManager::SetParameter(int index, float value)
{
    // A NaN or infinite value from the host is replaced by the parameter's default before it is
    // set.
    if (CVstParameterBase* component = At(index))
        component->SetHostValue(index, component->FiniteOrDefault(value));
}

bool CInstPresetManager::CanBeAutomated(int index)
{
    CVstParameterBase* component = At(index);
    return component && component->IsAutomatable();
}

std::string CInstPresetManager::GetParameterName(int index)
{
    CVstParameterBase* component = At(index);
    return component ? component->GetParamName(index) : std::string();
}

std::string CInstPresetManager::GetParameterDisplay(int index)
{
    CVstParameterBase* component = At(index);
    return component ? component->GetParamDisplay(index) : std::string();
}

std::string CInstPresetManager::GetParameterLabel(int index)
{
    CVstParameterBase* component = At(index);
    return component ? component->GetParamLabel(index) : std::string();
}

// ---- Programs ----

void CInstPresetManager::SetCurrentProgram(int index, bool notify)
{
    // -1 means the current program again, which SetChunk uses to reload it after new values were
    // stored. Other indexes outside the program range are ignored.
    if (index == -1)
        index = m_currentProgram;
    if (index < 0 || index >= m_programCount)
        return;
    CSynth* synth = GetSynth();
    if (synth)
        synth->BeginPresetChange(!notify);
    // Set before the first output fires, so whoever reads the index on that trigger already gets
    // the new program. The parameters change next, and the index, name and last outputs follow.
    m_currentProgram = index;
    if (notify)
        FireNew(*this, kBefore);
    if (PluginMode) {
        // In plug-in mode the collected list is used directly instead of the links. The loop runs
        // over a copy, so a call that rebuilds m_parameters cannot invalidate it.
        for (CVstParameterBase* component : std::vector<CVstParameterBase*>(m_parameters))
            component->L2R_SetCurrentProg(index, 0, 1);
    } else {
        m_outputs[kPreset]->L2R_SetCurrentProg(index, 1);
    }
    if (notify) {
        FireNew(*this, kIndexOut);
        FireNew(*this, kNameOut);
        FireNew(*this, kAfter);
    }
    if (!synth)
        return;
    // Closes the change opened above with the same argument. Recompiling, repainting and telling
    // the host wait until the change has ended.
    synth->EndPresetChange(!notify);
    if (notify) {
        synth->Recompile(true);
        // The whole front panel shows the new program.
        synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
        synth->NotifyHostProgramChanged();
    }
}

std::string CInstPresetManager::NameOrDefault(int index) const
{
    // An empty stored name counts as no name and is shown as "Program n".
    if (index >= 0 && index < static_cast<int>(m_names.size()) && !m_names[static_cast<std::size_t>(index)].empty())
        return m_names[static_cast<std::size_t>(index)];
    return ProgramLabel(index);
}

void CInstPresetManager::StoreName(int index, const std::string& name)
{
    if (index < 0)
        return;
    // Grows the list up to the index; the entries in between stay empty and so show their default
    // label. Storing at index 5 in a list of two makes six entries.
    if (index >= static_cast<int>(m_names.size()))
        m_names.resize(static_cast<std::size_t>(index) + 1);
    m_names[static_cast<std::size_t>(index)] = name;
}

void CInstPresetManager::TriggerNameOutputs()
{
    FireNew(*this, kNameOut);
    FireNew(*this, kNameListOut);
}

// Stores the name whole and without looking at the lock, unlike OnName, which serves the name
// input.
void CInstPresetManager::SetProgramName(const std::string& name)
{
    StoreName(m_currentProgram, name);
    TriggerNameOutputs();
}

std::string CInstPresetManager::GetCurrentProgramName()
{
    return NameOrDefault(m_currentProgram);
}

bool CInstPresetManager::GetProgramNameIndexed(int index, std::string& name)
{
    if (index < 0 || index >= m_programCount)
        return false;
    name = NameOrDefault(index);
    return true;
}

void CInstPresetManager::SetNumProgramsFromInput(bool notify)
{
    if (!GetSynth())
        return;
    // The input decides the count only while it is still 1, so a larger count loaded from a
    // schematic is not overwritten.
    if (m_programCount == 1) {
        const int count = PullInt(*this, kNPrgs);
        if (IsValidCount(count))
            m_programCount = count;
    }
    if (!IsValidCount(m_programCount))
        return;
    // The count goes out before the program index, so the parameters know the range when the index
    // arrives.
    m_outputs[kPreset]->L2R_SetNProgs(m_programCount);
    const int program = PullInt(*this, kProg);
    if (program >= 0 && program < m_programCount) {
        m_currentProgram = program;
        // Sent straight to the parameters: this path fires none of the program outputs, recompiles
        // nothing and does not inform the host.
        m_outputs[kPreset]->L2R_SetCurrentProg(program, notify ? 0 : 1);
    }
}

bool CInstPresetManager::ReachesComponent(CInstCustom* target)
{
    // Depth first over output 0 of each component reached; a component is entered once, so a cycle of Preset
    // links ends.
    std::set<CInstCustom*> visited{this};
    std::vector<CInstCustom*> pending{this};
    while (!pending.empty()) {
        CInstCustom* from = pending.back();
        pending.pop_back();
        OutputConnector* output = from->GetOutputConnector(0);
        if (!output)
            continue;
        std::vector<CInstCustom*> next;
        for (int i = 0; i < output->GetLinkCount(); ++i) {
            InputConnector* end = output->GetLink(i)->GetEnd();
            CInstCustom* owner = end ? end->GetOwner() : nullptr;
            if (!owner)
                continue;
            // The target is compared before the filter below, so it is found even if it has no
            // outputs or sits in another module. The search goes on only through components of
            // this module that have outputs.
            if (owner == target)
                return true;
            if (owner->GetParent() == m_pParent && owner->GetOutputCount() > 0 && visited.insert(owner).second)
                next.push_back(owner);
        }
        // Reversed onto the stack so that links are searched in link order.
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
    return false;
}

// ---- Chunks ----

void CInstPresetManager::FitChunkTable()
{
    const std::size_t cells = m_parameters.size() * static_cast<std::size_t>(std::max(m_programCount, 0));
    // Both values are compared because the size alone can hide a change: 3 parameters with 4
    // programs and 2 parameters with 6 programs both need 12 cells. Refitting clears the table, so
    // its rows must be filled again before use.
    if (m_chunkPrograms != m_programCount || m_chunk.size() != cells) {
        m_chunk.assign(cells, 0);
        m_chunkPrograms = m_programCount;
    }
}

void CInstPresetManager::FillRow(int program)
{
    const std::size_t n = m_parameters.size();
    // The table holds one row per program and one column per flat index: with 3 parameters,
    // program 2 starts at cell 6.
    std::uint32_t* row = m_chunk.data() + static_cast<std::size_t>(program) * n;
    for (std::size_t i = 0; i < n; ++i) {
        CVstParameterBase* component = m_parameters[i];
        const int place = static_cast<int>(i);
        // The current program is taken from the live values, so changes not yet saved into it are
        // part of the chunk.
        const float value = program == m_currentProgram ? component->GetLiveValue(place)
                                                         : component->GetStoredValue(program, place);
        std::memcpy(&row[i], &value, sizeof value);
    }
}

// Hands out a pointer into m_chunk, which this component keeps owning; it holds only until the
// table is refitted. The result is the size in bytes: 3 parameters and 2 programs give 12 for a
// preset and 24 for the whole bank. Without programs, or without a valid current one for a preset,
// it returns 0 and leaves the pointer unset.
int CInstPresetManager::GetChunk(bool isPreset, void** data)
{
    if (m_programCount <= 0)
        return 0;
    FitChunkTable();
    const auto n = static_cast<int>(m_parameters.size());
    if (isPreset) {
        if (m_currentProgram < 0 || m_currentProgram >= m_programCount)
            return 0;
        FillRow(m_currentProgram);
        *data = m_chunk.data() + static_cast<std::size_t>(m_currentProgram) * static_cast<std::size_t>(n);
        return n * 4;
    }
    for (int program = 0; program < m_programCount; ++program)
        FillRow(program);
    *data = m_chunk.data();
    return m_programCount * n * 4;
}

int CInstPresetManager::SetChunk(const void* data, int byteCount, bool isPreset)
{
    if (!data || m_programCount <= 0)
        return 0;
    FitChunkTable();
    const auto n = static_cast<int>(m_parameters.size());
    const int expected = isPreset ? n * 4 : m_programCount * n * 4;
    // The size has to match exactly, as the data carries no description of its layout. A chunk
    // made with another number of parameters or programs is refused with 0, before any parameter
    // is touched.
    if (byteCount != expected || (isPreset && (m_currentProgram < 0 || m_currentProgram >= m_programCount)))
        return 0;
    // A preset covers just the current program's row, a bank covers every row; the loop below
    // handles both through this range.
    const int first = isPreset ? m_currentProgram : 0;
    const int last = isPreset ? m_currentProgram : m_programCount - 1;
    std::uint32_t* cells = m_chunk.data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(n);
    std::memcpy(cells, data, static_cast<std::size_t>(byteCount));
    for (int program = first; program <= last; ++program) {
        for (int i = 0; i < n; ++i) {
            std::uint32_t& cell = m_chunk[static_cast<std::size_t>(program * n + i)];
            float value;
            std::memcpy(&value, &cell, sizeof value);
            CVstParameterBase* parameter = m_parameters[static_cast<std::size_t>(i)];
            // A NaN or infinite cell (a damaged or foreign chunk) would reach the host and the sound: it loads as
            // the parameter's default. Finite values load as they are, however large.
            value = parameter->FiniteOrDefault(value);
            // The replaced value also goes back into the table, so table and parameter agree.
            std::memcpy(&cell, &value, sizeof value);
            parameter->SetStoredValue(program, i, value);
        }
    }
    // Only stored values were written so far; setting the current program again brings them into
    // use and notifies outputs and host.
    SetCurrentProgram(-1, true);
    return byteCount;
}

// ---- Inputs, outputs and automation ----

void CInstPresetManager::OnProgramCount(int count)
{
    if (!IsValidCount(count) || count == m_programCount)
        return;
    // The name list grows but is not cut, so names return when a lowered count is raised again.
    if (count > static_cast<int>(m_names.size()))
        m_names.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (m_names[static_cast<std::size_t>(i)].empty())
            m_names[static_cast<std::size_t>(i)] = ProgramLabel(i);
    }
    m_programCount = count;
    // Keeps the current program within the new range: with 10 programs cut to 4, program 9 becomes
    // 3, and -1 becomes 0. The new count is stored first because SetCurrentProgram checks against
    // it.
    const int program = std::clamp(m_currentProgram, 0, count - 1);
    m_outputs[kPreset]->L2R_SetNProgs(count);
    if (program != m_currentProgram)
        SetCurrentProgram(program, true);
    FireNew(*this, kIndexOut);
    FireNew(*this, kNameOut);
    FireNew(*this, kNameListOut);
}

void CInstPresetManager::OnName(const std::string& text, bool lock)
{
    // While locked, or with no current program, the name input has no effect.
    if (lock || m_currentProgram == -1)
        return;
    // Names from this input are cut to 24 bytes before the comparison, so a longer text that was
    // already stored in its cut form counts as unchanged and triggers nothing.
    const std::string name = text.substr(0, std::min(text.size(), kNameLength));
    const auto at = static_cast<std::size_t>(m_currentProgram);
    const bool changed = at >= m_names.size() || m_names[at] != name;
    StoreName(m_currentProgram, name);
    if (changed)
        TriggerNameOutputs();
}

void CInstPresetManager::TakeNameInput()
{
    // With no link there is nothing to take, and the stored name stays.
    if (m_inputs[kName]->GetLinkCount() == 0)
        return;
    StoreName(m_currentProgram, PullString(*this, kName));
    TriggerNameOutputs();
}

void CInstPresetManager::L2R_TriggerId(int, int connector)
{
    CSynth* synth = GetSynth();
    // Raised for the whole handling and lowered after the switch. The cases therefore leave with
    // break; a return from inside would leave it set.
    if (synth)
        synth->m_presetChanging = true;
    const bool lock = m_inputs[kLock]->R2L_GetBoolean(NewUniqueId());
    const int input = ConnectorIndex(connector);
    const bool linked = input < GetInputCount() && m_inputs[input]->GetLinkCount() > 0;
    switch (input) {
    case kNPrgs:
        if (linked)
            OnProgramCount(PullInt(*this, kNPrgs));
        break;
    case kProg:
        if (linked)
            SetCurrentProgram(PullInt(*this, kProg), true);
        break;
    case kName:
        if (linked)
            OnName(PullString(*this, kName), lock);
        break;
    case kLock:
        // m_lock still holds the previous state here, so this runs only on the step from locked to
        // unlocked. The program is saved and its name taken before the parameters hear of the new
        // lock state.
        if (!lock && m_lock) {
            m_outputs[kPreset]->L2R_SaveCurrentProg();
            TakeNameInput();
        }
        m_outputs[kPreset]->L2R_SetLock(lock ? 1 : 0);
        m_lock = lock;
        break;
    // Saves on each trigger, linked or not, and whatever the lock says.
    case kSave:
        m_outputs[kPreset]->L2R_SaveCurrentProg();
        TakeNameInput();
        break;
    case kNames:
        if (linked) {
            // Names may be separated by commas, line breaks or both: "A,\r\nB\r\nC" becomes
            // "A,B,C". The comma with line break is replaced first, as otherwise it would leave an
            // empty name between A and B.
            std::string text = ReplaceAll(ReplaceAll(PullString(*this, kNames), ",\r\n", ","), "\r\n", ",");
            CStringArray parts;
            SplitText(text, parts, ",");
            // Only as many names as the text has parts are replaced; later programs keep theirs.
            for (int i = 0; i < parts.GetSize(); ++i)
                StoreName(i, parts[i]);
            TriggerNameOutputs();
        }
        break;
    default:
        break;
    }
    if (synth)
        synth->m_presetChanging = false;
}

// Passes a parameter's change on to the host. The value is read back from the component, not taken
// from the argument, and a negative index, which has no place in the host's list, is not sent.
void CInstPresetManager::R2L_PresetChange(float, CInstCustom* component, int)
{
    auto* parameter = dynamic_cast<CVstParameterBase*>(component);
    CSynth* synth = GetSynth();
    if (!parameter || !synth)
        return;
    const int index = parameter->GetParamIndex();
    const float value = parameter->GetHostValue(index);
    if (index >= 0)
        synth->SendPresetToHost(index, value);
}

int CInstPresetManager::R2L_GetInt(int, int connector)
{
    const int output = ConnectorIndex(connector);
    return output == kPreset || output == kIndexOut ? m_currentProgram : 0;
}

std::string CInstPresetManager::R2L_GetString(int, int connector, void*)
{
    switch (ConnectorIndex(connector)) {
    case kPreset: {
        if (m_programCount <= 0)
            return "PRESET no programs";
        char text[80];
        std::snprintf(text, sizeof text, "PRESET prog=%d/%d total=%d", m_currentProgram, m_programCount - 1,
                      m_programCount);
        return text;
    }
    // Gives the stored name as it is, empty when there is none; the name list below fills in
    // default labels instead.
    case kNameOut: {
        const auto at = static_cast<std::size_t>(m_currentProgram);
        return m_currentProgram >= 0 && at < m_names.size() ? m_names[at] : std::string();
    }
    case kNameListOut: {
        std::string list;
        // The list has one line per program, however many names are stored, so line i belongs to
        // program i.
        for (int i = 0; i < m_programCount; ++i) {
            if (i > 0)
                list += "\r\n";
            list += NameOrDefault(i);
        }
        return list;
    }
    default:
        return {};
    }
}

void CInstPresetManager::OutputLinksChanged(int index)
{
    // Newly linked parameters have not heard the program count and lock state yet, so both are
    // sent again. When the last link is gone there is nobody to tell.
    if (index != kPreset || m_outputs[kPreset]->GetLinkCount() == 0)
        return;
    m_outputs[kPreset]->L2R_SetNProgs(m_programCount);
    m_outputs[kPreset]->L2R_SetLock(m_lock ? 1 : 0);
}

void CInstPresetManager::Initialise()
{
    SetNumProgramsFromInput(true);
}

void CInstPresetManager::SaveData(CArchive& ar)
{
    // Names beyond the program count are not saved. The order of count, names, lock and program
    // count must stay the same as in LoadData.
    const int count = std::min(m_programCount, static_cast<int>(m_names.size()));
    ar << static_cast<std::int32_t>(std::max(count, 0));
    for (int i = 0; i < count; ++i)
        ar << m_names[static_cast<std::size_t>(i)];
    ar << static_cast<std::uint8_t>(m_lock ? 1 : 0);
    ar << static_cast<std::int32_t>(m_programCount);
}

void CInstPresetManager::LoadData(CArchive& ar, int version)
{
    std::int32_t count = 0;
    ar >> count;
    // The count comes from the archive and is checked before it sizes the vector.
    hostpins::CheckPayloadCount(ar, count, 1, "Preset Manager names");
    std::vector<std::string> names(static_cast<std::size_t>(count));
    for (std::string& name : names)
        ar >> name;
    // A field that an older schematic lacks keeps its present value: version 30 brings the lock
    // but no program count, and a version below 24 neither.
    std::uint8_t lock = m_lock ? 1 : 0;
    if (version >= kLockVersion)
        ar >> lock;
    std::int32_t programs = m_programCount;
    if (version >= kProgramCountVersion) {
        ar >> programs;
        if (programs < 0 || programs > hostpins::kMaxPrograms)
            CArchive::ThrowFormatError("Preset Manager: stored program count " + std::to_string(programs) +
                                       " out of range");
    }
    // The members change only after everything has been read and checked, so a format error thrown
    // above leaves the component as it was.
    m_names = std::move(names);
    m_lock = lock != 0;
    m_programCount = programs;
}

} // namespace korvane
