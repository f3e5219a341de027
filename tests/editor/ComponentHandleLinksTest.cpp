// The link edits of a component handle: making links at saved list places, moving a link's end, reordering an
// input's links, detaching and reattaching, the link colours of the connection kinds, and taking components out
// and putting them back so that the saved schematic comes back byte for byte.
#include "editor/ComponentHandle.h"
#include "model/links/CLink.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::TestComponent;

// Builds small schematics, edits their links through ComponentHandle and checks the result in the
// lists that hold a link: its output's, its input's and the container's. An edit and its reverse
// must restore the order in all of them, which the tests check by comparing the saved bytes from
// before and after. Handles number a component's connectors with the inputs first and the outputs
// after them, while m_inputs, m_outputs and the builder's Link count each side from 0. Components
// record the notices they get, so a test clears m_received before the edit it wants to watch.
class ComponentHandleLinksTest : public ::testing::Test {
protected:
    SchematicContainer& Container() { return m_schematic.Container(); }

    // Stores the container through its own SaveBin, so comparing two results covers whatever that
    // writes, link order included, without naming each field.
    test::Bytes Saved() { return test::StoredBytes([this](CArchive& ar) { Container().SaveBin(ar); }); }

    // Finds the link by pointer, so it tells whether the same object kept its slot and not merely
    // an equal one; -1 means the container does not hold it.
    int ContainerIndex(const CLink* link)
    {
        for (int i = 0; i < Container().GetLinkCount(); ++i)
            if (Container().GetLink(i) == link)
                return i;
        return -1;
    }

    // Returns a copy of the list, which later edits do not change.
    static std::vector<CLink*> InputLinks(TestComponent& component, int input)
    {
        return component.m_inputs[input]->m_links.Items();
    }

    // Keeps the two link notices in order of arrival and adds the connector number, counted from 0
    // on its own side: a change at m_outputs[1] reads "OutputLinksChanged1".
    static std::vector<std::string> Notices(const TestComponent& component)
    {
        std::vector<std::string> out;
        for (const test::Received& r : component.m_received)
            if (r.operation == "InputLinksChanged" || r.operation == "OutputLinksChanged")
                out.push_back(r.operation + std::to_string(r.connector));
        return out;
    }

    test::SchematicBuilder m_schematic;
};

TEST_F(ComponentHandleLinksTest, CreateLinkAppendsOrTakesTheSavedPlacesAndNotifies)
{
    TestComponent& source = m_schematic.Add({kKindFloat}, {kKindFloat, kKindFloat});
    TestComponent& sink = m_schematic.Add({kKindFloat, kKindFloat}, {});
    const ComponentHandle from(&source);
    const ComponentHandle to(&sink);

    // The source has one input, so its outputs are 1 and 2 for the handle, and index 2 means
    // m_outputs[1].
    const LinkHandle made = from.CreateLink(2, to, 1, true);
    ASSERT_FALSE(made.IsNull());
    EXPECT_EQ(made.GetLink()->GetStart(), source.m_outputs[1].get());
    EXPECT_EQ(made.GetLink()->GetEnd(), sink.m_inputs[1].get());
    EXPECT_EQ(made.GetLink()->GetParent(), &m_schematic.Root());
    EXPECT_EQ(Container().GetLink(0), made.GetLink());
    // With notice on, a single new link tells the input's component twice and the output's
    // component once.
    EXPECT_EQ(Notices(sink), (std::vector<std::string>{"InputLinksChanged1", "InputLinksChanged1"}));
    EXPECT_EQ(Notices(source), (std::vector<std::string>{"OutputLinksChanged1"}));

    // Without notice; and saved places put the links in their order whatever order they come in.
    sink.m_received.clear();
    // The links arrive as 2, 0, 1. Place 2 is past the end of an empty list and simply takes the
    // end; place 0 then goes in front of it and place 1 between the two, giving 0, 1, 2 in both
    // the output's and the input's list.
    const LinkHandle third = from.CreateLink(1, to, 0, false, 2, 2);
    const LinkHandle first = from.CreateLink(1, to, 0, false, 0, 0);
    const LinkHandle second = from.CreateLink(1, to, 0, false, 1, 1);
    EXPECT_TRUE(Notices(sink).empty());
    EXPECT_EQ(InputLinks(sink, 0), (std::vector<CLink*>{first.GetLink(), second.GetLink(), third.GetLink()}));
    EXPECT_EQ(source.m_outputs[0]->m_links.Items(),
              (std::vector<CLink*>{first.GetLink(), second.GetLink(), third.GetLink()}));
    EXPECT_EQ(third.GetStartPosition(), 2);
    EXPECT_EQ(third.GetEndPosition(), 2);

    // Refusals create nothing.
    const int links = Container().GetLinkCount();
    EXPECT_TRUE(from.CreateLink(0, to, 0, true).IsNull());  // an input is no start
    // The outputs end at index 2, so 3 is the first index past them.
    EXPECT_TRUE(from.CreateLink(3, to, 0, true).IsNull());  // no such output
    EXPECT_TRUE(from.CreateLink(1, to, 2, true).IsNull());  // no such input
    EXPECT_TRUE(from.CreateLink(1, ComponentHandle(), 0, true).IsNull());
    EXPECT_TRUE(ComponentHandle().CreateLink(1, to, 0, true).IsNull());
    EXPECT_TRUE(ComponentHandle(&m_schematic.Root()).CreateLink(0, to, 0, true).IsNull()); // no parent, no output
    EXPECT_EQ(Container().GetLinkCount(), links);
}

