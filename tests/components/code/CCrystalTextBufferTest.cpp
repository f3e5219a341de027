/*
 * Checks the text buffer by itself, with null passed wherever a call takes a source as its first
 * argument. Tests fill a buffer, change it and read it back line by line or as one joined text,
 * then often undo and redo to see that the history matches. Line and character indexes count from
 * zero, and inserting reports the end of the new text through two output arguments. Undo and Redo
 * return a cursor position instead, with the character in x and the line in y.
 */
#include "components/code/CCrystalTextBuffer.h"

#include "platform/Array.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The lines come without their breaks, so a test sees where the buffer split the text and not
// which break it found there.
std::vector<std::string> Lines(const CCrystalTextBuffer& buffer)
{
    std::vector<std::string> lines;
    for (int i = 0; i < buffer.GetLineCount(); ++i)
        lines.push_back(buffer.GetLineChars(i));
    return lines;
}

CCrystalTextBuffer& Fresh(CCrystalTextBuffer& buffer)
{
    buffer.InitNew();
    return buffer;
}

// Types the text one character at a time at the end, as the edit view does: a blank starts a new step.
void Type(CCrystalTextBuffer& buffer, const std::string& text)
{
    for (char c : text) {
        const int line = buffer.GetLineCount() - 1;
        int endLine = 0, endChar = 0;
        // True joins the character to the step before it, false opens a new one. "ab cd" thus
        // becomes two steps, "ab" and " cd", the blank belonging to the second.
        buffer.BeginUndoGroup(c != ' ');
        buffer.InsertText(nullptr, line, buffer.GetLineLength(line), std::string(1, c), endLine, endChar,
                          CE_ACTION_TYPING);
        // The group is closed after each character; runs hold together only through the flag given
        // to BeginUndoGroup.
        buffer.FlushUndoGroup(nullptr);
    }
}

TEST(CCrystalTextBufferTest, BreaksAreCarriageReturnsWithOrWithoutLineFeed)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"abc", {"abc"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb", {"a\nb"}},
        {"one\r\ntwo\rthree\nfour", {"one", "two", "three\nfour"}},
        {"a\r\n", {"a", ""}},
        {"\r\n\r\n", {"", "", ""}},
    };
    for (const Case& c : cases) {
        CCrystalTextBuffer buffer;
        Fresh(buffer);
        int endLine = 0, endChar = 0;
        ASSERT_TRUE(buffer.InternalInsertText(nullptr, 0, 0, c.text, endLine, endChar));
        EXPECT_EQ(Lines(buffer), c.lines) << c.text;
        EXPECT_EQ(endLine, static_cast<int>(c.lines.size()) - 1);
        EXPECT_EQ(endChar, static_cast<int>(c.lines.back().size()));
    }
}

TEST(CCrystalTextBufferTest, InsertKeepsTheRestOfTheLineAfterTheLastSegment)
{
    CCrystalTextBuffer buffer;
    buffer.SetText(nullptr, "abcd");
    int endLine = 0, endChar = 0;
    buffer.InsertText(nullptr, 0, 2, "X\r\nYZ", endLine, endChar, CE_ACTION_PASTE);
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"abX", "YZcd"}));
    EXPECT_EQ(endLine, 1);
    EXPECT_EQ(endChar, 2);
}

TEST(CCrystalTextBufferTest, DeleteWithinAndAcrossLines)
{
    struct Case {
        // The end is exclusive: 1 to 3 on one line removes characters 1 and 2.
        int startLine, startChar, endLine, endChar;
        std::vector<std::string> lines;
        std::string removed;
    };
    // A range from the end of one line to the start of the next removes just the break, and
    // removing the whole text still leaves one empty line.
    const Case cases[] = {
        {0, 1, 0, 3, {"ad", "efg", "hi"}, "bc"},
        {0, 2, 1, 1, {"abfg", "hi"}, "cd\r\ne"},
        {0, 4, 1, 0, {"abcdefg", "hi"}, "\r\n"},
        {0, 0, 2, 2, {""}, "abcd\r\nefg\r\nhi"},
    };
    for (const Case& c : cases) {
        CCrystalTextBuffer buffer;
        buffer.SetText(nullptr, "abcd\r\nefg\r\nhi");
        ASSERT_TRUE(buffer.DeleteText(nullptr, c.startLine, c.startChar, c.endLine, c.endChar, CE_ACTION_DELETE));
        EXPECT_EQ(Lines(buffer), c.lines);
        // SetText leaves no record of its own, so the deletion is the single one. The check stops
        // the test here because the next line indexes the first record.
        ASSERT_EQ(buffer.GetUndoRecords().size(), 1u);
        EXPECT_EQ(buffer.GetUndoRecords()[0].text, c.removed);
        buffer.Undo();
        EXPECT_EQ(buffer.GetWholeText(), "abcd\r\nefg\r\nhi");
    }
}

