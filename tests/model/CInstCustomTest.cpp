/*
 * Tests the component base class on small schematics built in memory. Most tests place components,
 * link their pins, send one call or wave in, and then read the kinds, counts and wave numbers the
 * components hold afterwards. A wave carries a number, and a component that has already seen that
 * number does not pass the wave on, so a test that wants a second effect has to draw a new number.
 * Components built directly with a null engine, parent or record cover the answers given when one
 * of these is absent.
 */
#include "model/CInstCustom.h"

#include "platform/MessageBox.h"
#include "registry/ConnectorGlyph.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

class CInstCustomTest : public ::testing::Test {
protected:
    // Declared before the schematic, so it is constructed first and destroyed last, and it is
    // still in place while the components are torn down.
    QuietMessages m_quiet;
    SchematicBuilder m_schematic;
};

TEST_F(CInstCustomTest, ConstructorBuildsOutputsThenInputsFromTheRecordAndNumbersThem)
{
    // The second input pin sits at (-0.5, 3.9). Flooring would turn x into -1 and rounding would
    // turn y into 4, so the 0 and 3 expected below tell truncation from both.
    ComponentTypeRecord* record = m_schematic.Record(
        7, {{kKindFloat, -1, 1}, {kKindString, -0.5f, 3.9f}}, {{kKindInt, 4, 1, "Out"}, {kKindTrigger, 4, 3}});
    TestComponent& c = m_schematic.Place(record, 12, 20);

    ASSERT_EQ(c.GetInputCount(), 2);
    ASSERT_EQ(c.GetOutputCount(), 2);
    EXPECT_EQ(c.m_outputs[0]->GetType(), kKindInt);
    EXPECT_EQ(c.m_outputs[1]->GetType(), kKindTrigger);
    EXPECT_EQ(c.m_inputs[0]->GetType(), kKindFloat);
    EXPECT_EQ(c.m_inputs[1]->GetType(), kKindString);
    EXPECT_EQ(c.m_outputs[1]->m_index, 1);
    EXPECT_EQ(c.m_inputs[1]->m_index, 1);
    // Pin positions are truncated toward zero.
    EXPECT_EQ(c.m_outputs[0]->m_x, 4);
    EXPECT_EQ(c.m_outputs[0]->m_y, 1);
    EXPECT_EQ(c.m_inputs[0]->m_x, -1);
    EXPECT_EQ(c.m_inputs[1]->m_x, 0);
    EXPECT_EQ(c.m_inputs[1]->m_y, 3);
    // The connector points at its pin: the pin's name is its default name.
    EXPECT_EQ(c.m_outputs[0]->GetBusName(), "Out");
    // The block's row 20 plus the truncated pin offset 3.
    EXPECT_EQ(c.m_inputs[1]->GetGridY(), 23);
    // No wave has reached the component yet, and -1 stands for that.
    EXPECT_EQ(c.m_lastWaveId, -1);
    EXPECT_EQ(c.GetTypeId(), 7);
}

TEST_F(CInstCustomTest, ModuleTypeRecordBuildsNoConnectors)
{
    // The record has a pin on each side, so the zero counts come from its type number 1 and not
    // from an empty record.
    ComponentTypeRecord* record = m_schematic.Record(1, {{kKindFloat}}, {{kKindFloat}});
    TestComponent& c = m_schematic.Place(record);
    EXPECT_EQ(c.GetInputCount(), 0);
    EXPECT_EQ(c.GetOutputCount(), 0);
}

TEST_F(CInstCustomTest, PositionWrapsAtOneByteAndOnlyOffsetByReachesSetPosition)
{
    TestComponent& c = m_schematic.Add({}, {}, 100, 7);
    // 100 + 200 is 300, which wraps at 256 to 44.
    c.OffsetBy(200, 0, 0);
    EXPECT_EQ(c.GetX(), 44);
    EXPECT_EQ(c.GetY(), 7);
    EXPECT_EQ(c.m_setPositionCalls, 1);

    // From 44, moving by -50 gives -6, which wraps to 250; 7 + 250 is 257, which wraps to 1. The
    // call count stays at 1 because MoveBy changes the position without going through SetPosition.
    c.MoveBy(-50, 250, 0);
    EXPECT_EQ(c.GetX(), 250);
    EXPECT_EQ(c.GetY(), 1);
    EXPECT_EQ(c.m_setPositionCalls, 1);
}

