/*
 * Checks a stored element count against the bytes left in the record.
 */
#include "components/host/HostPins.h"

#include <string>

namespace korvane::hostpins {

void CheckPayloadCount(CArchive& ar, std::int64_t count, std::uint32_t elementBytes, const char* what)
{
    // Ten elements of 4 bytes need 40 bytes: 40 left pass, 39 fail.
    if (count < 0 || static_cast<std::uint64_t>(count) * elementBytes > ar.Remaining())
        CArchive::ThrowFormatError(std::string(what) + ": stored count " + std::to_string(count) +
                                   " exceeds the record");
}

} // namespace korvane::hostpins
