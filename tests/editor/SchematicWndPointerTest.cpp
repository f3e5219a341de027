// The schematic window's pointer handling, driven by headless input: what a left press starts (a table of cases),
// control gestures, resizing with its undo, rubber bands, panning with and without the snapshot, double clicks, the
// right double click, the loss of focus, the synchronise painter click and the caption hover.
#include "drawing/MouseMessage.h"
#include "editor/ComponentActions.h"
#include "editor/ModuleActions.h"
#include "model/persistence/SchematicStream.h"
#include "platform/window/WindowSystem.h"
#include "runtime/PluginMode.h"
#include "support/ArchiveBytes.h"
#include "support/HoverFixture.h"

#include <X11/keysym.h>

#include <functional>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using Handles = std::vector<ComponentHandle>;

// Drives the schematic window through scripted pointer and key input and checks the gesture flags,
// selection, messages and undo history that result. Each helper queues input and pumps the
// messages before it returns, so a check after a call sees the window's finished reaction. The
// left press is covered by a table whose cases share one window and are put back to a known state
// between runs; the other tests walk whole gestures from press to release. Undo is judged by
// counting recorded actions and by comparing saved bytes or positions before and after.
class PointerTest : public HoverFixture {
protected:
    // The number of menu answers queued in the constructor. A test that opens more menus than this
    // by right presses needs a larger number.
    static constexpr int kMenusDismissed = 16;

    // The window takes the focus first, so that a test begins without the focus change that a
    // first press would otherwise bring with it.
    PointerTest()
    {
        m_window.SetFocus();
        // A right press on empty space or a component opens its context menu: each one is dismissed.
        for (int i = 0; i < kMenusDismissed; ++i)
            System().ScriptMenuAnswer(0);
    }
    // PluginMode is global and one row of the press table switches it on; resetting it here keeps
    // it from reaching the next test even when a check ends a test early.
    ~PointerTest() override { PluginMode = false; }

    // The system takes screen coordinates while the tests think in client ones, hence the
    // conversion. During a gesture each call is one drag step, because the messages are pumped
    // before it returns.
    void MoveTo(POINT client)
    {
        System().MoveMouse(m_window.ClientToScreen(client));
        System().PumpMessages();
    }
    void Press(int button = 1)
    {
        System().Press(button);
        System().PumpMessages();
    }
    void Release(int button = 1)
    {
        System().Release(button);
        System().PumpMessages();
        // Far enough apart that the next press is not a double click.
        System().AdvanceClock(1000);
    }
    // The release happens at the last point of the list, or at the start when the list is empty,
    // which makes the call a plain click.
    void Drag(POINT from, std::vector<POINT> through)
    {
        MoveTo(from);
        Press();
        for (POINT point : through)
            MoveTo(point);
        Release();
    }
    void Click(POINT at, int button = 1)
    {
        MoveTo(at);
        Press(button);
        Release(button);
    }
    // Both clicks are queued with no clock step between them, so they count as a double click. The
    // clock moves on only afterwards, so that a following press starts a new click.
    void DoubleClick(POINT at, int button = 1)
    {
        MoveTo(at);
        for (int i = 0; i < 2; ++i) {
            System().Press(button);
            System().Release(button);
        }
        System().PumpMessages();
        System().AdvanceClock(1000);
    }
    void Hold(std::uint32_t keysym)
    {
        System().KeyDown(keysym);
        System().PumpMessages();
    }
    void LetGo(std::uint32_t keysym)
    {
        System().KeyUp(keysym);
        System().PumpMessages();
    }
    // The order of the handles matters wherever this is compared with Of(): a component added by
    // Shift is expected at the end.
    Handles Selection() const { return m_window.GetModifier().GetSelection(); }
    static Handles Of(std::initializer_list<CInstCustom*> components)
    {
        Handles handles;
        for (CInstCustom* component : components)
            handles.emplace_back(component);
        return handles;
    }
    static POINT Centre(const graphics::RectF& r)
    {
        return {static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y + r.Height / 2)};
    }
    // The resize grip at the block's bottom-right corner.
    static POINT Grip(CInstCustom& component)
    {
        // Two pixels inside the corner, so the point still belongs to the block. Drag distances
        // measured from here pass the block's edge by two pixels less than the pointer travels.
        const graphics::RectF r = Block(component);
        return {static_cast<int>(r.GetRight()) - 2, static_cast<int>(r.GetBottom()) - 2};
    }
    POINT CaptionPoint(CInstCustom& component)
    {
        return Centre(ComponentHandle(&component).GetCaptionBox(&m_window, kZoom));
    }
    // The messages the probe received, hover moves left out.
    static std::vector<int> Types(const EditorProbe& probe)
    {
        std::vector<int> types;
        // Only kMove is dropped. Moves sent to a control that holds the gesture arrive as
        // kMoveCaptured and stay in the list, so a test can count the drag steps.
        for (const EditorProbe::Delivery& delivery : probe.m_deliveries)
            if (delivery.type != MouseMessage::kMove)
                types.push_back(delivery.type);
        return types;
    }
    Bytes Save()
    {
        // Saves the whole schematic from its root, so two equal results mean that an undo or redo
        // restored everything that is stored, not just the value a test looks at.
        return StoredBytes([&](CArchive& ar) { SaveSchematicStream(Schematic().Synth(), Schematic().Root(), ar); });
    }
    CWnd* Capture() { return System().GetCapture(); }

    const POINT kEmpty{350, 250};
    // Worked out once, when the fixture is built. It does not follow P when a test moves it or
    // changes the zoom, so such a test must undo the move before using the point again.
    const POINT kBodyOfP = Centre(Block(m_p));
};

// ---- The press ----

struct PressCase {
    std::string name;
    // May be empty, in which case the case starts from the state that Run sets up.
    std::function<void()> setup;
    // A function rather than a point, because it is evaluated after the setup: a caption box, for
    // one, depends on the caption that the setup gives.
    std::function<POINT()> at;
    // Held from after the pointer has reached the point until after the left release, so both the
    // press and the release see them.
    std::vector<std::uint32_t> keys;
    // Runs while the left button is still down, so it sees the gesture just started and not its
    // end.
    std::function<void()> check;
};

