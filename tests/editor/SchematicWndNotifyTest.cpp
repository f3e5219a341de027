// The ends of in-place edits in a schematic window in editor mode, typed as a user types them: a real Float's value
// edit recorded and undone, Tab moving on to the next value, the click that ended an edit acting where it landed;
// a code text edit recompiling the running graph; and name editing with the label editor (Return, Escape, Tab in
// reading order, a click on another caption, a generic module input's caption and label).
#include "components/code/CInstCode.h"
#include "components/data/ValueComponents.h"
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicStream.h"
#include "platform/EditorSettings.h"
#include "support/ArchiveBytes.h"
#include "support/EditorFixture.h"
#include "support/PluginEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane::test {
namespace {

// The editor-box test depends on this value: its pixel offsets of 2 and 3 come from 10 / 8 and 10
// / 3, so another zoom needs other numbers there.
constexpr float kZoom = 10.0f;

// Each test drives a real editor window through simulated keys and clicks, then checks the model,
// the undo history and the saved bytes.
class NotifyTest : public ::testing::Test, protected EditorFixture {
protected:
    // The zoom is set on the root before the window is created over it. The focus request is
    // pumped through, so a test starts with no such messages waiting.
    NotifyTest()
    {
        GetEditorSettings().m_animateModules = false;
        Schematic().Root().SetZoom(kZoom);
        m_window.CreateEditor(Schematic().Synth(), Owner(), {0, 0, 400, 300});
        m_window.SetFocus();
        System().PumpMessages();
    }
    // The settings are shared by the whole process, so the copy taken at construction is put back
    // for the tests that follow.
    ~NotifyTest() override
    {
        m_window.DestroyWindow();
        GetEditorSettings() = m_saved;
    }
    CSchematicModifier& Controller() { return m_window.GetModifier(); }
    // Serialises the whole schematic in memory. Comparing two results shows that an undo restored
    // everything the stream writes, not just the field a test looks at.
    Bytes Saved()
    {
        return StoredBytes([&](CArchive& ar) { SaveSchematicStream(Schematic().Synth(), Schematic().Root(), ar); });
    }
    std::size_t Recorded() { return m_window.GetUndoHistory().GetExecuted().size(); }
    // The queue is pumped after the release, so whatever the key posted has been handled when the
    // caller makes its next check. Keys that produce no text, such as Tab, leave `typed` empty.
    void Key(std::uint32_t keysym, const std::string& typed = {})
    {
        System().KeyDown(keysym, typed);
        System().KeyUp(keysym);
        System().PumpMessages();
    }
    // Replaces the focused edit's text by typing.
    void Type(const std::string& text)
    {
        // Selecting everything makes the first character replace the old text. If the focus is not
        // on an edit, the keys are sent all the same.
        if (auto* edit = dynamic_cast<CEdit*>(System().GetFocus()))
            edit->SetSel(0, -1);
        // X keysyms for Latin-1 characters equal their character codes, so 'A' can be sent as
        // 0x41. The unsigned cast keeps a char above 127 from turning into a huge keysym.
        for (char c : text)
            Key(static_cast<unsigned char>(c), std::string(1, c));
    }
    // Shift stays down while Key pumps the queue, so a handler that runs late still finds it held.
    void Shifted(std::uint32_t keysym)
    {
        System().KeyDown(XK_Shift_L);
        Key(keysym);
        System().KeyUp(XK_Shift_L);
        System().PumpMessages();
    }
    // The press is pumped before the release is sent, so the window handles it while the button is
    // still down.
    void ClickAt(POINT client)
    {
        System().MoveMouse(m_window.ClientToScreen(client));
        System().Press(1);
        System().PumpMessages();
        System().Release(1);
        System().PumpMessages();
    }
    // Casting to a reference throws if type 11 creates something else, which stops the test at
    // once.
    CInstFloat& AddFloat(int x, int y) { return dynamic_cast<CInstFloat&>(Schematic().Create(11, x, y)); }
    // The name editor over the component's caption.
    void EditName(CInstCustom& component)
    {
        // Setting the target directly stands in for hovering over the caption; BeginCaptionEdit
        // then works on this component.
        m_window.m_captionTarget = ComponentHandle(&component);
        m_window.BeginCaptionEdit();
        System().PumpMessages();
    }
    // Gives "-" when no editor is open, which tells a closed editor from one with empty text.
    std::string EditedText() { return m_window.m_labelEdit.IsCreated() ? m_window.m_labelEdit.GetWindowText() : "-"; }

