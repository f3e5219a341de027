/*
 * Counts the bytes left, answering 0 past the end, where subtraction would wrap.
 */
#include "platform/File.h"

namespace korvane {

std::uint64_t CFile::Remaining() const
{
    const std::uint64_t length = GetLength();
    const std::uint64_t position = GetPosition();
    return position < length ? length - position : 0;
}

} // namespace korvane
