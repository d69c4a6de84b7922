#pragma once
// Positions, sizes, colours and fonts as the programs' windows describe them.
// Window code works in twips only; the one conversion to the toolkit's units lives in the
// implementation (15 twips per device-independent pixel, so high-DPI scaling comes for free).

#include <cstdint>
#include <string>

namespace win {

using Twips = int;

struct TwipsRect {
  Twips left = 0;
  Twips top = 0;
  Twips width = 0;
  Twips height = 0;
  friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

struct TwipsSize {
  Twips width = 0;
  Twips height = 0;
  friend bool operator==(const TwipsSize&, const TwipsSize&) = default;
};

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// 0x00E0E0E0: the back colour of every window of both programs.
inline constexpr Color kLightGrey{0xE0, 0xE0, 0xE0};

// An empty family (or one the desktop lacks) falls back to the desktop's sans-serif;
// points == 0 keeps the window's default size.
struct Font {
  std::string family;
  double points = 0;
  bool bold = false;
  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace win
