/*
 * Range-checks and stores the alignments that TextLayout reads, and prints the format's settings
 * as text.
 */
#include "platform/graphics/StringFormat.h"

namespace korvane::graphics {

Status StringFormat::SetAlignment(int alignment)
{
    // The test runs before the assignment, so a refused value such as 3 leaves the old alignment
    // in place and puts InvalidParameter through SetStatus.
    if (alignment < StringAlignmentNear || alignment > StringAlignmentFar)
        return SetStatus(Status::InvalidParameter);
    m_alignment = alignment;
    return Status::Ok;
}

Status StringFormat::SetLineAlignment(int alignment)
{
    if (alignment < StringAlignmentNear || alignment > StringAlignmentFar)
        return SetStatus(Status::InvalidParameter);
    m_lineAlignment = alignment;
    return Status::Ok;
}

std::string StringFormat::Describe() const
{
    return "StringFormat(" + std::to_string(m_flags) + ", " + std::to_string(m_alignment) + ", " +
           std::to_string(m_lineAlignment) + ")";
}

} // namespace korvane::graphics
