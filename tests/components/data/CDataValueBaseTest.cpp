/*
 * Checks what the data value components have in common: the text edit and its notification,
 * geometry, undo and copying, the saved payload, variables seen through a module reference, and
 * drawing. A DataSchematic creates the components and links, and a sink linked to a value counts
 * its pushes. An edit runs through BeginValueEdit, OnEditTextChanged and NotifyValueEdit, and the
 * last of these reaches the recorder only if the engine has a schematic window. While a module
 * reference is shown, a variable's edit goes to the reference's entry and leaves the component's
 * own value alone.
 */
#include "components/data/CInstString.h"
#include "components/data/ModuleComponents.h"
#include "components/data/ValueComponents.h"
#include "editor/CSchematicWnd.h"
#include "model/modules/CAttachedModule.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/Canvas.h"
#include "support/DataSchematic.h"
#include "support/EditNotifyRecorder.h"

#include <gtest/gtest.h>

#include <limits>

using namespace korvane;
using namespace korvane::test;

namespace {

// A schematic whose engine has a schematic window, with the edit notifications recorded.
class ValueEditTest : public ::testing::Test {
protected:
    // The engine holds a plain pointer to the window, so the destructor takes it back before the
    // members go. Members die in reverse order: the schematic first, then the window, then the
    // recorder.
    ValueEditTest() { m_schematic.Synth().m_pEditorWnd = &m_window; }
    ~ValueEditTest() override { m_schematic.Synth().m_pEditorWnd = nullptr; }

    EditNotifyRecorder m_recorder;
    CSchematicWnd m_window;
    DataSchematic m_schematic;
};

// Encodes the float through a CArchive, as the payload code does, so the expected bytes share the
// archive's own float layout.
Bytes FloatBits(float value)
{
    return StoredBytes([&](CArchive& ar) { ar << value; });
}

} // namespace

TEST_F(ValueEditTest, EveryKeystrokePushesAndTheEndSendsOneNotification)
{
    auto& value = m_schematic.Make<CInstFloat>(11);
    // The sink is linked before the edit opens, so its list holds every push of the edit.
    TestComponent& sink = m_schematic.Sink(value);
    value.BeginValueEdit();
    ASSERT_TRUE(value.IsEditOpen());
    EXPECT_EQ(value.GetEditStartText(), "");
    // Each call stands for the whole text after one key, not for the added character, so the last
    // one leaves 123.
    for (const char* text : {"1", "12", "123"})
        value.OnEditTextChanged(text);
    EXPECT_FLOAT_EQ(value.GetValue(), 123.0f);
    const std::vector<int> waves = DataSchematic::FireWaves(sink, 0);
    ASSERT_EQ(waves.size(), 3u);
    // Strictly rising wave numbers show that each keystroke pushes under a new number. A reused
    // number would make two of them equal.
    EXPECT_LT(waves[0], waves[1]);
    EXPECT_LT(waves[1], waves[2]);
    EXPECT_TRUE(m_recorder.m_notifications.empty());

    // The two flags arrive in the record as next and click: true, false gives next 1 and click 0.
    value.NotifyValueEdit("", "123", true, false);
    EXPECT_FALSE(value.IsEditOpen());
    ASSERT_EQ(m_recorder.m_notifications.size(), 1u);
    const auto& sent = m_recorder.m_notifications[0];
    EXPECT_EQ(sent.window, &m_window);
    EXPECT_EQ(sent.wParam, 100u);
    EXPECT_EQ(sent.record.hdr.idFrom, 100u);
    EXPECT_EQ(sent.record.hdr.code, 1u);
    EXPECT_EQ(sent.record.component, &value);
    EXPECT_EQ(sent.record.oldText, "");
    EXPECT_EQ(sent.record.newText, "123");
    EXPECT_EQ(sent.record.next, 1);
    EXPECT_EQ(sent.record.click, 0);

    // The edit ends once: a second end, or an end without an edit, sends nothing.
    value.NotifyValueEdit("", "123", false, true);
    EXPECT_EQ(m_recorder.m_notifications.size(), 1u);
}

