/*
 * Hands the number to the resource-script lookup, with the built-in strings' function as fallback.
 */
#include "platform/StringTable.h"

#include "platform/window/ResourceScript.h"
#include "resources/StringResources.h"

namespace korvane {

std::optional<std::string> LoadResourceString(int id)
{
    return FindResourceScript("STRING", id, &BuiltInStringText);
}

} // namespace korvane