TEST(CCrystalTextBufferTest, WholeTextJoinsLinesWithCrlf)
{
    CCrystalTextBuffer buffer;
    Fresh(buffer);
    EXPECT_EQ(buffer.GetWholeText(), "");
    buffer.AppendLine("");
    EXPECT_EQ(buffer.GetWholeText(), "\r\n");
    // A lone carriage return is a break and comes back as CRLF, while a lone line feed stays
    // inside its line unchanged.
    buffer.SetText(nullptr, "a\rb\nc");
    EXPECT_EQ(buffer.GetWholeText(), "a\r\nb\nc");
    EXPECT_EQ(buffer.GetText(0, 0, 1, 1, "|"), "a|b");
}

TEST(CCrystalTextBufferTest, TypedRunsUndoAsOneStepAndABlankStartsTheNext)
{
    CCrystalTextBuffer buffer;
    Fresh(buffer);
    Type(buffer, "ab cd");
    EXPECT_EQ(buffer.GetWholeText(), "ab cd");
    // Undo returns the place where the removed text began: " cd" started at character 2. Redo
    // below returns the end of what it put back, 2 and then 5.
    EXPECT_EQ(buffer.Undo(), (CPoint{2, 0}));
    EXPECT_EQ(buffer.GetWholeText(), "ab");
    EXPECT_EQ(buffer.Undo(), (CPoint{0, 0}));
    EXPECT_EQ(buffer.GetWholeText(), "");
    EXPECT_FALSE(buffer.CanUndo());
    // Undoing with an empty history raises, so callers ask CanUndo first.
    EXPECT_THROW(buffer.Undo(), CInvalidArgException);

    EXPECT_EQ(buffer.Redo(), (CPoint{2, 0}));
    EXPECT_EQ(buffer.GetWholeText(), "ab");
    EXPECT_EQ(buffer.Redo(), (CPoint{5, 0}));
    EXPECT_EQ(buffer.GetWholeText(), "ab cd");
    EXPECT_FALSE(buffer.CanRedo());
}

TEST(CCrystalTextBufferTest, ANewChangeAfterUndoLosesTheRedoHistory)
{
    CCrystalTextBuffer buffer;
    Fresh(buffer);
    Type(buffer, "ab cd");
    buffer.Undo();
    ASSERT_TRUE(buffer.CanRedo());
    // After the undo, "ab" is the latest step again and "x" is not a blank, so it joins that step.
    // That is why the single undo below empties the buffer instead of leaving "ab".
    Type(buffer, "x");
    EXPECT_FALSE(buffer.CanRedo());
    EXPECT_EQ(buffer.GetWholeText(), "abx");
    buffer.Undo();
    EXPECT_EQ(buffer.GetWholeText(), "");
}

TEST(CCrystalTextBufferTest, TheUndoLimitDropsTheOldestGroup)
{
    CCrystalTextBuffer buffer;
    Fresh(buffer);
    // One step of two records, then single-record steps up to the limit.
    int endLine = 0, endChar = 0;
    buffer.BeginUndoGroup();
    buffer.InsertText(nullptr, 0, 0, "A", endLine, endChar, CE_ACTION_PASTE);
    buffer.InsertText(nullptr, 0, 1, "B", endLine, endChar, CE_ACTION_PASTE);
    buffer.FlushUndoGroup(nullptr);
    // Counting starts at 2 because "A" and "B" already take two records; the loop fills the
    // history exactly to the limit.
    for (int i = 2; i < CCrystalTextBuffer::kUndoLimit; ++i)
        buffer.InsertText(nullptr, 0, 0, "x", endLine, endChar, CE_ACTION_TYPING);
    ASSERT_EQ(buffer.GetUndoRecords().size(), static_cast<std::size_t>(CCrystalTextBuffer::kUndoLimit));
    // One record too many removes a whole group, never half of one: the limit plus one, less the
    // two records of the first group, leaves the limit minus one.
    buffer.InsertText(nullptr, 0, 0, "y", endLine, endChar, CE_ACTION_TYPING);
    // The two-record group went; the newest record came.
    EXPECT_EQ(buffer.GetUndoRecords().size(), static_cast<std::size_t>(CCrystalTextBuffer::kUndoLimit - 1));
    EXPECT_EQ(buffer.GetUndoRecords().front().text, "x");
    EXPECT_EQ(buffer.GetUndoRecords().back().text, "y");
    // Undoing all that is left stops at "AB", since the step that inserted it can no longer be
    // undone.
    while (buffer.CanUndo())
        buffer.Undo();
    EXPECT_EQ(buffer.GetWholeText(), "AB");
}

