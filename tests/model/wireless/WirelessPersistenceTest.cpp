// Wireless ends in the schematic stream and in copies: made by the factory, saved with their module, loaded into
// another engine and matched again by its relink pass.
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "model/SchematicContainer.h"
#include "model/wireless/WirelessLink.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kWirelessOutputId = 401;
constexpr int kWirelessInputId = 402;

// The first component of the module of the class, searching the tree depth first.
template <typename Component>
Component* FindIn(CInstModule& module)
{
    SchematicContainer& container = *module.GetContainer();
    for (int i = 0; i < container.GetComponentCount(); ++i) {
        CInstCustom* component = container.GetComponent(i);
        // Tested before descending, so a match at this position wins over anything nested in it,
        // and a module can itself be the match.
        if (auto* found = dynamic_cast<Component*>(component))
            return found;
        // The IsModule check is what makes the static_cast below valid.
        if (component->IsModule()) {
            if (Component* found = FindIn<Component>(*static_cast<CInstModule*>(component)))
                return found;
        }
    }
    // Null means that neither this module nor any nested one holds the class; callers must check
    // before using the result.
    return nullptr;
}

// The transmitter sits in the top module and the receiver one level deeper, so saving the top
// container has to carry both ends and the nesting between them.
TEST(WirelessPersistenceTest, ATreeWithWirelessEndsLoadsIntoAnotherEngineAndMatchesAgain)
{
    SchematicBuilder first;
    CInstModule& top = first.AddModule(5, 5);
    auto& transmitter = static_cast<CInstWirelessOut&>(first.Create(kWirelessOutputId, 1, 1, &top));
    transmitter.SetCaption("gain");
    transmitter.SetInputType(0, kKindFloat);
    CInstModule& inner = first.AddModule(10, 1, &top);
    auto& receiver = static_cast<CInstWirelessIn&>(first.Create(kWirelessInputId, 1, 1, &inner));
    receiver.SetCaption("gain");
    receiver.SetOutputType(0, kKindFloat);
    // Written straight to the field, as a recognisable value to look for after loading.
    receiver.m_orderIndex = 3;
    // Saves the contents of the module rather than the module itself, which is why the second
    // engine needs a module of its own to load into.
    const Bytes saved = StoredBytes([&](CArchive& ar) { top.GetContainer()->SaveBin(ar); });

    SchematicBuilder second;
    CInstModule& loaded = second.AddModule(5, 5);
    EXPECT_EQ(ReadBytes(saved, [&](CArchive& ar) { loaded.GetContainer()->LoadBin(ar, GetFileVersion()); }), 0u);
    // Saving the loaded tree again must give identical bytes. That alone would miss a field which
    // the stream leaves out, so flags and order index are also checked on the loaded objects.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { loaded.GetContainer()->SaveBin(ar); }), saved);
    CInstWirelessOut* loadedTransmitter = FindIn<CInstWirelessOut>(loaded);
    CInstWirelessIn* loadedReceiver = FindIn<CInstWirelessIn>(loaded);
    ASSERT_NE(loadedTransmitter, nullptr);
    ASSERT_NE(loadedReceiver, nullptr);
    // The test never writes m_flags itself; the flag goes with the kind chosen through
    // SetInputType.
    EXPECT_EQ(loadedTransmitter->m_flags, kWirelessFixedKind);
    EXPECT_EQ(loadedReceiver->m_orderIndex, 3);
    // Loading alone registers the transmitter with the second engine, before any relink.
    EXPECT_EQ(second.Synth().GetWirelessOutputs().size(), 1u);
    second.Synth().RelinkWireless();
    // Compares pointers, so the receiver must hold the transmitter loaded beside it and not the
    // one in the first engine.
    EXPECT_EQ(loadedReceiver->GetTransmitters(), std::vector<CInstWirelessOut*>({loadedTransmitter}));
}

// One starting state given to both a transmitter and a receiver: flags and kind go onto the
// originals, and clonedKind is what both copies must show. The flags themselves are expected to be
// copied unchanged in each case.
struct CloneCase {
    std::string name;
    std::uint8_t flags;
    int kind;
    int clonedKind;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const CloneCase& c, std::ostream* os)
{
    *os << c.name;
}

class WirelessCloneTest : public ::testing::TestWithParam<CloneCase> {};

TEST_P(WirelessCloneTest, CopiesKeepAChosenKindAndReleaseAnAdoptedOne)
{
    const CloneCase& c = GetParam();
    SchematicBuilder schematic;
    CInstModule& target = schematic.AddModule();
    auto& transmitter = static_cast<CInstWirelessOut&>(schematic.Create(kWirelessOutputId));
    auto& receiver = static_cast<CInstWirelessIn&>(schematic.Create(kWirelessInputId));
    transmitter.m_inputs[0]->SetType(c.kind);
    // Set by hand after the kind, so that each case starts from exactly the pair it lists.
    transmitter.m_flags = c.flags;
    receiver.m_outputs[0]->SetType(c.kind);
    receiver.m_flags = c.flags;
    auto* transmitterCopy = static_cast<CInstWirelessOut*>(transmitter.Clone(&target));
    auto* receiverCopy = static_cast<CInstWirelessIn*>(receiver.Clone(&target));
    ASSERT_NE(transmitterCopy, nullptr);
    ASSERT_NE(receiverCopy, nullptr);
    EXPECT_EQ(transmitterCopy->m_inputs[0]->GetType(), c.clonedKind);
    EXPECT_EQ(receiverCopy->m_outputs[0]->GetType(), c.clonedKind);
    EXPECT_EQ(transmitterCopy->m_flags, c.flags);
    EXPECT_EQ(receiverCopy->m_flags, c.flags);
    // The original and its copy: cloning registers the new transmitter with the engine too.
    EXPECT_EQ(schematic.Synth().GetWirelessOutputs().size(), 2u);
}

// Without the fixed flag a kind counts as adopted, so Float falls back to Template in the copy.
// With it Mono stays, unless the stream adaptive flag is also set, which turns Poly back into
// Stream. The names pass through CaseName because GoogleTest allows only letters, digits and
// underscores in them.
INSTANTIATE_TEST_SUITE_P(Kinds, WirelessCloneTest,
                         ::testing::Values(CloneCase{"adopted kind is released", 0, kKindFloat, kKindTemplate},
                                           CloneCase{"chosen kind stays", kWirelessFixedKind, kKindMono, kKindMono},
                                           CloneCase{"stream adaptive becomes stream again",
                                                     kWirelessFixedKind | kWirelessStreamAdaptive, kKindPoly,
                                                     kKindStream}),
                         [](const auto& info) { return CaseName(info.param.name); });

} // namespace
