// The colour matrix text, Colour Matrix and Colour Matrix Set, against matrices worked out by hand.
#include "components/gui/ColourMatrixComponents.h"
#include "registry/ConnectionKind.h"
#include "support/DrawingRig.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks the matrix parser alone, then the components of types 373 and 374 linked together, by
// comparing arrays of 25 cells for exact equality. Cells lie row by row, so row r and column c are
// at r * 5 + c. In the component tests a string source feeds input 1 of a 373, a trigger at that
// input parses the text, output 1 then answers whether the parse succeeded, and Pull reads the
// resulting cells from output 0. A 374 takes its matrix from such an output and changes one cell.
const char kIdentity[] = "1,0,0,0,0, 0,1,0,0,0, 0,0,1,0,0, 0,0,0,1,0, 0,0,0,0,1";

ColourMatrixCells Identity()
{
    ColourMatrixCells cells{};
    // Stepping by 6 walks the diagonal of the 5 x 5 cells: 0, 6, 12, 18, 24.
    for (int i = 0; i < 5; ++i)
        cells[i * 6] = 1;
    return cells;
}

ColourMatrixCells Filled(float value)
{
    ColourMatrixCells cells;
    cells.fill(value);
    return cells;
}

// Puts a comma after the last number too, so Numbers(25, "1") already ends in the one trailing
// comma a whole matrix may have.
std::string Numbers(int count, const char* number)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(number) + ",";
    return text;
}

