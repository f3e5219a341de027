// The schematic window's keys and zoom, driven through the headless window system's key and wheel input: the
// letter keys' components and where they go, their refusals, the digits and the engine's PC keyboard, the arrow
// moves with their limits and scrolling, the panel-item nudges, the wheel zoom about the mouse point and the zoom
// keys, both within the zooms a view keeps.
#include "editor/CKVToolTipCtrl.h"
#include "editor/CSchematicWnd.h"
#include "editor/ComponentActions.h"
#include "editor/NavigatorStrip.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/SettingsStore.h"
#include "support/EditorFixture.h"
#include "support/PanelEditWindow.h"
#include "support/TempFolder.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace korvane::test {
namespace {

constexpr float kZoom = 8.0f;

// The zoom one wheel notch moves to, worked out from the logarithmic scale: s = 200 log100(z * 0.495 + 1).
double NotchZoom(double zoom, int notches)
{
    const double s = 200.0 * std::log(zoom * 0.005 * 99.0 + 1.0) / std::log(100.0) + 5.0 * notches;
    return (std::pow(100.0, s * 0.005) - 1.0) / 99.0 * 200.0;
}

// A schematic window in editor mode, 400 x 300 at the owner's top-left corner (screen (100, 100)), on the root
// module at zoom 8 and origin (0, 0), with the focus.
class KeysTest : public ::testing::Test, protected EditorFixture {
protected:
    KeysTest()
    {
        m_window.Create(&Owner(), {0, 0, 400, 300}, WS_CHILD | WS_VISIBLE);
        Controller().SetSynth(&Schematic().Synth());
        Controller().SetZoomAndOrigin(0, 0, kZoom);
        m_window.SetFocus();
        System().PumpMessages();
    }
    ~KeysTest() override
    {
        Schematic().Synth().m_pKeyboardMidiIn = nullptr;
        m_window.DestroyWindow();
        GetEditorSettings() = m_savedSettings;
    }

    CSchematicModifier& Controller() { return m_window.GetModifier(); }
    SchematicContainer& Shown() { return *Schematic().Synth().m_pCurrentModule->GetContainer(); }
    // A press and release of the key, with the modifier keys held around it.
    void Key(std::uint32_t keysym, std::initializer_list<std::uint32_t> held = {})
    {
        for (std::uint32_t modifier : held)
            System().KeyDown(modifier);
        System().KeyDown(keysym);
        System().KeyUp(keysym);
        for (std::uint32_t modifier : held)
            System().KeyUp(modifier);
        System().PumpMessages();
    }
    // Wheel notches (up for positive) with the pointer at the client point.
    void Wheel(POINT client, int notches)
    {
        System().MoveMouse({kOwnerRect.left + client.x, kOwnerRect.top + client.y});
        System().Wheel(notches);
        System().PumpMessages();
    }
    void Select(std::initializer_list<CInstCustom*> components)
    {
        Controller().ClearSelection(false);
        for (CInstCustom* component : components)
            Controller().SetSelected(ComponentHandle(component), true);
    }
    // A component of the test type whose block is the grid rectangle (x, y, width, height).
    TestComponent& Block(int x, int y, int width, int height, CInstModule* module = nullptr)
    {
        ComponentTypeRecord* record = Schematic().Record(710, {{2, 0, 1}}, {{2, 3, 1}});
        record->SetBounds(0, 0, static_cast<float>(width), static_cast<float>(height));
        return module ? Schematic().PlaceIn(*module, record, x, y) : Schematic().Place(record, x, y);
    }
    // Shows the inside of a new module of the root module.
    CInstModule& EnterNewModule()
    {
        CInstModule& module = AddModule(2, 2);
        Controller().EnterModule(ComponentHandle(&module));
        Controller().SetZoomAndOrigin(0, 0, kZoom);
        return module;
    }
    CInstCustom* LastShown() { return Shown().GetComponent(Shown().GetComponentCount() - 1); }
    EditAction* LastAction()
    {
        const auto& executed = m_window.GetUndoHistory().GetExecuted();
        return executed.empty() ? nullptr : executed.back().get();
    }

