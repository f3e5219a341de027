// The editing controller without a window: view state and conversions, module navigation with the navigation
// strip, bookmarks, insert restrictions, edit notifications and what it forwards to the engine; then the few
// services that need its window (flashing the selection, zooming about the centre).
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/NavigatorStrip.h"
#include "editor/ZoomSlider.h"
#include "engine/CSynth.h"
#include "engine/EditorEnvironment.h"
#include "model/SchematicContainer.h"
#include "platform/EditorSettings.h"
#include "platform/window/HeadlessSession.h"
#include "support/EditorFixture.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace korvane {
namespace {

// Windows virtual-key codes, in which F1 is 112. The bookmark numbers expected below are therefore
// the code less 111: 116 reads back as 5 and 114 as 3.
constexpr int kF2 = 113;
constexpr int kF3 = 114;
constexpr int kF5 = 116;

// Root R holds module A at (2, 2); A holds module B.
class ControllerTest : public ::testing::Test {
protected:
    // The second module is placed inside the first, so the design is three levels deep, enough to
    // tell a step to the parent from a jump to the root.
    ControllerTest()
    {
        m_a = &m_schematic.AddModule(2, 2);
        m_b = &m_schematic.AddModule(3, 3, m_a);
        m_controller.SetSynth(&Synth());
    }
    CSynth& Synth() { return m_schematic.Synth(); }
    CInstModule& Root() { return m_schematic.Root(); }
    // Reads the engine's own pointer instead of asking the controller, so the navigation checks
    // prove that the engine really moved.
    CInstModule* Current() { return Synth().m_pCurrentModule; }
    std::vector<CInstCustom*> Selected()
    {
        std::vector<CInstCustom*> out;
        m_controller.GetSelectionPtrArray(out);
        return out;
    }

