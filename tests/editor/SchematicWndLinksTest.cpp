// The schematic window's link editing, checked on the saved schematic stream: link drags from outputs and from
// linked inputs with their drop evaluation (create, detach, reorder, move, refusal), bend drags, the link commands,
// the link menu's enabled items and the link hover.
#include "editor/CKVToolTipCtrl.h"
#include "model/links/CLink.h"
#include "model/persistence/SchematicStream.h"
#include "platform/window/CMenu.h"
#include "platform/window/WindowSystem.h"
#include "support/ArchiveBytes.h"
#include "support/HoverFixture.h"

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace korvane::test {
namespace {

// Connector kinds given to the probes. The pair matters for the drop rule: a kPoly output onto a
// kFloat input is refused unless Shift and Ctrl are held, while kFloat onto kFloat is accepted.
constexpr int kFloat = 2;
constexpr int kPoly = 5;
// Values expected in m_cursorId after a drag step, one for a target that takes the link and one
// for a target that refuses it.
constexpr int kCursorLink = 164;
constexpr int kCursorLinkRefused = 165;

// A link record of the stream: bend points (grid units), start component and output, end component and input,
// the link's places in the output's and the input's lists.
Bytes LinkRecord(std::vector<std::pair<int, int>> points, int from, int output, int to, int input, int startPos,
                 int endPos)
{
    // The count and each coordinate take one byte, so the arguments must fit 0 to 255. A record is
    // 9 bytes plus 2 for each bend point: one point (15, 12) from component 0 to component 3, with
    // zeros elsewhere, gives 1, 15, 12, 0, 0, 0, 3, 0, 0, 0, 0.
    Bytes bytes{static_cast<std::uint8_t>(points.size())};
    for (const auto& [x, y] : points) {
        bytes.push_back(static_cast<std::uint8_t>(x));
        bytes.push_back(static_cast<std::uint8_t>(y));
    }
    return Concat({bytes, Le16(static_cast<std::uint16_t>(from)), {static_cast<std::uint8_t>(output)},
                   Le16(static_cast<std::uint16_t>(to)),
                   {static_cast<std::uint8_t>(input), static_cast<std::uint8_t>(startPos),
                    static_cast<std::uint8_t>(endPos)}});
}

// The bytes with the one place that holds the old piece holding the new one instead.
Bytes Replaced(const Bytes& bytes, const Bytes& old, const Bytes& replacement)
{
    // The old piece must occur exactly once, otherwise the test could expect a change in the wrong
    // record.
    const auto at = std::search(bytes.begin(), bytes.end(), old.begin(), old.end());
    EXPECT_NE(at, bytes.end()) << "piece not found";
    // EXPECT_NE does not stop the function, so this return keeps the code below from stepping past
    // the end. The caller then compares against the unchanged bytes.
    if (at == bytes.end())
        return bytes;
    // The second search starts one byte after the first match, so an overlapping second occurrence
    // is found too.
    EXPECT_EQ(std::search(at + 1, bytes.end(), old.begin(), old.end()), bytes.end()) << "piece found twice";
    // The result is spliced from three parts because the pieces may differ in length: a record
    // that gains a bend point grows by two bytes.
    Bytes result(bytes.begin(), at);
    result.insert(result.end(), replacement.begin(), replacement.end());
    result.insert(result.end(), at + static_cast<std::ptrdiff_t>(old.size()), bytes.end());
    return result;
}

// Besides the hover fixture's P (index 0) feeding Q (1) and the module M (2): a Float input S (3) right of Q, a
// Float output R (4) and a Poly output V (5) below it.
class LinksTest : public HoverFixture {
protected:
    LinksTest() { m_window.SetFocus(); }
    // Releases both keys even when a fatal assertion ended the test while they were held.
    ~LinksTest() override { HoldShiftAndCtrl(false); }

    // Writes the whole schematic to bytes. Equal bytes before and after a gesture are how these
    // tests show that nothing stored has changed, including the links' places in their lists.
    Bytes Save()
    {
        return StoredBytes([&](CArchive& ar) { SaveSchematicStream(Schematic().Synth(), Schematic().Root(), ar); });
    }
    UndoHistory& History() { return m_window.GetUndoHistory(); }
    // The number of executed actions in the history. Tests check it together with Save(), since an
    // action that changes nothing would show only here and an unrecorded change only in the bytes.
    std::size_t Recorded() { return History().GetExecuted().size(); }
    CKVToolTipCtrl& Tip() { return m_window.m_toolTip.GetToolTip(); }

    // A connector's centre in client pixels, where a drag from it starts.
    static POINT Centre(CInstCustom& component, int index)
    {
        return ToPoint(ComponentHandle(&component).GetConnectorCentre(index, kZoom));
    }
    // Index of the first output among a component's connectors: outputs are numbered after the
    // inputs. S has one input, so its outputs would begin at 1; R has none, so its output is
    // connector 0.
    static int Out(CInstCustom& component) { return component.GetInputCount(); }

    // What the pointer handlers do for a link drag: the press (the drag starting at start), moves through the
    // points, the release.
    void Press(POINT start, POINT press)
    {
        // Both points are set before the drag starts. Later steps find the drag's source from
        // m_downPoint, so a wrong press point would end the drag at the next step.
        m_window.m_downPoint = m_window.m_lastPoint = press;
        m_window.StartLinkDrag(start.x, start.y, press.x, press.y);
    }
    void MoveTo(POINT point)
    {
        // The previous point is saved before it is overwritten. LinkDragStep may replace
        // m_lastPoint with the centre of a target connector, so a following move starts from the
        // snapped point, not from the raw one.
        m_window.m_prevPoint = m_window.m_lastPoint;
        m_window.m_lastPoint = point;
        m_window.LinkDragStep(m_window.m_prevPoint.x, m_window.m_prevPoint.y, point.x, point.y);
    }
    void Drag(POINT start, POINT press, POINT drop)
    {
        // One move straight to the drop point is enough, as the target is evaluated in that step
        // and FinishLinkDrag acts on it.
        Press(start, press);
        MoveTo(drop);
        m_window.FinishLinkDrag();
    }
    // From an output.
    void DragFromOutput(CInstCustom& component, POINT drop)
    {
        Drag(Centre(component, Out(component)), ConnectorPoint(component, Out(component)), drop);
    }
    // From a linked input: the drag starts at the output that feeds its last link.
    void DragFromInput(CInstCustom& component, POINT drop)
    {
        // Input 0 must already have a link. With P linked first and R second, the line starts at
        // R's output while the press point stays on the input itself.
        const ComponentHandle h(&component);
        const graphics::RectF source = h.GetLastSourceRect(0, kZoom);
        Drag(ToPoint({source.X + source.Width / 2, source.Y + source.Height / 2}), ConnectorPoint(component, 0),
             drop);
    }
    void HoldShiftAndCtrl(bool hold)
    {
        for (std::uint32_t key : {XK_Shift_L, XK_Control_L}) {
            if (hold)
                System().KeyDown(key);
            else
                System().KeyUp(key);
        }
        // The key messages have to be handled before the next drag call, which depends on the
        // keys' state.
        System().PumpMessages();
    }
    void ExpectDragEnded()
    {
        // Every way a drag ends has to reset these three: the drag flag, the target outline and
        // the mouse capture.
        EXPECT_EQ(m_window.m_linkDrag, 0);
        EXPECT_FALSE(m_window.m_dropTargetBox.IsShown());
        EXPECT_EQ(System().GetCapture(), nullptr);
    }
    // The point of the link's straight line at t of its length, in client pixels.
    static POINT OnLink(CLink* link, float t)
    {
        // Takes the straight line between the two ends and ignores bend points, so on a bent link
        // the result may lie off the drawn line. t runs from 0 at the output to 1 at the input.
        const LinkHandle h(link);
        const graphics::PointF a = h.GetStartPoint(kZoom), b = h.GetEndPoint(kZoom);
        return ToPoint({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)});
    }

    // A probe with one output whose cell reaches into its block, as P's does.
    EditorProbe& AddSource(int kind, int x, int y)
    {
        return Schematic().Emplace<EditorProbe>(Schematic().Record(702, {}, {{kind, 5, 1}}), x, y);
    }

    // Members are built in this order, which gives the components the indices 3, 4 and 5 used in
    // the expected link records. Reordering the declarations would break those bytes.
    EditorProbe& m_s = AddProbe({kFloat}, {}, 35, 5);
    EditorProbe& m_r = AddSource(kFloat, 35, 15);
    EditorProbe& m_v = AddSource(kPoly, 35, 25);
    // Lies over no component and no link, so it serves as an empty drop target, as a press point
    // without a source and as a place to end a hover.
    const POINT kEmpty{150, 280};
};

// ---- Link drags ----

TEST_F(LinksTest, OutputOntoEmptySpaceRecordsNothing)
{
    const Bytes before = Save();
    DragFromOutput(m_r, kEmpty);
    ExpectDragEnded();
    EXPECT_EQ(Recorded(), 0u);
    EXPECT_EQ(Save(), before);
}

TEST_F(LinksTest, OutputOntoInputCreatesTheLinkAndUndoRemovesIt)
{
    const Bytes before = Save();
    DragFromOutput(m_r, ConnectorPoint(m_s, 0));
    ExpectDragEnded();
    ASSERT_EQ(Recorded(), 1u);
    const Bytes linked = Save();
    // The one link record more: R's output 0 into S's input 0, the first in both lists.
    const Bytes record = LinkRecord({}, 4, 0, 3, 0, 0, 0);
    EXPECT_NE(std::search(linked.begin(), linked.end(), record.begin(), record.end()), linked.end());
    EXPECT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Save(), before);
    EXPECT_TRUE(m_window.RedoEditAction());
    // Redo has to restore the link at the same places in both lists, not merely link the same
    // connectors.
    EXPECT_EQ(Save(), linked);
    // The same bytes as the link made directly.
    EXPECT_TRUE(m_window.UndoEditAction());
    // The drag's link was undone just before, so this one is made from the same starting state and
    // the two streams can be compared byte for byte.
    Schematic().Link(m_r, 0, m_s, 0);
    EXPECT_EQ(Save(), linked);
}

