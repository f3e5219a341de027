// The schematic window's action buttons and selection commands: the action codes as a table (what each does, what
// it records, its answer and the hover state it leaves), the index of the selection's action bar, and the rules of
// deleting and of the not recorded Toggle Minimize.
#include "editor/ComponentActions.h"
#include "editor/ToolboxWindow.h"
#include "model/SchematicContainer.h"
#include "model/persistence/SchematicStream.h"
#include "support/ArchiveBytes.h"
#include "support/HoverFixture.h"

#include <functional>
#include <string>

namespace korvane::test {
namespace {

// Runs the schematic window's commands directly on the fixture's small schematic and compares what
// they return, record and change. The first test drives RunAction from a table of cases; the
// others enter through PerformAction or the single command methods. The fixture adds a real
// toolbox window for modules to be sent to, and a byte image of the stored schematic, against
// which an undo is compared. The table's cases share one window and one undo history, so each must
// be reset before the next is set up.
class ActionsTest : public HoverFixture {
protected:
    ActionsTest()
    {
        m_toolbox.Create(&Owner(), {400, 0, 500, 300}, WS_CHILD | WS_VISIBLE, 77);
        m_window.SetToolbox(&m_toolbox);
    }
    ~ActionsTest() override
    {
        // The window is inherited and so outlives m_toolbox, a member of this class. Its pointer
        // is cleared first so that it never refers to a destroyed toolbox.
        m_window.SetToolbox(nullptr);
        m_toolbox.DestroyWindow();
    }
    Bytes Saved()
    {
        return StoredBytes([&](CArchive& ar) { SaveSchematicStream(Schematic().Synth(), Schematic().Root(), ar); });
    }
    std::size_t Recorded() { return m_window.GetUndoHistory().GetExecuted().size(); }
    int ComponentCount() { return Schematic().Container().GetComponentCount(); }
    // The module shows a front panel of its own.
    void GiveFrontPanel(CInstModule& module) { ComponentHandle(&module).ToggleFrontPanelRecord(); }
    // Plants a hovered button and a non-empty rectangle by hand, so that a later -1 and an empty
    // rectangle can only come from the action under test.
    void Hover()
    {
        m_window.m_hoverAction = 0;
        m_window.m_actionButtonRect = {10, 20, 30, 40};
    }

