/*
 * Routes one data input to the output picked by the index input, and grows or parks outputs as
 * links change. Routed pushes and pulls first run Select to refresh m_selection; SelectedOutput
 * indexes with it unchecked, so Select has to come before it. For audio kinds the code also
 * reserves a slot per output and emits the copy into the selected one. The m_last ids stop a wave
 * that arrives twice. The link handlers spread m_kind over input 1 and the outputs, then set the
 * bottom output back to Template.
 */
#include "components/data/CInstMultiplexer.h"

#include "components/data/LinkedKinds.h"
#include "engine/BindingContext.h"
#include "engine/CCompileTarget.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/EngineLock.h"

#include <string>

namespace korvane {

namespace {

const ComponentNames kMultiplexerNames{
    "Multiplexer", "Connects the input to a selected output. To add another output, simply link to the bottom "
                   "connector. You can add as many outputs as you like."};

} // namespace

CInstMultiplexer::CInstMultiplexer(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstRouter(synth, parent, type, x, y, kMultiplexerNames)
{
}

CInstMultiplexer::~CInstMultiplexer() = default;

// ---- Selection and routing ----

int CInstMultiplexer::Select(int wave)
{
    // The limit is the last output but one, since the bottom output only waits for a link: with 4
    // outputs the highest choice is 2.
    return ComputeSelection(wave, GetOutputCount() - 2);
}

InputConnector* CInstMultiplexer::PullRoute(int wave, int connector)
{
    // Null tells the caller that this output is not the selected one and has no route to the
    // input.
    return ConnectorIndex(connector) == Select(wave) ? m_inputs[1].get() : nullptr;
}

OutputConnector* CInstMultiplexer::PushRoute(int wave, int)
{
    Select(wave);
    return &SelectedOutput();
}

void CInstMultiplexer::ForBroadcastInputs(const std::function<void(InputConnector&)>& visit)
{
    visit(*m_inputs[1]);
}

void CInstMultiplexer::R2L_ReleaseCapture(int wave, int)
{
    m_inputs[1]->R2L_ReleaseCapture(wave);
}

int CInstMultiplexer::R2L_BusGetOffset(std::string bus, int)
{
    // Bus offsets and bus compiling go to input 1 whichever output asks; the selection plays no
    // part in them.
    return m_inputs[1]->R2L_BusGetOffset(bus);
}

void CInstMultiplexer::R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage,
                                      std::uint8_t* buffer, int* position, int)
{
    m_inputs[1]->R2L_BusCompile(bus, wave, target, stage, buffer, position);
}

void CInstMultiplexer::L2R_GetGuiInsts(int wave, ComponentList* list, int connector)
{
    PushRoute(wave, connector)->L2R_GetGuiInsts(wave, list);
}

void CInstMultiplexer::L2R_GetWirelessOuts(int wave, ComponentList* list, int connector)
{
    PushRoute(wave, connector)->L2R_GetWirelessOuts(wave, list);
}

void CInstMultiplexer::L2R_ViewAreaChanged(int wave, int connector)
{
    PushRoute(wave, connector)->L2R_ViewAreaChanged(wave);
}

void CInstMultiplexer::L2R_BusTriggerId(std::string bus, int wave, int connector)
{
    PushRoute(wave, connector)->L2R_BusTriggerId(bus, wave);
}

void CInstMultiplexer::L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int connector)
{
    PushRoute(wave, connector)->L2R_BusGetCompileInsts(bus, wave, list);
}

void CInstMultiplexer::L2R_ReLinkStream(int wave, int connector)
{
    // A relink that comes round again with the same wave ends here instead of circling.
    if (wave == m_lastRelinkId)
        return;
    m_lastRelinkId = wave;
    PushRoute(wave, connector)->L2R_ReLinkStream(wave);
}

bool CInstMultiplexer::L2R_AmIRunning(int wave, int)
{
    // Asks every output, not just the selected one; the first that is running settles it.
    for (int k = 0; k < GetOutputCount(); ++k) {
        if (m_outputs[k]->L2R_AmIRunning(wave))
            return true;
    }
    return false;
}

