/*
 * Composes and applies affine transforms, reducing each incremental change to one matrix product.
 * Translate, Scale and Rotate build an elementary matrix and pass it to Multiply, whose order
 * argument decides which operand acts first. Inversion works in double and rounds to float at the
 * end.
 */
#include "platform/graphics/Matrix.h"

#include <cmath>
#include <numbers>

namespace korvane::graphics {

Matrix::Matrix(float m11, float m12, float m21, float m22, float dx, float dy)
    : m_m11(m11), m_m12(m12), m_m21(m21), m_m22(m22), m_dx(dx), m_dy(dy)
{
}

namespace {

// a then b: the product a * b in the row-vector convention.
Matrix Product(const Matrix& a, const Matrix& b)
{
    auto [a11, a12, a21, a22, ax, ay] = a.GetElements();
    auto [b11, b12, b21, b22, bx, by] = b.GetElements();
    return Matrix(a11 * b11 + a12 * b21, a11 * b12 + a12 * b22, a21 * b11 + a22 * b21, a21 * b12 + a22 * b22,
                  ax * b11 + ay * b21 + bx, ax * b12 + ay * b22 + by);
}

} // namespace

void Matrix::Multiply(const Matrix& other, MatrixOrder order)
{
    // Append lets the current matrix act first, prepend the new one. After a scale by 2,
    // translating by 10 takes x = 1 to 12 when appended and to 22 when prepended.
    Matrix result = order == MatrixOrderAppend ? Product(*this, other) : Product(other, *this);
    auto [m11, m12, m21, m22, dx, dy] = result.GetElements();
    m_m11 = m11, m_m12 = m12, m_m21 = m21, m_m22 = m22, m_dx = dx, m_dy = dy;
}

void Matrix::Translate(float dx, float dy, MatrixOrder order)
{
    Multiply(Matrix(1, 0, 0, 1, dx, dy), order);
}

void Matrix::Scale(float sx, float sy, MatrixOrder order)
{
    Multiply(Matrix(sx, 0, 0, sy, 0, 0), order);
}

void Matrix::Rotate(float degrees, MatrixOrder order)
{
    double r = degrees * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::cos(r));
    float s = static_cast<float>(std::sin(r));
    Multiply(Matrix(c, s, -s, c, 0, 0), order);
}

double Matrix::Determinant() const
{
    return static_cast<double>(m_m11) * m_m22 - static_cast<double>(m_m12) * m_m21;
}

bool Matrix::IsInvertible() const
{
    // An overflowed or NaN determinant counts as singular too.
    double d = Determinant();
    return std::isfinite(d) && d != 0.0;
}

Status Matrix::Invert()
{
    if (!IsInvertible())
        return SetStatus(Status::InvalidParameter);
    double d = Determinant();
    double i11 = m_m22 / d, i12 = -m_m12 / d, i21 = -m_m21 / d, i22 = m_m11 / d;
    // The offset is undone through the inverted linear part: scale 2 with offset 10 gives scale
    // 0.5 with offset -5, so 12 goes back to 1.
    double idx = -(m_dx * i11 + m_dy * i21);
    double idy = -(m_dx * i12 + m_dy * i22);
    *this = Matrix(static_cast<float>(i11), static_cast<float>(i12), static_cast<float>(i21), static_cast<float>(i22),
                   static_cast<float>(idx), static_cast<float>(idy));
    return Status::Ok;
}

bool Matrix::IsIdentity() const
{
    // The comparison is exact, so rounding left by rotating forth and back can make this false.
    return *this == Matrix();
}

PointF Matrix::TransformPoint(PointF p) const
{
    return {p.X * m_m11 + p.Y * m_m21 + m_dx, p.X * m_m12 + p.Y * m_m22 + m_dy};
}

void Matrix::TransformPoints(std::span<PointF> points) const
{
    for (PointF& p : points)
        p = TransformPoint(p);
}

void Matrix::TransformVectors(std::span<PointF> vectors) const
{
    for (PointF& v : vectors)
        v = {v.X * m_m11 + v.Y * m_m21, v.X * m_m12 + v.Y * m_m22};
}

} // namespace korvane::graphics
