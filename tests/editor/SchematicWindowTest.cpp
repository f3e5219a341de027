// The schematic window on the headless window system: creation in editor and front-panel mode, the CPU-meter timer
// following the focus (never inside a plug-in host), status texts, the popup callback and the EN_CHANGE range,
// paint gating during gestures, the engine's redraw requests (ignored during gestures; the strips of a component
// redraw; from another thread painted by the window thread), the window leaving the engine under the engine lock,
// the panning snapshot, and the process-wide window pointers when a window goes.
#include "components/code/CInstCode.h"
#include "components/gui/CInstModuleGui.h"
#include "editor/CSchematicWnd.h"
#include "editor/ComponentActions.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/window/StatusBar.h"
#include "platform/window/WindowSystem.h"
#include "registry/ConnectionKind.h"
#include "runtime/EngineLock.h"
#include "runtime/PluginMode.h"
#include "support/EditorFixture.h"
#include "support/PanelFixture.h"
#include "support/QuietMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace korvane {
namespace {

using graphics::ARGB;

using test::TestComponent;

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kGridArea = 0xFFC4C4C4;

class SchematicWindowTest : public ::testing::Test {
protected:
    SchematicWindowTest() { Root().SetZoom(8.0f); }
    ~SchematicWindowTest() override { PluginMode = false; }

    CSynth& Synth() { return m_fixture.Schematic().Synth(); }
    CInstModule& Root() { return m_fixture.Schematic().Root(); }
    std::unique_ptr<CSchematicWnd> MakeWindow(RECT rect = {0, 0, 400, 300})
    {
        auto window = std::make_unique<CSchematicWnd>();
        EXPECT_TRUE(window->CreateEditor(Synth(), m_fixture.Owner(), rect));
        return window;
    }
    ARGB Pixel(const CWnd& window, int x, int y) { return m_fixture.Pixel(window, x, y); }

