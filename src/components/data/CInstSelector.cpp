/*
 * Routes by an index over a row of inputs that grows and shrinks with the links. Select refreshes
 * m_selection, and SelectedInput then turns it into a connector, so Select must come first. For
 * audio kinds the graph passes through in steps: R2L_AllocateOffsets reserves the slot,
 * R2L_Compile fills it from the selected input, and the init calls reach the branches. Stored wave
 * ids stop a step from running twice for one wave. Link changes settle m_kind first, then the
 * number of inputs, then the selection.
 */
#include "components/data/CInstSelector.h"

#include "components/data/LinkedKinds.h"
#include "engine/BindingContext.h"
#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <string>

namespace korvane {

namespace {

const ComponentNames kSelectorNames{
    "Selector", "Selects the value at a particular input. To add another input, simply link to the bottom "
                "connector. You can add as many inputs as you like."};

} // namespace

CInstSelector::CInstSelector(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRouter(synth, parent, type, x, y, kSelectorNames)
{
}

CInstSelector::~CInstSelector() = default;

// ---- Selection and routing ----

int CInstSelector::Select(int wave)
{
    // Input 0 is the Index and the last input is the free one, so neither can be chosen. Five
    // inputs give a highest selection of 2, which is input 3. With two inputs the limit is -1, the
    // clamp gives 0, and SelectedInput is the free input 1, so it still refers to an existing
    // connector.
    return ComputeSelection(wave, GetInputCount() - 3);
}

InputConnector* CInstSelector::PullRoute(int wave, int)
{
    Select(wave);
    return &SelectedInput();
}

OutputConnector* CInstSelector::PushRoute(int wave, int connector)
{
    // Selection 1 lets pushes through from input 2 only. Pushes at the Index are dropped, since
    // selection + 1 is at least 1.
    return ConnectorIndex(connector) == Select(wave) + 1 ? m_outputs[0].get() : nullptr;
}

void CInstSelector::ForBroadcastInputs(const std::function<void(InputConnector&)>& visit)
{
    // Starts after the Index and includes the free input at the end.
    for (int k = 1; k < GetInputCount(); ++k)
        visit(*m_inputs[k]);
}

void CInstSelector::R2L_ReleaseCapture(int wave, int)
{
    Select(wave);
    SelectedInput().R2L_ReleaseCapture(wave);
}

int CInstSelector::R2L_BusGetOffset(std::string bus, int)
{
    // This call brings no wave, so the Index is pulled with a new one.
    Select(NewUniqueId());
    return SelectedInput().R2L_BusGetOffset(bus);
}

void CInstSelector::R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                                   int* position, int)
{
    Select(wave);
    SelectedInput().R2L_BusCompile(bus, wave, target, stage, buffer, position);
}

void CInstSelector::L2R_BusTriggerId(std::string bus, int wave, int)
{
    // Passed on from whichever input it arrives at, without consulting the selection.
    m_outputs[0]->L2R_BusTriggerId(bus, wave);
}

void CInstSelector::L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int)
{
    m_outputs[0]->L2R_BusGetCompileInsts(bus, wave, list);
}

bool CInstSelector::L2R_AmIRunning(int wave, int)
{
    return m_outputs[0]->L2R_AmIRunning(wave);
}

void CInstSelector::L2R_ReLinkStream(int wave, int connector)
{
    // Relinking goes on only from the selected input and once per wave; the id is stored before
    // the calls so that a loop in the graph ends here.
    if (ConnectorIndex(connector) != Select(wave) + 1 || wave == m_lastRelinkId)
        return;
    m_lastRelinkId = wave;
    m_outputs[0]->L2R_OffsetChange(wave);
    m_outputs[0]->L2R_ReLinkStream(wave);
}

void CInstSelector::TakeKind(int wave, int kind)
{
    // Stops before the last input, which stays as it is so that it can still accept a new link.
    for (int k = 1; k < GetInputCount() - 1; ++k) {
        m_inputs[k]->SetType(kind);
        m_inputs[k]->R2L_SetInOutType(wave, kind);
    }
    m_outputs[0]->SetType(kind);
}

