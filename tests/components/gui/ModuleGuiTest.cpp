// The front-panel root: the stored payload, the panel geometry, cached and direct panel drawing, the view draw of
// a GUI Object with redraw areas, the mouse entry, the repaint road to the window and the window mapping.
#include "editor/CSchematicWnd.h"
#include "drawing/MouseMessage.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Region.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "runtime/PluginMode.h"
#include "support/ArchiveBytes.h"
#include "support/PanelFixture.h"

#include <gtest/gtest.h>

#include <bit>

namespace korvane {
namespace {

using graphics::RectF;
using test::Bytes;

// Tests the root of a module's front panel, from which drawing and mouse input go down through
// links to the views, and to which repaint requests climb on their way to the window. The fixture
// puts the outer view on screen at zoom 10 with its origin at 0. The module stands at (5, 6) and
// its panel at (1, 1) inside it, so the panel's corner is pixel (60, 70), the base of most numbers
// below. Probes record the draws that reach them; repaint tests read the engine's invalid
// rectangles. Some tests set globals and have to put them back.
Bytes Word(std::uint32_t bits)
{
    // The lowest byte comes first, so Word(6) gives 6, 0, 0, 0.
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

Bytes F32(float value)
{
    // Takes the bits of the float unchanged, so 2.0 is stored as 0x40000000, which gives the bytes
    // 0, 0, 0, 0x40.
    return Word(std::bit_cast<std::uint32_t>(value));
}

RectF PanelOf(CInstModuleGui& gui)
{
    return {gui.GetPanelLeft(), gui.GetPanelTop(), gui.GetPanelWidth(), gui.GetPanelHeight()};
}

// Makes the builder's root the current module, which counts the panel of the module inside it as
// on screen. Tests that need the panel off screen make the module itself the current one.
class ModuleGuiTest : public ::testing::Test {
protected:
    ModuleGuiTest()
    {
        m_panel.Builder().Root().SetZoom(10.0f);
        m_panel.Builder().Root().SetViewOrigin(0.0f, 0.0f);
        Synth().m_pCurrentModule = &m_panel.Builder().Root();
    }
    CSynth& Synth() { return m_panel.Synth(); }
    CInstModuleGui& Gui() { return m_panel.Gui(); }
    // A boolean source linked to the input of the Module GUI.
    test::TestComponent& LinkBoolean(int input, bool value)
    {
        auto& source = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(502, {}, {{kKindBoolean}}));
        source.m_booleans[0] = value;
        m_panel.Link(source, 0, Gui(), input);
        return source;
    }
    // Sets the size and then lays the panel out again. With all four edges stuck, a module of 10
    // by 6 gets a panel of 6 by 4.
    void SetModuleSize(int width, int height)
    {
        Gui().SetModuleSize(width, height);
        Gui().UpdateLayout();
    }

    test::PanelSchematic m_panel;
};

TEST_F(ModuleGuiTest, FreshPayloadIsEighteenBytesAndAHiddenBorderSetsItsBit)
{
    // Two floats for the offset, two words for the module size, then the edge byte and the
    // visibility byte: 4 * 4 + 2 = 18.
    const Bytes fresh = test::Concat({F32(0), F32(0), Word(6), Word(3), {0x0F}, {1}});
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { Gui().SaveData(ar); }), fresh);
    EXPECT_EQ(fresh.size(), 18u);
    // A true value at input 3 hides the border. That sets bit 0x10 beside the four edge bits, so
    // 0x0F becomes 0x1F in the saved byte.
    LinkBoolean(3, true);
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { Gui().SaveData(ar); }),
              test::Concat({F32(0), F32(0), Word(6), Word(3), {0x1F}, {1}}));
}

