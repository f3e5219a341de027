/*
 * Builds and compares 5x5 colour matrices, applies them to single colours and describes the
 * attributes that carry them.
 */
#include "platform/graphics/ColorMatrix.h"

#include "platform/graphics/Describe.h"

#include <algorithm>
#include <cmath>

namespace korvane::graphics {

ColorMatrix ColorMatrix::Identity()
{
    ColorMatrix matrix;
    for (int i = 0; i < 5; ++i)
        matrix.m[i][i] = 1;
    return matrix;
}

ColorMatrix ColorMatrix::FromArray(const float values[25])
{
    ColorMatrix matrix;
    // Division gives the row and remainder the column: index 7 goes to row 1, column 2.
    for (int i = 0; i < 25; ++i)
        matrix.m[i / 5][i % 5] = values[i];
    return matrix;
}

bool ColorMatrix::IsIdentity() const
{
    // Compares exactly, so a matrix with rounding errors does not count as identity.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (m[r][c] != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

// Row 4 meets the constant 1 and so acts as an offset; column 4 is not read. With the identity
// plus 0.25 at m[4][0], 0xFF800000 has red 0.502 + 0.25, which rounds to 192 and gives 0xFFC00000.
ARGB TransformColour(const ColorMatrix& matrix, ARGB colour)
{
    const float in[5] = {RedOf(colour) / 255.0f, GreenOf(colour) / 255.0f, BlueOf(colour) / 255.0f,
                         AlphaOf(colour) / 255.0f, 1.0f};
    int out[4];
    for (int j = 0; j < 4; ++j) {
        float sum = 0;
        for (int i = 0; i < 5; ++i)
            sum += in[i] * matrix.m[i][j];
        if (!(sum > 0)) // NaN too
            sum = 0;
        out[j] = static_cast<int>(std::lround(std::min(sum, 1.0f) * 255.0f));
    }
    return MakeARGB(out[3], out[0], out[1], out[2]);
}

std::string ImageAttributes::Describe() const
{
    if (!m_matrix)
        return "ImageAttributes()";
    std::string out = "ImageAttributes(matrix";
    for (const auto& row : m_matrix->m)
        for (float value : row)
            out += " " + DescribeNumber(value);
    return out + ")";
}

} // namespace korvane::graphics