    EditorSettings m_savedSettings = GetEditorSettings();
    CSchematicWnd m_window;
};

TEST_F(KeysTest, EachLetterCreatesItsTypeAtThePointerRecordedAndSelected)
{
    EnterNewModule();
    // (104, 56) at zoom 8 is grid (13, 7).
    m_window.m_lastPoint = {104, 56};
    struct Case {
        std::uint32_t keysym;
        int typeId;
    };
    for (const Case& c : {Case{XK_a, 236}, Case{XK_b, 406}, Case{XK_c, 154}, Case{XK_d, 29}, Case{XK_f, 11},
                          Case{XK_g, 16}, Case{XK_i, 138}, Case{XK_m, 1}, Case{XK_o, 139}, Case{XK_p, 400},
                          Case{XK_r, 402}, Case{XK_s, 88}, Case{XK_t, 401}}) {
        SCOPED_TRACE(c.typeId);
        Controller().ClearSelection(false);
        const int count = Shown().GetComponentCount();
        Key(c.keysym);
        ASSERT_EQ(Shown().GetComponentCount(), count + 1);
        CInstCustom* made = LastShown();
        EXPECT_EQ(ComponentHandle(made).GetTypeId(), c.typeId);
        EXPECT_EQ(made->m_x, 13);
        EXPECT_EQ(made->m_y, 7);
        EXPECT_EQ(Controller().GetSelection(), std::vector<ComponentHandle>{ComponentHandle(made)});
        EXPECT_NE(dynamic_cast<InsertComponentsAction*>(LastAction()), nullptr);
        // Undo takes it out again.
        ASSERT_TRUE(m_window.UndoEditAction());
        EXPECT_EQ(Shown().GetComponentCount(), count);
    }
}

TEST_F(KeysTest, WithOneComponentSelectedTheNewOneGoesOneUnitBelowIt)
{
    // A 4 x 3 block at grid (10, 10) is (80, 80, 32, 24) at zoom 8: the new component goes to pixel
    // (80 + d, 80 + 24 + 8), d being 8 for most types, 16 for a module and 0 for a wireless input.
    TestComponent& selected = Block(10, 10, 4, 3);
    struct Case {
        std::uint32_t keysym;
        int x;
        int y;
    };
    for (const Case& c : {Case{XK_f, 11, 14}, Case{XK_m, 12, 14}, Case{XK_r, 10, 14}}) {
        SCOPED_TRACE(c.x);
        Select({&selected});
        Key(c.keysym);
        CInstCustom* made = LastShown();
        ASSERT_NE(made, &selected);
        EXPECT_EQ(made->m_x, c.x);
        EXPECT_EQ(made->m_y, c.y);
        ASSERT_TRUE(m_window.UndoEditAction());
    }
}

TEST_F(KeysTest, AtThePointerTheNewBlockStaysOnTheGrid)
{
    // The pointer lies beyond grid unit 254; the position is limited to it and the block moved back onto the grid.
    Controller().SetViewOrigin(1900, 1900);
    m_window.m_lastPoint = {300, 250};
    Key(XK_f);
    const GridRect grid = ComponentHandle(LastShown()).GetGridRect();
    EXPECT_EQ(grid.left + grid.width, 255);
    EXPECT_EQ(grid.top + grid.height, 255);
}

TEST_F(KeysTest, RefusalsCreateNothingAndTheKeyStillReachesTheEngine)
{
    EnterNewModule();
    CSynth& synth = Schematic().Synth();
    // At the top of the design nothing may take a module input; inside a module it may.
    struct Case {
        const char* name;
        std::uint32_t keysym;
        std::function<void()> setUp;
    };
    const CInstCustom& player = Schematic().Add({}, {4});
    for (const Case& c : {
             Case{"MIDI In present", XK_f, [&] { synth.m_pKeyboardMidiIn = const_cast<CInstCustom*>(&player); }},
             Case{"Module GUI without Advanced Mode", XK_g, [] { GetEditorSettings().m_advancedMode = false; }},
             Case{"Module Properties GUI without Advanced Mode", XK_p,
                  [] { GetEditorSettings().m_advancedMode = false; }},
             Case{"Wireless Input without Advanced Mode", XK_r, [] { GetEditorSettings().m_advancedMode = false; }},
             Case{"Wireless Output without Advanced Mode", XK_t, [] { GetEditorSettings().m_advancedMode = false; }},
             Case{"module input at the top", XK_i, [&] { Controller().GoUp(); }},
         }) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const int count = Shown().GetComponentCount();
        const int vk = static_cast<int>('A' + (c.keysym - XK_a));
        System().KeyDown(c.keysym);
        System().PumpMessages();
        EXPECT_EQ(synth.m_keyLatch[vk], 1);
        System().KeyUp(c.keysym);
        System().PumpMessages();
        EXPECT_EQ(synth.m_keyLatch[vk], 0);
        EXPECT_EQ(Shown().GetComponentCount(), count);
        EXPECT_FALSE(m_window.GetUndoHistory().IsModified());
        synth.m_pKeyboardMidiIn = nullptr;
        GetEditorSettings().m_advancedMode = true;
    }
}

