/*
 * Serves each output by finding its channel name and asking the bus input for that channel, and
 * passes events from the bus on to the outputs. The channel list read from input 0 drives
 * everything: Rebuild reads it, then restores, adds, parks and labels outputs to match. Code
 * layout comes before code: R2L_AllocateOffsets sets the base offset that R2L_Compile copies into.
 * Stored wave ids keep layout, data setup and kind changes to one run per wave, however many
 * outputs ask.
 */
#include "components/data/CInstBusExtract.h"

#include "components/data/LinkedKinds.h"
#include "engine/BindingContext.h"
#include "engine/CCompileTarget.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/EngineLock.h"

#include <type_traits>

namespace korvane {

namespace {

const ComponentNames kBusExtractNames{"Bus Extract",
                                      "Allows you to extract data from a bus. A comma separated input string "
                                      "determines which channels you extract from the bus and in what order"};

constexpr int kBusInput = 1;

} // namespace

CInstBusExtract::CInstBusExtract(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGrownBlock(synth, parent, type, x, y, kBusExtractNames)
{
}

CInstBusExtract::~CInstBusExtract() = default;

// Both bounds matter because the two counts can differ: a shortened list leaves linked outputs in
// place. With channels a and b and three outputs, index 2 gives null and its callers do nothing or
// answer an empty value.
const std::string* CInstBusExtract::ChannelOf(int connector) const
{
    const int k = ConnectorIndex(connector);
    return k < m_channels.GetCount() && k < GetOutputCount() ? &m_channels.GetAt(k) : nullptr;
}

void CInstBusExtract::ForEachOutputNamed(const std::string& bus, bool emptyMeansAll,
                                         const std::function<void(OutputConnector&)>& visit)
{
    m_channels.ForEachNamed(bus, emptyMeansAll, [&](int k) {
        // The list may name more channels than there are outputs, so a match without an output is
        // passed over.
        if (k < GetOutputCount())
            visit(*m_outputs[k]);
    });
}

// ---- Pulls at an output: the bus pull of its channel ----

#define KORVANE_CHANNEL_PULL(Result, Name, BusPull, Parameters, Arguments) \
    Result CInstBusExtract::Name Parameters \
    { \
        const std::string* channel = ChannelOf(connector); \
        return channel ? m_inputs[kBusInput]->BusPull Arguments : std::type_identity_t<Result>{}; \
    }
// An output without a channel answers a value-initialised result without asking the bus: 0, an
// empty string or a null pointer. The type_identity_t wrapper lets the braces follow pointer types
// too.
KORVANE_CHANNEL_PULL(float, R2L_GetFloat, R2L_BusGetFloat, (int wave, int connector), (*channel, wave))
KORVANE_CHANNEL_PULL(int, R2L_GetInt, R2L_BusGetInt, (int wave, int connector), (*channel, wave))
KORVANE_CHANNEL_PULL(std::string, R2L_GetString, R2L_BusGetString, (int wave, int connector, void*), (*channel, wave))
KORVANE_CHANNEL_PULL(graphics::RectF*, R2L_GetArea, R2L_BusGetArea, (int wave, int connector), (*channel, wave))
KORVANE_CHANNEL_PULL(Colour, R2L_GetColor, R2L_BusGetColor, (int wave, int connector), (*channel, wave))
KORVANE_CHANNEL_PULL(graphics::Pen*, R2L_GetPen, R2L_BusGetPen, (int wave, float scale, int connector),
                     (*channel, wave, scale))
KORVANE_CHANNEL_PULL(CFloatBuffer*, R2L_GetGraph, R2L_BusGetGraph, (int wave, int connector), (*channel, wave))
KORVANE_CHANNEL_PULL(float*, R2L_GetColourMatrix, R2L_BusGetColourMatrix, (int wave, int connector),
                     (*channel, wave))
#undef KORVANE_CHANNEL_PULL

// ---- Code generation ----

int CInstBusExtract::R2L_GetOffset(int connector)
{
    // Each output owns 16 bytes in a row from the base: with base 64, output 2 lies at 96.
    return m_baseOffset + 16 * ConnectorIndex(connector);
}

void CInstBusExtract::R2L_AllocateOffsets(int wave, int* offset, int connector)
{
    // The first output with a channel lays out the cells of all outputs, and the others return
    // here in the same wave. An output without a channel leaves the id alone, so it can't use up
    // the wave.
    if (!ChannelOf(connector) || wave == m_lastAllocateId)
        return;
    m_lastAllocateId = wave;
    m_baseOffset = *offset;
    *offset += 16 * GetOutputCount();
    // The bus continues from the offset already moved past this block's cells, so the two ranges
    // don't overlap. Three outputs starting at 64 take 64 to 111, and the bus starts at 112.
    m_inputs[kBusInput]->R2L_BusAllocateOffsets("", wave, offset);
}

void CInstBusExtract::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                                  int connector)
{
    const std::string* channel = ChannelOf(connector);
    if (!channel)
        return;
    InputConnector& bus = *m_inputs[kBusInput];
    // The channel's own code goes into the buffer before the copy that reads its result. The copy
    // into this output's cell is added in stage 1 alone.
    bus.R2L_BusCompile(*channel, wave, target, stage, buffer, position);
    if (stage == 1)
        target->AppendCellCopy(buffer, position, bus.R2L_BusGetOffset(*channel), R2L_GetOffset(connector));
}

void CInstBusExtract::R2L_InitData(int wave, BindingContext* context, int connector)
{
    if (!ChannelOf(connector) || wave == m_lastInitId)
        return;
    m_lastInitId = wave;
    InputConnector& bus = *m_inputs[kBusInput];
    // Without a collecting context one request serves the whole bus. A collecting one needs a
    // request per channel name, and the loop runs over the list, so channels that have no output
    // yet are included.
    if (!context || !context->m_collect) {
        bus.R2L_InitSound("", wave, context);
        return;
    }
    for (int k = 0; k < m_channels.GetCount(); ++k)
        bus.R2L_InitSound(m_channels.GetAt(k), wave, context);
}

void CInstBusExtract::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector)
{
    // No wave check here, unlike R2L_InitData: each call goes through with its own lane.
    if (const std::string* channel = ChannelOf(connector))
        m_inputs[kBusInput]->R2L_BusInitData(*channel, wave, process, lane);
}