TEST_F(ValueEditTest, EscapeRestoresTheStartingTextAndTheNotificationCarriesTwoEqualTexts)
{
    auto& value = m_schematic.Make<CInstInt>(29);
    // This text is set before the sink is linked, so its push, if there is one, cannot enter the
    // count below.
    value.SetEditText("7");
    TestComponent& sink = m_schematic.Sink(value);
    value.BeginValueEdit();
    EXPECT_EQ(value.GetEditStartText(), "7");
    value.OnEditTextChanged("79");
    value.OnEditTextChanged("7");
    value.NotifyValueEdit("7", "7", false, false);
    EXPECT_EQ(value.GetValue(), 7);
    // Two text changes give two pushes. Opening and ending the edit add none, although the end
    // sends a notification.
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 2);
    // Equal old and new texts do not suppress the notification. A receiver has to compare them to
    // see that the edit changed nothing.
    ASSERT_EQ(m_recorder.m_notifications.size(), 1u);
    EXPECT_EQ(m_recorder.m_notifications[0].record.oldText, m_recorder.m_notifications[0].record.newText);
}

TEST_F(ValueEditTest, ASecondBeginWhileTheEditIsOpenDoesNothing)
{
    auto& value = m_schematic.Make<CInstString>(88);
    value.SetEditText("first");
    value.BeginValueEdit();
    // Had the second begin reopened the edit, the start text would now be "second". Keeping
    // "first" preserves the text that was there when the edit really began.
    value.SetEditText("second");
    value.BeginValueEdit();
    EXPECT_EQ(value.GetEditStartText(), "first");
}

// Uses no fixture, so m_pEditorWnd is not set here. The edit still has to close, or the next begin
// would be ignored as a second one.
TEST(CDataValueBaseTest, WithoutASchematicWindowNothingIsSent)
{
    EditNotifyRecorder recorder;
    DataSchematic schematic;
    auto& value = schematic.Make<CInstFloat>(11);
    value.BeginValueEdit();
    value.OnEditTextChanged("5");
    value.NotifyValueEdit("", "5", false, false);
    EXPECT_TRUE(recorder.m_notifications.empty());
    EXPECT_FALSE(value.IsEditOpen());
}

// The numbers follow from zoom 8, origin (16, 8), position (10, 10), a field that starts one unit
// in and is 10 units wide and 2 high, and a one pixel inset. Left is 11 * 8 - 16 + 1 = 73 and
// bottom is 12 * 8 - 8 - 1 = 87. Right is 21 * 8 - 16 - 1 = 151 for type 88, and one unit of 8
// pixels less, 143, for the others.
TEST(CDataValueBaseTest, TheEditRectangleLeavesTheHandleUnitUncoveredExceptForString88)
{
    DataSchematic schematic;
    schematic.Root().SetZoom(8.0f);
    schematic.Root().SetViewOrigin(16.0f, 8.0f);
    struct Case {
        int typeId;
        int right;
    };
    for (const Case& c : {Case{88, 151}, Case{117, 143}, Case{11, 143}, Case{29, 143}, Case{118, 143}}) {
        auto& value = dynamic_cast<CDataValueBase&>(schematic.Create(c.typeId, 10, 10));
        value.BeginValueEdit();
        const RECT& rect = value.GetEditRect();
        EXPECT_EQ(rect.left, 73) << c.typeId;
        EXPECT_EQ(rect.top, 73) << c.typeId;
        EXPECT_EQ(rect.right, c.right) << c.typeId;
        EXPECT_EQ(rect.bottom, 87) << c.typeId;
    }
}

TEST(CDataValueBaseTest, WithoutAnEditAreaNoEditOpensAndNothingIsHit)
{
    DataSchematic schematic;
    // A record made by hand with one input and one output but no edit area. It carries type id 11
    // like the component below, so the difference comes from the record and not from the id.
    ComponentTypeRecord* record = schematic.Record(11, {{kKindFloat}}, {{kKindFloat}});
    auto& value = schematic.Emplace<CInstFloat>(record, 0, 0);
    value.BeginValueEdit();
    EXPECT_FALSE(value.IsEditOpen());
    EXPECT_FALSE(value.HitTestControl(2, 1));

    auto& placed = schematic.Make<CInstFloat>(11);
    // The hit area is half open: x from 1 up to but not including 11, y from 0 up to but not
    // including 2. The left and top edges hit, the right and bottom edges miss.
    EXPECT_TRUE(placed.HitTestControl(1, 0));
    EXPECT_TRUE(placed.HitTestControl(10.9f, 1.9f));
    EXPECT_FALSE(placed.HitTestControl(11, 1));
    EXPECT_FALSE(placed.HitTestControl(0.9f, 1));
    EXPECT_FALSE(placed.HitTestControl(5, 2));
}

