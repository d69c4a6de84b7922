/*
 * Converts twips to device-independent pixels by rounding and pixels to twips exactly, at
 * kTwipsPerPixel per pixel, field by field for Qt points, sizes and rectangles.
 */
#include "twips.h"

#include <cmath>

namespace win::qt {

int TwipsToPixels(Twips twips) {
  // Nearest pixel, halves away from zero, so that negative positions mirror positive ones.
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

Twips PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

QPoint ToPixels(Twips left, Twips top) { return {TwipsToPixels(left), TwipsToPixels(top)}; }

QSize ToPixels(const TwipsSize& size) {
  return {TwipsToPixels(size.width), TwipsToPixels(size.height)};
}

// Fields round separately: left 8 and width 8 twips give 1 and 1 pixel, a right edge of 2, though
// 16 twips round to 1.
QRect ToPixels(const TwipsRect& rect) {
  return {TwipsToPixels(rect.left), TwipsToPixels(rect.top), TwipsToPixels(rect.width),
          TwipsToPixels(rect.height)};
}

TwipsSize ToTwips(const QSize& size) {
  return {PixelsToTwips(size.width()), PixelsToTwips(size.height())};
}

TwipsRect ToTwips(const QRect& rect) {
  return {PixelsToTwips(rect.x()), PixelsToTwips(rect.y()), PixelsToTwips(rect.width()),
          PixelsToTwips(rect.height())};
}

}  // namespace win::qt
