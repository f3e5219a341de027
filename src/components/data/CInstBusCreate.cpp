/*
 * Routes requests and pushes between a bus output and the inputs whose names stand in a list read
 * from input 0. Requests arrive at the output with a channel name, are looked up in m_channels,
 * and go on to the input one place further along. Pushes take the opposite way and leave through
 * output 0, mostly with the channel's name attached. When the list or a link changes, inputs are
 * restored, parked and relabelled in that order, so that names and kinds are settled last.
 * Initialisation also carries state between calls: requests by name leave marks that a later
 * request with an empty name uses up.
 */
#include "components/data/CInstBusCreate.h"

#include "components/data/LinkedKinds.h"
#include "engine/BindingContext.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/EngineLock.h"

#include <type_traits>

namespace korvane {

namespace {

const ComponentNames kBusCreateNames{
    "Bus Create",
    "Allows you to combine several channels of data into just one. This can greatly simplify a schematic as data can "
    "be passed in just a single bus link.\nThe channels are defined by a comma separated string which provides a "
    "name for each channel. You can extract data from a bus using the Bus Extract component"};

} // namespace

CInstBusCreate::CInstBusCreate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGrownBlock(synth, parent, type, x, y, kBusCreateNames)
{
}

CInstBusCreate::~CInstBusCreate() = default;

// List and inputs can differ in length, as a linked surplus input outlives its name and a name may
// not have its input yet. Both bounds are therefore needed; the second also protects the array
// access in the callers. Input 0 holds the names and is excluded.
bool CInstBusCreate::IsNamedChannel(int input) const
{
    return input >= 1 && input <= m_channels.GetCount() && input < GetInputCount();
}

// List entry k belongs to input k + 1, because input 0 is taken by the names.
InputConnector* CInstBusCreate::FirstChannel(const std::string& bus)
{
    const int k = m_channels.Find(bus);
    return k >= 0 && IsNamedChannel(k + 1) ? m_inputs[k + 1].get() : nullptr;
}

// Entries that have no input yet are skipped rather than reported to the caller.
void CInstBusCreate::ForEachChannel(const std::string& bus, bool emptyMeansAll,
                                    const std::function<void(InputConnector&)>& visit)
{
    m_channels.ForEachNamed(bus, emptyMeansAll, [&](int k) {
        if (IsNamedChannel(k + 1))
            visit(*m_inputs[k + 1]);
    });
}

// ---- Bus requests at the output ----

#define KORVANE_BUS_PULL(Result, Name, Pull, Parameters, Arguments) \
    Result CInstBusCreate::Name Parameters \
    { \
        InputConnector* input = FirstChannel(bus); \
        return input ? input->Pull Arguments : std::type_identity_t<Result>{}; \
    }
// These pulls ignore the incoming wave and ask the source under a fresh id, except the offset,
// which takes none. An unknown name yields a zero, null or empty result. The type_identity_t
// wrapper is needed because a pointer type such as float* cannot be followed by braces directly.
KORVANE_BUS_PULL(float, R2L_BusGetFloat, R2L_GetFloat, (std::string bus, int, int), (NewUniqueId()))
KORVANE_BUS_PULL(int, R2L_BusGetInt, R2L_GetInt, (std::string bus, int, int), (NewUniqueId()))
KORVANE_BUS_PULL(std::string, R2L_BusGetString, R2L_GetString, (std::string bus, int, int), (NewUniqueId()))
KORVANE_BUS_PULL(graphics::RectF*, R2L_BusGetArea, R2L_GetArea, (std::string bus, int, int), (NewUniqueId()))
KORVANE_BUS_PULL(Colour, R2L_BusGetColor, R2L_GetColor, (std::string bus, int, int), (NewUniqueId()))
KORVANE_BUS_PULL(CFloatBuffer*, R2L_BusGetGraph, R2L_GetGraph, (std::string bus, int, int), (NewUniqueId()))
KORVANE_BUS_PULL(graphics::Pen*, R2L_BusGetPen, R2L_GetPen, (std::string bus, int, float scale, int),
                 (NewUniqueId(), scale))
KORVANE_BUS_PULL(float*, R2L_BusGetColourMatrix, R2L_GetColourMatrix, (std::string bus, int, int), (NewUniqueId()))
KORVANE_BUS_PULL(int, R2L_BusGetOffset, R2L_GetOffset, (std::string bus, int), ())
#undef KORVANE_BUS_PULL

void CInstBusCreate::R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int)
{
    // The channels share one offset pointer and are visited in turn, so each can continue from
    // where the previous one left it.
    ForEachChannel(bus, true, [&](InputConnector& input) { input.R2L_AllocateOffsets(wave, offset); });
}

