// Module input components: the generic kind rules, the payload at each format version, removal with undo, and the
// consistency message of an unset index, after which a pull answers its empty value.
#include "model/modules/CInstAllIn.h"
#include "model/connectors/GenericConnectorFlags.h"
#include "support/ArchiveBytes.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// The record number handed to Create for a generic input. It is also part of the stored format:
// the save test expects it back as the leading bytes 138, 0.
constexpr int kGenericIn = 138;

// Each test gets a fresh root schematic with one empty module on it. Links between components
// inside the module and links to the module's own connectors can then be made and removed
// independently.
class CInstAllInTest : public ::testing::Test {
protected:
    CInstAllInTest() : m_module(m_schematic.AddModule(10, 10)) {}

    // Tests that put several inputs into the module pass different y values. The downcast is
    // unchecked, so kGenericIn has to name a record that creates a CInstAllIn.
    CInstAllIn& Generic(int y = 2)
    {
        return static_cast<CInstAllIn&>(m_schematic.Create(kGenericIn, 1, y, &m_module));
    }

    // An owning handle for a link taken out with notices, as the editor deletes one.
    static std::unique_ptr<CLink> Unlink(CLink* link)
    {
        // The link lets go of its connectors first and changes owner afterwards. Callers keep the
        // handle in a local, so the link object still exists while the expectations about its
        // removal run.
        link->Detach(true);
        return std::unique_ptr<CLink>(link);
    }

    // Must stay above m_module: members initialise in declaration order, and the constructor asks
    // this schematic for the module.
    SchematicBuilder m_schematic;
    CInstModule& m_module;
};

TEST_F(CInstAllInTest, GenericInputAdoptsTheInsideKindAndReturnsToTemplateWhenBothSidesAreFree)
{
    CInstAllIn& input = Generic();
    // One float input and no outputs, so the consumer can pass on no kind but float.
    TestComponent& consumer = m_schematic.PlaceIn(m_module, m_schematic.Record(500, {{kKindFloat}}, {}));
    TestComponent& source = m_schematic.Add({}, {kKindFloat});

    // No outside link exists yet, so float must have come from the consumer. The module's outer
    // connector is expected to follow in the same step.
    CLink* inside = m_schematic.Connect(input, 0, consumer, 0);
    EXPECT_EQ(input.m_outputs[0]->GetType(), kKindFloat);
    EXPECT_EQ(m_module.m_inputs[0]->GetType(), kKindFloat);

    // The source is float as well, so the second link has nothing to change. It matters later, as
    // the remaining holder of the kind once the inside link goes.
    CLink* outside = m_schematic.Connect(source, 0, m_module, 0);
    EXPECT_EQ(input.m_outputs[0]->GetType(), kKindFloat);
    EXPECT_EQ(m_module.m_inputs[0]->GetType(), kKindFloat);

    auto insideHeld = Unlink(inside);
    EXPECT_EQ(m_module.m_inputs[0]->GetType(), kKindFloat); // the outside link keeps the kind
    // With neither side linked nothing holds the kind any more: both connectors go back to
    // template and the flags to 0.
    auto outsideHeld = Unlink(outside);
    EXPECT_EQ(input.m_outputs[0]->GetType(), kKindTemplate);
    EXPECT_EQ(m_module.m_inputs[0]->GetType(), kKindTemplate);
    EXPECT_EQ(input.m_flags, 0);
}

TEST_F(CInstAllInTest, GenericInputFedByPolyBecomesPolyAndStreamAdaptive)
{
    CInstAllIn& input = Generic();
    TestComponent& source = m_schematic.Add({}, {kKindPoly});
    // The kind arrives from the outside here, through the module's outer input and on to the inner
    // output. The adaptive flag appears without a call to SetOutputType.
    m_schematic.Connect(source, 0, m_module, 0);
    EXPECT_EQ(input.m_outputs[0]->GetType(), kKindPoly);
    EXPECT_EQ(m_module.m_inputs[0]->GetType(), kKindPoly);
    EXPECT_TRUE(input.m_flags & kStreamAdaptive);
}

