// The connection type chooser: its grid, where it opens, what it marks and draws, and how it closes: a click on a
// cell hands the kind to the schematic window; a click outside, Tab, Enter, Escape and the loss of the pointer
// grab or the focus close it without a change. Every way out deletes the chooser once (the sanitizer run checks
// that nothing is used after, deleted twice or left behind).
#include "drawing/BitmapResource.h"
#include "editor/CConnTypeChooser.h"
#include "editor/CSchematicWnd.h"
#include "editor/EditorDrawing.h"
#include "engine/CSynth.h"
#include "engine/EditorEnvironment.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "registry/ConnectorGlyph.h"
#include "resources/BitmapResources.h"
#include "support/TestComponent.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace korvane {
namespace {

using test::TestComponent;

// Counts only the calls that set the modified state, so the tests can tell a recorded change from
// a chooser that closed without one.
class ModifiedLog : public EditorEnvironment {
public:
    void SetModified(bool modified) override { m_calls += modified ? 1 : 0; }
    int m_calls = 0;
};

// The mode is a global setting. The destructor puts the former value back, also when a failing
// ASSERT leaves the test early, so that one test's mode does not leak into the next.
class AdvancedModeScope {
public:
    explicit AdvancedModeScope(bool on) : m_previous(GetEditorSettings().m_advancedMode)
    {
        GetEditorSettings().m_advancedMode = on;
    }
    ~AdvancedModeScope() { GetEditorSettings().m_advancedMode = m_previous; }

private:
    bool m_previous;
};

TEST(ConnTypeChooserGridTest, ThreeCellsToARowAndTheExtentByMode)
{
    for (const bool advanced : {true, false}) {
        AdvancedModeScope mode(advanced);
        CConnTypeChooser chooser;
        const auto& items = chooser.GetItems();
        ASSERT_EQ(items.size(), advanced ? 21u : 10u);
        const char* const names[] = {"Template", "Float", "Int",    "String", "Trigger", "Boolean",      "Stream",
                                     "Poly",     "Mono",  "Midi",   "Bus",    "Preset",  "View",         "Area",
                                     "Graph",    "Mouse", "Colour", "Pen",    "Font",    "StringFormat", "Bitmap"};
        // Cells advance by 21 across and 20 down, three to a row: cell 8 is in column 2 of row 2,
        // at (42, 40). The shorter list is the first ten names, so the same table serves both
        // modes.
        for (std::size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(items[k].x, 21 * static_cast<int>(k % 3)) << k;
            EXPECT_EQ(items[k].y, 20 * static_cast<int>(k / 3)) << k;
            EXPECT_EQ(items[k].selected, 0) << k;
            EXPECT_EQ(items[k].name, names[k]);
            // Every name is a glyph name, and the kind it records is the table's.
            EXPECT_NE(FindGlyphIndex(items[k].name), 0) << items[k].name;
        }
        // Three columns give 3 * 21 + 3 = 66. Twenty-one cells need 7 rows, 7 * 20 + 3 = 143; ten
        // cells need 4 rows, the last partly filled, 4 * 20 + 3 = 83.
        EXPECT_EQ(chooser.GetGridExtent(), (std::pair<int, int>{66, advanced ? 143 : 83}));
        if (advanced) {
            EXPECT_EQ(GlyphIndexToConnectionKind(FindGlyphIndex("Preset")), 27);
            EXPECT_EQ(GlyphIndexToConnectionKind(FindGlyphIndex("Stream")), 39);
            EXPECT_EQ(GlyphIndexToConnectionKind(FindGlyphIndex("Poly")), 5);
        }
    }
}

// "Mono" is cell 8 in both modes, so this test does not have to set one.
TEST(ConnTypeChooserGridTest, SelectingMarksExactlyTheNamedCells)
{
    CConnTypeChooser chooser;
    chooser.SelectByName("Mono");
    const auto marked = [&] {
        return std::count_if(chooser.GetItems().begin(), chooser.GetItems().end(),
                             [](const TypeChooserItem& item) { return item.selected != 0; });
    };
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(chooser.GetItems()[8].selected, 1);
    // Names are compared with their case. A name that matches no cell clears the earlier mark but
    // is still kept as the chosen name.
    chooser.SelectByName("mono");
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(chooser.GetChosenName(), "mono");
}

// Gives each test a headless window system, a schematic to hold components and a visible owner
// window of 640 x 480 at (100, 100), from which the choosers are opened.
class ConnTypeChooserTest : public ::testing::Test {
protected:
    ConnTypeChooserTest()
    {
        m_schematic.Synth().SetEnvironment(&m_modified);
        m_schematic.Synth().m_pCurrentModule = &m_schematic.Root();
        m_window.Create(nullptr, {100, 100, 740, 580}, WS_VISIBLE);
        m_window.GetModifier().SetSynth(&m_schematic.Synth());
        // Handles what creating the window has queued, so that it does not mix with the events a
        // test sends.
        System().PumpMessages();
    }
    // m_modified is declared after m_schematic and therefore destroyed before it; the synth must
    // let go of the pointer first.
    ~ConnTypeChooserTest() override { m_schematic.Synth().SetEnvironment(nullptr); }

