/*
 * Exercises the Float, Int, Boolean and Trigger Button components in a small schematic, from
 * pushes, pulls and typed text to mouse input, stored bytes and repainting. In most push tests a
 * source feeds an input, the component stores the value and passes the push on, and a sink records
 * the wave number it arrived with. Wave numbers carry much of the meaning: a pull or a module's
 * report with an already seen wave changes nothing, so the tests pick fresh or repeated numbers on
 * purpose. The drag tests share a fixture whose headless session supplies the modifier keys, which
 * must be set before the mouse message they should affect. Tests that hand the synth a local
 * editor window take it back before they end.
 */
#include "components/data/CClickableBase.h"
#include "components/data/ValueComponents.h"
#include "drawing/MouseMessage.h"
#include "editor/CSchematicWnd.h"
#include "platform/window/HeadlessSession.h"
#include "platform/WindowMessages.h"
#include "registry/ConnectionKind.h"
#include "model/modules/CAttachedModule.h"
#include "model/modules/CInstModule.h"
#include "support/ArchiveBytes.h"
#include "support/Canvas.h"
#include "support/DataSchematic.h"
#include "support/EditNotifyRecorder.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace korvane;
using namespace korvane::test;

namespace {

// Coordinates are in grid units, not pixels: the drag tests divide their pixel offsets by the zoom
// of 8 before they call this. Fields other than the type and the position keep their defaults.
MouseMessage Mouse(int type, float x, float y)
{
    MouseMessage message;
    message.m_type = type;
    message.m_x = x;
    message.m_y = y;
    return message;
}

} // namespace

// The number components start with empty text rather than "0", while the Boolean already shows a
// word.
TEST(ValueComponentsTest, NewComponentsShowTheirStartingText)
{
    DataSchematic schematic;
    EXPECT_EQ(schematic.Make<CInstFloat>(11).GetValueText(), "");
    EXPECT_EQ(schematic.Make<CInstInt>(29).GetValueText(), "");
    EXPECT_EQ(schematic.Make<CInstBoolean>(406).GetValueText(), "False");
    EXPECT_FLOAT_EQ(schematic.Make<CInstBoolean>(406).GetEditWidth(), 6.0f);
    // One class serves two type ids: 11 and 118 both make a CInstFloat, and the id alone decides
    // whether it is an instance variable. The Int does the same with 119.
    EXPECT_FALSE(schematic.Make<CInstFloat>(11).IsInstanceVariable());
    EXPECT_TRUE(schematic.Make<CInstFloat>(118).IsInstanceVariable());
    EXPECT_TRUE(schematic.Make<CInstInt>(119).IsInstanceVariable());
}

TEST(ValueComponentsTest, PushTakesTheInputAndPassesItOnWithTheSameWave)
{
    struct Case {
        float input;
        const char* text;
    };
    // The text keeps six significant digits and drops trailing zeros, so 1234567 shows as
    // 1.23457e+06 and 0.1f as 0.1. A new schematic for each case keeps the sink's record down to
    // that case's push.
    for (const Case& c : {Case{0.1f, "0.1"}, Case{1234567.0f, "1.23457e+06"}, Case{-2.5f, "-2.5"}, Case{0.0f, "0"}}) {
        DataSchematic schematic;
        auto& value = schematic.Make<CInstFloat>(11);
        TestComponent& source = schematic.Source(value, 0, kKindFloat);
        TestComponent& sink = schematic.Sink(value);
        source.m_floats[0] = c.input;
        value.L2R_TriggerId(500, 0);
        EXPECT_FLOAT_EQ(value.GetValue(), c.input);
        EXPECT_EQ(value.GetValueText(), c.text);
        // Comparing the whole list checks two things at once: the wave is still 500, and the push
        // went out exactly once.
        EXPECT_EQ(DataSchematic::FireWaves(sink, 0), std::vector<int>{500});
    }

    DataSchematic schematic;
    auto& integer = schematic.Make<CInstInt>(29);
    auto& boolean = schematic.Make<CInstBoolean>(406);
    schematic.Source(integer, 0, kKindInt).m_ints[0] = -42;
    schematic.Source(boolean, 0, kKindBoolean).m_booleans[0] = true;
    TestComponent& intSink = schematic.Sink(integer);
    integer.L2R_TriggerId(7, 0);
    boolean.L2R_TriggerId(8, 0);
    EXPECT_EQ(integer.GetValueText(), "-42");
    EXPECT_EQ(boolean.GetValueText(), "True");
    EXPECT_EQ(DataSchematic::FireWaves(intSink, 0), std::vector<int>{7});
}