TEST(CDataValueBaseTest, SetSizeKeepsAtLeastOneUnitAndMovesTheOutput)
{
    DataSchematic schematic;
    auto& value = schematic.Make<CInstFloat>(11);
    struct Case {
        float width, edit;
        int outputX;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e9f;
    // The edit width is the given width minus 4, held between 1 and 250, and NaN falls to 1. The
    // output sits at the edit width plus 2, cut to a whole unit: 14.5 gives 10.5, then 12.5, then
    // 12. The same component is resized for each row, so a result must not depend on the size
    // before.
    for (const Case& c : {Case{5, 1, 3}, Case{2, 1, 3}, Case{20, 16, 18}, Case{nan, 1, 3}, Case{huge, 250, 252},
                          Case{14.5f, 10.5f, 12}}) {
        value.SetSize(c.width, 4);
        EXPECT_FLOAT_EQ(value.GetEditWidth(), c.edit) << c.width;
        EXPECT_EQ(value.m_outputs[0]->m_x, c.outputX) << c.width;
    }
    int left = 0, top = 0, width = 0, height = 0;
    value.m_x = 3;
    value.m_y = 4;
    // The last row left an edit width of 10.5, a full width of 14.5. At scale 10 that is 145
    // pixels, and the rectangle starts one unit before the position: (3 - 1) * 10 = 20 and (4 - 1)
    // * 10 = 30.
    value.GetScreenRect(left, top, width, height, 10);
    EXPECT_EQ(left, 20);
    EXPECT_EQ(top, 30);
    EXPECT_EQ(width, 145);
    EXPECT_EQ(height, 40);
}

TEST(CDataValueBaseTest, UndoTextsAndCopiesApplyAndPush)
{
    DataSchematic schematic;
    auto& value = schematic.Make<CInstFloat>(11);
    auto& other = schematic.Make<CInstFloat>(11);
    TestComponent& sink = schematic.Sink(value);
    CStringArray texts;
    // An empty array is accepted and changes nothing, so no push follows either.
    value.ApplyUndoValue(texts);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 0);
    texts.Add("2.5");
    texts.Add("ignored");
    // Only the first text is applied, and GetData gives back a one-element array of the same form.
    value.ApplyUndoValue(texts);
    EXPECT_FLOAT_EQ(value.GetValue(), 2.5f);
    const auto data = value.GetData();
    ASSERT_EQ(data->GetSize(), 1);
    EXPECT_EQ(data->GetAt(0), "2.5");

    other.SetEditText("-4");
    value.CopyValueFrom(&other);
    // A null source is ignored: the value stays -4 and the push count stays at 2, one from the
    // undo text and one from the copy.
    value.CopyValueFrom(nullptr);
    EXPECT_FLOAT_EQ(value.GetValue(), -4.0f);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 2);
    EXPECT_TRUE(value.HasValueEdit());
    EXPECT_TRUE(value.IsResizable());
}

// ---- Payload head ----

