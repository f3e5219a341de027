/*
 * Words a count of leftover bytes: 1 takes "was", 0 or 5 takes "were".
 */
#include "Commands.h"

#include "platform/CountText.h"

std::string UnreadBytesText(std::uint64_t count, const std::string& where)
{
    return korvane::CountText(static_cast<long long>(count), "byte") + " after " + where + " " +
           (count == 1 ? "was" : "were") + " not read";
}