TEST(ValueComponentsTest, TypedTextConvertsLikeTheCLibraryAndStaysAsTyped)
{
    DataSchematic schematic;
    auto& value = schematic.Make<CInstFloat>(11);
    auto& integer = schematic.Make<CInstInt>(29);
    auto& boolean = schematic.Make<CInstBoolean>(406);
    TestComponent& sink = schematic.Sink(value);

    struct FloatCase {
        const char* text;
        float value;
    };
    // Conversion takes the longest numeric start and ignores the rest, so "12abc" gives 12 and
    // "abc" gives 0; leading blanks, exponents and hex are accepted. The text is not rewritten
    // from the number: "0x10" stays "0x10" although the value is 16.
    for (const FloatCase& c : {FloatCase{"12abc", 12.0f}, FloatCase{"abc", 0.0f}, FloatCase{" -1.5e1", -15.0f},
                               FloatCase{"0x10", 16.0f}, FloatCase{"", 0.0f}}) {
        value.SetEditText(c.text);
        EXPECT_FLOAT_EQ(value.GetValue(), c.value) << c.text;
        EXPECT_EQ(value.GetValueText(), c.text);
    }
    // One push for each of the five edits; reading the value and the text adds none.
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 5);

    // The Int stops at the dot, so 42.9 becomes 42 and is not rounded up. Text that does not start
    // with a number gives 0.
    integer.SetEditText("42.9");
    EXPECT_EQ(integer.GetValue(), 42);
    integer.SetEditText("x1");
    EXPECT_EQ(integer.GetValue(), 0);

    // The match is exact: other capitals, a trailing blank or "1" do not count as "True".
    for (const char* text : {"true", "TRUE", "True ", "1", ""}) {
        boolean.SetEditText(text);
        EXPECT_FALSE(boolean.GetValue()) << text;
    }
    boolean.SetEditText("True");
    EXPECT_TRUE(boolean.GetValue());
}

TEST(ValueComponentsTest, AValuePullAnswersTheStoredValueOutsideAFanOut)
{
    DataSchematic schematic;
    auto& value = schematic.Make<CInstFloat>(11);
    TestComponent& source = schematic.Source(value, 0, kKindFloat);
    source.m_floats[0] = 3.0f;
    value.L2R_TriggerId(10, 0);
    source.m_floats[0] = 4.0f;
    // The source already offers 4, but with a fan-out depth of 0 even the new wave 11 gets the 3
    // stored by the push.
    EXPECT_FLOAT_EQ(value.R2L_GetFloat(11, 0), 3.0f);

    // Inside a fan-out a new wave takes the input first; the same wave again, or the wave of the last push, does not.
    schematic.Synth().m_fanOutDepth = 1;
    EXPECT_FLOAT_EQ(value.R2L_GetFloat(12, 0), 4.0f);
    // A value taken during a pull updates the shown text too, just as a push does.
    EXPECT_EQ(value.GetValueText(), "4");
    source.m_floats[0] = 5.0f;
    EXPECT_FLOAT_EQ(value.R2L_GetFloat(12, 0), 4.0f);
    // The push stores 5 and marks wave 20 as seen. The pull with 20 therefore still answers 5
    // although the source has moved to 6, and 21 is the first wave to fetch the 6.
    value.L2R_TriggerId(20, 0);
    source.m_floats[0] = 6.0f;
    EXPECT_FLOAT_EQ(value.R2L_GetFloat(20, 0), 5.0f);
    EXPECT_FLOAT_EQ(value.R2L_GetFloat(21, 0), 6.0f);
}

