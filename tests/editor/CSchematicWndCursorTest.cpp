// The schematic window's cursor rules in their order, the cursor the window layer is given (headless: its id), and
// the status texts of OnSetCursor.
#include "editor/PanelEditLayer.h"
#include "editor/ToolboxWindow.h"
#include "platform/Resources.h"
#include "platform/window/Cursors.h"
#include "platform/window/WindowSystem.h"
#include "runtime/PluginMode.h"
#include "support/HoverFixture.h"
#include "support/PanelEditWindow.h"

#include <algorithm>
#include <functional>
#include <string>

namespace korvane::test {
namespace {

constexpr std::uint32_t kSpaceKey = 0x20;
// The system cursors a rule may choose.
constexpr int kArrow = 0;
// Both results lie outside the resource ids. A system cursor leaves m_cursorId at 0, so Cursor()
// needs values of its own to tell the arrow from the diagonal one.
constexpr int kSizeDiagonal = -1;

// A probe whose control area asks for the text cursor.
class TextProbe : public EditorProbe {
public:
    using EditorProbe::EditorProbe;
    // Answers 1 at every point, so hovering its control must give 169 where a plain probe's
    // control gives 104.
    int GetEditAreaAt(float, float) override { return 1; }
};

// Each case starts from Reset(), lets its setup raise a few window flags, and then asks Cursor()
// what the rules choose for given mouse flags and a client point. The window's members are set
// directly, so a rule can be tested without playing the gesture that leads to it.
class CursorTest : public HoverFixture {
protected:
    CursorTest()
    {
        // The component cases need the offset (25, 25) from m_p's corner to lie in this area and
        // (30, 35) to lie outside it. Change the area and those points together.
        m_p.m_controlArea = {1, 2, 2, 1.5f};
        m_bendPoint = {150, 250};
    }

    // Every state the rules read, back to how a new window has it.
    void Reset()
    {
        // Flags not listed here, such as m_resizeDrag, m_captionHover and m_hoverAction, keep
        // their value through a Reset(). A test that sets one of them has to put it back itself.
        m_window.m_syncPaint = 0;
        m_window.m_panelDrag = m_window.m_panelEdgeDrag = m_window.m_panelRubberBand = 0;
        m_window.m_panelResize = m_window.m_panelItemMove = 0;
        m_window.m_panelEdge = 0;
        m_window.m_selectionDrag = m_window.m_insertDrag = m_window.m_dragParked = 0;
        m_window.m_linkDrag = 0;
        // This flag rests at 1, unlike the others. A link drag counts as refused when a case
        // clears it.
        m_window.m_linkTargetValid = 1;
        m_window.m_dropTargetBox.Release(false);
        m_window.m_panning = 0;
        m_window.m_linkHover = 0;
        // The link is already named while m_linkHover is 0, so a case makes it hovered by raising
        // that one flag.
        m_window.m_hoveredLink = LinkHandle(m_link);
        m_window.m_bendDrag = 0;
        m_window.m_captionTarget = {};
        m_window.SetEditingEnabled(true);
        // Takes away the bend point that HoverLink(true) adds. Otherwise a later case that expects
        // a straight link would see a bent one.
        LinkHandle(m_link).SetBendPoints({}, kZoom);
        Controller().ClearSelection(false);
    }

    // The id the rules choose, after checking that the window layer was given that cursor.
    int Cursor(std::uint32_t flags, POINT point)
    {
        // UpdateCursor both sets the cursor and leaves the chosen id in m_cursorId, so the two can
        // be compared.
        m_window.UpdateCursor(flags, point.x, point.y);
        const HCURSOR shown = System().GetCurrentCursor();
        if (m_window.m_cursorId != 0) {
            EXPECT_EQ(shown, Cursors::LoadCursor(m_window.m_cursorId));
            return m_window.m_cursorId;
        }
        // Id 0 does not say which system cursor was set, so the handle decides. Anything but these
        // two fails here and is then returned as kArrow.
        EXPECT_TRUE(shown == IDC_ARROW || shown == IDC_SIZENWSE) << shown;
        return shown == IDC_SIZENWSE ? kSizeDiagonal : kArrow;
    }