    // Declared before the controller, so it is destroyed after it: the engine the controller was
    // given outlives the controller.
    test::SchematicBuilder m_schematic;
    CInstModule* m_a = nullptr;
    CInstModule* m_b = nullptr;
    CSchematicModifier m_controller;
};

TEST_F(ControllerTest, ZoomHasAFloorOfOneAndNoCeiling)
{
    // A local that dies before the fixture's controller, which is why the test ends by attaching
    // null. That call clears the slider's link back to the controller as well.
    ZoomSlider slider;
    m_controller.AttachZoomSlider(&slider);
    EXPECT_EQ(slider.GetController(), &m_controller);
    const RangeControl& range = slider.GetRangeControl();
    EXPECT_FLOAT_EQ(range.GetMinimum(), 1.0f);
    EXPECT_FLOAT_EQ(range.GetMaximum(), 200.0f);
    EXPECT_FLOAT_EQ(range.GetStep(), 0.01f);
    // Attaching alone brings the slider to the zoom of the module on screen; no SetZoom call is
    // needed first.
    EXPECT_FLOAT_EQ(range.GetPosition(), range.PositionOf(Root().GetZoom()));

    m_controller.SetZoom(0.5f, true);
    EXPECT_FLOAT_EQ(m_controller.GetZoom(), 1.0f);
    m_controller.SetZoom(500.0f, true);
    // The zoom keeps 500 although the slider's range ends at 200. Only the slider is limited and
    // stays at position 1, the end of its travel, so a zoom must not be read back from the slider.
    EXPECT_FLOAT_EQ(m_controller.GetZoom(), 500.0f);
    EXPECT_FLOAT_EQ(range.GetPosition(), 1.0f);
    // Each module keeps its own zoom.
    m_controller.OpenModule(ComponentHandle(m_a));
    EXPECT_FLOAT_EQ(m_controller.GetZoom(), m_a->GetZoom());
    // Guards against the 500 set on the root being carried over into the module just opened.
    EXPECT_NE(m_controller.GetZoom(), 500.0f);

    m_controller.AttachZoomSlider(nullptr);
    EXPECT_EQ(slider.GetController(), nullptr);
}

TEST_F(ControllerTest, ResetViewAndSetZoomAndOrigin)
{
    m_controller.SetZoomAndOrigin(40.0f, 50.0f, 12.0f);
    EXPECT_FLOAT_EQ(m_controller.GetZoom(), 12.0f);
    EXPECT_EQ(m_controller.GetViewOrigin(), (graphics::PointF{40.0f, 50.0f}));
    m_controller.ResetView();
    // Compared with the setting and not with a number, so a changed default zoom does not break
    // the test.
    EXPECT_FLOAT_EQ(m_controller.GetZoom(), GetEditorSettings().m_defaultZoom);
    EXPECT_EQ(m_controller.GetViewOrigin(), (graphics::PointF{0.0f, 0.0f}));
}

// A controller that was never given an engine must answer each query with zero, null or false, and
// take the edit and scroll calls without touching an engine.
TEST_F(ControllerTest, WithoutAnEngineTheViewIsZero)
{
    CSchematicModifier bare;
    EXPECT_FLOAT_EQ(bare.GetZoom(), 0.0f);
    EXPECT_EQ(bare.GetViewOrigin(), (graphics::PointF{}));
    EXPECT_TRUE(bare.GetCurrentModule().IsNull());
    // Zero here comes from the missing engine, not from the type: with an engine attached the same
    // type 999 gives -1 in the InsertRestrictions test.
    EXPECT_EQ(bare.GetInsertRestriction(999), 0);
    EXPECT_FALSE(bare.HasMidiIn());
    EXPECT_FALSE(bare.IsPluginMode());
    EXPECT_FALSE(bare.GoUp());
    bare.SetModified(true);
    bare.ScrollBy(5, 5);
    EXPECT_EQ(bare.GetVisibleGridRect().Width, 0.0f);
}

TEST_F(ControllerTest, ScrollingNeverGoesBelowZero)
{
    m_controller.SetViewOrigin(20.0f, 30.0f);
    // The raw result would be (-30, -20); each axis is held at 0.
    m_controller.ScrollBy(-50.0f, -50.0f);
    EXPECT_EQ(m_controller.GetViewOrigin(), (graphics::PointF{0.0f, 0.0f}));
    m_controller.ScrollBy(5.5f, 7.0f);
    EXPECT_EQ(m_controller.GetViewOrigin(), (graphics::PointF{5.5f, 7.0f}));
}

// Both spaces are in pixels, so only the view origin enters, not the zoom: screen = schematic -
// origin, here 130 - 100 = 30 and 50 - 40 = 10.
TEST_F(ControllerTest, ConversionsBetweenScreenAndSchematicPixels)
{
    m_controller.SetViewOrigin(100.0f, 40.0f);
    EXPECT_EQ(m_controller.ToScreenPoint(130.0f, 50.0f), (graphics::PointF{30.0f, 10.0f}));
    EXPECT_EQ(m_controller.ToSchematicPoint(30.0f, 10.0f), (graphics::PointF{130.0f, 50.0f}));
    const graphics::RectF screen = m_controller.ToScreenRect({110.0f, 45.0f, 20.0f, 8.0f});
    EXPECT_EQ(std::tie(screen.X, screen.Y, screen.Width, screen.Height), std::make_tuple(10.0f, 5.0f, 20.0f, 8.0f));
    // The four integers are edges, not a size: left 1 and right 11 give a width of 10, top 2 and
    // bottom 22 a height of 20. ToScreenRect above takes x, y, width and height instead.
    const graphics::RectF schematic = m_controller.ToSchematicRect(1, 2, 11, 22);
    EXPECT_EQ(std::tie(schematic.X, schematic.Y, schematic.Width, schematic.Height),
              std::make_tuple(101.0f, 42.0f, 10.0f, 20.0f));
}

TEST(ControllerGeometry, RoundingAddsAHalfAndTruncates)
{
    // The top edge shows the truncation: 2.49 + 0.5 = 2.99 becomes 2, while 1.5 + 0.5 reaches 2
    // exactly.
    const RECT r = ToRect({1.5f, 2.49f, 3.0f, 0.5f});
    EXPECT_EQ(r, (RECT{2, 2, 5, 3}));
    // Truncation runs toward zero, as written: -0.7 + 0.5 gives 0, -1.6 + 0.5 gives -1.
    EXPECT_EQ(ToRect({-0.7f, -1.6f, 0.0f, 0.0f}), (RECT{0, -1, 0, -1}));
    EXPECT_EQ(ToPoint({2.5f, -1.6f}), (POINT{3, -1}));
    EXPECT_EQ(RectCentreInt({1, 1, 4, 4}), (POINT{2, 2}));
    // The sum -5 halves to -2.5, and integer division drops the fraction toward zero. A right
    // shift in its place would give -3.
    EXPECT_EQ(RectCentreInt({-5, -5, 0, 0}), (POINT{-2, -2}));
    // The last two values are width and height, so the centre is 1 + 3 / 2 = 2.5 and 2 + 5 / 2 =
    // 4.5, with no rounding.
    EXPECT_EQ(RectCentre({1.0f, 2.0f, 3.0f, 5.0f}), (graphics::PointF{2.5f, 4.5f}));
    const graphics::RectF f = ToRectF(1, 2, 4, 8);
    EXPECT_EQ(std::tie(f.X, f.Y, f.Width, f.Height), std::make_tuple(1.0f, 2.0f, 3.0f, 6.0f));
    // Touching edges do not overlap.
    EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {10, 0, 5, 5}));
    EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {0, 10, 5, 5}));
    EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {9.5f, 9.5f, 5, 5}));
}