void CInstBusExtract::R2L_SetInOutType(int wave, int kind, int connector)
{
    // The id is shared by all outputs, so the first request of a wave is the one that counts.
    if (wave == m_lastKindId)
        return;
    m_lastKindId = wave;
    // The list may not have been read yet although input 0 is linked. Rebuilding first creates the
    // outputs that the lookup below needs.
    if (m_channels.IsEmpty() && m_inputs[0]->GetLinkCount() > 0)
        Rebuild();
    const int k = ConnectorIndex(connector);
    if (k < GetOutputCount())
        m_outputs[k]->SetType(kind);
    if (const std::string* channel = ChannelOf(connector))
        m_inputs[kBusInput]->R2L_BusSetInOutType(*channel, wave, kind);
}

// ---- Pushes from the bus and the channel list ----

void CInstBusExtract::L2R_BusTriggerId(std::string bus, int wave, int)
{
    ForEachOutputNamed(bus, false, [&](OutputConnector& output) { output.L2R_TriggerId(wave); });
}

void CInstBusExtract::L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int)
{
    ForEachOutputNamed(bus, true, [&](OutputConnector& output) { output.L2R_GetCompileInsts(wave, list); });
}

void CInstBusExtract::L2R_BusReLink(std::string, int wave, int)
{
    // The bus name is ignored: every audio output relinks its stream, whichever channel the event
    // was for.
    for (int k = 0; k < GetOutputCount(); ++k) {
        if (IsAudioKind(m_outputs[k]->GetType()))
            m_outputs[k]->L2R_ReLinkStream(wave);
    }
}

void CInstBusExtract::L2R_BusOffsetChange(int wave, std::string bus, int)
{
    ForEachOutputNamed(bus, false, [&](OutputConnector& output) { output.L2R_OffsetChange(wave); });
}

void CInstBusExtract::FireNamedOutputs(int wave)
{
    // Outputs kept beyond the end of the list have no channel and are not fired.
    for (int k = 0; k < m_channels.GetCount() && k < GetOutputCount(); ++k)
        m_outputs[k]->L2R_TriggerId(wave);
}

void CInstBusExtract::L2R_TriggerId(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    // A trigger from the bus changes values but not names, so the outputs fire without a rebuild.
    if (input == kBusInput) {
        FireNamedOutputs(wave);
        return;
    }
    if (input != 0)
        return;
    // The outputs must match the new names before they fire, since consumers pull through
    // ChannelOf.
    Rebuild();
    FireNamedOutputs(wave);
    CSynth* synth = GetSynth();
    if (!synth || synth->m_loading)
        return;
    for (int k = 0; k < GetOutputCount(); ++k) {
        const int kind = m_outputs[k]->GetType();
        // Label may just have turned an audio output into a template one, for instance when its
        // channel left the list, so template outputs are relinked as well.
        if (IsAudioKind(kind) || kind == kKindTemplate) {
            // The lock is taken for one output at a time and released between them.
            CEngineLock lock;
            m_outputs[k]->L2R_ReLinkStream(NewUniqueId());
        }
    }
}

// ---- Outputs ----

std::unique_ptr<OutputConnector> CInstBusExtract::MakeOutput(int index)
{
    // Outputs sit on the right edge of the box, two units apart: output 0 at height 3, output 2 at
    // height 7. DrawBusBlock places its labels by the same formula.
    auto output = std::make_unique<OutputConnector>(this, 6, 2 * index + 3, kKindTemplate);
    output->m_index = static_cast<std::uint8_t>(index);
    output->SetType(kKindTemplate);
    return output;
}