    // Relies on Reset() having named m_link as the hovered link. With the bend point, the result
    // also depends on how near the pointer is to (150, 250): 160 on it, 172 away from it.
    void HoverLink(bool withBendPoint)
    {
        m_window.m_linkHover = 1;
        if (withBendPoint)
            LinkHandle(m_link).SetBendPoints(std::vector<graphics::PointF>{m_bendPoint}, kZoom);
    }

    // One row of a rule table. The point is worked out when the table is built, before any setup
    // runs, so a setup must not move the component its point refers to.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::uint32_t flags;
        POINT point;
        int id;
    };

    void Check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            Reset();
            // A row may pass nullptr for its setup; calling an empty std::function would throw.
            if (c.setup)
                c.setup();
            EXPECT_EQ(Cursor(c.flags, c.point), c.id) << c.name;
        }
        // Leaves the window in its resting state after the last case too, so code after Check()
        // does not inherit that case's flags.
        Reset();
    }

    // Takes offsets in pixels from the top left corner of the component's block. The sum is cut to
    // whole pixels, so offsets close to an edge can land one pixel off.
    POINT Inside(CInstCustom& component, float dx, float dy)
    {
        const graphics::RectF r = Block(component);
        return {static_cast<int>(r.X + dx), static_cast<int>(r.Y + dy)};
    }

    graphics::PointF m_bendPoint;
    // Clear of the components and 200 pixels to the right of m_bendPoint, so a hovered link with a
    // bend point still gives 172 here and not 160.
    const POINT kEmpty{350, 250};
};

TEST_F(CursorTest, SynchronisePainterPanelGesturesAndDrags)
{
    const POINT overModule = Inside(m_m, 5, 5);
    // The rows pin down precedence as well as ids. Panning beats the painter's own cursor, and an
    // insertion drag, which also has m_selectionDrag set, gives 105 instead of 157. A selection
    // drag counts while the left button is down: with flags 0 the same state gives the arrow. The
    // point (450, 100) lies outside the window's client area.
    Check({
        {"painter over a module", [&] { m_window.m_syncPaint = 1; }, 0, overModule, 177},
        {"painter elsewhere", [&] { m_window.m_syncPaint = 1; }, 0, kEmpty, 178},
        {"painter with Ctrl", [&] { m_window.m_syncPaint = 1; }, MK_CONTROL, overModule, kArrow},
        {"painter panning, button down", [&] { m_window.m_syncPaint = m_window.m_panning = 1; }, MK_LBUTTON, kEmpty,
         155},
        {"painter, right button up", [&] { m_window.m_syncPaint = 1; }, MK_RBUTTON, kEmpty, kArrow},
        {"left edge drag", [&] { m_window.m_panelDrag = m_window.m_panelEdgeDrag = 1; }, MK_LBUTTON, kEmpty, 142},
        {"right edge drag",
         [&] {
             m_window.m_panelDrag = m_window.m_panelEdgeDrag = 1;
             // Reset() leaves m_panelEdge at 0, which the row before uses as the left edge. Edges
             // 0 and 2 share cursor 142, while 3 gives 143.
             m_window.m_panelEdge = 2;
         },
         MK_LBUTTON, kEmpty, 142},
        {"bottom edge drag",
         [&] {
             m_window.m_panelDrag = m_window.m_panelEdgeDrag = 1;
             m_window.m_panelEdge = 3;
         },
         MK_LBUTTON, kEmpty, 143},
        {"panel rubber band", [&] { m_window.m_panelDrag = m_window.m_panelRubberBand = 1; }, MK_LBUTTON, kEmpty,
         kArrow},
        {"panel item resize", [&] { m_window.m_panelDrag = m_window.m_panelResize = 1; }, MK_LBUTTON, kEmpty,
         kSizeDiagonal},
        {"panel item move", [&] { m_window.m_panelDrag = m_window.m_panelItemMove = 1; }, MK_LBUTTON, kEmpty, 171},
        {"panel gesture of no kind goes on to the other rules", [&] { m_window.m_panelDrag = 1; }, 0, kEmpty,
         kArrow},
        {"selection drag, button down", [&] { m_window.m_selectionDrag = 1; }, MK_LBUTTON, kEmpty, 157},
        {"selection drag, button up", [&] { m_window.m_selectionDrag = 1; }, 0, kEmpty, kArrow},
        {"insertion drag", [&] { m_window.m_selectionDrag = m_window.m_insertDrag = 1; }, MK_LBUTTON, kEmpty, 105},
        {"selection dragged out of the window", [&] { m_window.m_selectionDrag = 1; }, MK_LBUTTON, {450, 100},
         167},
        {"link drag over a drop target",
         [&] {
             m_window.m_linkDrag = 1;
             // The box is what makes the difference: the same drag without this call gives 163.
             m_window.m_dropTargetBox.Update(true, {10, 10, 20, 20}, false);
         },
         MK_LBUTTON, kEmpty, 164},
        {"link drag over no target", [&] { m_window.m_linkDrag = 1; }, MK_LBUTTON, kEmpty, 163},
        {"link drag refused",
         [&] {
             m_window.m_linkDrag = 1;
             // A refused target has its own cursor, 165, in place of the 163 that the row before
             // gets at the same point.
             m_window.m_linkTargetValid = 0;
         },
         MK_LBUTTON, kEmpty, 165},
        {"right-button panning", [&] { m_window.m_panning = 1; }, MK_LBUTTON | MK_RBUTTON, kEmpty, 155},
        {"right button held", nullptr, MK_RBUTTON, kEmpty, kArrow},
    });
}

