// The component handle on typed test components, modules and real voice components: connector numbering, hit
// squares, mouse delivery, geometry, captions, tip texts, synchronised copies, the poly section test, structural
// equality, and the neutral answers of a null handle.
#include "editor/ComponentHandle.h"
#include "editor/ModuleExporters.h"
#include "model/modules/CInstAllIn.h"
#include "model/modules/ModuleBoundaryTypes.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/EditorSettings.h"
#include "platform/window/HeadlessDialogService.h"
#include "support/EditorFixture.h"
#include "support/QuietMessages.h"
#include "support/ScriptedExport.h"
#include "support/TempFolder.h"
#include "vst/ExportDialogs.h"
#include "vst/ModuleExport.h"
#include "vst/PackageEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace korvane {
namespace {

// The kinds the probes' connectors are built with. None of them is 0, because GetConnectorKind
// answers 0 for an index that names no connector, and the tests must tell that answer from a real
// kind.
constexpr int kFloat = 1;
constexpr int kInt = 2;
constexpr int kPoly = 5;
constexpr int kMono = 6;

// gtest builds a new fixture object for each test, so nothing placed through its helpers carries
// over to the next one. The editor settings, the dialog service and the registered exporters live
// outside the fixture, so a test that replaces them has to put them back itself.
class ComponentHandleTest : public ::testing::Test, protected test::EditorFixture {};

// Compares all four values exactly, without a tolerance. That works because the expected
// rectangles are whole grid units times a zoom of 8, which a float holds exactly. A failure is
// reported at the line in this helper, so the printed values have to identify the call.
void ExpectRect(const graphics::RectF& r, float x, float y, float w, float h)
{
    EXPECT_EQ(r, (graphics::RectF{x, y, w, h}));
}

TEST_F(ComponentHandleTest, ConnectorsAreNumberedInputsFirst)
{
    // Two inputs and three outputs share one index range: the inputs take 0 and 1, the outputs 2,
    // 3 and 4. Index 2 is therefore the first output, and the checks on 1 and 2 pin both sides of
    // that border.
    test::EditorProbe& probe = AddProbe({kFloat, kInt}, {kFloat, kMono, kPoly});
    const ComponentHandle handle(&probe);
    EXPECT_EQ(handle.GetInputCount(), 2);
    EXPECT_EQ(handle.GetOutputCount(), 3);
    EXPECT_EQ(handle.GetConnectorCount(), 5);
    EXPECT_FALSE(handle.IsInputIndex(2));
    EXPECT_TRUE(handle.IsOutputIndex(2));
    EXPECT_TRUE(handle.IsInputIndex(1));
    EXPECT_FALSE(handle.IsOutputIndex(1));
    // The nearest indices outside 0 to 4. Neither may count as an input or an output.
    for (int invalid : {-1, 5})
        EXPECT_FALSE(handle.IsInputIndex(invalid) || handle.IsOutputIndex(invalid)) << invalid;
    const int kinds[] = {kFloat, kInt, kFloat, kMono, kPoly};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(handle.GetConnectorKind(i), kinds[i]) << i;
    EXPECT_EQ(handle.GetConnectorKind(5), 0);
    EXPECT_EQ(handle.GetInputKind(3), 0); // an output's index
    // The per-side queries take the shared index too, not a number counted within their side: 3 is
    // the second output (3 - 2 inputs = 1), hence kMono. An index from the other side answers 0.
    EXPECT_EQ(handle.GetOutputKind(3), kMono);
    EXPECT_EQ(handle.GetOutputKind(1), 0);
}

TEST_F(ComponentHandleTest, HitSquaresAreTwoGridUnitsAroundTheConnector)
{
    // Input 0 lies at (0, 1) of the block origin, output 0 at (6, 1).
    test::EditorProbe& probe = AddProbe({kFloat}, {kFloat}, 10, 3);
    const ComponentHandle handle(&probe);
    // The connector sits at grid (10 + 0, 3 + 1), which is pixel (80, 32) at zoom 8. The square
    // reaches one grid unit to each side, so it starts at (72, 24) and is 16 wide. Output 0 at
    // (16, 4) gives 120, 24 in the same way, and index 2 names no connector, so its rectangle is
    // empty.
    ExpectRect(handle.GetConnectorRect(0, 8), 72, 24, 16, 16);
    EXPECT_EQ(handle.GetConnectorCentre(0, 8).X, 80);
    EXPECT_EQ(handle.GetConnectorCentre(0, 8).Y, 32);
    ExpectRect(handle.GetConnectorRect(1, 8), 120, 24, 16, 16);
    ExpectRect(handle.GetConnectorRect(2, 8), 0, 0, 0, 0);

    // The last link's source.
    test::EditorProbe& first = AddProbe({}, {kFloat}, 2, 10);
    test::EditorProbe& second = AddProbe({}, {kFloat}, 2, 20);
    ExpectRect(handle.GetLastSourceRect(0, 8), 0, 0, 0, 0);
    EXPECT_FALSE(handle.InputHasLinks(0));
    Schematic().Link(first, 0, probe, 0);
    Schematic().Link(second, 0, probe, 0);
    // The second probe's output lies at grid (2 + 6, 20 + 1), so its square starts at (56, 160).
    // The first probe's would start at y 80, so this value proves that the link added last is the
    // one used.
    ExpectRect(handle.GetLastSourceRect(0, 8), 56, 160, 16, 16);
    EXPECT_TRUE(handle.InputHasLinks(0));
    EXPECT_TRUE(handle.ConnectorHasLinks(0));
    EXPECT_FALSE(handle.ConnectorHasLinks(1));
    EXPECT_TRUE(ComponentHandle(&first).ConnectorHasLinks(0));
    // This probe has no inputs, so its index 0 is an output. The connector does have a link, but
    // InputHasLinks must still say no.
    EXPECT_FALSE(ComponentHandle(&first).InputHasLinks(0));
    ExpectRect(handle.GetLastSourceRect(1, 8), 0, 0, 0, 0);
}

TEST_F(ComponentHandleTest, EachMouseOperationDeliversItsTypeAtTheGridPoint)
{
    test::EditorProbe& probe = AddProbe({}, {}, 4, 4);
    // The probe reports only these types as handled. With a mix of both answers, the loop can
    // check that each operation passes the component's own result back to its caller.
    probe.m_handledTypes = {0, 4, 8};
    const ComponentHandle handle(&probe);
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    using Operation = bool (ComponentHandle::*)(float, float, float, graphics::Graphics*) const;
    // The order matters: the position in this array is the type number that the component is
    // expected to receive, so moving an entry breaks the check on d.type.
    const Operation operations[] = {
        &ComponentHandle::OnLButtonDown,   &ComponentHandle::OnLButtonUp,  &ComponentHandle::OnLButtonUpCaptured,
        &ComponentHandle::OnMouseMove,     &ComponentHandle::OnMouseDrag,  &ComponentHandle::OnRButtonDown,
        &ComponentHandle::OnRButtonUp,     &ComponentHandle::OnLButtonDblClk, &ComponentHandle::OnRButtonDblClk,
    };
    for (int type = 0; type < 9; ++type) {
        // The grid point is the pixel divided by the zoom: 50 / 8 = 6.25 and 36 / 8 = 4.5. The
        // probe's position (4, 4) is not subtracted, unlike in HitTestControl, and the untouched
        // pixel values travel along beside the grid point.
        const bool handled = (handle.*operations[type])(50, 36, 8, &graphics);
        EXPECT_EQ(handled, type == 0 || type == 4 || type == 8) << type;
        // Exactly one delivery per operation, also for the types that the probe does not handle.
        // It is an ASSERT because back() on an empty vector is undefined.
        ASSERT_EQ(probe.m_deliveries.size(), static_cast<std::size_t>(type + 1));
        const test::EditorProbe::Delivery& d = probe.m_deliveries.back();
        EXPECT_EQ(d.type, type);
        EXPECT_EQ(d.x, 6.25f);
        EXPECT_EQ(d.y, 4.5f);
        EXPECT_EQ(d.scale, 8.0f);
        EXPECT_EQ(d.pixelX, 50);
        EXPECT_EQ(d.pixelY, 36);
        EXPECT_EQ(d.graphics, &graphics);
    }
}

TEST_F(ComponentHandleTest, ControlHitTestsAskInGridUnitsFromTheBlockOrigin)
{
    test::EditorProbe& probe = AddProbe({}, {}, 4, 4);
    probe.m_controlArea = {1, 1, 2, 2};
    const ComponentHandle handle(&probe);
    // Here the block origin is subtracted: 44 / 8 = 5.5, less the probe's 4, gives 1.5, which lies
    // inside the control area. Pixel 32 gives 0 and misses it.
    EXPECT_TRUE(handle.HitTestControl(44, 44, 8)); // (1.5, 1.5)
    EXPECT_FALSE(handle.HitTestControl(32, 32, 8)); // (0, 0)
    ASSERT_EQ(probe.m_controlQueries.size(), 2u);
    EXPECT_EQ(probe.m_controlQueries[0].X, 1.5f);
    EXPECT_EQ(probe.m_controlQueries[0].Y, 1.5f);
}

TEST_F(ComponentHandleTest, GeometryComesFromTheBlockAndResizingKeepsTwoUnits)
{
    test::EditorProbe& probe = AddProbe({}, {}, 10, 3);
    const ComponentHandle handle(&probe);
    // The block's rectangle starts one unit to the left of the probe's own x, at 9 instead of 10,
    // while the top stays at 3. The pixel rectangle is the same one times the zoom: 9 * 8 = 72 and
    // 6 * 8 = 48.
    const GridRect grid = handle.GetGridRect();
    EXPECT_EQ(grid.left, 9);
    EXPECT_EQ(grid.top, 3);
    EXPECT_EQ(grid.width, 6);
    EXPECT_EQ(grid.height, 4);
    ExpectRect(handle.GetPixelRect(8), 72, 24, 48, 32);

    // Drops what the probe received while it was placed, so that entries 0 to 2 below belong to
    // the first ResizeBy.
    probe.m_received.clear();
    handle.ResizeBy(-10, -10);
    // The sums are rounded to whole units: 6 + 1.6 = 7.6 becomes 8 and 4 - 1.4 = 2.6 becomes 3.
    // The result starts from 6 by 4 again, not from the 2 by 2 requested before, so the probe
    // notes a requested size without taking it on.
    handle.ResizeBy(1.6f, -1.4f);
    // The lower limit of 2 applies to each axis by itself, and to SetSize as well as ResizeBy: the
    // width 1 is raised to 2 while the height 7 passes unchanged.
    handle.SetSize(1, 7);
    ASSERT_EQ(probe.m_sizes.size(), 3u);
    EXPECT_EQ(probe.m_sizes[0].X, 2.0f);
    EXPECT_EQ(probe.m_sizes[0].Y, 2.0f);
    EXPECT_EQ(probe.m_sizes[1].X, 8.0f);
    EXPECT_EQ(probe.m_sizes[1].Y, 3.0f);
    EXPECT_EQ(probe.m_sizes[2].X, 2.0f);
    EXPECT_EQ(probe.m_sizes[2].Y, 7.0f);
    // A resize is bracketed: the component leaves the view before its size changes and enters it
    // again afterwards.
    EXPECT_EQ(probe.m_received[0].operation, "OnViewLeave");
    EXPECT_EQ(probe.m_received[1].operation, "SetSize");
    EXPECT_EQ(probe.m_received[2].operation, "OnViewEnter");

    // This probe lies lower than the handle's but further left, and still sorts first, which a
    // comparison by y first would reverse. The other one shares x = 10, so there the smaller y
    // decides.
    const ComponentHandle left(&AddProbe({}, {}, 3, 9));
    const ComponentHandle above(&AddProbe({}, {}, 10, 1));
    EXPECT_TRUE(ComponentHandle::LessByPosition(left, handle));
    EXPECT_TRUE(ComponentHandle::LessByPosition(above, handle));
    EXPECT_FALSE(ComponentHandle::LessByPosition(handle, above));
}

TEST_F(ComponentHandleTest, TheGenericModuleInputEditsCaptionAndLabelAroundTheSeparator)
{
    CInstModule& module = AddModule(2, 2);
    CInstCustom& pin = Schematic().Create(kGenericModuleInputId, 1, 1, &module);
    // The cast is unchecked. It relies on the id above creating a CInstAllIn, whose label the loop
    // reads.
    auto& input = static_cast<CInstAllIn&>(pin);
    const ComponentHandle handle(&pin);
    struct Case {
        std::string text;
        std::string caption;
        std::string label;
        std::string editable;
    };
    // The separator is the two characters backslash and n, not a line break, so the last row stays
    // whole. Only the first separator splits, and later ones remain in the label. An empty label
    // after a separator is stored as "<0>", which keeps it apart from having no separator at all,
    // and reading the editable text turns it back into nothing.
    const Case cases[] = {
        {"Freq\\nHz", "Freq", "Hz", "Freq\\nHz"},
        {"Freq\\n", "Freq", "<0>", "Freq\\n"},
        {"Freq", "Freq", "", "Freq"},
        {"A\\nB\\nC", "A", "B\\nC", "A\\nB\\nC"},
        {"Line\nBreak", "Line\nBreak", "", "Line\nBreak"},
    };
    // The cases run on the same pin in order, so each one also shows that the text before it is
    // fully replaced: the row "Freq" has to clear the "<0>" left by the row before.
    for (const Case& c : cases) {
        handle.SetEditableCaption(c.text);
        EXPECT_EQ(pin.GetCaption(), c.caption) << c.text;
        EXPECT_EQ(input.m_label, c.label) << c.text;
        EXPECT_EQ(handle.GetEditableCaption(), c.editable) << c.text;
    }
    // Other components take the text whole.
    test::EditorProbe& probe = AddProbe({}, {});
    ComponentHandle(&probe).SetEditableCaption("Freq\\nHz");
    EXPECT_EQ(probe.GetCaption(), "Freq\\nHz");
    EXPECT_EQ(ComponentHandle(&probe).GetEditableCaption(), "Freq\\nHz");
}

TEST_F(ComponentHandleTest, TipTextsJoinNameAndDescription)
{
    // The "beta" passed here is what adds " (R&D)" to the name; the plain probe further down has
    // none and gets no suffix. The line break appears only once there is a description to follow
    // it.
    test::EditorProbe& beta = AddProbe({}, {}, 0, 0, {"beta"});
    beta.m_displayName = "Chorus";
    EXPECT_EQ(GetComponentTipText(ComponentHandle(&beta)), "Chorus (R&D)");
    beta.m_description = "Thickens the sound";
    EXPECT_EQ(GetComponentTipText(ComponentHandle(&beta)), "Chorus (R&D)\nThickens the sound");

    test::EditorProbe& plain = AddProbe({}, {});
    plain.m_displayName = "Adder";
    plain.m_description = "Adds";
    EXPECT_EQ(GetComponentTipText(ComponentHandle(&plain)), "Adder\nAdds");

    CInstModule& module = AddModule(20, 20);
    module.SetCaption("Filter");
    const std::string name = GetComponentTipText(ComponentHandle(&module));
    EXPECT_EQ(name.substr(0, 6), "Filter");
    EXPECT_EQ(name.find("Module component"), std::string::npos); // empty: no description
    // One component inside is enough for the module to get its description.
    Schematic().PlaceIn(module, Schematic().Record(500, {}, {}), 1, 1);
    EXPECT_EQ(GetComponentTipText(ComponentHandle(&module)),
              "Filter\nModule component - these are built from low-level primitives and other modules. "
              "Double-click to go inside");
    EXPECT_EQ(GetComponentTipText(ComponentHandle()), "");
}

TEST_F(ComponentHandleTest, SyncIdsMarkCopiesOfOneModule)
{
    CInstModule& a = AddModule(2, 2);
    CInstModule& b = AddModule(20, 2);
    test::EditorProbe& probe = AddProbe({}, {});
    const ComponentHandle ha(&a);
    const ComponentHandle hb(&b);
    EXPECT_FALSE(ha.HasSyncId());
    EXPECT_FALSE(ha.IsSyncedWith(hb));
    // A module without an id counts no copies, not even itself. Once two modules share an id the
    // count is 2, so it then includes the module that is asked.
    EXPECT_EQ(ha.CountSyncedCopies(), 0);
    ha.EnsureSyncId();
    ASSERT_TRUE(ha.HasSyncId());
    const std::int16_t id = ha.GetSyncId();
    ha.EnsureSyncId();
    EXPECT_EQ(ha.GetSyncId(), id); // kept
    hb.SetSyncId(id);
    EXPECT_TRUE(ha.IsSyncedWith(hb));
    EXPECT_EQ(ha.CountSyncedCopies(), 2);
    EXPECT_EQ(ha.GetSyncRoot(), ha);
    // A negative id is stored as 0, the value that means unsynchronised, so this also parts the
    // two modules again.
    hb.SetSyncId(-3);
    EXPECT_EQ(hb.GetSyncId(), 0);
    EXPECT_FALSE(ha.IsSyncedWith(hb));

    ComponentHandle(&probe).SetSyncId(5); // not a module: nothing
    EXPECT_EQ(ComponentHandle(&probe).GetSyncId(), 0);
    hb.SetSyncId(id);
    test::TestComponent& inner = Schematic().PlaceIn(a, Schematic().Record(500, {}, {}), 1, 1);
    // The search for the root goes outwards: a component inside a finds a, while a itself answered
    // with itself above. The probe lies in no synchronised module and gets a null handle.
    EXPECT_EQ(ComponentHandle(&inner).GetSyncRoot(), ha);
    EXPECT_TRUE(ComponentHandle(&probe).GetSyncRoot().IsNull());
}

TEST_F(ComponentHandleTest, ThePolySectionTestFindsPolyToMonoAndAnalyserInOneGroup)
{
    test::EditorProbe& source = AddProbe({}, {kPoly, kFloat}, 2, 2);
    CInstCustom& polyToMono = Schematic().Create(8, 20, 2);
    CInstCustom& analyser = Schematic().Create(145, 20, 20);
    const ComponentHandle from(&source);
    const ComponentHandle to(&analyser);
    // The ids are asserted first because the group test looks for components of particular types.
    // If other types were created, the negative checks below could pass for the wrong reason.
    ASSERT_EQ(to.GetTypeId(), 145);
    ASSERT_EQ(ComponentHandle(&polyToMono).GetTypeId(), 8);

    // Alone, the source and the analyser make no such group.
    EXPECT_FALSE(from.JoinsPolyToMonoAndAnalyser(0, to, 0));
    Schematic().Link(source, 0, polyToMono, 0);
    // The analyser is still unlinked at this point. The question is whether a link from the source
    // to it would bring both components into one group, so the answer turns true as soon as the
    // source feeds the other one.
    EXPECT_TRUE(from.JoinsPolyToMonoAndAnalyser(0, to, 0));
    // Kinds the test does not apply to, and ends that are no input.
    EXPECT_FALSE(from.JoinsPolyToMonoAndAnalyser(1, to, 0)); // a Float output
    EXPECT_FALSE(from.JoinsPolyToMonoAndAnalyser(0, to, 1)); // an Int input
    EXPECT_FALSE(from.JoinsPolyToMonoAndAnalyser(0, to, 3)); // an output of the analyser
    EXPECT_FALSE(from.JoinsPolyToMonoAndAnalyser(0, ComponentHandle(), 0));
}

TEST_F(ComponentHandleTest, StructuralEqualityComparesTheTrees)
{
    CInstModule& a = AddModule(2, 2);
    CInstModule& b = AddModule(20, 2);
    // One record serves all four inner components, so the trees can differ only in how many
    // components and which links they hold.
    ComponentTypeRecord* record = Schematic().Record(500, {{kFloat}}, {{kFloat}});
    EXPECT_TRUE(ComponentHandle(&a).IsStructurallyEqual(ComponentHandle(&b))); // both empty
    test::TestComponent& a1 = Schematic().PlaceIn(a, record, 1, 1);
    test::TestComponent& a2 = Schematic().PlaceIn(a, record, 9, 1);
    EXPECT_FALSE(ComponentHandle(&a).IsStructurallyEqual(ComponentHandle(&b)));
    test::TestComponent& b1 = Schematic().PlaceIn(b, record, 1, 1);
    test::TestComponent& b2 = Schematic().PlaceIn(b, record, 9, 1);
    EXPECT_TRUE(ComponentHandle(&a).IsStructurallyEqual(ComponentHandle(&b)));
    Schematic().Link(a1, 0, a2, 0);
    EXPECT_FALSE(ComponentHandle(&a).IsStructurallyEqual(ComponentHandle(&b)));
    // Module a links its first component to its second, b the other way round. Both hold two
    // components and one link, so comparing counts alone would call them equal.
    Schematic().Link(b2, 0, b1, 0); // same counts, other connectors linked
    EXPECT_FALSE(ComponentHandle(&a).IsStructurallyEqual(ComponentHandle(&b)));
    EXPECT_FALSE(ComponentHandle(&a1).IsStructurallyEqual(ComponentHandle(&b1))); // not modules
}

TEST_F(ComponentHandleTest, AnInputWinsOverAnOutputWhereTheirCellsOverlap)
{
    // Input 0 at grid (10, 5), output 0 at (11, 5); at zoom 8 their cells are 72 < x < 88 and 80 < x < 96.
    test::TestComponent& component =
        Schematic().Place(Schematic().Record(702, {{kFloat, 0, 1}}, {{kFloat, 1, 1}}), 10, 4);
    const ComponentHandle handle(&component);
    struct Case {
        int x;
        int y;
        int connector;
    };
    // The first point lies in both cells and goes to the input, while x = 90 lies only in the
    // output's. The borders do not belong to a cell: x = 72 and x = 96 miss, and so does y = 48,
    // since the cells cover 32 < y < 48.
    const Case cases[] = {{84, 40, 0}, {90, 40, 1}, {73, 33, 0}, {72, 40, -1}, {95, 47, 1}, {96, 40, -1}, {84, 48, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(handle.GetConnectorAt(c.x, c.y, 8), c.connector) << c.x << "," << c.y;
    EXPECT_EQ(ComponentHandle().GetConnectorAt(84, 40, 8), -1);
}

// A component whose text area covers the left half of its block.
class TextProbe : public test::EditorProbe {
public:
    using EditorProbe::EditorProbe;
    // Keeps each point it is asked about, so that the test can check the coordinates as well as
    // the answer.
    int GetEditAreaAt(float x, float y) override
    {
        m_asked.push_back({x, y});
        return x < 40 ? 1 : 0;
    }
    std::vector<graphics::PointF> m_asked;
};

TEST_F(ComponentHandleTest, TheControlCursorIsTheTextCursorOverText)
{
    TextProbe& text = Schematic().Emplace<TextProbe>(Schematic().Record(703, {}, {}), 2, 2);
    EXPECT_EQ(ComponentHandle(&text).GetControlCursorId(30, 20), 169);
    EXPECT_EQ(ComponentHandle(&text).GetControlCursorId(50, 20), 104);
    ASSERT_EQ(text.m_asked.size(), 2u);
    // The position arrives as it was given, neither scaled nor moved to the block origin.
    EXPECT_EQ(text.m_asked[0].X, 30.0f);
    EXPECT_EQ(text.m_asked[0].Y, 20.0f);
    EXPECT_EQ(ComponentHandle(&AddProbe({}, {})).GetControlCursorId(30, 20), 104);
    // A null handle gives -1, which differs from the 104 of a component that has no text at the
    // point.
    EXPECT_EQ(ComponentHandle().GetControlCursorId(30, 20), -1);
}

TEST_F(ComponentHandleTest, StatisticsCountTheModuleTreeOutsideAttachedModules)
{
    CInstModule& module = AddModule(2, 2);
    CInstModule& sub = Schematic().AddModule(20, 2, &module);
    ComponentTypeRecord* record = Schematic().Record(704, {{kFloat}}, {{kFloat}});
    test::TestComponent& p1 = Schematic().PlaceIn(module, record, 2, 2);
    test::TestComponent& p2 = Schematic().PlaceIn(module, record, 10, 2);
    test::TestComponent& p3 = Schematic().PlaceIn(sub, record, 2, 2);
    test::TestComponent& p4 = Schematic().PlaceIn(sub, record, 10, 2);
    Schematic().Link(p1, 0, p2, 0);
    // A second link between the same pair, in the other direction. It counts separately: two links
    // here and one in the sub-module make three.
    Schematic().Link(p2, 0, p1, 0);
    Schematic().Link(p3, 0, p4, 0);
    const ModuleStatistics statistics = ComponentHandle(&module).GetStatistics();
    // The module that is asked does not count itself.
    EXPECT_EQ(statistics.components, 5); // the sub-module and four primitives
    EXPECT_EQ(statistics.links, 3);
    EXPECT_EQ(ComponentHandle(&p1).GetStatistics().components, 0);
    EXPECT_EQ(ComponentHandle().GetStatistics().links, 0);
}

TEST_F(ComponentHandleTest, OpeningShowsAModulesInsideThroughTheEngine)
{
    CInstModule& module = AddModule(4, 4);
    test::TestComponent& inner = Schematic().PlaceIn(module, Schematic().Record(500, {}, {}), 1, 1);
    CSynth& synth = Schematic().Synth();
    EXPECT_TRUE(ComponentHandle(&module).Open(nullptr, 12.0f, 30, 40));
    EXPECT_EQ(synth.m_pCurrentModule, &module);
    EXPECT_EQ(synth.GetNavigationDepth(), 1);
    inner.m_received.clear();

    // Other components open nothing; a module reference opens what it refers to (here nothing).
    EXPECT_FALSE(ComponentHandle(&AddProbe({}, {})).Open(nullptr, 8.0f, 0, 0));
    EXPECT_FALSE(ComponentHandle().Open(nullptr, 8.0f, 0, 0));
    CInstCustom& reference = Schematic().Create(120, 30, 4);
    ASSERT_TRUE(ComponentHandle(&reference).IsModuleReference());
    // True here does not mean that the view changed: the reference has nothing to open, and the
    // current module stays the same.
    EXPECT_TRUE(ComponentHandle(&reference).Open(nullptr, 8.0f, 0, 0));
    EXPECT_EQ(synth.m_pCurrentModule, &module);

    // Opening the root brings the navigation depth back to 0 instead of adding a level.
    EXPECT_TRUE(ComponentHandle(&Schematic().Root()).Open(nullptr, 8.0f, 0, 0));
    EXPECT_EQ(synth.m_pCurrentModule, &Schematic().Root());
    EXPECT_EQ(synth.GetNavigationDepth(), 0);
}

TEST_F(ComponentHandleTest, ReInitialisingHoldsTheRedrawsBack)
{
    test::TestComponent& component = AddComponent({}, {});
    ComponentHandle(&component).ReInitialise();
    EXPECT_EQ(component.m_initialiseCalls, 1);
    // The hold is raised before the component initialises and is back at 0 afterwards, so the
    // calls must stay paired for redraws to resume.
    EXPECT_EQ(component.m_redrawHoldDuringInitialise, 1);
    EXPECT_EQ(Schematic().Synth().m_redrawHold, 0);
    ComponentHandle().ReInitialise();
}

TEST_F(ComponentHandleTest, ANullHandleAnswersNeutrallyEverywhere)
{
    const ComponentHandle none;
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    EXPECT_FALSE(none.IsModule());
    EXPECT_FALSE(none.IsModuleReference());
    EXPECT_TRUE(none.GetParent().IsNull());
    EXPECT_EQ(none.GetConnectorCount(), 0);
    EXPECT_EQ(none.GetTypeId(), -1);
    EXPECT_TRUE(none.CloneInto(ComponentHandle(&Schematic().Root())).IsNull());
    EXPECT_EQ(none.GetPixelRect(8), graphics::RectF{});
    EXPECT_EQ(none.GetCaptionBox(nullptr, 8), graphics::RectF{});
    EXPECT_FALSE(none.OnLButtonDown(1, 1, 8, &graphics));
    EXPECT_FALSE(none.HitTestControl(1, 1, 8));
    EXPECT_FALSE(none.IsInputIndex(0));
    EXPECT_EQ(none.GetConnectorRect(0, 8), graphics::RectF{});
    EXPECT_EQ(none.GetConnectorName(0), "");
    EXPECT_FALSE(none.IsResizable());
    EXPECT_FALSE(none.HitResizeGrip(0, 0, 8));
    EXPECT_EQ(none.GetZoom(), 0.0f);
    // The neutral answer is not false everywhere: without a panel, editing counts as off, so this
    // query says true.
    EXPECT_TRUE(none.IsPanelEditOff());
    EXPECT_EQ(none.GetSyncId(), 0);
    EXPECT_TRUE(none.GetSyncRoot().IsNull());
    // Two null handles are not structurally equal, not even a handle with itself, because only
    // modules can be.
    EXPECT_FALSE(none.IsStructurallyEqual(none));
    EXPECT_FALSE(none.IsWireless());
    EXPECT_EQ(none.GetCaption(), "");
    EXPECT_EQ(none.GetEditableCaption(), "");
    // These calls return nothing, so the test is that they come back without touching a component.
    none.SetEditableCaption("x");
    none.ResizeBy(1, 1);
    none.MoveBy(1, 1, 0);
    none.EnsureSyncId();
    // The graphics was handed to the mouse call above, and nothing may have been drawn through it.
    EXPECT_TRUE(recorder.Calls().empty());

    // Module operations on other components answer the same.
    const ComponentHandle probe(&AddProbe({}, {}));
    EXPECT_EQ(probe.GetZoom(), 0.0f);
    EXPECT_FALSE(probe.IsPanelShown());
    EXPECT_TRUE(probe.IsPanelEditOff());
    // The target has to be a module: an existing component cannot be cloned into a probe.
    EXPECT_TRUE(probe.CloneInto(probe).IsNull());
}

TEST_F(ComponentHandleTest, ModulesAnswerTheirPanelAndViewState)
{
    CInstModule& module = AddModule(4, 4);
    const ComponentHandle handle(&module);
    EXPECT_EQ(handle.GetTypeId(), 1);
    handle.SetZoom(12);
    EXPECT_EQ(handle.GetZoom(), 12.0f);
    handle.SetViewOrigin(30, 40);
    EXPECT_EQ(handle.GetViewOrigin().X, 30.0f);
    EXPECT_EQ(handle.GetViewOrigin().Y, 40.0f);
    handle.SetEditorFlag(true);
    EXPECT_TRUE(handle.GetEditorFlag());
    handle.SetEditorFlag(false);
    EXPECT_FALSE(handle.GetEditorFlag());
    // Without a shown panel the edit byte does not count.
    handle.TogglePanelEdit();
    EXPECT_TRUE(handle.IsPanelEditOff());
    EXPECT_FALSE(handle.IsPanelShown());
    // The offset is two grid units at the given zoom: 2 * 8 = 16.
    EXPECT_EQ(handle.GetPanelOffset(8).X, 16.0f);
    // The block of a module is two units wider than its body.
    EXPECT_EQ(handle.GetGridRect().width, module.GetWidth() + 2);

    // The source lies outside the target module, so the parent check shows that the copy belongs
    // to the target and not to the source's own parent.
    const ComponentHandle clone = ComponentHandle(&AddModule(30, 30)).CloneInto(handle);
    EXPECT_FALSE(clone.IsNull());
    EXPECT_EQ(clone.GetParent(), handle);
}

TEST_F(ComponentHandleTest, TheCaptionBoxSitsAboveTheBlock)
{
    test::EditorProbe& probe = AddProbe({}, {}, 10, 6);
    const ComponentHandle handle(&probe);
    const graphics::RectF empty = handle.GetCaptionBox(&Owner(), 8);
    EXPECT_EQ(empty.X, 80);
    // An empty caption still gets a box to hit. It is one grid unit narrower than the block on
    // each side: the block spans 72 to 120, the box 80 to 112.
    EXPECT_EQ(empty.Width, 48 - 16);
    EXPECT_LT(empty.Y, (6 - 1.5f) * 8);
    EXPECT_GT(empty.Height, 0);
    // A caption wider than the block is centred over it.
    probe.SetCaption("A caption far wider than its block");
    const graphics::RectF wide = handle.GetCaptionBox(&Owner(), 8);
    EXPECT_LT(wide.X, 80);
    // The width follows from the text, so the middle is held only to within a fifth of the box's
    // width around x = 104.
    EXPECT_NEAR(wide.X + wide.Width / 2, 80 + 24, wide.Width * 0.2f);
    EXPECT_TRUE(handle.HitCaptionBox(&Owner(), wide.X + 1, wide.Y + 1, 8));
    EXPECT_FALSE(handle.HitCaptionBox(&Owner(), wide.X - 1, wide.Y + 1, 8));
}

TEST_F(ComponentHandleTest, ExportingMakesTheTargetFolderFirst)
{
    const test::QuietMessages quiet;
    const test::TempFolder folder;
    // The settings are global. Without the copy put back at the end, later tests would go on using
    // paths inside this test's temporary folder.
    const EditorSettings saved = GetEditorSettings();
    GetEditorSettings().m_pluginsFolder = folder / "a/b/plugins";
    GetEditorSettings().m_exeFolder = folder / "x/y";
    auto service = std::make_unique<HeadlessDialogService>();
    DialogAnswer cancel;
    cancel.buttons = {IDCANCEL};
    // The answers are queued by dialog template, one for each export below, and this has to happen
    // before the service is moved away.
    service->QueueDialogAnswer(CVSTDlg::kTemplate, cancel);
    service->QueueDialogAnswer(CEXEDlg::kTemplate, cancel);
    SetDialogService(std::move(service));

    const ComponentHandle module(&AddModule());
    // The user cancels in the dialog, yet the folder exists afterwards, missing parents included,
    // so it is made before the dialog is answered.
    EXPECT_EQ(module.ExportAsPlugin(), kExportCancelled);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/plugins"));
    EXPECT_EQ(module.ExportAsApplication(), kExportCancelled);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "x/y"));
    GetEditorSettings().m_pluginsFolder = folder / "other";
    // A component that is not a module stops before the folder step: it answers 0 and the new
    // folder is not created.
    EXPECT_EQ(ComponentHandle(&AddProbe({}, {})).ExportAsPlugin(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "other"));

    SetDialogService(nullptr);
    GetEditorSettings() = saved;
}

// The handle reaches the plug-in shell's exporter through what the program registered at start: the plug-in file
// and the application are written.
TEST_F(ComponentHandleTest, ExportingThroughTheRegisteredExportersWritesTheFiles)
{
    const test::QuietMessages quiet;
    const test::TempFolder folder;
    const ComponentHandle module(&AddModule());
    // The dialog is answered with the name and folder given here. The plug-in's file gets ".so"
    // added to the name, while the application's keeps the bare name.
    EXPECT_EQ(test::ExportWithDialog([&] { return module.ExportAsPlugin(); }, test::ExportForm::Plugin, "Edited",
                                     folder.Path().string()),
              kPackageSuccess);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Edited.so"));
    EXPECT_EQ(test::ExportWithDialog([&] { return module.ExportAsApplication(); }, test::ExportForm::Application,
                                     "EditedApp", folder.Path().string()),
              kPackageSuccess);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "EditedApp"));
}

