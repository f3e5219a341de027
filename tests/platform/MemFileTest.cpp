/*
 * Exercises the in-memory file and the checked array. Reads and writes of the file share one
 * position, so a test seeks back before it reads what it wrote.
 */
#include "platform/Array.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(MemFileTest, GrowsInWholeStepsAndReadsBackWhatWasWritten)
{
    // The argument is the growth step: 150 bytes need two steps of 100, hence a capacity of 200,
    // and nothing is allocated before the first write.
    CMemFile file(100);
    EXPECT_EQ(file.GetCapacity(), 0u);
    const std::string text(150, 'k');
    file.Write(text.data(), text.size());
    EXPECT_EQ(file.GetLength(), 150u);
    EXPECT_EQ(file.GetCapacity(), 200u);

    file.SeekToBegin();
    std::string back(200, '\0');
    // A read past the end is cut short, 150 of the 200 asked for, and the next one returns 0.
    EXPECT_EQ(file.Read(back.data(), back.size()), 150u);
    EXPECT_EQ(back.substr(0, 150), text);
    EXPECT_EQ(file.Read(back.data(), 1), 0u);
}

TEST(MemFileTest, WritingBeyondTheEndFillsTheGapWithZeros)
{
    CMemFile file;
    file.Seek(4);
    const std::uint8_t b = 7;
    file.Write(&b, 1);
    EXPECT_EQ(file.Bytes(), (std::vector<std::uint8_t>{0, 0, 0, 0, 7}));
}

TEST(MemFileTest, DetachHandsOverTheBytesAndEmptiesTheFile)
{
    CMemFile file("abc", 3);
    const auto bytes = file.Detach();
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
}

TEST(ArrayTest, BadIndicesRaiseInvalidArgument)
{
    CArray<int> a{1, 2, 3};
    EXPECT_EQ(a[2], 3);
    EXPECT_THROW(a[3], CInvalidArgException);
    EXPECT_THROW(a.GetAt(-1), CInvalidArgException);
    // Two items from index 2 would reach past the three there are. Inserting at 4 would leave a
    // gap, whereas inserting at 3, the size, appends.
    EXPECT_THROW(a.RemoveAt(2, 2), CInvalidArgException);
    EXPECT_THROW(a.InsertAt(4, 0), CInvalidArgException);
    a.InsertAt(3, 4);
    a.RemoveAt(0);
    EXPECT_EQ(a.Items(), (std::vector<int>{2, 3, 4}));
}
