/*
 * Twips and pixels are converted at a given DPI, rounding with lround. At 96 DPI, 1440 twips give
 * 96 pixels and 22 twips give 2, since 1.47 rounds to 1 only below 1.5. Rectangles convert each
 * field on its own, and a RECT's right and bottom edges are first turned into width and height.
 * PixelsToTwips divides by dpi, so dpi must not be zero.
 */
#include "twips.h"

#include <cmath>

namespace win::win32 {

int TwipsToPixels(Twips twips, int dpi) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / kTwipsPerInch));
}

Twips PixelsToTwips(int pixels, int dpi) {
  return static_cast<Twips>(std::lround(static_cast<double>(pixels) * kTwipsPerInch / dpi));
}

PixelRect ToPixels(const TwipsRect& rect, int dpi) {
  return {TwipsToPixels(rect.left, dpi), TwipsToPixels(rect.top, dpi),
          TwipsToPixels(rect.width, dpi), TwipsToPixels(rect.height, dpi)};
}

TwipsRect ToTwips(const RECT& rect, int dpi) {
  return {PixelsToTwips(rect.left, dpi), PixelsToTwips(rect.top, dpi),
          PixelsToTwips(rect.right - rect.left, dpi), PixelsToTwips(rect.bottom - rect.top, dpi)};
}

TwipsSize ToTwips(int width, int height, int dpi) {
  return {PixelsToTwips(width, dpi), PixelsToTwips(height, dpi)};
}

}  // namespace win::win32