// Moving an end changes two input lists but must leave the link's slot in the container alone, or
// moving it back would not give the same bytes.
TEST_F(ComponentHandleLinksTest, MovingALinkEndAndBackRestoresTheSavedSchematic)
{
    TestComponent& source = m_schematic.Add({}, {kKindFloat});
    TestComponent& a = m_schematic.Add({kKindFloat}, {});
    TestComponent& b = m_schematic.Add({kKindFloat, kKindFloat}, {});
    m_schematic.Link(source, 0, b, 0);
    // Made second, the link sits at index 1 between two others, where a link taken out and
    // appended again would show up at index 2.
    CLink* moved = m_schematic.Link(source, 0, a, 0);
    m_schematic.Link(source, 0, b, 1);
    const test::Bytes before = Saved();

    a.m_received.clear();
    b.m_received.clear();
    source.m_received.clear();
    // The last link of input 0 goes to the end of the target's list, behind the link already
    // there. That makes it the last one again, so the same call with the ends swapped brings it
    // back.
    EXPECT_TRUE(ComponentHandle(&a).MoveLastLinkEnd(0, ComponentHandle(&b), 1));
    EXPECT_EQ(moved->GetEnd(), b.m_inputs[1].get());
    EXPECT_EQ(InputLinks(b, 1).back(), moved);
    EXPECT_EQ(a.m_inputs[0]->GetLinkCount(), 0);
    EXPECT_EQ(ContainerIndex(moved), 1); // kept its index
    EXPECT_EQ(Notices(a), (std::vector<std::string>{"InputLinksChanged0"}));
    EXPECT_EQ(Notices(b), (std::vector<std::string>{"InputLinksChanged1"}));
    // The source is told as well, although its output still holds the same link.
    EXPECT_EQ(Notices(source), (std::vector<std::string>{"OutputLinksChanged0"}));

    EXPECT_TRUE(ComponentHandle(&b).MoveLastLinkEnd(1, ComponentHandle(&a), 0));
    EXPECT_EQ(Saved(), before);

    // Refusals.
    EXPECT_FALSE(ComponentHandle(&b).MoveLastLinkEnd(1, ComponentHandle(&b), 1)); // the same input
    EXPECT_FALSE(ComponentHandle(&b).MoveLastLinkEnd(2, ComponentHandle(&a), 0)); // no input 2
    EXPECT_FALSE(ComponentHandle(&b).MoveLastLinkEnd(0, ComponentHandle(&a), 3));
    // The source has no inputs, so index 0 is its output and is refused as a place to take a link
    // end from.
    EXPECT_FALSE(ComponentHandle(&source).MoveLastLinkEnd(0, ComponentHandle(&a), 0)); // no input at all
    EXPECT_FALSE(ComponentHandle(&b).MoveLastLinkEnd(0, ComponentHandle(), 0));
    // Takes away the only link of input 0, so that the refusal after it comes from an empty input
    // and not from a bad index.
    EXPECT_TRUE(ComponentHandle(&a).MoveLastLinkEnd(0, ComponentHandle(&b), 1));
    EXPECT_FALSE(ComponentHandle(&a).MoveLastLinkEnd(0, ComponentHandle(&b), 1)); // input 0 has no link left
}