TEST_F(LinksTest, LinkedInputOntoEmptySpaceDetachesItsLastLinkAndUndoPutsItBackLast)
{
    // Saved before the second link exists, so the detach has to lead back to exactly these bytes,
    // with P's link untouched.
    const Bytes withoutSecond = Save();
    CLink* second = Schematic().Link(m_r, 0, m_q, 0);
    const Bytes withSecond = Save();
    DragFromInput(m_q, kEmpty);
    ExpectDragEnded();
    ASSERT_EQ(Recorded(), 1u);
    EXPECT_EQ(Save(), withoutSecond);
    EXPECT_EQ(m_q.m_inputs[0]->GetLinkCount(), 1);
    EXPECT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Save(), withSecond);
    // Undo brings back the same CLink object, in last place, rather than an equal copy.
    EXPECT_EQ(ComponentHandle(&m_q).GetLastLink(0).GetLink(), second);
}

TEST_F(LinksTest, TwoLinksDroppedBackOnTheirInputSwapPlaces)
{
    Schematic().Link(m_r, 0, m_q, 0);
    const Bytes before = Save();
    // Both records are searched for as one piece, which requires them to be neighbours in the
    // stream. Only the last byte of each differs afterwards: the places in Q's input list go from
    // 0 and 1 to 1 and 0, while the records keep their order.
    const Bytes bothBefore = Concat({LinkRecord({}, 0, 0, 1, 0, 0, 0), LinkRecord({}, 4, 0, 1, 0, 0, 1)});
    const Bytes bothAfter = Concat({LinkRecord({}, 0, 0, 1, 0, 0, 1), LinkRecord({}, 4, 0, 1, 0, 0, 0)});
    DragFromInput(m_q, ConnectorPoint(m_q, 0));
    ExpectDragEnded();
    ASSERT_EQ(Recorded(), 1u);
    EXPECT_EQ(Save(), Replaced(before, bothBefore, bothAfter));
    EXPECT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Save(), before);
}