void CInstBusExtract::RestoreParked()
{
    const int restored = RestoreLinkedParked(m_outputs, m_parked);
    // Restored outputs are the last ones in the list, so with 5 outputs of which 2 came back,
    // indices 3 and 4 get their kind from their consumers again.
    for (int k = GetOutputCount() - restored; k < GetOutputCount(); ++k)
        m_outputs[k]->SetType(KindFromConsumers(*m_outputs[k], NewUniqueId()));
    // Fills up to the length of the list; the new outputs stay templates until Label finds a
    // concrete kind.
    while (GetOutputCount() < m_channels.GetCount())
        UnparkOrCreate<OutputConnector>(m_outputs, m_parked, [this](int index) { return MakeOutput(index); })
            .SetType(kKindTemplate);
}

void CInstBusExtract::ParkSurplus()
{
    // Parks from the end and stops at the first linked output, so the indices of those that remain
    // don't shift. With 2 channels, 5 outputs and a link on output 3, only output 4 is parked.
    while (GetOutputCount() > m_channels.GetCount() && !IsLinkedAt(m_outputs, GetOutputCount() - 1))
        ParkLast(m_outputs, m_parked);
}

void CInstBusExtract::Label()
{
    InputConnector& bus = *m_inputs[kBusInput];
    for (int k = 0; k < GetOutputCount(); ++k) {
        OutputConnector& output = *m_outputs[k];
        if (k >= m_channels.GetCount()) {
            output.m_name = NotApplicableChannel();
            output.SetType(kKindTemplate);
            continue;
        }
        const std::string& channel = m_channels.GetAt(k);
        output.m_name = channel;
        const int wanted = output.L2R_GetLinkedType(NewUniqueId());
        if (IsConcreteKind(wanted)) {
            // Only audio kinds travel up the bus; other concrete kinds stay with the output.
            if (IsAudioKind(wanted))
                bus.R2L_BusSetInOutType(channel, NewUniqueId(), wanted);
            output.SetType(wanted);
            continue;
        }
        // An unlinked output that is still audio has lost its consumer, so its channel goes back
        // to the stream kind. This test reads the old kind and must come before the reset below.
        if (output.GetLinkCount() == 0 && IsAudioKind(output.GetType()))
            bus.R2L_BusSetInOutType(channel, NewUniqueId(), kKindStream);
        output.SetType(kKindTemplate);
    }
}

void CInstBusExtract::Rebuild()
{
    // The order counts: the steps after this compare outputs with the new list, and labelling
    // comes last so that it covers the final set of outputs.
    m_channels.Read(*this, *m_inputs[0]);
    RestoreParked();
    ParkSurplus();
    Label();
}

void CInstBusExtract::Initialise()
{
    // Unlike Rebuild, this parks nothing: surplus outputs stay until the next rebuild or link
    // change.
    m_channels.Read(*this, *m_inputs[0]);
    RestoreParked();
    Label();
}

void CInstBusExtract::OutputLinksChanged(int index)
{
    if (index >= 0 && index < GetOutputCount()) {
        OutputConnector& output = *m_outputs[index];
        const int wanted = output.L2R_GetLinkedType(NewUniqueId());
        // The bus is told before SetType overwrites the audio kind. Label then sees a template and
        // doesn't send the same change again.
        if (!IsConcreteKind(wanted) && output.GetLinkCount() == 0 && IsAudioKind(output.GetType()) &&
            index < m_channels.GetCount())
            m_inputs[kBusInput]->R2L_BusSetInOutType(m_channels.GetAt(index), NewUniqueId(), kKindStream);
        output.SetType(IsConcreteKind(wanted) ? wanted : kKindTemplate);
    }
    // The names are not read again, as only links have changed.
    RestoreParked();
    ParkSurplus();
    Label();
}

// ---- Payload ----

void CInstBusExtract::SaveData(CArchive& ar)
{
    ar << static_cast<std::uint8_t>(GetOutputCount());
}

void CInstBusExtract::LoadData(CArchive& ar, int)
{
    std::uint8_t count = 0;
    ar >> count;
    // Each output takes the current count as its index, which also sets its position. Names and
    // kinds follow later from Label.
    for (int k = 0; k < count; ++k)
        m_outputs.Add(MakeOutput(GetOutputCount()));
}

void CInstBusExtract::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    // The pixel position is turned back into grid units, so a zoom of 0 must be kept out of the
    // division.
    if (zoom != 0.0f)
        DrawBusBlock(*graphics, px / zoom, py / zoom, zoom, GetOutputCount(), 0, m_channels, 1.2f, 1.9f);
}

} // namespace korvane
