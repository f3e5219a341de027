#pragma once
// Per-lane maths on two audio-rate signals: add, subtract, multiply, divide, minimum, maximum, and the four ordered
// comparisons, whose lanes are all-ones masks where the relation holds. Each program is the same three statements
// with one packed operation of xmm0 and in1 in the middle.
#include <string>
#include <string_view>

namespace korvane {

// "movaps xmm0,in0;", the operation statement, "movaps out0,xmm0;".
std::string TwoOperandProgramText(std::string_view operation);

} // namespace korvane
