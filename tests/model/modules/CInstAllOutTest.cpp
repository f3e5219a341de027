// Module output components: pushes leaving the module, relinks of a fixed audio kind, the generic kind rules, the
// payload, and the consistency message of an unset index.
#include "model/modules/CInstAllOut.h"
#include "model/connectors/GenericConnectorFlags.h"
#include "support/ArchiveBytes.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Like the input's number, this one is stored: the record test expects 139, 0 at the front.
constexpr int kGenericOut = 139;

class CInstAllOutTest : public ::testing::Test {
protected:
    CInstAllOutTest() : m_module(m_schematic.AddModule(10, 10)) {}

    // Column 30 by default, where the input tests use column 1. The unchecked cast needs a record
    // that creates a CInstAllOut.
    CInstAllOut& Generic(int y = 2)
    {
        return static_cast<CInstAllOut&>(m_schematic.Create(kGenericOut, 30, y, &m_module));
    }

    SchematicBuilder m_schematic;
    CInstModule& m_module;
};

TEST_F(CInstAllOutTest, FixedPolyOutputAsksItsInsideSourcesOncePerRelinkId)
{
    CInstAllOut& output = Generic();
    TestComponent& source = m_schematic.PlaceIn(m_module, m_schematic.Record(500, {}, {{kKindPoly}}));
    TestComponent& consumer = m_schematic.Add({kKindPoly}, {});
    m_schematic.Link(source, 0, output, 0);
    m_schematic.Link(m_module, 0, consumer, 0);
    // Choosing poly makes this a fixed audio kind, the state in which a relink turns into a
    // question to the inside sources. Links and choice may themselves send messages, so both logs
    // are cleared before counting.
    output.SetInputType(0, kKindPoly);
    ASSERT_TRUE(output.IsFixedAudioKind());
    source.m_received.clear();
    consumer.m_received.clear();

    // The id decides: 500 arrives twice and asks once, then 501 is new and raises the count to 2.
    // This 500 is a relink id and has nothing to do with the record number above.
    output.L2R_ReLink(500, 0);
    output.L2R_ReLink(500, 0);
    EXPECT_EQ(source.Count("R2L_SetInOutType"), 1);
    output.L2R_ReLink(501, 0);
    // An assertion, because the next line reads back() and needs a non-empty log.
    ASSERT_EQ(source.Count("R2L_SetInOutType"), 2);
    EXPECT_NE(source.m_received.back().wave, 501); // asked with a new id
    EXPECT_EQ(consumer.Count("L2R_ReLink"), 0);    // the wave does not leave the module
}

TEST_F(CInstAllOutTest, PushesLeaveThroughTheOuterOutputButDataChangesStayInside)
{
    CInstAllOut& output = static_cast<CInstAllOut&>(m_schematic.Create(113, 30, 2, &m_module));
    TestComponent& consumer = m_schematic.Add({kKindTrigger}, {});
    m_schematic.Link(m_module, 0, consumer, 0);

    // Checked before the trigger is sent, since the trigger would fill the consumer's log and hide
    // a leak of these two calls.
    output.L2R_DataChange(9, 0);
    output.L2R_SetLinkKind(0, 0, kKindFloat, 0);
    EXPECT_TRUE(consumer.m_received.empty());
    output.L2R_TriggerId(10, 0);
    ASSERT_EQ(consumer.Count("L2R_TriggerId"), 1);
    // The consumer is set to answer yes, so the true below shows that the hit test went out
    // through the module's outer output and its answer came back.
    consumer.m_hitTests[0] = true;
    EXPECT_TRUE(output.L2R_HitTest(true, 11, 0.0f, 0.0f, 0));
}

TEST_F(CInstAllOutTest, GenericOutputAdoptedAsPolyReturnsToTemplateWhenItsLastInsideLinkGoes)
{
    CInstAllOut& output = Generic();
    TestComponent& source = m_schematic.PlaceIn(m_module, m_schematic.Record(500, {}, {{kKindPoly}}));
    CLink* link = m_schematic.Connect(source, 0, output, 0);
    // Says just that the template kind was given up, leaving open which kind was adopted. The
    // adaptive flag is checked separately.
    EXPECT_NE(output.m_inputs[0]->GetType(), kKindTemplate);
    EXPECT_TRUE(output.m_flags & kStreamAdaptive);

    // No outside link exists, so this removal frees the output on both sides. An adopted kind must
    // then vanish completely, flags included.
    link->Detach(true);
    std::unique_ptr<CLink> held(link);
    EXPECT_EQ(output.m_inputs[0]->GetType(), kKindTemplate);
    EXPECT_EQ(m_module.m_outputs[0]->GetType(), kKindTemplate);
    EXPECT_EQ(output.m_flags, 0);
}