TEST(CDataValueBaseTest, PayloadMatchesHandWrittenBytesAndRoundTrips)
{
    DataSchematic schematic;
    auto& value = schematic.Make<CInstFloat>(11);
    value.SetValue(1.5f);
    // The head is the edit width as a float, then one byte for the attached module flag and one
    // for the holder. The value follows it, here a four byte float.
    const Bytes expected = Concat({FloatBits(10.0f), {0, 0}, FloatBits(1.5f)});
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { value.SaveData(ar); }), expected);

    auto& copy = schematic.Make<CInstFloat>(11);
    EXPECT_EQ(ReadBytes(expected, [&](CArchive& ar) { copy.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(copy.GetValueText(), "1.5");

    auto& integer = schematic.Make<CInstInt>(29);
    integer.SetValue(-2);
    // The payload stores the edit width, not the full width: 9 is saved as 9 - 4 = 5. The value -2
    // follows as a little-endian 32-bit integer.
    integer.SetSize(9, 4);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { integer.SaveData(ar); }),
              Concat({FloatBits(5.0f), {0, 0}, {0xFE, 0xFF, 0xFF, 0xFF}}));

    auto& boolean = schematic.Make<CInstBoolean>(406);
    // The stored byte 7 reads as true but is written back as 1, so this payload does not
    // round-trip byte for byte.
    EXPECT_EQ(ReadBytes(Concat({FloatBits(6.0f), {0, 0}, {7}}), [&](CArchive& ar) { boolean.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(boolean.GetValueText(), "True");
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { boolean.SaveData(ar); }), Concat({FloatBits(6.0f), {0, 0}, {1}}));
}

TEST(CDataValueBaseTest, OlderPayloadHeadsAreReadByTheirVersionGates)
{
    // One payload head as a given version wrote it, with the state it must produce.
    struct Case {
        int version;
        Bytes head;
        float editWidth;
        bool flag;
        bool holder;
    };
    const Bytes holder54 = Bytes(32, 0); // two entries of four values
    // Version 3 has no head, so the width stays at the default 10. Version 52 has the width alone.
    // Version 53 adds one byte that sets both flag and holder, and version 54 splits it into two
    // bytes. A holder is followed by 32 fixed bytes in version 54, and by two counts, both zero
    // here, in version 86.
    const Case cases[] = {
        {3, {}, 10.0f, false, false},
        {52, FloatBits(12.0f), 12.0f, false, false},
        {53, Concat({FloatBits(12.0f), {1}}), 12.0f, true, true},
        {53, Concat({FloatBits(12.0f), {0}}), 12.0f, false, false},
        {54, Concat({FloatBits(8.0f), {1, 0}}), 8.0f, true, false},
        {54, Concat({FloatBits(8.0f), {0, 1}, holder54}), 8.0f, false, true},
        {86, Concat({FloatBits(8.0f), {1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}), 8.0f, true, true},
    };
    for (const Case& c : cases) {
        // A new schematic for each row keeps a width, flag or holder loaded by one row from
        // passing for the result of the next.
        DataSchematic schematic;
        auto& value = schematic.Make<CInstFloat>(11);
        // The value 2 directly follows the head, so reading one byte too many or too few from the
        // head would spoil it.
        const Bytes bytes = Concat({c.head, FloatBits(2.0f)});
        EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { value.LoadData(ar, c.version); }), 0u) << c.version;
        EXPECT_FLOAT_EQ(value.GetEditWidth(), c.editWidth) << c.version;
        EXPECT_EQ(value.HasAttachedModule(), c.flag) << c.version;
        EXPECT_EQ(value.GetAttachedModuleHolder() != nullptr, c.holder) << c.version;
        EXPECT_FLOAT_EQ(value.GetValue(), 2.0f) << c.version;
    }
}

TEST(CDataValueBaseTest, ASavedHolderRoundTripsWithTheFlag)
{
    DataSchematic schematic;
    auto& value = schematic.Make<CInstString>(88);
    EXPECT_TRUE(value.ToggleAttachedModule());
    ASSERT_NE(value.GetAttachedModuleHolder(), nullptr);
    EXPECT_NE(value.GetAttachedModuleHolder()->GetModule(), nullptr) << "the EditControl resource is attached";
    value.SetEditText("x");
    // Width, flag, holder byte, the holder's record (two panel items of six values, one order index 1), text.
    const Bytes bytes = StoredBytes([&](CArchive& ar) { value.SaveData(ar); });
    // The sum is 66 bytes. An item is six values of 4 bytes, 24 in all; the order count takes 4
    // bytes but its index only 2, and the text takes one length byte and one character.
    ASSERT_EQ(bytes.size(), 4u + 2 + 4 + 2 * 24 + 4 + 2 + 2);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), Concat({FloatBits(10.0f), {1, 1}, {2, 0, 0, 0}}));
    EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), Concat({{1, 0, 0, 0}, {1, 0}, ArchiveString("x")}));
    auto& copy = schematic.Make<CInstString>(88);
    EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { copy.LoadData(ar, 86); }), 0u);
    EXPECT_TRUE(copy.HasAttachedModule());
    EXPECT_NE(copy.GetAttachedModuleHolder(), nullptr);
    EXPECT_EQ(copy.GetValue(), "x");
    // The toggle returns the new flag. Switching off clears the flag alone, so flag and holder are
    // separate states and the payload needs a byte for each.
    EXPECT_FALSE(copy.ToggleAttachedModule());
    EXPECT_NE(copy.GetAttachedModuleHolder(), nullptr) << "the holder stays";
}

// ---- Instance variables ----