class NavigationTest : public ControllerTest {
protected:
    NavigationTest()
    {
        m_strip.Create(nullptr, {0, 0, 300, 30}, WS_VISIBLE);
        m_controller.AttachNavigator(&m_strip);
    }
    // Lets an expected path be written inside EXPECT_EQ: the parentheses of the call keep the
    // commas of the braced list from splitting the macro's arguments.
    std::vector<CInstModule*> Path(std::initializer_list<CInstModule*> modules) { return modules; }

    // Must stand before the strip, so that the window system exists when the strip creates its
    // window and is still there when the strip is destroyed.
    test::HeadlessSession m_session;
    NavigatorStrip m_strip;
};

// The strip keeps the whole path while its current index moves along it. Going up lowers the index
// and leaves the deeper entries in place, and those entries are what GoForward follows.
TEST_F(NavigationTest, OpeningGoingUpAndForwardLeaveWhereTheUserCameFromSelected)
{
    ASSERT_EQ(Current(), &Root());
    EXPECT_TRUE(m_controller.OpenModule(ComponentHandle(m_a)));
    EXPECT_EQ(Current(), m_a);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(m_controller.OpenModule(ComponentHandle(m_b)));
    EXPECT_EQ(m_controller.GetPath(), Path({&Root(), m_a, m_b}));
    EXPECT_EQ(m_strip.GetCurrent(), 2);
    EXPECT_EQ(Synth().GetNavigationDepth(), 2);

    // Up from two levels below the root: the parent with exactly the module left selected.
    EXPECT_TRUE(m_controller.GoUp());
    EXPECT_EQ(Current(), m_a);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{m_b});
    EXPECT_EQ(m_strip.GetCurrent(), 1);
    EXPECT_TRUE(m_controller.GoUp());
    EXPECT_EQ(Current(), &Root());
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{m_a});
    EXPECT_EQ(Synth().GetNavigationDepth(), 0);
    // At the root there is no parent: the call reports false and the current module stays.
    EXPECT_FALSE(m_controller.GoUp());
    EXPECT_EQ(Current(), &Root());

    // Forward again: the module through which the path continues is selected.
    EXPECT_TRUE(m_controller.GoForward());
    EXPECT_EQ(Current(), m_a);
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{m_b});
    EXPECT_EQ(m_strip.GetCurrent(), 1);

    // A level beyond the path goes to its last entry, with nothing selected.
    m_controller.GoToPathLevel(7);
    EXPECT_EQ(Current(), m_b);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(m_strip.GetCurrent(), 2);
    EXPECT_FALSE(m_controller.GoForward());

    // Opening a module from the root again drops the forward history that went elsewhere.
    m_controller.GoToPathLevel(0);
    EXPECT_EQ(Current(), &Root());
    EXPECT_EQ(Selected(), std::vector<CInstCustom*>{m_a});
    CInstModule& other = m_schematic.AddModule(20, 2);
    EXPECT_TRUE(m_controller.OpenModule(ComponentHandle(&other)));
    // Opening from level 0 cuts the path behind the root before adding the new module, so root, A,
    // B becomes root, other.
    EXPECT_EQ(m_controller.GetPath(), Path({&Root(), &other}));
    // A component that is not a module cannot be opened, and the caller learns it from the false
    // result.
    EXPECT_FALSE(m_controller.OpenModule(ComponentHandle(&m_schematic.Add({}, {}, 40, 40))));
}