TEST_F(CInstAllInTest, AdaptedInputFallsBackToStreamAndAsksTheOutsideSourcesWhenItsInsideLinkGoes)
{
    CInstAllIn& input = Generic();
    TestComponent& consumer = m_schematic.PlaceIn(m_module, m_schematic.Record(500, {{kKindMono}}, {}));
    TestComponent& source = m_schematic.Add({}, {kKindMono});
    CLink* inside = m_schematic.Connect(input, 0, consumer, 0);
    EXPECT_EQ(input.m_outputs[0]->GetType(), kKindMono);
    EXPECT_TRUE(input.m_flags & kStreamAdaptive);
    // Linking the source may already have sent it requests, so the log is cleared next and the
    // count below covers the removal alone.
    m_schematic.Connect(source, 0, m_module, 0);
    source.m_received.clear();

    // Unlike the float case above, where the outside link keeps the kind, an adapted audio input
    // goes back to stream while its outside link stays.
    auto held = Unlink(inside);
    EXPECT_EQ(input.m_outputs[0]->GetType(), kKindStream);
    EXPECT_EQ(m_module.m_inputs[0]->GetType(), kKindStream);
    // At least one request is required and the exact number is left open.
    EXPECT_GE(source.Count("R2L_SetInOutType"), 1);
}

TEST_F(CInstAllInTest, ChosenKindsSetTheFlagsAndTypedInputsCountAsGenericUntilChosen)
{
    // Record 3 is a typed input. Before a kind is chosen its output counts as template, yet it
    // does not count as a generic module input, so the two queries are not interchangeable.
    CInstAllIn& typed = static_cast<CInstAllIn&>(m_schematic.Create(3, 1, 2, &m_module));
    EXPECT_TRUE(typed.IsOutputTemplate(0));
    EXPECT_FALSE(typed.IsGenericModuleInput(0));

    CInstAllIn& generic = Generic(4);
    EXPECT_TRUE(generic.IsGenericModuleInput(0));
    // The flags are compared as whole values, so a stray extra bit fails too. Poly gives
    // kFixedKind alone; stream adds kStreamAdaptive and stops counting as a fixed audio kind,
    // although kFixedKind is still set.
    generic.SetOutputType(0, kKindPoly);
    EXPECT_EQ(generic.m_flags, kFixedKind);
    EXPECT_TRUE(generic.IsFixedAudioKind());
    generic.SetOutputType(0, kKindStream);
    EXPECT_EQ(generic.m_flags, kFixedKind | kStreamAdaptive);
    EXPECT_TRUE(generic.IsOutputStream(0));
    EXPECT_FALSE(generic.IsFixedAudioKind());
    // Choosing template withdraws the earlier choice: both flags set by the stream choice are
    // cleared, not just the adaptive one.
    generic.SetOutputType(0, kKindTemplate);
    EXPECT_EQ(generic.m_flags, 0);
    EXPECT_EQ(generic.m_outputs[0]->GetType(), kKindTemplate);
}

TEST_F(CInstAllInTest, ClonesOfUnchosenInputsAreTemplateAndStreamChoicesStayStream)
{
    // Three starting points for one cloning rule: a typed input with no choice made, a stream
    // choice and a fixed int choice. The first must come out as template, the other two with the
    // kind that was chosen.
    CInstAllIn& typed = static_cast<CInstAllIn&>(m_schematic.Create(3, 1, 2, &m_module));
    CInstAllIn& stream = Generic(4);
    stream.SetOutputType(0, kKindStream);
    CInstAllIn& fixed = Generic(6);
    fixed.SetOutputType(0, kKindInt);

    CInstModule& target = m_schematic.AddModule(30, 10);
    auto* typedCopy = static_cast<CInstAllIn*>(typed.Clone(&target));
    auto* streamCopy = static_cast<CInstAllIn*>(stream.Clone(&target));
    auto* fixedCopy = static_cast<CInstAllIn*>(fixed.Clone(&target));
    // Stops the test before a null copy is dereferenced below.
    ASSERT_TRUE(typedCopy && streamCopy && fixedCopy);
    EXPECT_EQ(typedCopy->m_outputs[0]->GetType(), kKindTemplate);
    EXPECT_EQ(streamCopy->m_outputs[0]->GetType(), kKindStream);
    EXPECT_EQ(fixedCopy->m_outputs[0]->GetType(), kKindInt);
    // The target module starts empty, so three clones must give three outer inputs as well as
    // three inner components. A clone that was stored but not paired would show up as a difference
    // between the two counts.
    EXPECT_EQ(target.GetInputCount(), 3);
    EXPECT_EQ(target.GetContainer()->GetComponentCount(), 3);
}

