/*
 * Refuses with an exception a missing second output, or a stored count larger than its record.
 */
#include "components/data/DataPins.h"

#include <stdexcept>

namespace korvane::datapins {

void TriggerSecondOutput(CInstCustom& component)
{
    if (component.GetOutputCount() < 2)
        throw std::invalid_argument("TriggerSecondOutput: the component has no second output");
    FireNew(component, 1);
}

void CheckStoredCount(CArchive& ar, std::int32_t count, std::uint32_t elementBytes, const char* what)
{
    // The 64-bit product cannot wrap as a 32-bit one would: 2^30 elements of 4 bytes would give 0.
    if (count > 0 && static_cast<std::uint64_t>(count) * elementBytes > ar.Remaining())
        CArchive::ThrowFormatError(std::string(what) + ": stored count " + std::to_string(count) +
                                   " exceeds the record");
}

} // namespace korvane::datapins
