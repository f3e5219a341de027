// The drag accumulators at the end of a Mouse Area: values from base + scale x motion with the clamp where the
// minimum wins, re-basing on a scale change, the trigger orders of a press, a step, the release and a set, the
// stored payload, the hidden pointer parked and put back at a screen edge, and the recovery of a lost release.
#include "components/gui/DragAccumulators.h"
#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/links/CLink.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/PanelFixture.h"

#include <gtest/gtest.h>

#include <bit>

namespace korvane {
namespace {

constexpr int kX = 110, kY = 108, kXY = 111;

class DragAccumulatorsTest : public ::testing::Test {
protected:
    // A Mouse Area over the panel (0, 0, 20, 20) feeding an accumulator; its float inputs (min, max, scale, set,
    // and for XY the same for y) and its Hide Cursor input come from one source; every output feeds one input
    // of a listener, so the listener sees the triggers in order by output index.
    CDragAccumulatorBase& Make(int typeId)
    {
        m_area = &P().AddMouseArea({0, 0, 20, 20});
        auto& accumulator = P().Below<CDragAccumulatorBase>(*m_area, typeId);
        const int floats = typeId == kXY ? 8 : 4;
        std::vector<test::PinSpec> outputs(static_cast<std::size_t>(floats), test::PinSpec{kKindFloat});
        outputs.push_back({kKindBoolean});
        m_source = &P().Builder().PlaceIn(P().Module(), P().Builder().Record(520, {}, outputs));
        for (int i = 0; i <= floats; ++i)
            P().Link(*m_source, i, accumulator, i + 1);
        std::vector<test::PinSpec> inputs(static_cast<std::size_t>(accumulator.GetOutputCount()),
                                          test::PinSpec{kKindTrigger});
        m_listener = &P().Builder().PlaceIn(P().Module(), P().Builder().Record(521, inputs, {}));
        for (int i = 0; i < accumulator.GetOutputCount(); ++i)
            P().Link(accumulator, i, *m_listener, i);
        return accumulator;
    }
    // min, max, scale (and set) of one axis: the source's outputs from first on.
    void Limits(float min, float max, float scale, int first = 0)
    {
        m_source->m_floats[first] = min;
        m_source->m_floats[first + 1] = max;
        m_source->m_floats[first + 2] = scale;
    }
    // A message at the panel point (the panel sits at module (5, 6) + (1, 1)).
    void Send(int type, float x, float y)
    {
        MouseMessage message;
        message.m_type = type;
        message.m_x = message.m_untransformedX = x + 6.0f;
        message.m_y = message.m_untransformedY = y + 7.0f;
        P().Module().OnMouse(message);
        m_handled = message.m_handled;
    }
    // The listener's inputs that were triggered since the last call, in order.
    std::vector<int> Triggered()
    {
        std::vector<int> order;
        for (const auto& received : m_listener->m_received)
            order.push_back(received.connector);
        m_listener->m_received.clear();
        return order;
    }
    CSynth& Synth() { return P().Synth(); }

    test::PanelSchematic& P() { return *m_panel; }
    // A new schematic for the next case of a loop.
    void Fresh() { m_panel = std::make_unique<test::PanelSchematic>(); }