TEST_F(LinksTest, ASingleLinkDroppedBackOnItsInputRecordsNothing)
{
    // With one link there is no other place for it to take, so the drop must not leave an empty
    // step in the history.
    const Bytes before = Save();
    DragFromInput(m_q, ConnectorPoint(m_q, 0));
    EXPECT_EQ(Recorded(), 0u);
    EXPECT_EQ(Save(), before);
}

TEST_F(LinksTest, InputOntoAnotherInputMovesTheLastLinkWithItsBendPoints)
{
    // The bend point is there to show that the move keeps the link's shape: in the record only the
    // end component changes, from 1 (Q) to 3 (S).
    m_link->EnsurePoints().Append(15, 12);
    const Bytes before = Save();
    DragFromInput(m_q, ConnectorPoint(m_s, 0));
    ExpectDragEnded();
    ASSERT_EQ(Recorded(), 1u);
    EXPECT_EQ(Save(), Replaced(before, LinkRecord({{15, 12}}, 0, 0, 1, 0, 0, 0), LinkRecord({{15, 12}}, 0, 0, 3, 0, 0, 0)));
    EXPECT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Save(), before);
}

TEST_F(LinksTest, ADropOnAnOutputIsRefusedAndChangesNothing)
{
    const Bytes before = Save();
    for (CInstCustom* from : {static_cast<CInstCustom*>(&m_q), static_cast<CInstCustom*>(&m_r)}) {
        SCOPED_TRACE(from == &m_q ? "from an input" : "from an output");
        // Q's only link comes from P, so that drag starts at P's output. The press and the move
        // are made separately here so that the refusal can be checked before the release.
        if (from == &m_q)
            Press(Centre(m_p, Out(m_p)), ConnectorPoint(m_q, 0));
        else
            Press(Centre(m_r, Out(m_r)), ConnectorPoint(m_r, Out(m_r)));
        MoveTo(ConnectorPoint(m_v, Out(m_v)));
        EXPECT_EQ(m_window.m_linkTargetValid, 0);
        EXPECT_EQ(m_window.m_cursorId, kCursorLinkRefused);
        EXPECT_FALSE(m_window.m_dropTargetBox.IsShown());
        m_window.FinishLinkDrag();
        ExpectDragEnded();
    }
    // Checked once after both drags, so neither of them may have recorded anything.
    EXPECT_EQ(Recorded(), 0u);
    EXPECT_EQ(Save(), before);
}