// Runs the cases one after another on the same window. A case must therefore undo in its own check
// whatever Run does not reset, such as a caption or the synchronise painter.
class PressTable : public PointerTest {
protected:
    void Run(const PressCase& c)
    {
        SCOPED_TRACE(c.name);
        // Q is the selection each case starts with unless its setup changes it. A check that still
        // finds only Q therefore shows that the press left the selection alone.
        Select({&m_q});
        m_p.m_controlArea = {};
        m_window.SetEditingEnabled(true);
        PluginMode = false;
        if (c.setup)
            c.setup();
        const POINT at = c.at();
        MoveTo(at);
        // Cleared here and once more after the keys, so that a check on P's messages sees only
        // what the press itself sent.
        m_p.m_deliveries.clear();
        for (std::uint32_t key : c.keys)
            Hold(key);
        // The hover moves are not the press's.
        m_p.m_deliveries.clear();
        Press();
        c.check();
        Release();
        for (std::uint32_t key : c.keys)
            LetGo(key);
        // A pan begun with the right button held in the setup may still be running after the left
        // release; letting go of the right button ends it. A case that presses that button without
        // panning has to release it itself.
        if (m_window.m_panning)
            Release(3);
        // Whatever the case started must be over by now: no gesture, no remembered components, no
        // button and no mouse capture. Otherwise the next case would begin in the middle of this
        // one.
        EXPECT_TRUE(NoGesture());
        EXPECT_TRUE(m_window.m_dragSelection.empty());
        EXPECT_EQ(m_window.m_buttonDown, 0);
        EXPECT_EQ(Capture(), nullptr);
        // These two outlast a finished click, so they are cleared by hand before the next case.
        m_window.m_captionTarget = {};
        m_window.m_propertiesPending = 0;
    }
    // The link drag is not among these flags; a case that could start one has to look at
    // m_linkDrag itself.
    bool NoGesture() const
    {
        const CSchematicWnd& w = m_window;
        return !w.m_controlDrag && !w.m_resizeDrag && !w.m_rubberBand && !w.m_panning && !w.m_panelDrag &&
               !w.m_selectionDrag;
    }
};