TEST_F(ComponentHandleLinksTest, InputLinksMoveWithinTheirList)
{
    TestComponent& sink = m_schematic.Add({kKindFloat}, {});
    std::vector<CLink*> links;
    for (int i = 0; i < 3; ++i)
        links.push_back(m_schematic.Link(m_schematic.Add({}, {kKindFloat}), 0, sink, 0));
    const ComponentHandle handle(&sink);
    sink.m_received.clear();
    // A position of -1 stands for the last link: moving it to 0 turns 0, 1, 2 into 2, 0, 1. The
    // stored end positions must follow, so links[1] now has 2.
    EXPECT_TRUE(handle.MoveInputLink(0, -1, 0));
    EXPECT_EQ(InputLinks(sink, 0), (std::vector<CLink*>{links[2], links[0], links[1]}));
    EXPECT_EQ(links[1]->m_endPos, 2);
    EXPECT_EQ(sink.Count("InputLinksChanged"), 1);
    // The reverse move: the link at 0 goes to the end, and the list is 0, 1, 2 again.
    EXPECT_TRUE(handle.MoveInputLink(0, 0, -1));
    EXPECT_EQ(InputLinks(sink, 0), links);
    EXPECT_FALSE(handle.MoveInputLink(0, 3, 0));
    EXPECT_FALSE(handle.MoveInputLink(1, 0, 1));
    // The count is 2 from the two moves that worked; the refused ones sent no notice.
    EXPECT_EQ(sink.Count("InputLinksChanged"), 2);
    EXPECT_EQ(handle.GetLastLink(0).GetLink(), links[2]);
    EXPECT_TRUE(handle.GetLastLink(1).IsNull());
}

TEST_F(ComponentHandleLinksTest, DetachedLinksReturnToTheirIndexInTheContainer)
{
    TestComponent& first = m_schematic.Add({}, {kKindFloat, kKindFloat});
    TestComponent& second = m_schematic.Add({}, {kKindFloat});
    TestComponent& sink = m_schematic.Add({kKindFloat, kKindFloat}, {});
    m_schematic.Link(first, 0, sink, 0);
    CLink* fromSecond = m_schematic.Link(second, 0, sink, 0);
    m_schematic.Link(first, 0, sink, 0);
    m_schematic.Link(first, 1, sink, 1);
    const test::Bytes before = Saved();
    const ComponentHandle handle(&sink);
    // An output's handle index is the number of inputs plus its own number; with no inputs here
    // that is 0 + 0.
    const int secondIndex = ComponentHandle(&second).GetInputCount() + 0;

    EXPECT_EQ(handle.FindLinkOrder(0, ComponentHandle(&second), secondIndex), 1);
    // The first component feeds this input twice, at places 0 and 2, and the earlier one is the
    // answer.
    EXPECT_EQ(handle.FindLinkOrder(0, ComponentHandle(&first), 0), 0);
    EXPECT_EQ(handle.FindLinkOrder(1, ComponentHandle(&second), secondIndex), -1);
    EXPECT_EQ(handle.FindLinkOrder(0, ComponentHandle(&first), 1), -1);
    EXPECT_EQ(handle.FindLinkFrom(0, ComponentHandle(&second), secondIndex).GetLink(), fromSecond);

    // The link leaves both the container and the input but lives on in the returned KeptLink,
    // which must be moved into ReattachLink to give it back.
    KeptLink detached = handle.DetachLinkFrom(0, ComponentHandle(&second), secondIndex);
    ASSERT_EQ(detached.get(), fromSecond);
    EXPECT_EQ(Container().GetLinkCount(), 3);
    EXPECT_EQ(sink.m_inputs[0]->GetLinkCount(), 2);
    EXPECT_TRUE(handle.ReattachLink(std::move(detached)));
    // Between its old neighbours again, not at the end.
    EXPECT_EQ(ContainerIndex(fromSecond), 1);
    EXPECT_EQ(Saved(), before);

    KeptLink last = handle.DetachLastLink(0);
    KeptLink other = handle.DetachLastLink(1);
    EXPECT_EQ(Container().GetLinkCount(), 2);
    // Put back in the opposite order of removal. The container had "last" at 2 and "other" at 3;
    // once "last" was gone, "other" left from 2. So "other" returns to 2 first, and "last" then
    // pushes it up to 3.
    EXPECT_TRUE(handle.ReattachLink(std::move(other)));
    EXPECT_TRUE(handle.ReattachLink(std::move(last)));
    EXPECT_EQ(Saved(), before);

    EXPECT_FALSE(handle.ReattachLink(nullptr));
    EXPECT_EQ(ComponentHandle(&first).DetachLastLink(0), nullptr); // an output's index
    // The second component feeds input 0 only, so there is nothing to detach from input 1.
    EXPECT_EQ(handle.DetachLinkFrom(1, ComponentHandle(&second), secondIndex), nullptr);
}

