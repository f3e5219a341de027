// Clip's five modes in pixels, Smooth's modes and their restoring, Loop's passes and ids, Redraw and Redraw Area
// with the plug-in coalescing rule, View Size, View Area, the unit converters and the Developer marker.
#include "components/gui/RedrawComponents.h"
#include "components/gui/ViewRecorder.h"
#include "components/gui/ViewQueries.h"
#include "components/gui/ViewUtilities.h"
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "runtime/PluginMode.h"

#include <gtest/gtest.h>

#include <set>

namespace korvane {
namespace {

using graphics::RectF;

// Each test gets a fresh panel and, through Between, puts the component under test in a chain
// between two recorders. Draws and triggers are sent straight to the component; the lower recorder
// then shows what was passed down, with the wave id and graphics state it met, and the upper one
// shows the repaint requests that came up. Source supplies parameter values, which a test may
// change between draws. Tests that create their components directly leave both recorder pointers
// null.
class ViewUtilitiesTest : public ::testing::Test {
protected:
    // Module GUI -> above -> component -> below.
    CInstCustom& Between(int typeId)
    {
        // A second call in the same test would repoint m_above and m_below at new recorders, so
        // further components are created and linked by hand to the existing ones.
        m_above = &test::AddRecorder(m_panel);
        m_below = &test::AddRecorder(m_panel);
        CInstCustom& component = m_panel.Create(typeId);
        m_panel.Link(m_panel.Gui(), 0, *m_above, 0);
        m_panel.Link(*m_above, 0, component, 0);
        m_panel.Link(component, 0, *m_below, 0);
        return component;
    }
    // A source of the given output kinds in the panel module, linked output i to input first + i.
    test::TestComponent& Source(std::vector<int> kinds, CInstCustom& to, int first)
    {
        std::vector<test::PinSpec> outputs;
        for (int kind : kinds)
            outputs.push_back({kind});
        auto& source = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(507, {}, outputs));
        for (std::size_t i = 0; i < kinds.size(); ++i)
            m_panel.Link(source, static_cast<int>(i), to, first + static_cast<int>(i));
        // The source is handed back so that a test can set its values after linking. The
        // components read them when they draw or answer, so a new value needs no trigger to take
        // effect.
        return source;
    }

