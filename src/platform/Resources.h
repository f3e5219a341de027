#pragma once
// The program's resources: byte blobs compiled into the library, each found by its type ("MODULE", ...) and
// number. The resource sources register their blobs; the bytes must stay valid while they are registered.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvane {

// Registers (or replaces) the resource of the type and number.
void RegisterResource(const std::string& type, int number, std::span<const std::uint8_t> bytes);
// Forgets the resource; nothing when none is registered.
void UnregisterResource(const std::string& type, int number);
// The bytes of the resource, or nothing when the program has no such resource.
std::optional<std::span<const std::uint8_t>> FindResource(const std::string& type, int number);

} // namespace korvane
