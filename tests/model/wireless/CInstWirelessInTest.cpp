/*
 * Drives wireless receivers from both sides: values pulled at a receiver's output come from the
 * sources behind its transmitters, while kinds and captions follow what the output is linked to.
 * Trees are built from a short text, then a relink pass fills the lists that receivers and
 * transmitters keep of each other; before that pass a receiver answers with empty values. The
 * payload tests fix the stored bytes per format version, and the undo tests show how a receiver
 * returns to a transmitter's list by its saved order index without a pass.
 */
#include "model/wireless/CInstWirelessIn.h"

#include "model/wireless/CInstWirelessOut.h"
#include "model/SchematicContainer.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/WirelessTree.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kModulePropertiesGuiId = 400;

// Two transmitters "a" and "b" in the root module, each fed by its own source; the receiver "r" in A, fed from
// both once the pass has run.
class WirelessPullTest : public ::testing::Test {
protected:
    // Gives both transmitters and the receiver the same kind, since unequal kinds would not match.
    // Sources are pushed in the order a, b, so m_sources[0] feeds "a", the earlier registered one.
    // The relink comes last; until then the receiver lists no transmitter.
    void Feed(int kind)
    {
        m_tree.Build("O:a#" + std::to_string(kind) + " O:b#" + std::to_string(kind) + " [A I:r#" +
                         std::to_string(kind) + " ]",
                     m_tree.Root());
        for (const char* name : {"a", "b"}) {
            TestComponent& source = m_tree.AddComponent(m_tree.Root(), {}, {kind});
            m_tree.Link(source, 0, m_tree.Out(name), 0);
            m_sources.push_back(&source);
        }
        m_tree.Synth().RelinkWireless();
    }

    CInstWirelessIn& Receiver() { return m_tree.In("r"); }

    WirelessTree m_tree;
    std::vector<TestComponent*> m_sources;
};

TEST_F(WirelessPullTest, FloatsAreSummedAndADeletedTransmitterNoLongerCounts)
{
    Feed(kKindFloat);
    m_sources[0]->m_floats[0] = 0.25f;
    m_sources[1]->m_floats[0] = 2.0f;
    EXPECT_EQ(Receiver().R2L_GetFloat(1, 0), 2.25f);
    // Removing hands back ownership and the reset destroys the transmitter at once. No relink
    // follows, so the receiver's list must already have lost it: 0.25 + 2.0 = 2.25 becomes 2.0.
    m_tree.Root().GetContainer()->RemoveComponent(&m_tree.Out("a")).reset();
    EXPECT_EQ(Receiver().R2L_GetFloat(2, 0), 2.0f);
}

TEST_F(WirelessPullTest, IntsAreSummed)
{
    Feed(kKindInt);
    m_sources[0]->m_ints[0] = 40;
    m_sources[1]->m_ints[0] = 2;
    EXPECT_EQ(Receiver().R2L_GetInt(1, 0), 42);
    // Pulling through the output connector must end in the same sum, 40 + 2, as calling the
    // receiver directly.
    EXPECT_EQ(Receiver().m_outputs[0]->GetInt(2), 42);
}

TEST_F(WirelessPullTest, StringsJoinInRegistrationOrder)
{
    Feed(kKindString);
    m_sources[0]->m_strings[0] = "left";
    m_sources[1]->m_strings[0] = "right";
    EXPECT_EQ(Receiver().R2L_GetString(1, 0, nullptr), "leftright");
}

TEST_F(WirelessPullTest, BooleansFollowTheEarliestRegisteredTransmitterOnly)
{
    Feed(kKindBoolean);
    m_sources[0]->m_booleans[0] = false;
    m_sources[1]->m_booleans[0] = true;
    // False from "a" wins over true from "b", so the answers are not combined with a logical or.
    // Only when "a" turns true does the result change.
    EXPECT_FALSE(Receiver().R2L_GetBoolean(1, 0));
    m_sources[0]->m_booleans[0] = true;
    EXPECT_TRUE(Receiver().R2L_GetBoolean(2, 0));
}

TEST_F(WirelessPullTest, ObjectPullsComeFromTheFirstTransmitter)
{
    Feed(kKindFloatArray);
    FloatArrayValue first = {1, 2}, second = {10, 20, 30};
    m_sources[0]->m_floatArrays[0] = &first;
    m_sources[1]->m_floatArrays[0] = &second;
    // Pointers are compared, not contents: the receiver passes on the first transmitter's own
    // array and neither merges nor copies the two.
    EXPECT_EQ(Receiver().R2L_GetFloatArray(1, 0), &first);
}