    test::EditorFixture m_fixture;
};

TEST_F(SchematicWindowTest, CreatedInEditorModeItPaintsTheCurrentModule)
{
    CInstModule& component = m_fixture.AddModule(10, 10);
    auto window = MakeWindow();
    EXPECT_EQ(Synth().m_pEditorWnd, window.get());
    EXPECT_TRUE(window->IsEditingEnabled());
    EXPECT_FALSE(window->IsFrontPanelMode());
    EXPECT_EQ(window->GetModifier().GetSynth(), &Synth());
    EXPECT_EQ(window->GetParent(), &m_fixture.Owner());
    EXPECT_EQ(window->GetWindowText(), "Window name");
    // The grid area fills the client (255 x 8 pixels); the component's block is drawn over it.
    EXPECT_EQ(Pixel(*window, 3, 3), kGridArea);
    const graphics::RectF block = ComponentHandle(&component).GetPixelRect(8.0f);
    EXPECT_NE(Pixel(*window, static_cast<int>(block.X + block.Width / 2), static_cast<int>(block.Y + block.Height / 2)),
              kGridArea);
    // Both buffers have the client size and hold the picture.
    EXPECT_EQ(window->m_frameBuffer.GetWidth(), 400);
    EXPECT_EQ(window->m_layerBuffer.GetHeight(), 300);
    EXPECT_NE(window->m_layerBuffer.GetBitmap(), nullptr);
    window->DestroyWindow();
    EXPECT_EQ(Synth().m_pEditorWnd, nullptr);
}

TEST_F(SchematicWindowTest, ACodeTextThatStopsShowsItsLineInTheStatusBar)
{
    auto window = MakeWindow();
    CStatusBar bar;
    bar.Create(&m_fixture.Owner(), {0, 400, 600, 420}, WS_CHILD | WS_VISIBLE);
    window->SetStatusBar(&bar);
    auto& code = dynamic_cast<CInstCode&>(m_fixture.Schematic().Create(154, 10, 10));
    code.Initialise();
    // A whole text leaves the bar as it was.
    code.SetSourceText("streamout out;\nout = 1;\n");
    EXPECT_EQ(bar.GetPaneText(CSchematicWnd::kTextPane), "");
    code.SetSourceText("streamout out;\nout = 1;\noot = 2;\n");
    EXPECT_EQ(bar.GetPaneText(CSchematicWnd::kTextPane), "stopped at line 3");
    EXPECT_EQ(code.GetStoppedLine(), 3);
    // The translation before the stop stays, as the component keeps it.
    EXPECT_NE(code.GetProgramText().find("movaps out,xmm0;"), std::string::npos);
    window->SetStatusText("2 selected");
    code.SetSourceText("streamout out;\nout = 1;\nout = 2;\n");
    EXPECT_EQ(bar.GetPaneText(CSchematicWnd::kTextPane), "Ready");
    // A whole text leaves another status text alone.
    window->SetStatusText("2 selected");
    code.SetSourceText("streamout out;\nout = 3;\n");
    EXPECT_EQ(bar.GetPaneText(CSchematicWnd::kTextPane), "2 selected");
}

TEST_F(SchematicWindowTest, CpuTimerFollowsTheFocusAndLeavesWithItsWindow)
{
    ASSERT_EQ(g_currentSchematicWnd, nullptr);
    auto first = MakeWindow();
    auto second = MakeWindow({0, 0, 200, 100});
    EXPECT_EQ(g_currentSchematicWnd, first.get());
    EXPECT_TRUE(first->OwnsCpuTimer());
    EXPECT_FALSE(second->OwnsCpuTimer());

    second->SetFocus();
    EXPECT_EQ(g_currentSchematicWnd, second.get());
    EXPECT_TRUE(second->OwnsCpuTimer());
    EXPECT_FALSE(first->OwnsCpuTimer());

    // The meter shows in pane 3 every 100 ms.
    CStatusBar bar;
    bar.Create(&m_fixture.Owner(), {0, 400, 600, 420}, WS_CHILD | WS_VISIBLE);
    second->SetStatusBar(&bar);
    Synth().m_cpuLoad = 12.34f;
    m_fixture.System().AdvanceClock(150);
    EXPECT_EQ(bar.GetPaneText(3), "CPU = 12.3%");

    second->DestroyWindow();
    EXPECT_EQ(g_currentSchematicWnd, nullptr);
    EXPECT_FALSE(first->OwnsCpuTimer());
    first->SetFocus();
    EXPECT_EQ(g_currentSchematicWnd, first.get());
    EXPECT_TRUE(first->OwnsCpuTimer());
    first.reset();
    EXPECT_EQ(g_currentSchematicWnd, nullptr);
    EXPECT_EQ(g_previousFocusWnd, nullptr);
}

TEST_F(SchematicWindowTest, InsideAPluginHostNoWindowRunsTheCpuTimer)
{
    PluginMode = true;
    auto first = MakeWindow();
    auto second = MakeWindow();
    EXPECT_FALSE(first->OwnsCpuTimer());
    second->SetFocus();
    EXPECT_FALSE(second->OwnsCpuTimer());
    EXPECT_EQ(g_currentSchematicWnd, second.get());
    // Plug-in mode with an engine is front-panel mode: the layer buffer keeps no size.
    EXPECT_TRUE(second->IsFrontPanelMode());
    EXPECT_EQ(second->m_layerBuffer.GetWidth(), 0);
}

TEST_F(SchematicWindowTest, StatusTextsAndTheCpuMeter)
{
    auto window = MakeWindow();
    // Without a status bar nothing happens.
    window->SetStatusText("lost");
    window->ShowCpuLoad(50);

    CStatusBar bar;
    bar.Create(&m_fixture.Owner(), {0, 400, 600, 420}, WS_CHILD | WS_VISIBLE);
    window->SetStatusBar(&bar);
    struct Case {
        float load;
        const char* text;
    };
    for (const Case& c :
         {Case{130, "CPU = 100.0%"}, Case{-1, ""}, Case{0, "CPU = 0.0%"}, Case{99.96f, "CPU = 100.0%"}}) {
        window->ShowCpuLoad(c.load);
        EXPECT_EQ(bar.GetPaneText(3), c.text) << c.load;
    }

    window->SetStatusText("3 selected");
    EXPECT_EQ(bar.GetWindowText(), "3 selected");
    EXPECT_EQ(bar.GetPaneText(0), "3 selected");
    window->SetStatusText("");
    EXPECT_EQ(bar.GetWindowText(), "Ready");
    window->ShowCommandPrompt(32781);
    EXPECT_EQ(bar.GetWindowText(), "Delete the selected components");
    window->ShowCommandPrompt(0);
    EXPECT_EQ(bar.GetWindowText(), "Ready");
    window->ShowCommandPrompt(12345);
    EXPECT_EQ(bar.GetWindowText(), "Ready");
    window->m_syncPaint = 1;
    window->SetStatusText("anything");
    EXPECT_EQ(bar.GetWindowText(), "Synchronise Painter On: press Escape to exit");
}

struct PopupRecord {
    int calls = 0;
    int index = -1;
};

void RecordPopup(void* userData, int index)
{
    auto* record = static_cast<PopupRecord*>(userData);
    ++record->calls;
    record->index = index;
}

TEST_F(SchematicWindowTest, ThePopupCallbackTakesOneMenuCommandFrom64000On)
{
    test::QuietMessages quiet;
    auto window = MakeWindow();
    PopupRecord record;
    window->SetPopupCallback(&RecordPopup, &record);
    // An edit's EN_CHANGE and the link commands pass it by and leave it registered.
    window->SendMessage(WM_COMMAND, MAKELONG(64003, EN_CHANGE));
    window->SendMessage(WM_COMMAND, MAKELONG(32843, 0));
    window->SendMessage(WM_COMMAND, MAKELONG(63999, 0));
    EXPECT_EQ(record.calls, 0);
    window->SendMessage(WM_COMMAND, MAKELONG(64003, 0));
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.index, 3);
    window->SendMessage(WM_COMMAND, MAKELONG(64004, 0));
    EXPECT_EQ(record.calls, 1);
}

