// The colour components: Colour's swatch, pick (headless dialog answers), undo value, attached colour control and
// its three payload forms; Colour Dialog's OK, Cancel, alpha and preselection; Colour Switch's once-per-wave rules;
// the conversions; Set Pixel and Get Pixel on a picture; every payload against bytes written out by hand and
// under deterministic damage.
#include "components/gui/CInstColour.h"
#include "components/gui/CInstColourDialog.h"
#include "components/gui/ColourComponents.h"
#include "components/gui/PixelComponents.h"
#include "drawing/CKVBitmap.h"
#include "drawing/MouseMessage.h"
#include "editor/CSchematicWnd.h"
#include "model/modules/CAttachedModule.h"
#include "platform/window/HeadlessDialogService.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/ByteMutations.h"
#include "support/Canvas.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

using test::Bytes;
using test::Concat;
using test::DataSchematic;
using test::ReadBytes;
using test::StoredBytes;
using test::TestComponent;

// Builds each component in a DataSchematic, feeds it from linked test sources, and reads it back
// by pulling values (the R2L calls) and by looking at the triggers that reach a linked sink.
// ColourTest supplies the schematic and a headless dialog service, whose answers are queued before
// the press or trigger that consumes them; the dialog, switch and pixel fixtures derive from it
// and add their own wiring. Two colour layouts meet here: components answer ARGB, while dialog and
// undo words keep red in the low byte, so the word 0x804020 is the opaque colour 0xFF204080.
constexpr Colour kOpaqueBlack = 0xFF000000;

class ColourTest : public ::testing::Test {
protected:
    ColourTest()
    {
        // The raw pointer is taken before the move, because SetDialogService takes over ownership
        // and the tests still need to queue answers and read requests through m_service.
        auto service = std::make_unique<HeadlessDialogService>();
        m_service = service.get();
        SetDialogService(std::move(service));
    }
    ~ColourTest() override
    {
        // A window used by a test is a local of the test body and is already destroyed here, so
        // the schematic must stop pointing at it before its own destruction. Resetting the service
        // also ends the life of what m_service points to.
        m_schematic.Synth().m_pEditorWnd = nullptr;
        SetDialogService(nullptr);
    }

    // Some components ignore a wave id they have already handled, so a pull or trigger that must
    // take effect needs an id not used before.
    int NewWave() { return m_schematic.Synth().NewUniqueId(); }
    // A press of the type on the component, as the editor routes it.
    static void Press(CInstCustom& component, int type = MouseMessage::kLeftDown)
    {
        MouseMessage message;
        message.m_type = type;
        component.OnMouse(message);
    }
    // A colour control module (generic input -> control -> generic output) attached to the component's holder,
    // which the component must have; its control answers the colour and records the triggers it gets.
    TestComponent& AttachControl(CInstCustom& owner, Colour answer)
    {
        // The module is first built inside the schematic, where parts can be created and linked,
        // and only then handed to the holder.
        CInstModule& module = m_schematic.AddModule(40, 2);
        CInstCustom& in = m_schematic.Create(138, 1, 2, &module);
        CInstCustom& out = m_schematic.Create(139, 20, 2, &module);
        TestComponent& control =
            m_schematic.PlaceIn(module, m_schematic.Record(901, {{kKindColour}}, {{kKindColour}}), 8, 2);
        m_schematic.Link(in, 0, control, 0);
        m_schematic.Link(control, 0, out, 0);
        module.LayoutConnectors();
        control.m_colours[0] = answer;
        // RemoveComponent gives up ownership as the base type; release and the cast carry that
        // same ownership over to a CInstModule pointer, which Attach then takes. Without the
        // removal both the container and the holder would own the module.
        std::unique_ptr<CInstModule> owned(
            static_cast<CInstModule*>(m_schematic.Container().RemoveComponent(&module).release()));
        owner.GetAttachedModuleHolder()->Attach(std::move(owned));
        return control;
    }

    DataSchematic m_schematic;
    HeadlessDialogService* m_service = nullptr;
};

// ---- Colour ----

