#pragma once
// The program's "MODULE" resources 184 to 188: the built-in control modules (edit control, colour control, push
// button, check box, drop list) that value components attach. Each is a u32 length, the u16 format version the
// record was written in, then the module record. ModuleResources.cpp is written by tools/moduleresources.
#include <cstdint>
#include <span>

namespace korvane {

constexpr int kFirstControlModuleResource = 184;
constexpr int kLastControlModuleResource = 188;

// The bytes of the built-in "MODULE" resource with the number; empty when there is none.
std::span<const std::uint8_t> BuiltInModuleBytes(int number);

} // namespace korvane