TEST_F(CInstCustomTest, ConnectorAccessorsAnswerNullBeyondTheCountAndThrowForNegativeIndices)
{
    // With two inputs and one output, input 2 and output 1 are the first indices past the end.
    // Those answer null, while a negative index throws.
    TestComponent& c = m_schematic.Add({kKindTemplate, kKindFloat}, {kKindStream});
    EXPECT_EQ(c.GetInputConnector(1), c.m_inputs[1].get());
    EXPECT_EQ(c.GetInputConnector(2), nullptr);
    EXPECT_EQ(c.GetOutputConnector(1), nullptr);
    EXPECT_EQ(c.GetInputConnectorAt(5), nullptr);
    EXPECT_THROW(c.GetInputConnector(-1), CInvalidArgException);
    EXPECT_THROW(c.GetOutputConnector(-3), CInvalidArgException);

    EXPECT_TRUE(c.IsInputTemplate(0));
    EXPECT_FALSE(c.IsInputTemplate(1));
    // The kind queries answer false past the end, so a caller need not check the count first.
    EXPECT_FALSE(c.IsInputTemplate(2));
    EXPECT_TRUE(c.IsOutputStream(0));
    EXPECT_FALSE(c.IsOutputStream(1));
    EXPECT_FALSE(c.IsInputStream(0));

    c.SetInputType(1, kKindMono);
    c.SetInputType(2, kKindMono);
    // The setters ignore an index outside the range on either side. A negative one does not throw
    // here as it does in the accessors above, and the output keeps its stream kind.
    c.SetOutputType(-1, kKindMono);
    EXPECT_EQ(c.m_inputs[1]->GetType(), kKindMono);
    EXPECT_EQ(c.m_outputs[0]->GetType(), kKindStream);
    // A connector pointed at a prototype has no default name of its own.
    EXPECT_EQ(c.m_inputs[1]->GetBusName(), "");
}

TEST_F(CInstCustomTest, WaveNumbersComeFromTheEngineRootOrAProcessWideCounter)
{
    TestComponent& placed = m_schematic.Add({}, {});
    // The number handed out is the counter's value before it is advanced: 41, then 42, which
    // leaves 43 for the next wave.
    m_schematic.Synth().m_nextId = 41;
    EXPECT_EQ(placed.NewUniqueId(), 41);
    EXPECT_EQ(placed.NewUniqueId(), 42);
    EXPECT_EQ(m_schematic.Synth().m_nextId, 43);

    auto record = MakeTypeRecord(500, {}, {});
    // Without an engine or parent the number comes from the process-wide counter. Its value
    // depends on what ran before in the same process, so only the step of one between two calls is
    // checked, and the engine's counter must stay at 43.
    TestComponent loose(nullptr, nullptr, record.get());
    const int first = loose.NewUniqueId();
    EXPECT_EQ(loose.NewUniqueId(), first + 1);
    EXPECT_EQ(m_schematic.Synth().m_nextId, 43);
    EXPECT_EQ(loose.GetSynth(), nullptr);
}

TEST_F(CInstCustomTest, UpdatesAreSuppressedWithoutEngineOrDuringFanOut)
{
    TestComponent& source = m_schematic.Add({}, {kKindTrigger});
    TestComponent& a = m_schematic.Add({kKindTrigger}, {});
    TestComponent& b = m_schematic.Add({kKindTrigger}, {});
    m_schematic.Link(source, 0, a, 0);
    m_schematic.Link(source, 0, b, 0);
    EXPECT_FALSE(a.IsUpdateSuppressed());

    std::vector<bool> seen;
    // The state can only be caught from inside the callback, since it is back to false once the
    // trigger call returns. The second link, to b, gives the output more than one target to fan
    // out to.
    a.m_onTrigger = [&](int, int) { seen.push_back(a.IsUpdateSuppressed()); };
    source.m_outputs[0]->L2R_TriggerId(source.NewUniqueId());
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_FALSE(a.IsUpdateSuppressed());

    auto record = MakeTypeRecord(500, {}, {});
    TestComponent loose(nullptr, nullptr, record.get());
    EXPECT_TRUE(loose.IsUpdateSuppressed());
}

