#pragma once
// The types of the module input and output components: which type ids they are, their connection kinds and
// display names.
#include <cstdint>
#include <string>

namespace korvane {

// The generic pair, whose connectors take the kind of what they are linked to.
constexpr std::int16_t kGenericModuleInputId = 138;
constexpr std::int16_t kGenericModuleOutputId = 139;

// The display name of a module input or output type ("Float In", "Module Output", ...); empty for the Bus pair,
// for a component without a type record and for any other id.
std::string ModuleBoundaryDisplayName(std::int16_t typeId);

} // namespace korvane