TEST_F(ModuleGuiTest, OlderFilesHoldLessOfThePayload)
{
    struct Case {
        int version;
        Bytes bytes;
        std::size_t unread;
        RectF panel;
        int width, height;
        std::uint8_t edges;
        std::uint8_t visible;
    };
    // At 54 the module becomes 10 by 6 but the panel stays 2 by 1. From 55 on the edge byte
    // decides: 0x0F lays the panel out to 6 by 4, as in the case for 56, while 0x05 lacks two
    // edges and the stored rectangle follows and is used as it is.
    const Case cases[] = {
        // Before version 10 a panel GUI reads nothing.
        {9, test::Concat({F32(2), F32(3)}), 8, {1, 1, 2, 1}, 6, 3, 0x0F, 1},
        // 54: offset and module size only; the rectangle keeps its defaults.
        {54, test::Concat({F32(2), F32(3), Word(10), Word(6)}), 0, {1, 1, 2, 1}, 10, 6, 0x0F, 1},
        // 55: the edge byte and, without all four edges, the rectangle.
        {55, test::Concat({F32(2), F32(3), Word(10), Word(6), {0x05}, F32(2), F32(1), F32(4), F32(3)}), 0, {2, 1, 4, 3},
         10, 6, 0x05, 1},
        // 56: the visibility byte.
        {56, test::Concat({F32(2), F32(3), Word(10), Word(6), {0x0F}, {0}}), 0, {1, 1, 6, 4}, 10, 6, 0x0F, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A new schematic for each case, so that fields a version does not read show their
        // defaults and not values from the case before.
        test::PanelSchematic fresh;
        CInstModuleGui& gui = fresh.Gui();
        EXPECT_EQ(test::ReadBytes(c.bytes, [&](CArchive& ar) { gui.LoadData(ar, c.version); }), c.unread);
        EXPECT_EQ(PanelOf(gui), c.panel);
        EXPECT_EQ(gui.GetModuleWidth(), c.width);
        EXPECT_EQ(gui.GetModuleHeight(), c.height);
        EXPECT_EQ(gui.GetEdgeFlags(), c.edges);
        EXPECT_EQ(gui.GetView().m_visible, c.visible);
    }
}

TEST_F(ModuleGuiTest, LayoutFollowsStuckEdges)
{
    // With the border the panel is four units narrower and two lower than the module: 6 by 3
    // leaves 2 by 1, and 10 by 6 leaves 6 by 4.
    EXPECT_EQ(PanelOf(Gui()), (RectF{1, 1, 2, 1}));
    SetModuleSize(10, 6);
    EXPECT_EQ(PanelOf(Gui()), (RectF{1, 1, 6, 4}));
    // The panel grows with its module.
    Gui().ResizePanel(8.5f, 4.0f);
    EXPECT_EQ(Gui().GetModuleWidth(), 12);
    EXPECT_EQ(Gui().GetModuleHeight(), 6);
    EXPECT_EQ(PanelOf(Gui()), (RectF{1, 1, 8, 4}));
}

TEST_F(ModuleGuiTest, SetPanelRectRoundsClampsAndRecomputesTheEdges)
{
    struct Case {
        const char* what;
        bool borderHidden;
        RectF asked;
        RectF panel;
        std::uint8_t edges;
    };
    // The edge bits are 1 for left, 2 for top, 4 for right and 8 for bottom. In the first case the
    // top rounds to -1 and moves in to 1, which takes two units from a height of 3, and the panel
    // touches left and top, 0x03. In the third the width becomes 1 and the left moves from 8 to 6,
    // so the panel ends at 7, the right limit of a module 10 wide: top and right, 0x06.
    const Case cases[] = {
        {"halves away from zero; the top moves in and the height shrinks", false, {0.5f, -0.5f, 3.4f, 2.6f},
         {1, 1, 3, 1}, 0x03},
        {"stuck to every edge", false, {1, 1, 6, 4}, {1, 1, 6, 4}, 0x0F},
        {"a width clamped below one becomes one", false, {8, 1, 0.3f, 1}, {6, 1, 1, 1}, 0x06},
        {"without the border a panel wider than the module is cut to it", true, {-2.5f, 0.4f, 20, 9.5f}, {-1, 0, 10, 6}, 0x0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PanelSchematic fresh;
        CInstModuleGui& gui = fresh.Gui();
        gui.SetModuleSize(10, 6);
        // The border setting has to be linked before SetPanelRect, because the limits of the panel
        // depend on it.
        if (c.borderHidden) {
            auto& source = fresh.Builder().PlaceIn(fresh.Module(), fresh.Builder().Record(502, {}, {{kKindBoolean}}));
            source.m_booleans[0] = true;
            fresh.Link(source, 0, gui, 3);
        }
        gui.SetPanelRect(c.asked.X, c.asked.Y, c.asked.Width, c.asked.Height, true);
        EXPECT_EQ(PanelOf(gui), c.panel);
        // The upper bits are masked off because a hidden border adds 0x10.
        EXPECT_EQ(gui.GetEdgeFlags() & 0x0F, c.edges);
    }
}

TEST_F(ModuleGuiTest, GeometryNoticesGoOutOnlyWhenAskedAndReady)
{
    auto& listener = m_panel.Builder().PlaceIn(m_panel.Module(),
                                               m_panel.Builder().Record(503, {{kKindFloat}, {kKindFloat}}, {}));
    m_panel.Link(Gui(), 1, listener, 0);
    m_panel.Link(Gui(), 2, listener, 1);
    // The last argument asks for the notices. The rectangle is the one the panel already has, so
    // the later calls also show that notices go out without a change of geometry.
    Gui().SetPanelRect(1, 1, 2, 1, false);
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 0);
    // Even when asked for, notices are held back until the engine is initialised.
    Synth().m_initialised = false;
    Gui().SetPanelRect(1, 1, 2, 1, true);
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 0);
    Synth().m_initialised = true;
    Gui().SetPanelRect(1, 1, 2, 1, true);
    // One trigger from each linked output: output 1 reports the width and output 2 the height.
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 2);
    EXPECT_FLOAT_EQ(listener.m_inputs[0]->R2L_GetFloat(Synth().NewUniqueId()), 2.0f);
    EXPECT_FLOAT_EQ(listener.m_inputs[1]->R2L_GetFloat(Synth().NewUniqueId()), 1.0f);
}

