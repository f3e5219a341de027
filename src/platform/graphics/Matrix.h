#pragma once
// A 3x2 affine matrix in the row-vector convention: a point (x, y) becomes
// (x * m11 + y * m21 + dx, x * m12 + y * m22 + dy). Rotations are in degrees, clockwise on the screen (y down).
#include "platform/graphics/GraphicsTypes.h"

#include <array>
#include <span>

namespace korvane::graphics {

class Matrix : public StatusHolder {
public:
    Matrix() = default;
    Matrix(float m11, float m12, float m21, float m22, float dx, float dy);

    // m11, m12, m21, m22, dx, dy.
    std::array<float, 6> GetElements() const { return {m_m11, m_m12, m_m21, m_m22, m_dx, m_dy}; }
    float OffsetX() const { return m_dx; }
    float OffsetY() const { return m_dy; }

    void Reset() { *this = Matrix(); }
    void Multiply(const Matrix& other, MatrixOrder order = MatrixOrderPrepend);
    void Translate(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
    void Scale(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
    void Rotate(float degrees, MatrixOrder order = MatrixOrderPrepend);
    // Replaces the matrix by its inverse; a singular matrix stays as it is and the status is InvalidParameter.
    Status Invert();

    bool IsIdentity() const;
    bool IsInvertible() const;
    double Determinant() const;

    PointF TransformPoint(PointF p) const;
    void TransformPoints(std::span<PointF> points) const;
    // Applies only the linear part (no translation).
    void TransformVectors(std::span<PointF> vectors) const;

    friend bool operator==(const Matrix& a, const Matrix& b) { return a.GetElements() == b.GetElements(); }

private:
    float m_m11 = 1, m_m12 = 0, m_m21 = 0, m_m22 = 1, m_dx = 0, m_dy = 0;
};

} // namespace korvane::graphics
