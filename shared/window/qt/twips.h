#pragma once
// The one conversion between twips and the toolkit's device-independent pixels. Qt's own
// high-DPI scaling maps those pixels to the screen, so nothing else here knows the DPI.

#include <QPoint>
#include <QRect>
#include <QSize>

#include "window/geometry.h"

namespace win::qt {

inline constexpr int kTwipsPerPixel = 15;

int TwipsToPixels(Twips twips);
Twips PixelsToTwips(int pixels);

QPoint ToPixels(Twips left, Twips top);
QSize ToPixels(const TwipsSize& size);
QRect ToPixels(const TwipsRect& rect);
TwipsSize ToTwips(const QSize& size);
TwipsRect ToTwips(const QRect& rect);

}  // namespace win::qt