TEST_F(ColourTest, TheSwatchIsTheClickableArea)
{
    auto& colour = m_schematic.Make<CInstColour>(403);
    struct Case {
        float x, y;
        bool hit;
    };
    // The points pin a half-open rectangle, x from 1.25 up to but not including 3.75 and y from 2
    // up to but not including 4: the left and top edges hit, the right and bottom edges miss.
    for (const Case& c : {Case{1.25f, 2.0f, true}, Case{3.7f, 3.9f, true}, Case{1.2f, 3.0f, false},
                          Case{3.75f, 3.0f, false}, Case{2.0f, 1.99f, false}, Case{2.0f, 4.0f, false}})
        EXPECT_EQ(colour.HitTestControl(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST_F(ColourTest, APickSetsTheOpaqueSwappedColourAndFiresOnce)
{
    // The order matters: the sink is linked before the first press, so the single fire expected
    // below is the pick's own.
    auto& colour = m_schematic.Make<CInstColour>(403);
    TestComponent& sink = m_schematic.Sink(colour);
    EXPECT_EQ(colour.R2L_GetColor(NewWave(), 0), kOpaqueBlack);

    m_service->QueueAnswer("255"); // pure red as the dialog answers it: red in the low byte
    Press(colour);
    ASSERT_EQ(m_service->Requests().size(), 1u);
    EXPECT_EQ(m_service->Requests()[0].kind, "colour");
    EXPECT_EQ(m_service->Requests()[0].colour, 0u) << "black, as the dialog's word";
    // The word 255 is 0x0000FF, red in the low byte; swapping red and blue and adding full alpha
    // gives 0xFFFF0000.
    EXPECT_EQ(colour.R2L_GetColor(NewWave(), 0), 0xFFFF0000u);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);

    // The dialog starts from the colour; Cancel changes nothing and fires nothing.
    Press(colour);
    // No answer was queued for this second press, which the headless service treats as Cancel. The
    // request still shows the colour converted back to the dialog's order.
    EXPECT_EQ(m_service->Requests()[1].colour, 0x0000FFu);
    EXPECT_EQ(colour.m_colour, 0xFFFF0000u);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);

    // Only a left-button-down opens it.
    for (int type : {MouseMessage::kLeftUp, MouseMessage::kMove, MouseMessage::kRightDown,
                     MouseMessage::kLeftDoubleClick})
        Press(colour, type);
    // The count is still the two requests of the earlier presses, so none of the other message
    // types opened a dialog.
    EXPECT_EQ(m_service->Requests().size(), 2u);
}

TEST_F(ColourTest, WithAWindowThePickIsRecordedAndTheShownViewRepainted)
{
    // Declared before the window so that it outlives it: locals are destroyed in reverse order.
    test::HeadlessSession session;
    CSchematicWnd window;
    ASSERT_TRUE(window.Create(nullptr, {0, 0, 200, 100}, WS_VISIBLE));
    m_schematic.Synth().m_pEditorWnd = &window;
    // Makes the root the module on view, so that a change to a component inside it has something
    // to repaint.
    m_schematic.Synth().m_pCurrentModule = &m_schematic.Root();
    // Handles the messages left by creating the window, so that its first painting is not mistaken
    // for the repaint checked below.
    session.System().PumpMessages();

    auto& colour = m_schematic.Make<CInstColour>(403);
    TestComponent& sink = m_schematic.Sink(colour);
    // Switching the panel on also creates the holder, which AttachControl dereferences without a
    // check.
    ASSERT_TRUE(colour.ToggleAttachedModule());
    TestComponent& control = AttachControl(colour, 0);
    // Drops whatever the control received while it was being attached, so the counts below start
    // at the pick.
    control.m_received.clear();
    const int presents = session.System().PresentCount();

    m_service->QueueAnswer(std::to_string(0x804020));
    Press(colour);
    EXPECT_EQ(colour.m_colour, 0xFF204080u);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);
    EXPECT_EQ(control.Count("L2R_TriggerId"), 1) << "the recorded change, executed, shows the colour on the panel";
    EXPECT_GT(session.System().PresentCount(), presents);

    // The window's recorded state, done and undone: the words are the dialog's.
    window.RecordComponentState(&colour, 0x804020, 0x0000FF, 0);
    EXPECT_EQ(colour.m_colour, 0xFFFF0000u);
    ASSERT_TRUE(window.UndoEditAction());
    EXPECT_EQ(colour.m_colour, 0xFF204080u);
    // One trigger each for the pick, the recorded change and its undo.
    EXPECT_EQ(control.Count("L2R_TriggerId"), 3);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1) << "undo steps do not push the output";
}

