#pragma once
// Conversions between the ASIO drivers' little-endian sample formats and the engine's 32-bit floats, and the 16-bit
// conversion of the DirectSound render. Integer results saturate at full scale instead of wrapping to the other sign.
#include <cstdint>

namespace korvane {

// n samples of the driver's type into floats: Int16 x 2^-15, Int24 x 2^-23, Int32 x 2^-31, Float32 bit for bit; any
// other type gives zeros.
void AsioInputToFloat(int type, const void* in, float* out, int n);

// n floats into the driver's type: Int16 trunc(x * 32767.49999), Int24 trunc(x * 8388607), Int32
// trunc(x * 2147483647.49999), each saturated to its width; Float32 bit for bit. Types that are not converted are
// filled with zero bytes of their sample width (0: 2 bytes; 1: 3; 4 and 20: 8; 2, 3, 8 to 11 and 24 to 27: 4);
// the rest leave the buffer untouched.
void FloatToAsioOutput(int type, const float* in, void* out, int n);

// One sample of the DirectSound render: trunc(x * 32767), saturated to 16 bits.
std::int16_t FloatToInt16(float x);

} // namespace korvane
