#pragma once
// Pixel measures the text view's files share. Internal.

#include <algorithm>
#include <climits>
#include <cmath>

namespace win::win32::text_view_units {

// Room between the box's edge and its text, as the edit control leaves it.
inline constexpr int kMarginX = 2;
inline constexpr int kMarginY = 0;
inline constexpr int kCaretWidth = 1;

// Far enough from the limits that sums of two stay in range.
inline int ClampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN / 2, INT_MAX / 2));
}

inline int ClampToInt(double value) {
  return static_cast<int>(std::clamp<double>(std::floor(value), INT_MIN / 2, INT_MAX / 2));
}

}  // namespace win::win32::text_view_units