TEST_F(ColourTest, UndoValuesSetTheColourAndTriggerOnlyASwitchedOnPanel)
{
    auto& colour = m_schematic.Make<CInstColour>(403);
    CStringArray values;
    // 65280 is 0x00FF00. Green sits in the middle byte, so it reads the same in both byte orders
    // and this case does not test the swap.
    values.Add("65280"); // green
    colour.ApplyUndoValue(values);
    EXPECT_EQ(colour.m_colour, 0xFF00FF00u);

    // This makes a holder but leaves the flag off, unlike ToggleAttachedModule, so a control can
    // be attached while the panel counts as switched off.
    colour.CreateAttachedHolder();
    TestComponent& control = AttachControl(colour, 0);
    control.m_received.clear();
    colour.ApplyUndoValue(values);
    EXPECT_EQ(control.Count("L2R_TriggerId"), 0) << "the flag is off";
    ASSERT_TRUE(colour.ToggleAttachedModule());
    // Cleared again because switching on may itself reach the control; only the trigger of the
    // next undo value is to be counted.
    control.m_received.clear();
    colour.ApplyUndoValue(values);
    EXPECT_EQ(control.Count("L2R_TriggerId"), 1);

    // Empty and unreadable texts change nothing.
    colour.ApplyUndoValue(CStringArray());
    CStringArray bad;
    bad.Add("green");
    colour.ApplyUndoValue(bad);
    EXPECT_EQ(colour.m_colour, 0xFF00FF00u);
}

TEST_F(ColourTest, TheAttachedControlsColourIsTakenOncePerWave)
{
    auto& colour = m_schematic.Make<CInstColour>(403);
    TestComponent& sink = m_schematic.Sink(colour);
    // Without a holder the call leaves wave 900 unused: the same id is accepted below once a
    // control is attached.
    colour.TakeAttachedValue(900, 0);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 0) << "no holder";

    colour.CreateAttachedHolder();
    AttachControl(colour, 0x80123456);
    // The second call repeats the wave and must be ignored; the sink then shows a single fire,
    // carrying the id 900 that was passed in.
    colour.TakeAttachedValue(900, 0);
    colour.TakeAttachedValue(900, 0);
    EXPECT_EQ(colour.m_colour, 0x80123456u) << "the control's colour as it is, alpha included";
    EXPECT_EQ(DataSchematic::FireWaves(sink, 0), std::vector<int>{900});
    colour.TakeAttachedValue(901, 0);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 2);
}

TEST_F(ColourTest, TheSwatchIsDrawnInTheColour)
{
    auto& colour = m_schematic.Make<CInstColour>(403);
    // The swatch starts 1.25 right of and 2 below the component's position, so at zoom 10 its left
    // edge is (2 + 1.25) * 10 = 32.5 and its top is (1 + 2) * 10 = 30.
    colour.m_x = 2;
    colour.m_y = 1;
    colour.m_colour = 0xFF0000FF;
    // Zoom 10: the swatch spans (32.5, 30) to (57.5, 50) with corners of diameter 10.
    test::Canvas block(120, 80);
    colour.Draw(&block.G(), 10.0f, nullptr, nullptr);
    // The probe covers x 36 to 53 and y 33 to 46, a few pixels inside the swatch, so that rounded
    // corners and blended edge pixels do not disturb the exact comparison.
    EXPECT_TRUE(block.Uniform(36, 33, 18, 14, test::kBlue));
    EXPECT_NE(block.At(45, 55), test::kBlue);
    // DrawAlternate puts the same swatch at the pixel position given.
    test::Canvas moved(120, 80);
    // The offsets are pixels here, so the swatch starts at 50 + 12.5 = 62.5 and 20 + 20 = 40; the
    // stored m_x and m_y must play no part.
    colour.DrawAlternate(&moved.G(), 50.0f, 20.0f, 10.0f);
    EXPECT_TRUE(moved.Uniform(66, 43, 18, 14, test::kBlue));
}

