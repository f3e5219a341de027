#pragma once
// The graph value: a series of floats that graph components exchange through R2L_GetGraph. The producer owns
// the buffer; a consumer reads at most GetCount() floats and copies what it keeps.
#include <memory>

namespace korvane {

class CFloatBuffer {
public:
    CFloatBuffer() = default;
    explicit CFloatBuffer(int count) { SetSize(count); }

    // Allocates max(count, 1) floats, all 0.0, in place of the previous data.
    void SetSize(int count);
    // Releases the data; the count becomes 0.
    void Free();

    float* GetData() const { return m_data.get(); }
    int GetCount() const { return m_count; }

private:
    std::unique_ptr<float[]> m_data;
    int m_count = 0;
};

} // namespace korvane