TEST_F(CursorTest, HoveredLinksOnTheCanvas)
{
    // Gives (153, 246), which still counts as on the bend point at (150, 250). The row beside it
    // adds 3 more pixels, and (156, 246) is already a miss, so the two rows bracket the reach of
    // the hit test.
    const POINT onBend{static_cast<int>(m_bendPoint.X) + 3, static_cast<int>(m_bendPoint.Y) - 4};
    Check({
        {"nothing hovered", nullptr, 0, kEmpty, kArrow},
        {"a new bend point", [&] { HoverLink(false); }, 0, kEmpty, 172},
        {"on a bend point", [&] { HoverLink(true); }, 0, onBend, 160},
        {"beside a bend point", [&] { HoverLink(true); }, 0, {onBend.x + 3, onBend.y}, 172},
        {"straightening", [&] { HoverLink(true); }, MK_SHIFT, kEmpty, 174},
        {"Shift on a straight link", [&] { HoverLink(false); }, MK_SHIFT, kEmpty, 172},
        {"deleting", [&] { HoverLink(true); }, MK_CONTROL, onBend, kArrow},
        {"a bend drag",
         [&] {
             HoverLink(true);
             // The pointer is on the bend point, which would give 160 when merely hovered. The
             // running drag takes precedence with 171.
             m_window.m_bendDrag = 1;
         },
         MK_LBUTTON, onBend, 171},
    });
}