// Colour payloads by format version, written out by hand: the flag, the colour bytes A, R, G, B and the holder
// with its panel record (two implied entries of six values before version 61; order indexes from version 58).
TEST_F(ColourTest, PayloadsOfVersions53To59)
{
    // Six 32-bit values make 24 bytes for the first entry, and 24 zero bytes make the second.
    const Bytes layout = Concat({test::Le32(1), test::Le32(2), test::Le32(3), test::Le32(4), test::Le32(5),
                                 test::Le32(6), Bytes(24, 0)});
    struct Case {
        int version;
        Bytes bytes;
        bool flag, holder;
        Colour colour;
    };
    // The order of fields changes between versions. Version 53 has no holder byte, so the flag
    // alone decides whether a holder is made; version 56 puts the holder byte and its record after
    // the colour; version 59 puts them before it and adds two 16-bit order indexes.
    const Case cases[] = {
        {53, {0, 0xFF, 0x12, 0x34, 0x56}, false, false, 0xFF123456},
        {53, {1, 0x80, 0x12, 0x34, 0x56}, true, true, 0x80123456}, // an empty holder, ready for the module
        {56, {1, 0xFF, 0xAA, 0xBB, 0xCC, 0}, true, false, 0xFFAABBCC},
        {56, Concat({{0, 0xFF, 0xAA, 0xBB, 0xCC, 1}, layout}), false, true, 0xFFAABBCC},
        {59, {0, 0, 0x01, 0x02, 0x03, 0x04}, false, false, 0x01020304},
        {59, Concat({{1, 1}, layout, {7, 0, 8, 0}, {0xFF, 0, 0x80, 0}}), true, true, 0xFF008000},
    };
    for (const Case& c : cases) {
        auto& colour = m_schematic.Make<CInstColour>(403);
        // ReadBytes answers the number of bytes left unread, so zero proves that the loader
        // consumed exactly the payload of that version.
        EXPECT_EQ(ReadBytes(c.bytes, [&](CArchive& ar) { colour.LoadData(ar, c.version); }), 0u) << c.version;
        EXPECT_EQ(colour.HasAttachedModule(), c.flag) << c.version;
        ASSERT_EQ(colour.GetAttachedModuleHolder() != nullptr, c.holder) << c.version;
        EXPECT_EQ(colour.m_colour, c.colour) << c.version;
        if (!c.holder)
            continue;
        // The payload carries the holder's record but no module, so the holder must come out
        // empty.
        EXPECT_EQ(colour.GetAttachedModuleHolder()->GetModule(), nullptr) << c.version;
        // Version 53 is left out of both branches because its payload has no layout record to
        // compare.
        if (c.version == 56) {
            EXPECT_EQ(colour.GetAttachedModuleHolder()->m_layout[0], 1u);
        } else if (c.version == 59) {
            EXPECT_EQ(colour.GetAttachedModuleHolder()->m_orderIndexes, (std::vector<std::int16_t>{7, 8}));
        }
    }

    // Saved: the base's flag, holder byte and record (counted), then A, R, G, B.
    auto& saved = m_schematic.Make<CInstColour>(403);
    saved.m_colour = 0xFF204080;
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { saved.SaveData(ar); }), (Bytes{0, 0, 0xFF, 0x20, 0x40, 0x80}));
    // With the colour control attached the record holds its layout: two panel items (the "Colour" and "Label"
    // Module GUIs, six values each) and the order index 0 of its one "Properties" input.
    saved.ToggleAttachedModule();
    ASSERT_NE(saved.GetAttachedModuleHolder()->GetModule(), nullptr);
    const Bytes withHolder = StoredBytes([&](CArchive& ar) { saved.SaveData(ar); });
    // In order: flag and holder byte (2), the count of layout entries (4), two entries of 24
    // bytes, the count of order indexes (4), one 16-bit index (2) and the colour (4), 64 bytes
    // together.
    ASSERT_EQ(withHolder.size(), 2u + 4 + 2 * 24 + 4 + 2 + 4);
    EXPECT_EQ(Bytes(withHolder.begin(), withHolder.begin() + 6), Concat({{1, 1}, test::Le32(2)}));
    // The last ten bytes are the index count 1, the index 0 and the colour, which shows that the
    // colour follows the holder record.
    EXPECT_EQ(Bytes(withHolder.end() - 10, withHolder.end()),
              Concat({test::Le32(1), {0, 0}, {0xFF, 0x20, 0x40, 0x80}}));
}

// ---- Colour Dialog ----

class ColourDialogTest : public ColourTest {
protected:
    ColourDialogTest()
        : m_dialog(m_schematic.Make<CInstColourDialog>(171)), m_sink(m_schematic.Sink(m_dialog))
    {
    }
    // Passing std::nullopt stands for Cancel. The answer must be queued first, since the trigger
    // on input 0 runs the dialog before it returns.
    void Open(std::optional<std::string> answer, int wave)
    {
        m_service->QueueAnswer(std::move(answer));
        m_dialog.L2R_TriggerId(wave, 0);
    }

    CInstColourDialog& m_dialog;
    TestComponent& m_sink;
};

TEST_F(ColourDialogTest, OkKeepsTheChoiceAndFiresOkOnlyCancelFiresCancel)
{
    EXPECT_FALSE(m_dialog.TriggerOnLink(0));
    Open(std::to_string(0x0000FF), 700);
    EXPECT_EQ(m_service->Requests().back().colour, 0u) << "starts from opaque black";
    // Unlike CInstColour, this component stores the dialog's word unswapped; the conversion to
    // ARGB shows only in what R2L_GetColor answers.
    EXPECT_EQ(m_dialog.m_chosen, 0x0000FFu);
    EXPECT_EQ(DataSchematic::FireWaves(m_sink, 1), std::vector<int>{700});
    EXPECT_EQ(DataSchematic::Fires(m_sink, 0), 0) << "the colour output is never fired";
    // Nothing linked to "Alpha Blend": the colour is fully transparent.
    EXPECT_EQ(m_dialog.R2L_GetColor(NewWave(), 0), 0x00FF0000u);

    Open(std::nullopt, 701);
    EXPECT_EQ(m_service->Requests().back().colour, 0x0000FFu) << "starts from the colour answered last";
    EXPECT_EQ(DataSchematic::FireWaves(m_sink, 2), std::vector<int>{701});
    EXPECT_EQ(m_dialog.m_chosen, 0x0000FFu);
    EXPECT_EQ(DataSchematic::Fires(m_sink, 1), 1);
}