    // Member initialisers run before the constructor's body, so this copy still has the animation
    // setting as it was.
    EditorSettings m_saved = GetEditorSettings();
    CSchematicWnd m_window;
};

// ---- Value edits ----

TEST_F(NotifyTest, AFloatsValueEditIsRecordedAndTabMovesOnToTheNextValue)
{
    CInstFloat& first = AddFloat(5, 5);
    CInstFloat& second = AddFloat(20, 5);
    first.SetEditText("0.5");
    // Taken after the starting value is set, so the undo at the end has to lead back to 0.5.
    const Bytes before = Saved();
    ComponentHandle(&first).BeginValueEdit();
    System().PumpMessages();
    ASSERT_TRUE(first.IsEditOpen());
    Type("2.25");
    Key(XK_Tab);
    EXPECT_EQ(first.GetValueText(), "2.25");
    EXPECT_EQ(Recorded(), 1u);
    // The next value component (reading order) is selected and edits its value.
    EXPECT_TRUE(second.IsEditOpen());
    EXPECT_TRUE(Controller().IsSelected(ComponentHandle(&second)));

    // An unchanged value is not recorded but Shift+Tab still moves on, back to the first.
    Shifted(XK_Tab);
    EXPECT_EQ(Recorded(), 1u);
    EXPECT_TRUE(first.IsEditOpen());
    // Closes the edit that Shift+Tab reopened, so the undo runs with no edit in progress.
    Key(XK_Escape);

    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(first.GetValueText(), "0.5");
    EXPECT_EQ(Saved(), before);
}

TEST_F(NotifyTest, TheClickThatEndsAValueEditActsWhereItLanded)
{
    CInstFloat& value = AddFloat(5, 5);
    value.SetEditText("1");
    ComponentHandle(&value).BeginValueEdit();
    System().PumpMessages();
    Type("3");
    const POINT elsewhere{300, 250};
    // A known other value, so finding `elsewhere` here afterwards proves that this click was
    // handled.
    m_window.m_downPoint = {0, 0};
    ClickAt(elsewhere);
    EXPECT_FALSE(value.IsEditOpen());
    EXPECT_EQ(value.GetValueText(), "3");
    EXPECT_EQ(Recorded(), 1u);
    // The window's own press handler took the click at its place; the button counts as up.
    EXPECT_EQ(m_window.m_downPoint, elsewhere);
    EXPECT_EQ(m_window.m_buttonDown, 0);
}

// ---- Code text edits ----

TEST(CodeEditNotifyTest, AChangedCodeTextIsRecordedAndTheRunningGraphRecompiles)
{
    HeadlessSession session;
    PluginEngine engine;
    CSchematicWnd window;
    window.Create(nullptr, {0, 0, 200, 100}, WS_VISIBLE);
    // Window and synth are linked by hand in both directions, since this test does not go through
    // CreateEditor.
    window.GetModifier().SetSynth(&engine.Synth());
    engine.Synth().m_pEditorWnd = &window;
    CInstVstInput& input = engine.AddInput();
    auto& code = dynamic_cast<CInstCode&>(engine.Schematic().Create(154, 10, 10));
    code.Initialise();
    code.SetSourceText("streamin in; streamout out; out = in;");
    CInstMonoOut& output = engine.AddOutput();
    engine.Link(input, 0, code, 0);
    engine.Link(code, 1, output, 0);
    engine.Compile();
    // Returns the second of two samples on the first channel, from freshly built ramps each time.
    // The text `out = in` passes the sample through as 1.25, so `in*4` must give 5.
    const auto run = [&] {
        HostBuffers inputs = Ramps(1, 2);
        return engine.Run(inputs, 2)[0][1];
    };
    EXPECT_FLOAT_EQ(run(), 1.25f);

    const EditorSettings saved = GetEditorSettings();
    GetEditorSettings().m_compileAsYouType = false;
    const std::string old = code.GetSourceText();
    // The end of the edit is reported directly, with the old and the new text. No Compile call
    // follows, so a result of 5 shows that the edit itself brought the new text into the running
    // graph.
    code.OnEditDone(old, "streamin in; streamout out; out = in*4;", 0, 0);
    EXPECT_EQ(window.GetUndoHistory().GetExecuted().size(), 1u);
    EXPECT_FLOAT_EQ(run(), 5.0f);
    // The same text again records nothing.
    code.OnEditDone(code.GetSourceText(), code.GetSourceText(), 0, 0);
    EXPECT_EQ(window.GetUndoHistory().GetExecuted().size(), 1u);
    ASSERT_TRUE(window.UndoEditAction());
    EXPECT_EQ(code.GetSourceText(), old);
    // The undo must recompile too, again without a Compile call.
    EXPECT_FLOAT_EQ(run(), 1.25f);
    GetEditorSettings() = saved;
    // The synth's pointer is cleared before the window it refers to is destroyed.
    engine.Synth().m_pEditorWnd = nullptr;
    window.DestroyWindow();
}

// ---- Names ----

TEST_F(NotifyTest, ReturnAndTheFocusLossAfterItRecordOneRename)
{
    TestComponent& osc = AddComponent({kKindFloat}, {kKindFloat}, 5, 5);
    osc.m_caption = "Osc";
    const Bytes before = Saved();
    EditName(osc);
    ASSERT_EQ(EditedText(), "Osc");
    EXPECT_EQ(System().GetFocus(), &m_window.m_labelEdit);
    Type("Gain");
    Key(XK_Return);
    // Return has already finished the edit. Moving the focus away afterwards must not record the
    // same rename a second time.
    Owner().SetFocus();
    System().PumpMessages();
    EXPECT_EQ(osc.GetCaption(), "Gain");
    EXPECT_EQ(Recorded(), 1u);
    EXPECT_TRUE(m_window.m_captionTarget.IsNull());
    EXPECT_FALSE(m_window.m_labelEdit.IsCreated());
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Saved(), before);
}