TEST(ValueComponentsTest, AConsumerReachedFirstInAFanOutSeesTheNewValue)
{
    // The source's output goes to a reader first and to the Float second; the reader pulls the Float during the
    // fan-out, before the Float itself has taken the push.
    DataSchematic schematic;
    TestComponent& source = schematic.Add({}, {kKindFloat});
    TestComponent& reader = schematic.Add({kKindFloat, kKindFloat}, {});
    auto& value = schematic.Make<CInstFloat>(11);
    // The order of these two links is the point of the test. With the Float linked first it would
    // have taken the push before the reader asked, and the stale value could not show up.
    schematic.Link(source, 0, reader, 0);
    schematic.Link(source, 0, value, 0);
    schematic.Link(value, 0, reader, 1);
    std::vector<float> seen;
    reader.m_onTrigger = [&](int wave, int connector) {
        // The Float's own push arrives at the reader's input 1 later in the same fan-out. Without
        // this filter each round would be logged twice.
        if (ConnectorIndex(connector) == 0)
            seen.push_back(reader.m_inputs[1]->R2L_GetFloat(wave));
    };
    source.m_floats[0] = 2.0f;
    // The push starts at the output connector so that it fans out over both links. Each round
    // needs a fresh wave, since the Float would answer a repeated one from its stored value.
    source.m_outputs[0]->L2R_TriggerId(schematic.Synth().NewUniqueId());
    source.m_floats[0] = 9.0f;
    source.m_outputs[0]->L2R_TriggerId(schematic.Synth().NewUniqueId());
    EXPECT_EQ(seen, (std::vector<float>{2.0f, 9.0f}));
    // The depth must return to zero, or later pulls outside a fan-out would go to the input
    // instead of the stored value.
    EXPECT_EQ(schematic.Synth().m_fanOutDepth, 0);
}

TEST(ValueComponentsTest, PullsOfIntAndBooleanFollowTheSameRule)
{
    DataSchematic schematic;
    auto& integer = schematic.Make<CInstInt>(29);
    auto& boolean = schematic.Make<CInstBoolean>(406);
    // A float source on an Int input shows the conversion: -2.7 becomes -2, cut towards zero and
    // not rounded down to -3.
    TestComponent& intSource = schematic.Add({}, {kKindFloat});
    schematic.Link(intSource, 0, integer, 0);
    TestComponent& first = schematic.Source(boolean, 0, kKindBoolean);
    // Two sources share the one Boolean input; the true of the second must come through although
    // the first was linked before it.
    TestComponent& second = schematic.Source(boolean, 0, kKindBoolean);
    intSource.m_floats[0] = -2.7f;
    second.m_booleans[0] = true;
    // At depth 0 the pulls answer the starting values, although both inputs already offer
    // something else.
    EXPECT_EQ(integer.R2L_GetInt(1, 0), 0);
    EXPECT_FALSE(boolean.R2L_GetBoolean(1, 0));
    schematic.Synth().m_fanOutDepth = 1;
    EXPECT_EQ(integer.R2L_GetInt(2, 0), -2);
    EXPECT_TRUE(boolean.R2L_GetBoolean(2, 0));
    first.m_booleans[0] = false;
}