TEST_F(KeysTest, DigitsGoToALevelOfThePathUnlessAMidiInputPlaysThem)
{
    NavigatorStrip strip;
    strip.Create(&Owner(), {0, 300, 400, 330}, WS_CHILD | WS_VISIBLE);
    Controller().AttachNavigator(&strip);
    CInstModule& outer = AddModule(2, 2);
    CInstModule& inner = Schematic().AddModule(3, 3, &outer);
    Controller().OpenModule(ComponentHandle(&outer));
    Controller().OpenModule(ComponentHandle(&inner));
    ASSERT_EQ(Schematic().Synth().m_pCurrentModule, &inner);

    Schematic().Synth().m_pKeyboardMidiIn = &Schematic().Add({}, {4});
    Key(XK_2);
    EXPECT_EQ(Schematic().Synth().m_pCurrentModule, &inner);
    Schematic().Synth().m_pKeyboardMidiIn = nullptr;
    Key(XK_2);
    EXPECT_EQ(Schematic().Synth().m_pCurrentModule, &outer);
    Key(XK_1);
    EXPECT_EQ(Schematic().Synth().m_pCurrentModule, &Schematic().Root());
    Controller().AttachNavigator(nullptr);
    strip.DestroyWindow();
}

TEST_F(KeysTest, WithEditingOffOnlyTheEngineHearsTheKeys)
{
    TestComponent& selected = Block(10, 10, 4, 3);
    Select({&selected});
    m_window.SetEditingEnabled(false);
    CSynth& synth = Schematic().Synth();
    const int count = Shown().GetComponentCount();
    for (const std::uint32_t keysym : {XK_f, XK_Left, XK_equal, XK_Home, XK_Escape}) {
        SCOPED_TRACE(keysym);
        System().KeyDown(keysym);
        System().PumpMessages();
        System().KeyUp(keysym);
        System().PumpMessages();
    }
    EXPECT_EQ(Shown().GetComponentCount(), count);
    EXPECT_EQ(selected.m_x, 10);
    EXPECT_EQ(Controller().GetZoom(), kZoom);
    EXPECT_TRUE(Controller().IsSelected(ComponentHandle(&selected)));
    EXPECT_EQ(LastAction(), nullptr);
    // The PC keyboard plays on the key press and stops on the release.
    System().KeyDown(XK_q);
    System().PumpMessages();
    EXPECT_EQ(synth.m_keyLatch['Q'], 1);
    System().KeyUp(XK_q);
    System().PumpMessages();
    EXPECT_EQ(synth.m_keyLatch['Q'], 0);
    // Nor does the wheel zoom.
    Wheel({100, 100}, 1);
    EXPECT_EQ(Controller().GetZoom(), kZoom);
}

// ---- Arrow moves ----

TEST_F(KeysTest, ArrowsMoveTheSelectionOneUnitRecordedButNeverOffTheGrid)
{
    TestComponent& first = Block(0, 10, 4, 3);
    TestComponent& second = Block(6, 10, 4, 3);
    Select({&first, &second});
    // Touching column 0: left moves nothing and records nothing.
    Key(XK_Left);
    EXPECT_EQ(first.m_x, 0);
    EXPECT_EQ(LastAction(), nullptr);
    Key(XK_Right);
    Key(XK_Down);
    EXPECT_EQ((std::pair{first.m_x, first.m_y}), (std::pair<std::uint8_t, std::uint8_t>{1, 11}));
    EXPECT_EQ((std::pair{second.m_x, second.m_y}), (std::pair<std::uint8_t, std::uint8_t>{7, 11}));
    EXPECT_TRUE(m_window.GetUndoHistory().IsModified());
    ASSERT_TRUE(m_window.UndoEditAction());
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ((std::pair{first.m_x, first.m_y}), (std::pair<std::uint8_t, std::uint8_t>{0, 10}));

    // At the far edge of the grid: right moves nothing.
    TestComponent& far = Block(251, 100, 4, 3);
    Select({&far});
    Controller().SetViewOrigin(1700, 700);
    Key(XK_Right);
    EXPECT_EQ(far.m_x, 251);
}

