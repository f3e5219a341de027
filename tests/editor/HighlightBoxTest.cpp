// The highlight box: the capture it holds while shown and the areas it invalidates.
#include "editor/HighlightBox.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class HighlightBoxTest : public ::testing::Test, protected test::EditorFixture {
protected:
    // The fatal assertion sits in a void helper because gtest does not allow one directly in a
    // constructor.
    HighlightBoxTest() { Settle(); }
    // Paints what is pending, so that the update region starts empty.
    void Settle()
    {
        Owner().UpdateWindow();
        ASSERT_TRUE(Owner().GetUpdateRect().IsEmpty());
    }
    CWnd* Capture() { return System().GetCapture(); }

    // Base classes are built before members and destroyed after them, so the owner window outlives
    // the box that points to it.
    HighlightBox m_box{&Owner()};
};

TEST_F(HighlightBoxTest, ShowingCapturesTheMouseAndInvalidatesTheRoundedBox)
{
    m_box.Update(true, {10.4f, 10.5f, 20.2f, 5.0f}, true);
    EXPECT_TRUE(m_box.IsShown());
    EXPECT_EQ(Capture(), &Owner());
    // The edges are rounded, not the size: right is 10.4 + 20.2 = 30.6, so 31, where a rounded
    // width would give 10 + 20 = 30. Halves go up, 10.5 to 11.
    EXPECT_EQ(Owner().GetUpdateRect(), (RECT{10, 11, 31, 16}));
}

TEST_F(HighlightBoxTest, TheSameBoxAgainChangesNothing)
{
    const graphics::RectF box{4, 4, 8, 8};
    m_box.Update(true, box, true);
    // Empties the update region, so whatever appears in it later comes from the second call.
    Settle();
    m_box.Update(true, box, true);
    EXPECT_TRUE(Owner().GetUpdateRect().IsEmpty());
    EXPECT_EQ(Capture(), &Owner());
    EXPECT_EQ(m_box.GetBox(), box);
}

TEST_F(HighlightBoxTest, AnotherBoxInvalidatesBothAndKeepsTheCapture)
{
    m_box.Update(true, {4, 4, 8, 8}, true);
    Settle();
    m_box.Update(true, {40, 30, 10, 10}, true);
    // The update rectangle bounds the old box (4, 4)-(12, 12) and the new one (40, 30)-(50, 40).
    EXPECT_EQ(Owner().GetUpdateRect(), (RECT{4, 4, 50, 40}));
    EXPECT_EQ(Capture(), &Owner());
    EXPECT_EQ(m_box.GetBox(), (graphics::RectF{40, 30, 10, 10}));
}

TEST_F(HighlightBoxTest, HidingReleasesTheCaptureAndClearsTheBox)
{
    // With false as the last argument the box is shown without invalidating, so the area checked
    // after hiding comes from hiding alone.
    m_box.Update(true, {4, 4, 8, 8}, false);
    EXPECT_TRUE(Owner().GetUpdateRect().IsEmpty());
    // The box passed here is empty; the invalidated area is that of the box remembered from
    // showing.
    m_box.Update(false, {}, true);
    EXPECT_FALSE(m_box.IsShown());
    EXPECT_EQ(Capture(), nullptr);
    EXPECT_EQ(Owner().GetUpdateRect(), (RECT{4, 4, 12, 12}));
    EXPECT_EQ(m_box.GetBox(), graphics::RectF{});

    // Hiding a hidden box leaves another window's capture alone.
    CWnd other;
    other.Create(nullptr, {0, 0, 10, 10}, WS_POPUP);
    other.SetCapture();
    m_box.Update(false, {}, true);
    EXPECT_EQ(Capture(), &other);
    other.DestroyWindow();
}

} // namespace
} // namespace korvane