TEST_F(NotifyTest, EscapeOrAnUnchangedNameRecordsNothing)
{
    TestComponent& osc = AddComponent({kKindFloat}, {}, 5, 5);
    osc.m_caption = "Osc";
    // Two ways to leave the name alone: the first edit is typed into but dropped with Escape, the
    // second is confirmed with its text untouched.
    EditName(osc);
    Type("Other");
    Key(XK_Escape);
    EditName(osc);
    Key(XK_Return);
    EXPECT_EQ(osc.GetCaption(), "Osc");
    EXPECT_EQ(Recorded(), 0u);
}

TEST_F(NotifyTest, TabMovesTheNameEditingInReadingOrderAndEndsBackAtTheSameComponent)
{
    TestComponent& a = AddComponent({}, {kKindFloat}, 5, 5);
    TestComponent& b = AddComponent({kKindFloat}, {}, 20, 5);
    a.m_caption = "A";
    b.m_caption = "B";
    EditName(a);
    Type("A1");
    Key(XK_Tab);
    EXPECT_EQ(a.GetCaption(), "A1");
    EXPECT_EQ(m_window.m_captionTarget.GetComponent(), &b);
    EXPECT_EQ(EditedText(), "B");
    // B's text was not changed, so leaving it adds no record; the count below stays at the one
    // rename of A.
    Shifted(XK_Tab);
    EXPECT_EQ(m_window.m_captionTarget.GetComponent(), &a);
    EXPECT_EQ(EditedText(), "A1");
    Key(XK_Escape);
    EXPECT_EQ(Recorded(), 1u);

    // Alone in its module, a component's Tab ends the editing.
    const std::unique_ptr<CInstCustom> removed = Schematic().Container().RemoveComponent(&b);
    EditName(a);
    Key(XK_Tab);
    EXPECT_FALSE(m_window.m_labelEdit.IsCreated());
    EXPECT_TRUE(m_window.m_captionTarget.IsNull());
}