// The payload holds the bytes after position and caption: a kind byte, a flags byte from version 6
// and a label from version 11. Flags are the expected result, not the stored byte: below version
// 60 both 2 and 3 are read as 1, while version 60 keeps 3 as 3.
struct PayloadCase {
    int version;
    Bytes payload;
    std::uint8_t flags;
    std::string label;
};

class CInstAllInPayloadTest : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(CInstAllInPayloadTest, ReadsWhatTheVersionHolds)
{
    const PayloadCase& c = GetParam();
    SchematicBuilder schematic;
    auto& input = static_cast<CInstAllIn&>(schematic.Create(kGenericIn, 0, 0, &schematic.AddModule()));
    // The record starts after the type number: x 7, y 8, the caption "x", then the payload. For
    // version 6 that makes 7, 8, the caption, 5, 3.
    const Bytes record = Concat({{7, 8}, ArchiveString("x"), c.payload});
    EXPECT_EQ(ReadBytes(record, [&](CArchive& ar) { input.LoadBin(ar, c.version); }), 0u);
    // Kind byte 5 opens the payload in each case, so poly is expected throughout.
    EXPECT_EQ(input.m_outputs[0]->GetType(), kKindPoly);
    EXPECT_EQ(input.m_flags, c.flags);
    // Before version 11 no label is stored and the expected label is empty.
    EXPECT_EQ(input.m_label, c.label);
    EXPECT_EQ(input.m_x, 7);
}

INSTANTIATE_TEST_SUITE_P(Versions, CInstAllInPayloadTest,
                         ::testing::Values(PayloadCase{5, {5}, 0, ""}, PayloadCase{6, {5, 3}, 1, ""},
                                           PayloadCase{10, {5, 2}, 1, ""},
                                           PayloadCase{11, Concat({{5, 2}, ArchiveString("L")}), 1, "L"},
                                           PayloadCase{59, Concat({{5, 3}, ArchiveString("")}), 1, ""},
                                           PayloadCase{60, Concat({{5, 3}, ArchiveString("ab")}), 3, "ab"}));

TEST(CInstAllInRecordTest, GenericPayloadIsWrittenByteExactAndTypedInputsWriteNone)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    auto& generic = static_cast<CInstAllIn&>(schematic.Create(kGenericIn, 2, 3, &module));
    // Has to precede the save: choosing stream also sets the two flags, which is where the stored
    // 3 comes from.
    generic.SetOutputType(0, kKindStream);
    generic.m_label = "gain";
    generic.SetCaption("In");
    // In order: the type number as two bytes, x, y, the caption, kind 39 for stream, flags 3, and
    // the label. Existing files depend on this order, so a difference here means a format change.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { generic.SaveBin(ar); }),
              Concat({{138, 0, 2, 3}, ArchiveString("In"), {39, 3}, ArchiveString("gain")}));

    CInstCustom& typed = schematic.Create(3, 4, 5, &module);
    // The trailing 0 is the empty caption. A typed input ends there, with no kind, flags or label
    // after it.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { typed.SaveBin(ar); }), (Bytes{3, 0, 4, 5, 0}));
}

TEST(CInstAllInRecordTest, KindsOutsideTheKnownRangeAreAFormatError)
{
    SchematicBuilder schematic;
    auto& input = static_cast<CInstAllIn&>(schematic.Create(kGenericIn, 0, 0, &schematic.AddModule()));
    // 0 and 255 are the ends of the byte's range, and 44 lies above the 39 that stream uses.
    for (std::uint8_t kind : {0, 44, 255}) {
        // The rest of the record is complete for version 86, so the exception can be put down to
        // the kind and not to a record that ends early.
        const Bytes record = Concat({{0, 0}, ArchiveString(""), {kind, 0}, ArchiveString("")});
        // The same input takes all three attempts, so a failed load must leave it able to load
        // again. The cast below makes the failure message print a number, because a uint8_t would
        // be streamed as a character.
        EXPECT_THROW(ReadBytes(record, [&](CArchive& ar) { input.LoadBin(ar, 86); }), CArchiveException)
            << int(kind);
    }
}