TEST_F(ComponentHandleLinksTest, LinkColoursComeFromTheKindsLinkStyles)
{
    // One input puts the outputs at 1 to 4. A colour packs A, R, G, B into one byte each, so (128,
    // 0, 192, 0) becomes 0x8000C000. Inputs, indexes out of range and an empty handle fall back to
    // 0x80000000, half transparent black.
    TestComponent& component = m_schematic.Add({kKindFloat}, {kKindFloat, kKindMidi, kKindMono, kKindView});
    const ComponentHandle handle(&component);
    struct Case {
        int index;
        graphics::ARGB colour;
    };
    // The kinds' glyphs carry (A, R, G, B) = (128, 0, 192, 0) for Float, (128, 255, 0, 0) for MIDI,
    // (128, 0, 0, 255) for Mono and (128, 255, 255, 128) for View.
    const Case cases[] = {
        {1, 0x8000C000}, {2, 0x80FF0000}, {3, 0x800000FF}, {4, 0x80FFFF80},
        {0, 0x80000000}, // an input
        {5, 0x80000000}, // no such connector
        {-1, 0x80000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handle.GetLinkColour(c.index), c.colour) << c.index;
    EXPECT_EQ(ComponentHandle().GetLinkColour(0), 0x80000000u);
}

// A selection of two linked components between a source and a sink: links inside it, links into and out of it,
// several links into one input and links of others in between, in an order the container keeps.
TEST_F(ComponentHandleLinksTest, RemovingAndReinsertingALinkedSelectionGivesBackTheSavedBytes)
{
    TestComponent& source = m_schematic.Add({}, {kKindFloat, kKindFloat}, 1, 1);
    TestComponent& b = m_schematic.Add({kKindFloat, kKindFloat}, {kKindFloat}, 10, 1);
    TestComponent& c = m_schematic.Add({kKindFloat, kKindFloat}, {kKindFloat}, 20, 1);
    TestComponent& sink = m_schematic.Add({kKindFloat, kKindFloat}, {}, 30, 1);
    m_schematic.Link(source, 0, b, 0);
    m_schematic.Link(source, 0, sink, 0);
    m_schematic.Link(b, 0, c, 0);
    m_schematic.Link(source, 1, c, 0);
    m_schematic.Link(c, 0, sink, 0);
    m_schematic.Link(source, 0, c, 0);
    m_schematic.Link(b, 0, sink, 1);
    // Both ends of this link are on c, so it stands in an output list and an input list of the one
    // component being removed.
    m_schematic.Link(c, 0, c, 1); // to itself
    m_schematic.Link(c, 0, sink, 0);
    m_schematic.Link(source, 0, sink, 1);
    const test::Bytes before = Saved();

    // The link from b to c has an end at each of them, so both orders of removal are tried. The
    // second pass starts from what the first one put back.
    for (const bool bFirst : {true, false}) {
        const std::vector<ComponentHandle> selection =
            bFirst ? std::vector<ComponentHandle>{ComponentHandle(&b), ComponentHandle(&c)}
                   : std::vector<ComponentHandle>{ComponentHandle(&c), ComponentHandle(&b)};
        for (const ComponentHandle& handle : selection)
            handle.RemoveFromParent();
        EXPECT_EQ(Container().GetComponentCount(), 2);
        // Eight of the ten links touch b or c and go with them. Input 0 of the sink had three
        // links and keeps the one from the source.
        EXPECT_EQ(Container().GetLinkCount(), 2); // the source's own links to the sink
        EXPECT_EQ(sink.m_inputs[0]->GetLinkCount(), 1);
        // Reinsertion runs backwards, so each component comes back to the schematic as it was when
        // it left; the places it had then fit again.
        for (auto it = selection.rbegin(); it != selection.rend(); ++it)
            it->ReinsertIntoParent();
        EXPECT_EQ(Saved(), before) << (bFirst ? "b first" : "c first");
    }
}

TEST_F(ComponentHandleLinksTest, RemovedComponentsCanBeDeletedAndDeletingTakesThemOut)
{
    TestComponent& source = m_schematic.Add({}, {kKindFloat});
    TestComponent& removed = m_schematic.Add({kKindFloat}, {});
    TestComponent& kept = m_schematic.Add({kKindFloat}, {});
    m_schematic.Link(source, 0, removed, 0);
    m_schematic.Link(source, 0, kept, 0);
    ComponentHandle(&removed).RemoveFromParent();
    // The handle is made afresh for each call, so the fact that the component is already out
    // cannot come from the handle.
    ComponentHandle(&removed).RemoveFromParent(); // no longer there: nothing
    EXPECT_EQ(Container().GetComponentCount(), 2);
    // A removed component is out of the container but still exists until this call; the reference
    // must not be used after it.
    ComponentHandle(&removed).DeleteComponent();
    EXPECT_EQ(source.m_outputs[0]->GetLinkCount(), 1);
    EXPECT_EQ(Container().GetLinkCount(), 1);

    // A component still in its container leaves it when deleted, its links with it.
    ComponentHandle(&kept).DeleteComponent();
    // Only the source is left, and its output list must be empty too, or it would keep a pointer
    // to a deleted link.
    EXPECT_EQ(Container().GetComponentCount(), 1);
    EXPECT_EQ(Container().GetLinkCount(), 0);
    EXPECT_EQ(source.m_outputs[0]->GetLinkCount(), 0);
}

} // namespace
} // namespace korvane
