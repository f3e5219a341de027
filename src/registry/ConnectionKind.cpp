#include "registry/ConnectionKind.h"

#include "platform/Archive.h"

#include <string>

namespace korvane {

ConnectionKind CheckedConnectionKind(std::int32_t value, const char* what)
{
    if (!IsConnectionKind(value))
        CArchive::ThrowFormatError(std::string(what) + ": unknown connection kind " + std::to_string(value) +
                                   " (kinds are 1 to 43)");
    return static_cast<ConnectionKind>(value);
}

} // namespace korvane