TEST_F(LinksTest, APolyOutputOntoAFloatInputIsRefusedUnlessShiftAndCtrlAreHeld)
{
    const Bytes before = Save();
    Press(Centre(m_v, Out(m_v)), ConnectorPoint(m_v, Out(m_v)));
    MoveTo(ConnectorPoint(m_s, 0));
    EXPECT_EQ(m_window.m_linkTargetValid, 0);
    EXPECT_EQ(m_window.m_cursorId, kCursorLinkRefused);
    EXPECT_FALSE(m_window.m_dropTargetBox.IsShown());
    m_window.FinishLinkDrag();
    EXPECT_EQ(Recorded(), 0u);
    EXPECT_EQ(Save(), before);

    // The keys go down before the press and come up only after the finish, so the step and the
    // drop are both evaluated with them held.
    HoldShiftAndCtrl(true);
    Press(Centre(m_v, Out(m_v)), ConnectorPoint(m_v, Out(m_v)));
    MoveTo(ConnectorPoint(m_s, 0));
    EXPECT_EQ(m_window.m_linkTargetValid, 1);
    EXPECT_EQ(m_window.m_cursorId, kCursorLink);
    m_window.FinishLinkDrag();
    HoldShiftAndCtrl(false);
    ASSERT_EQ(Recorded(), 1u);
    ASSERT_EQ(m_s.m_inputs[0]->GetLinkCount(), 1);
    // The override makes a real link from V's output, although the kinds differ.
    EXPECT_EQ(m_s.m_inputs[0]->GetLink(0)->m_pStart, m_v.m_outputs[0].get());
}

