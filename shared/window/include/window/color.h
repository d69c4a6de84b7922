#pragma once
// Colours as the programs' windows describe them.

#include <cstdint>

namespace win {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// 0x00E0E0E0: the back colour of every window of both programs.
inline constexpr Color kLightGrey{0xE0, 0xE0, 0xE0};

}  // namespace win
