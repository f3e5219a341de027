/*
 * Builds small schematics for tests and observes what travels through their links.
 * SchematicBuilder creates type records, places components into module containers and joins them
 * with links. TestComponent then answers pulls from per-output maps or replaceable handlers, and
 * logs pushes and notices in one shared list, whose order shows the order of events. Some
 * overrides also pass the call on to the base class, while others end it there, so a test that
 * needs a relay must supply a handler.
 */
#include "support/TestComponent.h"

#include "drawing/MouseMessage.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace korvane::test {

void EnsureConnectionPrototypes()
{
    // Existing prototypes are kept, so repeated calls are harmless and a prototype registered
    // earlier is not replaced. The poly kind borrows the glyph of kind 6.
    for (int kind = 1; kind <= kKindColourMatrix; ++kind) {
        if (!GetInputPrototype(kind))
            CreateInputConnectionType(kind, kind);
        if (!GetOutputPrototype(kind))
            CreateOutputConnectionType(kind, ConnectionKindToGlyphIndex(kind == kKindPoly ? 6 : kind));
    }
}

std::unique_ptr<ComponentTypeRecord> MakeTypeRecord(std::int16_t typeId, std::vector<PinSpec> inputs,
                                                    std::vector<PinSpec> outputs, std::vector<std::string> tags)
{
    // Runs before any pin is added, so that the prototypes of the pins' kinds already exist by
    // then.
    EnsureConnectionPrototypes();
    auto record = std::make_unique<ComponentTypeRecord>();
    record->m_typeId = typeId;
    record->SetBounds(-1, 0, 6, 4);
    for (const PinSpec& pin : inputs)
        record->AddInputPin(pin.kind, pin.x, pin.y, pin.name);
    for (const PinSpec& pin : outputs)
        record->AddOutputPin(pin.kind, pin.x, pin.y, pin.name);
    for (std::string& tag : tags)
        record->m_tags.Add(std::move(tag));
    return record;
}

// ---- TestComponent ----

TestComponent::TestComponent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

TestComponent::~TestComponent()
{
    // The destructor body runs before members and base are torn down, so the handler can still
    // read this component's log and values.
    if (m_onDestroy)
        m_onDestroy();
}

int TestComponent::Count(const std::string& operation) const
{
    // Names must match exactly: one L2R_SetCurrentProg push counts once under that name, and its
    // ".force" entry is counted separately.
    return static_cast<int>(std::count_if(m_received.begin(), m_received.end(),
                                          [&](const Received& r) { return r.operation == operation; }));
}

// Looks up the value set for an output, with the connector first converted by ConnectorIndex to
// the map's key. An output without a value yields the type's empty value: 0, false, a null pointer
// or an empty string. The lookup adds no entry to the map.
template <typename Map>
static auto ValueAt(const Map& values, int connector) -> typename Map::mapped_type
{
    const auto found = values.find(ConnectorIndex(connector));
    return found == values.end() ? typename Map::mapped_type() : found->second;
}

float TestComponent::R2L_GetFloat(int wave, int connector)
{
    // A handler replaces the map entirely and gets the connector as it was passed, not converted
    // to an index. Value pulls like this one leave m_received untouched.
    return m_onGetFloat ? m_onGetFloat(wave, connector) : ValueAt(m_floats, connector);
}

int TestComponent::R2L_GetInt(int, int connector)
{
    return ValueAt(m_ints, connector);
}

std::string TestComponent::R2L_GetString(int, int connector, void* context)
{
    // Counted and its context kept even when no string is set, so tests can detect needless pulls.
    ++m_stringPulls;
    m_stringContexts.push_back(context);
    return ValueAt(m_strings, connector);
}

bool TestComponent::R2L_GetBoolean(int wave, int connector)
{
    return m_onGetBoolean ? m_onGetBoolean(wave, connector) : ValueAt(m_booleans, connector);
}

CFloatBuffer* TestComponent::R2L_GetGraph(int, int connector)
{
    return ValueAt(m_graphs, connector);
}

Colour TestComponent::R2L_GetColor(int, int connector)
{
    return ValueAt(m_colours, connector);
}

graphics::RectF* TestComponent::R2L_GetArea(int, int connector)
{
    return ValueAt(m_areas, connector);
}

PointArray* TestComponent::R2L_GetPointArray(int, int connector)
{
    return ValueAt(m_pointArrays, connector);
}

float* TestComponent::R2L_GetColourMatrix(int, int connector)
{
    return ValueAt(m_colourMatrices, connector);
}

graphics::Bitmap* TestComponent::R2L_GetBitmap(int, int connector)
{
    return ValueAt(m_bitmaps, connector);
}

CKVBitmap* TestComponent::R2L_GetKVBitmap(int, int connector)
{
    return ValueAt(m_kvBitmaps, connector);
}

FloatArrayValue* TestComponent::R2L_GetFloatArray(int, int connector)
{
    return ValueAt(m_floatArrays, connector);
}

MemBuffer* TestComponent::R2L_GetMem(int, int connector)
{
    return ValueAt(m_mems, connector);
}

MemArrayValue* TestComponent::R2L_GetMemArray(int, int connector)
{
    return ValueAt(m_memArrays, connector);
}