TEST(CCrystalTextBufferTest, ModifiedFollowsTheSavedPosition)
{
    CCrystalTextBuffer buffer;
    Fresh(buffer);
    EXPECT_FALSE(buffer.IsModified());
    Type(buffer, "ab");
    EXPECT_TRUE(buffer.IsModified());
    buffer.MarkSaved();
    // The leading blank matters: it opens a new step, so the undo stops exactly at the saved
    // position. Without it the "c" would join "ab" and the undo would go past that position.
    Type(buffer, " c");
    EXPECT_TRUE(buffer.IsModified());
    buffer.Undo();
    EXPECT_FALSE(buffer.IsModified());
    buffer.Redo();
    EXPECT_TRUE(buffer.IsModified());
}

TEST(CCrystalTextBufferTest, ReadOnlyRefusesChangesAndRecordsNothing)
{
    CCrystalTextBuffer buffer;
    buffer.SetText(nullptr, "abc");
    buffer.SetReadOnly(true);
    int endLine = 0, endChar = 0;
    // A refused change is reported by the return value, not by an exception.
    EXPECT_FALSE(buffer.InsertText(nullptr, 0, 0, "x", endLine, endChar, CE_ACTION_TYPING));
    EXPECT_FALSE(buffer.DeleteText(nullptr, 0, 0, 0, 1, CE_ACTION_DELETE));
    EXPECT_EQ(buffer.GetWholeText(), "abc");
    EXPECT_TRUE(buffer.GetUndoRecords().empty());
}

TEST(CCrystalTextBufferTest, LineIndexOutsideTheLinesRaises)
{
    CCrystalTextBuffer buffer;
    buffer.SetText(nullptr, "a\r\nb");
    // Two lines make 0 and 1 the valid indexes, so 2 is the first one refused.
    EXPECT_THROW(buffer.GetLineLength(2), CInvalidArgException);
    EXPECT_THROW(buffer.GetLineChars(-1), CInvalidArgException);
    EXPECT_THROW(buffer.GetLineFlags(5), CInvalidArgException);
}

TEST(CCrystalTextBufferTest, NumberedBookmarksSitOnOneLineAndPlainOnesWrap)
{
    CCrystalTextBuffer buffer;
    buffer.SetText(nullptr, "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(buffer.SetLineFlag(1, LF_BOOKMARK(3), true), 1);
    EXPECT_EQ(buffer.SetLineFlag(2, LF_BOOKMARK(3), true), 2);
    EXPECT_EQ(buffer.GetLineWithFlag(LF_BOOKMARK(3)), 2);
    EXPECT_EQ(buffer.GetLineFlags(1), 0u);
    // With -1 as the line, the buffer looks up the carrier itself and returns it, or -1 if no line
    // has the flag.
    EXPECT_EQ(buffer.SetLineFlag(-1, LF_BOOKMARK(3), false), 2);
    EXPECT_EQ(buffer.GetLineWithFlag(LF_BOOKMARK(3)), -1);
    EXPECT_EQ(buffer.SetLineFlag(-1, LF_BOOKMARK(4), false), -1);
    // A flag of more than one bit does nothing.
    EXPECT_EQ(buffer.SetLineFlag(0, 0x3, true), -1);
    EXPECT_EQ(buffer.GetLineFlags(0), 0u);

    EXPECT_EQ(buffer.FindNextBookmarkLine(0), -1);
    buffer.SetLineFlag(1, LF_BOOKMARKS, true, false);
    buffer.SetLineFlag(3, LF_BOOKMARKS, true, false);
    EXPECT_EQ(buffer.FindNextBookmarkLine(1), 3);
    EXPECT_EQ(buffer.FindNextBookmarkLine(3), 1);
    EXPECT_EQ(buffer.FindPrevBookmarkLine(1), 3);
    EXPECT_EQ(buffer.FindPrevBookmarkLine(2), 1);
}

} // namespace
} // namespace korvane