TEST_F(LinksTest, TheStepOutlinesTheTargetSnapsToItsCentreAndKeepsTheCapture)
{
    Press(Centre(m_r, Out(m_r)), ConnectorPoint(m_r, Out(m_r)));
    EXPECT_EQ(m_window.m_linkDrag, 1);
    EXPECT_EQ(m_window.m_linkStart, Centre(m_r, Out(m_r)));
    EXPECT_EQ(System().GetCapture(), &m_window);

    const POINT target = ConnectorPoint(m_s, 0);
    // One pixel off in each direction, so that the snap to the connector's centre has something to
    // correct.
    MoveTo({target.x + 1, target.y + 1});
    const graphics::RectF square = ComponentHandle(&m_s).GetConnectorRect(0, kZoom);
    // The outline is the connector's square grown by one grid unit on each side: at zoom 10 it
    // starts 10 pixels further left and up and is 20 pixels wider and higher.
    EXPECT_EQ(m_window.m_dropTargetBox.GetBox(), (graphics::RectF{square.X - kZoom, square.Y - kZoom,
                                                                   square.Width + 2 * kZoom, square.Height + 2 * kZoom}));
    EXPECT_TRUE(m_window.m_dropTargetBox.IsShown());
    // MoveTo stored the raw point, so this value can only come from the step, which moved it to
    // the centre.
    EXPECT_EQ(m_window.m_lastPoint, Centre(m_s, 0));
    EXPECT_EQ(m_window.m_cursorId, kCursorLink);

    // Off the target the outline goes and the drag still holds the mouse.
    MoveTo(kEmpty);
    EXPECT_FALSE(m_window.m_dropTargetBox.IsShown());
    EXPECT_EQ(m_window.m_lastPoint, kEmpty);
    EXPECT_EQ(System().GetCapture(), &m_window);
    m_window.FinishLinkDrag();
    ExpectDragEnded();
}

TEST_F(LinksTest, ADragWhoseSourceIsGoneEndsAtTheNextStep)
{
    const Bytes before = Save();
    Press(Centre(m_r, Out(m_r)), ConnectorPoint(m_r, Out(m_r)));
    // The press point no longer holds a component.
    m_window.m_downPoint = kEmpty;
    // S's input would accept this link, so it is the lost source that ends the drag. The step
    // itself cleans up; FinishLinkDrag is not called.
    MoveTo(ConnectorPoint(m_s, 0));
    ExpectDragEnded();
    EXPECT_EQ(Recorded(), 0u);
    EXPECT_EQ(Save(), before);
}

// ---- Bend drags ----

TEST_F(LinksTest, PressingOnABendPointDragsIt)
{
    m_link->EnsurePoints().Append(15, 10);
    const Bytes before = Save();
    Select({&m_p});
    // A bend drag works on m_hoveredLink, which the mouse hover normally fills in. The tests set
    // it directly.
    m_window.m_hoveredLink = LinkHandle(m_link);
    // The bend point (15, 10) lies at pixel (150, 100) at zoom 10. The press is 2 pixels off in
    // each direction and still takes hold of it instead of inserting a new point.
    m_window.StartBendDrag({152, 98});
    EXPECT_EQ(m_window.m_bendDrag, 1);
    EXPECT_EQ(m_window.m_bendIndex, 0);
    // Starting the drag has cleared the selection of P made above.
    EXPECT_TRUE(Controller().GetSelection().empty());
    EXPECT_EQ(System().GetCapture(), &m_window);
    // The point follows the mouse on the grid: (171, 119) is 17.1 and 11.9 units, which round to
    // (17, 12).
    m_window.BendStep({171, 119});
    m_window.FinishBendDrag();
    EXPECT_EQ(m_window.m_bendDrag, 0);
    // An index of -1 means that no bend point is being dragged.
    EXPECT_EQ(m_window.m_bendIndex, -1);
    EXPECT_EQ(System().GetCapture(), nullptr);
    ASSERT_EQ(Recorded(), 1u);
    EXPECT_EQ(Save(), Replaced(before, LinkRecord({{15, 10}}, 0, 0, 1, 0, 0, 0), LinkRecord({{17, 12}}, 0, 0, 1, 0, 0, 0)));
    EXPECT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Save(), before);
}

