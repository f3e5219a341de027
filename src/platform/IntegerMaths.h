#pragma once
// Integer arithmetic as the data components define it: 32-bit two's complement that wraps on overflow instead of
// being undefined, quotients and remainders that never trap, and float-to-integer conversions that saturate.
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvane {

inline int WrappingAdd(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline int WrappingSubtract(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

inline int WrappingMultiply(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

inline int WrappingNegate(int a)
{
    return static_cast<int>(0u - static_cast<std::uint32_t>(a));
}

// The most negative integer stays itself, as its negation wraps.
inline int WrappingAbs(int a)
{
    return a < 0 ? WrappingNegate(a) : a;
}

// The quotient truncated toward zero; the most negative integer divided by -1 wraps to itself. The divisor must
// not be 0 (callers answer their own value for that).
inline int WrappingQuotient(int a, int b)
{
    return b == -1 ? WrappingNegate(a) : a / b;
}

// The remainder with the sign of the dividend; 0 for a divisor of -1 (where the quotient would not fit). The
// divisor must not be 0.
inline int WrappingRemainder(int a, int b)
{
    return b == -1 ? 0 : a % b;
}

// Truncation toward zero that saturates at the limits of int; NaN gives 0.
inline int SaturatingInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace korvane
