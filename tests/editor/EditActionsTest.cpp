// The edit actions run through the schematic window's ExecuteEditAction and its undo history: for every action
// class, undoing gives back the saved schematic stream byte for byte and redoing the stream after the first
// execution, twice over; a step of continuations goes as one; the actions' own rules (values saved before linking,
// link order, what a destroyed action deletes).
#include "components/code/CInstCode.h"
#include "components/data/ValueComponents.h"
#include "components/gui/CInstColour.h"
#include "components/gui/CInstGuiObject.h"
#include "components/gui/CInstModuleGui.h"
#include "components/gui/CInstTextData.h"
#include "editor/ComponentActions.h"
#include "editor/LinkActions.h"
#include "editor/ModuleActions.h"
#include "editor/PanelActions.h"
#include "editor/ValueActions.h"
#include "model/links/CLink.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "registry/ConnectionKind.h"
#include "support/UndoBench.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane::test {
namespace {

// Runs edit actions on a schematic built by an UndoBench and judges them by the saved stream and
// by the live objects. A table entry builds its schematic, calls saved() to mark the starting
// state and returns an action not yet done; the parameterised test hands that to the window, which
// does and records it, and then compares streams over two rounds of undo and redo. The separate
// tests look at what such a comparison does not show: how steps are grouped, whether a link object
// stays the same one, and who deletes what an action keeps.
struct ActionCase {
    std::string name;
    // Builds what the action needs; what it builds before calling Saved() is the schematic the first save holds.
    std::function<std::unique_ptr<EditAction>(UndoBench& bench, const std::function<void()>& saved)> make;
};

// Type 16 is created inside the new module, not beside it, and the static_cast relies on that type
// being a CInstModuleGui. Pass gui to get at the panel itself; with null just the module is
// returned.
CInstModule& ModuleWithGui(UndoBench& bench, CInstModuleGui** gui = nullptr)
{
    CInstModule& module = bench.Schematic().AddModule(30, 4);
    auto& made = static_cast<CInstModuleGui&>(bench.Schematic().Create(16, 1, 1, &module));
    if (gui)
        *gui = &made;
    return module;
}

// Three test components in a row, a -> b -> c on Float pins, the first link bent once.
struct Chain {
    TestComponent* a;
    TestComponent* b;
    TestComponent* c;
};

Chain MakeChain(UndoBench& bench)
{
    Chain chain{&bench.Add({kKindFloat}, {kKindFloat}, 4, 4), &bench.Add({kKindFloat}, {kKindFloat}, 14, 4),
                &bench.Add({kKindFloat}, {kKindFloat}, 24, 4)};
    // The bend gives this link stored points while b -> c has none, so cases that remove or move
    // links have to bring back both sorts.
    bench.Schematic().Connect(*chain.a, 0, *chain.b, 0)->EnsurePoints().Append(10, 6);
    bench.Schematic().Connect(*chain.b, 0, *chain.c, 0);
    return chain;
}

std::vector<ActionCase> ActionCases()
{
    using H = ComponentHandle;
    return {
        {"CreateLinkAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             auto& from = b.Add({}, {kKindFloat}, 2, 2);
             auto& into = b.Add({kKindFloat}, {}, 12, 2);
             // The input already has a link from a third component, so the new one joins it and
             // undo has to take away the right one of two.
             b.Schematic().Connect(b.Add({}, {kKindFloat}, 2, 8), 0, into, 0);
             saved();
             // Actions take connector indexes, and OutputIndex turns an output's own number into
             // one. With no inputs on the component, output 0 is index 0, which other tests here
             // pass directly.
             return std::make_unique<CreateLinkAction>(&b.Controller(), H(&from), UndoBench::OutputIndex(from, 0),
                                                       H(&into), 0);
         }},
        {"MoveLinkAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             Chain chain = MakeChain(b);
             auto& other = b.Add({kKindFloat, kKindFloat}, {}, 24, 12);
             // The output of a now feeds both b and the second input of other. The moved link is
             // the bent a -> b, so undo has to restore its end, its bend and its place among the
             // links of a.
             b.Schematic().Connect(*chain.a, 0, other, 1);
             saved();
             return std::make_unique<MoveLinkAction>(&b.Controller(), H(chain.b), 0, H(&other), 0);
         }},
        {"ReorderInputLinksAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             auto& into = b.Add({kKindFloat}, {}, 20, 2);
             for (int i = 0; i < 3; ++i)
                 b.Schematic().Connect(b.Add({}, {kKindFloat}, 2, 2 + 6 * i), 0, into, 0);
             saved();
             // With -1 and 0 the last of the three links goes to the front;
             // AReorderIsAStepOfItsOwn checks the resulting order link by link.
             return std::make_unique<ReorderInputLinksAction>(&b.Controller(), H(&into), 0, -1, 0);
         }},
        {"DetachLinkAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             Chain chain = MakeChain(b);
             // This second link into c means the input is not empty after one link is detached.
             // The action is told the component and the input but not the source.
             b.Schematic().Connect(*chain.a, 0, *chain.c, 0);
             saved();
             return std::make_unique<DetachLinkAction>(&b.Controller(), H(chain.c), 0);
         }},
        {"DeleteLinkAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             // The first of two links into c, so that putting it back has to find its old places.
             Chain chain = MakeChain(b);
             b.Schematic().Connect(*chain.a, 0, *chain.c, 0);
             saved();
             return std::make_unique<DeleteLinkAction>(&b.Controller(), H(chain.b), H(chain.c),
                                                       UndoBench::OutputIndex(*chain.b, 0), 0);
         }},
        {"LinkPointsAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             Chain chain = MakeChain(b);
             saved();
             // Read after saved() but before the action runs, because the action takes the old
             // points from its caller. MakeChain bent this link once and the new list has two
             // points, so the number of points changes in both directions.
             const LinkHandle link(chain.b->m_inputs[0]->GetLink(0));
             return std::make_unique<LinkPointsAction>(&b.Controller(), link, link.GetBendPoints(8.0f),
                                                       std::vector<graphics::PointF>{{64, 80}, {96, 24}});
         }},
        {"ConnectorTypeAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             CInstModule& module = b.Schematic().AddModule(20, 4);
             CInstCustom& pin = b.Schematic().Create(138, 2, 2, &module);
             saved();
             // The old kind is not passed in, so the action has to find it out for itself before
             // it sets kKindString.
             return std::make_unique<ConnectorTypeAction>(&b.Controller(), H(&pin), UndoBench::OutputIndex(pin, 0),
                                                          kKindString);
         }},
        {"InsertComponentsAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             MakeChain(b);
             saved();
             // Made after saved(), so the first stream holds just the chain. Undo has to leave
             // this component out of the saved design again, and redo has to put the same content
             // back.
             const H made = b.Controller().CreateComponentByType(H(&b.Root()), 160, 200, 88);
             return std::make_unique<InsertComponentsAction>(&b.Controller(), 0, 0, std::vector<H>{made});
         }},
        {"MoveComponentsAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             Chain chain = MakeChain(b);
             saved();
             // The action has no component parameter and works on the selection, so the selection
             // has to be set first. Moving a and b but not c leaves one link inside the moved
             // group and one that leads out of it.
             b.Select({chain.a, chain.b});
             return std::make_unique<MoveComponentsAction>(&b.Controller(), 20.0f, -9.0f);
         }},
        {"DeleteSelectionAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             Chain chain = MakeChain(b);
             b.Schematic().Connect(*chain.a, 0, *chain.c, 0);
             saved();
             // Of the three links, a -> b has both ends in the selection while b -> c and a -> c
             // have one, and c stays. Selecting b before a, against the order of creation, means
             // that undo cannot rely on the selection order to put the components back in their
             // places.
             b.Select({chain.b, chain.a});
             return std::make_unique<DeleteSelectionAction>(&b.Controller());
         }},
        {"MakeModuleAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             Chain chain = MakeChain(b);
             saved();
             // Taking the middle of the chain makes both links cross the border of the new module,
             // one going in and one coming out.
             b.Select({chain.b});
             return std::make_unique<MakeModuleAction>(&b.Controller());
         }},
        {"ResizeComponentAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             CInstModule& module = b.Schematic().AddModule(20, 4);
             saved();
             b.Select({&module});
             // The old rectangle is taken before the change and handed over, since undo has to go
             // back to exactly this size.
             const GridRect old = H(&module).GetGridRect();
             return std::make_unique<ResizeComponentAction>(&b.Controller(), old,
                                                            GridRect{old.left, old.top, old.width + 5, old.height + 3});
         }},
        {"MovePanelItemsAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             CInstCustom& item = b.Schematic().Create(146, 4, 4);
             saved();
             return std::make_unique<MovePanelItemsAction>(&b.Controller(), std::vector<CInstCustom*>{&item}, 24.0f,
                                                           -8.0f);
         }},
        {"ResizePanelAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             CInstModuleGui* gui = nullptr;
             ModuleWithGui(b, &gui);
             saved();
             return std::make_unique<ResizePanelAction>(&b.Controller(), gui, gui->GetPanelWidth() + 6,
                                                        gui->GetPanelHeight() + 2);
         }},
        {"ModulePanelRectAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             // A Module GUI joining its module shows its panel.
             const H module(&ModuleWithGui(b));
             module.SetSize(30, 20);
             EXPECT_TRUE(module.IsPanelShown());
             saved();
             const graphics::RectF old = module.GetPanelRect(8.0f);
             // All four edges move: the left by +8, the top by +16, the right by 8 - 32 = -24 and
             // the bottom by 16 - 8 = +8. A side that was not restored would therefore show in the
             // bytes.
             return std::make_unique<ModulePanelRectAction>(
                 &b.Controller(), module, old, graphics::RectF{old.X + 8, old.Y + 16, old.Width - 32, old.Height - 8});
         }},
        {"PanelStackOrderAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             auto& transmitter = static_cast<CInstWirelessOut&>(b.Schematic().Create(401, 2, 2));
             CInstModule& module = b.Schematic().AddModule(20, 4);
             auto& first = static_cast<CInstWirelessIn&>(b.Schematic().Create(402, 2, 2, &module));
             b.Schematic().Create(402, 2, 8, &module);
             // The order matters: relinking fills the transmitter's list of receivers, and
             // renumbering then works on that list. Both come before saved(), so that their effect
             // belongs to the starting state and is not taken for a change made by the action.
             b.Synth().RelinkWireless();
             transmitter.RenumberReceivers();
             saved();
             // Confirms that relinking found both receivers; with fewer, there would be no other
             // place for the first one to move to.
             EXPECT_EQ(transmitter.GetReceivers().size(), 2u);
             return std::make_unique<PanelStackOrderAction>(&b.Controller(), &first, &transmitter, 1);
         }},
        {"ToggleFrontPanelAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             const H module(&b.Schematic().AddModule(20, 4));
             saved();
             return std::make_unique<ToggleFrontPanelAction>(&b.Controller(), module);
         }},
        {"TogglePropertiesAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             const H module(&b.Schematic().AddModule(20, 4));
             saved();
             return std::make_unique<TogglePropertiesAction>(&b.Controller(), module);
         }},
        {"SetSyncIdAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             const H first(&b.Schematic().AddModule(20, 4));
             const H second(&b.Schematic().AddModule(40, 4));
             // The first module gets an id of its own while the second keeps the one it was made
             // with. The action covers both at once, so undo has to give each module its own old
             // id and not one shared value.
             first.SetSyncId(2);
             saved();
             return std::make_unique<SetSyncIdAction>(&b.Controller(), std::vector<H>{first, second}, 9, 0);
         }},
        {"ValueEditAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             auto& value = b.Schematic().Make<CInstFloat>(11);
             // The saved text has to be the same as the old text given to the action, or undo
             // would write something other than what the first stream holds.
             value.SetEditText("0.5");
             saved();
             return std::make_unique<ValueEditAction>(&b.Controller(), H(&value), "0.5", "2.25");
         }},
        {"CodeEditAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             CInstCustom& code = b.Schematic().Create(22, 4, 4);
             CStringArray source;
             source.Add("streamin a;streamout b;movaps xmm0,a;movaps b,xmm0;");
             // The source goes in through the same kind of string array that undo values use. Its
             // first entry is then passed to the action as the old text, so the two cannot drift
             // apart.
             code.ApplyUndoValue(source);
             saved();
             return std::make_unique<CodeEditAction>(&b.Controller(), H(&code), source[0],
                                                     "streamin a;streamout b;movaps xmm0,a;addps xmm0,xmm0;movaps b,xmm0;");
         }},
        {"ComponentTextAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             CInstCustom& text = b.Schematic().Create(236, 4, 4);
             saved();
             return std::make_unique<ComponentTextAction>(&b.Controller(), H(&text), "", "C:\\Samples\\kick.wav", 1);
         }},
        {"ComponentStateAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             CInstCustom& colour = b.Schematic().Create(403, 4, 4);
             saved();
             return std::make_unique<ComponentStateAction>(&b.Controller(), H(&colour), 0x000000, 0x3366CC, 0);
         }},
        {"LabelEditAction",
         [](UndoBench& b, auto saved) -> std::unique_ptr<EditAction> {
             Chain chain = MakeChain(b);
             // The caption is set before saved() and is not passed to the action, which gets just
             // "Level" and has to keep "Gain" itself.
             chain.b->m_caption = "Gain";
             saved();
             return std::make_unique<LabelEditAction>(&b.Controller(), H(chain.b), "Level");
         }},
    };
}