    ToolboxWindow m_toolbox;
};

TEST_F(ActionsTest, EachActionCodeDoesItsPartAndAnswersWhetherToRepaint)
{
    // The setup runs before the hover state is planted and the bytes are taken; the check runs
    // after the action and before its undo.
    struct Case {
        std::string name;
        int code;
        std::function<void()> setup;
        bool answer;
        std::size_t recorded;
        std::function<void()> check;
    };
    const LinkKey candidate(&m_p, 0, 1, &m_q, 0, 0);
    const std::vector<Case> cases{
        {"Delete", 0, [&] { Select({&m_q}); }, true, 1,
         [&] {
             EXPECT_EQ(ComponentCount(), 2);
             EXPECT_FALSE(Controller().HasSelection());
         }},
        {"Set Name", 1,
         [&] {
             m_p.m_caption = "Osc";
             Select({&m_p});
         },
         false, 0,
         [&] {
             ASSERT_TRUE(m_window.m_labelEdit.IsCreated());
             EXPECT_EQ(m_window.m_labelEdit.GetWindowText(), "Osc");
             EXPECT_EQ(m_window.m_captionTarget.GetComponent(), &m_p);
         }},
        {"Make Module", 3, [&] { Select({&m_p, &m_q}); }, true, 1,
         [&] {
             EXPECT_NE(dynamic_cast<MakeModuleAction*>(m_window.GetUndoHistory().GetExecuted()[0].get()), nullptr);
         }},
        {"Link Selected", 4,
         [&] {
             Select({&m_p, &m_q});
             // The candidate is planted without any drag. The action must hand it on to the
             // pending links and start the blink cycle at tick 2, with nothing recorded yet.
             m_window.m_candidates = {candidate};
         },
         true, 0,
         [&] {
             EXPECT_EQ(m_window.m_pending, std::vector<LinkKey>{candidate});
             EXPECT_EQ(m_window.m_previewMode, 0);
             EXPECT_EQ(m_window.m_autoLinkTicks, 2);
             EXPECT_EQ(m_window.m_autoLinkTimerId, 2);
             // While candidates are shown the hovered button stays.
             EXPECT_EQ(m_window.m_hoverAction, 0);
         }},
        {"Add to Toolbox", 5, [&] { Select({&m_p, &m_m}); }, true, 0,
         [&] {
             // Only the module reaches the toolbox's owner.
             ASSERT_EQ(Owner().m_notifications.size(), 1u);
             EXPECT_EQ(Owner().m_notifications[0].header.code, kToolboxAddModule);
         }},
        {"Properties", 8,
         [&] {
             // The panel is switched on through the handle, past the undo history, so it does not
             // add to the recorded count.
             GiveFrontPanel(m_m);
             Select({&m_m});
         },
         true, 1, [&] { EXPECT_TRUE(m_m.IsPropertiesRecordOn()); }},
        {"Create VST without a module", 9, [&] { Select({&m_p}); }, true, 0, [] {}},
        {"Toggle Auto Sync", 11, [&] { Select({&m_m}); }, true, 0,
         [&] { EXPECT_EQ(m_window.m_hoverAction, 0); }},
        {"Toggle Front Panel", 12, [&] { Select({&m_m}); }, true, 1,
         [&] { EXPECT_TRUE(m_m.IsFrontPanelRecordOn()); }},
        {"Toggle Minimize", 13,
         [&] {
             GiveFrontPanel(m_m);
             Select({&m_m});
         },
         true, 0, [&] { EXPECT_FALSE(ComponentHandle(&m_m).IsPanelShown()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the fixture's schematic: the actions of the case before are undone.
        while (m_window.UndoEditAction()) {
        }
        // The recorded counts in the table are absolute, so each case needs an empty history.
        m_window.GetUndoHistory().Clear();
        Owner().m_notifications.clear();
        m_window.m_candidates.clear();
        // The Set Name case leaves its edit box open, and undoing does not concern it because that
        // case records nothing.
        if (m_window.m_labelEdit.IsCreated())
            m_window.m_labelEdit.DestroyWindow();
        // A panel given by a setup is not in the history, so the undo loop cannot remove it. The
        // condition matters: a plain toggle would add a panel where there is none.
        if (m_m.IsFrontPanelRecordOn())
            ComponentHandle(&m_m).ToggleFrontPanelRecord();
        c.setup();
        // Planted after the setup, so that nothing the selecting does to the hover state can reach
        // the checks.
        Hover();
        // Taken after the setup, so the undo is measured against a state that includes the setup's
        // unrecorded changes.
        const Bytes before = Saved();
        EXPECT_EQ(m_window.RunAction(c.code), c.answer);
        EXPECT_EQ(Recorded(), c.recorded);
        c.check();
        // Code 4 must leave button 0 and its rectangle in place, while code 0 must leave -1 and an
        // empty rectangle. Set Name clears the hover too, although it answers false.
        const bool keepsHover = c.code == 11 || c.code == 4;
        EXPECT_EQ(m_window.m_hoverAction, keepsHover ? 0 : -1);
        EXPECT_EQ(m_window.m_actionButtonRect.IsEmptyArea(), !keepsHover);
        // Cases that record nothing are left out, because the asserted undo would have no step to
        // take back.
        if (c.recorded > 0) {
            ASSERT_TRUE(m_window.UndoEditAction());
            EXPECT_EQ(Saved(), before);
        }
    }
}

TEST_F(ActionsTest, TheButtonIndexNamesTheActionOfTheSelectionsBar)
{
    Select({&m_p, &m_q});
    // The bar of two components: Delete, Make Module, Link Selected.
    ASSERT_EQ(Controller().ActionAt(1), kActionMakeModule);
    // The argument is a position in the bar, not an action code: position 1 is Make Module here,
    // whereas code 1 is Set Name, which would answer false and record nothing.
    EXPECT_TRUE(m_window.PerformAction(1));
    EXPECT_EQ(Recorded(), 1u);
    // The count is one past the last valid position, and it is read again because the selection
    // may have changed with the new module.
    EXPECT_FALSE(m_window.PerformAction(Controller().GetAvailableActionCount()));
    EXPECT_FALSE(m_window.PerformAction(-1));
    EXPECT_EQ(Recorded(), 1u);
}

TEST_F(ActionsTest, DeletingNothingRecordsNothingAndLeavesTheDesignUnmodified)
{
    m_window.m_linkHover = 1;
    m_window.DeleteSelection();
    EXPECT_EQ(Recorded(), 0u);
    EXPECT_FALSE(m_window.GetUndoHistory().IsModified());
    EXPECT_EQ(ComponentCount(), 3);

    Select({&m_p});
    // Planted as 1 so that the 0 expected below shows that the deletion cleared it.
    m_window.m_syncPaint = 1;
    m_window.DeleteSelection();
    EXPECT_EQ(Recorded(), 1u);
    EXPECT_EQ(m_window.m_linkHover, 0);
    EXPECT_EQ(m_window.m_syncPaint, 0);
}

TEST_F(ActionsTest, ToggleMinimizeShowsOrHidesTheFirstSelectedModulesPanelWithoutRecording)
{
    GiveFrontPanel(m_m);
    const ComponentHandle module(&m_m);
    ASSERT_TRUE(module.IsPanelShown());
    struct Case {
        const char* name;
        std::vector<CInstCustom*> selection;
        bool toggles;
    };
    for (const Case& c : {Case{"the module alone", {&m_m}, true}, Case{"the module first", {&m_m, &m_p}, true},
                          Case{"another component first", {&m_p, &m_m}, false}, Case{"nothing", {}, false}}) {
        Controller().ClearSelection(false);
        // Components are selected one by one in the listed order, since the first one selected
        // decides whether the panel toggles.
        for (CInstCustom* component : c.selection)
            Controller().SetSelected(ComponentHandle(component), true);
        const bool shown = module.IsPanelShown();
        m_window.ToggleMinimize();
        // The expected value flips only when the case toggles. The first case goes from shown to
        // hidden, the second back to shown, and the last two leave it shown.
        EXPECT_EQ(module.IsPanelShown(), shown != c.toggles) << c.name;
    }
    EXPECT_EQ(Recorded(), 0u);

    // A single module showing its properties keeps them.
    module.TogglePropertiesRecord();
    // The record is switched on before the properties are shown. The assert that follows matters,
    // because the final expectation would prove nothing if they had never been visible.
    module.ToggleProperties();
    ASSERT_TRUE(module.IsPropertiesShown());
    Select({&m_m});
    m_window.ToggleMinimize();
    EXPECT_TRUE(module.IsPropertiesShown());
}

// The count is read once after all three calls, so it would exceed 1 if either switch had acted on
// two components. Making a module from an empty selection must then leave it at 1.
TEST_F(ActionsTest, PanelAndPropertiesSwitchesNeedExactlyOneSelectedComponent)
{
    Select({&m_m, &m_p});
    m_window.ToggleFrontPanel();
    m_window.ToggleProperties();
    m_window.MakeModule();
    EXPECT_EQ(Recorded(), 1u); // only the module made of both
    Controller().ClearSelection(false);
    m_window.MakeModule();
    EXPECT_EQ(Recorded(), 1u);
}

} // namespace
} // namespace korvane::test