TEST_F(LinksTest, PressingElsewhereOnALinkInsertsABendPointAtTheSnappedPoint)
{
    const Bytes before = Save();
    const POINT mid = OnLink(m_link, 0.5f);
    const POINT press{mid.x + 3, mid.y + 2};
    m_window.m_hoveredLink = LinkHandle(m_link);
    m_window.StartBendDrag(press);
    // The press has already inserted the point, as the link's first, before any move.
    EXPECT_EQ(m_window.m_bendIndex, 0);
    m_window.FinishBendDrag();
    ASSERT_EQ(Recorded(), 1u);
    // The expected point is the press point, not the link's midpoint, rounded to whole grid units.
    const int gx = static_cast<int>(std::lround(static_cast<float>(press.x) / kZoom));
    const int gy = static_cast<int>(std::lround(static_cast<float>(press.y) / kZoom));
    EXPECT_EQ(Save(), Replaced(before, LinkRecord({}, 0, 0, 1, 0, 0, 0), LinkRecord({{gx, gy}}, 0, 0, 1, 0, 0, 0)));
    EXPECT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Save(), before);
}

TEST_F(LinksTest, AClickOnABendPointWithoutMovingRecordsNothing)
{
    m_link->EnsurePoints().Append(15, 10);
    m_window.m_hoveredLink = LinkHandle(m_link);
    m_window.StartBendDrag({150, 100});
    // The existing point has not changed its place, so nothing is recorded. An inserted point
    // differs: it is recorded even without a move, as the test above shows.
    m_window.FinishBendDrag();
    EXPECT_EQ(Recorded(), 0u);
}

// ---- Commands and the link menu ----

struct CommandCase {
    std::string name;
    int command;
    // Grid units, appended to the link in this order. It must not be empty when atBendPoint is
    // set, since the test reads the first entry.
    std::vector<std::pair<int, int>> bends;
    // m_lastPoint: on the first bend point, or on the link halfway between its ends (off the grid by a little).
    bool atBendPoint;
    // The bend points afterwards; whether the command records an action.
    std::vector<std::pair<int, int>> after;
    bool records;
};

std::vector<CommandCase> CommandCases()
{
    // With two bend points, deleting the first must leave (18, 3), which would expose a wrong
    // index. The cases that record nothing list the same points before and after. For the link's
    // deletion the points afterwards are not compared, as the link itself is gone.
    return {
        {"Straighten a bent link", 32845, {{15, 10}, {18, 3}}, false, {}, true},
        {"Straighten a straight link", 32845, {}, false, {}, false},
        {"Delete the point under the pointer", 32844, {{15, 10}, {18, 3}}, true, {{18, 3}}, true},
        {"Delete a point where there is none", 32844, {{15, 10}}, false, {{15, 10}}, false},
        {"Add a point", 32846, {}, false, {{15, 6}}, true},
        {"Delete the link", 32843, {{15, 10}}, false, {}, true},
    };
}

class LinkCommandTest : public LinksTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(LinkCommandTest, ChangesTheHoveredLinkAsOneUndoableStep)
{
    const CommandCase& c = GetParam();
    for (const auto& [x, y] : c.bends)
        m_link->EnsurePoints().Append(x, y);
    const Bytes before = Save();
    m_window.m_hoveredLink = LinkHandle(m_link);
    const POINT mid = OnLink(m_link, 0.5f);
    // For a first bend point of (15, 10) this is pixel (152, 97), near the point but not on it, so
    // the command has to search within a tolerance.
    m_window.m_lastPoint = c.atBendPoint ? POINT{c.bends[0].first * 10 + 2, c.bends[0].second * 10 - 3}
                                         : POINT{mid.x + 2, mid.y + 1};
    // Sent as a command message, so the window's dispatch from identifier to action is tested
    // along with the action.
    m_window.SendMessage(WM_COMMAND, static_cast<WPARAM>(c.command));
    EXPECT_EQ(Recorded(), c.records ? 1u : 0u);
    // A deleted link has no record left to compare, so the input's link count is checked instead.
    // The hovered link must be cleared with it, or a later command would act on a link no longer
    // in the schematic.
    if (c.command == CSchematicWnd::kDeleteLinkCommand) {
        EXPECT_EQ(m_q.m_inputs[0]->GetLinkCount(), 0);
        EXPECT_TRUE(m_window.m_hoveredLink.IsNull());
    } else {
        // Where the points stay the same, the replacement equals the original, so this also checks
        // that the command changed nothing.
        EXPECT_EQ(Save(), Replaced(before, LinkRecord(c.bends, 0, 0, 1, 0, 0, 0), LinkRecord(c.after, 0, 0, 1, 0, 0, 0)));
    }
    // A command that recorded nothing leaves no step to undo.
    if (c.records) {
        EXPECT_TRUE(m_window.UndoEditAction());
        EXPECT_EQ(Save(), before);
    }
}

