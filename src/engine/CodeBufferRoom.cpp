/*
 * Stops a compile with an exception before generated code can run past its buffer.
 */
#include "engine/CodeBufferRoom.h"

#include "platform/ExecutableBuffer.h"

namespace korvane {

CCodeBufferFullException::CCodeBufferFullException() : std::runtime_error("generated code does not fit its code buffer")
{
}

void EnsureCodeRoom(const std::uint8_t* buffer, int position, int bytes)
{
    const std::ptrdiff_t room = ExecutableBuffer::RoomFrom(buffer);
    if (room < 0)
        return;
    // An exact fit passes: with room 100 and position 96, 4 bytes are accepted and 5 throw.
    if (position < 0 || static_cast<std::ptrdiff_t>(position) + bytes > room)
        throw CCodeBufferFullException();
}

} // namespace korvane