TEST_F(PressTable, ALeftPressStartsWhatLiesUnderIt)
{
    const auto body = [&] { return kBodyOfP; };
    const auto empty = [&] { return kEmpty; };
    // Large enough for P's middle to fall on its control. Run empties the area before each case,
    // so only the cases that call this have a control to press.
    const auto controlEverywhere = [&] { m_p.m_controlArea = {-10, -10, 40, 40}; };
    const ComponentHandle m(&m_m);
    const std::vector<PressCase> cases = {
        {"an unselected component becomes the selection, which it drags", nullptr, body, {},
         [&] {
             EXPECT_EQ(Selection(), Of({&m_p}));
             EXPECT_EQ(m_window.m_selectionDrag, 1);
             // The dragged components are kept apart from the selection. Here both hold P alone,
             // since the press replaced Q before the drag began.
             EXPECT_EQ(m_window.m_dragSelection, Of({&m_p}));
         }},
        {"Shift adds a component", nullptr, body, {XK_Shift_L},
         [&] { EXPECT_EQ(Selection(), Of({&m_q, &m_p})); }},
        {"Shift takes a selected component out", [&] { Select({&m_q, &m_p}); }, body, {XK_Shift_L},
         [&] { EXPECT_EQ(Selection(), Of({&m_q})); }},
        {"a selected component keeps the selection and drags it", [&] { Select({&m_p, &m_q}); }, body, {},
         [&] {
             // Without Shift a press on a selected component must not reduce the selection to it,
             // or several components could never be dragged together.
             EXPECT_EQ(Selection(), Of({&m_p, &m_q}));
             EXPECT_EQ(m_window.m_dragSelection, Of({&m_p, &m_q}));
             EXPECT_EQ(m_window.m_selectionDrag, 1);
         }},
        {"a control takes the press and leaves the selection", controlEverywhere, body, {},
         [&] {
             EXPECT_EQ(Selection(), Of({&m_q}));
             EXPECT_EQ(m_window.m_controlDrag, 1);
             EXPECT_EQ(m_window.m_controlTarget, ComponentHandle(&m_p));
             EXPECT_EQ(Types(m_p), std::vector<int>{MouseMessage::kLeftDown});
         }},
        {"Shift on a control does not toggle", controlEverywhere, body, {XK_Shift_L},
         [&] {
             EXPECT_EQ(Selection(), Of({&m_q}));
             EXPECT_EQ(m_window.m_controlDrag, 1);
         }},
        {"synchronise painter: a control of what is no module still hears the press",
         [&] {
             // The painter works on modules and P is none, so the press must take its usual way to
             // the control instead of being used up by the painter.
             controlEverywhere();
             m_window.m_syncPaint = 1;
             m_window.m_syncSource = ComponentHandle(&m_m);
         },
         body, {},
         [&] {
             EXPECT_EQ(Selection(), Of({&m_q}));
             EXPECT_EQ(m_window.m_controlDrag, 1);
             // Run does not switch the painter off, so the case does it here; the cases after it
             // would otherwise press with the painter still on.
             m_window.EndSyncPaint();
         }},
        {"the grip of the single selected component starts a resize", [&] { Select({&m_m}); },
         [&] { return Grip(m_m); }, {},
         [&] {
             EXPECT_EQ(m_window.m_resizeDrag, 1);
             EXPECT_EQ(Capture(), &m_window);
             // The rectangle remembered at the press equals the current one: pressing the grip
             // alone changes no size, and the drag steps have an unaltered start to measure from.
             const GridRect start = m_window.m_resizeStart;
             const GridRect now = m.GetGridRect();
             EXPECT_EQ(std::vector<int>({start.left, start.top, start.width, start.height}),
                       std::vector<int>({now.left, now.top, now.width, now.height}));
         }},
        {"the grip of an unselected component selects it and resizes", nullptr,
         [&] { return Grip(m_m); }, {},
         [&] {
             // The press first makes M the only selected component, and that is what allows the
             // resize. With two selected, as in the next case, the same point drags them instead.
             EXPECT_EQ(Selection(), Of({&m_m}));
             EXPECT_EQ(m_window.m_resizeDrag, 1);
         }},
        {"the grip with two selected drags the selection", [&] { Select({&m_q, &m_m}); },
         [&] { return Grip(m_m); }, {},
         [&] {
             EXPECT_EQ(Selection(), Of({&m_q, &m_m}));
             EXPECT_EQ(m_window.m_resizeDrag, 0);
             EXPECT_EQ(m_window.m_selectionDrag, 1);
         }},
        {"a caption box opens the name editor on it, the selection stays",
         [&] { ComponentHandle(&m_p).SetEditableCaption("Osc"); },
         [&] { return CaptionPoint(m_p); }, {},
         [&] {
             EXPECT_EQ(Selection(), Of({&m_q}));
             EXPECT_EQ(m_window.m_captionTarget, ComponentHandle(&m_p));
             EXPECT_TRUE(m_window.m_labelEdit.IsCreated());
             EXPECT_TRUE(NoGesture());
             // Ended unchanged: nothing is recorded and the editor lets the mouse go.
             const std::size_t recorded = m_window.GetUndoHistory().GetExecuted().size();
             m_window.m_labelEdit.EndEdit(false, false);
             EXPECT_EQ(m_window.GetUndoHistory().GetExecuted().size(), recorded);
             // The caption goes back to empty because Run leaves it alone and the later cases
             // press on the same component.
             ComponentHandle(&m_p).SetEditableCaption("");
         }},
        {"empty space clears the selection and starts a rubber band", nullptr, empty, {},
         [&] {
             EXPECT_TRUE(Selection().empty());
             EXPECT_EQ(m_window.m_rubberBand, 1);
             // The band keeps the selection as it is after the press has cleared it, hence empty
             // here. With Shift nothing is cleared and Q is what gets saved.
             EXPECT_EQ(m_window.m_savedSelection, Handles{});
             EXPECT_EQ(Capture(), &m_window);
         }},
        {"Shift on empty space keeps the selection for the band", nullptr, empty, {XK_Shift_L},
         [&] {
             EXPECT_EQ(Selection(), Of({&m_q}));
             EXPECT_EQ(m_window.m_rubberBand, 1);
             EXPECT_EQ(m_window.m_savedSelection, Of({&m_q}));
         }},
        {"Space held pans, even over a component", nullptr, body, {XK_space},
         [&] {
             // Space is looked at before the component under the pointer: the press lands on P,
             // yet P is neither selected nor dragged.
             EXPECT_EQ(m_window.m_panning, 1);
             EXPECT_EQ(Selection(), Of({&m_q}));
             EXPECT_EQ(Capture(), &m_window);
         }},
        {"the right button held pans on empty space",
         [&] {
             MoveTo(kEmpty);
             Press(3);
         },
         empty, {},
         [&] {
             EXPECT_EQ(m_window.m_panning, 1);
             EXPECT_EQ(m_window.m_rubberBand, 0);
             EXPECT_EQ(Selection(), Of({&m_q}));
         }},
        {"editing off: empty space neither pans nor clears, a rubber band starts",
         [&] {
             m_window.SetEditingEnabled(false);
             MoveTo(kEmpty);
             Press(3);
         },
         empty, {},
         [&] {
             EXPECT_EQ(m_window.m_panning, 0);
             EXPECT_EQ(Selection(), Of({&m_q}));
             EXPECT_EQ(m_window.m_rubberBand, 1);
             // No pan was started, so Run would not let go of the right button; without this it
             // would stay down for the following cases.
             Release(3);
         }},
        {"editing off: a component is not selected", [&] { m_window.SetEditingEnabled(false); }, body,
         {},
         [&] {
             EXPECT_EQ(Selection(), Of({&m_q}));
             EXPECT_TRUE(NoGesture());
         }},
        {"front-panel mode: what is no module is empty space, its control hears nothing",
         [&] {
             // Run sets PluginMode back to false and editing back to on before each case, so
             // neither setting has to be undone here.
             PluginMode = true;
             m_window.SetEditingEnabled(false);
             controlEverywhere();
         },
         body, {},
         [&] {
             EXPECT_EQ(Selection(), Of({&m_q}));
             EXPECT_TRUE(m_p.m_deliveries.empty());
             EXPECT_EQ(m_window.m_rubberBand, 1);
         }},
    };
    for (const PressCase& c : cases)
        Run(c);
}

TEST_F(PointerTest, APressOnTheFocuslessWindowForcesTheNextPaintAndTakesTheFocus)
{
    Owner().SetFocus();
    System().PumpMessages();
    // All four flags are set beforehand, so finding them at zero after the press proves that the
    // press cleared them and not that they were never set.
    m_window.m_linkMenuShown = 1;
    m_window.m_actionFired = 1;
    m_window.m_propertiesPending = 1;
    m_window.m_actionPressed = 1;
    MoveTo(kEmpty);
    Press();
    EXPECT_EQ(System().GetFocus(), &m_window);
    // Not pressed on an action button: no release fires one.
    EXPECT_EQ(m_window.m_actionPressed, 0);
    EXPECT_EQ(m_window.m_linkMenuShown, 0);
    EXPECT_EQ(m_window.m_actionFired, 0);
    EXPECT_EQ(m_window.m_propertiesPending, 0);
    EXPECT_EQ(m_window.m_buttonDown, 1);
    EXPECT_EQ(m_window.m_downPoint, kEmpty);
    Release();
    EXPECT_EQ(m_window.m_buttonDown, 0);
}

TEST_F(PointerTest, APressOnAHoveredActionButtonWaitsForTheRelease)
{
    Select({&m_p});
    const POINT button = Centre(Controller().GetActionBarButtonRect(0));
    MoveTo(button);
    // The press relies on the hover: the move before it must have marked button 0 as the hovered
    // one.
    ASSERT_EQ(m_window.m_hoverAction, 0);
    // Cleared so that the value 1 seen below can only come from the press.
    m_window.m_actionPressed = 0;
    Press();
    EXPECT_EQ(m_window.m_actionPressed, 1);
    EXPECT_EQ(Selection(), Of({&m_p}));
    EXPECT_FALSE(m_window.m_rubberBand);
    Release();
}