TEST_F(NavigationTest, ShowingAModuleMovesTheViewBetweenContainers)
{
    auto& rootProbe = m_schematic.Emplace<test::EditorProbe>(m_schematic.Record(501, {}, {}), 30, 30);
    auto inner = std::make_unique<test::EditorProbe>(&Synth(), m_a, m_schematic.Record(501, {}, {}), 5, 5);
    // The reference is taken before the unique_ptr is moved into the container; afterwards the
    // pointer is empty and could not be used to reach the probe.
    test::EditorProbe& innerProbe = *inner;
    m_a->GetContainer()->AddComponent(std::move(inner));
    const auto heard = [](const test::EditorProbe& probe) {
        std::vector<std::string> names;
        for (const auto& received : probe.m_received)
            names.push_back(received.operation);
        return names;
    };
    m_controller.OpenModule(ComponentHandle(m_a));
    // Each probe hears one call: components of the container being left get the leave, those of
    // the one being shown get the enter.
    EXPECT_EQ(heard(rootProbe), std::vector<std::string>{"OnViewLeave"});
    EXPECT_EQ(heard(innerProbe), std::vector<std::string>{"OnViewEnter"});
    EXPECT_EQ(Synth().GetNavigationDepth(), 1);
    // Showing the root clears the depth; entering adds one.
    Synth().ShowModule(m_b, nullptr, 8.0f, 0, 0);
    EXPECT_EQ(Synth().GetNavigationDepth(), 2);
    EXPECT_EQ(heard(innerProbe), (std::vector<std::string>{"OnViewEnter", "OnViewLeave"}));
    Synth().ShowModule(&Root(), nullptr, 8.0f, 0, 0);
    EXPECT_EQ(Synth().GetNavigationDepth(), 0);
    // A null module is ignored, so the root stays on screen.
    Synth().ShowModule(nullptr, nullptr, 8.0f, 0, 0);
    EXPECT_EQ(Current(), &Root());
}

// The binding is one to one both ways: a module has at most one key and a key at most one module.
// Setting the same pair a second time takes it away, so SetBookmark is a toggle and must not be
// repeated as a harmless refresh.
TEST_F(NavigationTest, BookmarksBindOneKeyPerModule)
{
    const ComponentHandle a(m_a);
    m_controller.SetBookmark(kF5, a);
    EXPECT_EQ(m_controller.GetBookmarkNumber(a), 5);
    // F3 for the module that has F5 leaves only F3.
    m_controller.SetBookmark(kF3, a);
    EXPECT_EQ(m_controller.GetBookmarks().size(), 1u);
    EXPECT_EQ(m_controller.GetBookmarkNumber(a), 3);
    // F3 again removes the binding.
    m_controller.SetBookmark(kF3, a);
    EXPECT_TRUE(m_controller.GetBookmarks().empty());
    EXPECT_EQ(m_controller.GetBookmarkNumber(a), 0);
    // A key bound to another module moves.
    m_controller.SetBookmark(kF3, a);
    m_controller.SetBookmark(kF3, ComponentHandle(m_b));
    EXPECT_EQ(m_controller.GetBookmarkNumber(a), 0);
    EXPECT_EQ(m_controller.GetBookmarkNumber(ComponentHandle(m_b)), 3);
    m_controller.RemoveBookmarks(ComponentHandle(m_b));
    EXPECT_TRUE(m_controller.GetBookmarks().empty());
}