TEST_F(ModuleGuiTest, CachedDrawRendersOncePerDrawAndKeepsItsPictureByTheReleaseRule)
{
    auto& probe = m_panel.AddProbe();
    m_panel.Link(Gui(), 0, probe, 0);
    graphics::GraphicsRecorder recorder;
    graphics::Graphics target(recorder);
    test::ProbeDraw seen{};

    // Grid position (6, 7) is the module's (5, 6) plus the panel's (1, 1). The last argument
    // chooses the cached way.
    Gui().DrawPanel(&target, 6, 7, 10.0f, nullptr, true);
    ASSERT_EQ(probe.m_draws.size(), 1u);
    seen = probe.m_draws[0];
    // The views draw into a picture of their own whose corner is the panel's corner, so their
    // origin is 0 and not the position on the target.
    EXPECT_EQ(seen.originX, 0.0f);
    EXPECT_EQ(seen.originY, 0.0f);
    EXPECT_FALSE(seen.hasArea);
    ASSERT_NE(Gui().GetCache(), nullptr);
    // The picture is one pixel larger than the panel in both directions: 2 * 10 + 1 by 1 * 10 + 1.
    EXPECT_EQ(Gui().GetCache()->GetWidth(), 21);
    EXPECT_EQ(Gui().GetCache()->GetHeight(), 11);
    const auto images = recorder.Find("DrawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NE(images[0].args.find("60, 70"), std::string::npos) << images[0].args;
    EXPECT_EQ(target.GetSmoothingMode(), graphics::SmoothingModeHighQuality);

    // While the window reuses the pictures nothing renders; the last picture is drawn again.
    Synth().m_panelCache = true;
    Gui().DrawPanel(&target, 6, 7, 10.0f, nullptr, true);
    // The probe still has its single draw while the target has received a second image.
    EXPECT_EQ(probe.m_draws.size(), 1u);
    EXPECT_EQ(recorder.Find("DrawImage").size(), 2u);
    Synth().m_panelCache = false;

    // In a plug-in the picture goes when the module is not on screen.
    PluginMode = true;
    // The root is still the current module, so the panel is on screen and its picture is kept.
    Gui().DrawPanel(&target, 6, 7, 10.0f, nullptr, true);
    EXPECT_NE(Gui().GetCache(), nullptr);
    Synth().m_pCurrentModule = &m_panel.Module();
    Gui().DrawPanel(&target, 6, 7, 10.0f, nullptr, true);
    EXPECT_EQ(Gui().GetCache(), nullptr);
    // PluginMode is a global; left set, it would change the tests that run after this one.
    PluginMode = false;
}

TEST_F(ModuleGuiTest, DirectDrawClipsToThePanelAndRestoresTheClip)
{
    auto& probe = m_panel.AddProbe();
    m_panel.Link(Gui(), 0, probe, 0);
    graphics::Bitmap bitmap(200, 200);
    graphics::Graphics target(bitmap);
    // A clip set beforehand and larger than the panel, so that both the narrowing during the draw
    // and the return to it can be seen.
    target.SetClip(RectF{0, 0, 150, 150});
    Gui().DrawPanel(&target, 6, 7, 10.0f, nullptr, false);
    ASSERT_EQ(probe.m_draws.size(), 1u);
    // Drawing goes straight to the target, so the origin carries the panel's position as a
    // negative offset: 6 * 10 and 7 * 10. The clip is the panel, 20 by 10 pixels from there.
    EXPECT_EQ(probe.m_draws[0].originX, -60.0f);
    EXPECT_EQ(probe.m_draws[0].originY, -70.0f);
    EXPECT_EQ(probe.m_draws[0].clip, (RectF{60, 70, 20, 10}));
    EXPECT_EQ(target.GetClipBounds(), (RectF{0, 0, 150, 150}));
    EXPECT_EQ(Gui().GetCache(), nullptr);
}

// Builds the chain Module GUI, GUI Object, inner probe, with a second probe that hands the object
// its area. The area of (2, 1, 4, 3) has to be set before the trigger that makes the object take
// it. At zoom 10 the object's view is then (20, 10, 40, 30) in pixels.
class ViewDrawTest : public ModuleGuiTest {
protected:
    ViewDrawTest()
    {
        // 12 by 8 leaves room for exactly the 8 by 6 panel asked for next, so SetPanelRect does
        // not have to cut it.
        SetModuleSize(12, 8);
        Gui().SetPanelRect(1, 1, 8, 6, true);
        m_object = &m_panel.Create(146);
        m_area = &m_panel.AddProbe();
        m_area->m_rect = {2, 1, 4, 3};
        m_inner = &m_panel.AddProbe();
        m_panel.Link(Gui(), 0, *m_object, 0);
        m_panel.Link(*m_area, 0, *m_object, 1);
        m_panel.Link(*m_object, 0, *m_inner, 0);
        m_object->L2R_TriggerId(Synth().NewUniqueId(), 1); // takes the area's left and top as its offset
    }
    // Draws directly, without a picture, with the panel's corner at pixel (0, 0). A null area
    // means the whole panel.
    void Draw(const RectF* area)
    {
        graphics::Bitmap bitmap(100, 100);
        graphics::Graphics target(bitmap);
        Gui().DrawPanel(0, 0, &target, 10.0f, nullptr, area, false);
    }

    CInstCustom* m_object;
    test::ViewProbe* m_area;
    test::ViewProbe* m_inner;
};

TEST_F(ViewDrawTest, RedrawAreasReachOnlyTheViewsUnderThem)
{
    // If the default zoom were also 10, a draw that used it in place of the zoom passed in would
    // give the same numbers.
    ASSERT_NE(GetEditorSettings().m_defaultZoom, 10.0f);
    struct Case {
        const char* what;
        bool hasArea;
        RectF area;
        bool drawn;
        RectF childArea;
        RectF clip;
    };
    // The child's area is the overlap of the asked area and the view, moved by the view's corner.
    // (50, 30, 20, 20) is cut to 10 by 10 at the view's end of 60 and 40, then becomes (30, 20,
    // 10, 10). The clip is that overlap one pixel further left and up and three pixels larger, so
    // (49, 29, 13, 13). An area starting at x 60 shares no width with the view and draws nothing.
    const Case cases[] = {
        // The view is (20, 10, 40, 30) in pixels; its contents' origin is (-20, -10).
        {"whole view", false, {}, true, {0, 0, 40, 30}, {19, 9, 43, 33}},
        {"area inside the view", true, {25, 15, 10, 10}, true, {5, 5, 10, 10}, {24, 14, 13, 13}},
        {"area across the view's corner", true, {50, 30, 20, 20}, true, {30, 20, 10, 10}, {49, 29, 13, 13}},
        {"area that misses the view", true, {70, 50, 5, 5}, false, {}, {}},
        {"area touching the view's right edge", true, {60, 10, 5, 5}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Draws of the previous case would otherwise be counted again.
        m_inner->m_draws.clear();
        Draw(c.hasArea ? &c.area : nullptr);
        if (!c.drawn) {
            EXPECT_TRUE(m_inner->m_draws.empty());
            continue;
        }
        ASSERT_EQ(m_inner->m_draws.size(), 1u);
        const test::ProbeDraw& seen = m_inner->m_draws[0];
        EXPECT_EQ(seen.originX, -20.0f);
        EXPECT_EQ(seen.originY, -10.0f);
        // The object passes an area on even when it was given none: the whole view, (0, 0, 40,
        // 30).
        EXPECT_TRUE(seen.hasArea);
        EXPECT_EQ(seen.area, c.childArea);
        EXPECT_EQ(seen.clip, c.clip);
    }
}

TEST_F(ViewDrawTest, AViewReachedTwiceDrawsOnceWithAnEngine)
{
    // This second link makes the same draw reach the object twice; the object lets its contents
    // draw once.
    m_panel.Link(Gui(), 0, *m_object, 0);
    Draw(nullptr);
    EXPECT_EQ(m_inner->m_draws.size(), 1u);
    // A hidden view draws nothing.
    test::PanelSchematic hidden;
    CInstCustom& object = hidden.Create(146);
    auto& inner = hidden.AddProbe();
    hidden.Link(hidden.Gui(), 0, object, 0);
    hidden.Link(object, 0, inner, 0);
    // The same payload as a new Module GUI but with a visibility byte of 0. It is loaded into the
    // GUI Object, so the object is the hidden one and the root still draws.
    const Bytes stored = test::Concat({F32(0), F32(0), Word(6), Word(3), {0x0F}, {0}});
    test::ReadBytes(stored, [&](CArchive& ar) { object.LoadData(ar, 56); });
    graphics::GraphicsRecorder recorder;
    graphics::Graphics target(recorder);
    hidden.Gui().DrawPanel(0, 0, &target, 10.0f, nullptr, nullptr, false);
    EXPECT_TRUE(inner.m_draws.empty());
}

TEST_F(ModuleGuiTest, MouseEntryMovesThePointIntoThePanelWithoutABoundsTest)
{
    auto& receiver = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(504, {{kKindView}}, {}));
    m_panel.Link(Gui(), 0, receiver, 0);
    std::vector<MouseMessage> seen;
    // Copies the message at the moment of the call, because the tests below check that the
    // caller's message keeps its own coordinates.
    receiver.m_onMouse = [&](int, MouseMessage* message, int) { seen.push_back(*message); };

    // Module at (5, 6), panel at (1, 1): the editor's point (6.5, 7.25) is (0.5, 0.25) of the panel; a point far
    // outside the panel still reaches it.
    for (const float x : {6.5f, 40.0f}) {
        MouseMessage message;
        message.m_x = message.m_untransformedX = x;
        message.m_y = message.m_untransformedY = 7.25f;
        m_panel.Module().OnMouse(message);
        // The shift into the panel must not leak back: the caller still finds its point after the
        // call.
        EXPECT_EQ(message.m_x, x);
        EXPECT_EQ(message.m_untransformedY, 7.25f);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].m_x, 0.5f);
    EXPECT_EQ(seen[0].m_y, 0.25f);
    EXPECT_EQ(seen[0].m_untransformedX, 0.5f);
    EXPECT_EQ(seen[0].m_pSource, &Gui());
    // 40 - 5 - 1 = 34, far beyond the panel's width of 2, and it is still delivered.
    EXPECT_EQ(seen[1].m_x, 34.0f);
    EXPECT_EQ(Synth().m_pMouseModule, nullptr);

    // Moves need "Enable mouse moves (opt)": the default without a link, the linked value with one.
    MouseMessage move;
    move.m_type = MouseMessage::kMove;
    m_panel.Module().OnMouse(move);
    // The default is off, so the first move is dropped; setting it to 1 lets the next one through.
    // A linked false then wins over that default and the count stays at 3.
    EXPECT_EQ(seen.size(), 2u);
    Gui().m_mouseMovesDefault = 1;
    m_panel.Module().OnMouse(move);
    EXPECT_EQ(seen.size(), 3u);
    LinkBoolean(4, false);
    m_panel.Module().OnMouse(move);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ModuleGuiTest, ModuleAsksTheShownPanelWithinItsRectangle)
{
    auto& receiver = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(504, {{kKindView}}, {}));
    m_panel.Link(Gui(), 0, receiver, 0);
    receiver.m_hitTests[0] = true;
    receiver.m_cursors[0] = -1;
    CInstModule& module = m_panel.Module();
    // The panel is (1, 1, 2, 1) of the module; edges count as inside.
    EXPECT_TRUE(module.HitTestControl(3.0f, 2.0f));
    EXPECT_FALSE(module.HitTestControl(3.01f, 2.0f));
    EXPECT_EQ(receiver.Count("L2R_HitTest"), 1);
    // Pixels of the root view at zoom 10: a cursor of -1 becomes 0, and so does a point outside.
    EXPECT_EQ(module.GetEditAreaAt(65.0f, 75.0f), 0);
    receiver.m_cursors[0] = 1;
    EXPECT_EQ(module.GetEditAreaAt(65.0f, 75.0f), 1);
    EXPECT_EQ(module.GetEditAreaAt(95.0f, 75.0f), 0);
    EXPECT_TRUE(module.GetPanelStateBit(2));
    EXPECT_FALSE(module.GetPanelStateBit(4));
    EXPECT_TRUE(module.IsPanelFree());
    LinkBoolean(3, true);
    EXPECT_FALSE(module.IsPanelFree());
}

