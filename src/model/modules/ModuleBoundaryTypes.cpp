/*
 * Finds the display name of a module boundary type by searching a table of input and output ids,
 * each pair kept in one row.
 */
#include "model/modules/ModuleBoundaryTypes.h"

namespace korvane {

namespace {

struct BoundaryPair {
    std::int16_t inputId;
    std::int16_t outputId;
    const char* inputName;
    const char* outputName;
};

// Each id may occur only once, since the search stops at the first match.
constexpr BoundaryPair kPairs[] = {
    {2, 4, "String In", "String Out"},     {3, 5, "Float In", "Float Out"},
    {23, 24, "Poly In", "Poly Out"},       {60, 61, "View In", "View Out"},
    {73, 74, "MIDI In", "MIDI Out"},       {75, 76, "Mono In", "Mono Out"},
    {80, 81, "Colour In", "Colour Out"},   {82, 83, "Area In", "Area Out"},
    {91, 92, "Int In", "Int Out"},         {112, 113, "Trigger In", "Trigger Out"},
    {114, 115, "Bitmap In", "Bitmap Out"}, {122, 123, "Pointer In", "Pointer Out"},
    {135, 136, "", ""},                    {kGenericModuleInputId, kGenericModuleOutputId, "Module Input", "Module Output"},
};

} // namespace

std::string ModuleBoundaryDisplayName(std::int16_t typeId)
{
    // Id 76 matches the output side of its row and gives "Mono Out"; 77 matches nothing and gives
    // an empty string.
    for (const BoundaryPair& pair : kPairs) {
        if (pair.inputId == typeId)
            return pair.inputName;
        if (pair.outputId == typeId)
            return pair.outputName;
    }
    return {};
}

} // namespace korvane