TEST_F(CursorTest, ComponentsTheirControlsConnectorsAndCaptions)
{
    const graphics::RectF module = Block(m_m);
    // Two pixels in from the bottom right corner, so the point is inside both the module and its
    // grip.
    const POINT grip{static_cast<int>(module.GetRight()) - 2, static_cast<int>(module.GetBottom()) - 2};
    // The caption must be set before its box is measured, because the point of the caption rows is
    // taken from that box.
    m_p.SetCaption("Probe caption");
    const graphics::RectF caption = ComponentHandle(&m_p).GetCaptionBox(&m_window, kZoom);
    const POINT onCaption{static_cast<int>(caption.X + caption.Width / 2), static_cast<int>(caption.Y + 2)};
    // Shares the type record of m_p, so what sets it apart is its edit area, its place and the
    // control area given next.
    TextProbe& text = Schematic().Emplace<TextProbe>(m_p.GetTypeRecord(), 30, 15);
    text.m_controlArea = {0, 0, 4, 4};
    const POINT body = Inside(m_p, 30, 35);
    // In the caption rows the pointer stays on m_p's caption while m_captionTarget changes. The
    // result follows that target: named m_p gives 169, unnamed m_q gives 158, and Ctrl gives 169
    // even for m_q. Connector 1 of m_p is an output; an input gives 164 when it has a link and
    // otherwise the same 158 as the body. A hovered link beats the body.
    Check({
        {"a module's resize grip", nullptr, 0, grip, kSizeDiagonal},
        {"a caption with the hovered caption named",
         [&] { m_window.m_captionTarget = ComponentHandle(&m_p); }, 0, onCaption, 169},
        {"a caption while the hovered caption has no name", [&] { m_window.m_captionTarget = ComponentHandle(&m_q); },
         0, onCaption, 158},
        {"a caption with Ctrl held", [&] { m_window.m_captionTarget = ComponentHandle(&m_q); }, MK_CONTROL,
         onCaption, 169},
        {"a control", nullptr, 0, Inside(m_p, 25, 25), 104},
        {"a control that edits text", nullptr, 0, Inside(text, 15, 15), 169},
        {"an output", nullptr, 0, ConnectorPoint(m_p, 1), 164},
        {"an input with a link", nullptr, 0, ConnectorPoint(m_q, 0), 164},
        {"an input without links", nullptr, 0, ConnectorPoint(m_p, 0), 158},
        {"the body, button up", nullptr, 0, body, 158},
        {"the body, button down", nullptr, MK_LBUTTON, body, 157},
        {"the body with a link hovered", [&] { HoverLink(false); }, 0, body, 172},
        {"editing off", [&] { m_window.SetEditingEnabled(false); }, 0, ConnectorPoint(m_p, 1), kArrow},
    });
}

TEST_F(CursorTest, ThePropertiesButtonOfAModule)
{
    const ComponentHandle module(&m_m);
    module.ToggleFrontPanelRecord();
    module.TogglePropertiesRecord();
    // Without a properties page there is no button to point at, so the test stops here if the two
    // toggles did not produce one.
    ASSERT_TRUE(module.HasPropertiesGui());
    const graphics::RectF r = Block(m_m);
    // The button is found from the bottom right corner in units of the zoom, 2 to the left and 1.5
    // up, so the point follows a change of kZoom.
    const POINT button{static_cast<int>(r.GetRight() - 2 * kZoom), static_cast<int>(r.GetBottom() - 1.5f * kZoom)};
    EXPECT_EQ(Cursor(0, button), 175);
}

TEST_F(CursorTest, SpaceReadiesPanningAndThePressGrabs)
{
    System().KeyDown(kSpaceKey, " ");
    // The key press waits in the queue until the messages are pumped; the cursor rules are asked
    // after that.
    System().PumpMessages();
    EXPECT_EQ(Cursor(0, kEmpty), 156);
    EXPECT_EQ(Cursor(MK_LBUTTON, kEmpty), 155);
    // Over a component too, and before every other rule but the painter's and the gestures'.
    EXPECT_EQ(Cursor(0, ConnectorPoint(m_p, 1)), 156);
    m_window.m_linkDrag = 1;
    // A link drag keeps its cursor with no button in the flags, unlike a selection drag, and it
    // comes before Space.
    EXPECT_EQ(Cursor(0, kEmpty), 163);
    m_window.m_linkDrag = 0;
    // Without editing Space does nothing.
    m_window.SetEditingEnabled(false);
    EXPECT_EQ(Cursor(0, kEmpty), kArrow);
    // Space is released while editing is still off. Were it still down when editing returns, the
    // last check would find the panning cursor 156 and not the arrow.
    System().KeyUp(kSpaceKey);
    System().PumpMessages();
    m_window.SetEditingEnabled(true);
    EXPECT_EQ(Cursor(0, kEmpty), kArrow);
}