    HeadlessWindowSystem& System() { return m_session.System(); }
    // Looks for choosers by class name in the system's window list. A chooser deletes itself on
    // closing, so tests ask here and do not touch the pointer they were given.
    int OpenChoosers()
    {
        const auto& windows = System().Windows();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](const CWnd* window) {
            return std::string(window->GetRuntimeClassName()) == "CConnTypeChooser";
        }));
    }
    // The pump lets the new window finish opening before a test sends input. The returned pointer
    // is good only until the chooser closes, and the caller must not delete it.
    CConnTypeChooser* Open(TestComponent& component, int connector, POINT at = {300, 200})
    {
        CConnTypeChooser* chooser =
            CConnTypeChooser::Open(&m_window, at.x, at.y, ComponentHandle(&component), connector);
        System().PumpMessages();
        return chooser;
    }
    // Presses and releases the left button at the client point of the chooser.
    void ClickAt(CConnTypeChooser* chooser, POINT client)
    {
        // The client point is converted before the button goes down, because the click may delete
        // the chooser; nothing after this line uses the pointer.
        System().MoveMouse(chooser->ClientToScreen(client));
        System().Press(1);
        System().Release(1);
        System().PumpMessages();
    }
    // Takes a new snapshot for each call, so the pixel reflects what is shown now.
    graphics::ARGB Pixel(CConnTypeChooser* chooser, int x, int y)
    {
        graphics::ARGB pixel = 0;
        chooser->Snapshot()->GetPixel(x, y, &pixel);
        return pixel;
    }

    // Declared first and so destroyed last: the window and the schematic go while the window
    // system still exists.
    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    ModifiedLog m_modified;
    CSchematicWnd m_window;
};

TEST_F(ConnTypeChooserTest, OpensAtThePointKeptOnTheScreenFocusedAndGrabbing)
{
    TestComponent& component = m_schematic.Add({kKindFloat}, {});
    struct Case {
        POINT at;
        RECT expected;
    };
    // On a screen of 1920 x 1080 a popup of 66 x 143 can start at (1854, 937) at the furthest.
    // That point is kept as it is, while one pixel lower is moved back up to 937.
    const Case cases[] = {
        {{0, 0}, {0, 0, 66, 143}},
        {{300, 200}, {300, 200, 366, 343}},
        {{1900, 1070}, {1920 - 66, 1080 - 143, 1920, 1080}},
        {{1854, 937}, {1854, 937, 1920, 1080}},
        {{1854, 938}, {1854, 937, 1920, 1080}},
    };
    for (const Case& c : cases) {
        CConnTypeChooser* chooser = Open(component, 0, c.at);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->GetWindowRect(), c.expected) << c.at.x << "," << c.at.y;
        EXPECT_EQ(System().GetFocus(), chooser);
        EXPECT_EQ(System().GetCapture(), chooser);
        // Grabbed with no button down: it must see the press that lands outside.
        EXPECT_EQ(System().GrabbedWindow(), chooser);
        // Closed within the round, so the next case starts without an open chooser holding the
        // grab.
        System().KeyDown(XK_Escape);
        System().PumpMessages();
        EXPECT_EQ(OpenChoosers(), 0);
    }
}