TEST(ValueComponentsTest, BooleanClickFlipsPushesOnceAndRecordsAnUndoStep)
{
    DataSchematic schematic;
    EditNotifyRecorder recorder;
    CSchematicWnd window;
    schematic.Synth().m_pEditorWnd = &window;
    auto& boolean = schematic.Make<CInstBoolean>(406);
    TestComponent& sink = schematic.Sink(boolean);

    MouseMessage click = Mouse(MouseMessage::kLeftDown, 0, 0);
    boolean.OnMouse(click);
    EXPECT_TRUE(boolean.GetValue());
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);
    ASSERT_EQ(recorder.m_notifications.size(), 1u);
    const auto& sent = recorder.m_notifications[0];
    // The notification carries its id twice, in wParam and in the header, and both must agree. The
    // old and new texts are what an undo step needs to go back and forth.
    EXPECT_EQ(sent.window, &window);
    EXPECT_EQ(sent.wParam, 100u);
    EXPECT_EQ(sent.record.hdr.hwndFrom, &window);
    EXPECT_EQ(sent.record.hdr.idFrom, 100u);
    EXPECT_EQ(sent.record.hdr.code, 1u);
    EXPECT_EQ(sent.record.component, &boolean);
    EXPECT_EQ(sent.record.oldText, "False");
    EXPECT_EQ(sent.record.newText, "True");
    EXPECT_EQ(sent.record.next, 0);
    EXPECT_EQ(sent.record.click, 0);

    // Releasing the button neither flips nor records: after the next press the totals stand at two
    // pushes and two notifications, not three.
    MouseMessage other = Mouse(MouseMessage::kLeftUp, 0, 0);
    boolean.OnMouse(other);
    boolean.OnMouse(click);
    EXPECT_FALSE(boolean.GetValue());
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 2);
    EXPECT_EQ(recorder.m_notifications.size(), 2u);
    EXPECT_EQ(recorder.m_notifications[1].record.newText, "False");
    // The window is declared after the schematic and so is destroyed before it. Clearing the
    // pointer keeps the synth from holding a dead window while the schematic is torn down.
    schematic.Synth().m_pEditorWnd = nullptr;
}

TEST(ValueComponentsTest, TriggerButtonHitsItsRedButtonAndPushesOnClick)
{
    DataSchematic schematic;
    auto& button = schematic.Make<CInstTriggerButton>(17);
    TestComponent& sink = schematic.Sink(button);
    struct Case {
        float x, y;
        bool hit;
    };
    // The button covers x 1 to 3 and y 2 to 4 with its edges included: (3, 4) and (1, 2) hit,
    // while 3.01 or 0.99 in x already miss.
    for (const Case& c : {Case{3, 4, true}, Case{3.01f, 4, false}, Case{1, 2, true}, Case{0.99f, 3, false},
                          Case{2, 1.99f, false}, Case{2, 4.01f, false}, Case{2, 3, true}})
        EXPECT_EQ(button.HitTestControl(c.x, c.y), c.hit) << c.x << "," << c.y;

    MouseMessage click = Mouse(MouseMessage::kLeftDown, 2, 3);
    button.OnMouse(click);
    button.OnMouse(click);
    MouseMessage up = Mouse(MouseMessage::kLeftUp, 2, 3);
    button.OnMouse(up);
    const std::vector<int> waves = DataSchematic::FireWaves(sink, 0);
    ASSERT_EQ(waves.size(), 2u);
    // Each click needs its own wave, because a component that remembers the last wave would take a
    // repeated one for the same push.
    EXPECT_NE(waves[0], waves[1]);
    EXPECT_EQ(button.GetDisplayName(), "Trigger Button");
}

// ---- Dragging ----

namespace {

// A Float and an Int at grid (10, 10) in the root module at zoom 8: the handle spans pixels 159-166 by 81-94, so
// the grid point (20.5, 11) lies on it.
class DragTest : public ::testing::Test {
protected:
    // At zoom 8 this is pixel (164, 88), well inside the handle, so small rounding cannot move the
    // press off it.
    static constexpr float kStartX = 20.5f;
    static constexpr float kStartY = 11.0f;

    DragTest()
    {
        // Every division by 8 in the drag tests relies on this zoom; changing it means changing
        // them all.
        m_schematic.Root().SetZoom(8.0f);
        m_float = &m_schematic.Make<CInstFloat>(11);
        m_int = &m_schematic.Make<CInstInt>(29);
        // Both blocks may share one place because the tests send mouse messages straight to a
        // component. One start point then serves both handles.
        for (CInstCustom* value : {static_cast<CInstCustom*>(m_float), static_cast<CInstCustom*>(m_int)}) {
            value->m_x = 10;
            value->m_y = 10;
        }
    }