// ---- Trigger ----

void CInstSelector::L2R_TriggerId(int wave, int connector)
{
    // A trigger at a data input passes if that input is selected. A trigger at the Index matters
    // only when it changes the selection, so the previous value must be read before Select
    // overwrites it.
    const int input = ConnectorIndex(connector);
    const int previous = m_selection;
    const int selection = Select(wave);
    if (input == 0 && selection == previous)
        return;
    if (input == selection + 1)
        m_outputs[0]->L2R_TriggerId(wave);
    if (input != 0)
        return;
    CSynth* synth = GetSynth();
    if (!synth)
        return;
    // A recompile needs offsets from an earlier layout, so before R2L_AllocateOffsets has run, or
    // while the synth is loading, the new selection is only stored.
    if (m_offsetsAllocated && !synth->m_loading && IsAudio()) {
        m_outputs[0]->L2R_OffsetChange(wave);
        // The lock covers the relink alone and is released at the end of this block, before the
        // redraw and the final trigger.
        CEngineLock lock;
        m_outputs[0]->L2R_ReLinkStream(NewUniqueId());
    }
    if (synth->m_pCurrentModule == m_pParent)
        synth->InvalidateArea(this, false, 0, 0, 0, 0, false);
    // A new id makes this a separate operation, so components that remember the incoming wave do
    // not take it for a repeat.
    m_outputs[0]->L2R_TriggerId(NewUniqueId());
}

// ---- Code generation ----

bool CInstSelector::IsAudio() const
{
    return IsAudioKind(m_kind);
}

void CInstSelector::R2L_AllocateOffsets(int wave, int* offset, int)
{
    if (!IsAudio() || wave == m_lastAllocateId)
        return;
    m_lastAllocateId = wave;
    // The own slot comes before those of the inputs. If the offset arrives as 32, this slot is 32
    // and the inputs allocate from 48.
    m_dataOffset = *offset;
    *offset += 16;
    ForBroadcastInputs([&](InputConnector& input) { input.R2L_AllocateOffsets(wave, offset); });
    m_offsetsAllocated = true;
}

int CInstSelector::R2L_GetOffset(int)
{
    return m_dataOffset;
}

void CInstSelector::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position, int)
{
    // Each stage remembers its own wave, because one wave can run through several stages. The
    // range check also keeps the array index within 0 to 3.
    if (!IsAudio() || stage < 0 || stage > 3 || m_lastCompileIds[static_cast<std::size_t>(stage)] == wave)
        return;
    m_lastCompileIds[static_cast<std::size_t>(stage)] = wave;
    Select(wave);
    InputConnector& selected = SelectedInput();
    // The selected branch is compiled first, so the copy appended at stage 1 comes after the code
    // that fills its source slot.
    selected.R2L_Compile(wave, target, stage, buffer, position);
    if (stage == 1)
        target->AppendCellCopy(buffer, position, selected.R2L_GetOffset(), m_dataOffset);
}

void CInstSelector::R2L_InitData(int wave, BindingContext* context, int)
{
    if (!IsAudio() || wave == m_lastInitId)
        return;
    m_lastInitId = wave;
    Select(wave);
    InputConnector& selected = SelectedInput();
    selected.R2L_InitData(wave, context);
    // While collecting, only the selected branch is visited.
    if (!context || context->m_collect)
        return;
    // The branches not selected are initialised without being watched.
    const bool watch = context->m_watch;
    // The flag belongs to the shared context, so it is saved before the loop and put back after
    // it.
    context->m_watch = false;
    ForBroadcastInputs([&](InputConnector& input) {
        if (&input != &selected)
            input.R2L_InitData(wave, context);
    });
    context->m_watch = watch;
}