// In front-panel mode the popup's command gives the focus back to the window that had it, when it still exists.
TEST_F(SchematicWindowTest, APopupCommandGivesTheFocusBackOnlyToAWindowThatStillExists)
{
    PluginMode = true;
    auto window = MakeWindow();
    auto other = std::make_unique<CWnd>();
    other->Create(&m_fixture.Owner(), {0, 310, 100, 330}, WS_CHILD | WS_VISIBLE);
    other->SetFocus();
    window->SetFocus();
    ASSERT_EQ(g_previousFocusWnd, other.get());
    PopupRecord record;
    window->SetPopupCallback(&RecordPopup, &record);
    window->SendMessage(WM_COMMAND, MAKELONG(64001, 0));
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(m_fixture.System().GetFocus(), other.get());

    window->SetFocus();
    other.reset();
    window->SetPopupCallback(&RecordPopup, &record);
    window->SendMessage(WM_COMMAND, MAKELONG(64002, 0));
    EXPECT_EQ(record.calls, 2);
    EXPECT_EQ(record.index, 2);
    EXPECT_EQ(m_fixture.System().GetFocus(), window.get());
}

TEST_F(SchematicWindowTest, EnChangeReachesTheControllerFromIds1024To6024)
{
    test::QuietMessages quiet;
    auto window = MakeWindow();
    // The controller looks for the component owning the edit and reports that none does.
    for (const int id : {1023, 1024, 6024, 6025}) {
        window->SendMessage(WM_COMMAND, MAKELONG(static_cast<std::uint32_t>(id), EN_CHANGE));
        const std::vector<std::string> shown = test::TakeMessageTexts();
        const bool reached = id >= 1024 && id <= 6024;
        EXPECT_EQ(shown.size(), reached ? 1u : 0u) << id;
        if (reached && !shown.empty()) {
            EXPECT_NE(shown.front().find("id=" + std::to_string(id)), std::string::npos);
        }
    }
}