TEST_F(CInstCustomTest, InitialiseQuietHoldsRedrawsAroundInitialise)
{
    TestComponent& c = m_schematic.Add({}, {});
    c.InitialiseQuiet();
    EXPECT_EQ(c.m_initialiseCalls, 1);
    // The test component notes the engine's hold count while Initialise runs. It must be 1 there
    // and back at 0 afterwards, or redraws would stay held for good.
    EXPECT_EQ(c.m_redrawHoldDuringInitialise, 1);
    EXPECT_EQ(m_schematic.Synth().m_redrawHold, 0);
}

TEST_F(CInstCustomTest, IsInsideCountsAncestorsButNotTheComponentItself)
{
    CInstModule& root = m_schematic.Root();
    auto inner = std::make_unique<CInstModule>(&m_schematic.Synth(), &root, nullptr, 0, 0);
    auto record = MakeTypeRecord(500, {}, {});
    // Built with a null engine and the inner module as parent, so the chain is root, inner, deep.
    // The engine found at the end of the test can only have come through the parents.
    TestComponent deep(nullptr, inner.get(), record.get());
    EXPECT_TRUE(deep.IsInside(inner.get()));
    EXPECT_TRUE(deep.IsInside(&root));
    EXPECT_FALSE(inner->IsInside(inner.get()));
    EXPECT_EQ(deep.GetSynth(), &m_schematic.Synth());
}

// One row of the table for IsBasicComponent: the tags and pin glyph to put in the record, whether
// the component gets that record at all, and the expected answer.
struct BasicCase {
    const char* name;
    std::vector<std::string> tags;
    int pinGlyph; // 0: no pin with a glyph
    bool withRecord;
    bool basic;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BasicCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const BasicCase& c, std::ostream* os)
{
    *os << c.name;
}

class IsBasicComponentTest : public ::testing::TestWithParam<BasicCase> {};

TEST_P(IsBasicComponentTest, FollowsTagsThenPinGlyphs)
{
    const BasicCase& c = GetParam();
    // The pin keeps a plain pointer to this glyph, so the glyph is declared before the record and
    // outlives it.
    ConnectorGlyph glyph(c.pinGlyph, 255, 0, 0, 0);
    auto record = MakeTypeRecord(500, {}, {}, c.tags);
    // The added pin has the float kind in every glyph case, so only the glyph's number can make
    // the answers differ.
    if (c.pinGlyph) {
        record->AddInputPin(kKindFloat, 0, 0, "");
        record->m_inputPins.back()->m_pGlyph = &glyph;
    }
    TestComponent component(nullptr, nullptr, c.withRecord ? record.get() : nullptr);
    EXPECT_EQ(component.IsBasicComponent(), c.basic) << c.name;
}