TEST(ColourMatrixTextTest, TextsParseIntoTheCellsTheyReach)
{
    // One trailing comma with blanks passes. A second comma, a 26th number or a word makes the
    // result false, while filled still counts the cells reached before it: 24 numbers and an x
    // give 24.
    struct Case {
        std::string text;
        bool whole;
        int filled;
    } cases[] = {
        {kIdentity, true, 25},
        {std::string(kIdentity) + ",", true, 25},
        {std::string(kIdentity) + " ,  \t", true, 25},
        {Numbers(25, " 2.5e1 "), true, 25},
        {Numbers(26, "1"), false, 25},
        {Numbers(5, "-1.5"), false, 5},
        {"", false, 0},
        {Numbers(24, "1") + "x,", false, 24},
        {Numbers(25, "1") + ",", false, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ColourMatrixCells cells = Filled(7);
        int filled = -1;
        EXPECT_EQ(ParseColourMatrixText(c.text, cells, &filled), c.whole);
        EXPECT_EQ(filled, c.filled);
    }
    ColourMatrixCells cells = Filled(7);
    ASSERT_TRUE(ParseColourMatrixText(kIdentity, cells));
    EXPECT_EQ(cells, Identity());
    // -0.25, like the 0.5 used further down, has an exact binary form, so the cells can be
    // compared with == and need no tolerance.
    ASSERT_TRUE(ParseColourMatrixText(Numbers(25, " -2.5E-1 "), cells));
    EXPECT_EQ(cells, Filled(-0.25f));
}

class ColourMatrixTest : public ::testing::Test {
protected:
    // A Colour Matrix whose Parse input carries the text of the returned source.
    CInstColourMatrix& Matrix(test::TestComponent** text)
    {
        auto& matrix = static_cast<CInstColourMatrix&>(m_rig.Create(373));
        *text = &m_rig.Feed(matrix, 1, kKindString);
        return matrix;
    }
    ColourMatrixCells Pull(CInstCustom& component)
    {
        // The pointer must not be null here. A 374 without a matrix on input 0 returns null, so
        // that case is tested by a direct call instead.
        const float* cells = component.R2L_GetColourMatrix(m_rig.Wave(), 0);
        ColourMatrixCells out{};
        std::copy(cells, cells + 25, out.begin());
        return out;
    }

    test::DrawingRig m_rig;
};

TEST_F(ColourMatrixTest, EachComponentKeepsItsOwnMatrixWhenAParseFails)
{
    test::TestComponent* firstText;
    test::TestComponent* secondText;
    CInstColourMatrix& first = Matrix(&firstText);
    CInstColourMatrix& second = Matrix(&secondText);
    EXPECT_EQ(Pull(first), Identity());

    firstText->m_strings[0] = Numbers(25, "3");
    first.L2R_TriggerId(m_rig.Wave(), 1);
    EXPECT_TRUE(first.R2L_GetBoolean(m_rig.Wave(), 1));
    EXPECT_FALSE(first.R2L_GetBoolean(m_rig.Wave(), 0));
    EXPECT_EQ(Pull(first), Filled(3));

    // Five numbers: the first row changes; the other rows keep this component's identity, not the other's 3s.
    secondText->m_strings[0] = Numbers(5, "0.5");
    second.L2R_TriggerId(m_rig.Wave(), 1);
    EXPECT_FALSE(second.R2L_GetBoolean(m_rig.Wave(), 1));
    ColourMatrixCells expected = Identity();
    std::fill(expected.begin(), expected.begin() + 5, 0.5f);
    EXPECT_EQ(Pull(second), expected);

    // Twenty-six numbers fail, and the first 25 become the matrix.
    firstText->m_strings[0] = Numbers(26, "4");
    first.L2R_TriggerId(m_rig.Wave(), 1);
    EXPECT_FALSE(first.R2L_GetBoolean(m_rig.Wave(), 1));
    EXPECT_EQ(Pull(first), Filled(4));
}

TEST_F(ColourMatrixTest, OnlyTheParseInputParsesAndOnlyTheSuccessOutputFires)
{
    auto& matrix = static_cast<CInstColourMatrix&>(m_rig.Create(373));
    // The valid text sits on input 0 first, so a parse that read the wrong input would give 2s
    // instead of the identity.
    test::TestComponent& matrixInput = m_rig.Feed(matrix, 0, kKindString);
    matrixInput.m_strings[0] = Numbers(25, "2");
    test::TestComponent& matrixListener = m_rig.Builder().Add({kKindColourMatrix}, {});
    test::TestComponent& successListener = m_rig.Builder().Add({kKindBoolean}, {});
    m_rig.Builder().Link(matrix, 0, matrixListener, 0);
    m_rig.Builder().Link(matrix, 1, successListener, 0);

    matrix.L2R_TriggerId(m_rig.Wave(), 0);
    EXPECT_EQ(successListener.Count("L2R_TriggerId"), 0);
    const int wave = m_rig.Wave();
    matrix.L2R_TriggerId(wave, 1); // nothing on the Parse input: an empty text fails
    EXPECT_EQ(Pull(matrix), Identity());
    EXPECT_FALSE(matrix.R2L_GetBoolean(m_rig.Wave(), 1));
    // The success output fires after a failed parse too, so a listener has to read the boolean to
    // learn the result. The trigger carries a new wave, not the incoming one.
    ASSERT_EQ(successListener.Count("L2R_TriggerId"), 1);
    EXPECT_NE(successListener.m_received.back().wave, wave);
    EXPECT_EQ(matrixListener.Count("L2R_TriggerId"), 0);

    m_rig.Builder().Link(matrixInput, 0, matrix, 1);
    // Initialise parses as well and fires the success output once more, taking the count from 1 to
    // 2.
    matrix.Initialise();
    EXPECT_TRUE(matrix.R2L_GetBoolean(m_rig.Wave(), 1));
    EXPECT_EQ(Pull(matrix), Filled(2));
    EXPECT_EQ(successListener.Count("L2R_TriggerId"), 2);
    EXPECT_EQ(matrixListener.Count("L2R_TriggerId"), 0);
}

TEST_F(ColourMatrixTest, HandsOutACopyRefreshedAtEveryPull)
{
    test::TestComponent* text;
    CInstColourMatrix& matrix = Matrix(&text);
    float* handed = matrix.R2L_GetColourMatrix(m_rig.Wave(), 0);
    handed[3] = 9;
    EXPECT_EQ(Pull(matrix), Identity());
}

TEST_F(ColourMatrixTest, SetWritesOneElementOfAFreshCopy)
{
    test::TestComponent* text;
    CInstColourMatrix& matrix = Matrix(&text);
    CInstCustom& set = m_rig.Create(374);
    EXPECT_EQ(set.R2L_GetColourMatrix(m_rig.Wave(), 0), nullptr);
    m_rig.Builder().Link(matrix, 0, set, 0);
    test::TestComponent& row = m_rig.Feed(set, 1, kKindInt);
    test::TestComponent& column = m_rig.Feed(set, 2, kKindInt);
    m_rig.Feed(set, 3, kKindFloat).m_floats[0] = 0.5f;
    row.m_ints[0] = 1;
    column.m_ints[0] = 2;
    ColourMatrixCells expected = Identity();
    expected[7] = 0.5f;
    EXPECT_EQ(Pull(set), expected);

    // A chain changes one element each, on a fresh copy per pull.
    CInstCustom& next = m_rig.Create(374);
    m_rig.Builder().Link(set, 0, next, 0);
    m_rig.Feed(next, 1, kKindInt).m_ints[0] = 4;
    m_rig.Feed(next, 2, kKindInt).m_ints[0] = 0;
    m_rig.Feed(next, 3, kKindFloat).m_floats[0] = -1;
    expected[20] = -1;
    // The second 374 adds its change at cell 4 * 5 + 0 = 20 to the first one's at 1 * 5 + 2 = 7.
    EXPECT_EQ(Pull(next), expected);
    EXPECT_EQ(Pull(matrix), Identity());

    // A row or column outside 0 to 4 addresses nothing.
    for (auto [r, c] : {std::pair{5, 0}, std::pair{0, 5}, std::pair{-1, 2}, std::pair{1, -1}}) {
        // Row and column have to be checked separately: row 0, column 5 would come out as cell 5
        // and row 1, column -1 as cell 4, both inside the array but in the wrong row.
        row.m_ints[0] = r;
        column.m_ints[0] = c;
        EXPECT_EQ(Pull(set), Identity()) << r << "," << c;
    }
}

} // namespace
} // namespace korvane