TEST_F(PointerTest, AReleaseOnThePressedActionButtonRunsItsAction)
{
    Select({&m_q});
    // The place of the delete button depends on which actions are on offer for the selection, so
    // it is looked up instead of being assumed.
    int index = -1;
    for (int i = 0; i < Controller().GetAvailableActionCount(); ++i)
        if (Controller().ActionAt(i) == kActionDelete)
            index = i;
    ASSERT_GE(index, 0);
    const int count = Schematic().Root().GetContainer()->GetComponentCount();
    Click(Centre(Controller().GetActionBarButtonRect(index)));
    EXPECT_EQ(m_window.m_actionFired, 1);
    EXPECT_EQ(m_window.m_actionPressed, 0);
    // The action runs at the release and removes the selected Q, which lowers the count by one; a
    // single undo brings it back.
    EXPECT_EQ(Schematic().Root().GetContainer()->GetComponentCount(), count - 1);
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Schematic().Root().GetContainer()->GetComponentCount(), count);
}

TEST_F(PointerTest, APressOnACaptionOpensTheLabelEditorOnIt)
{
    ComponentHandle(&m_p).SetEditableCaption("Osc");
    Click(CaptionPoint(m_p));
    ASSERT_TRUE(m_window.m_labelEdit.IsCreated());
    EXPECT_EQ(m_window.m_labelEdit.GetWindowText(), "Osc");
    EXPECT_EQ(m_window.m_captionTarget, ComponentHandle(&m_p));
    EXPECT_EQ(Selection(), Handles{}); // the caption takes the press, not the selection
}

TEST_F(PointerTest, ADragFromAnOutputToAnInputLinksThemEvenOnASelectedComponent)
{
    EditorProbe& r = AddProbe({2}, {}, 20, 20);
    // P is selected on purpose: a press on its body would now drag it. That it stays at (5, 5) and
    // a link appears shows that the connector is considered before the selection drag.
    Select({&m_p});
    const std::size_t links = Schematic().Root().GetContainer()->GetLinkCount();
    Drag(ConnectorPoint(m_p, 1), {{200, 210}, ConnectorPoint(r, 0)});
    EXPECT_EQ(Schematic().Root().GetContainer()->GetLinkCount(), links + 1);
    EXPECT_EQ((std::pair{m_p.m_x, m_p.m_y}), (std::pair<std::uint8_t, std::uint8_t>{5, 5})); // not moved
    EXPECT_FALSE(m_window.m_linkDrag);
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Schematic().Root().GetContainer()->GetLinkCount(), links);
}

// ---- Controls ----

TEST_F(PointerTest, AControlGestureHearsItsMovesAndItsReleaseInEditorMode)
{
    m_p.m_controlArea = {-10, -10, 40, 40};
    Select({&m_q});
    Drag(kBodyOfP, {{kBodyOfP.x + 5, kBodyOfP.y}, {kBodyOfP.x + 9, kBodyOfP.y + 2}});
    // One captured move for each of the two drag steps. The release is told twice, first as the
    // end of the captured gesture and then as an ordinary release over the control.
    EXPECT_EQ(Types(m_p), (std::vector<int>{MouseMessage::kLeftDown, MouseMessage::kMoveCaptured,
                                            MouseMessage::kMoveCaptured, MouseMessage::kLeftUpCaptured,
                                            MouseMessage::kLeftUp}));
    // Grid units of the view, the zoom and a graphics on the window.
    const EditorProbe::Delivery& last = m_p.m_deliveries.back();
    EXPECT_FLOAT_EQ(last.x, static_cast<float>(kBodyOfP.x + 9) / kZoom);
    EXPECT_FLOAT_EQ(last.scale, kZoom);
    EXPECT_NE(last.graphics, nullptr);
    EXPECT_EQ(m_window.m_controlDrag, 0);
    EXPECT_EQ(Selection(), Of({&m_q}));
}

TEST_F(PointerTest, AReleaseWithoutAGestureReachesTheControlUnderIt)
{
    m_p.m_controlArea = {-10, -10, 40, 40};
    // A complete click on empty space, so that no gesture is left over when the lone release
    // comes.
    Drag(kEmpty, {});
    MoveTo(kEmpty);
    m_p.m_deliveries.clear();
    // The press went to empty space; the release lands on the control once the band has ended.
    MoveTo(kBodyOfP);
    // The window must believe that no button is down; the release that follows then belongs to no
    // gesture and goes to whatever lies under the pointer.
    m_window.m_buttonDown = 0;
    System().Release(1);
    System().PumpMessages();
    EXPECT_EQ(Types(m_p).back(), MouseMessage::kLeftUp);
}

// ---- Selection drags ----

TEST_F(PointerTest, ADragOnAComponentMovesTheSelectionByWholeGridUnitsAndRecordsTheMove)
{
    const GridRect before = ComponentHandle(&m_p).GetGridRect();
    Drag(kBodyOfP, {{kBodyOfP.x + 12, kBodyOfP.y + 4}, {kBodyOfP.x + 21, kBodyOfP.y + 12}});
    const GridRect after = ComponentHandle(&m_p).GetGridRect();
    // Measured from the press, the last point is 21 pixels across and 12 down, which comes to 2
    // and 1 whole grid units. The point in between adds no record of its own: one drag gives one
    // undo step.
    EXPECT_EQ(after.left - before.left, 2);
    EXPECT_EQ(after.top - before.top, 1);
    EXPECT_EQ(m_window.m_selectionDrag, 0);
    EXPECT_EQ(m_window.GetUndoHistory().GetExecuted().size(), 1u);
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(ComponentHandle(&m_p).GetGridRect().left, before.left);
    // A click without a move records nothing.
    Click(kBodyOfP);
    // The undo above took the move off the executed list, so an empty list means that the click
    // added nothing.
    EXPECT_TRUE(m_window.GetUndoHistory().GetExecuted().empty());
}

// ---- Resizing ----

