#pragma once
// Where a window's load puts it so that it sits in the middle of the screen.

#include <cstdint>

namespace profiler {

// Sizes in twips, as single-precision numbers. The difference is rounded to a signed 32-bit
// integer (to nearest, ties to even) before the integer halving, which truncates toward zero:
// a window larger than the screen gets a negative origin. (1001.5 - 0) rounds to 1002 -> 501;
// (1000.5 - 0) rounds to 1000 -> 500; -3 halves to -1.
std::int32_t CentredOrigin(float screenExtent, float windowExtent);

}  // namespace profiler