TEST_F(ModuleGuiTest, TheModuleKnowsWhenItsShownPanelHoldsTheCapture)
{
    auto& receiver = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(504, {{kKindView}}, {}));
    m_panel.Link(Gui(), 0, receiver, 0);
    CInstModule& module = m_panel.Module();
    EXPECT_FALSE(module.QueryShownPanel());
    // The capture is asked for at the receiver's input and climbs the link to the Module GUI,
    // where the module finds it.
    receiver.m_inputs[0]->R2L_SetCapture(Synth().NewUniqueId());
    EXPECT_TRUE(module.QueryShownPanel());
    receiver.m_inputs[0]->R2L_ReleaseCapture(Synth().NewUniqueId());
    EXPECT_FALSE(module.QueryShownPanel());
    // Without a shown panel the capture does not count.
    receiver.m_inputs[0]->R2L_SetCapture(Synth().NewUniqueId());
    // The capture is still held at this point; taking away the shown panel is what makes the
    // answer false.
    module.SetModuleGui(nullptr);
    EXPECT_FALSE(module.QueryShownPanel());
}

// Adds a visible window and registers it with the engine, so that repaint requests have a place to
// end. The engine belongs to the base class and outlives the window, so the destructor clears the
// engine's pointer before the window goes. HostChangePending is a global and is put back there
// too.
class RepaintRoadTest : public ModuleGuiTest {
protected:
    RepaintRoadTest()
    {
        m_window.Create(nullptr, {0, 0, 300, 300}, WS_VISIBLE);
        Synth().m_pEditorWnd = &m_window;
        HostChangePending = true;
    }
    ~RepaintRoadTest() override
    {
        HostChangePending = false;
        Synth().m_pEditorWnd = nullptr;
    }

