#pragma once
// Fonts as the programs' windows name them.

#include <string>

namespace win {

// An empty family (or one the desktop lacks) falls back to the desktop's sans-serif;
// points == 0 keeps the window's default size.
struct Font {
  std::string family;
  double points = 0;
  bool bold = false;
  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace win
