// The links around a selection, cloning a selection with the links inside it, and the limit of 255 components a
// module can store.
#include "editor/CloneSelection.h"
#include "editor/SelectionLinks.h"
#include "model/links/CLink.h"
#include "registry/ConnectionKind.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::TestComponent;

// The registered Float value component: one Float input, one Float output.
constexpr int kFloatTypeId = 11;

class SelectionLinksTest : public ::testing::Test {
protected:
    static std::vector<CLink*> Links(const std::vector<LinkHandle>& handles)
    {
        std::vector<CLink*> out;
        for (const LinkHandle& handle : handles)
            out.push_back(handle.GetLink());
        return out;
    }

    static std::vector<std::pair<int, int>> Bends(const CLink* link)
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; link->GetPoints() && i < link->GetPoints()->GetCount(); ++i)
            out.emplace_back(link->GetPoints()->GetX(i), link->GetPoints()->GetY(i));
        return out;
    }

    test::QuietMessages m_quiet;
    test::SchematicBuilder m_schematic;
};

// S and T are selected; X feeds T from outside; S feeds B (two inputs) and C (one input) outside, two links into
// one input each, made in an interleaved order.
TEST_F(SelectionLinksTest, BoundaryLinksEnterFirstThenLeaveGroupedByTargetInputAndOrder)
{
    TestComponent& s = m_schematic.Add({}, {kKindFloat, kKindFloat});
    TestComponent& t = m_schematic.Add({kKindFloat, kKindFloat}, {kKindFloat});
    TestComponent& x = m_schematic.Add({}, {kKindFloat});
    TestComponent& b = m_schematic.Add({kKindFloat, kKindFloat}, {});
    TestComponent& c = m_schematic.Add({kKindFloat}, {});
    CLink* x1 = m_schematic.Link(x, 0, t, 0);
    CLink* st = m_schematic.Link(s, 1, t, 0);
    CLink* self = m_schematic.Link(t, 0, t, 1);
    CLink* b3 = m_schematic.Link(s, 0, b, 1);
    CLink* c1 = m_schematic.Link(s, 0, c, 0);
    CLink* b1 = m_schematic.Link(s, 1, b, 0);
    CLink* c2 = m_schematic.Link(s, 1, c, 0);
    CLink* b2 = m_schematic.Link(s, 0, b, 0);
    const std::vector<ComponentHandle> selection{ComponentHandle(&s), ComponentHandle(&t)};

    EXPECT_EQ(Links(CollectBoundaryLinks(selection)), (std::vector<CLink*>{x1, b1, b2, b3, c1, c2}));
    EXPECT_EQ(Links(CollectInternalLinks(selection)), (std::vector<CLink*>{st, self}));
    EXPECT_EQ(Links(CollectLinks(ComponentHandle(&t), true, true)), (std::vector<CLink*>{x1, st, self, self}));
    EXPECT_EQ(Links(CollectLinks(ComponentHandle(&s), false, true)), (std::vector<CLink*>{b3, c1, b2, st, b1, c2}));
    EXPECT_TRUE(CollectLinks(ComponentHandle(), true, true).empty());

    bool start = false, end = false;
    EXPECT_FALSE(LinkEndsInSelection(LinkHandle(x1), selection, &start, &end));
    EXPECT_FALSE(start);
    EXPECT_TRUE(end);
    EXPECT_TRUE(LinkEndsInSelection(LinkHandle(self), selection, &start, &end));
    EXPECT_FALSE(LinkEndsInSelection(LinkHandle(), selection, &start, &end));
    EXPECT_FALSE(start || end);
    EXPECT_EQ(IndexInSelection(&t, selection), 1);
    EXPECT_EQ(IndexInSelection(&b, selection), -1);
}