TEST_F(ConnTypeChooserTest, ThePresentKindIsMarked)
{
    struct Case {
        int kind;
        bool advanced;
        const char* marked;
    };
    // "Colour" is not among the ten cells of the plain mode, so there the same kind leaves
    // everything unmarked; the chooser opens all the same.
    const Case cases[] = {
        {kKindFloat, true, "Float"}, {kKindMidi, true, "Midi"}, {kKindColour, true, "Colour"}, {kKindColour, false, nullptr},
        {kKindStream, true, "Stream"},
    };
    for (const Case& c : cases) {
        AdvancedModeScope mode(c.advanced);
        TestComponent& component = m_schematic.Add({c.kind}, {});
        CConnTypeChooser* chooser = Open(component, 0);
        ASSERT_NE(chooser, nullptr);
        std::vector<std::string> marked;
        for (const TypeChooserItem& item : chooser->GetItems())
            if (item.selected)
                marked.push_back(item.name);
        EXPECT_EQ(marked, c.marked ? std::vector<std::string>{c.marked} : std::vector<std::string>{}) << c.kind;
        EXPECT_EQ(chooser->GetWindowRect().Height(), c.advanced ? 143 : 83);
        System().KeyDown(XK_Escape);
        System().PumpMessages();
    }
}

TEST_F(ConnTypeChooserTest, AGenericModuleInputOpensWithTemplateMarked)
{
    CInstModule& module = m_schematic.AddModule(4, 4);
    CInstCustom& input = m_schematic.Create(138, 1, 2, &module);
    const ComponentHandle handle(&input);
    // Searches inputs and outputs under one numbering, inputs first, for the connector that has no
    // kind yet. The -1 stays if there is none, and the assertion below stops the test before it is
    // used as an index.
    int connector = -1;
    for (int i = 0; i < handle.GetInputCount() + handle.GetOutputCount(); ++i)
        if (handle.IsTemplateConnector(i))
            connector = i;
    ASSERT_GE(connector, 0);
    CConnTypeChooser* chooser = CConnTypeChooser::Open(&m_window, 300, 200, handle, connector);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->GetChosenName(), "Template");
    EXPECT_EQ(chooser->GetItems()[0].selected, 1);

    // A click on "Float" gives the pin that kind.
    ClickAt(chooser, {21 + 10, 10});
    EXPECT_EQ(OpenChoosers(), 0);
    EXPECT_EQ(handle.GetConnectorKind(connector), kKindFloat);
    EXPECT_EQ(m_modified.m_calls, 1);
}