// A program that registered no exporters says so when the user exports, and writes nothing.
TEST_F(ComponentHandleTest, ExportingWithoutRegisteredExportersSaysSo)
{
    const test::QuietMessages quiet;
    const test::TempFolder folder;
    const EditorSettings saved = GetEditorSettings();
    GetEditorSettings().m_pluginsFolder = folder / "plugins";
    GetEditorSettings().m_exeFolder = folder / "apps";
    // The exporters are shared by the whole program, and the test above needs them. Up to the
    // point where they are put back the checks are EXPECTs, since a failing ASSERT would return
    // early and leave them empty.
    const ModuleExporters registered = GetModuleExporters();
    RegisterModuleExporters({});

    const ComponentHandle module(&AddModule());
    EXPECT_EQ(module.ExportAsPlugin(), 0);
    EXPECT_EQ(module.ExportAsApplication(), 0);
    RegisterModuleExporters(registered);
    GetEditorSettings() = saved;
    EXPECT_EQ(test::TakeMessageTexts(),
              (std::vector<std::string>{"ComponentHandle::ExportAsPlugin> no plug-in exporter registered",
                                        "ComponentHandle::ExportAsApplication> no application exporter registered"}));
    // Not even the two target folders were made, so the missing exporter is noticed before the
    // folder step.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

} // namespace
} // namespace korvane