void CInstMultiplexer::TakeKind(int wave, int kind)
{
    // Stops short of the bottom output, which keeps its own type; the kind then travels on
    // upstream through input 1.
    for (int k = 0; k < GetOutputCount() - 1; ++k)
        m_outputs[k]->SetType(kind);
    m_inputs[1]->SetType(kind);
    m_inputs[1]->R2L_SetInOutType(wave, kind);
}

// ---- Trigger ----

void CInstMultiplexer::L2R_TriggerId(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    // Taken before Select overwrites it, so that an index push which leaves the choice unchanged
    // can be dropped.
    const int previous = m_selection;
    const int selection = Select(wave);
    if (input == 0 && selection == previous)
        return;
    SelectedOutput().L2R_TriggerId(wave);
    if (input == 1)
        return;
    CSynth* synth = GetSynth();
    if (!synth)
        return;
    // A changed index moves the audio copy to another slot, so all outputs are told, the one just
    // left included. The lock is taken anew for each output and covers only its relink, and each
    // relink has a fresh id so that the wave guards let it through.
    if (m_offsetsAllocated && !synth->m_loading && IsAudio()) {
        for (int k = 0; k < GetOutputCount(); ++k) {
            m_outputs[k]->L2R_OffsetChange(wave);
            CEngineLock lock;
            m_outputs[k]->L2R_ReLinkStream(NewUniqueId());
        }
    }
    if (synth->m_pCurrentModule == m_pParent)
        synth->InvalidateArea(this, false, 0, 0, 0, 0, false);
}

// ---- Code generation ----

bool CInstMultiplexer::IsAudio() const
{
    return IsAudioKind(m_kind);
}

void CInstMultiplexer::R2L_AllocateOffsets(int wave, int* offset, int)
{
    // A second visit with the same wave must not reserve again, or the slots already handed out
    // would move.
    if (!IsAudio() || wave == m_lastAllocateId)
        return;
    m_lastAllocateId = wave;
    m_outputOffsets.clear();
    // Every output gets a slot, selected or not: with 3 outputs and *offset at 64 they get 64, 80
    // and 96, and input 1 goes on from 112.
    for (int k = 0; k < GetOutputCount(); ++k) {
        m_outputOffsets.push_back(*offset);
        *offset += 16;
    }
    m_inputs[1]->R2L_AllocateOffsets(wave, offset);
    m_offsetsAllocated = true;
}

int CInstMultiplexer::R2L_GetOffset(int connector)
{
    const auto index = static_cast<std::size_t>(ConnectorIndex(connector));
    // Reads 0 until offsets have been allocated, and for an output added since; a negative index
    // becomes a huge one in the cast and also reads 0.
    return index < m_outputOffsets.size() ? m_outputOffsets[index] : 0;
}

void CInstMultiplexer::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                                   int connector)
{
    // The stage range also guards the index into m_lastCompileIds, which has one entry per stage
    // so that one wave can run through all four.
    if (!IsAudio() || stage < 0 || stage > 3)
        return;
    // A request from an unselected output leaves before the stage is marked, so the selected
    // output can still compile with the same wave.
    if (ConnectorIndex(connector) != Select(wave) || m_lastCompileIds[static_cast<std::size_t>(stage)] == wave)
        return;
    m_lastCompileIds[static_cast<std::size_t>(stage)] = wave;
    // The input's code comes first, so its slot is filled by the time the copy reads it.
    m_inputs[1]->R2L_Compile(wave, target, stage, buffer, position);
    if (stage == 1)
        target->AppendCellCopy(buffer, position, m_inputs[1]->R2L_GetOffset(), R2L_GetOffset(m_selection));
}