TEST_F(ConnTypeChooserTest, CellsDrawFacesAndGreyedGlyphsAndTheHotCellOutline)
{
    TestComponent& component = m_schematic.Add({kKindInt}, {});
    CConnTypeChooser* chooser = Open(component, 0);
    ASSERT_NE(chooser, nullptr);
    // The frame.
    EXPECT_EQ(Pixel(chooser, 0, 70), 0xFF575757u);
    // The popup is 66 x 143, so columns 0 and 65 and row 142 are its outermost pixels.
    EXPECT_EQ(Pixel(chooser, 65, 70), 0xFF575757u);
    EXPECT_EQ(Pixel(chooser, 30, 142), 0xFF575757u);
    // The faces reach one pixel past their cells: the last row's bottom border.
    EXPECT_EQ(Pixel(chooser, 30, 141), 0xFFA9A7A7u);

    // Reference colours of a glyph's centre in full colour, on the normal and the selected face.
    const auto reference = [](int face, const char* name) {
        // Draws one cell on its own, a face with the glyph's 16 x 16 box at (2, 2), and returns
        // the pixel in the middle of that box. The expected colours thus come from the same
        // drawing helpers and need no fixed numbers.
        graphics::Bitmap cell(21, 20, graphics::PixelFormat::Format32bppPARGB);
        const auto faceBitmap = LoadBitmapResource(face);
        {
            graphics::Graphics graphics(cell);
            QualityScope quality(graphics);
            graphics.DrawImage(faceBitmap.get(), 0.0f, 0.0f);
            DrawConnectorGlyph(graphics, FindGlyphIndex(name), 2.0f, 2.0f, 16.0f, 16.0f);
        }
        graphics::ARGB pixel = 0;
        cell.GetPixel(10, 10, &pixel);
        return pixel;
    };
    const auto channel = [](graphics::ARGB colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); };

    // "Int" is marked: its glyph shows in full colour.
    const graphics::ARGB selected = reference(kChooserSelectedFaceBitmap, "Int");
    // "Int" is in column 2, which starts at 42; one pixel of frame and the reference point at 10
    // make 42 + 11.
    const graphics::ARGB shownSelected = Pixel(chooser, 42 + 11, 11);
    // Compares blue, green and red and leaves alpha out; the small tolerance allows for rounding
    // in the blending.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(channel(shownSelected, shift), channel(selected, shift), 2) << shift;

    // "Float" is not: its grey (alpha 0x82) over the white disc, under its colours at alpha 0.3.
    const graphics::ARGB colour = reference(kChooserFaceBitmap, "Float");
    // Brightness as 0.3 red, 0.59 green and 0.11 blue; the weights add up to 1, so white stays
    // white.
    const int grey = static_cast<int>(0.59 * channel(colour, 8) + 0.3 * channel(colour, 16) + 0.11 * channel(colour, 0));
    const double a = 0x82 / 255.0;
    const graphics::ARGB shown = Pixel(chooser, 21 + 11, 11);
    for (int shift : {0, 8, 16}) {
        // The blend has two steps. A grey of 100 at alpha 0x82, about 0.51, over white gives about
        // 176; a colour channel of 200 laid over that at 0.3 gives 200 * 0.3 + 176 * 0.7, about
        // 183.
        const double greyed = grey * a + 255.0 * (1.0 - a);
        const double expected = channel(colour, shift) * 0.3 + greyed * 0.7;
        EXPECT_NEAR(channel(shown, shift), expected, 3.0) << shift;
    }
    // The greyed picture is not the coloured one.
    EXPECT_NE(shown & 0xFFFFFF, colour & 0xFFFFFF);

    // The cell under the pointer is outlined; leaving the popup keeps the last outline.
    System().MoveMouse(chooser->ClientToScreen({21 + 10, 20 + 10}));
    System().PumpMessages();
    // Cell 4 starts at (21, 20) in the grid, and the frame moves it by one pixel to (22, 21); it
    // keeps its size of 21 x 20.
    EXPECT_EQ(chooser->GetHotRect(), (RECT{22, 21, 43, 41}));
    EXPECT_EQ(Pixel(chooser, 22, 30), 0xFF5087E1u);
    System().MoveMouse(chooser->ClientToScreen({0 + 10, 40 + 10}));
    System().PumpMessages();
    EXPECT_EQ(chooser->GetHotRect(), (RECT{1, 41, 22, 61}));
    // The outline of the former cell has to be painted over when the pointer moves on.
    EXPECT_NE(Pixel(chooser, 22, 30), 0xFF5087E1u);
    System().MoveMouse({10, 10});
    System().PumpMessages();
    EXPECT_EQ(chooser->GetHotRect(), (RECT{1, 41, 22, 61}));
    System().KeyDown(XK_Escape);
    System().PumpMessages();
}

TEST_F(ConnTypeChooserTest, KeysAndAClickOutsideCloseWithoutAChange)
{
    TestComponent& component = m_schematic.Add({kKindFloat}, {});
    struct Case {
        const char* what;
        std::function<void(CConnTypeChooser*)> close;
    };
    const Case cases[] = {
        {"Tab", [&](CConnTypeChooser*) { System().KeyDown(XK_Tab); }},
        {"Enter", [&](CConnTypeChooser*) { System().KeyDown(XK_Return); }},
        {"Escape", [&](CConnTypeChooser*) { System().KeyDown(XK_Escape); }},
        {"a click outside", [&](CConnTypeChooser*) {
             // This point lies outside the popup and the owner window alike, so the press reaches
             // the chooser only through its grab.
             System().MoveMouse({1000, 900});
             System().Press(1);
             System().Release(1);
         }},
    };
    for (const Case& c : cases) {
        CConnTypeChooser* chooser = Open(component, 0);
        ASSERT_NE(chooser, nullptr);
        // A cell under the pointer: Enter does not take it.
        System().MoveMouse(chooser->ClientToScreen({10, 30}));
        System().PumpMessages();
        c.close(chooser);
        System().PumpMessages();
        EXPECT_EQ(OpenChoosers(), 0) << c.what;
        // The pointer rests on "String", so a key that took the hot cell would show up here as a
        // changed kind.
        EXPECT_EQ(ComponentHandle(&component).GetConnectorKind(0), kKindFloat) << c.what;
        EXPECT_EQ(m_modified.m_calls, 0) << c.what;
        // Closing must give back both the capture and the focus; otherwise the owner would get no
        // further input.
        EXPECT_EQ(System().GetCapture(), nullptr) << c.what;
        EXPECT_EQ(System().GetFocus(), &m_window) << c.what;
    }
}