    test::HeadlessSession m_session;
    CSchematicWnd m_window;
};

TEST_F(RepaintRoadTest, RegionsClimbThroughViewsToTheWindowRectangle)
{
    auto& probe = m_panel.AddProbe();
    m_panel.Link(Gui(), 0, probe, 0);
    graphics::Region region(RectF{1, 1, 2, 1});
    probe.m_inputs[0]->R2L_InvalidateArea(Synth().NewUniqueId(), &region);
    // Module (5, 6) + panel (1, 1) + region (1, 1), at zoom 10: (70, 80), 2 * 10 + 2 by 1 * 10 + 2.
    EXPECT_EQ(Synth().GetInvalidRects(), (std::vector<RECT>{{70, 80, 92, 92}}));
    // The caller's region is not changed.
    EXPECT_EQ(region.GetBounds(), (RectF{1, 1, 2, 1}));

    // The whole panel.
    Synth().RedrawPendingViews(nullptr);
    probe.m_inputs[0]->R2L_Invalidate(Synth().NewUniqueId());
    // The panel's corner at (60, 70) and its size of 2 by 1, with the same two extra pixels as
    // above: 60 + 22 and 70 + 12.
    EXPECT_EQ(Synth().GetInvalidRects(), (std::vector<RECT>{{60, 70, 82, 82}}));

    // Held, or not on screen: nothing.
    Synth().RedrawPendingViews(nullptr);
    Synth().m_redrawHold = 1;
    probe.m_inputs[0]->R2L_Invalidate(Synth().NewUniqueId());
    // The hold is released before the current module changes, so each of the two conditions has to
    // stop a request by itself.
    Synth().m_redrawHold = 0;
    Synth().m_pCurrentModule = &m_panel.Module();
    probe.m_inputs[0]->R2L_Invalidate(Synth().NewUniqueId());
    EXPECT_TRUE(Synth().GetInvalidRects().empty());
}