TEST_F(SchematicWindowTest, APaintDuringAGestureDrawsNothingUnlessForced)
{
    auto window = MakeWindow();
    for (auto flag : {&CSchematicWnd::m_rubberBand, &CSchematicWnd::m_linkDrag, &CSchematicWnd::m_resizeDrag,
                      &CSchematicWnd::m_bendDrag, &CSchematicWnd::m_controlDrag, &CSchematicWnd::m_panelDrag,
                      &CSchematicWnd::m_nudging, &CSchematicWnd::m_selectionDrag}) {
        window->m_frameBuffer.Release();
        (*window).*flag = 1;
        window->Invalidate();
        window->UpdateWindow();
        EXPECT_EQ(window->m_frameBuffer.GetBitmap(), nullptr);
        window->m_forcePaint = 1;
        window->Invalidate();
        window->UpdateWindow();
        EXPECT_NE(window->m_frameBuffer.GetBitmap(), nullptr);
        EXPECT_EQ(window->m_forcePaint, 0);
        (*window).*flag = 0;
    }
    // A parked selection drag lets painting through.
    window->m_frameBuffer.Release();
    window->m_selectionDrag = 1;
    window->m_dragParked = 1;
    window->Invalidate();
    window->UpdateWindow();
    EXPECT_NE(window->m_frameBuffer.GetBitmap(), nullptr);
}

class WindowRequestTest : public SchematicWindowTest {
protected:
    WindowRequestTest()
    {
        // A block without connectors at grid (10, 10): pixels from (80, 80).
        m_component = &m_fixture.AddComponent({}, {}, 10, 10);
        m_block = ComponentHandle(m_component).GetPixelRect(8.0f);
        m_window = MakeWindow();
        // Painted white first; the requests paint the grid area again where they reach.
        m_window->m_plainBackground = 1;
        m_window->Repaint();
        m_window->m_plainBackground = 0;
    }
    int BlockLeft() const { return static_cast<int>(m_block.X); }
    int BlockTop() const { return static_cast<int>(m_block.Y); }

    TestComponent* m_component = nullptr;
    graphics::RectF m_block;
    std::unique_ptr<CSchematicWnd> m_window;
};

TEST_F(WindowRequestTest, EngineRequestsAreIgnoredDuringGestures)
{
    // Just left of the block, inside its grown rectangle, off the grid lines (a line at x = 80 marks pixel 79).
    const int x = BlockLeft() - 2, y = BlockTop() + 3;
    ASSERT_EQ(Pixel(*m_window, x, y), kWhite);
    for (auto flag : {&CSchematicWnd::m_selectionDrag, &CSchematicWnd::m_resizeDrag, &CSchematicWnd::m_linkDrag,
                      &CSchematicWnd::m_rubberBand, &CSchematicWnd::m_panning, &CSchematicWnd::m_bendDrag,
                      &CSchematicWnd::m_hoverRedraw}) {
        (*m_window).*flag = 1;
        Synth().InvalidateArea(m_component, false, 0, 0, 0, 0, false);
        Synth().InvalidateArea(m_component, true, x - 2, y - 2, x + 2, y + 2, false);
        EXPECT_EQ(Pixel(*m_window, x, y), kWhite);
        (*m_window).*flag = 0;
    }
    Synth().InvalidateArea(m_component, false, 0, 0, 0, 0, false);
    EXPECT_EQ(Pixel(*m_window, x, y), kGridArea);
}

TEST_F(WindowRequestTest, ARectangleRequestIsCutToTheBlock)
{
    // Wholly outside the block (beyond the grown margin of one pixel): nothing.
    const int x = BlockLeft() - 6, y = BlockTop() + 3;
    Synth().InvalidateArea(m_component, true, x - 1, y - 1, x + 2, y + 2, false);
    EXPECT_EQ(Pixel(*m_window, x, y), kWhite);
    // Inside the block: the block's part repaints, what lies outside it stays.
    Synth().InvalidateArea(m_component, true, BlockLeft() - 4, BlockTop() - 4, BlockLeft() + 4, BlockTop() + 4, false);
    EXPECT_EQ(Pixel(*m_window, BlockLeft() - 3, BlockTop() - 3), kWhite);
    // Without a component the grown rectangle's whole view is painted again.
    Synth().InvalidateArea(nullptr, true, x - 1, y - 1, x + 2, y + 2, false);
    EXPECT_EQ(Pixel(*m_window, x, y), kGridArea);
}