class ByteExactUndo : public testing::TestWithParam<ActionCase> {};

TEST_P(ByteExactUndo, UndoGivesBackTheSavedBytesAndRedoTheChangedOnes)
{
    UndoBench bench;
    Bytes before;
    std::unique_ptr<EditAction> action = GetParam().make(bench, [&] { before = bench.Save(); });
    // An entry that forgot to call saved() would leave this empty, and the comparisons below would
    // mean nothing.
    ASSERT_FALSE(before.empty());
    bench.Window().ExecuteEditAction(std::move(action));
    const Bytes after = bench.Save();
    // Without this check an action that does nothing would pass the whole test, as all the streams
    // would be equal.
    ASSERT_NE(after, before) << "the action changed nothing that is saved";
    // The second round works on objects that the first one already took out and put back, so it
    // catches an action that can be undone once but loses its kept state on the way.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(bench.Window().UndoEditAction());
        EXPECT_EQ(bench.Save(), before) << "undo " << round + 1;
        // The history starts unmodified, so going back to the start has to clear the flag again,
        // and the redo below has to set it.
        EXPECT_FALSE(bench.History().IsModified());
        ASSERT_TRUE(bench.Window().RedoEditAction());
        EXPECT_EQ(bench.Save(), after) << "redo " << round + 1;
        EXPECT_TRUE(bench.History().IsModified());
    }
}