// The readable case names contain spaces, which GoogleTest does not allow in test names, so
// CaseName converts them.
INSTANTIATE_TEST_SUITE_P(Commands, LinkCommandTest, ::testing::ValuesIn(CommandCases()),
                         [](const auto& info) { return CaseName(info.param.name); });

struct MenuCase {
    std::string name;
    std::vector<std::pair<int, int>> bends;
    bool atBendPoint;
    // Enabled: "Delete &Link", "&Delete Point", "&Straighten Link", "&Add Point".
    std::array<bool, 4> enabled;
};

std::vector<MenuCase> MenuCases()
{
    // In these cases deleting the link is enabled throughout, straightening needs a bend point,
    // and deleting or adding a point exclude each other, depending on whether the pointer is on a
    // bend point.
    return {
        {"Straight link", {}, false, {true, false, false, true}},
        {"Bent link off its points", {{15, 10}}, false, {true, false, true, true}},
        {"Bent link on a point", {{15, 10}}, true, {true, true, true, false}},
    };
}

class LinkMenuTest : public LinksTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(LinkMenuTest, EnablesTheItemsThatApplyAtThePointer)
{
    const MenuCase& c = GetParam();
    for (const auto& [x, y] : c.bends)
        m_link->EnsurePoints().Append(x, y);
    m_window.m_hoveredLink = LinkHandle(m_link);
    const POINT mid = OnLink(m_link, 0.5f);
    // The midpoint of the straight line is well clear of the bend at (15, 10), so the second case
    // has a bent link but no point under the pointer.
    m_window.m_lastPoint = c.atBendPoint ? POINT{c.bends[0].first * 10, c.bends[0].second * 10} : mid;
    // The answer has to be scripted before the menu opens; 0 chooses no item, so only the menu's
    // contents are tested.
    System().ScriptMenuAnswer(0);
    m_window.ShowLinkMenu(m_window.m_lastPoint.x, m_window.m_lastPoint.y);
    EXPECT_EQ(m_window.m_linkMenuShown, 1);
    ASSERT_EQ(System().TrackedMenus().size(), 1u);
    const auto& menu = System().TrackedMenus().front();
    // The menu is placed in screen pixels, while m_lastPoint is in client pixels.
    EXPECT_EQ(menu.at, m_window.ClientToScreen(m_window.m_lastPoint));
    EXPECT_EQ(menu.owner, &m_window);
    ASSERT_EQ(menu.items.size(), 4u);
    const std::uint32_t ids[] = {32843, 32844, 32845, 32846};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(menu.items[i].id, ids[i]);
        // An item counts as enabled when its grayed flag is clear.
        EXPECT_EQ((menu.items[i].flags & MF_GRAYED) == 0, c.enabled[i]) << menu.items[i].text;
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, LinkMenuTest, ::testing::ValuesIn(MenuCases()),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(LinksTest, TheLinkMenusCommandComesBackToTheWindow)
{
    m_link->EnsurePoints().Append(15, 10);
    m_window.m_hoveredLink = LinkHandle(m_link);
    m_window.m_lastPoint = OnLink(m_link, 0.5f);
    System().ScriptMenuAnswer(CSchematicWnd::kStraightenLinkCommand);
    m_window.ShowLinkMenu(m_window.m_lastPoint.x, m_window.m_lastPoint.y);
    // The chosen command is handled through the message queue, so its effect is checked only after
    // pumping.
    System().PumpMessages();
    EXPECT_FALSE(LinkHandle(m_link).HasBendPoints());
    EXPECT_EQ(Recorded(), 1u);
}

TEST_F(LinksTest, DeletingTheHoveredLinkRecordsItAndUndoBringsItBack)
{
    const Bytes before = Save();
    m_window.m_hoveredLink = LinkHandle(m_link);
    // Sets the hover state by hand as the mouse would leave it, so that the deletion can be seen
    // to clear both the flag and the link.
    m_window.m_linkHover = 1;
    m_window.DeleteHoveredLink();
    EXPECT_EQ(m_window.m_linkHover, 0);
    EXPECT_TRUE(m_window.m_hoveredLink.IsNull());
    ASSERT_EQ(Recorded(), 1u);
    EXPECT_EQ(m_q.m_inputs[0]->GetLinkCount(), 0);
    EXPECT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Save(), before);
}