// A component without a record counts as basic. The tag "high" keeps it basic even with glyph 8,
// which alone makes it not basic, so tags are looked at before pins. The case names contain
// spaces, which GoogleTest does not accept in test names, so they go through CaseName.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsBasicComponentTest,
    ::testing::Values(BasicCase{"no record", {}, 0, false, true}, BasicCase{"plain", {"rel"}, 0, true, true},
                      BasicCase{"high with a View pin", {"rel", "high"}, 8, true, true},
                      BasicCase{"Maths group", {"rel", "Maths"}, 0, true, false},
                      BasicCase{"low", {"low"}, 0, true, false}, BasicCase{"View pin", {}, 8, true, false},
                      BasicCase{"MonoBoolean pin", {}, 32, true, false}, BasicCase{"Bus pin", {}, 22, true, false},
                      BasicCase{"Float pin", {}, 2, true, true},
                      BasicCase{"tag compared exactly", {"maths"}, 0, true, true}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST_F(CInstCustomTest, RelinkWavePassesOnOncePerWaveEvenOverTwoPaths)
{
    TestComponent& source = m_schematic.Add({}, {kKindFloat, kKindFloat});
    TestComponent& middle = m_schematic.Add({kKindFloat, kKindFloat}, {kKindFloat});
    TestComponent& sink = m_schematic.Add({kKindFloat}, {});
    m_schematic.Link(source, 0, middle, 0);
    m_schematic.Link(source, 1, middle, 1);
    m_schematic.Link(middle, 0, sink, 0);

    // One number is used for both of the source's outputs. The middle component therefore receives
    // the wave twice, but the second arrival matches its last wave number and goes no further, so
    // the sink sees it once.
    const int wave = source.NewUniqueId();
    source.L2R_ReLink(wave, 0);
    EXPECT_EQ(middle.Count("L2R_ReLink"), 2);
    EXPECT_EQ(sink.Count("L2R_ReLink"), 1);
    EXPECT_EQ(middle.m_lastWaveId, wave);

    // A new number is drawn so that the zero below cannot be the work of the repeat check.
    source.L2R_RelinkInLinksChanged(source.NewUniqueId(), 0);
    // Float outputs carry no stream relinks.
    EXPECT_EQ(middle.Count("L2R_RelinkInLinksChanged"), 0);
}

TEST_F(CInstCustomTest, StreamKindPropagatesUpstreamThroughGenericInputs)
{
    // The stream input and output follow the kind set from downstream, while the float input is
    // there to show that a fixed kind is left alone and its source is not called.
    ComponentTypeRecord* generic = m_schematic.Record(500, {{kKindStream}, {kKindFloat}}, {{kKindStream}});
    TestComponent& upstream = m_schematic.Place(generic);
    TestComponent& consumer = m_schematic.Place(generic);
    TestComponent& floatSource = m_schematic.Add({}, {kKindFloat});
    m_schematic.Link(upstream, 0, consumer, 0);
    m_schematic.Link(floatSource, 0, consumer, 1);

    const int wave = consumer.NewUniqueId();
    consumer.R2L_SetInOutType(wave, kKindMono, 0);
    EXPECT_EQ(consumer.m_inputs[0]->GetType(), kKindMono);
    EXPECT_EQ(consumer.m_inputs[1]->GetType(), kKindFloat);
    EXPECT_EQ(consumer.m_outputs[0]->GetType(), kKindMono);
    EXPECT_EQ(upstream.m_outputs[0]->GetType(), kKindMono);
    EXPECT_EQ(upstream.Count("R2L_SetInOutType"), 1);
    EXPECT_EQ(floatSource.Count("R2L_SetInOutType"), 0);

    // A repeat of the wave changes nothing.
    consumer.m_inputs[0]->SetType(kKindPoly);
    // The input was set to poly by hand just before. If the repeated wave were handled again it
    // would turn back to mono, so poly surviving shows that the wave number stops it.
    consumer.R2L_SetInOutType(wave, kKindMono, 0);
    EXPECT_EQ(consumer.m_inputs[0]->GetType(), kKindPoly);
}

TEST_F(CInstCustomTest, RemovingTheLastLinkOfAGenericOutputReturnsItToStream)
{
    ComponentTypeRecord* generic = m_schematic.Record(500, {{kKindStream}}, {{kKindStream}});
    TestComponent& source = m_schematic.Place(generic);
    TestComponent& component = m_schematic.Place(generic);
    TestComponent& sink = m_schematic.Add({kKindMono}, {});
    m_schematic.Link(source, 0, component, 0);
    // The pointer is kept because the test detaches this link later and then deletes it itself.
    CLink* out = m_schematic.Link(component, 0, sink, 0);
    component.R2L_SetInOutType(component.NewUniqueId(), kKindMono, 0);
    ASSERT_EQ(component.m_outputs[0]->GetType(), kKindMono);

    // Still linked: nothing changes.
    component.OutputLinksChanged(0);
    EXPECT_EQ(component.m_outputs[0]->GetType(), kKindMono);

    // The reset has to travel under a new number, because the source would ignore the one it saw
    // when the kind was set to mono. Any number drawn from here on is at least this value.
    const int before = m_schematic.Synth().m_nextId;
    out->Detach(false);
    component.OutputLinksChanged(0);
    EXPECT_EQ(component.m_outputs[0]->GetType(), kKindStream);
    EXPECT_EQ(component.m_inputs[0]->GetType(), kKindStream);
    EXPECT_EQ(source.m_outputs[0]->GetType(), kKindStream);
    // One call from setting mono and one from the return to stream.
    ASSERT_EQ(source.Count("R2L_SetInOutType"), 2);
    EXPECT_GE(source.m_received.back().wave, before);
    delete out;
}

TEST_F(CInstCustomTest, PullsOfAComponentThatOverridesNothingAnswerEmptyValues)
{
    // An output of a kind without a conversion of its own asks the owner for every value.
    auto record = MakeTypeRecord(500, {}, {{kKindMidi}});
    // A plain CInstCustom and not a TestComponent, so the answers are those of the base class
    // itself.
    CInstCustom plain(&m_schematic.Synth(), &m_schematic.Root(), record.get(), 0, 0);
    TestComponent& consumer = m_schematic.Add({kKindFloat}, {});
    CLink link(&m_schematic.Root());
    link.SetStart(plain.m_outputs[0].get());
    link.SetEnd(consumer.m_inputs[0].get());

    InputConnector& in = *consumer.m_inputs[0];
    // Each pull uses a wave number of its own, so no answer can depend on a wave seen earlier.
    EXPECT_EQ(in.R2L_GetFloat(1), 0.0f);
    EXPECT_EQ(in.R2L_GetInt(2), 0);
    EXPECT_FALSE(in.R2L_GetBoolean(3));
    EXPECT_EQ(in.R2L_GetString(4), "");
    EXPECT_EQ(in.R2L_GetArea(5), nullptr);
    EXPECT_EQ(in.R2L_GetColor(6), 0u);
    EXPECT_EQ(in.R2L_GetGraph(7), nullptr);
    EXPECT_EQ(in.R2L_GetCode(8), nullptr);
    EXPECT_EQ(in.R2L_GetStringArray(9), nullptr);
    EXPECT_EQ(in.R2L_GetInstCustom(10), nullptr);
    EXPECT_EQ(in.R2L_GetPen(11, 2.0f), nullptr);
    EXPECT_EQ(in.R2L_GetCodeSize(12, 1), 0);
    float x = 1, y = 2, w = 3, h = 4;
    EXPECT_FALSE(in.R2L_GetWndArea(13, x, y, w, h));
    EXPECT_EQ(plain.L2R_GetMouseCursor(14, 0, 0, 0), -1);
    EXPECT_TRUE(plain.TriggerOnLink(0));
    EXPECT_EQ(plain.GetRefreshLevel(), 2);
    EXPECT_EQ(plain.MapRefreshLevel(0), 1);
    EXPECT_EQ(plain.MapRefreshLevel(1), 2);
    EXPECT_EQ(plain.MapRefreshLevel(3), 0);
    EXPECT_EQ(plain.GetEditAreaAt(0, 0), -1);
    EXPECT_EQ(plain.GetDisplayName(), "");
    // The link is a local object, so both ends are cleared before it goes out of scope and neither
    // connector is left pointing at it.
    link.SetStart(nullptr);
    link.SetEnd(nullptr);
}

TEST_F(CInstCustomTest, ConnectorIndexIgnoresTheHighBits)
{
    EXPECT_EQ(ConnectorIndex(0x7ABC0003), 3);
    TestComponent& c = m_schematic.Add({}, {kKindFloat, kKindFloat});
    c.m_floats[1] = 2.5f;
    // Reads slot 1, which is 0x12340001 without its high half. Taken whole, the number would lie
    // far past the two outputs.
    EXPECT_EQ(c.R2L_GetFloat(1, 0x12340001), 2.5f);
}

TEST_F(CInstCustomTest, GetDataShowsItsMessageAndAnswersAnEmptyArray)
{
    TestComponent& c = m_schematic.Add({}, {});
    auto data = c.GetData();
    // Stops the test on null, since the next line dereferences the pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->IsEmpty());
    const auto shown = TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Error: GetData");
}

TEST_F(CInstCustomTest, CloneAnswersNullWithoutTargetRecordOrClass)
{
    TestComponent& c = m_schematic.Add({}, {});
    EXPECT_EQ(c.Clone(nullptr), nullptr);

    auto record = MakeTypeRecord(500, {}, {});
    // The target is valid here, so the absent record is the only reason left for a null answer.
    TestComponent noRecord(nullptr, &m_schematic.Root(), nullptr);
    EXPECT_EQ(noRecord.Clone(&m_schematic.Root()), nullptr);
    // The factory knows no class for a test type: nothing is created or placed.
    const int count = m_schematic.Container().GetComponentCount();
    EXPECT_EQ(c.Clone(&m_schematic.Root()), nullptr);
    EXPECT_EQ(m_schematic.Container().GetComponentCount(), count);
}

TEST_F(CInstCustomTest, ScreenRectAndHitTestUseTheRecordBoundsAtTheZoom)
{
    ComponentTypeRecord* record = m_schematic.Record(500, {}, {});
    record->SetBounds(0, 0, 3, 2);
    TestComponent& c = m_schematic.Place(record, 10, 5);
    int left = -1, top = -1, width = -1, height = -1;
    // At zoom 8, position (10, 5) becomes (80, 40) and the 3 by 2 bounds become 24 by 16.
    c.GetScreenRect(left, top, width, height, 8.0f);
    EXPECT_EQ(left, 80);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 16);
    EXPECT_TRUE(c.HitTest(80, 40, 8.0f));
    // The far edges count as hits: 80 + 24 is 104 and 40 + 16 is 56. One pixel further, at 105,
    // misses.
    EXPECT_TRUE(c.HitTest(104, 56, 8.0f));
    EXPECT_FALSE(c.HitTest(105, 56, 8.0f));

    TestComponent noRecord(nullptr, nullptr, nullptr);
    noRecord.GetScreenRect(left, top, width, height, 8.0f);
    // The variables still hold the previous result, so 80 shows that the call leaves its arguments
    // untouched when there is no record.
    EXPECT_EQ(left, 80);
    EXPECT_FALSE(noRecord.HitTest(0, 0, 8.0f));
}