StringArrayValue* TestComponent::R2L_GetStringArray(int, int connector)
{
    return ValueAt(m_stringArrays, connector);
}

BitmapArrayValue* TestComponent::R2L_GetBitmapArray(int, int connector)
{
    return ValueAt(m_bitmapArrays, connector);
}

IntArrayValue* TestComponent::R2L_GetIntArray(int, int connector)
{
    return ValueAt(m_intArrays, connector);
}

void TestComponent::R2L_SetInOutType(int wave, int kind, int connector)
{
    // Logged before the base class runs, so anything the base call triggers on this component
    // appears later in the list.
    m_received.push_back({"R2L_SetInOutType", wave, connector});
    CInstCustom::R2L_SetInOutType(wave, kind, connector);
}

void TestComponent::R2L_SetCapture(int wave, CLink*, int connector)
{
    m_received.push_back({"R2L_SetCapture", wave, connector});
}

void TestComponent::R2L_GetCompileInsts(int wave, ComponentList* list, int connector)
{
    m_received.push_back({"R2L_GetCompileInsts", wave, connector});
    // Adds this component without looking for an earlier entry and without going further along the
    // links; being reached twice gives two entries.
    list->push_back(this);
}

void TestComponent::L2R_TriggerId(int wave, int connector)
{
    m_received.push_back({"L2R_TriggerId", wave, connector});
    // Without a handler the trigger ends here. With one, pushes that come back to this component
    // are logged after this entry.
    if (m_onTrigger)
        m_onTrigger(wave, connector);
}

void TestComponent::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector)
{
    m_received.push_back({"L2R_MidiEvent", wave, connector});
    // Grows in step with the L2R_MidiEvent entries, so the third such entry in m_received belongs
    // to the third event here.
    m_midiEvents.push_back({status, channel, data1, data2});
}

void TestComponent::L2R_ReLink(int wave, int connector)
{
    m_received.push_back({"L2R_ReLink", wave, connector});
    CInstCustom::L2R_ReLink(wave, connector);
}

void TestComponent::L2R_RelinkInLinksChanged(int wave, int connector)
{
    m_received.push_back({"L2R_RelinkInLinksChanged", wave, connector});
    CInstCustom::L2R_RelinkInLinksChanged(wave, connector);
}

void TestComponent::L2R_MouseMessage(int wave, MouseMessage* message, int connector)
{
    m_received.push_back({"L2R_MouseMessage", wave, connector});
    if (m_onMouse)
        m_onMouse(wave, message, connector);
}

void TestComponent::L2R_Draw(int wave, graphics::Graphics*, float, float, float, int connector, void*, graphics::RectF*)
{
    m_received.push_back({"L2R_Draw", wave, connector});
}

void TestComponent::L2R_SetCurrentProg(int program, int connector, int force)
{
    // The program travels as the wave, the force value is checked by the caller through m_received order.
    m_received.push_back({"L2R_SetCurrentProg", program, connector});
    // The force value sits in the wave field: program 3 with force 1 logs wave 3 in the first
    // entry and wave 1 in this one.
    m_received.push_back({"L2R_SetCurrentProg.force", force, connector});
}

void TestComponent::L2R_GetCompileInsts(int wave, ComponentList* list, int connector)
{
    m_received.push_back({"L2R_GetCompileInsts", wave, connector});
    list->push_back(this);
}

int TestComponent::L2R_GetLinkedType(int wave, int connector)
{
    m_received.push_back({"L2R_GetLinkedType", wave, connector});
    return ValueAt(m_linkedTypes, connector);
}

bool TestComponent::L2R_HitTest(bool, int wave, float, float, int connector)
{
    m_received.push_back({"L2R_HitTest", wave, connector});
    return ValueAt(m_hitTests, connector);
}

int TestComponent::L2R_GetMouseCursor(int wave, int connector, float, float)
{
    m_received.push_back({"L2R_GetMouseCursor", wave, connector});
    const auto found = m_cursors.find(ConnectorIndex(connector));
    // An unset cursor answers -1 instead of ValueAt's 0, which keeps 0 usable as a cursor value
    // that a test sets.
    return found == m_cursors.end() ? -1 : found->second;
}

bool TestComponent::L2R_AmIRunning(int wave, int connector)
{
    m_received.push_back({"L2R_AmIRunning", wave, connector});
    return m_running;
}

void TestComponent::OnSoundProcessGone(CSoundProcess* process)
{
    // The process is going away, so the stored pointer serves for comparing identity, not for
    // access.
    m_goneProcesses.push_back(process);
    m_received.push_back({"OnSoundProcessGone", 0, 0});
}

void TestComponent::InputLinksChanged(int index)
{
    // The pin index goes into the connector field. Unlike the output notice below, this one is not
    // passed to the base class.
    m_received.push_back({"InputLinksChanged", 0, index});
}

void TestComponent::OutputLinksChanged(int index)
{
    m_received.push_back({"OutputLinksChanged", 0, index});
    CInstCustom::OutputLinksChanged(index);
}

bool TestComponent::TriggerOnLink(int)
{
    return m_triggerOnLink;
}