void CInstBusCreate::R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage,
                                    std::uint8_t* buffer, int* position, int)
{
    ForEachChannel(bus, false,
                   [&](InputConnector& input) { input.R2L_Compile(wave, target, stage, buffer, position); });
}

void CInstBusCreate::R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int)
{
    ForEachChannel(bus, false, [&](InputConnector& input) { input.R2L_InitDataAt(wave, process, lane); });
}

// Works in two stages. Calls with a name initialise that channel and mark it; a call with an empty
// name then initialises all channels, with watching switched off for the unmarked ones. With three
// channels and only the second named, input 2 keeps the context's m_watch while inputs 1 and 3 run
// with false.
void CInstBusCreate::R2L_InitSound(std::string bus, int wave, BindingContext* context, int)
{
    // The first collecting call of a new wave resets the marks, one per input including input 0,
    // so that m_index can be used directly.
    if (context && wave != m_passId && context->m_collect) {
        m_passId = wave;
        m_named.assign(static_cast<std::size_t>(GetInputCount()), false);
    }
    if (!bus.empty()) {
        ForEachChannel(bus, false, [&](InputConnector& input) {
            input.R2L_InitData(wave, context);
            // The marks may be empty or shorter than the input array, so the index is tested
            // before writing.
            if (input.m_index < m_named.size())
                m_named[input.m_index] = true;
        });
        return;
    }
    // Marks left by a different pass must not count here; without them every channel is treated as
    // unnamed.
    if (context && m_passId != context->m_clearId)
        m_named.clear();
    ForEachChannel(bus, true, [&](InputConnector& input) {
        if (!context) {
            input.R2L_InitData(wave, context);
            return;
        }
        // The context is shared by all channels, so the flag is restored after each one; otherwise
        // one unnamed channel would switch it off for the rest.
        const bool watch = context->m_watch;
        const bool named = input.m_index < m_named.size() && m_named[input.m_index];
        if (!named)
            context->m_watch = false;
        input.R2L_InitData(wave, context);
        context->m_watch = watch;
    });
    // The marks serve one request with an empty name; a further one finds none.
    m_named.clear();
}

void CInstBusCreate::R2L_BusSetInOutType(std::string bus, int wave, int kind, int)
{
    // The input takes the new kind before its source is asked to follow.
    ForEachChannel(bus, false, [&](InputConnector& input) {
        input.SetType(kind);
        input.R2L_SetInOutType(wave, kind);
    });
}

void CInstBusCreate::R2L_BusGetNames(int, CStringArray* names, int)
{
    if (!names)
        return;
    // Names come from the list, so a channel without an input is reported too.
    for (int k = 0; k < m_channels.GetCount(); ++k)
        names->Add(m_channels.GetAt(k));
}

// ---- Pushes ----

void CInstBusCreate::L2R_TriggerId(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    // A trigger at a channel input passes on under that input's current label. A trigger at input
    // 0 means that the list itself may have changed and rebuilds the inputs.
    if (input != 0) {
        if (input < GetInputCount())
            m_outputs[0]->L2R_BusTriggerId(m_inputs[input]->m_name, wave);
        return;
    }
    m_channels.Read(*this, *m_inputs[0]);
    // Missing inputs are filled in before surplus ones are parked, and labels come last because
    // they depend on the final positions.
    RestoreParked();
    ParkSurplus();
    Relabel();
    m_outputs[0]->L2R_TriggerId(wave);
    CSynth* synth = GetSynth();
    // While the synth is loading, no relink is sent. Otherwise it goes out for the whole bus, with
    // an empty name and a fresh wave, and the engine lock is held until the block ends.
    if (synth && !synth->m_loading) {
        CEngineLock lock;
        m_outputs[0]->L2R_BusReLink("", NewUniqueId());
    }
}

void CInstBusCreate::L2R_ReLinkStream(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    // Input 0 and surplus inputs have no channel on the bus, so their relinks stop here.
    if (IsNamedChannel(input))
        m_outputs[0]->L2R_BusReLink(m_inputs[input]->m_name, wave);
}

void CInstBusCreate::L2R_OffsetChange(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    if (IsNamedChannel(input))
        m_outputs[0]->L2R_BusOffsetChange(wave, m_inputs[input]->m_name);
}