TEST_F(WirelessPullTest, CaptureRequestsGoToEveryTransmittersSources)
{
    Feed(kKindFloat);
    Receiver().R2L_SetCapture(3, nullptr, 0);
    EXPECT_EQ(m_sources[0]->Count("R2L_SetCapture"), 1);
    EXPECT_EQ(m_sources[1]->Count("R2L_SetCapture"), 1);
}

TEST_F(WirelessPullTest, AReceiverWithoutTransmittersAnswersEmptyValues)
{
    m_tree.Build("[A I:r ]", m_tree.Root());
    m_tree.Synth().RelinkWireless();
    EXPECT_EQ(Receiver().R2L_GetFloat(1, 0), 0.0f);
    EXPECT_EQ(Receiver().R2L_GetInt(1, 0), 0);
    EXPECT_FALSE(Receiver().R2L_GetBoolean(1, 0));
    EXPECT_EQ(Receiver().R2L_GetString(1, 0, nullptr), "");
    EXPECT_EQ(Receiver().R2L_GetGraph(1, 0), nullptr);
    EXPECT_EQ(Receiver().R2L_BusGetFloat("L", 1, 0), 0.0f);
    // The rectangle goes in with four distinct values so that a write to any of them would show. A
    // receiver without transmitters returns false and must leave all four alone.
    float x = 1, y = 2, width = 3, height = 4;
    EXPECT_FALSE(Receiver().R2L_GetWndArea(1, x, y, width, height, 0));
    EXPECT_EQ(std::vector<float>({x, y, width, height}), std::vector<float>({1, 2, 3, 4}));
}

// ---- Payload ----

TEST(WirelessInputPayloadTest, KindByteFlagsAndOrderIndex)
{
    WirelessTree tree("I:r#7");
    tree.In("r").m_flags = 1;
    tree.In("r").m_orderIndex = 0x0102;
    // The layout is one kind byte, one flags byte, then the order index as 16 bits with the low
    // byte first, so 0x0102 is stored as 02 01.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { tree.In("r").SaveData(ar); }), Bytes({0x07, 0x01, 0x02, 0x01}));
}

// One stored payload and what loading it at the given version must yield; flags and orderIndex are
// the expected results, not inputs.
struct InputPayloadCase {
    std::string name;
    int version;
    Bytes bytes;
    std::uint8_t flags;
    std::int16_t orderIndex;
};

void PrintTo(const InputPayloadCase& c, std::ostream* os)
{
    *os << c.name;
}

class WirelessInputLoadTest : public ::testing::TestWithParam<InputPayloadCase> {};

TEST_P(WirelessInputLoadTest, LoadsByFormatVersion)
{
    const InputPayloadCase& c = GetParam();
    WirelessTree tree("I:r");
    EXPECT_EQ(ReadBytes(c.bytes, [&](CArchive& ar) { tree.In("r").LoadData(ar, c.version); }), 0u);
    EXPECT_EQ(tree.In("r").m_outputs[0]->GetType(), kKindView);
    EXPECT_EQ(tree.In("r").m_flags, c.flags);
    EXPECT_EQ(tree.In("r").m_orderIndex, c.orderIndex);
}

// All four payloads start with kind 7, the View kind. Up to version 59 the second byte is a
// boolean, so a stored 7 loads as 1, while version 60 keeps 3 as it is. The index bytes FF FF are
// the signed value -1, which is also the result for version 57, whose payload ends after two
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Versions, WirelessInputLoadTest,
    ::testing::Values(InputPayloadCase{"version 57 has no order index", 57, {0x07, 0x01}, 1, -1},
                      InputPayloadCase{"version 59 stores a boolean", 59, {0x07, 0x07, 0x03, 0x00}, 1, 3},
                      InputPayloadCase{"version 60 stores the flags", 60, {0x07, 0x03, 0xFF, 0xFF}, 3, -1},
                      InputPayloadCase{"current version", 86, {0x07, 0x02, 0x05, 0x00}, 2, 5}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(WirelessInputPayloadTest, RoundTripAtTheCurrentVersion)
{
    // Receiver "b" starts out with the default Float kind, so finding Stream, flags 3 and index 4
    // in it proves that they came from the bytes.
    WirelessTree tree("I:a#39 I:b");
    tree.In("a").m_flags = 3;
    tree.In("a").m_orderIndex = 4;
    const Bytes bytes = StoredBytes([&](CArchive& ar) { tree.In("a").SaveData(ar); });
    EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { tree.In("b").LoadData(ar, GetFileVersion()); }), 0u);
    EXPECT_EQ(tree.In("b").m_outputs[0]->GetType(), kKindStream);
    EXPECT_EQ(tree.In("b").m_flags, 3);
    EXPECT_EQ(tree.In("b").m_orderIndex, 4);
}