TEST_F(RepaintRoadTest, AGuiObjectMovesTheRegionByItsOffset)
{
    CInstCustom& object = m_panel.Create(146);
    auto& area = m_panel.AddProbe();
    area.m_rect = {2, 1, 4, 3};
    auto& probe = m_panel.AddProbe();
    m_panel.Link(Gui(), 0, object, 0);
    m_panel.Link(area, 0, object, 1);
    m_panel.Link(object, 0, probe, 0);
    // The object takes the area's corner (2, 1) as its offset here, before the region is sent.
    object.L2R_TriggerId(Synth().NewUniqueId(), 1);
    graphics::Region region(RectF{0, 0, 1, 1});
    probe.m_inputs[0]->R2L_InvalidateArea(Synth().NewUniqueId(), &region);
    // Module, panel and object offsets add up to 5 + 1 + 2 = 8 across and 6 + 1 + 1 = 8 down,
    // which gives (80, 80); one unit plus two pixels ends at 92.
    EXPECT_EQ(Synth().GetInvalidRects(), (std::vector<RECT>{{80, 80, 92, 92}}));
}

TEST_F(ModuleGuiTest, WindowMappingOfTheModuleOnScreen)
{
    float x = 1, y = 2, w = 3, h = 4;
    ASSERT_TRUE(Gui().R2L_GetWndArea(Synth().NewUniqueId(), x, y, w, h, 0));
    // zoom 10: 10 * (5 + 1) + 10 * 1, 10 * (6 + 1) + 10 * 2.
    EXPECT_EQ((RectF{x, y, w, h}), (RectF{70, 90, 30, 40}));

    // Off screen, with nothing above the Module GUI: no answer, the values stay.
    Synth().m_pCurrentModule = &m_panel.Module();
    // The successful call changed all four values, so they are reset to show that a failed one
    // leaves them alone.
    x = 1, y = 2, w = 3, h = 4;
    EXPECT_FALSE(Gui().R2L_GetWndArea(Synth().NewUniqueId(), x, y, w, h, 0));
    EXPECT_EQ((RectF{x, y, w, h}), (RectF{1, 2, 3, 4}));
    // The module taking a press maps directly even off screen.
    Synth().m_pMouseModule = &m_panel.Module();
    EXPECT_TRUE(Gui().R2L_GetWndArea(Synth().NewUniqueId(), x, y, w, h, 0));
    Synth().m_pMouseModule = nullptr;
}

