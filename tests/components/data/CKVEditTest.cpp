// The value components' in-place edit window in a schematic window: it opens over the edit field with the value
// text selected, every keystroke applies and pushes the value, and each way of ending sends one notification.
#include "components/data/CKVEdit.h"
#include "components/data/ValueComponents.h"
#include "editor/CSchematicWnd.h"
#include "platform/window/HeadlessSession.h"
#include "platform/window/WindowSystem.h"
#include "support/DataSchematic.h"
#include "support/EditNotifyRecorder.h"

#include <gtest/gtest.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane::test {
namespace {

// Joins a headless window system, a schematic window and a data schematic, so that key presses
// travel through real window messages to the edit window.
class CKVEditTest : public testing::Test {
protected:
    CKVEditTest()
    {
        m_window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        m_schematic.Synth().m_pEditorWnd = &m_window;
        // The zoom and the origin feed into where the edit window opens, so the rectangle expected
        // below changes with them.
        m_schematic.Root().SetZoom(8.0f);
        m_schematic.Root().SetViewOrigin(16.0f, 8.0f);
    }
    // Runs before the members are destroyed, so the synth lets go of the window while both still
    // exist.
    ~CKVEditTest() override { m_schematic.Synth().m_pEditorWnd = nullptr; }

    HeadlessWindowSystem& System() { return m_session.System(); }
    // Pumps the messages before returning, so the effects of a key can be checked on the next
    // line.
    void Key(std::uint32_t keysym, const std::string& typed = {})
    {
        System().KeyDown(keysym, typed);
        System().KeyUp(keysym);
        System().PumpMessages();
    }
    void Type(const std::string& text)
    {
        // Latin-1 keysyms equal their character codes, so the character serves as its own keysym.
        // The unsigned cast keeps codes above 127 from turning negative.
        for (char c : text)
            Key(static_cast<unsigned char>(c), std::string(1, c));
    }

    // Members are destroyed in reverse order, so the session outlives the recorder, the window and
    // the schematic.
    HeadlessSession m_session;
    EditNotifyRecorder m_recorder;
    CSchematicWnd m_window;
    DataSchematic m_schematic;
};

TEST_F(CKVEditTest, OpensOverTheFieldAndEachKeystrokePushes)
{
    auto& value = m_schematic.Make<CInstInt>(29);
    value.m_x = 10;
    value.m_y = 10;
    value.SetEditText("7");
    TestComponent& sink = m_schematic.Sink(value);
    value.BeginValueEdit();
    CKVEdit* edit = value.GetEditWindow();
    ASSERT_TRUE(edit && edit->IsCreated());
    EXPECT_EQ(edit->GetParent(), &m_window);
    EXPECT_EQ(edit->GetDlgCtrlID(), 1);
    const RECT rect = edit->GetWindowRectInParent();
    // These are corners, not sizes: the window is 143 - 73 = 70 wide and 87 - 73 = 14 high.
    EXPECT_EQ((std::array<int, 4>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::array<int, 4>{73, 73, 143, 87}));
    EXPECT_EQ(System().GetFocus(), edit);
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    // Opening the edit and selecting its text must not count as a change.
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 0);

    // The "4" replaces the selected "7" and the "2" is appended, so the value goes 4, then 42,
    // with one push for each key.
    Type("42");
    EXPECT_EQ(value.GetValue(), 42);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 2);
    Key(XK_Return, "\r");
    EXPECT_FALSE(edit->IsCreated());
    EXPECT_FALSE(value.IsEditOpen());
    ASSERT_EQ(m_recorder.m_notifications.size(), 1u);
    const CValueEditNotify& record = m_recorder.m_notifications[0].record;
    // The edit object is still there after its window is gone, so its pointer can identify the
    // sender.
    EXPECT_EQ(record.hdr.hwndFrom, edit);
    EXPECT_EQ(record.oldText, "7");
    EXPECT_EQ(record.newText, "42");
    EXPECT_EQ(record.next, 0);
    EXPECT_EQ(record.click, 0);
    // The keys go back to the schematic window.
    EXPECT_EQ(System().GetFocus(), &m_window);
}

TEST_F(CKVEditTest, EscapeAppliesTheStartingTextAgainAndTabSetsTheNextByte)
{
    auto& value = m_schematic.Make<CInstFloat>(11);
    value.SetEditText("1.5");
    value.BeginValueEdit();
    Type("9");
    EXPECT_FLOAT_EQ(value.GetValue(), 9.0f);
    // The typed "9" had already been applied, so Escape has to apply the old text and not merely
    // close the window.
    Key(XK_Escape, "\x1b");
    EXPECT_FLOAT_EQ(value.GetValue(), 1.5f);

    value.BeginValueEdit();
    ASSERT_TRUE(value.GetEditWindow()->IsCreated());
    Key(XK_Tab, "\t");
    // One notification comes from Escape and one from Tab. Only the second is checked for next
    // being 1, where Return left it at 0.
    ASSERT_EQ(m_recorder.m_notifications.size(), 2u);
    EXPECT_EQ(m_recorder.m_notifications[0].record.newText, "1.5");
    EXPECT_EQ(m_recorder.m_notifications[1].record.next, 1);
}

} // namespace
} // namespace korvane::test
