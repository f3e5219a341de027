// The code component's edit window on the headless window system: open by a click on the block, edit with keys
// and typed characters through the code editor's accelerator table, end with a click outside or a loss of focus.
#include "components/code/CInstCode.h"

#include "drawing/MouseMessage.h"
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/values/CValueEditNotify.h"
#include "platform/window/HeadlessSession.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace korvane {
namespace {

// A schematic window that keeps a copy of every code edit notification.
class NotifiedWindow : public CSchematicWnd {
public:
    std::vector<CValueEditNotify> m_records;

protected:
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT*) override
    {
        // Copies the record while the message is being handled, so the tests can read it after the
        // sender has returned.
        if (wParam == CODE_EDIT_NOTIFY_ID)
            m_records.push_back(*reinterpret_cast<const CValueEditNotify*>(lParam));
        return true;
    }
};

class CodeEditWindow : public ::testing::Test {
protected:
    CodeEditWindow()
    {
        // An EXPECT, because GoogleTest's ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(m_window.Create(nullptr, {0, 0, 800, 600}, WS_VISIBLE, 0, "schematic"));
        m_schematic.Synth().m_pEditorWnd = &m_window;
        m_code = &dynamic_cast<CInstCode&>(m_schematic.Create(154, 10, 10));
        m_code->Initialise();
        m_code->SetSourceText("streamin a; streamout b;");
        m_schematic.Synth().m_pCurrentModule = &m_schematic.Root();
    }
    // The window is declared after the schematic and is destroyed before it, so the synth must let
    // go of its address first.
    ~CodeEditWindow() override { m_schematic.Synth().m_pEditorWnd = nullptr; }

    // The click on the block that opens the edit window.
    void Open()
    {
        // A point in schematic units at scale 8, inside the edit area of the block. The window is
        // opened by handing the message directly to the component, not through the window system.
        MouseMessage message;
        message.m_type = MouseMessage::kLeftDown;
        message.m_scale = 8.0f;
        message.m_x = 3.0f;
        message.m_y = 2.0f;
        m_code->OnMouse(message);
        Settle();
    }
    void Settle() { m_session.System().PumpMessages(); }
    void Key(std::uint32_t keysym, const std::string& text = {})
    {
        // The text goes with the key press only. The messages are pumped once the key is up, so a
        // call returns with the whole stroke handled.
        m_session.System().KeyDown(keysym, text);
        m_session.System().KeyUp(keysym);
        Settle();
    }
    void Type(const std::string& text)
    {
        // Works for printable ASCII, where the X11 keysym equals the character code; keys such as
        // End need their own keysym through Key.
        for (char c : text)
            Key(static_cast<std::uint32_t>(c), std::string(1, c));
    }
    void ClickAt(POINT screen)
    {
        m_session.System().MoveMouse(screen);
        m_session.System().Press(1);
        m_session.System().Release(1);
        Settle();
    }

    // Declared first and so destroyed last: the schematic and the window are gone before the
    // session they run on.
    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    NotifiedWindow m_window;
    CInstCode* m_code = nullptr;
};

TEST_F(CodeEditWindow, ClickTypeClickOutsideReportsOnce)
{
    Open();
    CCodeEditWnd& edit = m_code->EditWindow();
    ASSERT_TRUE(edit.IsCreated());
    const RECT rect = edit.GetWindowRectInParent();
    EXPECT_EQ(rect, m_code->GetEditRect(8.0f));
    EXPECT_EQ(m_session.System().GetFocus(), &edit.View());

    // Ctrl+End to the end of the text, then a new declaration.
    m_session.System().KeyDown(XK_Control_L);
    Key(XK_End);
    m_session.System().KeyUp(XK_Control_L);
    Type(" monoin c;");
    // The component follows each keystroke, so source and connectors are up to date while the
    // window is still open.
    EXPECT_EQ(m_code->GetSourceText(), "streamin a; streamout b; monoin c;");
    EXPECT_EQ(m_code->GetInputCount(), 2);

    // The point is inside the 800 by 600 schematic window but outside the edit window.
    ClickAt({700, 500});
    EXPECT_FALSE(edit.IsCreated());
    // Ten characters were typed, and the whole edit is reported as one change from the text at
    // opening to the text at closing.
    ASSERT_EQ(m_window.m_records.size(), 1u);
    const CValueEditNotify& record = m_window.m_records[0];
    EXPECT_EQ(record.hdr.idFrom, CODE_EDIT_NOTIFY_ID);
    EXPECT_EQ(record.hdr.code, EDIT_NOTIFY_CODE);
    EXPECT_EQ(record.component, m_code);
    EXPECT_EQ(record.oldText, "streamin a; streamout b;");
    EXPECT_EQ(record.newText, "streamin a; streamout b; monoin c;");
    EXPECT_EQ(record.click, 1);

    // The editor's undo and redo of the step.
    test::TestComponent& source = m_schematic.Add({}, {kKindMono});
    // Links the new input c, so that taking its declaration back has something to preserve.
    m_schematic.Link(source, 0, *m_code, 1);
    m_code->SetValueTexts(CStringArray{record.oldText});
    EXPECT_EQ(m_code->GetSourceText(), record.oldText);
    // The old text declares one input, but the linked one stays as a template and is there for the
    // redo to name again.
    ASSERT_EQ(m_code->GetInputCount(), 2);
    EXPECT_EQ(m_code->m_inputs[1]->GetType(), kKindTemplate);
    EXPECT_EQ(m_code->m_inputs[1]->GetLinkCount(), 1);
    m_code->SetValueTexts(CStringArray{record.newText});
    EXPECT_EQ(m_code->m_inputs[1]->m_name, "c");
    EXPECT_EQ(m_code->m_inputs[1]->GetLinkCount(), 1);
    // Setting the texts for undo and redo sends no notification, which would otherwise record a
    // step of its own.
    EXPECT_EQ(m_window.m_records.size(), 1u);
}