TEST_F(CursorTest, DraggingAModuleOntoTheToolbox)
{
    ToolboxWindow toolbox;
    // Screen x 800 less the client origin at 100 gives client x 700, so 750 is over the toolbox
    // and 550 lies in the gap between it and the window.
    toolbox.Create(nullptr, {800, 100, 900, 400}, WS_POPUP | WS_VISIBLE);
    System().PumpMessages();
    // The toolbox lies at client x 700 of the window (whose client origin is the owner's, at screen x 100).
    const POINT overToolbox{750, 100};
    ASSERT_TRUE(m_window.IsOverToolbox(overToolbox));
    EXPECT_FALSE(m_window.IsOverToolbox({550, 100}));
    m_window.m_selectionDrag = 1;
    Select({&m_p});
    // m_p is not a module, so the toolbox cannot take the selection and the cursor is the one for
    // leaving the window. Adding m_m to the selection turns it into 105.
    EXPECT_EQ(Cursor(MK_LBUTTON, overToolbox), 167);
    Select({&m_p, &m_m});
    EXPECT_EQ(Cursor(MK_LBUTTON, overToolbox), 105);
    EXPECT_EQ(Cursor(MK_LBUTTON, {550, 100}), 167);
    m_window.m_insertDrag = 1;
    // An insertion drag is refused over the toolbox even though the selection still holds a
    // module.
    EXPECT_EQ(Cursor(MK_LBUTTON, overToolbox), 167);
    toolbox.DestroyWindow();
}

TEST_F(CursorTest, InAPluginHostOnlyModulesHaveCursors)
{
    // PluginMode is global and outlives the fixture, so it must be cleared again at the end. The
    // checks between are EXPECTs, which let a failing test still reach that line.
    PluginMode = true;
    EXPECT_EQ(Cursor(0, ConnectorPoint(m_p, 1)), kArrow);
    const graphics::RectF module = Block(m_m);
    EXPECT_EQ(Cursor(0, {static_cast<int>(module.GetRight()) - 2, static_cast<int>(module.GetBottom()) - 2}),
              kSizeDiagonal);
    PluginMode = false;
}

TEST_F(CursorTest, TheCursorChosenLastIsSetAgainBeforeEveryMove)
{
    // MoveMouse takes screen coordinates, while UpdateCursor takes client ones.
    const POINT screen = m_window.ClientToScreen(ConnectorPoint(m_p, 1));
    m_window.UpdateCursor(0, ConnectorPoint(m_p, 1).x, ConnectorPoint(m_p, 1).y);
    // The move must bring back 164 from the id that UpdateCursor has just stored.
    System().MoveMouse(screen);
    System().PumpMessages();
    EXPECT_EQ(System().GetCurrentCursor(), Cursors::LoadCursor(164));
    // A system cursor is kept as 0: the arrow, or the diagonal one while a resize drag runs. (Away from the
    // connector, whose outline holds the mouse capture while it shows.)
    const POINT empty = m_window.ClientToScreen(kEmpty);
    System().MoveMouse(empty);
    System().PumpMessages();
    m_window.UpdateCursor(0, kEmpty.x, kEmpty.y);
    EXPECT_EQ(m_window.m_cursorId, 0);
    m_window.m_resizeDrag = 1;
    // One pixel further on, so the position really changes. m_cursorId is still 0, which leaves
    // m_resizeDrag to choose between the two system cursors.
    System().MoveMouse({empty.x + 1, empty.y});
    System().PumpMessages();
    EXPECT_EQ(System().GetCurrentCursor(), IDC_SIZENWSE);
    m_window.m_resizeDrag = 0;
    System().MoveMouse({empty.x + 2, empty.y});
    System().PumpMessages();
    EXPECT_EQ(System().GetCurrentCursor(), IDC_ARROW);
}

