// The link rule as the full table of connection kinds, typed from the per-kind rows of the rule, not from its
// conditions; the Shift and Ctrl override; the poly section test on real compile requests; links under points;
// auto-links and "Link Selected" on hand-drawn layouts.
#include "editor/CSchematicModifier.h"
#include "editor/LinkKey.h"
#include "engine/CSynth.h"
#include "platform/EditorSettings.h"
#include "platform/window/CWnd.h"
#include "platform/window/HeadlessSession.h"
#include "support/TestComponent.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace korvane {
namespace {

enum Kind : int {
    String = 1, Float, Int, Midi, Poly, Mono, View, Area, Trigger, Graph, Code, Mouse, Colour, Pen, Boolean, Bitmap,
    Font, StringFormat, Pointer, Template, Bus, Frame, FloatArray, IntArray, PolyBoolean, PolyInt, Preset, Mono4,
    PointArray, Rule, MonoBoolean, BitmapArray, StringArray, MonoInt, Mem, MemArray, MemStereo, MemMono, Stream,
    DataBase, RecordSet, Voices, ColourMatrix
};
constexpr int kKinds = 43;

// What each source kind may feed besides its own kind and Template, row by row.
std::map<int, std::set<int>> FeedRows()
{
    std::set<int> everythingButAudio;
    const std::set<int> triggerExcluded{Stream, Poly,   Mono,     Mono4,    PolyBoolean, MonoBoolean,
                                        PolyInt, MonoInt, Mem,     MemArray, MemMono,     MemStereo};
    for (int k = 1; k <= kKinds; ++k) {
        if (!triggerExcluded.count(k))
            everythingButAudio.insert(k);
    }
    std::map<int, std::set<int>> rows;
    rows[String] = {Float, Int, Boolean, Trigger, Area, Pen, Colour, Font, StringFormat, Graph, FloatArray, IntArray,
                    StringArray};
    for (int k : {Float, Int, Boolean})
        rows[k] = {String, Float, Int, Boolean, Trigger, Stream, Poly, Mono, Mono4};
    rows[Trigger] = everythingButAudio;
    for (int k : {Midi, Preset, IntArray, StringArray})
        rows[k] = {String, Trigger};
    rows[Poly] = {String, Stream};
    rows[Mono] = {Stream};
    rows[Mono4] = {Stream};
    rows[Stream] = {Poly, Mono, Mono4};
    rows[Graph] = {String, Trigger, FloatArray};
    rows[FloatArray] = {String, Trigger, Graph};
    rows[Mem] = {MemStereo, MemMono};
    rows[MemStereo] = {Mem, MemMono};
    rows[MemMono] = {Mem, MemStereo};
    for (int k : {PolyBoolean, PolyInt, MonoBoolean, MonoInt, MemArray})
        rows[k] = {};
    for (int k : {View, Area, Code, Mouse, Colour, Pen, Bitmap, Font, StringFormat, Pointer, Bus, Frame, PointArray,
                  Rule, BitmapArray, DataBase, RecordSet, Voices, ColourMatrix})
        rows[k] = {Trigger};
    return rows;
}

bool Expected(int a, int b)
{
    static const std::map<int, std::set<int>> rows = FeedRows();
    return a == b || a == Template || b == Template || rows.at(a).count(b) > 0;
}

class LinkingTest : public ::testing::Test {
protected:
    LinkingTest()
    {
        m_controller.SetSynth(&Synth());
        m_controller.SetZoomAndOrigin(0.0f, 0.0f, 8.0f);
        m_window.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
        m_window.SetFocus();
    }
    CSynth& Synth() { return m_schematic.Synth(); }
    void HoldShiftAndCtrl(bool hold)
    {
        auto& system = m_session.System();
        for (std::uint32_t key : {XK_Shift_L, XK_Control_L}) {
            if (hold)
                system.KeyDown(key);
            else
                system.KeyUp(key);
        }
        system.PumpMessages();
    }
    std::vector<ComponentHandle> Handles(std::initializer_list<CInstCustom*> components)
    {
        std::vector<ComponentHandle> handles;
        for (CInstCustom* component : components)
            handles.emplace_back(component);
        return handles;
    }

