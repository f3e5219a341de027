// The undo history on actions that only log what happens to them: the modified measure through executions, undos,
// redos, saves and destroyed actions; whole steps of continuations; destruction of undone actions.
#include "editor/UndoHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

class LoggedAction : public EditAction {
public:
    LoggedAction(std::string name, std::vector<std::string>& log, bool continuation = false)
        : EditAction(nullptr, continuation),
          m_name(std::move(name)),
          m_log(log)
    {
    }
    ~LoggedAction() override { m_log.push_back("~" + m_name); }
    void Do() override { m_log.push_back("Do " + m_name); }
    void Undo() override { m_log.push_back("Undo " + m_name); }
    void Redo() override { m_log.push_back("Redo " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class UndoHistoryTest : public testing::Test {
protected:
    EditAction* Execute(const std::string& name, bool continuation = false)
    {
        auto action = std::make_unique<LoggedAction>(name, m_log, continuation);
        EditAction* executed = action.get();
        m_history.Execute(std::move(action));
        return executed;
    }

    std::vector<std::string> m_log;
    UndoHistory m_history;
};

TEST_F(UndoHistoryTest, ModifiedMeansTheDesignLeftItsCleanState)
{
    EXPECT_FALSE(m_history.IsModified());
    EXPECT_FALSE(m_history.GetMarker());
    EditAction* a = Execute("A");
    EXPECT_EQ(m_history.GetMarker(), a);
    EXPECT_TRUE(a->IsDone());
    Execute("B");
    EXPECT_TRUE(m_history.IsModified());
    m_history.Undo();
    EXPECT_TRUE(m_history.IsModified());
    m_history.Undo();
    EXPECT_FALSE(m_history.IsModified());
    EXPECT_FALSE(a->IsDone());
    m_history.Redo();
    EXPECT_TRUE(m_history.IsModified());
    m_history.Undo();

    // A new action after an undo destroys the undone ones; the design is modified.
    EditAction* c = Execute("C");
    EXPECT_EQ(m_history.GetMarker(), c);
    EXPECT_TRUE(m_history.IsModified());
    EXPECT_TRUE(m_history.GetUndone().empty());
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "~A") + std::count(m_log.begin(), m_log.end(), "~B"), 2);
    m_history.Undo();
    EXPECT_FALSE(m_history.IsModified());

    m_history.Clear();
    EXPECT_FALSE(m_history.GetMarker());
}

TEST_F(UndoHistoryTest, ASaveKeepsItsPosition)
{
    // Saving with undone actions: the saved state is the present, not modified.
    Execute("X");
    Execute("Y");
    m_history.Undo();
    m_history.MarkSaved();
    EXPECT_FALSE(m_history.IsModified());
    m_history.Redo();
    EXPECT_TRUE(m_history.IsModified());
    m_history.Undo();
    EXPECT_FALSE(m_history.IsModified());
    m_history.Undo();
    EXPECT_TRUE(m_history.IsModified());
    m_history.Redo();
    EXPECT_FALSE(m_history.IsModified());
    // Executing from the saved state: undoing the new action comes back to it.
    Execute("Z");
    EXPECT_TRUE(m_history.IsModified());
    m_history.Undo();
    EXPECT_FALSE(m_history.IsModified());
}

TEST_F(UndoHistoryTest, ASavedStateWhoseActionsAreDestroyedStaysModifiedUntilTheNextSave)
{
    // Save, undo X, execute C, undo C: X is lost, so the design differs from the saved one.
    Execute("X");
    m_history.MarkSaved();
    EXPECT_FALSE(m_history.IsModified());
    m_history.Undo();
    EXPECT_TRUE(m_history.IsModified());
    Execute("C");
    m_history.Undo();
    EXPECT_TRUE(m_history.IsModified());
    m_history.Redo();
    EXPECT_TRUE(m_history.IsModified());
    m_history.MarkSaved();
    EXPECT_FALSE(m_history.IsModified());

    // The same when the saved state lies two undone actions ahead.
    Execute("P");
    Execute("Q");
    m_history.MarkSaved();
    m_history.Undo();
    m_history.Undo();
    Execute("R");
    m_history.Undo();
    EXPECT_TRUE(m_history.IsModified());

    // And when the actions that led from it are cleared.
    m_history.MarkSaved();
    Execute("S");
    m_history.ClearExecuted();
    EXPECT_TRUE(m_history.IsModified());
}

TEST_F(UndoHistoryTest, UndoAndRedoWalkWholeSteps)
{
    Execute("A");
    Execute("B");
    Execute("B2", true);
    Execute("B3", true);
    m_log.clear();
    const std::vector<EditAction*> undone = m_history.Undo();
    ASSERT_EQ(undone.size(), 3u);
    EXPECT_EQ(m_log, (std::vector<std::string>{"Undo B3", "Undo B2", "Undo B"}));
    EXPECT_FALSE(undone.back()->IsContinuation());
    m_log.clear();
    m_history.Undo();
    EXPECT_EQ(m_log, std::vector<std::string>{"Undo A"});
    EXPECT_TRUE(m_history.Undo().empty());

    m_log.clear();
    m_history.Redo();
    EXPECT_EQ(m_log, std::vector<std::string>{"Redo A"});
    m_log.clear();
    const std::vector<EditAction*> redone = m_history.Redo();
    EXPECT_EQ(m_log, (std::vector<std::string>{"Redo B", "Redo B2", "Redo B3"}));
    ASSERT_EQ(redone.size(), 3u);
    EXPECT_TRUE(redone.back()->IsDone());
    EXPECT_TRUE(m_history.Redo().empty());
}

TEST_F(UndoHistoryTest, ActionsAreDestroyedSoThatHeldComponentsGoBeforeTheirModules)
{
    // Executed actions go oldest first; undone ones from the first undone on (the newest in time).
    Execute("A");
    Execute("B");
    Execute("C");
    Execute("D");
    m_history.Undo();
    m_history.Undo();
    m_log.clear();
    m_history.Clear();
    EXPECT_EQ(m_log, (std::vector<std::string>{"~A", "~B", "~D", "~C"}));
}

} // namespace
} // namespace korvane::test