TEST_F(ConnTypeChooserTest, AClickBetweenCellsKeepsItOpenAndTheMarkedCellStillRecords)
{
    TestComponent& component = m_schematic.Add({kKindFloat}, {});
    CConnTypeChooser* chooser = Open(component, 0);
    ASSERT_NE(chooser, nullptr);
    // The seven rows end at y = 140 with the frame counted in, so y = 141 is inside the popup but
    // belongs to no cell.
    ClickAt(chooser, {30, 141});
    EXPECT_EQ(OpenChoosers(), 1);
    ClickAt(chooser, {21 + 5, 5});
    EXPECT_EQ(OpenChoosers(), 0);
    EXPECT_EQ(ComponentHandle(&component).GetConnectorKind(0), kKindFloat);
    // Choosing the kind the connector already has still counts as a change and marks the document
    // modified.
    EXPECT_EQ(m_modified.m_calls, 1);
    EXPECT_EQ(System().GetFocus(), &m_window);

    // Another cell changes the kind.
    chooser = Open(component, 0);
    // Column 2 of row 1 is cell 5, "Boolean".
    ClickAt(chooser, {42 + 5, 20 + 5});
    EXPECT_EQ(ComponentHandle(&component).GetConnectorKind(0), kKindBoolean);
    EXPECT_EQ(m_modified.m_calls, 2);
}

TEST_F(ConnTypeChooserTest, LosingTheGrabOrTheFocusClosesItWithoutAChange)
{
    // One component serves all the rounds, which works only because none of the ways of losing the
    // grab or focus may change its kind.
    TestComponent& component = m_schematic.Add({kKindFloat}, {});
    CWnd other;
    other.Create(nullptr, {800, 100, 900, 200}, WS_VISIBLE);
    struct Case {
        const char* what;
        std::function<void()> lose;
        // Where the focus is afterwards: the owner takes it back only from the chooser itself.
        CWnd* focus;
    };
    // When only the grab is lost the chooser still has the focus and passes it to the owner. When
    // the focus itself has gone elsewhere, closing must not pull it back, so the other window
    // keeps it, or no window of this program has it.
    const Case cases[] = {
        {"another program takes the grab", [&] { System().TakeGrabElsewhere(); }, &m_window},
        {"another program takes the focus", [&] { System().TakeFocusElsewhere(); }, nullptr},
        {"another window captures the mouse", [&] { other.SetCapture(); }, &m_window},
        {"another window takes the focus", [&] { other.SetFocus(); }, &other},
    };
    for (const Case& c : cases) {
        CConnTypeChooser* chooser = Open(component, 0);
        ASSERT_NE(chooser, nullptr);
        c.lose();
        System().PumpMessages();
        EXPECT_EQ(OpenChoosers(), 0) << c.what;
        EXPECT_EQ(ComponentHandle(&component).GetConnectorKind(0), kKindFloat) << c.what;
        EXPECT_EQ(m_modified.m_calls, 0) << c.what;
        EXPECT_EQ(System().GetFocus(), c.focus) << c.what;
        // Undoes what the case left behind: the other window may hold the capture, and the focus
        // may be away from the owner. The next round needs the starting state again.
        System().ReleaseCapture();
        m_window.SetFocus();
    }
}

TEST_F(ConnTypeChooserTest, GoesWithItsOwner)
{
    TestComponent& component = m_schematic.Add({kKindFloat}, {});
    // The pointer is not kept, since the chooser goes away together with the owner below.
    ASSERT_NE(Open(component, 0), nullptr);
    m_window.DestroyWindow();
    // Holds without pumping any messages: destroying the owner takes the popup's window with it at
    // once, while the object is deleted later.
    EXPECT_EQ(OpenChoosers(), 0);
    // The object itself goes from the window thread's pump at the next timer tick (the sanitizer run finds it
    // left behind otherwise).
    System().AdvanceClock(10);
    EXPECT_EQ(ComponentHandle(&component).GetConnectorKind(0), kKindFloat);
}

} // namespace
} // namespace korvane