// ---- Link hover ----

TEST_F(LinksTest, HoveringALinkMarksItAndAFrozenOneExplainsItself)
{
    const POINT mid = OnLink(m_link, 0.5f);
    // Two pixels below the line is still a hit, as the link need not be met exactly.
    m_window.UpdateLinkHover(mid.x, mid.y + 2);
    EXPECT_EQ(m_window.m_linkHover, 1);
    EXPECT_EQ(m_window.m_hoveredLink, LinkHandle(m_link));
    // rfind with position 0 looks only at the start of the text, so this says that the tip does
    // not begin with those words.
    EXPECT_NE(Tip().m_text.rfind("Frozen Link", 0), 0u);

    m_link->m_flags |= CLink::kLoopWarning;
    // The flag alone changes no tip; the hover has to be updated again for the window to notice
    // it.
    m_window.UpdateLinkHover(mid.x, mid.y);
    EXPECT_EQ(Tip().m_lines.size(), 3u);
    EXPECT_EQ(Tip().m_lines.front(), "Frozen Link");
    // The tip belongs to a 6 x 6 pixel square around the mouse point, not to the whole link.
    EXPECT_EQ(Tip().m_toolRect, (RECT{mid.x - 3, mid.y - 3, mid.x + 3, mid.y + 3}));
    EXPECT_EQ(Tip().m_active, 1);

    m_window.UpdateLinkHover(kEmpty.x, kEmpty.y);
    EXPECT_EQ(m_window.m_linkHover, 0);
    EXPECT_EQ(Tip().m_active, 0);
    EXPECT_EQ(m_window.m_hoveredLink, LinkHandle(m_link)); // the last one hovered is kept
}

TEST_F(LinksTest, ALinkOverASelectedComponentIsNotHovered)
{
    // The link's end lies over Q's block.
    const POINT end = OnLink(m_link, 0.97f);
    m_window.UpdateLinkHover(end.x, end.y);
    EXPECT_EQ(m_window.m_linkHover, 1);
    Select({&m_q});
    // Same point as before, so the selection of Q is the only reason the link is no longer
    // hovered.
    m_window.UpdateLinkHover(end.x, end.y);
    EXPECT_EQ(m_window.m_linkHover, 0);
}

TEST_F(LinksTest, AHoveredLinkThatAnUndoTakesAwayIsForgotten)
{
    // The link is made by a drag, not directly, so that the history holds an action whose undo
    // removes it.
    DragFromOutput(m_r, ConnectorPoint(m_s, 0));
    CLink* made = m_s.m_inputs[0]->GetLink(0);
    const POINT mid = OnLink(made, 0.5f);
    m_window.UpdateLinkHover(mid.x, mid.y);
    ASSERT_EQ(m_window.m_hoveredLink, LinkHandle(made));
    // The history keeps the link while it is undone and destroys it with the next action.
    EXPECT_TRUE(m_window.UndoEditAction());
    // No mouse move comes between the undo and these checks, so the undo itself has to clear the
    // hover.
    EXPECT_EQ(m_window.m_linkHover, 0);
    EXPECT_TRUE(m_window.m_hoveredLink.IsNull());
}

} // namespace
} // namespace korvane::test
