/*
 * Drives an edit view without a window through commands, typed characters and mouse messages, then
 * checks the text, cursor and selection that come out. Most behaviour sits in a table: a row sets
 * up text and cursor, RunSteps feeds its steps to the view, and the parameterised test compares
 * the end state with the row. Behaviour that needs checks between steps, pixel positions or a
 * changed buffer has tests of its own below the table. Positions are CPoint values with the
 * character index in x and the line in y, both counted from zero.
 */
#include "components/code/CCrystalEditView.h"

#include <gtest/gtest.h>

#include <variant>

namespace korvane {
namespace {

// An edit view on its own buffer, painting into a window-less rectangle of 40 lines.
class EditView : public CCrystalEditView {
public:
    // The buffer gets its text before the view is attached, so the view starts on finished lines.
    // The rectangle comes last and is measured in the view's own line height, which keeps the 40
    // rows independent of the font.
    explicit EditView(const std::string& text)
    {
        m_buffer.SetText(nullptr, text);
        AttachToBuffer(&m_buffer);
        SetPaintRect({0, 0, 2000, 40 * GetLineHeight()});
    }
    // m_buffer is a member of this class and is destroyed before the base class destructor runs,
    // so the view has to let go of it here, while it still exists.
    ~EditView() override { DetachFromBuffer(); }
    std::string Text() const { return m_buffer.GetWholeText(); }
    CCrystalTextBuffer m_buffer;
};

// A step: a command id, or a typed character.
struct Char {
    // A bare char converts silently to int, the type of a command id; the wrapper makes a row
    // state which of the two it means.
    char c;
};
using Step = std::variant<int, Char>;

void RunSteps(EditView& view, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        // Going through unsigned char keeps a character above 127 from turning negative where char
        // is signed.
        if (std::holds_alternative<int>(step))
            view.ExecuteCommand(std::get<int>(step));
        else
            view.OnChar(static_cast<unsigned char>(std::get<Char>(step).c));
    }
}

struct Case {
    const char* name;
    std::string text;
    // x counts characters, not screen columns: a tab typed at {1, 0} in "ab" leaves the cursor at
    // {2, 0}, however wide it is drawn.
    CPoint cursor;
    std::vector<Step> steps;
    std::string expected;
    CPoint expectedCursor;
    // In rows that end without a selection, both ends equal expectedCursor.
    CPoint selStart;
    CPoint selEnd;
};

class CommandSequence : public ::testing::TestWithParam<Case> {};

TEST_P(CommandSequence, GivesTextCursorAndSelection)
{
    const Case& c = GetParam();
    EditView view(c.text);
    view.SetCursorPos(c.cursor);
    // With the anchor on the cursor the case starts with nothing selected. The extending commands
    // stretch from here: {1, 0} and two steps right select {1, 0} to {3, 0}.
    view.SetAnchor(c.cursor);
    RunSteps(view, c.steps);
    EXPECT_EQ(view.Text(), c.expected);
    EXPECT_EQ(view.GetCursorPos(), c.expectedCursor);
    CPoint start, end;
    view.GetSelection(start, end);
    EXPECT_EQ(start, c.selStart);
    EXPECT_EQ(end, c.selEnd);
}

const Case kCases[] = {
    {"CharRightWrapsToNextLine", "ab\r\ncd", {2, 0}, {ID_EDIT_CHAR_RIGHT}, "ab\r\ncd", {0, 1}, {0, 1}, {0, 1}},
    {"CharLeftWrapsToPreviousLineEnd", "ab\r\ncd", {0, 1}, {ID_EDIT_CHAR_LEFT}, "ab\r\ncd", {2, 0}, {2, 0}, {2, 0}},
    {"ExtendedMovesKeepTheAnchor", "abcd", {1, 0}, {ID_EDIT_EXT_CHAR_RIGHT, ID_EDIT_EXT_CHAR_RIGHT}, "abcd", {3, 0},
     {1, 0}, {3, 0}},
    {"CharLeftCollapsesASelectionToItsStart", "abcd", {1, 0},
     {ID_EDIT_EXT_CHAR_RIGHT, ID_EDIT_EXT_CHAR_RIGHT, ID_EDIT_CHAR_LEFT}, "abcd", {1, 0}, {1, 0}, {1, 0}},
    {"WordRightSkipsBlanksThenAWord", "foo  bar_1+x", {3, 0}, {ID_EDIT_WORD_RIGHT}, "foo  bar_1+x", {10, 0}, {10, 0},
     {10, 0}},
    {"WordLeftStopsAtARunOfOtherCharacters", "a += b", {4, 0}, {ID_EDIT_WORD_LEFT}, "a += b", {2, 0}, {2, 0}, {2, 0}},
    {"LineDownKeepsTheIdealColumn", "abcdef\r\nab\r\nabcdef", {5, 0}, {ID_EDIT_LINE_DOWN, ID_EDIT_LINE_DOWN},
     "abcdef\r\nab\r\nabcdef", {5, 2}, {5, 2}, {5, 2}},
    {"HomeGoesToFirstNonBlank", "    x = 1", {8, 0}, {ID_EDIT_HOME}, "    x = 1", {4, 0}, {4, 0}, {4, 0}},
    {"HomeAtFirstNonBlankGoesToColumnZero", "    x = 1", {8, 0}, {ID_EDIT_HOME, ID_EDIT_HOME}, "    x = 1", {0, 0},
     {0, 0}, {0, 0}},
    {"HomeOnABlankLineGoesToColumnZero", "   ", {2, 0}, {ID_EDIT_HOME}, "   ", {0, 0}, {0, 0}, {0, 0}},
    {"TextEndAndSelectAll", "ab\r\ncde", {0, 0}, {ID_EDIT_TEXT_END}, "ab\r\ncde", {3, 1}, {3, 1}, {3, 1}},
    {"SelectAllSelectsTheWholeText", "ab\r\ncde", {1, 0}, {ID_EDIT_SELECT_ALL}, "ab\r\ncde", {3, 1}, {0, 0}, {3, 1}},
    {"EnterCopiesTheIndentOfTheLine", "    abc", {7, 0}, {Char{'\r'}}, "    abc\r\n    ", {4, 1}, {4, 1}, {4, 1}},
    {"EnterSplitsTheLine", "abcd", {2, 0}, {Char{'\r'}}, "ab\r\ncd", {0, 1}, {0, 1}, {0, 1}},
    {"TypingReplacesTheSelection", "abcd", {1, 0}, {ID_EDIT_EXT_CHAR_RIGHT, ID_EDIT_EXT_CHAR_RIGHT, Char{'X'}},
     "aXd", {2, 0}, {2, 0}, {2, 0}},
    {"OverwriteReplacesTheCharacterUnderTheCursor", "abcd", {1, 0}, {ID_EDIT_SWITCH_OVRMODE, Char{'X'}, Char{'Y'}},
     "aXYd", {3, 0}, {3, 0}, {3, 0}},
    {"BackspaceAtLineStartJoinsLines", "ab\r\ncd", {0, 1}, {ID_EDIT_DELETE_BACK}, "abcd", {2, 0}, {2, 0}, {2, 0}},
    {"DeleteAtLineEndJoinsLines", "ab\r\ncd", {2, 0}, {ID_EDIT_DELETE}, "abcd", {2, 0}, {2, 0}, {2, 0}},
    {"DeleteRemovesTheSelection", "abcd", {0, 0}, {ID_EDIT_EXT_CHAR_RIGHT, ID_EDIT_EXT_CHAR_RIGHT, ID_EDIT_DELETE},
     "cd", {0, 0}, {0, 0}, {0, 0}},
    {"UndoOfTypingRestoresTextAndCursor", "x", {1, 0}, {Char{'a'}, Char{'b'}, Char{' '}, Char{'c'}, ID_EDIT_UNDO},
     "xab", {3, 0}, {3, 0}, {3, 0}},
    {"RedoAfterUndo", "x", {1, 0}, {Char{'a'}, Char{'b'}, ID_EDIT_UNDO, ID_EDIT_REDO}, "xab", {3, 0}, {3, 0}, {3, 0}},
    {"TabInsertsATab", "ab", {1, 0}, {ID_EDIT_TAB}, "a\tb", {2, 0}, {2, 0}, {2, 0}},
    {"TabIndentsEverySelectedLine", "a\r\nb\r\nc\r\nd", {0, 0},
     {ID_EDIT_EXT_LINE_DOWN, ID_EDIT_EXT_LINE_DOWN, ID_EDIT_EXT_LINE_DOWN, ID_EDIT_TAB}, "\ta\r\n\tb\r\n\tc\r\nd",
     {0, 3}, {0, 0}, {0, 3}},
    {"UntabRemovesOneLevelFromEverySelectedLine", "\ta\r\n    b\r\n  \tc\r\nd", {0, 0},
     {ID_EDIT_EXT_LINE_DOWN, ID_EDIT_EXT_LINE_DOWN, ID_EDIT_EXT_LINE_DOWN, ID_EDIT_UNTAB}, "a\r\nb\r\nc\r\nd",
     {0, 3}, {0, 0}, {0, 3}},
    {"UntabWithoutSelectionMovesToThePreviousTabStop", "abcdefgh", {6, 0}, {ID_EDIT_UNTAB}, "abcdefgh", {4, 0},
     {4, 0}, {4, 0}},
};

// The name of a row becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CCrystalEditViewTest, CommandSequence, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The line break and the copied indent are separate undo steps: the first undo takes back the two
// blanks, the second the break.
TEST(CCrystalEditViewTest, EnterWithIndentUndoesInTwoSteps)
{
    EditView view("  a");
    view.SetCursorPos({3, 0});
    view.SetAnchor({3, 0});
    view.OnChar('\r');
    ASSERT_EQ(view.Text(), "  a\r\n  ");
    view.ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(view.Text(), "  a\r\n");
    view.ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(view.Text(), "  a");
}

TEST(CCrystalEditViewTest, AClickLandsOnTheNearestCharacterBoundary)
{
    EditView view("abcdef\r\nxyz");
    // Click positions are built from the view's own metrics, so the expected boundaries hold for
    // any font.
    const int w = view.GetCharWidth(), h = view.GetLineHeight(), margin = view.GetMarginWidth();
    // Left half of the third character: before it; right half: after it.
    EXPECT_EQ(view.ClientToText({margin + 2 * w + w / 4, h / 2}), (CPoint{2, 0}));
    // 2.75 character widths into the text rounds up to boundary 3, while 2.25 above rounds down to
    // 2.
    EXPECT_EQ(view.ClientToText({margin + 2 * w + 3 * w / 4, h / 2}), (CPoint{3, 0}));
    // Past the line end: the line end; below the text: the last line.
    EXPECT_EQ(view.ClientToText({margin + 40 * w, h + h / 2}), (CPoint{3, 1}));
    EXPECT_EQ(view.ClientToText({margin, 10 * h}), (CPoint{0, 1}));

    view.OnLButtonDown(0, {margin + 3 * w + w / 4, h / 2});
    view.OnMouseMove(MK_LBUTTON, {margin + w / 4, h + h / 2});
    view.OnLButtonUp(0, {margin + w / 4, h + h / 2});
    CPoint start, end;
    view.GetSelection(start, end);
    EXPECT_EQ(start, (CPoint{3, 0}));
    EXPECT_EQ(end, (CPoint{0, 1}));
}

TEST(CCrystalEditViewTest, DoubleClickSelectsTheWord)
{
    EditView view("alpha beta_2 gamma");
    const int w = view.GetCharWidth(), margin = view.GetMarginWidth();
    // Eight widths in lies inside "beta_2", which covers characters 6 to 11; the underscore and
    // the digit belong to the word.
    view.OnLButtonDblClk(0, {margin + 8 * w, 2});
    view.OnLButtonUp(0, {margin + 8 * w, 2});
    EXPECT_EQ(view.GetSelectedText(), "beta_2");
}

TEST(CCrystalEditViewTest, WithoutWindowAndPaintRectangleNothingIsVisible)
{
    CCrystalEditView view;
    EXPECT_EQ(view.GetScreenLines(), 0);
    // One pixel more than three lines still counts as three: a partly visible line is left out.
    view.SetPaintRect({0, 0, 100, 3 * view.GetLineHeight() + 1});
    EXPECT_EQ(view.GetScreenLines(), 3);
}

TEST(CCrystalEditViewTest, StatusTextsAndBookmarkCommands)
{
    EditView view("a\r\nb\r\nc");
    view.ExecuteCommand(ID_EDIT_LINE_DOWN);
    view.ExecuteCommand(ID_EDIT_LINE_END);
    EXPECT_EQ(view.GetStatusPosition(), "Ln 2, Col 2");
    EXPECT_EQ(view.GetStatusCrlf(), "DOS");

    EXPECT_FALSE(view.IsCommandEnabled(ID_EDIT_GOTO_NEXT_BOOKMARK));
    view.ExecuteCommand(ID_EDIT_TOGGLE_BOOKMARK);
    EXPECT_TRUE(view.IsCommandEnabled(ID_EDIT_GOTO_NEXT_BOOKMARK));
    // Leaves the marked line first, since otherwise the jump could not be told from standing
    // still.
    view.ExecuteCommand(ID_EDIT_TEXT_BEGIN);
    view.ExecuteCommand(ID_EDIT_GOTO_NEXT_BOOKMARK);
    EXPECT_EQ(view.GetCursorPos().y, 1);

    // The digit is added to the base id, for setting and for jumping alike. The jump lands at the
    // start of the line, although the cursor was elsewhere.
    view.ExecuteCommand(ID_EDIT_TOGGLE_BOOKMARK0 + 2);
    view.ExecuteCommand(ID_EDIT_TEXT_END);
    view.ExecuteCommand(ID_EDIT_GO_BOOKMARK0 + 2);
    EXPECT_EQ(view.GetCursorPos(), (CPoint{0, 1}));
    view.ExecuteCommand(ID_EDIT_CLEAR_ALL_BOOKMARKS);
    EXPECT_FALSE(view.IsCommandEnabled(ID_EDIT_GOTO_NEXT_BOOKMARK));
}

TEST(CCrystalEditViewTest, ReadOnlyBufferTakesNoEdits)
{
    EditView view("abc");
    // Set only after the constructor has filled the buffer. From here on typing and deleting leave
    // the text alone without raising anything.
    view.m_buffer.SetReadOnly(true);
    view.SetCursorPos({1, 0});
    view.OnChar('x');
    view.ExecuteCommand(ID_EDIT_DELETE);
    EXPECT_EQ(view.Text(), "abc");
}

} // namespace
} // namespace korvane