TEST_F(CInstAllInTest, RemovalWithUndoRestoresTheSameOuterConnectorWithItsLinks)
{
    std::vector<CInstAllIn*> inputs;
    for (int k = 0; k < 5; ++k) {
        inputs.push_back(&static_cast<CInstAllIn&>(m_schematic.Create(3, 1, 2 + 2 * k, &m_module)));
        // Outer input k belongs to inputs[k] and carries exactly one link. That is why removing
        // one component should lower the root link count by one.
        m_schematic.Link(m_schematic.Add({}, {kKindFloat}), 0, m_module, k);
    }
    // Kept as a raw pointer to compare identity later: undo must bring back this very connector,
    // not an equal new one.
    InputConnector* third = m_module.m_inputs[2].get();
    const int rootLinks = m_schematic.Container().GetLinkCount();

    // RemoveComponent hands ownership to held. The component stays alive through the raw pointer
    // in inputs, which the checks after the reinsertion still use.
    std::unique_ptr<CInstCustom> held = m_module.GetContainer()->RemoveComponent(inputs[2]);
    EXPECT_EQ(m_module.GetInputCount(), 4);
    EXPECT_EQ(m_schematic.Container().GetLinkCount(), rootLinks - 1);
    // The inputs behind the gap move up: inputs[3] had index 3 and now has 2. A stale index here
    // would send its pulls to the wrong outer connector.
    EXPECT_EQ(inputs[3]->m_inIndex, 2);
    // Reinsertion goes to the old slot 2 and not to the end, so inputs[3] moves back to 3 and the
    // link returns with the connector.
    m_module.GetContainer()->InsertComponent(std::move(held));
    ASSERT_EQ(m_module.GetInputCount(), 5);
    EXPECT_EQ(m_module.m_inputs[2].get(), third);
    EXPECT_EQ(third->GetLinkCount(), 1);
    EXPECT_EQ(m_schematic.Container().GetLinkCount(), rootLinks);
    EXPECT_EQ(inputs[2]->m_inIndex, 2);
    EXPECT_EQ(inputs[3]->m_inIndex, 3);

    // The last input leaves, then the first; the last comes back at the end of the shorter list.
    InputConnector* last = m_module.m_inputs[4].get();
    // The order matters. Input 4 leaves while the list has five entries, then input 0 leaves and
    // three remain, so slot 4 no longer exists when input 4 returns and it must land at index 3.
    inputs[4]->DetachLinks();
    inputs[0]->DetachLinks();
    inputs[4]->AttachLinks();
    ASSERT_EQ(m_module.GetInputCount(), 4);
    EXPECT_EQ(m_module.m_inputs[3].get(), last);
}

// The message is the operation name expected in the shown text, which need not be the method
// called. The pull makes the call and checks its empty answer itself.
struct UnsetIndexCase {
    std::string message;
    std::function<void(CInstAllIn&)> pull;
};

