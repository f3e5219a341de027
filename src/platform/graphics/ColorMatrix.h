#pragma once
// A 5x5 colour matrix and the image attributes that carry one into Graphics::DrawImage. A colour, as the row
// vector (red, green, blue, alpha, 1) with components from 0 to 1, is multiplied by the matrix: component j of the
// result is the sum over i of v[i] * m[i][j]; results are clamped to 0..1.
#include "platform/graphics/GraphicsTypes.h"

#include <array>
#include <optional>
#include <string>

namespace korvane::graphics {

struct ColorMatrix {
    float m[5][5] = {};

    static ColorMatrix Identity();
    // The 25 values row by row (element (r, c) at index r * 5 + c).
    static ColorMatrix FromArray(const float values[25]);
    bool IsIdentity() const;
};

// Applies the matrix to one straight ARGB colour.
ARGB TransformColour(const ColorMatrix& matrix, ARGB colour);

class ImageAttributes : public StatusHolder {
public:
    void SetColorMatrix(const ColorMatrix& matrix) { m_matrix = matrix; }
    void ClearColorMatrix() { m_matrix.reset(); }
    const ColorMatrix* GetColorMatrix() const { return m_matrix ? &*m_matrix : nullptr; }
    std::string Describe() const;

private:
    std::optional<ColorMatrix> m_matrix;
};

} // namespace korvane::graphics