    test::PanelSchematic m_panel;
    test::ViewRecorder* m_above = nullptr;
    test::ViewRecorder* m_below = nullptr;
};

// ---- Clip ----

TEST_F(ViewUtilitiesTest, ClipCombinesItsAreaWithTheClipByMode)
{
    CInstCustom& clip = Between(428);
    test::ViewProbe& fill = m_panel.AddProbe();
    m_panel.Link(*m_below, 0, fill, 0);
    // At scale 10 this covers the whole 100 x 100 bitmap, so a sample point that stays unfilled
    // was cut off by the clip and not missed by the drawing.
    fill.m_rect = {0, 0, 10, 10};
    fill.m_colour = 0xFF0000FF;
    test::ViewProbe& area = m_panel.AddProbe();
    area.m_rect = {4, 4, 4, 4}; // pixels 40..80 at scale 10 (the draw's origin is (0, 0))
    m_panel.Link(area, 0, clip, 1);
    auto& mode = Source({kKindInt}, clip, 2);

    // The graphics' own clip is pixels 20..60; sample points: in both, only in the clip, only in the area, in
    // neither.
    const struct {
        int x, y;
    } points[] = {{50, 50}, {30, 30}, {70, 70}, {90, 10}};
    const struct {
        // Mode 0 intersects, 1 unites, 2 keeps the area without the clip, 3 keeps the clip without
        // the area, and 4 keeps what lies in exactly one of them. Values out of range act as the
        // nearest end: -3 as 0 and 7 as 4.
        int mode;
        bool filled[4];
    } cases[] = {
        {0, {true, false, false, false}},  {-3, {true, false, false, false}}, {1, {true, true, true, false}},
        {2, {false, false, true, false}},  {3, {false, true, false, false}},  {4, {false, true, true, false}},
        {7, {false, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        mode.m_ints[0] = c.mode;
        // A new bitmap for each mode keeps pixels filled by the previous mode from being counted.
        graphics::Bitmap bitmap(100, 100, graphics::PixelFormat::Format32bppPARGB);
        graphics::Graphics g(bitmap);
        g.SetClip(RectF{20, 20, 40, 40});
        clip.L2R_Draw(1, &g, 0.0f, 0.0f, 10.0f, 0, nullptr, nullptr);
        for (int i = 0; i < 4; ++i) {
            graphics::ARGB pixel = 0;
            bitmap.GetPixel(points[i].x, points[i].y, &pixel);
            EXPECT_EQ(pixel == 0xFF0000FFu, c.filled[i]) << points[i].x << ", " << points[i].y;
        }
        // The clip is back afterwards; the area's source is not changed.
        EXPECT_EQ(g.GetClipBounds(), (RectF{20, 20, 40, 40}));
        EXPECT_EQ(area.m_rect, (RectF{4, 4, 4, 4}));
    }
}

TEST_F(ViewUtilitiesTest, ClipWithoutAnAreaForwardsTheDrawUnchangedAndTakesTheOriginIntoAccount)
{
    CInstCustom& clip = Between(428);
    graphics::Bitmap bitmap(100, 100, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics g(bitmap);
    clip.L2R_Draw(1, &g, 0.0f, 0.0f, 10.0f, 0, nullptr, nullptr);
    // A missing area must not swallow the draw or leave an empty clip behind: the draw still
    // arrives below and the clip stays infinite.
    EXPECT_EQ(m_below->m_draws.size(), 1u);
    EXPECT_TRUE(g.GetClip().IsInfinite());

    // With the area: (1, 1, 2, 2) at scale 10 and origin (5, 5) is the pixel rectangle (5, 5, 20, 20).
    test::ViewProbe& area = m_panel.AddProbe();
    area.m_rect = {1, 1, 2, 2};
    m_panel.Link(area, 0, clip, 1);
    test::ViewProbe& probe = m_panel.AddProbe();
    m_panel.Link(*m_below, 0, probe, 0);
    // The origin is taken off after scaling: the corner is 1 * 10 - 5 = 5 and the side 2 * 10 =
    // 20. The graphics came in with an infinite clip, so the probe meets the area's rectangle
    // alone.
    clip.L2R_Draw(2, &g, 5.0f, 5.0f, 10.0f, 0, nullptr, nullptr);
    EXPECT_EQ(probe.m_draws.back().clip, (RectF{5, 5, 20, 20}));
}

// ---- Smooth ----

TEST_F(ViewUtilitiesTest, SmoothSetsBothModesAndRestoresThem)
{
    CInstCustom& smooth = Between(224);
    auto& on = Source({kKindBoolean}, smooth, 1);
    graphics::Bitmap bitmap(4, 4, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics g(bitmap);
    // Both starting modes differ from what Smooth sets for either input value, so a mode that was
    // not restored would show after the draw.
    g.SetSmoothingMode(graphics::SmoothingModeHighQuality);
    g.SetTextRenderingHint(graphics::TextRenderingHintClearTypeGridFit);
    for (bool value : {true, false}) {
        on.m_booleans[0] = value;
        smooth.L2R_Draw(1, &g, 0, 0, 1, 0, nullptr, nullptr);
        // In the GDI+ numbering, smoothing 4 is antialiasing and 3 is none; for the text hint
        // below, 4 is antialiasing and 0 the system default.
        EXPECT_EQ(m_below->m_draws.back().smoothing, value ? 4 : 3);
        EXPECT_EQ(m_below->m_draws.back().textHint, value ? 4 : 0);
        EXPECT_EQ(g.GetSmoothingMode(), graphics::SmoothingModeHighQuality);
        EXPECT_EQ(g.GetTextRenderingHint(), graphics::TextRenderingHintClearTypeGridFit);
    }
}

// ---- Loop ----

TEST_F(ViewUtilitiesTest, LoopDrawsOncePerValueWithTheDrawsIdAndANewIdPerValue)
{
    auto& loop = static_cast<CInstDrawLoop&>(Between(116));
    auto& limits = Source({kKindFloat, kKindFloat, kKindFloat}, loop, 1);
    auto& current = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(508, {{kKindTrigger}}, {}));
    m_panel.Link(loop, 1, current, 0);
    std::vector<float> values;
    // The value has to be read inside the trigger, while its pass is running; after the draw just
    // the last one is left.
    current.m_onTrigger = [&](int, int) { values.push_back(loop.R2L_GetFloat(0, 1)); };

    // The end is exclusive: 0 to 1 by 0.25 gives 0, 0.25, 0.5 and 0.75, four passes. A start at or
    // beyond the end gives none. A zero or negative step would never reach the end, so the loop
    // stops after 1001 passes.
    const struct {
        float start, step, end;
        std::size_t passes;
    } cases[] = {
        {0, 0.25f, 1, 4}, {0, 0, 1, 1001}, {0, -1, 1, 1001}, {1, 1, 1, 0}, {2, 1, 1, 0}, {0, 0.4f, 1, 3},
    };
    graphics::Bitmap bitmap(4, 4, graphics::PixelFormat::Format32bppPARGB);
    graphics::Graphics g(bitmap);
    int draw = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passes);
        limits.m_floats = {{0, c.start}, {1, c.step}, {2, c.end}};
        // The recorders and the listener accumulate across draws, so they are emptied before each
        // case to make the counts those of one draw.
        m_below->m_draws.clear();
        values.clear();
        current.m_received.clear();
        // A non-null context goes in so that the null found below shows the loop withholding it
        // from its passes.
        int context = 0;
        loop.L2R_Draw(++draw, &g, 0, 0, 1, 0, &context, nullptr);
        EXPECT_EQ(m_below->m_draws.size(), c.passes);
        EXPECT_EQ(values.size(), c.passes);
        // A set drops duplicates, so a size equal to the number of passes means that no two value
        // triggers shared an id. The draws below, by contrast, all carry the id of the incoming
        // draw.
        std::set<int> ids;
        for (const auto& received : current.m_received)
            ids.insert(received.wave);
        EXPECT_EQ(ids.size(), c.passes);
        for (const auto& drawn : m_below->m_draws) {
            EXPECT_EQ(drawn.wave, draw);
            EXPECT_EQ(drawn.drawContext, nullptr);
        }
    }
    // The last case: 0, 0.4, 0.8.
    EXPECT_EQ(values, (std::vector<float>{0.0f, 0.4f, 0.8f}));
    // The loop keeps its last value once the draw is over.
    EXPECT_FLOAT_EQ(loop.R2L_GetFloat(0, 0), 0.8f);
}

// ---- Redraw and Redraw Area ----

class RedrawTest : public ViewUtilitiesTest {
protected:
    // The window must exist before the engine is pointed at it. With the window visible and the
    // root module current, repaint requests can get as far as the engine's queue.
    RedrawTest()
    {
        m_panel.Builder().Root().SetZoom(10.0f);
        m_panel.Synth().m_pCurrentModule = &m_panel.Builder().Root();
        m_window.Create(nullptr, {0, 0, 300, 300}, WS_VISIBLE);
        m_panel.Synth().m_pEditorWnd = &m_window;
    }
    // The panel belongs to the base class and so outlives m_window; its engine must let go of the
    // window before that is destroyed. The two flags are global and would otherwise carry over
    // into later tests.
    ~RedrawTest() override
    {
        PluginMode = false;
        HostChangePending = false;
        m_panel.Synth().m_pEditorWnd = nullptr;
    }
    // A new id per call keeps a repeated request from being taken for the same wave, so a dropped
    // one is due to the coalescing rule.
    void Fire(CInstCustom& component, int input) { component.L2R_TriggerId(m_panel.Synth().NewUniqueId(), input); }

    test::HeadlessSession m_session;
    CSchematicWnd m_window;
};

TEST_F(RedrawTest, RedrawAsksForTheWholeViewAndRedrawAreaForItsArea)
{
    CInstCustom& redraw = Between(132);
    // Input 0 is the view link, and a trigger there asks for nothing; input 1 is the one that
    // requests the redraw. Redraw Area has its area at input 1 and its trigger at input 2.
    Fire(redraw, 0);
    EXPECT_EQ(m_above->m_invalidates, 0);
    Fire(redraw, 1);
    EXPECT_EQ(m_above->m_invalidates, 1);

    CInstCustom& redrawArea = m_panel.Create(131);
    m_panel.Link(*m_above, 0, redrawArea, 0);
    Fire(redrawArea, 2);
    EXPECT_TRUE(m_above->m_regions.empty()) << "nothing without an area";
    test::ViewProbe& area = m_panel.AddProbe();
    area.m_rect = {1, 2, 3, 4};
    m_panel.Link(area, 0, redrawArea, 1);
    // A trigger arriving at the area input, as when the area changes, does not itself request a
    // repaint.
    Fire(redrawArea, 1);
    EXPECT_TRUE(m_above->m_regions.empty());
    Fire(redrawArea, 2);
    ASSERT_EQ(m_above->m_regions.size(), 1u);
    EXPECT_EQ(m_above->m_regions[0], (RectF{1, 2, 3, 4}));
    // Outside a plug-in the same area goes again.
    Fire(redrawArea, 2);
    EXPECT_EQ(m_above->m_regions.size(), 2u);
}

TEST_F(RedrawTest, InAPluginWhileTheHostChangesParametersQueuedRequestsAreCoalesced)
{
    CInstCustom& redrawArea = Between(131);
    test::ViewProbe& area = m_panel.AddProbe();
    area.m_rect = {1, 1, 1, 1};
    m_panel.Link(area, 0, redrawArea, 1);
    PluginMode = true;
    HostChangePending = true;
    Fire(redrawArea, 2);
    ASSERT_EQ(m_above->m_regions.size(), 1u);
    // The steps that follow depend on a repaint still waiting, so the test stops here if the queue
    // is empty.
    ASSERT_FALSE(m_panel.Synth().GetInvalidRects().empty()) << "the repaint is queued";
    // The same area again while the repaint is queued: dropped; another area goes.
    Fire(redrawArea, 2);
    EXPECT_EQ(m_above->m_regions.size(), 1u);
    area.m_rect = {2, 2, 1, 1};
    Fire(redrawArea, 2);
    EXPECT_EQ(m_above->m_regions.size(), 2u);
    // Once the editor drew the queue, the counter moves and the same area goes again.
    m_panel.Synth().RedrawPendingViews(nullptr);
    Fire(redrawArea, 2);
    EXPECT_EQ(m_above->m_regions.size(), 3u);

    // Redraw: a second request while the first is queued is dropped.
    CInstCustom& redraw = m_panel.Create(132);
    m_panel.Link(*m_above, 0, redraw, 0);
    // The requests of Redraw Area are drained first, so that the first Redraw meets an empty queue
    // and goes through.
    m_panel.Synth().RedrawPendingViews(nullptr);
    Fire(redraw, 1);
    Fire(redraw, 1);
    EXPECT_EQ(m_above->m_invalidates, 1);

    // A hidden window takes nothing.
    m_window.ShowWindow(false);
    // With the queue emptied again, the hidden window is what stops this request, not a repaint
    // still waiting.
    m_panel.Synth().RedrawPendingViews(nullptr);
    Fire(redraw, 1);
    EXPECT_EQ(m_above->m_invalidates, 1);
}

// ---- View Size, View Area, converters, Developer ----

TEST_F(ViewUtilitiesTest, ViewSizeAndAreaReportTheViewAndPassItsChanges)
{
    m_panel.SizePanel(14, 10, 10.0f); // a 10 x 8 panel
    CInstCustom& size = m_panel.Create(421);
    CInstCustom& area = m_panel.Create(420);
    // Without a view, the size answers zero while the area answers a null pointer, which callers
    // must check.
    EXPECT_EQ(size.R2L_GetFloat(1, 0), 0.0f);
    EXPECT_EQ(area.R2L_GetArea(1, 0), nullptr);
    m_panel.Link(m_panel.Gui(), 0, size, 0);
    m_panel.Link(m_panel.Gui(), 0, area, 0);
    EXPECT_EQ(size.R2L_GetFloat(1, 0), 10.0f);
    EXPECT_EQ(size.R2L_GetFloat(1, 1), 8.0f);
    ASSERT_NE(area.R2L_GetArea(1, 0), nullptr);
    EXPECT_EQ(*area.R2L_GetArea(1, 0), (RectF{0, 0, 10, 8}));

    auto& listener = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(509, {{kKindTrigger}}, {}));
    m_panel.Link(size, 0, listener, 0);
    m_panel.Link(size, 1, listener, 0);
    m_panel.Link(area, 0, listener, 0);
    m_panel.SizePanel(16, 10, 10.0f);
    // One trigger per link: two from the size outputs and one from the area.
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 3);
}