TEST_F(WindowRequestTest, RedrawComponentPaintsTwoStripsWidenedWhenWide)
{
    const int y = BlockTop() - 2;
    const int left = BlockLeft() + 5;    // in the left strip (2.5 z from a quarter unit left of the block)
    const int outside = BlockLeft() - 6; // left of the left strip
    const int right = static_cast<int>(m_block.GetRight()) + 3; // in the right strip
    ASSERT_GE(m_block.Width, 6 * 8.0f);
    const int middle = BlockLeft() + 2 * 8 + 12; // between the strips
    Synth().RedrawComponentInEditor(m_component, false, false);
    EXPECT_EQ(Pixel(*m_window, left, y), kGridArea);
    EXPECT_EQ(Pixel(*m_window, right, y), kGridArea);
    EXPECT_EQ(Pixel(*m_window, middle, y), kWhite);
    EXPECT_EQ(Pixel(*m_window, outside, y), kWhite);
    // Wide: 25 grid units out from each strip's inner edge.
    Synth().RedrawComponentInEditor(m_component, true, false);
    EXPECT_EQ(Pixel(*m_window, outside, y), kGridArea);
    EXPECT_EQ(Pixel(*m_window, 3, y), kGridArea);
    EXPECT_EQ(Pixel(*m_window, 300, y), kGridArea);
    EXPECT_EQ(Pixel(*m_window, 396, y), kWhite);
    EXPECT_EQ(Pixel(*m_window, middle, y), kWhite);
    // A null component draws nothing.
    m_window->RedrawComponent(ComponentHandle(), true);
}

// A request from another thread (a MIDI input, a timer of the service thread) draws nothing there: the area is
// painted by the window thread when it pumps.
TEST_F(WindowRequestTest, ARequestFromAnotherThreadIsPaintedByTheWindowThread)
{
    const int x = BlockLeft() - 2, y = BlockTop() + 3;
    ASSERT_EQ(Pixel(*m_window, x, y), kWhite);
    std::thread([&] {
        CEngineLock lock;
        Synth().InvalidateArea(m_component, false, 0, 0, 0, 0, false);
    }).join();
    EXPECT_EQ(Pixel(*m_window, x, y), kWhite);
    m_fixture.System().PumpMessages();
    EXPECT_EQ(Pixel(*m_window, x, y), kGridArea);
}

// A tick under the engine lock on another thread keeps the window it found while the window goes: the window leaves
// the engine only once the tick lets go of the lock, and a tick after that finds none.
TEST_F(WindowRequestTest, TheWindowLeavesTheEngineBetweenTicks)
{
    std::atomic<bool> locked{false};
    std::atomic<bool> closing{false};
    SchematicWindow* lateInTheTick = nullptr;
    std::thread tick([&] {
        CEngineLock lock;
        locked = true;
        while (!closing)
            std::this_thread::yield();
        // Time for the window thread to get as far as it can while the tick holds the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lateInTheTick = Synth().m_pEditorWnd;
    });
    while (!locked)
        std::this_thread::yield();
    closing = true;
    m_window->DestroyWindow();
    tick.join();
    EXPECT_EQ(lateInTheTick, static_cast<SchematicWindow*>(m_window.get()));
    EXPECT_EQ(Synth().m_pEditorWnd, nullptr);
}

TEST_F(SchematicWindowTest, ThePanSnapshotFallsBackWhenItCannotBeMade)
{
    auto window = MakeWindow();
    window->SetPanSnapshot(true);
    ASSERT_NE(window->m_panSnapshotImage, nullptr);
    EXPECT_EQ(window->m_panSnapshotImage->GetWidth(), 8 * 255 + 16);
    EXPECT_EQ(window->m_panSnapshot, 1);
    window->SetPanSnapshot(false);
    EXPECT_EQ(window->m_panSnapshotImage, nullptr);
    EXPECT_EQ(window->m_panSnapshot, 0);

    // At zoom 400 the picture would be 102800 pixels square: panning goes on without it and still paints.
    window->GetModifier().StoreZoom(400.0f);
    window->SetPanSnapshot(true);
    EXPECT_EQ(window->m_panSnapshotImage, nullptr);
    EXPECT_EQ(window->m_panSnapshot, 0);
    window->m_panning = 1;
    window->Repaint();
    EXPECT_EQ(Pixel(*window, 10, 10), kGridArea);
}