    test::HeadlessSession m_session;
    CWnd m_window;
    test::SchematicBuilder m_schematic;
    CSchematicModifier m_controller;
};

TEST_F(LinkingTest, TheRuleForEveryPairOfKinds)
{
    std::vector<int> kinds;
    for (int k = 1; k <= kKinds; ++k)
        kinds.push_back(k);
    auto& source = m_schematic.Add(kinds, kinds, 2, 2);
    auto& target = m_schematic.Add(kinds, {}, 30, 2);
    const ComponentHandle from(&source), to(&target);
    int refused = 0;
    for (int a = 1; a <= kKinds; ++a) {
        for (int b = 1; b <= kKinds; ++b) {
            EXPECT_EQ(m_controller.CanLink(from, kKinds + a - 1, to, b - 1), Expected(a, b))
                << "output kind " << a << " into input kind " << b;
            // An input as the first connector is read by its input kind.
            EXPECT_EQ(m_controller.CanLink(from, a - 1, to, b - 1), Expected(a, b));
            refused += Expected(a, b) ? 0 : 1;
        }
        // The second connector must be an input: an output index reads kind 0, which only Template and Trigger
        // (kind 0 is none of the kinds a trigger may not feed) are compatible with.
        EXPECT_EQ(m_controller.CanLink(from, kKinds + a - 1, from, kKinds + 1), a == Template || a == Trigger);
    }
    EXPECT_GT(refused, 1000);
    // Not symmetric.
    EXPECT_TRUE(m_controller.CanLink(from, kKinds + String - 1, to, Area - 1));
    EXPECT_FALSE(m_controller.CanLink(from, kKinds + Area - 1, to, String - 1));

    // Shift and Ctrl held allow anything, read at the moment of the call.
    HoldShiftAndCtrl(true);
    EXPECT_TRUE(m_controller.CanLink(from, kKinds + Area - 1, to, String - 1));
    HoldShiftAndCtrl(false);
    EXPECT_FALSE(m_controller.CanLink(from, kKinds + Area - 1, to, String - 1));
}

TEST_F(LinkingTest, APolyLinkMayNotJoinPolyToMonoAndAnAnalyser)
{
    auto& source = m_schematic.Add({}, {Poly}, 2, 2);
    auto& sink = m_schematic.Add({Template}, {}, 20, 20);
    CInstCustom& polyToMono = m_schematic.Create(8, 20, 2);
    CInstCustom& analyser = m_schematic.Create(145, 40, 20);
    const ComponentHandle from(&source), to(&analyser);
    // Poly into the analyser's Template or Poly input: only the analyser is reached.
    const int analyserIn = 0;
    ASSERT_TRUE(to.GetInputKind(analyserIn) == Poly || to.GetInputKind(analyserIn) == Template ||
                to.GetInputKind(analyserIn) == Stream);
    EXPECT_TRUE(m_controller.CanLink(from, 0, to, analyserIn));
    m_schematic.Link(source, 0, polyToMono, 0);
    EXPECT_FALSE(m_controller.CanLink(from, 0, to, analyserIn));
    EXPECT_TRUE(m_controller.CanLink(from, 0, ComponentHandle(&sink), 0));
    HoldShiftAndCtrl(true);
    EXPECT_TRUE(m_controller.CanLink(from, 0, to, analyserIn));
    HoldShiftAndCtrl(false);
}

TEST_F(LinkingTest, LinksUnderTwoPoints)
{
    // Test components: input i at grid (x - 1, y + 1 + 2i)... as laid out by the builder; use the hit squares.
    auto& a = m_schematic.Add({}, {Float}, 2, 2);
    auto& b = m_schematic.Add({Float}, {}, 20, 2);
    const ComponentHandle ha(&a), hb(&b);
    const graphics::PointF out = ha.GetConnectorCentre(0, 8.0f);
    const graphics::PointF in = hb.GetConnectorCentre(0, 8.0f);
    const auto x = [](float v) { return static_cast<int>(v); };
    EXPECT_TRUE(m_controller.CanLinkAtPoints(x(out.X), x(out.Y), x(in.X), x(in.Y)));
    // No connector under one of the points.
    EXPECT_FALSE(m_controller.CanLinkAtPoints(x(out.X), x(out.Y), 600, 600));
    EXPECT_FALSE(m_controller.CanLinkAtPoints(600, 600, x(in.X), x(in.Y)));
    // Already linked from exactly that connector.
    m_schematic.Link(a, 0, b, 0);
    EXPECT_FALSE(m_controller.CanLinkAtPoints(x(out.X), x(out.Y), x(in.X), x(in.Y)));
}

TEST_F(LinkingTest, AutoLinksJoinNeighboursOnTheSameRow)
{
    const int proximity = GetEditorSettings().m_autoLinkProximity;
    auto& left = m_schematic.Add({}, {Float}, 10, 10);
    auto& right = m_schematic.Add({Float}, {}, 10 + 6 + proximity - 1, 10);
    auto& far = m_schematic.Add({Float}, {}, 200, 10);
    const ComponentHandle hl(&left), hr(&right);
    const std::vector<LinkKey> rightKeys = m_controller.FindAutoLinkRight(hl);
    ASSERT_EQ(rightKeys.size(), 1u);
    EXPECT_EQ(rightKeys[0], LinkKey(&left, 0, 0, &right, 0, 0));
    EXPECT_EQ(m_controller.FindAutoLinkLeft(hr), rightKeys);
    EXPECT_TRUE(m_controller.FindAutoLinkLeft(hl).empty()); // no inputs
    EXPECT_TRUE(m_controller.FindAutoLinkLeft(ComponentHandle(&far)).empty());
    // Both sides of both, left keys first.
    EXPECT_EQ(m_controller.FindAutoLinks({hl, hr}), (std::vector<LinkKey>{rightKeys[0], rightKeys[0]}));

    // One grid row lower: no key.
    right.m_y = 11;
    EXPECT_TRUE(m_controller.FindAutoLinkRight(hl).empty());
    right.m_y = 10;
    // An existing link from that output is not proposed again.
    m_schematic.Link(left, 0, right, 0);
    EXPECT_TRUE(m_controller.FindAutoLinkRight(hl).empty());
}

TEST_F(LinkingTest, LinkSelectedWalksColumns)
{
    // Three in a row, a column apart: left to middle and middle to right, not left to right.
    auto& left = m_schematic.Add({Float}, {Float}, 10, 10);
    auto& middle = m_schematic.Add({Float}, {Float}, 20, 10);
    auto& right = m_schematic.Add({Float}, {Float}, 30, 10);
    for (CInstCustom* c : {&right, &left, &middle})
        m_controller.SetSelected(ComponentHandle(c), true);
    EXPECT_EQ(m_controller.LinkSelected(),
              (std::vector<LinkKey>{LinkKey(&left, 0, 1, &middle, 0, 0), LinkKey(&middle, 0, 1, &right, 0, 0)}));

    // One source and a column of two targets: both are fed from it; their inputs count as taken once planned.
    m_controller.ClearSelection(false);
    auto& top = m_schematic.Add({Float}, {}, 30, 30);
    auto& bottom = m_schematic.Add({Float}, {}, 30, 40);
    auto& source = m_schematic.Add({}, {Float, Float}, 10, 30);
    for (CInstCustom* c : {&bottom, &source, &top})
        m_controller.SetSelected(ComponentHandle(c), true);
    EXPECT_EQ(m_controller.LinkSelected(),
              (std::vector<LinkKey>{LinkKey(&source, 0, 0, &top, 0, 0), LinkKey(&source, 0, 0, &bottom, 0, 0)}));

    // The first free pair skips linked inputs and ignores kinds.
    auto& text = m_schematic.Add({Area, Float}, {}, 60, 60);
    m_schematic.Link(source, 0, text, 0);
    LinkKey key;
    EXPECT_TRUE(m_controller.LinkFirstFreePair(ComponentHandle(&source), ComponentHandle(&text), {}, key));
    EXPECT_EQ(key, LinkKey(&source, 0, 0, &text, 0, 1));
    EXPECT_FALSE(m_controller.LinkFirstFreePair(ComponentHandle(&source), ComponentHandle(&text), {key}, key));
    EXPECT_FALSE(m_controller.LinkFirstFreePair(ComponentHandle(&text), ComponentHandle(&source), {}, key));
}

TEST_F(LinkingTest, LinksOfComponentsAreCollectedOnceInTheOrderMet)
{
    auto& a = m_schematic.Add({Float}, {Float}, 10, 10);
    auto& b = m_schematic.Add({Float}, {Float}, 20, 10);
    CLink* ab = m_schematic.Link(a, 0, b, 0);
    CLink* ba = m_schematic.Link(b, 0, a, 0);
    const std::vector<LinkHandle> links = m_controller.CollectComponentLinks(Handles({&a, &b}));
    EXPECT_EQ(links, (std::vector<LinkHandle>{LinkHandle(ba), LinkHandle(ab)}));
    m_controller.SetSelected(ComponentHandle(&b), true);
    EXPECT_EQ(m_controller.CollectSelectionLinks(), (std::vector<LinkHandle>{LinkHandle(ab), LinkHandle(ba)}));
}

} // namespace
} // namespace korvane