// A jump remembers the module it left. Pressing the key of the module already on screen goes back
// there, so repeated presses of F2 swap between the root and B.
TEST_F(NavigationTest, TheKeyOfTheModuleOnScreenReturnsToWhereTheJumpStarted)
{
    m_controller.SetBookmark(kF2, ComponentHandle(m_b));
    m_controller.GoToBookmark(kF3); // not bound
    EXPECT_EQ(Current(), &Root());

    m_controller.GoToBookmark(kF2);
    EXPECT_EQ(Current(), m_b);
    // A was never opened by hand; the jump fills the path with the parents of its target, so that
    // going up works from there.
    EXPECT_EQ(m_controller.GetPath(), Path({&Root(), m_a, m_b}));
    EXPECT_EQ(m_controller.GetPreviousModule().GetComponent(), &Root());
    m_controller.GoToBookmark(kF2);
    EXPECT_EQ(Current(), &Root());
    EXPECT_EQ(m_strip.GetCurrent(), 0);
    m_controller.GoToBookmark(kF2);
    EXPECT_EQ(Current(), m_b);
    EXPECT_EQ(m_strip.GetCurrent(), 2);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ControllerTest, InsertRestrictions)
{
    // One row per type with the expected code at the root and inside a module. Zero refuses the
    // insert; any other code allows it, as the CanInsert check shows. The checks after the loops
    // show types 9, 170, 453 and 190 turning from 1 to 0 once one is held.
    struct Case {
        int type;
        int atRoot;
        int inside;
    };
    const Case cases[] = {
        {2, 0, -1},    {139, 0, -1}, {419, 0, -1}, {6, 1, 1},    {9, 1, 1},   {10, 1, 1},   {158, 1, 1},
        {160, 1, 1},   {169, 1, 1},  {16, 0, 1},   {400, 0, 1},  {170, 0, 1}, {187, 0, 1},  {188, 0, 1},
        {190, 0, 1},   {202, 0, 1},  {427, 0, 1},  {453, 0, 1},  {11, -1, -1}, {999, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_controller.GetInsertRestriction(c.type), c.atRoot) << c.type;
        EXPECT_EQ(m_controller.CanInsert(c.type), c.atRoot != 0) << c.type;
    }
    // Moves on to the third column: type 2 goes from 0 to -1 and type 16 from 0 to 1, while type 9
    // stays at 1.
    m_controller.EnterModule(ComponentHandle(m_a));
    for (const Case& c : cases)
        EXPECT_EQ(m_controller.GetInsertRestriction(c.type), c.inside) << c.type;

    // Types held once are refused once the design or the module holds one.
    CInstCustom* left = Synth().m_pLeftOut;
    Synth().m_pLeftOut = m_a;
    EXPECT_EQ(m_controller.GetInsertRestriction(9), 0);
    Synth().m_pLeftOut = left;
    m_schematic.PlaceIn(*m_a, m_schematic.Record(170, {}, {}), 1, 1);
    m_schematic.PlaceIn(*m_a, m_schematic.Record(453, {}, {}), 1, 6);
    EXPECT_EQ(m_controller.GetInsertRestriction(170), 0);
    EXPECT_EQ(m_controller.GetInsertRestriction(453), 0);
    // The limit is counted per type: the 170 and 453 just placed do not use up the place of a 427.
    EXPECT_EQ(m_controller.GetInsertRestriction(427), 1);
    m_a->m_pPresetManager = m_b;
    EXPECT_EQ(m_controller.GetInsertRestriction(190), 0);
    m_a->m_pPresetManager = nullptr;
}

// A component that owns the in-place control of one id and counts the text changes it hears of.
class ControlOwner : public test::TestComponent {
public:
    using TestComponent::TestComponent;
    // The controller finds the receiver of an edit change by asking for the control's id, so one
    // probe with a settable id covers both the found and the missing case.
    bool OwnsControlId(int id) override { return id == m_id; }
    void OnEditChange() override { ++m_changes; }
    int m_id = 0;
    int m_changes = 0;
};