// The typed letter joins the step of the line break: one undo takes both back.
TEST_F(CodeEditWindow, TheViewsScrollBarTakesPressesWhileTheWindowHoldsTheCapture)
{
    // 61 lines, more than the window shows, so that the scroll bar appears.
    std::string text = "streamin a;";
    for (int i = 0; i < 60; ++i)
        text += "\r\nb = a;";
    m_code->SetSourceText(text);
    Open();
    CCodeEditWnd& edit = m_code->EditWindow();
    ASSERT_TRUE(edit.IsCreated());
    CScrollBar& bar = edit.View().GetVertScrollBar();
    ASSERT_TRUE(bar.GetStyle() & WS_VISIBLE);
    // The bar's down arrow: one line down, and the edit goes on.
    const RECT place = bar.GetWindowRectInParent();
    // The bar's rectangle is relative to its parent, while the click takes screen coordinates. The
    // point lies 4 pixels above the bar's lower end, on the arrow. A press on this child window
    // must not count as a click outside.
    ClickAt(edit.ClientToScreen({place.left + 8, place.bottom - 4}));
    EXPECT_TRUE(edit.IsCreated());
    EXPECT_EQ(edit.View().GetTopLine(), 1);
    EXPECT_EQ(bar.GetScrollPos(), 1);
    EXPECT_TRUE(m_window.m_records.empty());
}

TEST_F(CodeEditWindow, KeysEditAndUndoGoesBackAStep)
{
    Open();
    // The text is still a single line, so End alone reaches the end of it.
    Key(XK_End);
    Key(XK_Return, "\r");
    Type("x");
    // Return puts in a carriage return and a line feed.
    EXPECT_EQ(m_code->GetSourceText(), "streamin a; streamout b;\r\nx");
    m_session.System().KeyDown(XK_Control_L);
    Key(XK_z);
    m_session.System().KeyUp(XK_Control_L);
    EXPECT_EQ(m_code->GetSourceText(), "streamin a; streamout b;");
}

TEST_F(CodeEditWindow, LosingTheFocusEndsTheEditWithoutTheClickFlag)
{
    Open();
    Type("x");
    CWnd other;
    // Placed to the right of the 800 pixel wide schematic window. The focus is moved by a call,
    // with no mouse press involved, and the record below therefore carries click 0.
    ASSERT_TRUE(other.Create(nullptr, {900, 0, 1000, 100}, WS_VISIBLE));
    other.SetFocus();
    Settle();
    EXPECT_FALSE(m_code->EditWindow().IsCreated());
    ASSERT_EQ(m_window.m_records.size(), 1u);
    EXPECT_EQ(m_window.m_records[0].click, 0);
}

TEST_F(CodeEditWindow, DrawingWhileTheWindowIsOpenLeavesTheTextToIt)
{
    Open();
    graphics::Bitmap picture(400, 300);
    graphics::Graphics graphics(picture);
    graphics::GraphicsRecorder recorder;
    graphics.SetRecorder(&recorder);
    m_code->EditWindow().PaintText(graphics, {0, 0, 100, 100}, 8.0f);
    // The recorder logs the drawing calls; none at all means that PaintText leaves before it draws
    // even a background.
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(CodeEditWindow, DeletingTheComponentClosesTheWindowUnreported)
{
    Open();
    Type("x");
    CCodeEditWnd* edit = &m_code->EditWindow();
    ASSERT_TRUE(edit->IsCreated());
    // The edit window belongs to the component, so neither m_code nor edit is used after this
    // call. The typed letter goes with them and no notification is sent.
    m_schematic.Container().RemoveComponent(m_code);
    Settle();
    EXPECT_TRUE(m_window.m_records.empty());
}

} // namespace
} // namespace korvane