void CInstSelector::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int)
{
    // The lane is part of the check because one wave may arrive once for each lane.
    if (!IsAudio() || (wave == m_lastInitId && lane == m_lastInitLane))
        return;
    m_lastInitId = wave;
    m_lastInitLane = lane;
    Select(wave);
    InputConnector& selected = SelectedInput();
    const bool releaseRecords = process && process->m_addReleaseRecords;
    ForBroadcastInputs([&](InputConnector& input) {
        // All data inputs are initialised, but release records are allowed only during the
        // selected one's turn, and only if the caller had them on. The caller's setting is
        // restored after the loop.
        if (process)
            process->m_addReleaseRecords = releaseRecords && &input == &selected;
        input.R2L_InitDataAt(wave, process, lane);
    });
    if (process)
        process->m_addReleaseRecords = releaseRecords;
}

void CInstSelector::L2R_GetCompileInsts(int wave, ComponentList* list, int)
{
    if (!IsAudio() || wave == m_lastCompileListId)
        return;
    // Both directions of this walk share the id and set it before going on, so a walk that comes
    // back through the other side stops.
    m_lastCompileListId = wave;
    m_outputs[0]->L2R_GetCompileInsts(wave, list);
    ForBroadcastInputs([&](InputConnector& input) { input.R2L_GetCompileInsts(wave, list); });
}

void CInstSelector::R2L_GetCompileInsts(int wave, ComponentList* list, int)
{
    if (!IsAudio() || wave == m_lastCompileListId)
        return;
    m_lastCompileListId = wave;
    ForBroadcastInputs([&](InputConnector& input) { input.R2L_GetCompileInsts(wave, list); });
    m_outputs[0]->L2R_GetCompileInsts(wave, list);
}

// ---- Inputs that grow and shrink with the links ----

std::unique_ptr<InputConnector> CInstSelector::MakeInput(int index, int kind)
{
    // Connectors sit two grid rows apart: input 2 is at row 7, the row where DrawAlternate starts
    // its line for selection 1.
    auto input = std::make_unique<InputConnector>(this, 0, 2 * index + 3);
    input->m_index = static_cast<std::uint8_t>(index);
    input->SetType(kind);
    return input;
}

void CInstSelector::UpdateConnectorTypes()
{
    for (int k = 1; k < GetInputCount(); ++k)
        m_inputs[k]->SetType(m_kind);
    m_outputs[0]->SetType(m_kind);
}

void CInstSelector::RestoreParked()
{
    // Restored inputs stand at the end of the row: with 4 inputs of which 2 were restored, inputs
    // 2 and 3 are retyped. If the last input is linked, a free one is added below it unless the
    // limit is reached.
    const int restored = RestoreLinkedParked(m_inputs, m_parked);
    for (int k = GetInputCount() - restored; k < GetInputCount(); ++k)
        m_inputs[k]->SetType(m_kind);
    const int last = GetInputCount() - 1;
    if (IsLinkedAt(m_inputs, last) && GetInputCount() < kMostConnectors) {
        m_inputs[last]->SetType(m_kind);
        UnparkOrCreate<InputConnector>(m_inputs, m_parked, [this](int index) {
            return MakeInput(index, kKindTemplate);
        }).SetType(kKindTemplate);
    }
}

void CInstSelector::ParkSurplus()
{
    // Parks the last input while it and its neighbour are both unlinked. With five inputs and only
    // input 1 linked, 4 and 3 go and 2 stays as the free one. A gap between linked inputs remains,
    // so later inputs keep their index.
    while (GetInputCount() > 2 && !IsLinkedAt(m_inputs, GetInputCount() - 1) &&
           !IsLinkedAt(m_inputs, GetInputCount() - 2))
        ParkLast(m_inputs, m_parked);
    m_inputs[GetInputCount() - 1]->SetType(kKindTemplate);
}

void CInstSelector::ResetWhenUnlinked()
{
    if (GetInputCount() == 2 && m_inputs[1]->GetLinkCount() == 0 && m_outputs[0]->GetLinkCount() == 0) {
        m_kind = kKindTemplate;
        UpdateConnectorTypes();
    }
}