TEST_F(ColourDialogTest, AlphaBlendAndSetColourOnlyPreselect)
{
    TestComponent& alpha = m_schematic.Source(m_dialog, 1, kKindInt);
    TestComponent& set = m_schematic.Source(m_dialog, 2, kKindColour);
    // 0x180 masked to its low byte is 0x80. With the word 0x563412, which is red 0x12, green 0x34
    // and blue 0x56, the output becomes 0x80123456.
    alpha.m_ints[0] = 0x180; // only the low byte counts
    Open(std::to_string(0x563412), 1);
    EXPECT_EQ(m_dialog.R2L_GetColor(NewWave(), 0), 0x80123456u);

    set.m_colours[0] = 0xFF00FF00;
    m_dialog.L2R_TriggerId(NewWave(), 1); // Alpha Blend's trigger does nothing
    m_dialog.L2R_TriggerId(NewWave(), 2);
    // The pulled colour goes into a field separate from m_chosen. It decides where the next dialog
    // starts, while the output keeps answering from the last choice.
    EXPECT_EQ(m_dialog.m_outputColour, 0xFF00FF00u);
    Open(std::nullopt, 2);
    EXPECT_EQ(m_service->Requests().back().colour, 0x00FF00u) << "the set colour starts the next dialog";
    EXPECT_EQ(m_dialog.R2L_GetColor(NewWave(), 0), 0x80123456u) << "the output still shows the choice";
    EXPECT_EQ(DataSchematic::Fires(m_sink, 0), 0);
}

TEST_F(ColourDialogTest, WithAWindowTheChoiceIsRecordedAndUndone)
{
    test::HeadlessSession session;
    CSchematicWnd window;
    ASSERT_TRUE(window.Create(nullptr, {0, 0, 200, 100}, WS_VISIBLE));
    m_schematic.Synth().m_pEditorWnd = &window;
    Open(std::to_string(0x102030), 5);
    EXPECT_EQ(m_dialog.m_chosen, 0x102030u);
    // The second word, 0, is the new state and is applied at once, so the recorded change reaches
    // m_chosen without a dialog.
    window.RecordComponentState(&m_dialog, 0x102030, 0, 0);
    EXPECT_EQ(m_dialog.m_chosen, 0u);
}

TEST_F(ColourDialogTest, PayloadIsRedGreenBlue)
{
    m_dialog.m_chosen = 0x563412;
    // The low byte is written first, so 0x563412 is stored as 0x12, 0x34, 0x56, with no alpha.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { m_dialog.SaveData(ar); }), (Bytes{0x12, 0x34, 0x56}));
    auto& loaded = m_schematic.Make<CInstColourDialog>(171);
    for (int version : {1, 86}) {
        // Four bytes are offered and one must remain, so the loader reads exactly three in the old
        // and the new version alike.
        EXPECT_EQ(ReadBytes({0xAA, 0xBB, 0xCC, 0xDD}, [&](CArchive& ar) { loaded.LoadData(ar, version); }), 1u);
        EXPECT_EQ(loaded.m_chosen, 0xCCBBAAu) << version;
    }
}

// ---- Colour Switch ----

class ColourSwitchTest : public ColourTest {
protected:
    // Both inputs are linked to different colours, so a pulled value tells which input was
    // selected.
    ColourSwitchTest()
        : m_switch(m_schematic.Make<CInstColourSwitch>(404)), m_first(m_schematic.Source(m_switch, 0, kKindColour)),
          m_second(m_schematic.Source(m_switch, 1, kKindColour)), m_sink(m_schematic.Sink(m_switch))
    {
        m_first.m_colours[0] = 0xFF111111;
        m_second.m_colours[0] = 0xFF222222;
    }

    CInstColourSwitch& m_switch;
    TestComponent& m_first;
    TestComponent& m_second;
    TestComponent& m_sink;
};