TEST_F(ControllerTest, EditChangesGoToTheOwnerOfTheControl)
{
    test::QuietMessages quiet;
    auto& owner = m_schematic.Emplace<ControlOwner>(m_schematic.Record(500, {}, {}), 0, 0);
    owner.m_id = 1200;
    m_controller.OnChangeEdit(1200);
    EXPECT_EQ(owner.m_changes, 1);
    // Proves that the found case reports nothing, so the text checked below can only come from the
    // second call.
    EXPECT_TRUE(test::TakeMessageTexts().empty());
    m_controller.OnChangeEdit(5000);
    EXPECT_EQ(owner.m_changes, 1);
    EXPECT_EQ(test::TakeMessageTexts(),
              std::vector<std::string>{"CSchematicModifier::OnChangeEdit> could not find wintctrl with id=5000"});
}

class ModifiedRecorder : public EditorEnvironment {
public:
    // Keeps each state in the order received, so a swallowed or repeated notification shows up as
    // a different list.
    void SetModified(bool modified) override { m_states.push_back(modified); }
    std::vector<bool> m_states;
};

// A component that hears all-notes-off at its MIDI input.
class NotesOffProbe : public test::TestComponent {
public:
    using TestComponent::TestComponent;
    void L2R_MidiAllNotesOff(int, int) override { ++m_notesOff; }
    int m_notesOff = 0;
};

TEST_F(ControllerTest, EngineServicesPassThrough)
{
    ModifiedRecorder environment;
    m_controller.SetModified(true); // no environment attached: nothing
    Synth().SetEnvironment(&environment);
    m_controller.SetModified(true);
    m_controller.SetModified(false);
    EXPECT_EQ(environment.m_states, (std::vector<bool>{true, false}));
    // The recorder is a local and the engine outlives it, so it is detached before the test ends.
    Synth().SetEnvironment(nullptr);

    // Both MIDI inputs the PC keyboard plays send all-notes-off.
    EXPECT_FALSE(m_controller.HasMidiIn());
    // Both sources have a single output of kind 4 and the probes listen at the other end of the
    // links, so a count of 1 shows that the message went out through the output and arrived once.
    auto& host = m_schematic.Add({}, {4}, 0, 0);
    auto& keyboard = m_schematic.Add({}, {4}, 0, 10);
    auto& hostProbe = m_schematic.Emplace<NotesOffProbe>(m_schematic.Record(502, {{4}}, {}), 10, 0);
    auto& keyboardProbe = m_schematic.Emplace<NotesOffProbe>(m_schematic.Record(502, {{4}}, {}), 10, 10);
    m_schematic.Link(host, 0, hostProbe, 0);
    m_schematic.Link(keyboard, 0, keyboardProbe, 0);
    Synth().m_pKeyboardMidiIn = &keyboard;
    // The keyboard's input alone is enough; the host's is not set yet.
    EXPECT_TRUE(m_controller.HasMidiIn());
    Synth().m_pHostMidiIn = &host;
    m_controller.AllNotesOff();
    EXPECT_EQ(hostProbe.m_notesOff, 1);
    EXPECT_EQ(keyboardProbe.m_notesOff, 1);
    Synth().m_pKeyboardMidiIn = nullptr;
    Synth().m_pHostMidiIn = nullptr;
}

TEST_F(ControllerTest, MouseCaptureIsReleasedThroughTheFirstInput)
{
    auto& owner = m_schematic.Add({7}, {}, 10, 10);
    auto& source = m_schematic.Add({}, {7}, 0, 10);
    m_schematic.Link(source, 0, owner, 0);
    Synth().m_pCaptureOwner = &owner;
    m_controller.ReleaseMouseCapture();
    // The release clears the engine's pointer itself, which the bare owner below, having no input
    // to release through, does not get.
    EXPECT_EQ(Synth().m_pCaptureOwner, nullptr);
    // A capture owner without inputs is left alone.
    auto& bare = m_schematic.Add({}, {7}, 20, 10);
    Synth().m_pCaptureOwner = &bare;
    m_controller.ReleaseMouseCapture();
    EXPECT_EQ(Synth().m_pCaptureOwner, &bare);
    Synth().m_pCaptureOwner = nullptr;
}