TEST_F(NotifyTest, AClickOnAnotherCaptionEndsTheEditAndStartsEditingThatOne)
{
    TestComponent& a = AddComponent({}, {kKindFloat}, 5, 5);
    TestComponent& b = AddComponent({kKindFloat}, {}, 20, 15);
    a.m_caption = "A";
    b.m_caption = "B";
    EditName(a);
    Type("A2");
    // Despite its name, ToScreenRect gives coordinates in the window's client area here; ClickAt
    // converts them to real screen positions itself.
    const graphics::RectF box = Controller().ToScreenRect(ComponentHandle(&b).GetCaptionBox(&m_window, kZoom));
    ClickAt({static_cast<int>(box.X + box.Width / 2), static_cast<int>(box.Y + box.Height / 2)});
    EXPECT_EQ(a.GetCaption(), "A2");
    EXPECT_EQ(Recorded(), 1u);
    EXPECT_EQ(m_window.m_buttonDown, 0);
}

TEST_F(NotifyTest, AGenericModuleInputsCaptionAndLabelAreEditedTogether)
{
    auto& input = dynamic_cast<CInstAllIn&>(Schematic().Create(138, 5, 5));
    input.SetCaption("Gain");
    input.m_label = "Level";
    const Bytes before = Saved();
    EditName(input);
    // The doubled backslash means the editor shows a backslash and an "n", not a line break. This
    // pair separates caption from label in the single line of text, so "Gain2\nDepth" is split
    // into "Gain2" and "Depth".
    EXPECT_EQ(EditedText(), "Gain\\nLevel");
    Key(XK_Return);
    EXPECT_EQ(Recorded(), 0u) << "closed unchanged";

    EditName(input);
    Type("Gain2\\nDepth");
    Key(XK_Return);
    EXPECT_EQ(input.GetCaption(), "Gain2");
    EXPECT_EQ(input.m_label, "Depth");
    // Shows that the edit reaches the saved bytes, which gives the equality after the undo its
    // meaning.
    EXPECT_NE(Saved(), before);
    // Caption and label come back with a single undo.
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(input.GetCaption(), "Gain");
    EXPECT_EQ(input.m_label, "Level");
    EXPECT_EQ(Saved(), before);
}

TEST_F(NotifyTest, TheNameEditorLiesOverTheCaptionBoxAndOpensOnce)
{
    TestComponent& osc = AddComponent({}, {kKindFloat}, 5, 5);
    osc.m_caption = "Osc";
    // RenameSelected takes its component from the selection, so one has to be selected first.
    Controller().SetSelected(ComponentHandle(&osc), true);
    m_window.RenameSelected();
    ASSERT_TRUE(m_window.m_labelEdit.IsCreated());
    EXPECT_EQ(m_window.m_captionHover, 1);
    const RECT first = m_window.m_labelEdit.GetWindowRect();
    const graphics::RectF box = Controller().ToScreenRect(ComponentHandle(&osc).GetCaptionBox(&m_window, kZoom));
    // Moved right by 1 + zoom / 8 (truncated); the top raised by zoom / 3 from 3/14 of the box down.
    const POINT client = m_window.ScreenToClient({first.left, first.top});
    // At zoom 10 the shift is 1 + 1.25, truncated to 2. Adding 0.5 before the cast rounds the
    // box's edge to the nearest pixel.
    EXPECT_EQ(client.x, static_cast<int>(box.X + 0.5f) + 2);
    // 10 / 3 is truncated to 3. For a box 14 pixels high, the top would lie 3 pixels down and then
    // 3 up, level with the box.
    EXPECT_EQ(client.y, static_cast<int>(box.Y + box.Height * 3 / 14 + 0.5f) - 3);
    // Starting again while the editor is open must leave its place and the focus as they are.
    m_window.BeginCaptionEdit();
    EXPECT_EQ(m_window.m_labelEdit.GetWindowRect(), first);
    EXPECT_EQ(System().GetFocus(), &m_window.m_labelEdit);
    Key(XK_Escape);
}

} // namespace
} // namespace korvane::test