// ---- Status texts ----

class StatusTextTest : public CursorTest {
protected:
    // The status text that a WM_SETCURSOR over the window shows.
    std::string Status()
    {
        // A known text beforehand shows whether the message wrote to the status bar at all.
        m_statusBar.SetWindowText("unchanged");
        // wParam names the window under the pointer, here as a pointer to the window object. The
        // low word of lParam is the hit-test code, 1 for the client area, and the high word is the
        // mouse message.
        m_window.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(&m_window), 1 | (WM_MOUSEMOVE << 16));
        return m_statusBar.GetWindowText();
    }
};

TEST_F(StatusTextTest, TheSelectionAndWhatIsHovered)
{
    ComponentHandle panelModule(&AddModule(30, 20));
    panelModule.ToggleFrontPanelRecord();
    // Giving the module a front panel may already show it, and a toggle would then hide it again.
    if (!panelModule.IsPanelShown())
        panelModule.ToggleFrontPanel();
    ASSERT_TRUE(panelModule.IsPanelShown());
    Controller().SetZoomAndOrigin(0, 0, 8);
    panelModule.SetSize(40, 20);
    // The rectangle is in pixels at zoom 8: 25 * 8 by 10 * 8 is the 200 x 80 that the expected
    // status text names.
    panelModule.SetPanelRect(8, 8, 25 * 8, 10 * 8, 8);
    TestComponent& third = AddComponent({}, {}, 40, 40);
    // Hides the Case of CursorTest, because these rows expect a text and need neither a point nor
    // mouse flags.
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* text;
    };
    const Case cases[] = {
        {"nothing selected", nullptr, "Ready"},
        {"one component", [&] { Select({&m_p}); }, "1 Component Selected"},
        {"one module", [&] { Select({&m_m}); }, "1 Module Selected"},
        {"one module showing its panel", [&] { Select({panelModule.GetComponent()}); },
         "1 Module Selected, front panel: 200 x 80 pixels"},
        {"three components", [&] { Select({&m_p, &m_q, &third}); }, "3 Components Selected"},
        {"a hovered link",
         [&] {
             // With m_p selected the text would be "1 Component Selected", so this row also shows
             // that a hovered link goes before the selection.
             Select({&m_p});
             m_window.m_linkHover = 1;
         },
         "Click and drag to bend the link; CTRL + click to delete; SHIFT + click to straighten"},
        {"a hovered caption", [&] { m_window.m_captionHover = 1; },
         "Click to set or change the name for the component. You can then tab between name fields"},
        {"a hovered link before a hovered caption",
         [&] {
             m_window.m_captionHover = 1;
             m_window.m_linkHover = 1;
         },
         "Click and drag to bend the link; CTRL + click to delete; SHIFT + click to straighten"},
        {"the painter", [&] { m_window.m_syncPaint = 1; }, "Synchronise Painter On: press Escape to exit"},
    };
    for (const Case& c : cases) {
        Reset();
        // Reset() does not clear this flag, and the caption text would otherwise carry over into
        // the painter row and beyond.
        m_window.m_captionHover = 0;
        if (c.setup)
            c.setup();
        EXPECT_EQ(Status(), c.text) << c.name;
    }
}