void TestComponent::SetPosition(int x, int y, int z)
{
    // Calls made while the base part is still being constructed would not be counted, because
    // virtual dispatch does not reach this class yet.
    ++m_setPositionCalls;
    CInstCustom::SetPosition(x, y, z);
}

void TestComponent::Initialise()
{
    ++m_initialiseCalls;
    CSynth* synth = GetSynth();
    // Captures the engine's redraw hold at this moment, since it may have changed by the time the
    // test looks. Without an engine it stays -1.
    m_redrawHoldDuringInitialise = synth ? synth->m_redrawHold : -1;
}

void TestComponent::SaveData(CArchive& ar)
{
    ar << m_payload;
}

void TestComponent::LoadData(CArchive& ar, int)
{
    // Must read exactly what SaveData writes, or whatever follows in the archive would be read
    // from the wrong place.
    ar >> m_payload;
}

// ---- SchematicBuilder ----

SchematicBuilder::SchematicBuilder() : m_synth(std::make_unique<CSynth>()) {}

// Members are destroyed in reverse order of declaration, so the engine and its components go first
// and the type records they point to go last. Swapping the two members would break that.
SchematicBuilder::~SchematicBuilder() = default;

ComponentTypeRecord* SchematicBuilder::Record(std::int16_t typeId, std::vector<PinSpec> inputs,
                                              std::vector<PinSpec> outputs, std::vector<std::string> tags)
{
    m_records.push_back(MakeTypeRecord(typeId, std::move(inputs), std::move(outputs), std::move(tags)));
    // The pointer stays valid as more records are added, because the vector moves only the owning
    // pointers, not the records.
    return m_records.back().get();
}

TestComponent& SchematicBuilder::Add(std::vector<int> inputKinds, std::vector<int> outputKinds, int x, int y)
{
    std::vector<PinSpec> inputs, outputs;
    for (int kind : inputKinds)
        inputs.push_back({kind});
    for (int kind : outputKinds)
        outputs.push_back({kind});
    // Each call makes its own record, all with type id 500, and leaves the pins at position 0, 0
    // without names.
    return Place(Record(500, std::move(inputs), std::move(outputs)), x, y);
}

TestComponent& SchematicBuilder::Place(ComponentTypeRecord* record, int x, int y)
{
    return PlaceIn(Root(), record, x, y);
}

TestComponent& SchematicBuilder::PlaceIn(CInstModule& module, ComponentTypeRecord* record, int x, int y)
{
    auto component = std::make_unique<TestComponent>(m_synth.get(), &module, record, x, y);
    // The reference is taken before ownership moves to the container, which leaves the local
    // pointer empty.
    TestComponent& placed = *component;
    module.GetContainer()->AddComponent(std::move(component));
    return placed;
}

CInstCustom& SchematicBuilder::Create(int typeId, int x, int y, CInstModule* module)
{
    CInstModule& parent = module ? *module : Root();
    CInstCustom* component = parent.ComponentFactory(m_synth.get(), &parent, typeId, x, y);
    // An unknown type is reported here as an exception, before a null component could reach the
    // container.
    if (!component)
        throw std::invalid_argument("the factory creates no component of type " + std::to_string(typeId));
    parent.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
    return *component;
}

CInstModule& SchematicBuilder::AddModule(int x, int y, CInstModule* parent)
{
    // The cast is unchecked and relies on the factory making a module for type id 1.
    return static_cast<CInstModule&>(Create(1, x, y, parent));
}

CLink* SchematicBuilder::Link(CInstCustom& from, int output, CInstCustom& to, int input)
{
    // Both pins are looked up first, so that a wrong index throws before a half-joined link exists.
    OutputConnector* start = from.m_outputs[output].get();
    InputConnector* end = to.m_inputs[input].get();
    // A component without a parent, such as the root module itself, has its link stored in the
    // root's container.
    CInstModule* module = to.GetParent() ? to.GetParent() : &Root();
    auto link = std::make_unique<CLink>(module);
    CLink* placed = link.get();
    placed->SetStart(start);
    placed->SetEnd(end);
    module->GetContainer()->AddLink(std::move(link));
    return placed;
}

CLink* SchematicBuilder::Connect(CInstCustom& from, int output, CInstCustom& to, int input)
{
    CLink* link = Link(from, output, to, input);
    // Sent only once the link is joined at both ends and stored, so whoever handles the notices
    // finds it complete.
    from.m_outputs[output]->OutputLinksChanged();
    to.m_inputs[input]->LinksChanged();
    return link;
}

std::unique_ptr<CLink> SchematicBuilder::Unlink(CLink* link)
{
    link->Detach(true);
    // Taking ownership here relies on Detach having made the container let go of the link; two
    // owners would free it twice. Ignoring the result deletes the link.
    return std::unique_ptr<CLink>(link);
}

} // namespace korvane::test

namespace korvane::test {

std::string CaseName(const std::string& description)
{
    std::string name = description;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative char values. "44.1 kHz,
        // mono" becomes "44_1_kHz__mono"; descriptions that differ only in punctuation end up with
        // the same name.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

} // namespace korvane::test
