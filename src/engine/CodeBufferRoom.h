#pragma once
// Code appended to a code buffer at a running position must fit the buffer. A writer asks before it writes; when
// the bytes do not fit, nothing is written and CCodeBufferFullException ends the compile, whose driver keeps the
// buffers' return guard and reports the failure with its own message.
#include <cstdint>
#include <stdexcept>

namespace korvane {

class CCodeBufferFullException : public std::runtime_error {
public:
    CCodeBufferFullException();
};

// Throws CCodeBufferFullException when `bytes` more at `position` would run past the end of the executable buffer
// that holds `buffer`. A buffer that is not an executable buffer is sized by its owner and not checked here.
void EnsureCodeRoom(const std::uint8_t* buffer, int position, int bytes);

} // namespace korvane