// A component that takes any size the editor gives it (grid units).
class SizedProbe : public EditorProbe {
public:
    using EditorProbe::EditorProbe;
    // Lets a press on the grip start a resize, which then sets the size through SetSize.
    bool IsResizable() override { return true; }
    void SetSize(float width, float height) override
    {
        // The size is cut to whole grid units; a fraction handed over here would be lost without
        // notice.
        m_width = static_cast<int>(width);
        m_height = static_cast<int>(height);
    }
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override
    {
        // Position and size scale with the zoom, so the block follows each SetSize. At a zoom of
        // 10, for example, a component at (10, 20) of 8 by 6 units covers 80 by 60 pixels from
        // (100, 200).
        left = static_cast<int>(zoom * static_cast<float>(m_x));
        top = static_cast<int>(zoom * static_cast<float>(m_y));
        width = static_cast<int>(zoom * static_cast<float>(m_width));
        height = static_cast<int>(zoom * static_cast<float>(m_height));
    }
    int m_width = 8;
    int m_height = 6;
};

TEST_F(PointerTest, TheGripResizesByWholeGridUnitsNeverBelowTwo)
{
    auto& sized = Schematic().Emplace<SizedProbe>(Schematic().Record(703, {}, {}), 10, 20);
    const POINT grip = Grip(sized);
    // The pointer passes the grid lines 3 units right and 1 down of the corner, then goes back up a little.
    Drag(grip, {{grip.x + 21, grip.y + 12}, {grip.x + 31, grip.y + 9}});
    EXPECT_EQ(Selection(), Of({&sized}));
    // The pointer ends 31 - 2 = 29 pixels right of the old corner and 9 - 2 = 7 below it. The
    // width goes from 8 to 11 and the height from 6 to 7.
    EXPECT_EQ(sized.m_width, 11);
    EXPECT_EQ(sized.m_height, 7);
    // From the grip's inner part, moving towards the far edge grows nothing until the pointer passes it.
    const graphics::RectF r = Block(sized);
    // Nine pixels inside the corner; after the 5-pixel step the pointer is still 4 pixels short of
    // both edges, so the size stays 11 by 7.
    const POINT inner{static_cast<int>(r.GetRight()) - 9, static_cast<int>(r.GetBottom()) - 9};
    Drag(inner, {{inner.x + 5, inner.y + 5}});
    EXPECT_EQ(sized.m_width, 11);
    EXPECT_EQ(sized.m_height, 7);
    // Far past the block's top-left corner it stops at 2 x 2.
    Drag(Grip(sized), {{0, 0}});
    EXPECT_EQ(sized.m_width, 2);
    EXPECT_EQ(sized.m_height, 2);
    EXPECT_EQ(m_window.m_resizeDrag, 0);
    // Each of the three drags is recorded at its release, including the middle one, which left the
    // size as it was.
    EXPECT_EQ(m_window.GetUndoHistory().GetExecuted().size(), 3u);
}

TEST_F(PointerTest, AResizeIsRecordedAndUndoesByteExactly)
{
    const ComponentHandle m(&m_m);
    Select({&m_m});
    const Bytes before = Save();
    const POINT grip = Grip(m_m);
    Drag(grip, {{grip.x + 25, grip.y + 4}});
    ASSERT_EQ(m_window.GetUndoHistory().GetExecuted().size(), 1u);
    const GridRect grown = m.GetGridRect();
    EXPECT_GT(grown.width, 4);
    const Bytes after = Save();
    EXPECT_NE(after, before);
    // The second round shows that a redo leaves an action that can be undone again with the same
    // bytes, not just one that worked once.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_window.UndoEditAction());
        EXPECT_EQ(Save(), before) << round;
        ASSERT_TRUE(m_window.RedoEditAction());
        EXPECT_EQ(Save(), after) << round;
    }
}

// ---- Rubber bands ----

class RubberBandTest : public PointerTest {
protected:
    // The setting is global and a test here turns it off; it goes back to enclosing for the tests
    // that run afterwards.
    ~RubberBandTest() override { GetEditorSettings().m_dragSelectEnclose = true; }
    // From empty space above and left of P to a point; Shift toggles.
    void Band(POINT to, bool shift = false)
    {
        // Shift is down before the press and up only after the release, because the press decides
        // by it whether the selection is kept.
        if (shift)
            Hold(XK_Shift_L);
        // The short first step makes the band grow in two steps, so a selection that piled up from
        // step to step would show.
        Drag(m_from, {{m_from.x + 5, m_from.y + 5}, to});
        if (shift)
            LetGo(XK_Shift_L);
    }
    // Eight pixels outside P's top-left corner, so a band drawn down and to the right can enclose
    // the whole block.
    const POINT m_from{static_cast<int>(Block(m_p).X) - 8, static_cast<int>(Block(m_p).Y) - 8};
};

TEST_F(RubberBandTest, TheBandSelectsWhatItEnclosesOrTouchesByTheSetting)
{
    const graphics::RectF p = Block(m_p);
    // Reaches below P but only to its middle across, so the band touches P without enclosing it.
    // The same band therefore gives different results under the two settings.
    const POINT overHalfOfP{static_cast<int>(p.X + p.Width / 2), static_cast<int>(p.GetBottom()) + 4};
    const POINT pastP{static_cast<int>(p.GetRight()) + 4, static_cast<int>(p.GetBottom()) + 4};

    Band(overHalfOfP);
    EXPECT_TRUE(Selection().empty());
    Band(pastP);
    EXPECT_EQ(Selection(), Of({&m_p}));
    EXPECT_EQ(m_window.m_rubberBand, 0);
    EXPECT_EQ(m_window.m_bandRect, RECT{});
    EXPECT_TRUE(m_window.m_savedSelection.empty());

    GetEditorSettings().m_dragSelectEnclose = false;
    Band(overHalfOfP);
    EXPECT_EQ(Selection(), Of({&m_p}));
    // Shift toggles what the band reaches on top of the selection it began with.
    Select({&m_q});
    Band(overHalfOfP, true);
    // The saved selection is Q, and P is toggled in. The next band starts from Q and P and toggles
    // P out. Each step starts again from the saved selection, so P changes once per band however
    // many steps it has.
    EXPECT_EQ(Selection(), Of({&m_q, &m_p}));
    Band(overHalfOfP, true);
    EXPECT_EQ(Selection(), Of({&m_q}));
}