void CInstBusCreate::L2R_GetCompileInsts(int wave, ComponentList* list, int connector)
{
    // The request goes on with an empty name, not with the name of the channel it came from.
    if (IsNamedChannel(ConnectorIndex(connector)))
        m_outputs[0]->L2R_BusGetCompileInsts("", wave, list);
}

// ---- Channel inputs ----

std::unique_ptr<InputConnector> CInstBusCreate::MakeInput(int index)
{
    // The third argument grows by two per input: index 1 gives 5 and index 2 gives 7. m_index
    // holds one byte, so the index has to stay at or below 255.
    auto input = std::make_unique<InputConnector>(this, 0, 2 * index + 3);
    input->m_index = static_cast<std::uint8_t>(index);
    input->SetType(kKindTemplate);
    return input;
}

void CInstBusCreate::RestoreParked()
{
    // Parked inputs that have a link return first, even beyond the length of the list, and sit at
    // the end of the array, where the loop sets their kinds.
    const int restored = RestoreLinkedParked(m_inputs, m_parked);
    for (int k = GetInputCount() - restored; k < GetInputCount(); ++k)
        m_inputs[k]->SetType(KindFromSource(*m_inputs[k], NewUniqueId()));
    // Tops up to one input per name, not counting input 0. With three names and two inputs
    // present, two more are added.
    while (GetInputCount() - 1 < m_channels.GetCount())
        UnparkOrCreate<InputConnector>(m_inputs, m_parked, [this](int index) { return MakeInput(index); })
            .SetType(kKindTemplate);
}

void CInstBusCreate::ParkSurplus()
{
    // Works from the end and stops at the first linked input, so positions before it do not shift.
    // With two names and inputs up to 4, a link at 3 lets 4 be parked but keeps 3; a link at 4
    // keeps both.
    while (GetInputCount() - 1 > m_channels.GetCount() && !IsLinkedAt(m_inputs, GetInputCount() - 1))
        ParkLast(m_inputs, m_parked);
}

void CInstBusCreate::Relabel()
{
    for (int k = 1; k < GetInputCount(); ++k) {
        InputConnector& input = *m_inputs[k];
        if (IsNamedChannel(k)) {
            input.m_name = m_channels.GetAt(k - 1);
            // The kind is looked up again as well, since after a list change the same input may
            // stand for another channel.
            input.SetType(KindFromSource(input, NewUniqueId()));
        } else {
            input.m_name = NotApplicableChannel();
            input.SetType(kKindTemplate);
        }
    }
}

// Input 0 must exist by now, as the names are read through it. Loaded inputs beyond the list are
// kept here and are labelled as not applicable.
void CInstBusCreate::Initialise()
{
    m_channels.Read(*this, *m_inputs[0]);
    RestoreParked();
    Relabel();
}

void CInstBusCreate::InputLinksChanged(int index)
{
    // A change at input 0 is left to L2R_TriggerId, which reads the list again.
    if (index == 0)
        return;
    // A link that comes back to a parked input (undo) arrives with that input's old index.
    if (index < GetInputCount())
        m_inputs[index]->SetType(KindFromSource(*m_inputs[index], NewUniqueId()));
    // An index past the inputs means a parked one, which this call brings back if it is linked. A
    // lost link may in turn free the last surplus input for parking.
    RestoreParked();
    ParkSurplus();
    Relabel();
}

InputConnector* CInstBusCreate::GetInputConnectorAt(int index)
{
    if (index < 0)
        return nullptr;
    if (index < GetInputCount())
        return m_inputs[index].get();
    // Parked inputs continue the numbering after the active ones: with four inputs, index 5 is the
    // second parked one.
    const auto parked = static_cast<std::size_t>(index - GetInputCount());
    return parked < m_parked.size() ? m_parked[parked].get() : nullptr;
}

// ---- Payload ----

void CInstBusCreate::SaveData(CArchive& ar)
{
    // Input 0 is left out of the count, and LoadData relies on that.
    ar << static_cast<std::uint8_t>(GetInputCount() - 1);
}

void CInstBusCreate::LoadData(CArchive& ar, int)
{
    std::uint8_t count = 0;
    ar >> count;
    // The input count grows with each Add, so it supplies the next index. With input 0 present, a
    // stored 3 creates inputs 1 to 3.
    for (int k = 0; k < count; ++k)
        m_inputs.Add(MakeInput(GetInputCount()));
}

void CInstBusCreate::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    // The zero test protects the divisions that turn the pixel position into units.
    if (zoom != 0.0f)
        DrawBusBlock(*graphics, px / zoom, py / zoom, zoom, GetInputCount(), 1, m_channels, 0.7f, 1.7f);
}

} // namespace korvane