TEST_F(KeysTest, ArrowsWithNothingSelectedRecordNothing)
{
    Block(10, 10, 4, 3);
    Controller().SetViewOrigin(40, 40);
    for (const std::uint32_t keysym : {XK_Left, XK_Up, XK_Right, XK_Down})
        Key(keysym);
    EXPECT_EQ(LastAction(), nullptr);
    EXPECT_FALSE(m_window.GetUndoHistory().IsModified());
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{40, 40}));
}

TEST_F(KeysTest, DeleteRemovesTheSelectionAsOneUndoableStep)
{
    Block(2, 2, 4, 3);
    TestComponent& second = Block(10, 2, 4, 3);
    Key(XK_Delete); // nothing selected: nothing recorded
    EXPECT_EQ(LastAction(), nullptr);
    Select({&second});
    Key(XK_Delete);
    EXPECT_EQ(Shown().GetComponentCount(), 1);
    EXPECT_FALSE(Controller().HasSelection());
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Shown().GetComponentCount(), 2);
}

TEST_F(KeysTest, ASelectionRunningOffTheWindowScrollsTheViewAfterIt)
{
    // The origin moves by 1.5 grid units (12 pixels) towards a selection that runs off the window (never below 0),
    // and the press point moves the other way, keeping its place in the schematic.
    struct Case {
        const char* name;
        POINT block;
        graphics::PointF origin;
        std::uint32_t keysym;
        graphics::PointF scrolled;
        POINT downPoint;
        POINT moved;
    };
    for (const Case& c : {Case{"off the left edge", {10, 10}, {100, 0}, XK_Left, {88, 0}, {62, 50}, {9, 10}},
                          Case{"past the bottom edge", {10, 36}, {0, 0}, XK_Down, {0, 12}, {50, 38}, {10, 37}},
                          Case{"on column 0 near the origin", {0, 20}, {6, 0}, XK_Left, {0, 0}, {56, 50}, {0, 20}}}) {
        SCOPED_TRACE(c.name);
        TestComponent& block = Block(c.block.x, c.block.y, 4, 3);
        Select({&block});
        Controller().SetViewOrigin(c.origin.X, c.origin.Y);
        m_window.m_downPoint = {50, 50};
        Key(c.keysym);
        EXPECT_EQ(Controller().GetViewOrigin(), c.scrolled);
        EXPECT_EQ(m_window.m_downPoint, c.downPoint);
        EXPECT_EQ((POINT{block.m_x, block.m_y}), c.moved);
    }
}

// ---- Panel-item nudges ----

class NudgeTest : public PanelEditWindowTest {
protected:
    NudgeTest()
    {
        m_window.GetPanelEditor().SetModule(m_module);
        m_window.GetPanelEditor().SelectItems({&m_item}, false);
        m_window.SetFocus();
        System().PumpMessages();
        GetEditorSettings().m_defaultZoom = 4.0f;
    }
    graphics::RectF Area() { return m_window.GetPanelEditor().GetItemArea(&m_item); }

    CInstCustom& m_item = m_rig.AddItem({2, 2, 4, 3});
};