namespace {

// Module "M" in the root holds, in container order, String variable "a", Float variable, String variable "b" and a
// plain String. A reference in the root finds M through Pointer (the root) and Child ("M").
struct VariableRig {
    // Creation order is what numbers the variables: a is 0, variable is 1 and b is 2, while plain
    // gets no number. The caption must equal the string fed to Child, or the reference would not
    // find the module.
    explicit VariableRig(DataSchematic& schematic) : s(schematic)
    {
        module = &s.AddModule(30, 2);
        module->SetCaption("M");
        a = &dynamic_cast<CInstString&>(s.Create(117, 2, 2, module));
        variable = &dynamic_cast<CInstFloat&>(s.Create(118, 2, 6, module));
        b = &dynamic_cast<CInstString&>(s.Create(117, 2, 10, module));
        plain = &dynamic_cast<CInstString&>(s.Create(88, 2, 14, module));
        a->SetValue("alpha");
        variable->SetValue(4.0f);
        b->SetValue("beta");
        auto& pointer = s.Make<CInstPointer>(121);
        auto& child = s.Make<CInstChild>(124);
        reference = &s.Make<CInstModuleRef>(120);
        s.Link(pointer, 0, child, 0);
        s.Source(child, 1, kKindString).m_strings[0] = "M";
        s.Link(child, 0, *reference, 0);
        module->GetVarCount();
    }

    // Leaves the engine looking at the module through the reference, with m_varBase at 0. The
    // canvas only gives Draw a target; its pixels are not looked at.
    void Enter()
    {
        Canvas canvas(200, 200);
        reference->Draw(&canvas.G(), 8.0f, nullptr, nullptr);
        s.Synth().ShowReferencedModule(reference, nullptr, 8.0f, 0, 0);
    }

    DataSchematic& s;
    CInstModule* module;
    CInstString* a;
    CInstFloat* variable;
    CInstString* b;
    CInstString* plain;
    CInstModuleRef* reference;
};

} // namespace

TEST(CDataValueBaseTest, VariablesAreNumberedAndCollectedInContainerOrder)
{
    DataSchematic schematic;
    VariableRig rig(schematic);
    EXPECT_EQ(rig.module->GetVarCount(), 3);
    rig.Enter();
    EXPECT_EQ(rig.reference->GetReferencedModule(), rig.module);
    ASSERT_EQ(rig.reference->GetValueCount(), 3);
    EXPECT_EQ(rig.reference->GetValueEntry(0)->GetValue(), "alpha");
    // Entries hold text, so the Float variable 4.0 appears as "4".
    EXPECT_EQ(rig.reference->GetValueEntry(1)->GetValue(), "4");
    EXPECT_EQ(rig.reference->GetValueEntry(2)->GetValue(), "beta");
    // An index outside 0 to 2 gives null on either side, so callers must check before using an
    // entry.
    EXPECT_EQ(rig.reference->GetValueEntry(3), nullptr);
    EXPECT_EQ(rig.reference->GetValueEntry(-1), nullptr);
    EXPECT_EQ(schematic.Synth().m_pCurrentModule, rig.module);
    EXPECT_EQ(schematic.Synth().m_pVarTarget, rig.reference);
    EXPECT_EQ(schematic.Synth().m_varBase, 0);
}

TEST(CDataValueBaseTest, EditingAVariableThroughAReferenceWritesTheEntryOnly)
{
    DataSchematic schematic;
    VariableRig rig(schematic);
    rig.Enter();
    TestComponent& sink = schematic.Sink(*rig.b);
    rig.b->BeginValueEdit();
    EXPECT_EQ(rig.b->GetEditStartText(), "beta");
    rig.b->OnEditTextChanged("gamma");
    // The entry index is the view's base plus the variable's number, here 0 + 2.
    EXPECT_EQ(rig.reference->GetValueEntry(2)->GetValue(), "gamma");
    EXPECT_EQ(rig.b->GetValue(), "beta");
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);
    // The third argument picks the viewpoint: a reference gives its entry's text, null gives the
    // component's own.
    EXPECT_EQ(rig.b->R2L_GetString(1, 0, rig.reference), "gamma");
    EXPECT_EQ(rig.b->R2L_GetString(1, 0, nullptr), "beta");

    // The plain String is no variable: it edits its own text.
    rig.plain->BeginValueEdit();
    rig.plain->OnEditTextChanged("own");
    EXPECT_EQ(rig.plain->GetValue(), "own");

    // A missing entry: the edit opens empty and typing keeps nothing, but still pushes.
    schematic.Synth().m_varBase = 5;
    rig.a->BeginValueEdit();
    EXPECT_EQ(rig.a->GetEditStartText(), "");
    rig.a->OnEditTextChanged("lost");
    EXPECT_EQ(rig.a->GetValue(), "alpha");
    EXPECT_EQ(rig.a->R2L_GetString(1, 0, rig.reference), "alpha") << "the reference's own base counts, not the view's";
}