void CInstMultiplexer::R2L_InitData(int wave, BindingContext* context, int connector)
{
    if (!IsAudio() || wave == m_lastInitId)
        return;
    m_lastInitId = wave;
    const bool selected = ConnectorIndex(connector) == Select(wave);
    if (!context || (selected && context->m_collect)) {
        m_inputs[1]->R2L_InitData(wave, context);
        return;
    }
    // Outside the direct case above, the input is still initialised but with m_watch off; the flag
    // is put back afterwards so the caller finds its context as it was.
    const bool watch = context->m_watch;
    context->m_watch = false;
    m_inputs[1]->R2L_InitData(wave, context);
    context->m_watch = watch;
}

void CInstMultiplexer::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int)
{
    // The lane belongs to the test because one wave may come once for each lane.
    if (!IsAudio() || (wave == m_lastInitId && lane == m_lastInitLane))
        return;
    m_lastInitId = wave;
    m_lastInitLane = lane;
    m_inputs[1]->R2L_InitDataAt(wave, process, lane);
}

void CInstMultiplexer::L2R_GetCompileInsts(int wave, ComponentList* list, int)
{
    if (!IsAudio() || wave == m_lastCompileListId)
        return;
    // Shared with R2L_GetCompileInsts: both walk the two sides, so a walk that returns from the
    // other direction stops here.
    m_lastCompileListId = wave;
    for (int k = 0; k < GetOutputCount(); ++k)
        m_outputs[k]->L2R_GetCompileInsts(wave, list);
    m_inputs[1]->R2L_GetCompileInsts(wave, list);
}

void CInstMultiplexer::R2L_GetCompileInsts(int wave, ComponentList* list, int)
{
    if (!IsAudio() || wave == m_lastCompileListId)
        return;
    m_lastCompileListId = wave;
    m_inputs[1]->R2L_GetCompileInsts(wave, list);
    for (int k = 0; k < GetOutputCount(); ++k)
        m_outputs[k]->L2R_GetCompileInsts(wave, list);
}

// ---- Outputs that grow and shrink with the links ----

std::unique_ptr<OutputConnector> CInstMultiplexer::MakeOutput(int index, int kind)
{
    // Outputs sit 2 units apart from 3 down, so output 2 is at 7; DrawAlternate ends its line by
    // the same formula.
    auto output = std::make_unique<OutputConnector>(this, 6, 2 * index + 3, kind);
    output->m_index = static_cast<std::uint8_t>(index);
    output->SetType(kind);
    return output;
}

void CInstMultiplexer::SetOutputKinds()
{
    // Includes the bottom output, so the link handlers and LoadData set that one back to Template
    // afterwards.
    for (int k = 0; k < GetOutputCount(); ++k)
        m_outputs[k]->SetType(m_kind);
    m_inputs[1]->SetType(m_kind);
}

void CInstMultiplexer::RestoreParked()
{
    // Restored outputs come back at the end of the list, so only the last ones need the current
    // kind.
    const int restored = RestoreLinkedParked(m_outputs, m_parked);
    for (int k = GetOutputCount() - restored; k < GetOutputCount(); ++k)
        m_outputs[k]->SetType(m_kind);
    const int last = GetOutputCount() - 1;
    // A link on the bottom output uses it up: it takes the common kind and a new Template output
    // goes below it, unless kMostConnectors is reached.
    if (IsLinkedAt(m_outputs, last) && GetOutputCount() < kMostConnectors) {
        m_outputs[last]->SetType(m_kind);
        UnparkOrCreate<OutputConnector>(m_outputs, m_parked, [this](int index) {
            return MakeOutput(index, kKindTemplate);
        }).SetType(kKindTemplate);
    }
}

void CInstMultiplexer::ParkSurplus()
{
    // Parks from the end while the last two are both unlinked. With 5 outputs and only output 1
    // linked, 4 and 3 are parked and 2 stays as the bottom one; an unlinked output above a linked
    // one is kept.
    while (GetOutputCount() > 1 && !IsLinkedAt(m_outputs, GetOutputCount() - 1) &&
           !IsLinkedAt(m_outputs, GetOutputCount() - 2))
        ParkLast(m_outputs, m_parked);
    m_outputs[GetOutputCount() - 1]->SetType(kKindTemplate);
}