TEST_F(ModuleGuiTest, LinkedFromEndsOnCyclesAndStaysInsideTheModule)
{
    auto& a = m_panel.AddProbe();
    auto& b = m_panel.AddProbe();
    auto& target = m_panel.AddProbe();
    m_panel.Link(Gui(), 0, a, 0);
    m_panel.Link(a, 0, b, 0);
    // The link back closes a loop between a and b. The search has to end on it with a false answer
    // and, once b also leads to the target, still find that way out.
    m_panel.Link(b, 0, a, 0);
    EXPECT_FALSE(Gui().IsLinkedFrom(&target, &Gui()));
    m_panel.Link(b, 0, target, 0);
    EXPECT_TRUE(Gui().IsLinkedFrom(&target, &Gui()));
}

TEST_F(ModuleGuiTest, APanelPictureThatCannotBeMadeDrawsNothing)
{
    auto& probe = m_panel.AddProbe();
    m_panel.Link(Gui(), 0, probe, 0);
    graphics::GraphicsRecorder recorder;
    graphics::Graphics target(recorder);
    // 10000 pixels per grid unit make a picture wider than the graphics layer can hold.
    Gui().DrawPanel(&target, 0, 0, 10000.0f, nullptr, true);
    ASSERT_NE(Gui().GetCache(), nullptr);
    EXPECT_FALSE(Gui().GetCache()->IsValid());
    EXPECT_TRUE(probe.m_draws.empty());
    EXPECT_TRUE(recorder.Find("DrawImage").empty());
}