TEST(CInstAllInUnsetIndexTest, EveryForwardShowsItsMessageAndAnswersEmpty)
{
    QuietMessages quiet;
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    // Without a prototype for the kind the component is not paired: its index stays -1.
    std::unique_ptr<CInstAllIn> input(module.AddModuleInput(0, GetComponentTypeRecord(3), 0, 0));
    // With a valid index the forwards would not take the path under test, so the cases below would
    // mean nothing.
    ASSERT_EQ(input->m_inIndex, -1);
    const std::string prefix = "CInstAllIn::";
    // Several forwards report under another's name: R2L_GetInt shows R2L_GetFloat, and
    // R2L_GetStringFormat shows R2L_BusGetArea. The texts are compared exactly, so renaming one in
    // the component means changing it here too.
    const std::vector<UnsetIndexCase> cases{
        {"R2L_GetFloat", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_GetFloat(1, 0), 0.0f); }},
        {"R2L_GetFloat", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_GetInt(1, 0), 0); }},
        {"R2L_GetString", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_GetString(1, 0, nullptr), ""); }},
        {"R2L_GetBoolean", [](CInstAllIn& c) { EXPECT_FALSE(c.R2L_GetBoolean(1, 0)); }},
        {"R2L_GetColor", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_GetColourMatrix(1, 0), nullptr); }},
        {"R2L_BusGetArea", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_GetStringFormat(1, 0), nullptr); }},
        {"R2L_Compile", [](CInstAllIn& c) { c.R2L_SetCapture(1, nullptr, 0); }},
        {"R2L_AllocateOffsets",
         [](CInstAllIn& c) {
             // Starts at 64 and not 0, so that a forward which reset the offset would be noticed
             // as well as one which advanced it.
             int offset = 64;
             c.R2L_AllocateOffsets(1, &offset, 0);
             EXPECT_EQ(offset, 64);
         }},
        {"R2L_Compile",
         [](CInstAllIn& c) {
             std::uint8_t buffer[8] = {};
             // The position must stay at 0, showing that the forward put out no code before giving
             // up.
             int position = 0;
             c.R2L_Compile(1, nullptr, 1, buffer, &position, 0);
             EXPECT_EQ(position, 0);
         }},
        {"R2L_InitData", [](CInstAllIn& c) { c.R2L_InitData(1, nullptr, 0); }},
        {"R2L_InitData", [](CInstAllIn& c) { c.R2L_InitDataAt(1, nullptr, 2, 0); }},
        {"R2L_GetOffset", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_GetOffset(0), 0); }},
        {"R2L_AllocateOffsets",
         [](CInstAllIn& c) {
             int offset = 64;
             c.R2L_BusAllocateOffsets("L", 1, &offset, 0);
             EXPECT_EQ(offset, 64);
         }},
        {"R2L_Compile", [](CInstAllIn& c) { c.R2L_BusCompile("L", 1, nullptr, 1, nullptr, nullptr, 0); }},
        {"R2L_InitData", [](CInstAllIn& c) { c.R2L_BusInitData("L", 1, nullptr, 0, 0); }},
        {"R2L_InitSound", [](CInstAllIn& c) { c.R2L_InitSound("L", 0, nullptr, 0); }},
        {"R2L_GetOffset", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetOffset("L", 0), 0); }},
        {"R2L_BusGetFloat", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetFloat("L", 1, 0), 0.0f); }},
        {"R2L_BusGetInt", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetInt("L", 1, 0), 0); }},
        {"R2L_BusGetString", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetString("L", 1, 0), ""); }},
        {"R2L_BusGetArea", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetArea("L", 1, 0), nullptr); }},
        {"R2L_BusGetArea", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetColor("L", 1, 0), 0u); }},
        {"R2L_BusGetArea", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetGraph("L", 1, 0), nullptr); }},
        {"R2L_BusGetArea", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetColourMatrix("L", 1, 0), nullptr); }},
        {"R2L_BusGetPen", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetPen("L", 1, 1.0f, 0), nullptr); }},
        {"R2L_GetVstCanDo", [](CInstAllIn& c) { EXPECT_FALSE(c.R2L_GetVstCanDo(1, "sendVstEvents", 0)); }},
        {"R2L_GetFloatArray", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_GetFloatArray(1, 0), nullptr); }},
        {"R2L_BusGetFloatArray", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetFloatArray("L", 1, 0), nullptr); }},
        {"R2L_BusGetStringArray", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_BusGetStringArray("L", 1, 0), nullptr); }},
        {"R2L_BusSetInOutType", [](CInstAllIn& c) { c.R2L_BusSetInOutType("L", 1, kKindMono, 0); }},
        {"R2L_GetKVBitmap", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_GetGraph(1, 0), nullptr); }},
        {"R2L_GetMemArray", [](CInstAllIn& c) { EXPECT_EQ(c.R2L_GetMem(1, 0), nullptr); }},
        {"R2L_SetInOutType", [](CInstAllIn& c) { c.R2L_SetInOutType(1, kKindMono, 0); }},
        {"R2L_GetWndArea",
         [](CInstAllIn& c) {
             // The four values are passed as variables because the call takes an area to fill in;
             // the false result tells the caller that there is none.
             float x = 1, y = 2, w = 3, h = 4;
             EXPECT_FALSE(c.R2L_GetWndArea(1, x, y, w, h, 0));
         }},
        {"R2L_GetCompileInsts",
         [](CInstAllIn& c) {
             ComponentList list;
             c.R2L_GetCompileInsts(1, &list, 0);
             EXPECT_TRUE(list.empty());
         }},
    };
    for (const UnsetIndexCase& c : cases) {
        // Clears what earlier calls left behind, so the count of one below belongs to this pull
        // alone.
        TakeShownMessages();
        c.pull(*input);
        const auto shown = TakeShownMessages();
        // Also guards the access to shown[0]. For R2L_GetFloat the full text is
        // "CInstAllIn::R2L_GetFloat> m_inIndex==-1".
        ASSERT_EQ(shown.size(), 1u) << c.message;
        EXPECT_EQ(shown[0].text, prefix + c.message + "> m_inIndex==-1");
    }
}

} // namespace
