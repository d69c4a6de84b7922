#pragma once
// Positions and sizes as the programs' windows describe them.
// Window code works in twips only; the one conversion to the toolkit's units lives in the
// implementation (15 twips per device-independent pixel, so high-DPI scaling comes for free).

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

}  // namespace win