TEST_F(ColourSwitchTest, AWaveActsOncePerInput)
{
    // The trigger selects its input and also takes that input's colour at that moment; later pulls
    // answer the held colour.
    m_switch.L2R_TriggerId(50, 1);
    EXPECT_EQ(m_switch.m_selected, 1);
    EXPECT_EQ(m_switch.R2L_GetColor(50, 0), 0xFF222222u);
    m_second.m_colours[0] = 0xFF333333;
    m_switch.L2R_TriggerId(50, 1);
    EXPECT_EQ(m_switch.R2L_GetColor(51, 0), 0xFF222222u) << "the same wave at the same input is ignored";
    // Same wave, other input: the repeat check looks at wave and input together, so this one acts,
    // and the sink sees wave 50 twice.
    m_switch.L2R_TriggerId(50, 0);
    EXPECT_EQ(m_switch.m_selected, 0);
    EXPECT_EQ(m_switch.R2L_GetColor(52, 0), 0xFF111111u);
    EXPECT_EQ(DataSchematic::FireWaves(m_sink, 0), (std::vector<int>{50, 50}));
}

TEST_F(ColourSwitchTest, APullBeforeAnyTriggerTakesTheSelectedInputOnce)
{
    EXPECT_EQ(m_switch.R2L_GetColor(10, 0), 0xFF111111u);
    // The first pull has already stored the colour, so a change at the source stays unseen until a
    // trigger or Initialise.
    m_first.m_colours[0] = 0xFF999999;
    EXPECT_EQ(m_switch.R2L_GetColor(11, 0), 0xFF111111u) << "held since";
    m_switch.Initialise();
    EXPECT_EQ(m_switch.R2L_GetColor(12, 0), 0xFF999999u) << "Initialise pulls again";
}

TEST_F(ColourSwitchTest, AnInputWithoutALinkKeepsTheSelection)
{
    auto& lone = m_schematic.Make<CInstColourSwitch>(404);
    TestComponent& sink = m_schematic.Sink(lone);
    lone.L2R_TriggerId(60, 1);
    EXPECT_EQ(lone.m_selected, 0);
    // The wave is noted even though the input has no link and the selection stays as it was.
    EXPECT_EQ(lone.m_lastId, 60);
    EXPECT_EQ(lone.R2L_GetColor(61, 0), kOpaqueBlack);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 0);
}

TEST_F(ColourSwitchTest, PayloadIsTheSelectedInput)
{
    m_switch.L2R_TriggerId(NewWave(), 1);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { m_switch.SaveData(ar); }), Bytes{1});
    auto& loaded = m_schematic.Make<CInstColourSwitch>(404);
    EXPECT_EQ(ReadBytes({1}, [&](CArchive& ar) { loaded.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(loaded.m_selected, 1);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { m_schematic.Make<CInstColourSwitch>(404).SaveData(ar); }), Bytes{0});
}

// ---- Conversions ----

TEST_F(ColourTest, ColourToIntSplitsAndFansOutTriggers)
{
    auto& split = m_schematic.Make<CInstColourToInt>(223);
    TestComponent& sink = m_schematic.Sink(split);
    EXPECT_EQ(split.R2L_GetInt(NewWave(), 1), 0) << "without a colour";
    m_schematic.Source(split, 0, kKindColour).m_colours[0] = 0x80FF4010;
    // The outputs are alpha, red, green and blue in that order; the fifth entry checks that an
    // index past the last output answers 0.
    const int expected[] = {0x80, 0xFF, 0x40, 0x10, 0};
    for (int output = 0; output < 5; ++output)
        EXPECT_EQ(split.R2L_GetInt(NewWave(), output), expected[output]) << output;
    split.L2R_TriggerId(77, 0);
    for (int output = 0; output < 4; ++output)
        EXPECT_EQ(DataSchematic::FireWaves(sink, output), std::vector<int>{77}) << output;
}

TEST_F(ColourTest, IntToColourKeepsTheLowBytes)
{
    auto& build = m_schematic.Make<CInstIntToColour>(64);
    TestComponent& sink = m_schematic.Sink(build);
    struct Case {
        int a, r, g, b;
        Colour colour;
    };
    std::vector<TestComponent*> inputs;
    for (int input = 0; input < 4; ++input)
        inputs.push_back(&m_schematic.Source(build, input, kKindInt));
    // Each value is cut to its low byte rather than clamped: 300 is 0x12C and gives 0x2C, -1 gives
    // 0xFF, -256 and 256 give 0, and 511 gives 0xFF.
    for (const Case& c : {Case{255, 300, 0, 0, 0xFF2C0000}, Case{128, 1, 2, 3, 0x80010203},
                          Case{-1, -256, 511, 256, 0xFF00FF00}}) {
        inputs[0]->m_ints[0] = c.a;
        inputs[1]->m_ints[0] = c.r;
        inputs[2]->m_ints[0] = c.g;
        inputs[3]->m_ints[0] = c.b;
        EXPECT_EQ(build.R2L_GetColor(NewWave(), 0), c.colour) << c.r;
    }
    // A pull also leaves its result in m_colour, here that of the last case.
    EXPECT_EQ(build.m_colour, 0xFF00FF00u);
    build.L2R_TriggerId(88, 2);
    EXPECT_EQ(DataSchematic::FireWaves(sink, 0), std::vector<int>{88});
}

