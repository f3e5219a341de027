#pragma once
// The record passed with a front-panel draw request (L2R_Draw): every View component hands it on unchanged.
#include <cstdint>

namespace korvane {

struct DrawContext {
    // Raised by a module's variable base while the request passes through the module.
    std::int32_t m_varOffset = 0;
};

} // namespace korvane