TEST_F(RubberBandTest, EachStepStartsAgainFromTheSavedSelectionAndRedrawsTheOldBand)
{
    const graphics::RectF p = Block(m_p);
    const POINT pastP{static_cast<int>(p.GetRight()) + 4, static_cast<int>(p.GetBottom()) + 4};
    MoveTo(m_from);
    Press();
    MoveTo(pastP);
    EXPECT_EQ(Selection(), Of({&m_p}));
    const RECT band = m_window.m_bandRect;
    EXPECT_EQ(band, (RECT{m_from.x, m_from.y, pastP.x, pastP.y}));
    // Back over the start: the selection is the saved one again and the whole old band is drawn anew.
    MoveTo({m_from.x + 1, m_from.y + 1});
    EXPECT_TRUE(Selection().empty());
    const RECT presented = System().LastPresented();
    // The redrawn area must reach at least 2 pixels beyond the old band on each side, or parts of
    // its outline could stay on the screen.
    EXPECT_LE(presented.left, band.left - 2);
    EXPECT_LE(presented.top, band.top - 2);
    EXPECT_GE(presented.right, band.right + 2);
    EXPECT_GE(presented.bottom, band.bottom + 2);
    Release();
}

// ---- Panning ----

struct PanCase {
    float zoom;
    // Whether a pan at this zoom is expected to move a stored image of the view.
    bool snapshot;
};

class PanningTest : public PointerTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanningTest, SpaceAndDragMoveTheViewAgainstThePointer)
{
    // The origin counts pixels, not grid units, so the same expected values hold for each zoom in
    // the list.
    Controller().SetZoomAndOrigin(100.0f, 60.0f, GetParam().zoom);
    Hold(XK_space);
    MoveTo({200, 150});
    Press();
    EXPECT_EQ(m_window.m_panning, 1);
    EXPECT_EQ(m_window.m_panSnapshot, GetParam().snapshot);
    EXPECT_EQ(m_window.m_panSnapshotImage != nullptr, GetParam().snapshot);
    MoveTo({190, 155});
    MoveTo({170, 165});
    // The pointer went 30 pixels left and 15 down, so the origin goes from 100 to 130 and from 60
    // to 45: the content follows the pointer.
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{130.0f, 45.0f}));
    // The down point moves along with the pointer, so each step adds only its own distance and not
    // the whole way from the press again.
    EXPECT_EQ(m_window.m_downPoint, (POINT{170, 165}));
    EXPECT_EQ(m_window.m_panSnapshot, GetParam().snapshot);
    // Never above the top-left corner of the schematic.
    MoveTo({170, 300});
    MoveTo({170, 399});
    // The move to 300 alone would give 45 - 135 = -90, which is held at 0, and the further move to
    // 399 keeps it there.
    EXPECT_EQ(Controller().GetViewOrigin().Y, 0.0f);
    Release();
    LetGo(XK_space);
    EXPECT_EQ(m_window.m_panning, 0);
    EXPECT_EQ(m_window.m_panSnapshot, 0);
    EXPECT_EQ(m_window.m_panSnapshotImage, nullptr);
    EXPECT_EQ(Capture(), nullptr);
}

// The name generator turns 10.0 into "Zoom10". Test names must differ, so two zooms with the same
// whole part could not stand in this list together.
INSTANTIATE_TEST_SUITE_P(Zooms, PanningTest,
                         ::testing::Values(PanCase{10.0f, true}, PanCase{20.0f, true}, PanCase{25.0f, false}),
                         [](const auto& info) { return "Zoom" + std::to_string(static_cast<int>(info.param.zoom)); });

TEST_F(PointerTest, PanningEndsOnWholePixelsAndAWindowWiderThanTheSchematicDoesNotPanAcross)
{
    Controller().SetZoomAndOrigin(0.0f, 0.0f, 1.5f);
    Controller().SetViewOrigin(10.5f, 20.25f);
    m_window.StartPanning(true);
    // Tells whether a pan was under way: true here, false for the second call below. Ending it
    // rounds the origin, 10.5 to 11 and 20.25 to 20.
    EXPECT_TRUE(m_window.EndPanning());
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{11.0f, 20.0f}));
    EXPECT_FALSE(m_window.EndPanning());
    // At zoom 1.5 the schematic is 382.5 pixels: the 400-pixel-wide window pans only up and down.
    Hold(XK_space);
    Drag({200, 150}, {{150, 100}});
    LetGo(XK_space);
    // The drag goes 50 pixels left and 50 up. Down the view moves from 20 to 70, while across it
    // stays at 11.
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{11.0f, 70.0f}));
}

// ---- Double clicks ----

TEST_F(PointerTest, ADoubleClickOnASelectedModuleOpensIt)
{
    Select({&m_m});
    DoubleClick(Centre(Block(m_m)));
    EXPECT_EQ(Controller().GetCurrentModule(), ComponentHandle(&m_m));
    EXPECT_TRUE(Selection().empty());
}

TEST_F(PointerTest, ADoubleClickOnEmptySpaceGoesUpOrAtTheTopActsAsTwoPresses)
{
    Select({&m_p});
    MoveTo(kEmpty);
    System().Press(1);
    System().Release(1);
    // The second press is left without a release, so the checks see what the double click has
    // started and not its end.
    System().Press(1);
    System().PumpMessages();
    // The first click ended its band; the double click pressed twice more: a band runs from the point.
    EXPECT_EQ(m_window.m_rubberBand, 1);
    EXPECT_EQ(m_window.m_buttonDown, 1);
    EXPECT_TRUE(Selection().empty());
    Release();

    ASSERT_TRUE(Controller().OpenModule(ComponentHandle(&m_m)));
    DoubleClick(kEmpty);
    EXPECT_EQ(Controller().GetCurrentModule(), ComponentHandle(&Schematic().Root()));
    // Going up selects the module just left, so the user can see where they came from.
    EXPECT_EQ(Selection(), Of({&m_m}));
    // A right double click goes up as well.
    ASSERT_TRUE(Controller().OpenModule(ComponentHandle(&m_m)));
    DoubleClick(kEmpty, 3);
    EXPECT_EQ(Controller().GetCurrentModule(), ComponentHandle(&Schematic().Root()));
}

TEST_F(PointerTest, TheMiddleButtonResetsTheViewWhileEditing)
{
    Controller().SetZoomAndOrigin(30.0f, 40.0f, 20.0f);
    m_window.SetEditingEnabled(false);
    Click(kEmpty, 2);
    // With editing off the middle click leaves the zoom as it was set above; the same click resets
    // it once editing is on.
    EXPECT_EQ(Controller().GetZoom(), 20.0f);
    m_window.SetEditingEnabled(true);
    Click(kEmpty, 2);
    EXPECT_EQ(Controller().GetZoom(), GetEditorSettings().m_defaultZoom);
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{0, 0}));
}

