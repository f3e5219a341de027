/*
 * A count of exactly 1 takes the singular; 0 and negative counts take the plural.
 */
#include "platform/CountText.h"

namespace korvane {

std::string CountText(long long count, const std::string& singular, const std::string& plural)
{
    if (count == 1)
        return "1 " + singular;
    return std::to_string(count) + " " + (plural.empty() ? singular + "s" : plural);
}

} // namespace korvane