TEST_F(StatusTextTest, AHoveredActionButtonShowsItsCommandsPrompt)
{
    // Two components: Delete, Set Name, Link Selected, Make Module, ... by index.
    Select({&m_p, &m_q});
    const int count = Controller().GetAvailableActionCount();
    // Index 2 is used directly after the loop, so at least three actions must be on offer.
    ASSERT_GE(count, 3);
    struct Prompt {
        int code;
        const char* prompt;
    };
    // Keyed by action code, which differs from the position: Link Selected is at index 2 but has
    // code 4, and Make Module follows it with code 3.
    const Prompt prompts[] = {{0, "Delete the selected components"},
                              {1, "Give the selected component a name"},
                              {4, "Link the selected components from left to right"},
                              {3, "Put the selected components into a new module"}};
    for (int index = 0; index < count; ++index) {
        m_window.m_hoverAction = index;
        const int code = Controller().ActionAt(index);
        const auto prompt = std::find_if(std::begin(prompts), std::end(prompts),
                                         [code](const Prompt& p) { return p.code == code; });
        // Actions whose code is not in the table are passed over without a check.
        if (prompt != std::end(prompts)) {
            EXPECT_EQ(Status(), prompt->prompt) << index;
        }
    }
    // A hovered button beats the hovered link.
    m_window.m_hoverAction = 2;
    m_window.m_linkHover = 1;
    EXPECT_EQ(Status(), "Link the selected components from left to right");
    // -1 means that no button is hovered. 0 would not do, as it is the index of the first action.
    m_window.m_hoverAction = -1;
}

TEST_F(StatusTextTest, PromptsComeFromTheStringTable)
{
    // The part before the line break is the status prompt; "Delete" after it must not be shown.
    // Static storage keeps the bytes valid for as long as they are registered.
    static constexpr char kPrompt[] = "Remove them\nDelete";
    // The size leaves out the terminating zero, so the resource holds just the 18 characters of
    // the text.
    RegisterResource("STRING", 32781, {reinterpret_cast<const std::uint8_t*>(kPrompt), sizeof kPrompt - 1});
    static constexpr char kIdle[] = "Idle";
    RegisterResource("STRING", 57345, {reinterpret_cast<const std::uint8_t*>(kIdle), sizeof kIdle - 1});
    m_window.ShowCommandPrompt(32781);
    EXPECT_EQ(m_statusBar.GetWindowText(), "Remove them");
    // An unknown command and command 0 show the idle text.
    m_window.ShowCommandPrompt(1);
    EXPECT_EQ(m_statusBar.GetWindowText(), "Idle");
    // Replaces the idle text left by the unknown command; otherwise the check for command 0 would
    // pass even if it did nothing.
    m_window.ShowCommandPrompt(32781);
    m_window.ShowCommandPrompt(0);
    EXPECT_EQ(m_statusBar.GetWindowText(), "Idle");
    // With the registered strings gone, command 32781 falls back to its built-in prompt, which the
    // next check expects.
    UnregisterResource("STRING", 32781);
    UnregisterResource("STRING", 57345);
    m_window.ShowCommandPrompt(32781);
    EXPECT_EQ(m_statusBar.GetWindowText(), "Delete the selected components");
    // The painter's text replaces every other.
    m_window.m_syncPaint = 1;
    m_window.SetStatusText("anything");
    EXPECT_EQ(m_statusBar.GetWindowText(), "Synchronise Painter On: press Escape to exit");
    // The painter must be off for the next step, or its own text would hide whether "lost" had
    // reached the bar.
    m_window.m_syncPaint = 0;
    // Without a status bar nothing is shown.
    m_window.SetStatusBar(nullptr);
    m_window.SetStatusText("lost");
    EXPECT_EQ(m_statusBar.GetWindowText(), "Synchronise Painter On: press Escape to exit");
}

TEST_F(StatusTextTest, OtherWindowsGetTheDefaultCursor)
{
    m_window.m_syncPaint = 1;
    m_statusBar.SetWindowText("unchanged");
    // Names the status bar as the window under the pointer. With the painter on, handling the
    // message as the window's own would have replaced "unchanged" by the painter's text.
    m_window.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(&m_statusBar), 1 | (WM_MOUSEMOVE << 16));
    EXPECT_EQ(m_statusBar.GetWindowText(), "unchanged");
}

// ---- Front-panel editing in place ----