// The front-panel creation path the plug-in editor's open takes: a top module whose front panel is 25 x 10 grid
// units with its top-left corner at grid (10, 10) of the root view (the module at (9, 9), its panel view at (1, 1)
// inside the frame margin), and a root zoom of 8.
TEST(SchematicWindowFrontPanelTest, ThePluginEditorsWindowIsThePanelSizeWithThePanelAtTheClientOrigin)
{
    test::HeadlessSession session;
    test::PanelSchematic panel;
    panel.SizePanel(29, 13, 8.0f);
    panel.Gui().SetPanelRect(1, 1, 25, 10, false);
    panel.Module().m_x = 9;
    panel.Module().m_y = 9;
    ASSERT_FLOAT_EQ(panel.Module().GetPanelWidth(), 25.0f);
    ASSERT_FLOAT_EQ(panel.Module().GetPanelHeight(), 10.0f);
    CSchematicWnd window;
    ASSERT_TRUE(window.CreateFrontPanel(panel.Synth(), panel.Module(), 0));
    EXPECT_EQ(window.GetClientRect(), (RECT{0, 0, 200, 80}));
    float originX = 0, originY = 0;
    panel.Synth().GetRootModule()->GetViewOrigin(originX, originY);
    EXPECT_FLOAT_EQ(originX, 80.0f);
    EXPECT_FLOAT_EQ(originY, 80.0f);
    EXPECT_FALSE(window.IsEditingEnabled());
    EXPECT_TRUE(window.IsFrontPanelMode());
    EXPECT_EQ(panel.Synth().m_pEditorWnd, &window);
    EXPECT_EQ(window.m_layerBuffer.GetWidth(), 0);

    // A second opening makes a new window for the same object.
    window.DestroyWindow();
    EXPECT_EQ(panel.Synth().m_pEditorWnd, nullptr);
    ASSERT_TRUE(window.CreateFrontPanel(panel.Synth(), panel.Module(), 0));
    EXPECT_EQ(panel.Synth().m_pEditorWnd, &window);
}

// The window and the engine it shows may go in either order. When the engine goes first, the window lets go of it
// (with the components its undo history holds out of the design) while the design still stands; under
// AddressSanitizer neither order reads freed memory.
TEST_F(SchematicWindowTest, WindowAndItsEngineGoInEitherOrder)
{
    for (const bool engineFirst : {true, false}) {
        auto design = std::make_unique<test::SchematicBuilder>();
        TestComponent& deleted = design->Add({kKindInt}, {kKindInt}, 2, 2);
        TestComponent& linked = design->Add({kKindInt}, {}, 8, 2);
        design->Link(deleted, 0, linked, 0);
        auto window = std::make_unique<CSchematicWnd>();
        ASSERT_TRUE(window->CreateEditor(design->Synth(), m_fixture.Owner(), {0, 0, 400, 300}));
        window->GetModifier().SetSelected(ComponentHandle(&deleted), true);
        window->ExecuteEditAction(std::make_unique<DeleteSelectionAction>(&window->GetModifier()));
        ASSERT_EQ(window->GetUndoHistory().GetExecuted().size(), 1u);
        if (engineFirst) {
            design.reset();
            EXPECT_EQ(window->GetModifier().GetSynth(), nullptr);
            EXPECT_TRUE(window->GetUndoHistory().GetExecuted().empty());
            window->Repaint();
            m_fixture.System().PumpMessages();
            window.reset();
        } else {
            window.reset();
            EXPECT_EQ(design->Synth().m_pEditorWnd, nullptr);
            design.reset();
        }
    }
}

} // namespace
} // namespace korvane
