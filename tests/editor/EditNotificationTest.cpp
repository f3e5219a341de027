// The schematic window's handling of the end of in-place value (100) and code text (101) edits: a changed text is
// recorded as an undoable edit and so applied to the component, an unchanged one is not; the answer is 1 for a value edit and 0 for a code edit; other
// notifications get the default handling.
#include "components/data/CInstString.h"
#include "editor/CSchematicWnd.h"
#include "model/values/CValueEditNotify.h"
#include "platform/window/HeadlessSession.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

class EditNotificationTest : public testing::Test {
protected:
    EditNotificationTest() { m_window.Create(nullptr, {0, 0, 200, 100}, WS_VISIBLE); }

    LRESULT Notify(std::uintptr_t id, const std::string& oldText, const std::string& newText)
    {
        CValueEditNotify record;
        record.hdr.idFrom = id;
        record.hdr.code = EDIT_NOTIFY_CODE;
        record.component = &m_value;
        record.oldText = oldText;
        record.newText = newText;
        return m_window.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&record));
    }

    HeadlessSession m_session;
    CSchematicWnd m_window;
    DataSchematic m_schematic;
    CInstString& m_value = m_schematic.Make<CInstString>(88);
};

TEST_F(EditNotificationTest, AChangedTextIsAppliedAndTheAnswerNamesTheKind)
{
    struct Case {
        std::uintptr_t id;
        const char* oldText;
        const char* newText;
        const char* expected;
        LRESULT answer;
    };
    for (const Case& c : {Case{100, "a", "b", "b", 1}, Case{100, "a", "a", "kept", 1}, Case{101, "x", "y", "y", 0},
                          Case{101, "same", "same", "kept", 0}}) {
        m_value.SetEditText("kept");
        EXPECT_EQ(Notify(c.id, c.oldText, c.newText), c.answer) << c.id << c.newText;
        EXPECT_EQ(m_value.GetValueText(), c.expected) << c.id << c.newText;
    }
}

TEST_F(EditNotificationTest, AChangedTextIsRecordedForUndo)
{
    m_value.SetEditText("a");
    Notify(100, "a", "b");
    Notify(100, "b", "b");
    Notify(101, "b", "c");
    EXPECT_EQ(m_window.GetUndoHistory().GetExecuted().size(), 2u);
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(m_value.GetValueText(), "b");
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(m_value.GetValueText(), "a");
    ASSERT_TRUE(m_window.RedoEditAction());
    EXPECT_EQ(m_value.GetValueText(), "b");
}

TEST_F(EditNotificationTest, OtherNotificationsAreLeftToTheDefault)
{
    m_value.SetEditText("kept");
    NMHDR header;
    header.hwndFrom = &m_window;
    header.idFrom = 1;
    header.code = 1;
    EXPECT_EQ(m_window.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header)), 0);
    EXPECT_EQ(m_value.GetValueText(), "kept");
}

} // namespace
} // namespace korvane::test