TEST_F(PointerTest, ADoubleClickRightAfterAnActionButtonFiredDoesNothing)
{
    Select({&m_m});
    MoveTo(Centre(Block(m_m)));
    System().Press(1);
    System().PumpMessages();
    // The first click's release fired an action button.
    m_window.m_actionFired = 1;
    System().Release(1);
    System().Press(1);
    System().PumpMessages();
    // The double click uses the flag up, so only this one is swallowed, and the module under the
    // pointer stays closed.
    EXPECT_EQ(m_window.m_actionFired, 0);
    EXPECT_EQ(Controller().GetCurrentModule(), ComponentHandle(&Schematic().Root()));
    System().Release(1);
    System().PumpMessages();
}

TEST_F(PointerTest, CtrlDoubleClickTogglesTheProperties)
{
    const ComponentHandle m(&m_m);
    // Both records are switched on so that the module has a properties panel to show; the
    // assertion below makes sure of it before the gesture.
    m.ToggleFrontPanelRecord();
    m.TogglePropertiesRecord();
    ASSERT_TRUE(m.HasPropertiesGui());
    Select({&m_m});
    Hold(XK_Control_L);
    DoubleClick({static_cast<int>(Block(m_m).X) + 3, static_cast<int>(Block(m_m).Y) + 3});
    LetGo(XK_Control_L);
    EXPECT_TRUE(m.IsPropertiesShown());
    EXPECT_EQ(Controller().GetCurrentModule(), ComponentHandle(&Schematic().Root()));
}

TEST_F(PointerTest, ThePropertiesButtonTogglesAndADoubleClickPinsThePanelOpen)
{
    const ComponentHandle m(&m_m);
    m.ToggleFrontPanelRecord();
    m.TogglePropertiesRecord();
    Select({&m_m});
    const graphics::RectF r = Block(m_m);
    // The properties button lies 2 grid units left of the block's right edge and 1.5 above its
    // bottom edge.
    const POINT button{static_cast<int>(r.GetRight() - 2 * kZoom), static_cast<int>(r.GetBottom() - 1.5f * kZoom)};
    Click(button);
    EXPECT_TRUE(m.IsPropertiesShown());
    EXPECT_EQ(m_window.m_propertiesPending, 1);
    Click(Centre(Block(m_m)));
    // A click elsewhere on the module ends the pending state, yet the panel that the button opened
    // stays shown.
    EXPECT_EQ(m_window.m_propertiesPending, 0);
    EXPECT_TRUE(m.IsPropertiesShown());
    // Closes the panel, so the double click below starts from a hidden one. Otherwise its first
    // click would hide it.
    m.ToggleProperties();
    // A double click on the button: the first click shows the panel, the second pins it open.
    DoubleClick(button);
    EXPECT_TRUE(m.IsPropertiesShown());
    // The editor flag is what tells a pinned panel from one merely shown. The second click sets it
    // instead of toggling the panel shut again.
    EXPECT_TRUE(m.GetEditorFlag());
    EXPECT_EQ(Controller().GetCurrentModule(), ComponentHandle(&Schematic().Root()));
}

TEST_F(PointerTest, ADoubleClickOnAControlReachesItAsPressAndDoubleClick)
{
    m_p.m_controlArea = {-10, -10, 40, 40};
    DoubleClick(kBodyOfP);
    // The first click is a press and a release. The second gives the control an ordinary press and
    // then the double click, so a control that ignores double clicks still hears two full clicks.
    EXPECT_EQ(Types(m_p), (std::vector<int>{MouseMessage::kLeftDown, MouseMessage::kLeftUpCaptured,
                                            MouseMessage::kLeftUp, MouseMessage::kLeftDown,
                                            MouseMessage::kLeftDoubleClick, MouseMessage::kLeftUpCaptured,
                                            MouseMessage::kLeftUp}));
}

TEST_F(PointerTest, ShiftCtrlAltWithARightDoubleClickSwitchesThePlainBackground)
{
    const std::vector<std::vector<std::uint32_t>> chords = {
        {XK_Shift_L, XK_Control_L}, {XK_Shift_L, XK_Control_L, XK_Alt_L}, {XK_Shift_L, XK_Control_L, XK_Alt_L}};
    // Shift and Ctrl without Alt change nothing. With Alt the background is switched on, and the
    // same chord again switches it off.
    const std::vector<int> expected = {0, 1, 0};
    for (std::size_t i = 0; i < chords.size(); ++i) {
        for (std::uint32_t key : chords[i])
            Hold(key);
        DoubleClick(kEmpty, 3);
        for (std::uint32_t key : chords[i])
            LetGo(key);
        EXPECT_EQ(m_window.m_plainBackground, expected[i]) << i;
    }
}

TEST_F(PointerTest, ARightDoubleClickOnAControlReachesIt)
{
    m_p.m_controlArea = {-10, -10, 40, 40};
    MoveTo(kBodyOfP);
    System().Press(3);
    System().Release(3);
    System().Press(3);
    System().PumpMessages();
    const std::vector<int> types = Types(m_p);
    ASSERT_GE(types.size(), 2u);
    // Only the last two messages are compared; what the first right click sent before them is left
    // open.
    EXPECT_EQ(std::vector<int>(types.end() - 2, types.end()),
              (std::vector<int>{MouseMessage::kRightDown, MouseMessage::kRightDoubleClick}));
    EXPECT_EQ(m_window.m_controlDrag, 1);
    System().Release(3);
    System().PumpMessages();
    EXPECT_EQ(Types(m_p).back(), MouseMessage::kRightUp);
    EXPECT_EQ(m_window.m_controlDrag, 0);
}

// ---- Focus ----

