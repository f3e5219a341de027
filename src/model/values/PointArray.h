#pragma once
// The value the PointArray connection kind carries: count pairs (x, y) of floats, all 0.0 when created.
// The creator owns it.
#include <cstdint>
#include <vector>

namespace korvane {

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
};

class PointArray {
public:
    explicit PointArray(std::int32_t count) : m_points(count > 0 ? static_cast<std::size_t>(count) : 0) {}

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_points.size()); }
    PointF* GetPoints() { return m_points.data(); }
    const PointF* GetPoints() const { return m_points.data(); }

private:
    std::vector<PointF> m_points;
};

} // namespace korvane