// ---- Pixels ----

class PixelTest : public ColourTest {
protected:
    PixelTest()
        : m_picture(4, 3), m_set(m_schematic.Make<CInstSetPixel>(376)), m_get(m_schematic.Make<CInstGetPixel>(375)),
          m_sink(m_schematic.Sink(m_get))
    {
        // Both components get their own sources in the same input order, collected in shared
        // lists, so At and the picture set-up below always steer the two together.
        for (CInstCustom* pixel : {static_cast<CInstCustom*>(&m_set), static_cast<CInstCustom*>(&m_get)}) {
            m_pictures.push_back(&m_schematic.Source(*pixel, 0, kKindBitmap));
            m_xs.push_back(&m_schematic.Source(*pixel, 1, kKindInt));
            m_ys.push_back(&m_schematic.Source(*pixel, 2, kKindInt));
        }
        m_colour = &m_schematic.Source(m_set, 3, kKindColour);
        // The sources hold only the address of m_picture, so a set through one component is seen
        // by a get through the other.
        for (TestComponent* source : m_pictures)
            source->m_bitmaps[0] = &m_picture;
    }
    void At(int x, int y)
    {
        for (TestComponent* source : m_xs)
            source->m_ints[0] = x;
        for (TestComponent* source : m_ys)
            source->m_ints[0] = y;
    }
    // The get happens on the trigger at input 3, which also fires the sink with the given wave;
    // the pull afterwards only reads the stored colour.
    Colour Get(int wave)
    {
        m_get.L2R_TriggerId(wave, 3);
        return m_get.R2L_GetColor(NewWave(), 0);
    }

    graphics::Bitmap m_picture;
    CInstSetPixel& m_set;
    CInstGetPixel& m_get;
    TestComponent& m_sink;
    std::vector<TestComponent*> m_pictures, m_xs, m_ys;
    TestComponent* m_colour = nullptr;
};

TEST_F(PixelTest, SetThenGetGivesTheColourBack)
{
    At(3, 2);
    m_colour->m_colours[0] = 0x80402010;
    // Input 3 brings the colour in, but its trigger must not write the pixel; the get that follows
    // proves that it did not.
    m_set.L2R_TriggerId(NewWave(), 3); // only input 4 sets
    EXPECT_EQ(Get(1), 0u) << "a new picture is transparent";
    m_set.L2R_TriggerId(NewWave(), 4);
    EXPECT_EQ(Get(2), 0x80402010u) << "straight ARGB, alpha kept";
    graphics::ARGB stored = 0;
    ASSERT_EQ(m_picture.GetPixel(3, 2, &stored), graphics::Status::Ok);
    EXPECT_EQ(stored, 0x80402010u);
    EXPECT_EQ(DataSchematic::FireWaves(m_sink, 0), (std::vector<int>{1, 2}));
    m_get.L2R_TriggerId(NewWave(), 0); // only input 3 gets
    EXPECT_EQ(DataSchematic::Fires(m_sink, 0), 2);
}

TEST_F(PixelTest, OutsideGetGivesOpaqueBlackAndFiresAndSetDoesNothing)
{
    m_colour->m_colours[0] = 0xFFFFFFFF;
    // One step past each side of the 4 x 3 picture: left, right, bottom and top.
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, 3}, std::pair{0, -1}}) {
        At(x, y);
        m_set.L2R_TriggerId(NewWave(), 4);
        EXPECT_EQ(Get(NewWave()), kOpaqueBlack) << x << ", " << y;
    }
    // Four positions, four fires: a get outside the picture still reports a result.
    EXPECT_EQ(DataSchematic::Fires(m_sink, 0), 4);
    for (graphics::ARGB pixel : m_picture.GetPixels())
        EXPECT_EQ(pixel, 0u);
}

