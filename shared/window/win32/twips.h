#pragma once
// The one conversion between twips and the screen's pixels: twips x DPI / 1440, at the DPI the
// App read from the screen when it started. Nothing else in the layer knows the DPI.

#include <windows.h>

#include "window/geometry.h"

namespace win::win32 {

inline constexpr int kTwipsPerInch = 1440;

// Nearest pixel, halves away from zero, so that negative positions mirror positive ones.
int TwipsToPixels(Twips twips, int dpi);
Twips PixelsToTwips(int pixels, int dpi);

// A rectangle in pixels as left, top, width and height, each converted on its own (as the
// twips are given), so a control's size does not depend on where it stands.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

PixelRect ToPixels(const TwipsRect& rect, int dpi);
TwipsRect ToTwips(const RECT& rect, int dpi);
TwipsSize ToTwips(int width, int height, int dpi);

}  // namespace win::win32