TEST(CDataValueBaseTest, DestroyingTheCurrentReferenceLeavesNoDanglingView)
{
    DataSchematic schematic;
    VariableRig rig(schematic);
    rig.Enter();
    // The reference is gone after this call, so rig.reference must not be used again. The engine's
    // m_pVarTarget has to be cleared with it, because the next edit of a variable looks there
    // first.
    schematic.Container().RemoveComponent(rig.reference);
    EXPECT_EQ(schematic.Synth().m_pVarTarget, nullptr);
    rig.a->BeginValueEdit();
    rig.a->OnEditTextChanged("own again");
    EXPECT_EQ(rig.a->GetValue(), "own again");
}

// ---- Drawing ----

TEST(CDataValueBaseTest, TheBlockDrawsBodyFieldTextHandleAndEmblem)
{
    DataSchematic schematic;
    auto& value = schematic.Make<CInstFloat>(11);
    value.m_x = 2;
    value.m_y = 3;
    value.SetValue(8.0f);
    Canvas canvas(200, 100);
    value.Draw(&canvas.G(), 10.0f, nullptr, nullptr);
    canvas.Keep("float-block");
    // Body 20..140 x 26..54 (the connector glyphs cover its ends), field 30..130 x 30..50 with the handle in
    // 120..130, the shadow 4 pixels lower right.
    EXPECT_EQ(canvas.At(28, 27), 0xFF006000u);
    EXPECT_EQ(canvas.At(138, 52), 0xFF006000u);
    // The area spans x 60 to 115, right of the short text and left of the handle, so the bare
    // field shows.
    EXPECT_TRUE(canvas.Uniform(60, 31, 55, 18, 0xFFFFFFFF));
    // Row 56 lies under the body, which ends at 54, but still within the shadow, which ends at 58.
    EXPECT_TRUE(Near(canvas.At(60, 56), 0xFFBFBFBF, 3)) << "the shadow";
    int dark = 0;
    for (int x = 30; x < 45; ++x)
        for (int y = 31; y < 50; ++y)
            dark += (canvas.At(x, y) & 0xFF) < 0x60;
    EXPECT_GT(dark, 10) << "the text 8";
    EXPECT_NE(canvas.At(125, 32), 0xFFFFFFFFu) << "the handle";
    EXPECT_TRUE(canvas.Uniform(30, 60, 80, 20, 0xFFFFFFFF)) << "no emblem";

    value.ToggleAttachedModule();
    Canvas flagged(200, 100);
    // The ellipse covers x 112 to 140 and y 41.5 to 66.5, so the pixel at (126, 62) is inside it
    // and clear of both body and shadow.
    value.Draw(&flagged.G(), 10.0f, nullptr, nullptr);
    // The emblem ellipse 28 x 25 at (112, 41.5) reaches below the body.
    EXPECT_EQ(flagged.At(126, 62), 0xFF006000u);
}

TEST(CDataValueBaseTest, TheFieldIsGreyForNonVariablesWhileAReferenceIsShown)
{
    DataSchematic schematic;
    VariableRig rig(schematic);
    rig.Enter();
    // Both blocks get the same position, so one pixel, (120, 45) inside the field, can be compared
    // between the two canvases.
    rig.plain->m_x = 2;
    rig.plain->m_y = 3;
    rig.b->m_x = 2;
    rig.b->m_y = 3;
    Canvas plain(200, 100), variable(200, 100);
    rig.plain->Draw(&plain.G(), 10.0f, nullptr, nullptr);
    rig.b->Draw(&variable.G(), 10.0f, nullptr, nullptr);
    EXPECT_EQ(plain.At(120, 45), 0xFF808080u);
    EXPECT_EQ(variable.At(120, 45), 0xFFFFFFFFu);
}

TEST(CDataValueBaseTest, WithoutAnEditAreaTheBlockDrawsNothingOfItsOwn)
{
    DataSchematic schematic;
    // As in the hit test above, the record has no edit area. The canvas must stay white over its
    // full 200 x 100 pixels.
    ComponentTypeRecord* record = schematic.Record(11, {{kKindFloat}}, {{kKindFloat}});
    auto& value = schematic.Emplace<CInstFloat>(record, 2, 3);
    Canvas canvas(200, 100);
    value.DrawAlternate(&canvas.G(), 20, 20, 10);
    EXPECT_TRUE(canvas.Uniform(0, 0, 200, 100, 0xFFFFFFFF));
}