    // Starts a drag at the handle, moves by (dx, dy) pixels and releases there; answers the value it leaves (from 0).
    template <typename Value>
    double Drag(Value& value, float dxPixels, float dyPixels, bool control, bool shift)
    {
        // The same two components are reused for every case, so the value is reset first and the
        // result equals the change made by the drag.
        value.SetValue(0);
        MouseMessage down = Mouse(MouseMessage::kLeftDown, kStartX, kStartY);
        value.OnMouse(down);
        // The keys go down after the press and before the release, so they affect the drag but not
        // its start. No move is sent: the release alone must apply the whole offset.
        SetKey(XK_Control_L, control);
        SetKey(XK_Shift_L, shift);
        MouseMessage up = Mouse(MouseMessage::kLeftUpCaptured, kStartX + dxPixels / 8, kStartY + dyPixels / 8);
        value.OnMouse(up);
        SetKey(XK_Control_L, false);
        SetKey(XK_Shift_L, false);
        return value.GetValue();
    }

    // Modifier keys reach the component through the session, not through the mouse message.
    // Pumping here makes sure the key event is handled before the caller sends its next mouse
    // message.
    void SetKey(unsigned keysym, bool down)
    {
        if (down)
            m_session.System().KeyDown(keysym);
        else
            m_session.System().KeyUp(keysym);
        m_session.System().PumpMessages();
    }

    // Declared before the schematic, so the session exists before the first component is made and
    // outlives the last one.
    HeadlessSession m_session;
    DataSchematic m_schematic;
    CInstFloat* m_float = nullptr;
    CInstInt* m_int = nullptr;
};

} // namespace

TEST_F(DragTest, TheHandleIsTheLastUnitOfTheField)
{
    // Area 0 is the handle and 1 is what lies just outside it. Pixel 159 is the first column that
    // hits and 167 the first beyond it; 80.9 is just above the top row.
    EXPECT_EQ(m_float->GetEditAreaAt(kStartX, kStartY), 0);
    EXPECT_EQ(m_float->GetEditAreaAt(159.0f / 8, kStartY), 0);
    EXPECT_EQ(m_float->GetEditAreaAt(158.9f / 8, kStartY), 1);
    EXPECT_EQ(m_float->GetEditAreaAt(167.0f / 8, kStartY), 1);
    EXPECT_EQ(m_float->GetEditAreaAt(kStartX, 80.9f / 8), 1);

    // A click elsewhere on the field opens the edit instead.
    MouseMessage down = Mouse(MouseMessage::kLeftDown, 12.0f, kStartY);
    m_float->OnMouse(down);
    EXPECT_FALSE(m_float->IsDragging());
    EXPECT_TRUE(m_float->IsEditOpen());
}

TEST_F(DragTest, CtrlDragsByOnePerEightPixelsAndEveryStepPushes)
{
    TestComponent& sink = m_schematic.Sink(*m_float);
    std::vector<bool> captures;
    m_schematic.Synth().m_mouseCaptureHook = [&](bool capture) { captures.push_back(capture); };
    MouseMessage down = Mouse(MouseMessage::kLeftDown, kStartX, kStartY);
    m_float->OnMouse(down);
    EXPECT_EQ(captures, std::vector<bool>{true});
    EXPECT_TRUE(m_float->IsDragging());
    EXPECT_EQ(m_schematic.Synth().m_pCaptureOwner, m_float);
    EXPECT_FALSE(m_float->IsEditOpen());
    SetKey(XK_Control_L, true);
    struct Step {
        float dyPixels;
        float value;
    };
    // The value follows the distance from the press, not from the previous move, so going from -16
    // back to -15 pixels turns 2 into 1. Up to one unit (8 pixels) nothing changes; beyond that
    // whole units count: 9 pixels give 1 and 24 pixels down give -3.
    for (const Step& s : {Step{-8, 0}, Step{-9, 1}, Step{-16, 2}, Step{-15, 1}, Step{-4, 0}, Step{24, -3}}) {
        MouseMessage move = Mouse(MouseMessage::kMoveCaptured, kStartX, kStartY + s.dyPixels / 8);
        m_float->OnMouse(move);
        EXPECT_FLOAT_EQ(m_float->GetValue(), s.value) << s.dyPixels;
    }
    // All six moves push, even the first, which leaves the value at 0.
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 6);
    // The release is a step of its own: 2 grid units up are 16 pixels, so the value ends at 2
    // whatever the last move left, and a seventh push goes out.
    MouseMessage up = Mouse(MouseMessage::kLeftUpCaptured, kStartX, kStartY - 2);
    m_float->OnMouse(up);
    EXPECT_FALSE(m_float->IsDragging());
    EXPECT_EQ(m_schematic.Synth().m_pCaptureOwner, nullptr);
    EXPECT_EQ(captures, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(m_float->GetValue(), 2.0f);
    EXPECT_EQ(m_float->GetValueText(), "2");
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 7);
    const std::vector<int> waves = DataSchematic::FireWaves(sink, 0);
    // The waves may never fall, and the first must differ from the last; equal neighbours would
    // still pass.
    EXPECT_TRUE(std::is_sorted(waves.begin(), waves.end()) && waves.front() != waves.back());
}