TEST_F(CInstCustomTest, DeletingAComponentRemovesItsLinksEverywhere)
{
    TestComponent& a = m_schematic.Add({}, {kKindFloat});
    TestComponent& b = m_schematic.Add({kKindFloat}, {kKindFloat});
    TestComponent& c = m_schematic.Add({kKindFloat}, {});
    m_schematic.Link(a, 0, b, 0);
    m_schematic.Link(b, 0, c, 0);
    ASSERT_EQ(m_schematic.Container().GetLinkCount(), 2);

    // The caller now owns the component, so b remains valid until the reset below. After that only
    // a and c may be read.
    std::unique_ptr<CInstCustom> removed = m_schematic.Container().RemoveComponent(&b);
    // Removal keeps the links with the component for undo.
    EXPECT_EQ(m_schematic.Container().GetLinkCount(), 0);
    EXPECT_EQ(a.m_outputs[0]->GetLinkCount(), 0);
    EXPECT_EQ(b.m_inputs[0]->GetLinkCount(), 1);
    removed.reset();
    EXPECT_EQ(a.m_outputs[0]->GetLinkCount(), 0);
    EXPECT_EQ(c.m_inputs[0]->GetLinkCount(), 0);
    // c was third, at index 2, and moved down when b left.
    EXPECT_EQ(c.m_index, 1);
}

} // namespace