TEST(WirelessInputPayloadTest, KindsOutsideTheRealOnesAreAFormatError)
{
    WirelessTree tree("I:r");
    for (std::uint8_t kind : {0, 44, 255})
        EXPECT_THROW(ReadBytes({kind, 0, 0, 0}, [&](CArchive& ar) { tree.In("r").LoadData(ar, 86); }),
                     CArchiveException);
    // The kind is checked before it is applied: after three rejected loads the output still has
    // the kind it was built with.
    EXPECT_EQ(tree.In("r").m_outputs[0]->GetType(), kKindFloat);
}

// ---- Undo ----

TEST(WirelessInputUndoTest, AttachingPutsAnOrderedReceiverBackAtItsPlace)
{
    // The pass numbers these View receivers 0, 1, 2. Taking "b" out leaves a, c, but "b" keeps its
    // index 1, and attaching uses it to insert "b" between the two again.
    WirelessTree tree("O:t#7 [A I:a#7 I:b#7 I:c#7 ]");
    tree.Synth().RelinkWireless();
    CInstWirelessOut& t = tree.Out("t");
    t.RemoveReceiver(&tree.In("b"));
    tree.In("b").AttachLinks();
    EXPECT_EQ(t.GetReceivers(), std::vector<CInstWirelessIn*>({&tree.In("a"), &tree.In("b"), &tree.In("c")}));
    // A second attach without a pass in between inserts nothing.
    tree.In("b").AttachLinks();
    EXPECT_EQ(t.GetReceivers().size(), 3u);
}

TEST(WirelessInputUndoTest, AttachingAnUnorderedOrUnmatchedReceiverTouchesNoTransmitter)
{
    WirelessTree tree("O:t#7 [A I:a#7 I:b#7 I:x@other#7 ]");
    tree.Synth().RelinkWireless();
    CInstWirelessOut& t = tree.Out("t");
    // A copy, because the list itself is what the two attaches might change. "a" is still listed
    // from the pass, so a second entry for it would show here as well.
    const std::vector<CInstWirelessIn*> before = t.GetReceivers();
    tree.In("a").m_orderIndex = -1;
    tree.In("a").AttachLinks();
    // A valid index alone is not enough: "x" has another caption than "t", so no transmitter takes
    // it.
    tree.In("x").m_orderIndex = 0;
    tree.In("x").AttachLinks();
    EXPECT_EQ(t.GetReceivers(), before);
    EXPECT_TRUE(tree.In("x").GetTransmitters().empty());
}

// ---- Kind adaptation and names ----

TEST(WirelessKindTest, AnUnchosenReceiverKindFollowsItsConsumersAndIsReleasedWhenUnlinked)
{
    WirelessTree tree("[A I:r#20 ]");
    TestComponent& consumer = tree.AddComponent(tree.Module("A"), {kKindFloat}, {});
    CLink* link = tree.Link(tree.In("r"), 0, consumer, 0);
    // The receiver reads its kind from the current links only when told that they changed, so the
    // call follows both the linking and the unlinking.
    tree.In("r").OutputLinksChanged(0);
    EXPECT_EQ(tree.In("r").m_outputs[0]->GetType(), kKindFloat);
    // The link is detached from its connectors first and then deleted by the test; otherwise the
    // connectors would still point to it when the kind is worked out again.
    link->Detach(false);
    delete link;
    tree.In("r").OutputLinksChanged(0);
    EXPECT_EQ(tree.In("r").m_outputs[0]->GetType(), kKindTemplate);
}

TEST(WirelessKindTest, AChosenReceiverKindStaysWithoutLinks)
{
    WirelessTree tree("[A I:r#20 ]");
    tree.In("r").SetOutputType(0, kKindView);
    // Choosing a real kind sets the flag that makes it survive a link change with nothing linked.
    // Choosing the template kind clears the flag, and the receiver is adaptive again.
    EXPECT_EQ(tree.In("r").m_flags, 1);
    EXPECT_FALSE(tree.In("r").IsOutputTemplate(0));
    tree.In("r").OutputLinksChanged(0);
    EXPECT_EQ(tree.In("r").m_outputs[0]->GetType(), kKindView);
    tree.In("r").SetOutputType(0, kKindTemplate);
    EXPECT_EQ(tree.In("r").m_flags, 0);
    EXPECT_TRUE(tree.In("r").IsOutputTemplate(0));
}

