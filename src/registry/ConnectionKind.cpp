/*
 * Lets kinds 1 to 43 through unchanged; 0 goes to ThrowFormatError just as 44 does, with the
 * caller's label heading the message.
 */
#include "registry/ConnectionKind.h"

#include "platform/Archive.h"

#include <string>

namespace korvane {

int CheckedConnectionKind(int value, const char* what)
{
    if (!IsConnectionKind(value))
        CArchive::ThrowFormatError(std::string(what) + ": unknown connection kind " + std::to_string(value) +
                                   " (kinds are 1 to 43)");
    return value;
}

} // namespace korvane