    std::unique_ptr<test::PanelSchematic> m_panel = std::make_unique<test::PanelSchematic>();
    CInstCustom* m_area = nullptr;
    test::TestComponent* m_source = nullptr;
    test::TestComponent* m_listener = nullptr;
    std::uint8_t m_handled = 0;
};

TEST_F(DragAccumulatorsTest, TheValueFollowsScaleTimesMotionFromWhereItWasAndClamps)
{
    struct Case {
        int typeId;
        float min, max, scale;
        float setTo;
        // Pointer motion along the accumulator's axis, from the press at 2, and the value after it.
        std::vector<std::pair<float, float>> steps;
    };
    const Case cases[] = {
        {kY, 0, 1, 0.1f, 0.5f, {{5, 0.8f}, {12, 1.0f}, {2, 0.5f}, {-20, 0.0f}}},
        {kX, 0, 1, 0.1f, 0.5f, {{5, 0.8f}, {12, 1.0f}, {2, 0.5f}}},
        {kY, -10, 10, -2, 0, {{3, -2}, {0, 4}}},
        // A minimum above the maximum wins.
        {kY, 5, 1, 1, 3, {{2, 5}, {9, 5}, {-9, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        Fresh();
        auto& accumulator = static_cast<CSingleDragAccumulate&>(Make(c.typeId));
        Limits(c.min, c.max, c.scale);
        m_source->m_floats[3] = c.setTo;
        accumulator.L2R_TriggerId(Synth().NewUniqueId(), 4);
        const bool horizontal = c.typeId == kX;
        Send(MouseMessage::kLeftDown, horizontal ? 2 : 7, horizontal ? 7 : 2);
        for (const auto& [at, value] : c.steps) {
            Send(MouseMessage::kMoveCaptured, horizontal ? at : 30, horizontal ? 30 : at);
            EXPECT_FLOAT_EQ(accumulator.m_value, value) << at;
            EXPECT_FLOAT_EQ(accumulator.R2L_GetFloat(0, 0), value);
            EXPECT_EQ(accumulator.R2L_GetInt(0, 0), static_cast<int>(value));
        }
        Send(MouseMessage::kLeftUpCaptured, 0, 0);
    }
}

TEST_F(DragAccumulatorsTest, AScaleChangeReBasesAtTheCurrentValueWhileTheStartPointStays)
{
    auto& accumulator = static_cast<CSingleDragAccumulate&>(Make(kY));
    Limits(0, 10, 0.1f);
    Send(MouseMessage::kLeftDown, 1, 2);
    Send(MouseMessage::kMoveCaptured, 1, 5);
    EXPECT_FLOAT_EQ(accumulator.m_value, 0.3f);
    m_source->m_floats[2] = 0.5f;
    Send(MouseMessage::kMoveCaptured, 1, 6);
    // 0.3 + 0.5 x (6 - 2): the distance already dragged counts again at the new scale.
    EXPECT_FLOAT_EQ(accumulator.m_value, 2.3f);
    EXPECT_FLOAT_EQ(accumulator.m_base, 0.3f);
    Send(MouseMessage::kLeftUpCaptured, 1, 6);
    // The next drag starts from the value reached.
    Send(MouseMessage::kLeftDown, 1, 0);
    Send(MouseMessage::kMoveCaptured, 1, 2);
    EXPECT_FLOAT_EQ(accumulator.m_value, 3.3f);
}

TEST_F(DragAccumulatorsTest, TriggerOrdersOfAPressStepsTheReleaseAndASet)
{
    struct Case {
        int typeId;
        std::vector<int> press, step, release, setFirst, setSecond;
    };
    const Case cases[] = {
        {kY, {4}, {1, 0, 2}, {1, 0, 2, 3, 4}, {0}, {}},
        {kX, {4}, {1, 0, 2}, {1, 0, 2, 3, 4}, {0}, {}},
        {kXY, {5}, {2, 0, 1, 3}, {2, 0, 1, 3, 4, 5}, {0, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        Fresh();
        auto& accumulator = Make(c.typeId);
        Limits(0, 100, 1);
        Limits(0, 100, 1, 4);
        Send(MouseMessage::kLeftDown, 3, 3);
        EXPECT_EQ(Triggered(), c.press);
        EXPECT_TRUE(m_handled);
        EXPECT_TRUE(accumulator.R2L_GetBoolean(0, c.press[0]));
        Send(MouseMessage::kMoveCaptured, 4, 4);
        EXPECT_EQ(Triggered(), c.step);
        EXPECT_TRUE(m_handled);
        Send(MouseMessage::kLeftUpCaptured, 4, 4);
        EXPECT_EQ(Triggered(), c.release);
        EXPECT_FALSE(accumulator.R2L_GetBoolean(0, c.press[0]));
        // A set beyond the limits is clamped and goes out with the incoming id, once per id.
        m_source->m_floats[3] = 500;
        m_source->m_floats[7] = -5;
        accumulator.L2R_TriggerId(77, 4);
        EXPECT_EQ(Triggered(), c.setFirst);
        EXPECT_EQ(accumulator.R2L_GetFloat(0, 0), 100.0f);
        accumulator.L2R_TriggerId(77, 4);
        EXPECT_TRUE(Triggered().empty());
        accumulator.L2R_TriggerId(78, 8);
        EXPECT_EQ(Triggered(), c.setSecond);
        if (c.typeId == kXY) {
            EXPECT_EQ(accumulator.R2L_GetFloat(0, 1), 0.0f);
        }
        // Without a drag, captured messages do nothing.
        Send(MouseMessage::kMoveCaptured, 9, 9);
        EXPECT_TRUE(Triggered().empty());
    }
}

TEST_F(DragAccumulatorsTest, PressTriggersDraggingWithTheMessagesOwnIdAndValuesWithNewOnes)
{
    Make(kY);
    Limits(0, 1, 0.1f);
    MouseMessage message;
    message.m_type = MouseMessage::kLeftDown;
    message.m_x = message.m_untransformedX = 7;
    message.m_y = message.m_untransformedY = 8;
    P().Module().OnMouse(message);
    ASSERT_EQ(m_listener->m_received.size(), 1u);
    const int pressId = m_listener->m_received[0].wave;
    Triggered();
    Send(MouseMessage::kMoveCaptured, 1, 2);
    for (const auto& received : m_listener->m_received)
        EXPECT_GT(received.wave, pressId);
}

TEST_F(DragAccumulatorsTest, ThePayloadIsTheValueBits)
{
    auto& y = static_cast<CSingleDragAccumulate&>(Make(kY));
    y.m_value = 0.75f;
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { y.SaveData(ar); }), (test::Bytes{0x00, 0x00, 0x40, 0x3F}));
    CInstXYDragAccumulate& xy = static_cast<CInstXYDragAccumulate&>(P().Create(kXY));
    xy.m_valueX = 1.0f;
    xy.m_valueY = -2.0f;
    const test::Bytes bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0};
    EXPECT_EQ(test::StoredBytes([&](CArchive& ar) { xy.SaveData(ar); }), bytes);
    CInstXYDragAccumulate& loaded = static_cast<CInstXYDragAccumulate&>(P().Create(kXY));
    EXPECT_EQ(test::ReadBytes(bytes, [&](CArchive& ar) { loaded.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(loaded.m_valueX, 1.0f);
    EXPECT_EQ(loaded.m_valueY, -2.0f);
    CInstXDragAccumulate& x = static_cast<CInstXDragAccumulate&>(P().Create(kX));
    EXPECT_EQ(test::ReadBytes({0x00, 0x00, 0x40, 0x3F}, [&](CArchive& ar) { x.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(x.R2L_GetFloat(0, 0), 0.75f);
}

TEST_F(DragAccumulatorsTest, ASecondAccumulatorDoesNotStartWhileOneDrags)
{
    auto& first = Make(kY);
    auto& second = P().Below<CDragAccumulatorBase>(*m_area, kY);
    Send(MouseMessage::kLeftDown, 3, 3);
    // The later link sees the press first.
    EXPECT_TRUE(second.m_dragging);
    EXPECT_FALSE(first.m_dragging);
    EXPECT_EQ(Synth().m_pCaptureOwner, &second);
    CLink* top = m_area->m_inputs[0]->m_links.GetAt(0);
    EXPECT_TRUE(top->m_flags & CLink::kMouseCapture);
    Send(MouseMessage::kLeftUpCaptured, 3, 3);
    EXPECT_EQ(Synth().m_pCaptureOwner, nullptr);
    EXPECT_FALSE(top->m_flags & CLink::kMouseCapture);
}

class HiddenPointerTest : public DragAccumulatorsTest {
protected:
    test::HeadlessSession m_session;
};

TEST_F(HiddenPointerTest, TheHiddenPointerIsPutBackAtTheParkPointAtTheScreenEdge)
{
    auto& accumulator = static_cast<CSingleDragAccumulate&>(Make(kY));
    Limits(0, 100, 0.5f);
    m_source->m_booleans[4] = true;
    HeadlessWindowSystem& system = m_session.System();
    system.MoveMouse({50, 500});
    // The press at panel (2, 3) of the module at (5, 6) with its panel at (1, 1), at scale 1, no window.
    Send(MouseMessage::kLeftDown, 2, 3);
    EXPECT_EQ(accumulator.m_parkPoint, (POINT{8, 10}));
    EXPECT_FALSE(system.IsCursorShown());

    // Inside the screen the pointer stays where it is.
    system.MoveMouse({50, 900});
    Send(MouseMessage::kMoveCaptured, 2, 13);
    EXPECT_FLOAT_EQ(accumulator.m_value, 5.0f);
    EXPECT_EQ(system.GetCursorPos(), (POINT{50, 900}));
    // At the bottom edge (height 1080 - 5) the base takes the value and the pointer goes back to the park point;
    // the next message measures from the start again and the value keeps rising.
    system.MoveMouse({50, 1076});
    Send(MouseMessage::kMoveCaptured, 2, 23);
    EXPECT_FLOAT_EQ(accumulator.m_value, 10.0f);
    EXPECT_EQ(system.GetCursorPos(), accumulator.m_parkPoint);
    Send(MouseMessage::kMoveCaptured, 2, 3);
    EXPECT_FLOAT_EQ(accumulator.m_value, 10.0f);
    Send(MouseMessage::kMoveCaptured, 2, 13);
    EXPECT_FLOAT_EQ(accumulator.m_value, 15.0f);
    // X tests do not concern a Y accumulator.
    system.MoveMouse({0, 600});
    Send(MouseMessage::kMoveCaptured, 2, 15);
    EXPECT_EQ(system.GetCursorPos(), (POINT{0, 600}));

    Send(MouseMessage::kLeftUpCaptured, 2, 15);
    EXPECT_TRUE(system.IsCursorShown());
    EXPECT_EQ(system.GetCursorPos(), accumulator.m_parkPoint);
    EXPECT_FALSE(accumulator.m_cursorHidden);
}

TEST_F(HiddenPointerTest, ALostReleaseEndsAtTheNextPressOrWhenTheEngineCaptureIsTaken)
{
    auto& accumulator = static_cast<CSingleDragAccumulate&>(Make(kY));
    Limits(0, 100, 1);
    m_source->m_booleans[4] = true;
    HeadlessWindowSystem& system = m_session.System();
    Send(MouseMessage::kLeftDown, 2, 3);
    ASSERT_FALSE(system.IsCursorShown());
    // The release never comes; the next press ends the drag (the pointer shows again) and drags again.
    Send(MouseMessage::kLeftDown, 2, 5);
    EXPECT_TRUE(accumulator.m_dragging);
    EXPECT_EQ(Synth().m_pCaptureOwner, &accumulator);
    EXPECT_FALSE(system.IsCursorShown());
    Send(MouseMessage::kMoveCaptured, 2, 6);
    EXPECT_FLOAT_EQ(accumulator.m_value, 1.0f);

    // The editor takes the engine's capture away: the next message ends the drag without moving the value.
    Synth().m_pCaptureOwner = nullptr;
    Send(MouseMessage::kMoveCaptured, 2, 9);
    EXPECT_FALSE(accumulator.m_dragging);
    EXPECT_EQ(accumulator.m_dragSource, nullptr);
    EXPECT_TRUE(system.IsCursorShown());
    EXPECT_FLOAT_EQ(accumulator.m_value, 1.0f);
    EXPECT_FALSE(m_area->m_inputs[0]->m_links.GetAt(0)->m_flags & CLink::kMouseCapture);
    // And it drags again.
    Send(MouseMessage::kLeftDown, 2, 3);
    EXPECT_TRUE(accumulator.m_dragging);
    Send(MouseMessage::kLeftUpCaptured, 2, 3);
    EXPECT_TRUE(system.IsCursorShown());
}

} // namespace
} // namespace korvane