// A feeds B twice (bend points on one link) and itself; X feeds B from outside first, so that A's links sit at
// the second and third places of B's input; B feeds C outside the selection.
TEST_F(SelectionLinksTest, ClonesKeepPositionsListPlacesAndBendPointsOfTheLinksInside)
{
    CInstCustom& x = m_schematic.Create(kFloatTypeId, 2, 20);
    CInstCustom& a = m_schematic.Create(kFloatTypeId, 4, 6);
    CInstCustom& b = m_schematic.Create(kFloatTypeId, 14, 8);
    CInstCustom& c = m_schematic.Create(kFloatTypeId, 24, 8);
    m_schematic.Link(x, 0, b, 0);
    CLink* bent = m_schematic.Link(a, 0, b, 0);
    bent->EnsurePoints().Append(9, 12);
    bent->EnsurePoints().Append(11, 3);
    CLink* self = m_schematic.Link(a, 0, a, 0);
    CLink* second = m_schematic.Link(a, 0, b, 0);
    m_schematic.Link(b, 0, c, 0);
    CInstModule& target = m_schematic.AddModule(40, 40);
    const std::vector<ComponentHandle> sources{ComponentHandle(&a), ComponentHandle(&b)};

    const std::vector<ComponentHandle> clones = CloneSelection(sources, ComponentHandle(&target));
    ASSERT_EQ(clones.size(), 2u);
    CInstCustom& a2 = *clones[0].GetComponent();
    CInstCustom& b2 = *clones[1].GetComponent();
    EXPECT_EQ(a2.GetParent(), &target);
    EXPECT_EQ(a2.GetTypeId(), kFloatTypeId);
    EXPECT_EQ(std::make_pair(a2.m_x, a2.m_y), std::make_pair(std::uint8_t(4), std::uint8_t(6)));
    EXPECT_EQ(std::make_pair(b2.m_x, b2.m_y), std::make_pair(std::uint8_t(14), std::uint8_t(8)));
    EXPECT_EQ(target.GetContainer()->GetLinkCount(), 3); // the link from X and the one to C stay behind

    // Each copy at its original's places in both lists, with its bend points.
    ASSERT_EQ(b2.m_inputs[0]->GetLinkCount(), 2);
    const CLink* bentCopy = b2.m_inputs[0]->GetLink(0);
    const CLink* secondCopy = b2.m_inputs[0]->GetLink(1);
    EXPECT_EQ(bentCopy->GetStart(), a2.m_outputs[0].get());
    EXPECT_EQ(bentCopy->m_endPos, bent->m_endPos);
    EXPECT_EQ(bentCopy->m_endPos, 1);
    EXPECT_EQ(bentCopy->m_startPos, bent->m_startPos);
    EXPECT_EQ(secondCopy->m_endPos, 2);
    EXPECT_EQ(secondCopy->m_startPos, second->m_startPos);
    EXPECT_EQ(Bends(bentCopy), (std::vector<std::pair<int, int>>{{9, 12}, {11, 3}}));
    EXPECT_FALSE(secondCopy->GetPoints());
    // The link to itself is copied as a link of the copy to itself.
    ASSERT_EQ(a2.m_inputs[0]->GetLinkCount(), 1);
    EXPECT_EQ(a2.m_inputs[0]->GetLink(0)->GetStart(), a2.m_outputs[0].get());
    EXPECT_EQ(a2.m_inputs[0]->GetLink(0)->m_startPos, self->m_startPos);
    EXPECT_EQ(a2.m_outputs[0]->GetLinkCount(), 3);
    EXPECT_EQ(b2.m_outputs[0]->GetLinkCount(), 0);

    // Not into a component that is no module.
    EXPECT_TRUE(CloneSelection(sources, ComponentHandle(&c)).empty());
    EXPECT_EQ(m_schematic.Container().GetComponentCount(), 5);
}

TEST_F(SelectionLinksTest, AModuleTakesNoMoreThan255Components)
{
    CInstCustom& source = m_schematic.Create(kFloatTypeId, 4, 6);
    CInstCustom& other = m_schematic.Create(kFloatTypeId, 14, 6);
    m_schematic.Link(source, 0, other, 0);
    CInstModule& target = m_schematic.AddModule(40, 40);
    ComponentTypeRecord* record = m_schematic.Record(500, {}, {});
    while (target.GetContainer()->GetComponentCount() < 254)
        m_schematic.PlaceIn(target, record);
    const std::vector<ComponentHandle> pair{ComponentHandle(&source), ComponentHandle(&other)};

    EXPECT_TRUE(CloneSelection(pair, ComponentHandle(&target)).empty());
    EXPECT_EQ(target.GetContainer()->GetComponentCount(), 254);
    EXPECT_EQ(target.GetContainer()->GetLinkCount(), 0);

    const ComponentHandle last = ComponentHandle(&source).CloneInto(ComponentHandle(&target));
    ASSERT_FALSE(last.IsNull());
    EXPECT_EQ(last.GetComponent()->GetIndex(), 254);
    EXPECT_TRUE(ComponentHandle(&other).CloneInto(ComponentHandle(&target)).IsNull());
    EXPECT_EQ(target.GetContainer()->GetComponentCount(), 255);
    EXPECT_TRUE(CloneSelection(std::vector<ComponentHandle>{ComponentHandle(&other)}, ComponentHandle(&target)).empty());
}

} // namespace
} // namespace korvane
