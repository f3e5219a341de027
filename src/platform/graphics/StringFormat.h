#pragma once
// How text is laid out in its layout rectangle: flags (1 right to left, 2 vertical, 4096 no wrapping,
// 16384 no clipping), horizontal alignment and line (vertical) alignment: 0 near, 1 centre, 2 far.
// Text drawn with the default format (or none) starts one sixth of the em size inside the left edge and is
// clipped to a layout rectangle that has an area; measured boxes include that margin on both sides.
#include "platform/graphics/GraphicsTypes.h"

#include <string>

namespace korvane::graphics {

class StringFormat : public StatusHolder {
public:
    explicit StringFormat(int flags = 0) : m_flags(flags) {}

    int GetFormatFlags() const { return m_flags; }
    void SetFormatFlags(int flags) { m_flags = flags; }
    int GetAlignment() const { return m_alignment; }
    int GetLineAlignment() const { return m_lineAlignment; }
    // Values outside 0..2 are refused (InvalidParameter) and the setting stays as it was.
    Status SetAlignment(int alignment);
    Status SetLineAlignment(int alignment);

    std::string Describe() const;

private:
    int m_flags;
    int m_alignment = StringAlignmentNear;
    int m_lineAlignment = StringAlignmentNear;
};

} // namespace korvane::graphics