TEST_F(PointerTest, LosingTheFocusEndsAControlGestureAndPanning)
{
    m_p.m_controlArea = {-10, -10, 40, 40};
    MoveTo(kBodyOfP);
    Press();
    MoveTo({kBodyOfP.x + 3, kBodyOfP.y});
    // Set by hand on top of the running control gesture, so that a single loss of focus has to end
    // both.
    m_window.m_panning = 1;
    m_window.m_forcePaint = 0;
    Owner().SetFocus();
    System().PumpMessages();
    EXPECT_EQ(Types(m_p).back(), MouseMessage::kLeftUpCaptured);
    // The control gets its release at the last place the pointer was seen, 3 pixels right of the
    // press, as no release event supplies a position.
    EXPECT_FLOAT_EQ(m_p.m_deliveries.back().x, static_cast<float>(kBodyOfP.x + 3) / kZoom);
    EXPECT_EQ(m_window.m_controlDrag, 0);
    EXPECT_EQ(m_window.m_panning, 0);
    EXPECT_EQ(m_window.m_buttonDown, 0);
    EXPECT_EQ(m_window.m_forcePaint, 1);
    EXPECT_EQ(Capture(), nullptr);
    const std::size_t heard = m_p.m_deliveries.size();
    Release();
    EXPECT_EQ(m_p.m_deliveries.size(), heard + 1); // the release over the control, nothing captured
}

// ---- Synchronise painter ----

class SyncPainterTest : public PointerTest {
protected:
    SyncPainterTest()
    {
        // The painter is on from the start with M as its source; the clicks in these tests name
        // the modules to be matched with it.
        m_window.m_syncPaint = 1;
        m_window.m_syncSource = ComponentHandle(&m_m);
    }
    const UndoHistory& History() { return m_window.GetUndoHistory(); }

    // Both are added like further copies of M. They join its group only while their contents equal
    // its own, which one test below changes for m_member.
    CInstModule& m_copy = AddModule(20, 15);
    CInstModule& m_member = AddModule(30, 15);
};

TEST_F(SyncPainterTest, AClickOnAnEqualModuleJoinsTheSourcesGroupAndASecondLeavesIt)
{
    ComponentHandle(&m_m).SetSyncId(3);
    ComponentHandle(&m_member).SetSyncId(3);
    Click(Centre(Block(m_copy)));
    EXPECT_EQ(Selection(), Of({&m_copy}));
    // M and m_member share id 3, so m_copy takes the same number to join them. The second click
    // sets its id to 0, which means no group, and leaves m_member's alone.
    EXPECT_EQ(ComponentHandle(&m_copy).GetSyncId(), 3);
    // Recorded once, not repeated in the group's other members; the painter stays on.
    EXPECT_EQ(History().GetExecuted().size(), 1u);
    EXPECT_EQ(m_window.m_syncPaint, 1);

    Click(Centre(Block(m_copy)));
    EXPECT_EQ(ComponentHandle(&m_copy).GetSyncId(), 0);
    EXPECT_EQ(ComponentHandle(&m_member).GetSyncId(), 3);
    EXPECT_EQ(History().GetExecuted().size(), 2u);
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(ComponentHandle(&m_copy).GetSyncId(), 3);
}

TEST_F(SyncPainterTest, ASourceWithoutAnIdGetsOneAndADifferentModuleIsLeftAlone)
{
    // Gives m_member something inside that M lacks, so the two are no longer equal and the painter
    // must pass it over.
    Schematic().PlaceIn(m_member, Schematic().Record(702, {{2}}, {}), 1, 1);
    Click(Centre(Block(m_copy)));
    const std::int16_t id = ComponentHandle(&m_m).GetSyncId();
    EXPECT_GT(id, 0);
    // Giving the source a new id and passing it to the copy are recorded together: the count is
    // still one after the refused second click.
    EXPECT_EQ(ComponentHandle(&m_copy).GetSyncId(), id);

    Click(Centre(Block(m_member)));
    EXPECT_EQ(ComponentHandle(&m_member).GetSyncId(), 0);
    EXPECT_EQ(History().GetExecuted().size(), 1u);
}

TEST_F(SyncPainterTest, CtrlOrAComponentThatIsNoModuleIsNoPaintingClick)
{
    Hold(XK_Control_L);
    Click(Centre(Block(m_copy)));
    LetGo(XK_Control_L);
    // P is no module, so this click is an ordinary one although the painter is still on.
    Click(kBodyOfP);
    EXPECT_EQ(ComponentHandle(&m_copy).GetSyncId(), 0);
    EXPECT_TRUE(History().GetExecuted().empty());
}

// ---- Caption hover ----

TEST_F(PointerTest, TheCaptionUnderThePointerIsOutlined)
{
    ComponentHandle(&m_p).SetEditableCaption("Osc");
    MoveTo(CaptionPoint(m_p));
    EXPECT_EQ(m_window.m_captionHover, 1);
    EXPECT_EQ(m_window.m_captionTarget, ComponentHandle(&m_p));
    // Leaving the box clears the hover flag, which is what takes the outline away.
    MoveTo(kEmpty);
    EXPECT_EQ(m_window.m_captionHover, 0);
    // An empty caption's box counts only with Ctrl held.
    m_window.UpdateCaptionHover(0, CaptionPoint(m_q).x, CaptionPoint(m_q).y);
    EXPECT_EQ(m_window.m_captionHover, 0);
    Hold(XK_Control_L);
    m_window.UpdateCaptionHover(MK_CONTROL, CaptionPoint(m_q).x, CaptionPoint(m_q).y);
    EXPECT_EQ(m_window.m_captionHover, 1);
    EXPECT_EQ(m_window.m_captionTarget, ComponentHandle(&m_q));
    // Not while an action button is hovered, nor in front-panel mode.
    m_window.m_hoverAction = 0;
    m_window.UpdateCaptionHover(MK_CONTROL, CaptionPoint(m_q).x, CaptionPoint(m_q).y);
    EXPECT_EQ(m_window.m_captionHover, 0);
    // -1 means that no action button is hovered. It is put back so that the next check fails or
    // passes by the editing switch alone.
    m_window.m_hoverAction = -1;
    m_window.SetEditingEnabled(false);
    m_window.UpdateCaptionHover(MK_CONTROL, CaptionPoint(m_q).x, CaptionPoint(m_q).y);
    EXPECT_EQ(m_window.m_captionHover, 0);
    LetGo(XK_Control_L);
}

} // namespace
} // namespace korvane::test