TEST_F(CInstAllOutTest, StreamRequestsSetBothSidesAndTravelInside)
{
    CInstAllOut& output = Generic();
    TestComponent& source = m_schematic.PlaceIn(m_module, m_schematic.Record(500, {}, {{kKindStream}}));
    m_schematic.Link(source, 0, output, 0);
    output.SetInputType(0, kKindStream);
    source.m_received.clear();

    // The request enters at the module's outer output, sets it and the inner input to mono, and
    // then reaches the source, whose own output changes too. The log was cleared first so that
    // exactly one request is counted.
    m_module.R2L_SetInOutType(70, kKindMono, 0);
    EXPECT_EQ(output.m_inputs[0]->GetType(), kKindMono);
    EXPECT_EQ(m_module.m_outputs[0]->GetType(), kKindMono);
    EXPECT_EQ(source.Count("R2L_SetInOutType"), 1);
    EXPECT_EQ(source.m_outputs[0]->GetType(), kKindMono);
}

TEST(CInstAllOutRecordTest, PayloadIsAWordKindAndFlagsFromVersion6)
{
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    auto& output = static_cast<CInstAllOut&>(schematic.Create(kGenericOut, 2, 3, &module));
    output.SetInputType(0, kKindMono);
    // The kind takes four bytes here, low byte first, where the input component stores one. Mono
    // is therefore 6, 0, 0, 0, followed by a single flags byte.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { output.SaveBin(ar); }),
              Concat({{139, 0, 2, 3}, ArchiveString(""), {6, 0, 0, 0, kFixedKind}}));

    // Version 5 ends after the kind. The same output is loaded repeatedly, so each load has to
    // replace what the one before it left.
    const Bytes version5 = Concat({{1, 1}, ArchiveString(""), {5, 0, 0, 0}});
    EXPECT_EQ(ReadBytes(version5, [&](CArchive& ar) { output.LoadBin(ar, 5); }), 0u);
    EXPECT_EQ(output.m_inputs[0]->GetType(), kKindPoly);
    // The stored flags are 3 but 1 is expected, the same reduction below version 60 as for inputs.
    const Bytes version59 = Concat({{1, 1}, ArchiveString(""), {2, 0, 0, 0, 3}});
    EXPECT_EQ(ReadBytes(version59, [&](CArchive& ar) { output.LoadBin(ar, 59); }), 0u);
    EXPECT_EQ(output.m_flags, 1);
    // Low byte first, 0, 1, 0, 0 is 256, a kind that would not fit into one byte.
    const Bytes badKind = Concat({{1, 1}, ArchiveString(""), {0, 1, 0, 0, 0}});
    EXPECT_THROW(ReadBytes(badKind, [&](CArchive& ar) { output.LoadBin(ar, 86); }), CArchiveException);
}

TEST(CInstAllOutUnsetIndexTest, ForwardsShowTheirMessageAndAnswerEmpty)
{
    QuietMessages quiet;
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule();
    std::unique_ptr<CInstAllOut> output(module.AddModuleOutput(0, GetComponentTypeRecord(5), 0, 0));
    ASSERT_EQ(output->m_outIndex, -1);
    // Taking the messages empties the list, so each call must be followed by its own check. The
    // ASSERT leaves just this lambda when it fails; the test goes on with the next call.
    const auto expectMessage = [](const std::string& operation) {
        const auto shown = TakeShownMessages();
        ASSERT_EQ(shown.size(), 1u) << operation;
        EXPECT_EQ(shown[0].text, "CInstAllOut::" + operation + "> m_outIndex==-1");
    };
    output->L2R_TriggerId(1, 0);
    expectMessage("L2R_TriggerId");
    // The hit test reports under the trigger's name. Further down, L2R_PresetSection reports
    // L2R_SetNProgs and L2R_ReLinkStream reports L2R_ReLink.
    EXPECT_FALSE(output->L2R_HitTest(true, 1, 0, 0, 0));
    expectMessage("L2R_TriggerId");
    EXPECT_EQ(output->L2R_GetRule(1, 0), nullptr);
    expectMessage("L2R_GetRule");
    // The empty answer for a cursor is -1 and not 0.
    EXPECT_EQ(output->L2R_GetMouseCursor(1, 0, 0, 0), -1);
    expectMessage("L2R_GetMouseCursor");
    EXPECT_FALSE(output->L2R_AmIRunning(1, 0));
    expectMessage("L2R_AmIRunning");
    output->L2R_PresetSection(nullptr, 0);
    expectMessage("L2R_SetNProgs");
    output->L2R_ReLinkStream(1, 0);
    expectMessage("L2R_ReLink");
    output->L2R_VoiceRelease(1, 0, 60, 1.0f, 0);
    expectMessage("L2R_VoiceRelease");
}

} // namespace