TEST_F(DragTest, StepTableOfFloatAndInt)
{
    struct Case {
        const char* what;
        float dx, dy; // pixels
        bool control, shift;
        double floatChange, intChange;
    };
    // Three pixels are 0.375 of a unit, which makes this about 0.917. Three units up then change
    // the Float by about 2.75, while the Int still steps by 3.
    const double slow = 1.0 / std::pow(10.0, 0.375 * 0.1); // about 1: three pixels to the left
    // Vertical distance gives the number of steps and horizontal distance their size. With Ctrl,
    // each full 4 units to the right multiply by 10, so 32 pixels give 2 * 10, but the 40-unit row
    // stops at 2 * 100000. To the left the Float's step shrinks in the same way, 3 units being too
    // few, while the Int's stays at 1. Without Ctrl, 16 pixels to the right are 2 units: they
    // double the Float's step and triple the Int's.
    const Case cases[] = {
        {"straight up without Ctrl", 0, -24, false, false, 0, 3},
        {"a little to the left", -3, -24, false, false, 3 * slow, 3},
        {"right without Ctrl", 16, -24, false, false, 3 * 2.0, 3 * 3},
        {"within one unit vertically", 40, -8, true, false, 0, 0},
        {"Ctrl, right by 4 units", 32, -16, true, false, 2 * 10.0, 2 * 10},
        {"Ctrl, right by 8 units", 64, -16, true, false, 2 * 100.0, 2 * 100},
        {"Ctrl, right by 40 units", 320, -16, true, false, 2 * 100000.0, 2 * 100000},
        {"Ctrl, left by 4 units", -32, -16, true, false, 2 * 0.1, 2},
        {"Ctrl, left by 3 units", -24, -16, true, false, 2 * 1.0, 2},
        {"Ctrl, left by 24 units", -192, -16, true, false, 2 * 0.000001, 2},
        {"Int rounds down", 0, 24, false, false, 0, -2},
        {"Shift from the start", 0, -24, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        // The tolerance is relative for changes above 1 and fixed below: 200 for the 40-unit row,
        // 0.001 where no change is expected. The Int must match exactly.
        EXPECT_NEAR(Drag(*m_float, c.dx, c.dy, c.control, c.shift), c.floatChange, 1e-3 * std::max(1.0, c.floatChange))
            << c.what;
        EXPECT_EQ(Drag(*m_int, c.dx, c.dy, c.control, c.shift), c.intChange) << c.what;
    }
}

TEST_F(DragTest, NoDragStartsWhileAnotherComponentHoldsTheCapture)
{
    TestComponent& other = m_schematic.Add({}, {});
    // With a foreign owner the press is dropped entirely: it starts no drag, and it does not fall
    // back to opening the edit either.
    m_schematic.Synth().m_pCaptureOwner = &other;
    MouseMessage down = Mouse(MouseMessage::kLeftDown, kStartX, kStartY);
    m_int->OnMouse(down);
    EXPECT_FALSE(m_int->IsDragging());
    EXPECT_FALSE(m_int->IsEditOpen());
    // The captured move is not meant for this component, so 5 units up, enough to change an Int
    // even without Ctrl, must leave it at 0.
    MouseMessage move = Mouse(MouseMessage::kMoveCaptured, kStartX, kStartY - 5);
    m_int->OnMouse(move);
    EXPECT_EQ(m_int->GetValue(), 0);
    m_schematic.Synth().m_pCaptureOwner = nullptr;
}

// ---- Attached modules ----

TEST(ValueComponentsTest, TriggerButtonPayloadExistsFromVersion59)
{
    DataSchematic schematic;
    auto& button = schematic.Make<CInstTriggerButton>(17);
    // Before version 59 nothing was stored for the button, so loading has to work on an empty
    // archive and leave the flag off.
    EXPECT_EQ(ReadBytes({}, [&](CArchive& ar) { button.LoadData(ar, 58); }), 0u);
    EXPECT_FALSE(button.HasAttachedModule());

    // Version 59: the flag, the holder byte and a record of one six-value entry and one order index.
    const Bytes old = Concat({{1, 1}, Bytes(24, 7), {2, 0}});
    EXPECT_EQ(ReadBytes(old, [&](CArchive& ar) { button.LoadData(ar, 59); }), 0u);
    EXPECT_TRUE(button.HasAttachedModule());
    ASSERT_NE(button.GetAttachedModuleHolder(), nullptr);
    EXPECT_EQ(button.GetAttachedModuleHolder()->m_orderIndexes, std::vector<std::int16_t>{2});
    // Saving always writes the current form, which puts a four-byte count before the entries and
    // another before the order indexes. The version 59 bytes hold one of each without any count,
    // so a loaded old record grows by eight bytes.
    const Bytes current = Concat({{1, 1}, {1, 0, 0, 0}, Bytes(24, 7), {1, 0, 0, 0}, {2, 0}});
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { button.SaveData(ar); }), current);

    auto& copy = schematic.Make<CInstTriggerButton>(17);
    EXPECT_EQ(ReadBytes(current, [&](CArchive& ar) { copy.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { copy.SaveData(ar); }), current);
    // Without an attached module just two zero bytes are written, the flag and the holder byte,
    // and no record follows.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { schematic.Make<CInstTriggerButton>(17).SaveData(ar); }), (Bytes{0, 0}));
}