TEST_F(ViewUtilitiesTest, ConvertersUseTheDefaultZoomAndPassAChangeOncePerId)
{
    const float zoom = GetEditorSettings().m_defaultZoom;
    // The expected results rest on this zoom: 24 / 8 = 3 and 16 / 8 = 2 one way, 3 * 8 = 24 and
    // 0.5 * 8 = 4 the other.
    ASSERT_EQ(zoom, 8.0f);
    const struct {
        int typeId;
        bool area;
        float in;
        float out;
    } cases[] = {{424, false, 24, 3}, {422, false, 3, 24}, {425, true, 16, 2}, {423, true, 0.5f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeId);
        CInstCustom& converter = m_panel.Create(c.typeId);
        auto& listener =
            m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(509, {{kKindTrigger}}, {}));
        m_panel.Link(converter, 0, listener, 0);
        if (c.area) {
            EXPECT_EQ(*converter.R2L_GetArea(1, 0), RectF{}) << "zeros without an area";
            test::ViewProbe& area = m_panel.AddProbe();
            // Four different values make a swapped or unconverted field show: 16, 32, 48, 64 must
            // come out as 2, 4, 6, 8.
            area.m_rect = {c.in, 2 * c.in, 3 * c.in, 4 * c.in};
            m_panel.Link(area, 0, converter, 0);
            EXPECT_EQ(*converter.R2L_GetArea(1, 0), (RectF{c.out, 2 * c.out, 3 * c.out, 4 * c.out}));
        } else {
            Source({kKindFloat}, converter, 0).m_floats[0] = c.in;
            EXPECT_FLOAT_EQ(converter.R2L_GetFloat(1, 0), c.out);
        }
        converter.L2R_TriggerId(55, 0);
        // The repeated id 55 is dropped and 56 passes, which makes two. The trigger goes on under
        // the id it came with.
        converter.L2R_TriggerId(55, 0);
        converter.L2R_TriggerId(56, 0);
        EXPECT_EQ(listener.Count("L2R_TriggerId"), 2);
        EXPECT_EQ(listener.m_received[0].wave, 55);
    }
}

TEST_F(ViewUtilitiesTest, ADeveloperComponentKeepsItsModulesOutOfBasicMode)
{
    EditorSettings& settings = GetEditorSettings();
    CInstModule& outer = m_panel.Builder().AddModule(20, 20);
    CInstModule& inner = m_panel.Builder().AddModule(1, 1, &outer);
    settings.m_advancedMode = false;
    // The marker sits in the inner module, yet the outer one is affected too, so the check has to
    // look through nested modules. Advanced mode lifts the restriction with the marker still in
    // place.
    m_panel.Builder().Create(405, 2, 2, &inner);
    EXPECT_FALSE(inner.IsBasicComponent());
    EXPECT_FALSE(outer.IsEditableInBasicMode());
    settings.m_advancedMode = true;
    EXPECT_TRUE(outer.IsEditableInBasicMode());
}

} // namespace
} // namespace korvane