TEST(WirelessKindTest, AnUnchosenTransmitterKindFollowsItsSource)
{
    WirelessTree tree("O:t#20");
    TestComponent& source = tree.AddComponent(tree.Root(), {}, {kKindString});
    tree.Link(source, 0, tree.Out("t"), 0);
    tree.Out("t").InputLinksChanged(0);
    EXPECT_EQ(tree.Out("t").m_inputs[0]->GetType(), kKindString);
}

TEST(WirelessKindTest, StreamReceiversAskTheTransmittersSourcesToFollow)
{
    WirelessTree tree("O:t#39 [A I:r#39 ]");
    TestComponent& source = tree.AddComponent(tree.Root(), {}, {kKindStream});
    tree.Link(source, 0, tree.Out("t"), 0);
    tree.Synth().RelinkWireless();
    // The request travels against the data: the receiver takes Mono, hands it to its transmitter,
    // which takes it too and asks its source once. All three steps need the lists filled by the
    // relink. Output 1 does not exist on a receiver, so asking for it throws.
    tree.In("r").R2L_SetInOutType(5, kKindMono, 0);
    EXPECT_EQ(tree.In("r").m_outputs[0]->GetType(), kKindMono);
    EXPECT_EQ(tree.Out("t").m_inputs[0]->GetType(), kKindMono);
    EXPECT_EQ(source.Count("R2L_SetInOutType"), 1);
    EXPECT_THROW(tree.In("r").R2L_SetInOutType(6, kKindMono, 1), CInvalidArgException);
}

TEST(WirelessKindTest, AFixedKindIgnoresRequestsToFollow)
{
    WirelessTree tree("[A I:r#20 ]");
    tree.In("r").SetOutputType(0, kKindFloat);
    tree.In("r").R2L_SetInOutType(5, kKindMono, 0);
    EXPECT_EQ(tree.In("r").m_outputs[0]->GetType(), kKindFloat);
}

TEST(WirelessNameTest, EndsNextToAModulePropertiesGuiAreNamedProperties)
{
    // An @ with nothing after it gives an empty caption. Only an empty caption is replaced by
    // "Properties"; "s" brings its own and keeps it although it is linked to the same component.
    WirelessTree tree("O:t@#7 I:r@#7 I:s@kept#7");
    auto properties = std::make_unique<TestComponent>(&tree.Synth(), &tree.Root(),
                                                      GetComponentTypeRecord(kModulePropertiesGuiId));
    TestComponent& placed = *properties;
    tree.Root().GetContainer()->AddComponent(std::move(properties));
    tree.Link(placed, 0, tree.Out("t"), 0);
    tree.Link(tree.In("r"), 0, placed, 0);
    tree.Link(tree.In("s"), 0, placed, 0);
    tree.Out("t").InputLinksChanged(0);
    tree.In("r").OutputLinksChanged(0);
    tree.In("s").OutputLinksChanged(0);
    EXPECT_EQ(tree.Out("t").GetCaption(), "Properties");
    EXPECT_EQ(tree.In("r").GetCaption(), "Properties");
    EXPECT_EQ(tree.In("s").GetCaption(), "kept");
}

// A GUI item that collects itself once per wave.
class GuiItem : public TestComponent {
public:
    using TestComponent::TestComponent;
    void L2R_GetGuiInsts(int, ComponentList* list, int) override { list->push_back(this); }
};

TEST(WirelessGuiItemTest, TheReceiverKnowsTheGuiItemsItFeeds)
{
    WirelessTree tree("I:r#7");
    ComponentTypeRecord* record = GetComponentTypeRecord(kModulePropertiesGuiId);
    auto item = std::make_unique<GuiItem>(&tree.Synth(), &tree.Root(), record);
    GuiItem& placed = *item;
    tree.Root().GetContainer()->AddComponent(std::move(item));
    // This one is in the same module and takes View, but has no link from the receiver. The search
    // follows links, so it must not be found.
    TestComponent& other = tree.AddComponent(tree.Root(), {kKindView}, {});
    tree.Link(tree.In("r"), 0, placed, 0);
    EXPECT_TRUE(tree.In("r").HasGuiItem(&placed));
    EXPECT_FALSE(tree.In("r").HasGuiItem(&other));
}

} // namespace