TEST(ValueComponentsTest, AnAttachedModuleIsTriggeredAndItsReportIsTakenOnce)
{
    DataSchematic schematic;
    auto& value = schematic.Make<CInstFloat>(11);
    TestComponent& sink = schematic.Sink(value);

    // A control module: Float In -> a control -> Float Out (type ids 3 and 5), taken out of the schematic.
    CInstModule& module = schematic.AddModule(40, 2);
    CInstCustom& in = schematic.Create(3, 1, 2, &module);
    CInstCustom& out = schematic.Create(5, 20, 2, &module);
    TestComponent& control = schematic.PlaceIn(module, schematic.Record(901, {{kKindFloat}}, {{kKindFloat}}), 8, 2);
    schematic.Link(in, 0, control, 0);
    schematic.Link(control, 0, out, 0);
    control.m_floats[0] = 42.0f;
    // The container hands the module out as a CInstCustom pointer. Releasing and wrapping it again
    // gives the module type that is passed to Attach, with exactly one owner at each moment.
    std::unique_ptr<CInstModule> owned(static_cast<CInstModule*>(schematic.Container().RemoveComponent(&module).release()));

    // Toggling comes first because it provides the holder that Attach is called on.
    EXPECT_TRUE(value.ToggleAttachedModule());
    ASSERT_NE(value.GetAttachedModuleHolder(), nullptr);
    value.GetAttachedModuleHolder()->Attach(std::move(owned));
    value.SetEditText("3");
    EXPECT_EQ(control.Count("L2R_TriggerId"), 1) << "a typed value goes into the module";
    value.TriggerAttachedModule();
    EXPECT_EQ(control.Count("L2R_TriggerId"), 2);

    // The report is pulled through the module's Float Out, so the control's 42 replaces the typed
    // 3. The second call repeats wave 900 and is ignored, which keeps the sink at two pushes.
    value.TakeAttachedValue(900, 0);
    EXPECT_FLOAT_EQ(value.GetValue(), 42.0f);
    EXPECT_EQ(value.GetValueText(), "42");
    value.TakeAttachedValue(900, 0);
    EXPECT_EQ(DataSchematic::FireWaves(sink, 0).back(), 900);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 2) << "the typed value, then the report once";
    EXPECT_EQ(control.Count("L2R_TriggerId"), 2) << "a report is not pushed back";

    // Released, the module goes; the holder stays for the next attach.
    value.ReleaseAttachedModule();
    EXPECT_EQ(value.GetAttachedModuleHolder()->GetModule(), nullptr);
}