// The table is evaluated while tests are being registered, long before a bench exists. That is why
// its entries hold functions that build a schematic and not ready-made actions.
INSTANTIATE_TEST_SUITE_P(EveryActionClass, ByteExactUndo, testing::ValuesIn(ActionCases()),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST(EditActionsTest, AStepOfContinuationsUndoesAndRedoesAsOne)
{
    UndoBench bench;
    Chain chain = MakeChain(bench);
    auto& spare = bench.Add({kKindFloat}, {}, 30, 12);
    const Bytes before = bench.Save();
    using H = ComponentHandle;
    bench.Window().ExecuteEditAction(std::make_unique<CreateLinkAction>(
        &bench.Controller(), H(chain.a), UndoBench::OutputIndex(*chain.a, 0), H(&spare), 0));
    // The last argument marks this action as a continuation of the one before, which
    // MarkAsContinuation does for the deletion below.
    bench.Window().ExecuteEditAction(std::make_unique<CreateLinkAction>(
        &bench.Controller(), H(chain.c), UndoBench::OutputIndex(*chain.c, 0), H(&spare), 0, true));
    // Deleting c also takes away the link just made from c to spare. Undo therefore has to run
    // backwards: the deletion first brings that link back, then the second action removes it, then
    // the first action removes its own.
    bench.Select({chain.c});
    auto deletion = std::make_unique<DeleteSelectionAction>(&bench.Controller());
    deletion->MarkAsContinuation();
    bench.Window().ExecuteEditAction(std::move(deletion));
    const Bytes after = bench.Save();
    // The history counts actions and not steps: three entries here, yet one undo below empties the
    // list.
    ASSERT_EQ(bench.History().GetExecuted().size(), 3u);

    ASSERT_TRUE(bench.Window().UndoEditAction());
    EXPECT_EQ(bench.Save(), before);
    EXPECT_TRUE(bench.History().GetExecuted().empty());
    // Nothing is left to take back, and the window reports that by returning false.
    EXPECT_FALSE(bench.Window().UndoEditAction());
    ASSERT_TRUE(bench.Window().RedoEditAction());
    EXPECT_EQ(bench.Save(), after);
    EXPECT_TRUE(bench.History().GetUndone().empty());
}

TEST(EditActionsTest, AReorderIsAStepOfItsOwn)
{
    UndoBench bench;
    auto& into = bench.Add({kKindFloat}, {}, 20, 2);
    std::vector<CLink*> links;
    for (int i = 0; i < 3; ++i)
        links.push_back(bench.Schematic().Connect(bench.Add({}, {kKindFloat}, 2, 2 + 6 * i), 0, into, 0));
    // Reads the order from the input each time it is called, so it shows the present state and not
    // the order of creation.
    const auto order = [&] {
        std::vector<CLink*> now;
        for (int i = 0; i < into.m_inputs[0]->GetLinkCount(); ++i)
            now.push_back(into.m_inputs[0]->GetLink(i));
        return now;
    };
    // Gives the history an earlier entry that the undo of the reorder would wrongly take along if
    // the two were joined.
    bench.Window().ExecuteEditAction(std::make_unique<LabelEditAction>(&bench.Controller(), ComponentHandle(&into), "In"));
    bench.Window().ExecuteEditAction(
        std::make_unique<ReorderInputLinksAction>(&bench.Controller(), ComponentHandle(&into), 0, -1, 0));
    // The last link moves to the front and the others keep their order: 0, 1, 2 becomes 2, 0, 1.
    EXPECT_EQ(order(), (std::vector<CLink*>{links[2], links[0], links[1]}));
    ASSERT_TRUE(bench.Window().UndoEditAction());
    // Pointers are compared, so undo has to put the same link objects back in order; newly made
    // equal ones would fail.
    EXPECT_EQ(order(), links);
    // The label edit before it is still done.
    EXPECT_EQ(into.m_caption, "In");
    EXPECT_EQ(bench.History().GetExecuted().size(), 1u);
}

TEST(EditActionsTest, LinkingIntoAValueComponentAndUndoingRestoresItsValue)
{
    for (int type : {11, 29, 88, 406, 236}) {
        UndoBench bench;
        CInstCustom& value = bench.Schematic().Create(type, 20, 4);
        const std::string original = value.GetData()->GetAt(0);
        // The output takes the type of the value's own input, so one loop body serves all five
        // component types.
        auto& source = bench.Add({}, {value.GetInputConnector(0)->GetType()}, 2, 4);
        source.m_floats[0] = 7.0f;
        source.m_ints[0] = 7;
        source.m_strings[0] = "seven";
        // The opposite of the original, so a boolean link cannot happen to deliver the value
        // already there: "1" or "true" gives false, other texts give true. The other outputs are
        // filled as well, because which one is used depends on the type.
        source.m_booleans[0] = !(original == "1" || original == "true");
        auto action = std::make_unique<CreateLinkAction>(&bench.Controller(), ComponentHandle(&source),
                                                         UndoBench::OutputIndex(source, 0), ComponentHandle(&value), 0);
        // Checked before the action is executed: the value has to be taken on construction, while
        // no link can have overwritten it yet.
        ASSERT_TRUE(action->GetSavedValue().has_value()) << type;
        EXPECT_EQ(*action->GetSavedValue(), original) << type;
        bench.Window().ExecuteEditAction(std::move(action));
        ASSERT_EQ(value.GetInputConnector(0)->GetLinkCount(), 1) << type;
        // Undoing detaches the link and hands the old value back.
        bench.Window().UndoEditAction();
        EXPECT_EQ(value.GetInputConnector(0)->GetLinkCount(), 0) << type;
        EXPECT_EQ(value.GetData()->GetAt(0), original) << type;
    }
    // Any other component keeps no value.
    UndoBench bench;
    auto& from = bench.Add({}, {kKindFloat}, 2, 2);
    auto& into = bench.Add({kKindFloat}, {}, 12, 2);
    // A temporary that is destroyed without being done, which is enough because the constructor
    // decides whether a value is kept.
    EXPECT_FALSE(CreateLinkAction(&bench.Controller(), ComponentHandle(&from), 0, ComponentHandle(&into), 0)
                     .GetSavedValue()
                     .has_value());
}

TEST(EditActionsTest, APreviewLinkUndoneAndThenRecordedIsOneLink)
{
    // The auto-link preview runs Do outside the history, reverts with Undo, then records the action: the link Undo
    // kept goes back, no second link is made, and nothing is left over when the history goes.
    UndoBench bench;
    auto& from = bench.Add({}, {kKindFloat}, 2, 2);
    auto& into = bench.Add({kKindFloat}, {}, 12, 2);
    auto action = std::make_unique<CreateLinkAction>(&bench.Controller(), ComponentHandle(&from), 0,
                                                     ComponentHandle(&into), 0);
    action->Do();
    // Remembered so that the later checks can tell this very link from a new one with the same
    // ends.
    CLink* preview = into.m_inputs[0]->GetLink(0);
    action->Undo();
    // After Undo the link is out of the design but still exists, and the action is what keeps it.
    EXPECT_TRUE(action->HoldsLink());
    EXPECT_EQ(into.m_inputs[0]->GetLinkCount(), 0);
    bench.Window().ExecuteEditAction(std::move(action));
    ASSERT_EQ(into.m_inputs[0]->GetLinkCount(), 1);
    EXPECT_EQ(into.m_inputs[0]->GetLink(0), preview);
    // The container is counted as well as the input, as a second link could be left in the
    // container without showing at this input.
    EXPECT_EQ(bench.Root().GetContainer()->GetLinkCount(), 1);
    bench.Window().UndoEditAction();
    bench.Window().RedoEditAction();
    EXPECT_EQ(bench.Root().GetContainer()->GetLinkCount(), 1);
    EXPECT_EQ(into.m_inputs[0]->GetLink(0), preview);
}

TEST(EditActionsTest, DestroyingAnActionDeletesOnlyWhatItHoldsOutOfTheDesign)
{
    UndoBench bench;
    auto& from = bench.Add({}, {kKindFloat}, 2, 2);
    auto& into = bench.Add({kKindFloat}, {}, 12, 2);
    const ComponentHandle out(&from), in(&into);
    // Executed: the link stays in the design when the history goes.
    bench.Window().ExecuteEditAction(std::make_unique<CreateLinkAction>(&bench.Controller(), out, 0, in, 0));
    // Destroys an action that is in the done state, so it holds nothing and must leave the link
    // alone.
    bench.History().Clear();
    EXPECT_EQ(into.m_inputs[0]->GetLinkCount(), 1);
    EXPECT_FALSE(bench.History().GetMarker());
    // Undone: the kept link is deleted with the action (the sanitizer run sees a leak otherwise).
    bench.Window().ExecuteEditAction(std::make_unique<DeleteLinkAction>(&bench.Controller(), out, in, 0, 0));
    // The first link is now kept by the deletion in the history, so this makes a second, separate
    // one.
    bench.Window().ExecuteEditAction(std::make_unique<CreateLinkAction>(&bench.Controller(), out, 0, in, 0));
    EXPECT_EQ(into.m_inputs[0]->GetLinkCount(), 1);
    bench.Window().UndoEditAction();
    // A new edit drops what could have been redone. That destroys the undone CreateLinkAction
    // together with the link it held.
    bench.Window().ExecuteEditAction(std::make_unique<LabelEditAction>(&bench.Controller(), in, "x"));
    EXPECT_EQ(into.m_inputs[0]->GetLinkCount(), 0);
    EXPECT_EQ(bench.Root().GetContainer()->GetLinkCount(), 0);

    // Deleted components nested in a deleted module go before the module: the history keeps both.
    CInstModule& module = bench.Schematic().AddModule(30, 4);
    CInstCustom& inner = bench.Schematic().Create(88, 2, 2, &module);
    // The inner component is selected and deleted from inside its module, and GoUp has to follow
    // before the module itself can be selected one level higher.
    bench.Controller().EnterModule(ComponentHandle(&module));
    bench.Select({&inner});
    bench.Window().ExecuteEditAction(std::make_unique<DeleteSelectionAction>(&bench.Controller()));
    bench.Controller().GoUp();
    bench.Select({&module});
    bench.Window().ExecuteEditAction(std::make_unique<DeleteSelectionAction>(&bench.Controller()));
    // The two left are from and into. The module is out of the container but still kept by the
    // history, with the inner component kept by an earlier action.
    EXPECT_EQ(bench.Root().GetContainer()->GetComponentCount(), 2);
}

TEST(EditActionsTest, AMoveOfALinkOntoItselfOrANonInputDoesNothing)
{
    UndoBench bench;
    Chain chain = MakeChain(bench);
    const Bytes before = bench.Save();
    using H = ComponentHandle;
    bench.Window().ExecuteEditAction(std::make_unique<MoveLinkAction>(&bench.Controller(), H(chain.b), 0, H(chain.b), 0));
    // An output's connector index is given where an input is expected, so there is no input to
    // move the link to.
    bench.Window().ExecuteEditAction(std::make_unique<MoveLinkAction>(&bench.Controller(), H(chain.b), 0, H(chain.c),
                                                                      UndoBench::OutputIndex(*chain.c, 0)));
    EXPECT_EQ(bench.Save(), before);
    // The results of both undo calls are left open; what counts is that taking back a move without
    // effect has no effect either.
    bench.Window().UndoEditAction();
    bench.Window().UndoEditAction();
    EXPECT_EQ(bench.Save(), before);
}

TEST(EditActionsTest, SizesBelowTheirLimitsAreNotSet)
{
    UndoBench bench;
    CInstModuleGui* gui = nullptr;
    ModuleWithGui(bench, &gui);
    const graphics::PointF size{gui->GetPanelWidth(), gui->GetPanelHeight()};
    // A width of 0.5 is given along with a height of 12, and the panel is expected to keep both of
    // its old measures.
    bench.Window().ExecuteEditAction(std::make_unique<ResizePanelAction>(&bench.Controller(), gui, 0.5f, 12.0f));
    EXPECT_EQ((graphics::PointF{gui->GetPanelWidth(), gui->GetPanelHeight()}), size);

    CInstModule& module = bench.Schematic().AddModule(40, 20);
    bench.Select({&module});
    const GridRect old = ComponentHandle(&module).GetGridRect();
    bench.Window().ExecuteEditAction(std::make_unique<ResizeComponentAction>(
        &bench.Controller(), old, GridRect{old.left, old.top, 1, -4}));
    // Just the lower bound is checked, so keeping the old size and stopping at the limit would
    // both pass; a width of 1 or a height of -4 would not.
    EXPECT_GE(ComponentHandle(&module).GetGridRect().width, 2);
    EXPECT_GE(ComponentHandle(&module).GetGridRect().height, 2);
}

} // namespace
} // namespace korvane::test
