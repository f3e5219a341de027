/*
 * Writes x87 text that reloads the counter pointer on each run, subtracts the float at start and
 * stores the difference four times.
 */
#include "components/stream/SamplePositionText.h"

#include "components/stream/StreamText.h"

namespace korvane {

std::string SamplePositionProgramText(float* const* counterPointer, const float* start)
{
    return "mov eax," + streamtext::AddressText(counterPointer) + "; mov eax,[eax]; fld [eax]; mov eax," +
           streamtext::AddressText(start) + "; fld [eax]; fsub; fst out0[0]; fst out0[1]; fst out0[2]; fstp out0[3];\n";
}

} // namespace korvane
