// Edits inside one of several modules that carry the same sync id: ExecuteEditAction repeats the action in every
// other copy, so that the copies' component and link records stay byte-equal, records one action per copy as
// continuations of the first, and undo walks them back as one step. Sync id changes are never repeated.
#include "editor/ComponentActions.h"
#include "editor/LinkActions.h"
#include "editor/ModuleActions.h"
#include "editor/PanelActions.h"
#include "editor/ValueActions.h"
#include "support/UndoBench.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane::test {
namespace {

using H = ComponentHandle;

// Three modules of sync id 3, each holding two Floats, the first linked into the second, and a String: the first two in the root, the
// third inside a plain module, so that the walk has to descend to find it. The window shows the first.
class SyncedBench : public UndoBench {
public:
    SyncedBench()
    {
        CInstModule& first = Schematic().AddModule(10, 10);
        first.m_caption = "Voice";
        CInstCustom& a = Schematic().Create(11, 4, 4, &first);
        CInstCustom& b = Schematic().Create(11, 14, 4, &first);
        Schematic().Create(88, 4, 12, &first);
        Schematic().Connect(a, 0, b, 0);
        CInstModule& holder = Schematic().AddModule(40, 10);
        // The copies are cloned after the first module is filled and linked, so all three start
        // with the same contents. The holder stays out of the list and so is not given the sync
        // id; it is only something to descend through.
        m_modules = {&first, Copy(first, Root()), Copy(first, holder)};
        for (CInstModule* module : m_modules)
            H(module).SetSyncId(3);
        // The actions below edit the first module from inside, and the InsertComponentsAction case
        // asks the controller for the current module, so the first module has to be entered before
        // an action is built.
        Controller().EnterModule(H(&first));
    }

    static CInstModule* Copy(CInstModule& module, CInstModule& into)
    {
        // The cast is unchecked. It holds because the component being cloned is itself a
        // CInstModule.
        return static_cast<CInstModule*>(H(&module).CloneInto(H(&into)).GetComponent());
    }
    // Indexes follow the order of creation in the constructor: 0 and 1 are the two Floats, 2 is
    // the String. The cases below depend on that order.
    CInstCustom& Inner(int module, int index) { return *m_modules[module]->GetContainer()->GetComponent(index); }
    // Element i belongs to m_modules[i], so comparing elements of one result compares the copies
    // with each other, and comparing two results compares two moments in time.
    std::vector<Bytes> Contents()
    {
        std::vector<Bytes> contents;
        for (CInstModule* module : m_modules)
            contents.push_back(SaveContents(*module));
        return contents;
    }