TEST_F(PixelTest, WithoutAPictureNothingHappensAndABitmapObjectServes)
{
    for (TestComponent* source : m_pictures)
        source->m_bitmaps.clear();
    At(0, 0);
    // A recognisable value that neither a get nor a default would produce, so a get without a
    // picture can be seen to leave it alone.
    m_get.m_colour = 0x12345678;
    m_get.L2R_TriggerId(NewWave(), 3);
    EXPECT_EQ(m_get.m_colour, 0x12345678u);
    EXPECT_EQ(DataSchematic::Fires(m_sink, 0), 0);

    // A source answering only its bitmap object.
    CKVBitmap object(std::make_unique<graphics::Bitmap>(2, 2));
    for (TestComponent* source : m_pictures)
        source->m_kvBitmaps[0] = &object;
    m_colour->m_colours[0] = 0xFF00FF00;
    m_set.L2R_TriggerId(NewWave(), 4);
    EXPECT_EQ(Get(NewWave()), 0xFF00FF00u);
    // The pixel went into the bitmap object and not into m_picture, which the sources no longer
    // answer.
    EXPECT_EQ(m_picture.GetPixels()[0], 0u);

    // A set without a colour linked changes nothing.
    auto& uncoloured = m_schematic.Make<CInstSetPixel>(376);
    m_schematic.Source(uncoloured, 0, kKindBitmap).m_kvBitmaps[0] = &object;
    // The set above wrote (0, 0) of the same object, so x is moved to 1, where the pixel is still
    // transparent and an unwanted write would show.
    m_schematic.Source(uncoloured, 1, kKindInt).m_ints[0] = 1;
    uncoloured.L2R_TriggerId(NewWave(), 4);
    graphics::ARGB pixel = 0;
    object.m_pBitmap->GetPixel(1, 0, &pixel);
    EXPECT_EQ(pixel, 0u);
}

// ---- Damaged payloads ----

// Every truncation and a fixed series of damaged copies of each hand-written payload either load or fail with the
// archive's error; what loads saves and loads back unchanged.
TEST_F(ColourTest, DamagedPayloadsFailCleanlyOrLoad)
{
    struct Payload {
        int typeId;
        int version;
        Bytes bytes;
    };
    const Bytes layout(48, 3);
    // Only the version 86 payload of type 403 spells out its two counts; a damaged count there
    // exercises the path where the data says how much to read.
    const Payload payloads[] = {
        {403, 53, {1, 0xFF, 1, 2, 3}},
        {403, 56, Concat({{1, 0xFF, 1, 2, 3, 1}, layout})},
        {403, 59, Concat({{1, 1}, layout, {7, 0, 8, 0}, {0xFF, 1, 2, 3}})},
        {403, 86, Concat({{1, 1}, test::Le32(2), layout, test::Le32(2), {7, 0, 8, 0}, {0xFF, 1, 2, 3}})},
        {171, 86, {1, 2, 3}},
        {404, 86, {1}},
    };
    int loaded = 0;
    int failed = 0;
    for (const Payload& payload : payloads) {
        std::vector<test::Mutation> mutations = test::Truncations(payload.bytes);
        // The seed is fixed, so a failure seen once comes back on the next run with the same
        // description.
        for (test::Mutation& mutation : test::RandomMutations(payload.bytes, 200, 20261214))
            mutations.push_back(std::move(mutation));
        // The undamaged payload goes through the same steps, so the save and reload check covers
        // each format at least once.
        mutations.push_back({payload.bytes, "intact"});
        for (const test::Mutation& mutation : mutations) {
            const std::string what = std::to_string(payload.typeId) + " v" + std::to_string(payload.version) +
                                     ": " + mutation.what;
            // A new component for each mutation keeps fields left half-loaded by an earlier
            // failure out of this result.
            CInstCustom& component = m_schematic.Create(payload.typeId);
            try {
                ReadBytes(mutation.bytes, [&](CArchive& ar) { component.LoadData(ar, payload.version); });
            } catch (const CArchiveException&) {
                ++failed;
                continue;
            } catch (const std::exception& e) {
                // Any other standard exception means that the damage got past the archive's own
                // checks, so it counts as a test failure, not as a refusal.
                ADD_FAILURE() << what << ": " << e.what();
                continue;
            }
            ++loaded;
            const Bytes saved = StoredBytes([&](CArchive& ar) { component.SaveData(ar); });
            CInstCustom& again = m_schematic.Create(payload.typeId);
            // Whatever version was loaded, saving writes the current format, so the reload uses
            // version 86 and must consume every byte.
            EXPECT_EQ(ReadBytes(saved, [&](CArchive& ar) { again.LoadData(ar, 86); }), 0u) << what;
            EXPECT_EQ(StoredBytes([&](CArchive& ar) { again.SaveData(ar); }), saved) << what;
        }
    }
    // Both outcomes must occur; otherwise the loop could pass without having tested one of the two
    // paths.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}

} // namespace
} // namespace korvane