TEST_F(NudgeTest, ArrowsNudgeThePanelItemsByAUnitByZoomOverDefaultZoomOrByAPixel)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> held;
        std::uint32_t keysym;
        float dx;
        float dy;
    };
    // Grid units: one unit, 8 / 4 = 2 pixels, 1 pixel (zoom 8).
    for (const Case& c : {Case{"plain", {}, XK_Right, 1.0f, 0.0f}, Case{"Ctrl", {XK_Control_L}, XK_Down, 0.0f, 0.25f},
                          Case{"Ctrl+Shift", {XK_Control_L, XK_Shift_L}, XK_Left, -0.125f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        const graphics::RectF before = Area();
        for (std::uint32_t modifier : c.held)
            System().KeyDown(modifier);
        System().KeyDown(c.keysym);
        System().PumpMessages();
        EXPECT_EQ(m_window.m_nudging, 1);
        System().KeyUp(c.keysym);
        for (std::uint32_t modifier : c.held)
            System().KeyUp(modifier);
        System().PumpMessages();
        EXPECT_EQ(m_window.m_nudging, 0);
        EXPECT_FLOAT_EQ(Area().X, before.X + c.dx);
        EXPECT_FLOAT_EQ(Area().Y, before.Y + c.dy);
        ASSERT_TRUE(m_window.UndoEditAction());
        EXPECT_EQ(Area(), before);
    }
    // The module itself stays where it is.
    EXPECT_EQ(m_rig.Module().m_x, 5);
}

// A "Default Zoom" of 0 in the user's settings is read as 1.0: Ctrl+arrow moves the items by zoom / 1.0 = 8 pixels, one
// grid unit, where it divided by zero before.
TEST_F(NudgeTest, CtrlArrowsWithAStoredDefaultZoomOfZeroMoveByTheZoom)
{
    ScopedSettingsFolder folder;
    ASSERT_TRUE(SettingsStore::SetValue(HKEY_CURRENT_USER, "Software\\Velmora\\Korvane", "Default Zoom",
                                        SettingsValue::Binary(std::vector<std::uint8_t>(8, 0))));
    GetEditorSettings() = EditorSettings();
    const graphics::RectF before = Area();
    System().KeyDown(XK_Control_L);
    System().KeyDown(XK_Right);
    System().KeyUp(XK_Right);
    System().KeyUp(XK_Control_L);
    System().PumpMessages();
    EXPECT_FLOAT_EQ(Area().X, before.X + 1.0f);
    EXPECT_FLOAT_EQ(Area().Y, before.Y);
}

// ---- Zoom ----

TEST_F(KeysTest, TheWheelZoomsOnALogarithmicScaleBringingThePointUnderTheMouseToTheCentre)
{
    const POINT mouse{100, 60};
    for (const int notches : {1, -1}) {
        SCOPED_TRACE(notches);
        Controller().SetZoomAndOrigin(400, 300, kZoom);
        Wheel(mouse, notches);
        const double expected = NotchZoom(kZoom, notches);
        EXPECT_NEAR(expected, notches > 0 ? 9.22 : 6.91, 0.005);
        EXPECT_NEAR(Controller().GetZoom(), expected, 1e-4);
        // The schematic point that was under the mouse, (500, 360) at zoom 8, lies at the centre (200, 150).
        const graphics::PointF origin = Controller().GetViewOrigin();
        EXPECT_EQ(origin.X, std::round(500.0f * Controller().GetZoom() / kZoom) - 200.0f);
        EXPECT_EQ(origin.Y, std::round(360.0f * Controller().GetZoom() / kZoom) - 150.0f);
        EXPECT_NEAR((origin.X + 200.0f) / Controller().GetZoom(), 500.0f / kZoom, 0.1f);
    }
    // Near the origin the new origin is never negative.
    Controller().SetZoomAndOrigin(0, 0, kZoom);
    Wheel(mouse, 1);
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{0, 0}));
}

TEST_F(KeysTest, TheWheelZoomStaysAtOneOrAboveAndANotchUpNeverLowersIt)
{
    // From 1.0 a notch down would give about 0.67 and the fourth a negative zoom.
    Controller().SetZoomAndOrigin(0, 0, 1.0f);
    for (int i = 0; i < 4; ++i) {
        Wheel({100, 60}, -1);
        EXPECT_EQ(Controller().GetZoom(), 1.0f);
    }
    Controller().SetZoomAndOrigin(0, 0, 500.0f);
    Wheel({100, 60}, 1);
    EXPECT_GE(Controller().GetZoom(), 500.0f);
    EXPECT_NEAR(Controller().GetZoom(), NotchZoom(500.0, 1), 0.01);
    // The controller keeps any zoom it is given at 1.0 or above.
    Controller().SetZoomAndOrigin(0, 0, 0.25f);
    EXPECT_EQ(Controller().GetZoom(), 1.0f);
}

// The wheel and the zoom keys stop at 1000 pixels per grid unit, the largest zoom a view keeps; a larger zoom given
// to the controller is kept as 1000.
TEST_F(KeysTest, TheWheelAndTheZoomKeysStopAtTheLargestZoom)
{
    Controller().SetZoomAndOrigin(0, 0, 995.0f);
    Wheel({100, 60}, 1);
    EXPECT_EQ(Controller().GetZoom(), 1000.0f);
    Wheel({100, 60}, 1);
    EXPECT_EQ(Controller().GetZoom(), 1000.0f);
    Key(XK_equal);
    EXPECT_EQ(Controller().GetZoom(), 1000.0f);
    Key(XK_minus);
    EXPECT_EQ(Controller().GetZoom(), 999.0f);
    Controller().SetZoomAndOrigin(0, 0, 1e30f);
    EXPECT_EQ(Controller().GetZoom(), 1000.0f);
    Controller().SetZoom(std::numeric_limits<float>::infinity(), true);
    EXPECT_EQ(Controller().GetZoom(), 1000.0f);
}