    // Index 0 is the module the cases edit, 1 its copy beside it in the root, 2 the nested copy.
    std::vector<CInstModule*> m_modules;
};

struct SyncedCase {
    std::string name;
    // Builds the action late, against the bench of the running test, because it needs handles to
    // that bench's components. It runs after the test has saved its starting state and may itself
    // change the selection or the schematic.
    std::function<std::unique_ptr<EditAction>(SyncedBench&)> make;
};

// Each case names components of module 0 only. A change in modules 1 and 2 can therefore come only
// from the repetition in ExecuteEditAction.
std::vector<SyncedCase> SyncedCases()
{
    return {
        {"CreateLinkAction",
         [](SyncedBench& b) -> std::unique_ptr<EditAction> {
             // The second Float has no outgoing link yet, since the constructor joins only the
             // first Float to the second, so this link to the String is new.
             CInstCustom& from = b.Inner(0, 1);
             return std::make_unique<CreateLinkAction>(&b.Controller(), H(&from), UndoBench::OutputIndex(from, 0),
                                                       H(&b.Inner(0, 2)), 0);
         }},
        {"DeleteLinkAction",
         [](SyncedBench& b) -> std::unique_ptr<EditAction> {
             // This is the link the constructor made. Mind the argument order: both handles come
             // first and then both indexes, while CreateLinkAction takes handle and index in
             // pairs.
             CInstCustom& from = b.Inner(0, 0);
             return std::make_unique<DeleteLinkAction>(&b.Controller(), H(&from), H(&b.Inner(0, 1)),
                                                       UndoBench::OutputIndex(from, 0), 0);
         }},
        {"MoveComponentsAction",
         [](SyncedBench& b) -> std::unique_ptr<EditAction> {
             // The action is given only an offset, so what moves is decided by the selection,
             // which has to be set before the action is built.
             b.Select({&b.Inner(0, 1), &b.Inner(0, 2)});
             return std::make_unique<MoveComponentsAction>(&b.Controller(), 24.0f, 16.0f);
         }},
        {"DeleteSelectionAction",
         [](SyncedBench& b) -> std::unique_ptr<EditAction> {
             // The first Float is the source of the link, so undo has to restore the link as well
             // as the component before the saved bytes match again.
             b.Select({&b.Inner(0, 0)});
             return std::make_unique<DeleteSelectionAction>(&b.Controller());
         }},
        {"MakeModuleAction",
         [](SyncedBench& b) -> std::unique_ptr<EditAction> {
             // The second Float is the link's target while its source stays unselected, so the
             // existing link leads into what is being wrapped.
             b.Select({&b.Inner(0, 1)});
             return std::make_unique<MakeModuleAction>(&b.Controller());
         }},
        {"InsertComponentsAction",
         [](SyncedBench& b) -> std::unique_ptr<EditAction> {
             // The component is created before the action exists but after the test saved the
             // schematic, so undoing the action must take it out again for the saves to be equal.
             const H made = b.Controller().CreateComponentByType(b.Controller().GetCurrentModule(), 80, 160, 406);
             return std::make_unique<InsertComponentsAction>(&b.Controller(), 0, 0, std::vector<H>{made});
         }},
        {"ValueEditAction",
         [](SyncedBench& b) -> std::unique_ptr<EditAction> {
             return std::make_unique<ValueEditAction>(&b.Controller(), H(&b.Inner(0, 0)), "0", "440");
         }},
        {"LabelEditAction",
         [](SyncedBench& b) -> std::unique_ptr<EditAction> {
             // The first Float starts with an empty caption, so this label is a real change.
             return std::make_unique<LabelEditAction>(&b.Controller(), H(&b.Inner(0, 0)), "Name");
         }},
    };
}

class SyncedEdits : public testing::TestWithParam<SyncedCase> {};

TEST_P(SyncedEdits, OneEditChangesEveryCopyAlikeAndUndoesAsOneStep)
{
    SyncedBench bench;
    const std::vector<Bytes> before = bench.Contents();
    // Equal contents at the start are a precondition: if the copies already differed, comparing
    // them after the edit would say nothing about the repetition.
    ASSERT_EQ(before[1], before[0]);
    ASSERT_EQ(before[2], before[0]);
    // This saves the whole schematic, so the check after undo also covers what lies outside the
    // three modules.
    const Bytes saved = bench.Save();

    bench.Window().ExecuteEditAction(GetParam().make(bench));
    const std::vector<Bytes> after = bench.Contents();
    // Without this check an action that did nothing would pass, since three untouched copies are
    // equal too.
    EXPECT_NE(after[0], before[0]);
    EXPECT_EQ(after[1], after[0]);
    EXPECT_EQ(after[2], after[0]);
    const auto& executed = bench.History().GetExecuted();
    // One action for the edited module and one for each of its two copies. The check is fatal
    // because the next lines index the list.
    ASSERT_EQ(executed.size(), 3u);
    EXPECT_FALSE(executed[0]->IsContinuation());
    EXPECT_TRUE(executed[1]->IsContinuation());
    EXPECT_TRUE(executed[2]->IsContinuation());

    // Undo walks back through the continuations to the first action that is not one, so a single
    // call must empty the list of all three.
    ASSERT_TRUE(bench.Window().UndoEditAction());
    EXPECT_TRUE(bench.History().GetExecuted().empty());
    EXPECT_EQ(bench.Save(), saved);
    ASSERT_TRUE(bench.Window().RedoEditAction());
    EXPECT_EQ(bench.Contents(), after);
}

// The generator names each instance after its action instead of giving it a number.
INSTANTIATE_TEST_SUITE_P(ActionsInACopy, SyncedEdits, testing::ValuesIn(SyncedCases()),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST(SyncedEditsTest, AnActionOnTheSelectedModuleReachesItsCopies)
{
    SyncedBench bench;
    // The bench starts inside the first module. Here the module itself is the target, so the view
    // goes back to the root that holds it before it is selected.
    bench.Controller().GoUp();
    bench.Select({bench.m_modules[0]});
    bench.Window().ExecuteEditAction(std::make_unique<ToggleFrontPanelAction>(&bench.Controller(), H(bench.m_modules[0])));
    EXPECT_EQ(bench.History().GetExecuted().size(), 3u);
    for (CInstModule* module : bench.m_modules)
        EXPECT_TRUE(module->IsFrontPanelRecordOn());
    bench.Window().UndoEditAction();
    for (CInstModule* module : bench.m_modules)
        EXPECT_FALSE(module->IsFrontPanelRecordOn());
}

TEST(SyncedEditsTest, AnActionOnTheEditedPanelReachesTheCopiesOfThatPanelsModule)
{
    SyncedBench bench;
    std::vector<CInstCustom*> items;
    // These items are created directly, not through an action, so nothing repeats them; each
    // module needs its own at the same place for the contents to stay equal.
    for (CInstModule* module : bench.m_modules)
        items.push_back(&bench.Schematic().Create(146, 20, 4, module));
    // The root is on screen; the panel being edited is the first copy's.
    bench.Controller().GoUp();
    bench.Window().GetPanelEditor().SetModule(H(bench.m_modules[0]));
    // Only the first module's item is passed in; the moves in the other two modules have to come
    // from the repetition.
    bench.Window().ExecuteEditAction(
        std::make_unique<MovePanelItemsAction>(&bench.Controller(), std::vector<CInstCustom*>{items[0]}, 16.0f, 8.0f));
    EXPECT_EQ(bench.History().GetExecuted().size(), 3u);
    const std::vector<Bytes> contents = bench.Contents();
    EXPECT_EQ(contents[1], contents[0]);
    EXPECT_EQ(contents[2], contents[0]);
}

TEST(SyncedEditsTest, SyncIdChangesAreNotRepeatedAndMayKeepTheSyncPainter)
{
    SyncedBench bench;
    bench.Window().m_syncPaint = 1;
    bench.Window().m_syncSource = H(bench.m_modules[1]);
    // The inner module is added after the cloning and only to module 0, so it lies inside a synced
    // module.
    CInstModule& inner = bench.Schematic().AddModule(30, 4, bench.m_modules[0]);
    bench.Window().ExecuteEditAction(std::make_unique<SetSyncIdAction>(&bench.Controller(), std::vector<H>{H(&inner)},
                                                                       8, 1));
    EXPECT_EQ(bench.History().GetExecuted().size(), 1u);
    EXPECT_EQ(H(&inner).GetSyncId(), 8);
    EXPECT_EQ(bench.Window().m_syncPaint, 1);
    EXPECT_EQ(bench.Window().m_syncSource, H(bench.m_modules[1]));

    // Any other action leaves the synchronise painter state.
    bench.Window().ExecuteEditAction(std::make_unique<LabelEditAction>(&bench.Controller(), H(&inner), "Inner"));
    EXPECT_EQ(bench.Window().m_syncPaint, 0);
    EXPECT_TRUE(bench.Window().m_syncSource.IsNull());
    bench.Window().UndoEditAction();
    // The label edit and the id change are two steps: the first undo takes back the label, this
    // one returns the id to 0.
    bench.Window().UndoEditAction();
    EXPECT_EQ(H(&inner).GetSyncId(), 0);
}

TEST(SyncedEditsTest, CopiesAreCollectedDepthFirstOutsideTheSource)
{
    SyncedBench bench;
    // This action is never executed itself; it only serves as the pattern from which the copies'
    // actions are made.
    const LabelEditAction action(&bench.Controller(), H(&bench.Inner(0, 0)), "x");
    const auto copies = bench.Controller().CollectSyncedActions(action, H(bench.m_modules[0]));
    ASSERT_EQ(copies.size(), 2u);
    for (const auto& copy : copies) {
        EXPECT_TRUE(copy->IsContinuation());
        // Collecting only builds the actions, so they are run here by hand, without the history.
        // The source keeps its empty caption because the list leaves it out.
        copy->Do();
    }
    EXPECT_EQ(bench.Inner(1, 0).m_caption, "x");
    EXPECT_EQ(bench.Inner(2, 0).m_caption, "x");
    EXPECT_EQ(bench.Inner(0, 0).m_caption, "");
    // A module without synced copies has none; the walk does not start without an engine.
    EXPECT_TRUE(bench.Controller().CollectSyncedActions(action, H(&bench.Root())).empty());
    CSchematicModifier alone;
    EXPECT_TRUE(alone.CollectSyncedActions(action, H(bench.m_modules[0])).empty());
}

} // namespace
} // namespace korvane::test