TEST(ValueComponentsTest, TheTriggerButtonShowsTheEmblemOnlyWithTheFlag)
{
    DataSchematic schematic;
    auto& button = schematic.Make<CInstTriggerButton>(17);
    // At a scale of 10 this puts the block's corner at pixel (20, 30), which the pixel positions
    // below depend on.
    button.m_x = 2;
    button.m_y = 3;
    // The emblem ellipse 28 x 25 at (42, 67.5), on the block's own grey, carries the light symbol: its vertical
    // stroke (width 1.8) stands at x 50.4 from y 73.75 to 86.25.
    Canvas plain(200, 120);
    button.Draw(&plain.G(), 10.0f, nullptr, nullptr);
    EXPECT_NE(plain.At(50, 80), 0xFFE6E6E6u);
    EXPECT_TRUE(plain.Uniform(90, 80, 10, 10, 0xFFFFFFFF));
    button.ToggleAttachedModule();
    // A second canvas is used so that nothing from the first drawing can be mistaken for the
    // emblem.
    Canvas flagged(200, 120);
    button.Draw(&flagged.G(), 10.0f, nullptr, nullptr);
    flagged.Keep("trigger-emblem");
    // Pixel (50, 80) lies on the symbol's stroke, which spans x 49.5 to 51.3. Pixel (45, 80) is
    // left of it but still inside the ellipse, so it shows the grey.
    EXPECT_EQ(flagged.At(50, 80), 0xFFE6E6E6u);
    EXPECT_EQ(flagged.At(45, 80), 0xFF606060u);
}

TEST(ValueComponentsTest, APushRepaintsTheBlockOnlyInTheModuleTheEditorShows)
{
    HeadlessSession session;
    DataSchematic schematic;
    CSchematicWnd window;
    window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
    // The window's first paint has to be over before presents are counted, or it could be taken
    // for a repaint caused by a push.
    session.System().PumpMessages();
    schematic.Synth().m_pEditorWnd = &window;
    window.GetModifier().SetSynth(&schematic.Synth());
    schematic.Root().SetZoom(8.0f);
    schematic.Root().SetViewOrigin(0.0f, 0.0f);
    // The repaint depends on which module the editor shows; here that is the root, so a block in
    // the inner module is out of view.
    schematic.Synth().m_pCurrentModule = &schematic.Root();

    CInstModule& inner = schematic.AddModule(30, 30);
    auto& hidden = dynamic_cast<CInstInt&>(schematic.Create(29, 2, 2, &inner));
    const int presents = session.System().PresentCount();
    hidden.L2R_TriggerId(1, 0);
    EXPECT_EQ(session.System().PresentCount(), presents);

    auto& shown = schematic.Make<CInstInt>(29);
    shown.m_x = 4;
    shown.m_y = 5;
    shown.L2R_TriggerId(2, 0);
    // The window paints the block at once.
    EXPECT_GT(session.System().PresentCount(), presents);
    const RECT painted = session.System().LastPresented();
    // With the view origin at 0 and zoom 8, grid (5, 5) is pixel (40, 40), one unit in from the
    // left edge of the block at (4, 5).
    EXPECT_TRUE(painted.Contains({5 * 8, 5 * 8})) << "the block's edit field";
    schematic.Synth().m_pEditorWnd = nullptr;
}