TEST_F(ModuleGuiTest, ThePropertiesPanelKeepsItsBorderWhateverItsInputThreeSays)
{
    CInstModule& module = m_panel.Builder().AddModule(20, 20);
    auto& properties = static_cast<CInstModuleGui&>(m_panel.Builder().Create(400, 1, 1, &module));
    EXPECT_TRUE(properties.IsPropertiesPanel());
    EXPECT_EQ(properties.GetModuleWidth(), 20);
    EXPECT_EQ(properties.GetModuleHeight(), 8);
    auto& source = m_panel.Builder().PlaceIn(module, m_panel.Builder().Record(502, {}, {{kKindBoolean}}));
    source.m_booleans[0] = true;
    // On an ordinary Module GUI a true value here hides the border. The properties panel keeps its
    // margin and takes the value as the switch for mouse moves.
    m_panel.Link(source, 0, properties, 3);
    EXPECT_TRUE(properties.HasFrameMargin());
    EXPECT_TRUE(module.IsPanelFree());
    // Its input 3 switches mouse moves.
    EXPECT_TRUE(properties.MouseMovesEnabled());
    // Byte 16 is the edge byte, after four words of four bytes. It stays 0x0F, without the 0x10 of
    // a hidden border.
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { properties.SaveData(ar); })[16], 0x0F);
}

TEST_F(ModuleGuiTest, ForwardingHasNoWaveGuardAndEndsWhereNothingIsLinked)
{
    CInstCustom& blocker = m_panel.Create(442);
    auto& probe = m_panel.AddProbe();
    m_panel.Link(Gui(), 0, blocker, 0);
    m_panel.Link(blocker, 0, probe, 0);
    // Two links to the same probe give two draws in one wave, unlike a GUI Object, which draws
    // once however often the wave arrives.
    m_panel.Link(blocker, 0, probe, 0);
    graphics::GraphicsRecorder recorder;
    graphics::Graphics target(recorder);
    Gui().DrawPanel(0, 0, &target, 10.0f, nullptr, nullptr, false);
    ASSERT_EQ(probe.m_draws.size(), 2u);
    EXPECT_EQ(probe.m_draws[0].wave, probe.m_draws[1].wave);
    // The probe forwards too, to nothing: no hit, no cursor.
    EXPECT_FALSE(Gui().HitTest(1, 1));
    EXPECT_EQ(Gui().GetMouseCursor(1, 1), -1);
}

} // namespace
} // namespace korvane