// ---- With a window ----

class ControllerWindowTest : public ControllerTest {
protected:
    ControllerWindowTest()
    {
        m_window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        // The window holds a controller of its own, apart from the fixture's m_controller. Both
        // work on the same engine, but only the window's has a window to flash or to zoom in.
        Synth().m_pEditorWnd = &m_window;
        m_window.GetModifier().SetSynth(&Synth());
        System().PumpMessages();
    }
    // The window is destroyed before the schematic in the base class, so the engine's pointer to
    // it is cleared first and does not dangle during the rest of the teardown.
    ~ControllerWindowTest() override { Synth().m_pEditorWnd = nullptr; }
    HeadlessWindowSystem& System() { return m_session.System(); }
    CSchematicModifier& Controller() { return m_window.GetModifier(); }

    test::HeadlessSession m_session;
    CSchematicWnd m_window;
};

TEST_F(ControllerWindowTest, FlashingWaitsOneHundredAndFiftyMillisecondsOfTheLayersClock)
{
    const std::uint64_t before = System().Now();
    Controller().FlashSelection(); // nothing selected: nothing happens
    EXPECT_EQ(System().Now(), before);
    Controller().SetSelected(ComponentHandle(m_a), true);
    Controller().FlashSelection();
    EXPECT_EQ(System().Now(), before + 150);
    // The flash must leave no trace: the flag of the selected entry is back at 0 when the call
    // returns.
    EXPECT_EQ(Controller().GetSelection().front().flag, 0);
    // Without an owner there is nothing to flash.
    m_controller.SetSelected(ComponentHandle(m_a), true);
    m_controller.FlashSelection();
    EXPECT_EQ(System().Now(), before + 150);
}

TEST_F(ControllerWindowTest, ZoomingKeepsThePointUnderTheCentre)
{
    // At or above the default zoom the schematic point under the centre (200, 150) stays there.
    Controller().SetZoomAndOrigin(100.0f, 100.0f, 10.0f);
    // The origin moves by the offset: 100 + 300 = 400 and 100 + 250 = 350. The point s is the old
    // origin plus half the window, and the factor 2 is 20 / 10.
    Controller().SetZoom(20.0f, false);
    // s = (300, 250); offset = s x 2 - s = (300, 250).
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{400.0f, 350.0f}));
    // Below the default zoom only a repaint: the origin stays.
    Controller().SetZoomAndOrigin(100.0f, 100.0f, 4.0f);
    Controller().SetZoom(5.0f, false);
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{100.0f, 100.0f}));
    // s = (2200, 2150), offset = s x 0.15 - s = (-1870, -1827.5); an axis the whole grid fits in gets origin 0
    // (255 x 1.5 = 383 pixels is less than the width of 400, not less than the height of 300).
    Controller().SetZoomAndOrigin(2000.0f, 2000.0f, 10.0f);
    Controller().SetZoom(1.5f, false);
    // The y origin is 2000 - 1827.5 = 172.5; x would be 130 but is forced to 0. The origin moves
    // although 1.5 is lower than the zooms 4 and 5 that left it alone above, so the new zoom by
    // itself does not decide between the two cases.
    EXPECT_EQ(Controller().GetViewOrigin(), (graphics::PointF{0.0f, 172.5f}));
    Controller().SetZoomAndOrigin(0.0f, 0.0f, 10.0f);
    EXPECT_TRUE(Controller().IsPanGesture(MK_RBUTTON));
    EXPECT_FALSE(Controller().IsPanGesture(0));
    const graphics::RectF visible = Controller().GetVisibleGridRect();
    // The rectangle is in grid units, client pixels divided by zoom: 400 pixels at zoom 10 show 40
    // units.
    EXPECT_FLOAT_EQ(visible.Width, 400.0f / 10.0f);
}

} // namespace
} // namespace korvane
