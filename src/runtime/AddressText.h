#pragma once
// The one way an address is written into a program text: the signed decimal integer of its 32 bits. Program texts
// reach data owned by their component this way; keeping every such address in one helper keeps a later change of
// the address model local.
#include <string>

namespace korvane::streamtext {

std::string AddressText(const void* address);

} // namespace korvane::streamtext