void CInstMultiplexer::ResetWhenUnlinked()
{
    if (GetOutputCount() == 1 && m_inputs[1]->GetLinkCount() == 0 && m_outputs[0]->GetLinkCount() == 0) {
        m_kind = kKindTemplate;
        SetOutputKinds();
    }
}

void CInstMultiplexer::InputLinksChanged(int index)
{
    const int source = m_inputs[1]->GetSourceType(NewUniqueId());
    // -2 is no output's index, so the next index push counts as a change and DrawAlternate selects
    // afresh.
    if (index == 0 && m_inputs[0]->GetLinkCount() == 0)
        m_selection = -2;
    // A kind once taken is kept; only a Template component adopts the source's.
    if (m_kind == kKindTemplate && IsConcreteKind(source)) {
        m_kind = source;
        SetOutputKinds();
    }
    // The order matters: parked outputs with links return before the surplus is cut, and the reset
    // looks for the single output that the cut may leave.
    RestoreParked();
    ParkSurplus();
    ResetWhenUnlinked();
    m_outputs[GetOutputCount() - 1]->SetType(kKindTemplate);
}

void CInstMultiplexer::OutputLinksChanged(int index)
{
    // Comes before the range test, so that index may name an output that was parked until now.
    RestoreParked();
    const int wanted =
        index >= 0 && index < GetOutputCount() ? m_outputs[index]->L2R_GetLinkedType(NewUniqueId()) : kKindTemplate;
    if (m_kind == kKindTemplate && IsConcreteKind(wanted))
        m_kind = wanted;
    SetOutputKinds();
    ParkSurplus();
    ResetWhenUnlinked();
    m_outputs[GetOutputCount() - 1]->SetType(kKindTemplate);
}

OutputConnector* CInstMultiplexer::GetOutputConnector(std::int16_t index)
{
    if (index < 0 || index >= kMostConnectors)
        return nullptr;
    // Asking for an output creates it along with one below it: index 3 with 2 outputs present
    // grows the list to 5, stopping at kMostConnectors.
    while (index >= GetOutputCount() - 1 && GetOutputCount() < kMostConnectors)
        m_outputs.Add(MakeOutput(GetOutputCount(), m_kind));
    return index < GetOutputCount() ? m_outputs[index].get() : nullptr;
}

// ---- Payload ----

void CInstMultiplexer::SaveData(CArchive& ar)
{
    ar << static_cast<std::int32_t>(GetOutputCount() - 1) << static_cast<std::int32_t>(m_kind);
}

void CInstMultiplexer::LoadData(CArchive& ar, int)
{
    std::int32_t extra = 0;
    std::int32_t kind = 0;
    ar >> extra >> kind;
    // Count and kind are both checked before any output is added or m_kind changes; a stored kind
    // of 0 is read as Template.
    CheckStoredConnectorCount(extra, 1, "Multiplexer");
    if (kind != 0 && !IsConnectionKind(kind))
        CArchive::ThrowFormatError("Multiplexer: unknown kind " + std::to_string(kind));
    m_kind = kind == 0 ? kKindTemplate : kind;
    for (int k = 0; k < extra; ++k)
        m_outputs.Add(MakeOutput(GetOutputCount(), m_kind));
    SetOutputKinds();
    m_outputs[GetOutputCount() - 1]->SetType(kKindTemplate);
}

void CInstMultiplexer::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    // The position is divided by the zoom below.
    if (zoom == 0.0f)
        return;
    if (m_selection == -2)
        Select(NewUniqueId());
    graphics::ARGB colour = kDefaultRouteColour;
    // The default colour stays for a component without a coloured link on either side.
    if (!LinkColourOf(m_inputs[1].get(), colour)) {
        for (int k = 0; k < GetOutputCount(); ++k)
            if (LinkColourOf(m_outputs[k].get(), colour))
                break;
    }
    const float height = std::max(7.0f, 2.0f * GetOutputCount() + 3.0f);
    DrawRouteBlock(*graphics, px / zoom, py / zoom, zoom, height, 5.0f, 2.0f * m_selection + 3.0f, colour);
}

} // namespace korvane