void CInstSelector::ClampSelection()
{
    if (m_selection == -2)
        return;
    // The highest selection drops with the input count: with four inputs it is 1, so a stored 2
    // becomes 1.
    m_selection = GetInputCount() < 3 ? -2 : std::min(m_selection, GetInputCount() - 3);
}

void CInstSelector::InputLinksChanged(int index)
{
    // Without an Index link the old selection no longer holds; the next routing or drawing
    // computes it again.
    if (index == 0 && m_inputs[0]->GetLinkCount() == 0)
        m_selection = -2;
    if (index >= 1 && index < GetInputCount()) {
        const int source = m_inputs[index]->GetSourceType(NewUniqueId());
        // Only a concrete kind replaces Template, so later links do not change a kind already
        // taken.
        if (m_kind == kKindTemplate && IsConcreteKind(source))
            m_kind = source;
    }
    // The order matters: linked inputs return before the surplus is counted, the reset looks for
    // exactly two inputs, and the clamp needs the final count.
    UpdateConnectorTypes();
    RestoreParked();
    ParkSurplus();
    ResetWhenUnlinked();
    ClampSelection();
}

void CInstSelector::OutputLinksChanged(int)
{
    const int wanted = m_outputs[0]->L2R_GetLinkedType(NewUniqueId());
    if (m_kind == kKindTemplate && IsConcreteKind(wanted))
        m_kind = wanted;
    UpdateConnectorTypes();
    ResetWhenUnlinked();
    // UpdateConnectorTypes typed the free input as well, so it is set back to Template.
    m_inputs[GetInputCount() - 1]->SetType(kKindTemplate);
}

InputConnector* CInstSelector::GetInputConnector(std::int16_t index)
{
    if (index < 0 || index >= kMostConnectors)
        return nullptr;
    // Grows the row until the requested input is no longer the last. With three inputs, index 4
    // adds three, leaving input 5 free. At the limit the last input itself is returned.
    while (index >= GetInputCount() - 1 && GetInputCount() < kMostConnectors)
        m_inputs.Add(MakeInput(GetInputCount(), m_kind));
    return index < GetInputCount() ? m_inputs[index].get() : nullptr;
}

// ---- Payload ----

void CInstSelector::SaveData(CArchive& ar)
{
    // The Index and the first data input are left out of the count, so five inputs are stored as
    // 3.
    ar << static_cast<std::int32_t>(GetInputCount() - 2) << static_cast<std::int32_t>(m_kind);
}

void CInstSelector::LoadData(CArchive& ar, int)
{
    std::int32_t extra = 0;
    std::int32_t kind = 0;
    ar >> extra >> kind;
    // Count and kind are checked before either changes the component.
    CheckStoredConnectorCount(extra, 2, "Selector");
    if (!IsConnectionKind(kind))
        CArchive::ThrowFormatError("Selector: unknown kind " + std::to_string(kind));
    m_kind = kind;
    for (int k = 0; k < extra; ++k)
        m_inputs.Add(MakeInput(GetInputCount(), kKindTemplate));
    UpdateConnectorTypes();
    m_inputs[GetInputCount() - 1]->SetType(kKindTemplate);
}

void CInstSelector::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    if (zoom == 0.0f)
        return;
    // Pulls the Index if needed, so that the line has a row to start from.
    if (m_selection == -2)
        Select(NewUniqueId());
    graphics::ARGB colour = kDefaultRouteColour;
    if (!LinkColourOf(m_outputs[0].get(), colour)) {
        for (int k = 1; k < GetInputCount(); ++k)
            if (LinkColourOf(m_inputs[k].get(), colour))
                break;
    }
    // The pixel position is divided by zoom because DrawRouteBlock multiplies it again, which is
    // why a zoom of 0 returned early. Four inputs with selection 1 give a height of 11 and a line
    // from row 7 to row 3.
    DrawRouteBlock(*graphics, px / zoom, py / zoom, zoom, 2.0f * GetInputCount() + 3.0f, 2.0f * m_selection + 5.0f,
                   3.0f, colour);
}

} // namespace korvane