TEST_F(KeysTest, ZoomKeysStepByOneAndHomeResetsTheView)
{
    Key(XK_equal);
    EXPECT_EQ(Controller().GetZoom(), kZoom + 1);
    Key(XK_minus);
    Key(XK_minus);
    EXPECT_EQ(Controller().GetZoom(), kZoom - 1);
    Controller().SetZoomAndOrigin(30, 40, 1.0f);
    Key(XK_minus);
    EXPECT_EQ(Controller().GetZoom(), 1.0f);
    GetEditorSettings().m_defaultZoom = 12.0f;
    m_window.m_hoverAction = 2;
    Key(XK_Home);
    EXPECT_EQ(Controller().GetZoom(), 12.0f);
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{0, 0}));
    EXPECT_EQ(m_window.m_hoverAction, -1);
}

// ---- Navigation and the other keys ----

TEST_F(KeysTest, PageKeysGoOutOfTheModuleAsTheSettingSays)
{
    for (const int pgupOut : {0, 1}) {
        SCOPED_TRACE(pgupOut);
        GetEditorSettings().m_pgupOutOfModule = pgupOut;
        CInstModule& module = EnterNewModule();
        // The other key goes forward into a module; here there is nowhere to go.
        Key(pgupOut ? XK_Prior : XK_Next);
        EXPECT_EQ(Schematic().Synth().m_pCurrentModule, &module);
        Key(pgupOut ? XK_Next : XK_Prior);
        EXPECT_EQ(Schematic().Synth().m_pCurrentModule, &Schematic().Root());
        EXPECT_EQ(Controller().GetSelection(), std::vector<ComponentHandle>{ComponentHandle(&module)});
        // At the top there is no level further up; with the module left selected, the other key opens it again.
        EXPECT_FALSE(m_window.GoOut());
        Key(pgupOut ? XK_Prior : XK_Next);
        EXPECT_EQ(Schematic().Synth().m_pCurrentModule, &module);
        Controller().GoUp();
    }
}

TEST_F(KeysTest, FunctionKeysBookmarkWithShiftAndJumpWithout)
{
    CInstModule& module = EnterNewModule();
    Key(XK_F3, {XK_Shift_L});
    EXPECT_EQ(Controller().GetBookmarkNumber(ComponentHandle(&module)), 3);
    Controller().GoUp();
    Key(XK_F3);
    EXPECT_EQ(Schematic().Synth().m_pCurrentModule, &module);
}

TEST_F(KeysTest, EscapeClearsTheSelectionOrLeavesTheSynchronisePainter)
{
    TestComponent& selected = Block(10, 10, 4, 3);
    Select({&selected});
    m_window.m_syncPaint = 1;
    Key(XK_Escape);
    EXPECT_EQ(m_window.m_syncPaint, 0);
    EXPECT_TRUE(Controller().HasSelection());
    Key(XK_Escape);
    EXPECT_FALSE(Controller().HasSelection());
}

TEST_F(KeysTest, AKeyTakesAShownHintAwayFirst)
{
    m_window.m_toolTip.ShowTip("Probe", {0, 0, 50, 50});
    CKVToolTipCtrl& tip = m_window.m_toolTip.GetToolTip();
    tip.ShowWindow(true);
    ASSERT_TRUE(tip.IsWindowVisible());
    Key(XK_q);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(KeysTest, CtrlOutlinesTheCaptionUnderThePointerEvenWithoutACaption)
{
    TestComponent& block = Block(10, 10, 4, 3);
    const graphics::RectF box = ComponentHandle(&block).GetCaptionBox(&m_window, kZoom);
    m_window.m_lastPoint = {static_cast<int>(box.X + box.Width / 2), static_cast<int>(box.Y + box.Height / 2)};
    System().KeyDown(XK_Control_L);
    System().PumpMessages();
    EXPECT_EQ(m_window.m_captionHover, 1);
    EXPECT_EQ(m_window.m_captionTarget, ComponentHandle(&block));
    System().KeyUp(XK_Control_L);
    System().PumpMessages();
}

} // namespace
} // namespace korvane::test