// A module whose panel (1, 1, 20, 12) is edited in place at zoom 8, with two items on it, in a window on its engine.
class PanelCursorTest : public PanelEditWindowTest {
protected:
    // The cursor over a panel-local pixel point.
    int Cursor(float x, float y)
    {
        // The rig turns panel-local pixels into the window's client coordinates, which
        // UpdateCursor expects.
        const POINT p = m_rig.Window(static_cast<int>(x), static_cast<int>(y));
        m_window.UpdateCursor(0, p.x, p.y);
        if (m_window.m_cursorId != 0)
            return m_window.m_cursorId;
        return System().GetCurrentCursor() == IDC_SIZENWSE ? kSizeDiagonal : kArrow;
    }

    // Items are placed in panel units. At zoom 8 this one covers x 16 to 48 and y 16 to 40, so
    // (30, 25) is on it; the next covers x 80 to 96 and y 48 to 64, so (84, 52) is on that one.
    CInstCustom& m_item = m_rig.AddItem({2, 2, 4, 3});
    CInstCustom& m_other = m_rig.AddItem({10, 6, 2, 2});
};

TEST_F(PanelCursorTest, EdgesItemsAndThePanelOfAModuleEditedInPlace)
{
    ASSERT_TRUE(m_window.IsPanelEditTarget(m_module));
    struct Case {
        const char* name;
        float x;
        float y;
        int id;
    };
    // The panel of 20 by 12 units is 160 by 96 pixels at zoom 8, which gives the right edge at x
    // 160 and the bottom edge at y 96.
    for (const Case& c : {Case{"left edge", 0, 40, 142}, Case{"right edge", 160, 40, 142},
                          Case{"top edge", 80, 0, 143}, Case{"bottom edge", 80, 96, 143},
                          Case{"an item", 30, 25, 160}, Case{"another item", 84, 52, 160},
                          Case{"the panel between its items", 120, 80, kArrow}})
        EXPECT_EQ(Cursor(c.x, c.y), c.id) << c.name;

    // The label and the grip of the selection belong to the module whose panel the window edits.
    m_item.SetCaption("Knob");
    PanelEditLayer& editor = m_window.GetPanelEditor();
    // The editor is given its module before the selection, since the label and grip belong to an
    // item on that module's panel.
    editor.SetModule(m_module);
    editor.SelectItems({&m_item}, false);
    const graphics::RectF label = editor.GetLabelRect(s);
    const graphics::RectF grip = editor.GetGripRect(s);
    // An empty label would make the point taken from it meaningless, so the test stops here in
    // that case.
    ASSERT_FALSE(label.IsEmptyArea());
    EXPECT_EQ(Cursor(label.X + 2, label.Y + 2), 173);
    EXPECT_EQ(Cursor(grip.X + grip.Width / 2, grip.Y + grip.Height / 2), kSizeDiagonal);
    // An empty handle detaches the editor. The rectangles measured before are kept as test points,
    // to show that the same places no longer count as label and grip.
    editor.SetModule({});
    EXPECT_NE(Cursor(label.X + 2, label.Y + 2), 173);
    // The grip's centre is the item's bottom-right corner, just outside the item.
    EXPECT_EQ(Cursor(grip.X + grip.Width / 2, grip.Y + grip.Height / 2), kArrow);

    // A module that is not selected, or whose panel editing is off, is not edited in place.
    Controller().ClearSelection(false);
    EXPECT_FALSE(m_window.IsPanelEditTarget(m_module));
    EXPECT_NE(Cursor(0, 40), 142);
    EXPECT_NE(Cursor(30, 25), 160);
    // Selecting the module again leaves the panel editing switch as the one thing that differs
    // from the state at the start.
    Controller().SetSelected(m_module, true);
    m_module.TogglePanelEdit();
    EXPECT_FALSE(m_window.IsPanelEditTarget(m_module));
    EXPECT_NE(Cursor(30, 25), 160);
}

} // namespace
} // namespace korvane::test
