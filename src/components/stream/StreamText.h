#pragma once
// Building blocks of the stream components' program texts: the recurring idioms of the stream assembly dialect
// (phase accumulator, control-rate guard, nearest-entry table lookup) and the way texts repeat a statement list
// for the four lanes and format addresses in. Every fragment is a sequence of complete statements.
#include "runtime/AddressText.h"

#include <string>
#include <string_view>

namespace korvane::streamtext {

// The pattern once for each lane 0 to 3, with every '#' replaced by the lane number.
std::string PerLane(std::string_view pattern);

// The phase accumulator over the cells "var" and "one": xmm0 := in0 times the factor cell plus var, one subtracted
// where the sum is 1 or more, stored back into var; xmm0 keeps the new phase. An empty factor cell multiplies by 1.
std::string PhaseAccumulator(std::string_view factorCell);

// Skips to "end:" unless the sample counter is a multiple of 4.
std::string ControlRateGuard();

// The x87 nearest-entry lookup, in place in every lane of a cell: each lane's position goes to the nearest integer,
// is masked and replaced by the table entry there. The table is a keyword ("sine") or any address operand.
std::string NearestEntryX87(std::string_view cell, int mask, std::string_view table);

// The SSE2 nearest-entry lookup of the positions in xmm0 into out0: cells mask and base hold the index mask and
// the table's base address.
std::string NearestEntrySse2(std::string_view maskCell, std::string_view baseCell);

} // namespace korvane::streamtext
